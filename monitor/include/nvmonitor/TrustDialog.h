// The one question a layout with commands asks before any of them may run:
// every command it holds, listed, with Allow and Block. Accepted means
// allowed; Block, Escape and closing the window mean blocked.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace nvmon {

class TTrustDialog final : public QDialog {
    Q_OBJECT
public:
    // `layout`: the file's path as the user knows it; `commands`: one line each.
    TTrustDialog(const QString& layout, const std::vector<std::string>& commands, QWidget* parent = nullptr);

    QLabel* lblQuestion = nullptr;
    QListWidget* listCommands = nullptr;
    QPushButton* btnAllow = nullptr;
    QPushButton* btnBlock = nullptr;
};

}  // namespace nvmon
