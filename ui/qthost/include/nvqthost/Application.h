// The editor's application object: catches every failure that escapes an
// event handler and hands it to the global exception report.
#pragma once

#include <QApplication>

namespace nvui {

class TveApplication : public QApplication {
    Q_OBJECT
public:
    TveApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace nvui
