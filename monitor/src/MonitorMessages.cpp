/*
 * Collects the monitor's reports. Each text has its CR LF turned into LF, is printed to stderr
 * when print_ is set, is kept in a history of at most 200 entries, and is passed to show_ when one
 * is set. ReportOnce drops a text that was reported before, and Confirm never asks: it reports
 * once and answers No.
 */
#include "nvmonitor/MonitorMessages.h"

#include <cstdio>

namespace nvmon {

void TMonitorMessages::Report(const std::string& text, bool warning) {
    // The core's texts break lines with CR LF.
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (print_) {
        std::fprintf(stderr, "nvmonitor: %s\n", shown.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    history_.push_back(shown.toStdString());
    // Drops the oldest entry, so the 201st report pushes out the first one.
    if (history_.size() > 200) history_.pop_front();
    if (show_) show_(shown, warning);
}

void TMonitorMessages::ReportOnce(const std::string& text, bool warning) {
    // The key is the raw text, so a repeat is dropped even when its warning flag differs.
    if (!reported_.insert(text).second) return;
    Report(text, warning);
}

nv::TConfirmResult TMonitorMessages::Confirm(const std::string& text, bool /*withCancel*/) {
    ReportOnce(text + "\r\n(answered No: the monitor asks nothing while it plays)", false);
    return nv::TConfirmResult::No;
}

}  // namespace nvmon
