// On a scaled screen the design surface still shows one layout pixel per
// device pixel, as the monitor draws the layout; the pointer is read back in
// layout pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QApplication>

#include <QMenu>

#include <nvcommands/DocumentEdit.hpp>

#include "EditorFixture.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/PanelViews.h"
#include "nvui/mainwindow/PopupMenus.h"

namespace {

TEST(HiDpi, AFormAtLeft100Lies100DevicePixelsFromTheBackdropsEdge) {
    nvuitest::EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TveMain& main = session.Windows().veMain();
    ASSERT_EQ(main.devicePixelRatioF(), 2.0);
    const QString layout = QString::fromStdString((nvtest::fixturesDir() / "ui" / "form-at-100.nml").string());
    ASSERT_TRUE(nvui::RunGuarded([&] { main.OpenFile(layout, nvui::TveMain::TOpenMode::Open); }));
    ASSERT_TRUE(session.asked.empty()) << session.asked.front().text;

    // The backdrop is as many device pixels as the model has pixels.
    const QImage shown = main.DesktopImage1->grab().toImage();
    EXPECT_EQ(shown.width(), main.DesktopImage()->Width());
    EXPECT_EQ(shown.height(), main.DesktopImage()->Height());

    // The red form: left 100, top 50, 200 by 120, in device pixels.
    const auto isRed = [&](int x, int y) { return (shown.pixel(x, y) & 0xFFFFFFu) == 0xFF0000u; };
    int first = -1, last = -1;
    for (int x = 0; x < shown.width(); ++x) {
        if (!isRed(x, 110)) continue;
        if (first < 0) first = x;
        last = x;
    }
    EXPECT_EQ(first, 100);
    EXPECT_EQ(last, 299);
    int top = -1;
    for (int y = 0; y < shown.height() && top < 0; ++y)
        if (isRed(150, y)) top = y;
    EXPECT_EQ(top, 50);

    // The pointer over the backdrop reads in layout pixels too.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 20), QPointF(main.DesktopImage1->mapToGlobal(QPoint(30, 20))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(main.DesktopImage1, &move);
    EXPECT_EQ(main.StatusPanel1->text(), "Cursor Coordinates [Desktop: X = 60, Y = 40]");

    // The desktop pop-up's "Add form" puts the form at the layout pixel
    // under the pointer, as every other mouse path reads it.
    ASSERT_TRUE(nvuitest::RightClick(*main.DesktopImage1, QPoint(30, 20), *main.Popup_Desktop));
    main.Popups->Addform1->trigger();
    main.Popup_Desktop->hide();
    nv::TedDisplayNode* display = main.Tree()->GetDisplayNode();
    ASSERT_EQ(display->ChildCount(), 2);
    nv::TEdRawNode& added = *display->GetChild(1);
    EXPECT_EQ(main.Selection().Primary(), &added);
    const auto* block = static_cast<const nv::TEdParameterBlockNode*>(nv::TDocumentEdit::ParametersOf(added));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->FindParameter("left")->FValue, "60");
    EXPECT_EQ(block->FindParameter("top")->FValue, "40");
}

}  // namespace
