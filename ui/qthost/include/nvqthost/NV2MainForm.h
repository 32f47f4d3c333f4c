// `TNV2MainForm`: the hidden window that plug-ins address with their host
// commands. Never shown; its "tray" edit carries the tray tooltip that
// plug-ins set.
#pragma once

#include <QWidget>

class QLineEdit;

namespace nv {
class TNV2MainForm;
}

namespace nvui {

class TNV2MainForm : public QWidget {
    Q_OBJECT
public:
    // Shows the host form of the engine; `model` must outlive this window.
    explicit TNV2MainForm(nv::TNV2MainForm& model, QWidget* parent = nullptr);
    ~TNV2MainForm() override;

    QLineEdit* tray = nullptr;

private:
    nv::TNV2MainForm& model_;
};

}  // namespace nvui
