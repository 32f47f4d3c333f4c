// `TRecoveryDlg`, "Recover Layouts": at start-up, the autosaves of layouts the
// editor did not end with are offered. "Recover" opens the chosen one as a
// modified layout under its original name (an untitled one stays untitled),
// "Discard" removes it, "Later" keeps every one that is left for the next start.
#pragma once

#include <QDialog>
#include <vector>

#include "nvui/recovery/RecoveryStore.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace nvui {

class TAutosave;
class TveMain;

class TRecoveryDlg : public QDialog {
    Q_OBJECT
public:
    TRecoveryDlg(TveMain& main, TAutosave& autosave, QWidget* parent = nullptr);

    // Shows the dialog when there is anything to offer; false when there was
    // not. VORLETTED_RECOVERY=recover (the newest) or =later answers it
    // without showing it.
    bool Offer();
    // Fills the list from the store (without showing it).
    void Load();
    // The buttons' work, on the chosen row.
    bool RecoverCurrent();
    void DiscardCurrent();

    const std::vector<TRecoveryEntry>& Entries() const { return entries_; }

    QLabel* lblExplanation = nullptr;
    QListWidget* lvRecovery = nullptr;
    QPushButton* btnRecover = nullptr;
    QPushButton* btnDiscard = nullptr;
    QPushButton* btnLater = nullptr;

private:
    void Fill();
    void UpdateButtons();

    TveMain& main_;
    TAutosave& autosave_;
    std::vector<TRecoveryEntry> entries_;
};

}  // namespace nvui
