/*
 * Builds the modal About dialog: a header with the application's window icon (or a stock desktop
 * icon), a bold title, program and core version lines, a group box of credit headings and labels,
 * and an Ok button that accepts the dialog. TCreditLabel is a QLabel that acts as a link only when
 * given a non-empty link: it shows the link as a tooltip, turns blue and underlined while hovered,
 * and opens it with the desktop's URL handler. The dialog centres itself on the primary screen
 * each time it is shown, using the fixed size its layout imposes.
 */
#include "nvui/app/AboutDlg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "nvqthost/Version.h"

namespace nvui {

TCreditLabel::TCreditLabel(const QString& text, const QString& link, QWidget* parent)
    : QLabel(text, parent), link_(link) {
    // An empty link leaves a plain label. The hover and click handlers below test link_ too, so
    // such a label never changes look or opens anything.
    if (!link_.isEmpty()) {
        setToolTip(link_);
        setCursor(Qt::PointingHandCursor);
    }
}

void TCreditLabel::setHot(bool hot) {
    QFont shown = font();
    shown.setUnderline(hot);
    setFont(shown);
    QPalette colours = palette();
    // Un-hovering restores the application palette's text colour rather than a colour saved on
    // entry, so a text colour set on the label beforehand is not brought back.
    colours.setColor(QPalette::WindowText, hot ? QColor(Qt::blue) : QApplication::palette().color(QPalette::WindowText));
    setPalette(colours);
}

void TCreditLabel::enterEvent(QEnterEvent* event) {
    if (!link_.isEmpty()) setHot(true);
    QLabel::enterEvent(event);
}

void TCreditLabel::leaveEvent(QEvent* event) {
    if (!link_.isEmpty()) setHot(false);
    QLabel::leaveEvent(event);
}

void TCreditLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Requiring the release point inside rect() lets the user cancel by dragging off the label
    // before releasing. The base handler runs in every case.
    if (!link_.isEmpty() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        QDesktopServices::openUrl(QUrl(link_));
    QLabel::mouseReleaseEvent(event);
}

TAbout::TAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About ..."));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgIcon"));
    // A null application icon falls back to the style's desktop icon, so the header never shows an
    // empty 48×48 space.
    const QIcon programIcon = QApplication::windowIcon().isNull()
                                  ? style()->standardIcon(QStyle::SP_DesktopIcon)
                                  : QApplication::windowIcon();
    icon->setPixmap(programIcon.pixmap(48, 48));
    head->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    lblTitle = new QLabel(QStringLiteral("VorlettEd"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(24);
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(QStringLiteral("Version ") + ProgramFileVersion(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblCore = new QLabel(QStringLiteral("Core: ") + CoreVersionText(), this);
    lblCore->setObjectName(QStringLiteral("lblCore"));
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addWidget(lblCore);
    head->addLayout(texts, 1);
    layout->addLayout(head);

    auto* credits = new QGroupBox(this);
    credits->setObjectName(QStringLiteral("gbCredits"));
    auto* grid = new QVBoxLayout(credits);
    const auto addHeading = [&](const QString& caption) {
        auto* heading = new QLabel(caption, credits);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setTextFormat(Qt::PlainText);
        grid->addWidget(heading);
    };
    // "&&" in a caption shows one ampersand.
    addHeading(QStringLiteral("Programming & Design"));
    // Every credit label here gets an empty link, so none reacts to hover or clicks.
    grid->addWidget(new TCreditLabel(QStringLiteral("The VorlettEd developers"), QString(), credits));
    addHeading(QStringLiteral("Design & Lead Tester"));
    grid->addWidget(new TCreditLabel(QStringLiteral("The Norvane skin community"), QString(), credits));
    addHeading(QStringLiteral("Additional Testing"));
    grid->addWidget(new TCreditLabel(QStringLiteral("Everyone who reported a fault"), QString(), credits));
    layout->addWidget(credits);

    btnOk = new QPushButton(QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(btnOk, 0, Qt::AlignRight);

    // SetFixedSize pins the dialog to its layout's size hint and stops the user resizing it.
    // showEvent relies on that size when centring.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAbout::showEvent(QShowEvent* event) {
    // The base handler runs first, then a rectangle of the current size is centred on the primary
    // screen's full geometry, not its available area. Example: on a 1920×1080 screen the centre is
    // (959,539), so a 300×250 dialog moves to (810,415).
    QDialog::showEvent(event);
    // Without a primary screen the dialog keeps whatever position the window system gave it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

}  // namespace nvui
