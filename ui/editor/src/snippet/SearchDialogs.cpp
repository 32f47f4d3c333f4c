/*
 * Builds the non-modal Find or Replace dialog for the snippet editor: one class serves both, and
 * the kind fixed at construction decides whether the replace field and the Replace and Replace All
 * buttons exist. The dialog does no searching itself. Its buttons re-emit as the findNext, replace
 * and replaceAll signals, and the receiver reads FindText, ReplaceText, MatchCase and Down at that
 * moment. SetFindText seeds the field before the dialog is shown.
 */
#include "nvui/snippet/SearchDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nvui {

namespace {

// Buttons are not auto-default, so Enter in a field presses only the one button made default, Find
// Next, rather than whichever button last had focus.
QPushButton* AddButton(QVBoxLayout* column, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    column->addWidget(button);
    return button;
}

}  // namespace

TSnipSearchDialog::TSnipSearchDialog(TKind kind, QWidget* parent) : QDialog(parent), kind_(kind) {
    const bool replacing = kind == TKind::Replace;
    setObjectName(replacing ? QStringLiteral("ReplaceDialog1") : QStringLiteral("FindDialog1"));
    setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);
    // Both dialogs live in the snippet window, where names are looked up:
    // the controls they share are named apart.
    const auto name = [replacing](const char* base) {
        QString text = QString::fromLatin1(base);
        if (replacing) text += QLatin1String("Replace");
        return text;
    };

    auto* fields = new QGridLayout;
    editFind = new QLineEdit;
    editFind->setObjectName(name("editFind"));
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"));
    findLabel->setBuddy(editFind);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(editFind, 0, 1);
    if (replacing) {
        editReplace = new QLineEdit;
        // Only the Replace dialog has this field and these buttons, so their names need no suffix.
        editReplace->setObjectName(QStringLiteral("editReplace"));
        auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"));
        replaceLabel->setBuddy(editReplace);
        fields->addWidget(replaceLabel, 1, 0);
        fields->addWidget(editReplace, 1, 1);
    }

    chkMatchCase = new QCheckBox(QStringLiteral("Match &case"));
    chkMatchCase->setObjectName(name("chkMatchCase"));
    auto* direction = new QGroupBox(QStringLiteral("Direction"));
    direction->setObjectName(name("grpDirection"));
    rbUp = new QRadioButton(QStringLiteral("&Up"));
    rbUp->setObjectName(name("rbUp"));
    rbDown = new QRadioButton(QStringLiteral("&Down"));
    rbDown->setObjectName(name("rbDown"));
    // Searching runs downward unless Up is chosen; Down() reads this button.
    rbDown->setChecked(true);
    auto* directionRow = new QHBoxLayout(direction);
    directionRow->addWidget(rbUp);
    directionRow->addWidget(rbDown);
    auto* options = new QHBoxLayout;
    options->addWidget(chkMatchCase, 0, Qt::AlignBottom);
    options->addStretch(1);
    options->addWidget(direction);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addStretch(1);

    auto* buttons = new QVBoxLayout;
    btnFindNext = AddButton(buttons, name("btnFindNext"), QStringLiteral("&Find Next"));
    btnFindNext->setDefault(true);
    if (replacing) {
        btnReplace = AddButton(buttons, QStringLiteral("btnReplace"), QStringLiteral("&Replace"));
        btnReplaceAll = AddButton(buttons, QStringLiteral("btnReplaceAll"), QStringLiteral("Replace &All"));
    }
    btnCancel = AddButton(buttons, name("btnCancel"), QStringLiteral("Cancel"));
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // Nothing to search for: nothing to press but Cancel.
    auto follow = [this] {
        const bool any = !editFind->text().isEmpty();
        for (QPushButton* b : {btnFindNext, btnReplace, btnReplaceAll})
            if (b) b->setEnabled(any);
    };
    connect(editFind, &QLineEdit::textChanged, this, follow);
    // Runs once now so the buttons start in step with the empty field; the null checks in follow
    // skip the replace buttons that the Find kind never creates.
    follow();
    // Clicks are forwarded as the dialog's own signals, so the window that owns the dialog decides
    // what a search or replacement does.
    connect(btnFindNext, &QPushButton::clicked, this, &TSnipSearchDialog::findNext);
    if (btnReplace) connect(btnReplace, &QPushButton::clicked, this, &TSnipSearchDialog::replace);
    if (btnReplaceAll) connect(btnReplaceAll, &QPushButton::clicked, this, &TSnipSearchDialog::replaceAll);
    // Cancel only hides the non-modal dialog through reject; the entered text and options stay for
    // the next showing.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TSnipSearchDialog::FindText() const { return editFind->text(); }

void TSnipSearchDialog::SetFindText(const QString& text) {
    editFind->setText(text);
    // Selecting the seeded text lets the first keystroke replace it.
    editFind->selectAll();
}

// Empty for the Find kind, which has no replace field.
QString TSnipSearchDialog::ReplaceText() const { return editReplace ? editReplace->text() : QString(); }

bool TSnipSearchDialog::MatchCase() const { return chkMatchCase->isChecked(); }

bool TSnipSearchDialog::Down() const { return rbDown->isChecked(); }

}  // namespace nvui
