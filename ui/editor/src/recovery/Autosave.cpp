/*
 * Keeps one autosave file for the session's layout while it has unsaved changes. A timer, started
 * when the session turns modified, calls SaveNow, which writes the tree's text through the
 * recovery store and remembers that file in written_. Session listeners for modified, saved and
 * replaced stop the timer and delete that file once nothing is left to recover. Adopt lets a
 * recovered autosave become written_, so the next save replaces it. The listeners are removed in
 * the destructor, so the main window must outlive this object.
 */
#include "nvui/recovery/Autosave.h"

#include <QLabel>
#include <cstdlib>
#include <string>

#include <nv2/Exception.h>
#include <nvoptions/Options.hpp>

#include "nvqthost/StandardError.h"
#include "nvui/mainwindow/MainWindow.h"

namespace nvui {

namespace {

// A whole number of seconds above 0 from the environment, else 0.
int SecondsFromEnvironment() {
    // Examples: "90" gives 90; "90s" leaves end on 's' and gives 0; "0", "-5" and anything above
    // one day give 0, as does an overflow, where strtol returns LONG_MAX.
    const char* text = std::getenv("VORLETTED_AUTOSAVE_SECONDS");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    return (*end == '\0' && seconds > 0 && seconds <= 24 * 3600) ? int(seconds) : 0;
}

}  // namespace

TAutosave::TAutosave(TveMain& main, TRecoveryStore store) : main_(main), store_(std::move(store)) {
    timer_.setObjectName(QStringLiteral("AutosaveTimer"));
    connect(&timer_, &QTimer::timeout, this, [this] { SaveNow(); });
    nv::TEditorSession& session = main_.Session();
    listeners_.push_back(session.AddModifiedListener([this](bool modified) { ModifiedChanged(modified); }));
    // The user answered for the layout that went (saved it, or let it go).
    listeners_.push_back(session.AddReplacedListener([this] { Forget(); }));
    listeners_.push_back(session.AddSavedListener([this] { Forget(); }));
    // Starts the timer at once when the session is already modified at construction.
    ModifiedChanged(session.Tree().Modified());
}

TAutosave::~TAutosave() {
    for (nv::TListenerId id : listeners_) main_.Session().RemoveListener(id);
}

int TAutosave::IntervalMs() const {
    // The environment overrides the option: 30 seconds gives 30000 ms, while an option of 5
    // minutes gives 300000 ms and 0 minutes gives 0, which turns autosave off.
    if (const int seconds = SecondsFromEnvironment()) return seconds * 1000;
    return int(main_.Session().Options().Files.AutosaveMinutes) * 60 * 1000;
}

void TAutosave::ApplyOptions() {
    // Stopping first makes ModifiedChanged start the timer again from the full new interval.
    timer_.stop();
    ModifiedChanged(main_.Session().Tree().Modified());
}

void TAutosave::ModifiedChanged(bool modified) {
    if (!modified) {
        timer_.stop();
        // Back at the saved state: nothing is left to recover.
        Forget();
        return;
    }
    const int interval = IntervalMs();
    if (interval <= 0) {
        timer_.stop();
        return;
    }
    // An active timer with the same interval is left running, so steady editing still saves once
    // per interval instead of pushing the save back on each change.
    if (!timer_.isActive() || timer_.interval() != interval) timer_.start(interval);
}

bool TAutosave::SaveNow() {
    nv::TEditorSession& session = main_.Session();
    if (!session.Tree().Modified()) {
        timer_.stop();
        return false;
    }
    const std::filesystem::path target = store_.FileFor(session.CurrentFile());
    try {
        store_.Write(target, session.CurrentFile(), session.Tree().GetFileText());
    } catch (const std::exception& e) {
        // Only the first failure in a row is shown; a successful write clears the flag, so a later
        // failure is shown again.
        if (!failureTold_) {
            const std::string text = std::string("Autosave failed: ") + e.what();
            ReportOnStandardError(text);
            if (main_.StatusPanel0) main_.StatusPanel0->setText(QString::fromStdString(text));
        }
        failureTold_ = true;
        return false;
    }
    failureTold_ = false;
    // The layout took another name (Save As without saving yet is not
    // possible, but a recovered untitled layout is): the old autosave goes.
    if (!written_.empty() && written_ != target) TRecoveryStore::Remove(written_);
    written_ = target;
    return true;
}

void TAutosave::Adopt(const std::filesystem::path& text) {
    // The adopted file becomes the one this object owns; a different earlier autosave is deleted
    // so only one stays.
    if (!written_.empty() && written_ != text) TRecoveryStore::Remove(written_);
    written_ = text;
}

void TAutosave::Forget() {
    if (written_.empty()) return;
    TRecoveryStore::Remove(written_);
    written_.clear();
}

void TAutosave::Finish() {
    timer_.stop();
    Forget();
}

}  // namespace nvui
