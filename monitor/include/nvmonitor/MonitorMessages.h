// What the monitor tells its user: never a message box (a layout plays
// unattended, and a failing plug-in must not raise one a second), but a line
// on standard error and a message of the tray icon. The core's message
// boxes and the plug-in hosts' messages come here too; questions are
// answered No.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <set>
#include <string>

#include <nvdoc/Services.h>
#include <nvplugins/MessageSink.h>

namespace nvmon {

class TMonitorMessages final : public nv::IMessageBoxes, public nv::IMessageSink {
public:
    // Where a report shows besides standard error (the tray icon); may be
    // empty.
    using TShow = std::function<void(const QString& text, bool warning)>;
    void SetShow(TShow show) { show_ = std::move(show); }
    // Standard error on or off (tests keep their output readable).
    void SetPrint(bool print) { print_ = print; }

    // Reports every time (the reload the user just caused failed).
    void Report(const std::string& text, bool warning = true);
    // Reports a text once in the program's run (a plug-in that fails at
    // every poll, a command that cannot start at every click).
    void ReportOnce(const std::string& text, bool warning = true);

    // The reports made so far, the latest last (at most the last 200).
    const std::deque<std::string>& History() const { return history_; }

    void Error(const std::string& text) override { ReportOnce(text); }
    void Warning(const std::string& text) override { ReportOnce(text); }
    void Information(const std::string& text) override { ReportOnce(text, false); }
    void Message(const std::string& text) override { ReportOnce(text, false); }
    nv::TConfirmResult Confirm(const std::string& text, bool withCancel) override;

private:
    TShow show_;
    bool print_ = true;
    std::set<std::string> reported_;
    std::deque<std::string> history_;
};

}  // namespace nvmon
