// Where the tool windows end up: sized with their grip they snap like a move
// does, they stay inside the screen's available area (shown, rolled down,
// sized, widened by a long caption), the palette shows its four tabs; the
// full-screen tool bar keeps to the screen's edges and reports its own
// "Create a form", and full screen marks each reserved strip of the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <optional>

#include <nvoptions/Options.hpp>

#include "EditorFixture.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/FsToolbar.h"
#include "nvui/mainwindow/FullScreen.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/sensors/PluginPalette.h"
#include "nvui/sensors/VariableWin.h"
#include "nvui/snippet/SnipWin.h"

namespace {

using nvuitest::EditorSession;
using nvuitest::Installed;
using nvuitest::SendMouse;

class ToolWindowPlacement : public nvuitest::DeliveredEditor {
protected:
    void SetUp() override {
        DeliveredEditor::SetUp();
        if (HasFatalFailure()) return;
        const QString example = QString::fromStdString((nvtest::binDir() / "examples" / "cpu-graph.nml").string());
        ASSERT_TRUE(nvui::RunGuarded([&] { main->OpenFile(example, nvui::TveMain::TOpenMode::Open); }));
        ASSERT_TRUE(session.asked.empty()) << session.asked.front().text;
        area = main->screen()->availableGeometry();
    }

    void Show(QWidget& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The grip dragged by an offset, as a hand does.
    static void DragGrip(nvui::TToolWindow& window, QPoint by) {
        QWidget& grip = *window.SizeGrip();
        const QPoint at(grip.width() / 2, grip.height() / 2);
        SendMouse(grip, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(grip, QEvent::MouseMove, at + by, Qt::NoButton, Qt::LeftButton);
        SendMouse(grip, QEvent::MouseButtonRelease, at + by, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    bool Inside(const QWidget& window) const { return area.contains(window.frameGeometry()); }

    QRect area;
};

TEST_F(ToolWindowPlacement, AWindowSizedWithItsGripSnapsItsMovingEdges) {
    nvui::TveInspector& inspector = session.Windows().veInspector();
    nvui::TvePlugin& palette = session.Windows().vePlugin();
    nvui::TSnipWin& snippet = session.Windows().SnipWin();
    nvui::TVariableWin& listing = session.Windows().VariableWin();
    // The main window attracts too: it lies out of the way.
    main->move(700, 550);
    ASSERT_NE(inspector.SizeGrip(), nullptr);
    EXPECT_FALSE(inspector.SizeGrip()->accessibleName().isEmpty());

    struct Case {
        const char* what;
        nvui::TToolWindow* window;
        QWidget* other;  // the one other tool window shown
        QRect start;
        QPoint drag;
        QSize expected;
    };
    // The palette lies at 560..760 across, 100..400 down; the listing's top
    // edge at 460.
    const Case cases[] = {
        {"the right edge 5 px short of the palette's left edge", &inspector, &palette, QRect(330, 150, 200, 250),
         QPoint(25, 0), QSize(230, 250)},
        {"the right edge 20 px short of it", &inspector, &palette, QRect(330, 150, 200, 250), QPoint(10, 0),
         QSize(210, 250)},
        {"the bottom edge 15 px above the listing's top edge", &snippet, &listing, QRect(330, 220, 300, 195),
         QPoint(0, 30), QSize(300, 242)},
    };
    for (const Case& c : cases) {
        for (QWidget* window : {static_cast<QWidget*>(&inspector), static_cast<QWidget*>(&palette),
                                static_cast<QWidget*>(&snippet), static_cast<QWidget*>(&listing)})
            window->setVisible(window == c.window || window == c.other);
        palette.setGeometry(560, 100, 200, 300);
        listing.setGeometry(350, 460, 300, 100);
        c.window->setGeometry(c.start);
        QApplication::processEvents();
        const QPoint corner = c.window->frameGeometry().topLeft();
        DragGrip(*c.window, c.drag);
        EXPECT_EQ(c.window->frameGeometry().size(), c.expected) << c.what;
        EXPECT_EQ(c.window->frameGeometry().topLeft(), corner) << c.what << ": the opposite edges stay";
    }
}

TEST_F(ToolWindowPlacement, ToolWindowsStayInsideTheScreenAndThePaletteShowsItsFourTabs) {
    nvui::TveInspector& inspector = session.Windows().veInspector();
    nvui::TvePlugin& palette = session.Windows().vePlugin();

    // At its default size the palette shows every tab without scrolling.
    Show(palette);
    QTabBar* tabs = palette.PageControl1->tabBar();
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << tabs->tabText(i).toStdString();
    palette.hide();

    // Near the right edge, a long caption (a plug-in's long name) does not
    // widen the inspector off the screen.
    Show(inspector);
    inspector.move(area.right() + 1 - inspector.frameGeometry().width() - 4, area.top() + 10);
    QApplication::processEvents();
    const int width = inspector.frameGeometry().width();
    inspector.setWindowTitle(QStringLiteral("Object Inspector - ") + QString(300, QLatin1Char('W')));
    QApplication::processEvents();
    EXPECT_EQ(inspector.frameGeometry().width(), width);
    EXPECT_TRUE(Inside(inspector));

    // Shown where it would hang over the corner, it comes inside.
    inspector.hide();
    inspector.move(area.right() - 40, area.bottom() - 40);
    Show(inspector);
    EXPECT_TRUE(Inside(inspector));

    // Sized with its grip past the screen's edges, it stops at them.
    DragGrip(inspector, QPoint(area.width(), area.height()));
    EXPECT_TRUE(Inside(inspector));

    // Rolled down near the bottom, it rises rather than hang below it.
    inspector.resize(inspector.width(), 300);
    inspector.SetRolledDown(false);
    inspector.move(inspector.x(), area.bottom() + 1 - inspector.frameGeometry().height());
    QApplication::processEvents();
    inspector.SetRolledDown(true);
    QApplication::processEvents();
    EXPECT_TRUE(Inside(inspector));
    EXPECT_EQ(inspector.height(), 300);
}

TEST_F(ToolWindowPlacement, TheFullScreenToolBarKeepsToTheScreenEdgesAndReportsItsOwnCreateAForm) {
    nvui::TfsToolbar& toolbar = session.Windows().fsToolbar();
    main->FullScreenEdit->trigger();
    ASSERT_TRUE(toolbar.isVisible());
    const QRect screen = main->screen()->geometry();

    struct Case {
        QPoint movedTo, expected;
    };
    const int right = screen.right() + 1 - toolbar.frameGeometry().width();
    for (const Case c : {Case{screen.topLeft() + QPoint(12, 15), screen.topLeft()},
                         Case{QPoint(right - 19, screen.top() + 100), QPoint(right, screen.top() + 100)},
                         Case{screen.topLeft() + QPoint(100, 100), screen.topLeft() + QPoint(100, 100)}}) {
        toolbar.move(c.movedTo);
        QApplication::processEvents();
        EXPECT_EQ(toolbar.pos(), c.expected) << c.movedTo.x() << "," << c.movedTo.y();
    }

    // With "Show Event Paths" on, the button names itself.
    main->ShowEventPaths1->trigger();
    const int forms = main->Tree()->GetDisplayNode()->ChildCount();
    session.asked.clear();
    toolbar.CreateAForm1->trigger();
    EXPECT_EQ(main->Tree()->GetDisplayNode()->ChildCount(), forms + 1);
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_NE(session.asked[0].text.find("fsToolbar.CreateAForm1"), std::string::npos) << session.asked[0].text;
    main->ShowEventPaths1->trigger();
    main->FullScreenEdit->trigger();
}

TEST_F(ToolWindowPlacement, FullScreenMarksEachReservedStripOfTheScreen) {
    const QRect screen = main->screen()->geometry();
    const QPoint origin = main->screen()->virtualGeometry().topLeft();
    struct Case {
        const char* what;
        QMargins reserved;  // left, top, right, bottom
        QList<QRect> strips;
    };
    const int w = screen.width(), h = screen.height();
    const Case cases[] = {
        {"panels on the top and the left edge", QMargins(40, 30, 0, 0),
         {QRect(0, 0, w, 30), QRect(0, 30, 40, h - 30)}},
        {"a task bar at the bottom", QMargins(0, 0, 0, 48), {QRect(0, h - 48, w, 48)}},
        {"nothing reserved", QMargins(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main->FullScreen->SetWorkArea([&c](const QScreen& s) { return s.geometry().marginsRemoved(c.reserved); });
        main->FullScreenEdit->trigger();
        ASSERT_TRUE(main->FullScreen->Active());
        QList<QRect> shown;
        for (const nvui::TTaskBarMarker* marker : main->FullScreen->Markers())
            if (marker->isVisible()) shown << marker->geometry().translated(origin - screen.topLeft());
        EXPECT_EQ(shown, c.strips);
        // The design area between the strips stays unmarked.
        for (const QRect& strip : shown) EXPECT_FALSE(strip.contains(QPoint(w / 2, h / 2)));
        main->FullScreenEdit->trigger();
        for (const nvui::TTaskBarMarker* marker : main->FullScreen->Markers()) EXPECT_FALSE(marker->isVisible());
    }
    main->FullScreen->SetWorkArea({});
}

}  // namespace
