// The design surface with the delivered plug-ins: form and visual panels as
// widgets at the document's places, the mouse moving and sizing them on the
// grid with write-back, selection by click and Ctrl+click, and the live graph.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "EditorFixture.h"
#include "nvpanels/FormPainting.hpp"
#include "nvoptions/Color.hpp"
#include "nvqthost/DesktopImage.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/PanelViews.h"

namespace {

using nvuitest::EditorSession;
using nvuitest::SendMouse;
using nvuitest::Click;
using nvuitest::Installed;

QString Fixture(const char* name) {
    return QString::fromStdString((nvtest::fixturesDir() / "session" / name).string());
}

// Presses the left button at `from` (client point) and moves the pointer by
// `by` in a few steps, as a hand would; each move is sent at the client
// point under the pointer while the widget itself moves.
void Drag(QWidget& widget, QPoint from, QPoint by) {
    SendMouse(widget, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    const QPoint start = widget.mapToParent(from);
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        const QPoint pointer = start + by * i / steps;
        SendMouse(widget, QEvent::MouseMove, pointer - widget.pos(), Qt::NoButton, Qt::LeftButton);
    }
    SendMouse(widget, QEvent::MouseButtonRelease, start + by - widget.pos(), Qt::LeftButton, Qt::NoButton);
}

class LivePanels : public nvuitest::DeliveredEditor {
protected:
    void SetUp() override {
        DeliveredEditor::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(nvui::RunGuarded([&] { main->OpenFile(Fixture("cpu-graph.nml"), nvui::TveMain::TOpenMode::Open); }));
        ASSERT_TRUE(session.asked.empty()) << session.asked.front().text;
        const auto forms = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
        ASSERT_EQ(forms.size(), 1u);
        form = forms.front();
        visuals = nvui::LivePanelViews<nvui::TVisualPanelView>(*form);
        ASSERT_EQ(visuals.size(), 2u);
        std::sort(visuals.begin(), visuals.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    }

    std::string Xml() const { return main->Tree()->GetXML(); }

    nvui::TFormPanelView* form = nullptr;
    std::vector<nvui::TVisualPanelView*> visuals;
};

TEST_F(LivePanels, PanelsLieAtTheDocumentsPlacesAndFormsBlendOverTheDesktop) {
    EXPECT_EQ(form->geometry(), QRect(40, 60, 300, 200));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(visuals[0]->geometry(), QRect(10, 10, 120, 80));
    EXPECT_EQ(visuals[1]->geometry(), QRect(150, 10, 120, 80));
    EXPECT_FALSE(main->Tree()->Modified());

    // Navy at alpha 200 over the desktop picture under the form; (5, 5) is
    // off the form grid.
    const QImage shown = form->grab(QRect(0, 0, 8, 8)).toImage();
    const uint32_t desktop = main->DesktopImage()->Picture().At(45, 65);
    const uint32_t expected = nv::BlendConstantAlpha(nv::ColorToArgb(nv::NmlTextToColor("Navy")), desktop, 200);
    EXPECT_EQ(shown.pixel(5, 5) & 0xFFFFFFu, expected & 0xFFFFFFu);
}

TEST_F(LivePanels, DraggedFormSnapsToTheDesktopGridAndIsWrittenBackSavedAndReopened) {
    Drag(*form, QPoint(150, 100), QPoint(33, 0));
    // 40 + 33 = 73 is cut down to the grid line at 60; the width then covers
    // the grid line's pixel column.
    EXPECT_EQ(form->geometry(), QRect(60, 60, 301, 201));
    EXPECT_NE(Xml().find("<left>60</left>"), std::string::npos);
    EXPECT_NE(Xml().find("<width>301</width>"), std::string::npos);
    const int right = main->DesktopImage()->Width() - 60 - 301;
    EXPECT_NE(Xml().find("<right>" + std::to_string(right) + "</right>"), std::string::npos);
    EXPECT_TRUE(main->Tree()->Modified());
    EXPECT_TRUE(main->actionSave->isEnabled());
    EXPECT_EQ(main->Selection().Primary()->NodeType(), nv::ntForm);

    const QString saved = QString::fromStdString((folder.path() / "moved.nml").string());
    session.fileAnswers = {saved};
    main->SaveAs1->trigger();
    EXPECT_FALSE(main->Tree()->Modified());

    ASSERT_TRUE(nvui::RunGuarded([&] { main->OpenFile(saved, nvui::TveMain::TOpenMode::Open); }));
    const auto reopened = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened.front()->geometry(), QRect(60, 60, 301, 201));
}

TEST_F(LivePanels, ALoopWhoseReleaseWentElsewhereEndsAtTheNextMove) {
    SendMouse(*form, QEvent::MouseMove, QPoint(150, 100), Qt::NoButton, Qt::NoButton);
    SendMouse(*form, QEvent::MouseButtonPress, QPoint(150, 100), Qt::LeftButton, Qt::LeftButton);
    SendMouse(*form, QEvent::MouseMove, QPoint(150 + 40, 100), Qt::NoButton, Qt::LeftButton);
    const QRect moved = form->geometry();
    EXPECT_EQ(moved.x(), 80);
    // No release reaches the panel; the button is up at the next move.
    SendMouse(*form, QEvent::MouseMove, QPoint(150 + 40 + 60, 100 + 60), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form->geometry(), moved);
    EXPECT_NE(Xml().find("<left>80</left>"), std::string::npos);  // written back as a finished move
    SendMouse(*form, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form->geometry(), moved);
    EXPECT_EQ(main->Commands().History().Stack().UndoCaption(), "Move");
}

TEST_F(LivePanels, BottomRightZoneResizesAVisualOnTheFormGrid) {
    nvui::TVisualPanelView& visual = *visuals[0];
    SendMouse(visual, QEvent::MouseMove, QPoint(118, 78), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(visual.cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(main->StatusPanel1->text(),
              "Cursor Coordinates [Desktop: X = 168, Y = 148] [Form: X = 128, Y = 88] [VO: X = 118, Y = 78]");

    Drag(visual, QPoint(118, 78), QPoint(25, 15));
    // Right edge 10 + 145 = 155 and bottom 10 + 95 = 105 lie half a pitch
    // past a grid line: they round down, plus the grid line's pixel.
    EXPECT_EQ(visual.geometry(), QRect(10, 10, 141, 91));
    EXPECT_NE(Xml().find("<Width>141</Width>"), std::string::npos);
    EXPECT_NE(Xml().find("<Height>91</Height>"), std::string::npos);
    EXPECT_NE(Xml().find("<Left>10</Left>"), std::string::npos);
    EXPECT_TRUE(main->Tree()->Modified());
}

TEST_F(LivePanels, ClickSelectsAloneAndCtrlClickToggles) {
    nv::TSelect& selection = main->Selection();
    Click(*visuals[0], QPoint(50, 40));
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_TRUE(visuals[0]->PanelModel()->Selected());

    Click(*visuals[1], QPoint(50, 40), Qt::ControlModifier);
    EXPECT_EQ(selection.Count(), 2);
    EXPECT_TRUE(visuals[1]->PanelModel()->Selected());

    Click(*visuals[1], QPoint(50, 40), Qt::ControlModifier);
    EXPECT_EQ(selection.Count(), 1);
    EXPECT_FALSE(visuals[1]->PanelModel()->Selected());

    // The first selected node stays when Ctrl+clicked.
    Click(*visuals[0], QPoint(50, 40), Qt::ControlModifier);
    EXPECT_EQ(selection.Count(), 1);
    EXPECT_TRUE(visuals[0]->PanelModel()->Selected());

    // A plain click on the form selects it alone; a click without a move
    // changes nothing in the document.
    Click(*form, QPoint(200, 150));
    EXPECT_EQ(selection.Count(), 1);
    EXPECT_TRUE(form->PanelModel()->Selected());
    EXPECT_FALSE(visuals[0]->PanelModel()->Selected());
    EXPECT_FALSE(main->Tree()->Modified());
}

TEST_F(LivePanels, AddFormButtonPlacesASelectedFormAndADesktopClickSelectsTheLayout) {
    main->actionAddForm->trigger();
    const auto forms = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
    ASSERT_EQ(forms.size(), 2u);
    nvui::TFormPanelView* added = forms[0] == form ? forms[1] : forms[0];
    EXPECT_EQ(added->pos(), QPoint(200, 200));
    EXPECT_TRUE(added->isVisible());
    EXPECT_TRUE(added->PanelModel()->Selected());
    EXPECT_EQ(main->Selection().Count(), 1);
    EXPECT_TRUE(main->Tree()->Modified());

    // The bare desktop, away from both forms.
    Click(*main->DesktopImage1, QPoint(700, 500));
    ASSERT_EQ(main->Selection().Count(), 1);
    EXPECT_EQ(main->Selection().Primary()->NodeType(), nv::ntNML);
    EXPECT_FALSE(added->PanelModel()->Selected());
}

TEST_F(LivePanels, CpuGraphMovesWithTheTimers) {
    // Keep a processor busy so the measured load is not flat.
    std::atomic<bool> stop{false};
    std::thread burner([&] {
        while (!stop) {
        }
    });
    const QImage before = visuals[0]->grab().toImage();
    const bool changed = QTest::qWaitFor([&] { return visuals[0]->grab().toImage() != before; }, 5000);
    stop = true;
    burner.join();
    EXPECT_TRUE(changed);
    EXPECT_FALSE(main->Tree()->Modified());
}

TEST_F(LivePanels, LayoutWithAMissingPlugInOpensWithAPlaceholderThatShowsItsName) {
    const std::size_t askedBefore = session.asked.size();
    // The repair the open offers is declined.
    QString offered;
    QTimer decline;
    decline.setInterval(5);
    QObject::connect(&decline, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            offered = dialog->windowTitle();
            dialog->reject();
        }
    });
    decline.start();
    EXPECT_TRUE(nvui::RunGuarded([&] { main->OpenFile(Fixture("missing-plugin.nml"), nvui::TveMain::TOpenMode::Open); }));
    decline.stop();
    EXPECT_EQ(offered, "Missing Plug-ins");
    EXPECT_EQ(session.asked.size(), askedBefore);
    const auto forms = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
    ASSERT_EQ(forms.size(), 1u);
    const auto visuals = nvui::LivePanelViews<nvui::TVisualPanelView>(*forms.front());
    ASSERT_EQ(visuals.size(), 1u);
    const nv::TVisualPanel& placeholder = *visuals.front()->PanelModel();
    EXPECT_TRUE(placeholder.IsPlaceholder());
    EXPECT_EQ(placeholder.PluginName(), "Analog Clock");
    // The visual's text stays in the document as it was read.
    EXPECT_NE(Xml().find("<visual name=\"Analog Clock\">"), std::string::npos);
}

}  // namespace
