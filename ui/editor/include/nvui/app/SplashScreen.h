// The splash window shown while the editor starts: a borderless, stay-on-top
// picture of 502 by 152 pixels with the current start-up step, a motto and the
// program version, each text in white with a black shadow.
#pragma once

#include <QString>
#include <functional>
#include <QWidget>

class QLabel;

namespace nvui {

class TSplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int PictureWidth = 502;
    static constexpr int PictureHeight = 152;

    explicit TSplashScreen(QWidget* parent = nullptr);

    // Shows the text in both step labels, brings the window to the front,
    // repaints at once and pauses so the step can be read.
    void Step(const QString& text);
    QString StepText() const;
    QString VersionText() const;
    QString MottoText() const;

    // Length of the pause after each step (100 ms; tests set 0).
    static void SetStepPause(int milliseconds);
    static int StepPause();

    // Called with the text of every step of every splash window (tests
    // follow the start-up sequence with it); empty to stop.
    static void SetStepObserver(std::function<void(const QString&)> observer);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* lblStep_ = nullptr;
    QLabel* lblStepShadow_ = nullptr;
    QLabel* lblMotto_ = nullptr;
    QLabel* lblVersion_ = nullptr;
};

}  // namespace nvui
