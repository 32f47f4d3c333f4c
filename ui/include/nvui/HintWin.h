// `THintWin`, the speech-bubble hint window of the tutorials, the add-sensor
// dialog and the inspector: borderless, always on top, one instance.
#pragma once

#include <QWidget>

namespace nvui {

class THintWin : public QWidget {
    Q_OBJECT
public:
    explicit THintWin(QWidget* parent = nullptr);
};

}  // namespace nvui
