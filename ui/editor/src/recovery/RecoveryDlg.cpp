/*
 * Modal dialog that lists autosaves left by earlier runs and lets the user recover one, discard
 * one, or keep them all for the next start. Offer loads the store's offered entries and returns
 * false when there are none. An environment variable can decide without showing the dialog.
 * Recovering opens the autosaved text in the session under its original name and hands the file to
 * the autosave object through Adopt, so later autosaves replace it. entries_ matches the list rows
 * index for index, and Fill rebuilds the list after each removal.
 */
#include "nvui/recovery/RecoveryDlg.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

#include "nvqthost/ExceptionReport.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/recovery/Autosave.h"

namespace nvui {

namespace {

// Example: a file time 10 s before the file clock's now becomes the system clock's now minus 10 s,
// whatever epochs the two clocks use.
QDateTime ToDateTime(std::filesystem::file_time_type time) {
    // The file clock's epoch is its own: go through the distance from now.
    const auto system = std::chrono::system_clock::now() +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            time - std::filesystem::file_time_type::clock::now());
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count());
}

QString Describe(const TRecoveryEntry& entry) {
    // An empty original name means the layout was untitled when it was autosaved.
    const QString name = entry.Original.empty() ? QStringLiteral("Untitled") : QString::fromStdString(entry.Original);
    return QStringLiteral("%1 (autosaved %2)").arg(name, QLocale().toString(ToDateTime(entry.Written), QLocale::ShortFormat));
}

QPushButton* AddButton(QHBoxLayout* row, QWidget* parent, const char* name, const QString& text,
                       const QString& description) {
    // The dialog is the parent and owns the button; the visible text also serves as the accessible
    // name.
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(text);
    button->setAccessibleDescription(description);
    button->setToolTip(description);
    row->addWidget(button);
    return button;
}

}  // namespace

TRecoveryDlg::TRecoveryDlg(TveMain& main, TAutosave& autosave, QWidget* parent)
    : QDialog(parent), main_(main), autosave_(autosave) {
    setObjectName(QStringLiteral("RecoveryDlg"));
    setWindowTitle(QStringLiteral("Recover Layouts"));
    setModal(true);
    setAccessibleName(QStringLiteral("Recover Layouts"));

    auto* column = new QVBoxLayout(this);
    lblExplanation = new QLabel(
        QStringLiteral("The editor ended without saving these layouts. Their last autosaves can be opened again."),
        this);
    lblExplanation->setObjectName(QStringLiteral("lblExplanation"));
    lblExplanation->setWordWrap(true);
    column->addWidget(lblExplanation);
    lvRecovery = new QListWidget(this);
    lvRecovery->setObjectName(QStringLiteral("lvRecovery"));
    lvRecovery->setAccessibleName(QStringLiteral("Autosaved layouts"));
    lvRecovery->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(lvRecovery, 1);
    auto* row = new QHBoxLayout;
    btnRecover = AddButton(row, this, "btnRecover", QStringLiteral("Recover"),
                           QStringLiteral("Open the chosen autosave as a modified layout"));
    btnDiscard = AddButton(row, this, "btnDiscard", QStringLiteral("Discard"),
                           QStringLiteral("Remove the chosen autosave"));
    row->addStretch(1);
    btnLater = AddButton(row, this, "btnLater", QStringLiteral("Later"),
                         QStringLiteral("Keep the autosaves and ask again at the next start"));
    column->addLayout(row);
    lblExplanation->setBuddy(lvRecovery);

    connect(btnRecover, &QPushButton::clicked, this, [this] {
        // The dialog closes only when a recovery succeeded; after a refused save question or an
        // unreadable text it stays open.
        if (RecoverCurrent()) accept();
    });
    connect(btnDiscard, &QPushButton::clicked, this, [this] {
        DiscardCurrent();
        // Discarding the last entry leaves nothing to decide, so the dialog closes.
        if (entries_.empty()) accept();
    });
    // Rejecting deletes nothing, so the same files are offered at the next start.
    connect(btnLater, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvRecovery, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(lvRecovery, &QListWidget::itemDoubleClicked, this, [this] {
        if (RecoverCurrent()) accept();
    });
    resize(520, 260);
}

void TRecoveryDlg::Load() {
    // Entries arrive sorted oldest first by autosave time.
    entries_ = autosave_.Store().Offered();
    Fill();
}

void TRecoveryDlg::Fill() {
    lvRecovery->clear();
    for (const TRecoveryEntry& entry : entries_) lvRecovery->addItem(Describe(entry));
    // Offered keeps the store's oldest-first order, so the last row is the newest.
    if (!entries_.empty()) lvRecovery->setCurrentRow(int(entries_.size()) - 1);  // the newest
    UpdateButtons();
}

void TRecoveryDlg::UpdateButtons() {
    // currentRow is -1 when the list is empty, which disables both buttons.
    const bool chosen = lvRecovery->currentRow() >= 0;
    btnRecover->setEnabled(chosen);
    btnDiscard->setEnabled(chosen);
}

bool TRecoveryDlg::Offer() {
    Load();
    if (entries_.empty()) return false;
    // Runs without a person at the screen (scripts, tests of the program)
    // decide beforehand: "recover" takes the newest autosave, "later" keeps all.
    const QByteArray decided = qgetenv("VORLETTED_RECOVERY").trimmed().toLower();
    // Returns true because entries existed, even though none was recovered here.
    if (decided == "later") return true;
    if (decided == "recover") {
        lvRecovery->setCurrentRow(int(entries_.size()) - 1);
        // Its result is not checked; on failure the autosave simply stays on disk.
        RecoverCurrent();
        return true;
    }
    exec();
    return true;
}

bool TRecoveryDlg::RecoverCurrent() {
    const int row = lvRecovery->currentRow();
    if (row < 0 || row >= int(entries_.size())) return false;
    // A copy, because entries_ is erased below.
    const TRecoveryEntry entry = entries_[size_t(row)];
    // The layout open now is the user's too.
    if (!main_.SaveQuestion()) return false;
    // A text that does not read is reported and kept: nothing is lost.
    const bool done = RunGuarded([&] {
        main_.Session().OpenText(TRecoveryStore::ReadText(entry.Text), entry.Original);
    });
    if (!done) return false;
    // Adopted only after the text opened, so a failed read leaves the autosave object's file
    // untouched; for an untitled layout the next autosave has a new name and deletes this file.
    autosave_.Adopt(entry.Text);
    main_.UpdateCaption();
    // Removed from the list but not from disk: the file now belongs to the running session.
    entries_.erase(entries_.begin() + row);
    Fill();
    return true;
}

void TRecoveryDlg::DiscardCurrent() {
    const int row = lvRecovery->currentRow();
    if (row < 0 || row >= int(entries_.size())) return;
    // Removes both the layout text and its description file.
    TRecoveryStore::Remove(entries_[size_t(row)].Text);
    entries_.erase(entries_.begin() + row);
    Fill();
}

}  // namespace nvui
