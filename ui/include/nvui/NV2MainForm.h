// `TNV2MainForm`: the hidden window that plug-ins address with their host
// commands. Never shown.
#pragma once

#include <QWidget>

namespace nvui {

class TNV2MainForm : public QWidget {
    Q_OBJECT
public:
    explicit TNV2MainForm(QWidget* parent = nullptr);
};

}  // namespace nvui
