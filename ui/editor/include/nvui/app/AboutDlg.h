// `TAbout`, the "About ..." box: program name, versions and credits.
#pragma once

#include <QDialog>
#include <QLabel>

class QPushButton;

namespace nvui {

// A credit line; one that carries a web link in its hint opens it when
// clicked and shows blue and underlined while the pointer is over it.
class TCreditLabel : public QLabel {
    Q_OBJECT
public:
    TCreditLabel(const QString& text, const QString& link, QWidget* parent = nullptr);
    QString Link() const { return link_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHot(bool hot);
    QString link_;
};

class TAbout : public QDialog {
    Q_OBJECT
public:
    explicit TAbout(QWidget* parent = nullptr);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCore = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace nvui
