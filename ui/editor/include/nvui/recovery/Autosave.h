// `TAutosave`: while the layout is modified, its text is written to the
// recovery folder every few minutes (the option "Files.AutosaveMinutes"; 0
// switches it off). A save, a replaced layout (New, Open, Reload) and a normal
// end remove the layout's autosave. Autosaving never touches the document,
// its modified flag, its name or its history, and never asks anything: a
// failure is told once on standard error and in the status bar.
//
// VORLETTED_AUTOSAVE_SECONDS (a whole number above 0) sets the interval in
// seconds instead, for tests that run the program.
#pragma once

#include <QObject>
#include <QTimer>
#include <filesystem>

#include <nvsession/Listeners.hpp>

#include "nvui/recovery/RecoveryStore.h"

namespace nvui {

class TveMain;

class TAutosave : public QObject {
    Q_OBJECT
public:
    TAutosave(TveMain& main, TRecoveryStore store);
    ~TAutosave() override;
    TAutosave(const TAutosave&) = delete;
    TAutosave& operator=(const TAutosave&) = delete;

    const TRecoveryStore& Store() const { return store_; }
    // The interval in milliseconds from the option (or the environment); 0: off.
    int IntervalMs() const;
    // Takes a changed option into account at once.
    void ApplyOptions();
    // Writes the layout now when it is modified; false when nothing was
    // written (not modified, or the write failed).
    bool SaveNow();
    // The layout now open came from that autosave: it is written there until
    // its own file's name takes over, and removed as if written here.
    void Adopt(const std::filesystem::path& text);
    // The autosave of the open layout, if one was written (or adopted).
    const std::filesystem::path& Written() const { return written_; }
    // The editor ends normally: the user answered for the layout.
    void Finish();

    QTimer* Timer() { return &timer_; }

private:
    void ModifiedChanged(bool modified);
    void Forget();

    TveMain& main_;
    TRecoveryStore store_;
    QTimer timer_;
    std::filesystem::path written_;
    bool failureTold_ = false;
    std::vector<nv::TListenerId> listeners_;
};

}  // namespace nvui
