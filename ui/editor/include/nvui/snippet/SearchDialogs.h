// The snippet window's find and replace dialogs: modeless, downward
// direction chosen at start, a match-case option and no whole-word option.
// They only collect what to search; the window searches its editor.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace nvui {

class TSnipSearchDialog : public QDialog {
    Q_OBJECT
public:
    enum class TKind { Find, Replace };
    TSnipSearchDialog(TKind kind, QWidget* parent);

    TKind Kind() const { return kind_; }
    QString FindText() const;
    void SetFindText(const QString& text);
    QString ReplaceText() const;
    bool MatchCase() const;
    bool Down() const;

    QLineEdit* editFind = nullptr;
    QLineEdit* editReplace = nullptr;  // the replace dialog only
    QCheckBox* chkMatchCase = nullptr;
    QRadioButton* rbUp = nullptr;
    QRadioButton* rbDown = nullptr;
    QPushButton* btnFindNext = nullptr;
    QPushButton* btnReplace = nullptr;     // the replace dialog only
    QPushButton* btnReplaceAll = nullptr;  // the replace dialog only
    QPushButton* btnCancel = nullptr;

signals:
    void findNext();
    void replace();
    void replaceAll();

private:
    TKind kind_;
};

}  // namespace nvui
