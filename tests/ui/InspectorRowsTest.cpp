// The inspector's rows on the example layout, worked with the real palette,
// keys and the mouse: a general plug-in dropped from the palette's list onto
// a row, a cell editor committed by a click on another object, and the
// double-click on a sensor row named like a side.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <optional>

#include <nvcommands/EditorCommands.hpp>
#include <nvcommands/SensorCommands.hpp>

#include "EditorFixture.h"
#include "nvqthost/ExceptionReport.h"
#include "nvqthost/PanelViews.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/sensors/AddSensorDlg.h"
#include "nvui/sensors/PluginPalette.h"

namespace {

using nvuitest::EditorSession;
using nvuitest::Installed;

class InspectorRows : public nvuitest::DeliveredEditor {
protected:
    void SetUp() override {
        // An ASSERT failure in the base SetUp only returns from that call, so the fatal-failure
        // check keeps this SetUp from using a session that did not start.
        DeliveredEditor::SetUp();
        if (HasFatalFailure()) return;
        oi = &session.Windows().veInspector();
        oi->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(oi));
        const QString example = QString::fromStdString((nvtest::binDir() / "examples" / "cpu-graph.nml").string());
        ASSERT_TRUE(nvui::RunGuarded([&] { main->OpenFile(example, nvui::TveMain::TOpenMode::Open); }));
        // If OpenFile asked the user anything, its first message is printed as the reason.
        ASSERT_TRUE(session.asked.empty()) << session.asked.front().text;
        // The XML right after opening is the reference each test compares with, to show that undo
        // restores the document exactly.
        opened = Xml();
    }

    std::string Xml() const { return main->Tree()->GetXML(); }
    nv::TEdFormNode& Form() const {
        // The form is taken to be the display node's first child; the static_cast assumes the
        // example layout has that shape.
        return *static_cast<nv::TEdFormNode*>(main->Tree()->GetDisplayNode()->GetChild(0));
    }
    nv::TEdVisualNode& Visual(int i) const {
        return *static_cast<nv::TEdVisualNode*>(Form().GetContent()->GetChild(i));
    }
    // Parameter throws instead of returning null, so a missing parameter fails the test rather
    // than being dereferenced.
    static nv::TEdParameterNode& Parameter(nv::TEdRawNode& node, const std::string& name) {
        auto* block = static_cast<const nv::TEdParameterBlockNode*>(nv::TDocumentEdit::ParametersOf(node));
        nv::TEdParameterNode* parameter = block ? block->FindParameter(name) : nullptr;
        if (!parameter) throw std::runtime_error("no parameter " + name);
        return *parameter;
    }
    void Select(nv::TEdRawNode& node) { main->Selection().Select(node); }
    QPoint Cell(const QString& key) const {
        // Column 1 of the grid holds the values; the result is the centre of the value cell of the
        // row for key.
        return oi->listProps->visualItemRect(oi->listProps->item(oi->RowOf(key), 1)).center();
    }
    QString Value(const QString& key) const {
        const int row = oi->RowOf(key);
        // A missing row yields "<no row>", so a failed expectation shows that the row is absent
        // rather than an empty value.
        return row >= 0 ? oi->listProps->item(row, 1)->text() : QStringLiteral("<no row>");
    }
    nvui::TVisualPanelView* ViewOf(const nv::TEdVisualNode& visual) const {
        // The search walks the live form views on the backdrop and then their visual views, and
        // matches by the identity of the model node; it gives nullptr when no view shows the
        // visual.
        for (nvui::TFormPanelView* form : nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1))
            for (nvui::TVisualPanelView* view : nvui::LivePanelViews<nvui::TVisualPanelView>(*form))
                if (view->PanelModel() && &view->PanelModel()->Node() == &visual) return view;
        return nullptr;
    }
    // Opens the row's cell editor and types, without pressing Enter.
    void TypeWithoutEnter(const QString& key, const QString& text) {
        oi->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(oi));
        oi->listProps->setFocus();
        oi->listProps->setCurrentCell(oi->RowOf(key), 1);
        // F2 opens the editor of the current cell, which then holds the focus; the accessible name
        // proves the editor belongs to that row.
        QTest::keyClick(oi->listProps, Qt::Key_F2);
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(line, nullptr) << "no cell editor opened";
        EXPECT_EQ(line->accessibleName(), QStringLiteral("Value of ") + key);
        // Selecting all first makes the typed text replace the old value instead of adding to it.
        line->selectAll();
        QTest::keyClicks(line, text);
    }

    nvui::TveInspector* oi = nullptr;
    std::string opened;
};

TEST_F(InspectorRows, AGeneralPlugInDraggedFromThePalettesListOntoARowGetsItsSensorThroughTheDialog) {
    nvui::TvePlugin& palette = session.Windows().vePlugin();
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette));
    const auto entry = [](QListWidget* list, const QString& name) {
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    };
    // What a drag from the palette's two lists carries.
    std::unique_ptr<QMimeData> general(palette.DragDataFor(palette.listGen, entry(palette.listGen, "CPU Info")));
    std::unique_ptr<QMimeData> visual(palette.DragDataFor(palette.listVis, entry(palette.listVis, "Graph")));
    ASSERT_TRUE(general && visual);
    QWidget& rows = *oi->listProps->viewport();
    nvui::TAddSensorDlg& dialog = session.Windows().AddSensorDlg();

    // A row that takes no sensor, and a visual plug-in, are refused.
    Select(Form());
    // The form's Name row takes no sensor, and below, the visual "Graph" plug-in is refused even
    // on a row that does.
    EXPECT_FALSE(nvuitest::Drop(rows, Cell("Name"), *general));
    Select(Visual(0));
    EXPECT_FALSE(nvuitest::Drop(rows, Cell("Secondary"), *visual));
    EXPECT_FALSE(dialog.isVisible());
    // An unchanged XML proves that the refused drops did not edit the document.
    EXPECT_EQ(Xml(), opened);

    // On "Secondary" (a pick list of the graph): the parameter is emptied
    // and the dialog opens for it with the dropped plug-in.
    nv::TEdParameterNode& secondary = Parameter(Visual(0), "Secondary");
    // Making Secondary a pick list first shows that the drop resets it: its kind goes back to 0
    // and its allowed values are emptied.
    secondary.SetEditorHints(1, "None|Average");
    ASSERT_TRUE(nvuitest::Drop(rows, Cell("Secondary"), *general));
    EXPECT_EQ(secondary.FValue, "");
    EXPECT_EQ(secondary.EditorKind(), 0);
    EXPECT_EQ(secondary.AllowedValues(), "");
    EXPECT_EQ(Value("Secondary"), "");
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.cbPlugin->currentText(), "CPU Info");
    EXPECT_EQ(dialog.Target(), &secondary);

    dialog.cbSensor->setCurrentText("Total Threads");
    dialog.btnAdd->click();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(secondary.ChildCount(), 1);
    auto* sensor = static_cast<nv::TEdSensorNode*>(secondary.GetChild(0));
    ASSERT_EQ(sensor->NodeType(), nv::ntSensor);
    EXPECT_EQ(sensor->FPluginName + "." + sensor->FSensorName, "CPU Info.Total Threads");
    // The added sensor becomes the selection, so the visual is selected again to read its row.
    EXPECT_EQ(main->Selection().Primary(), sensor);
    Select(Visual(0));
    EXPECT_EQ(Value("Secondary"), "[sensor]");

    // Dropped again on the sensor's row: the old sensor goes first.
    ASSERT_TRUE(nvuitest::Drop(rows, Cell("Secondary"), *general));
    EXPECT_EQ(secondary.ChildCount(), 0);
    EXPECT_EQ(dialog.Target(), &secondary);
    // Cancel adds nothing, so the history holds three steps: the first drop, the added sensor, and
    // the second drop.
    dialog.btnCancel->click();

    // The drop and the added sensor are steps of their own.
    for (int step = 0; step < 3; ++step) main->Commands().Undo();
    EXPECT_EQ(Xml(), opened);
}

TEST_F(InspectorRows, AnEditCommittedByAClickOnAnotherObjectIsStoredIntoTheObjectItWasTypedFor) {
    const struct {
        const char* what;
        bool focusLeavesFirst;
    } cases[] = {{"the editor loses the focus, then the click selects", true},
                 {"the click selects while the editor is open", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Select(Visual(0));
        // The value 250 is typed into the first visual's Max editor but not committed.
        TypeWithoutEnter("Max", "250");
        // In the first case the inspector loses activation before the click; in the second the
        // editor is still open when the click selects.
        if (c.focusLeavesFirst) QApplication::setActiveWindow(main);
        nvui::TVisualPanelView* other = ViewOf(Visual(1));
        ASSERT_NE(other, nullptr);
        nvuitest::Click(*other, QPoint(20, 20));
        ASSERT_EQ(main->Selection().Primary(), &Visual(1));
        // The events posted by the click and by the change of selection are run before anything is
        // checked.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(Parameter(Visual(0), "Max").FValue, "250");
        // The second visual keeps its own value of 500, so the commit went to the object the text
        // was typed for.
        EXPECT_EQ(Parameter(Visual(1), "Max").FValue, "500");
        EXPECT_EQ(Value("Max"), "500") << "the grid shows the object clicked";
        // The commit is a single "Change Max" command, so one undo gives back the opened document.
        EXPECT_EQ(main->Commands().History().Stack().UndoCaption(), "Change Max");
        main->Commands().Undo();
        EXPECT_EQ(Xml(), opened);
    }
}

TEST_F(InspectorRows, DoubleClickingASensorRowNamedLikeASideSelectsItsSensor) {
    const struct {
        const char* what;
        std::function<nv::TEdRawNode&()> owner;
        const char* key;
    } cases[] = {{"a form's left", [this]() -> nv::TEdRawNode& { return Form(); }, "left"},
                 {"a visual's Top", [this]() -> nv::TEdRawNode& { return Visual(1); }, "Top"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nv::TEdParameterNode& side = Parameter(c.owner(), c.key);
        nv::TEdSensorNode* sensor = nullptr;
        ASSERT_TRUE(nvui::RunGuarded([&] {
            // The sensor is added to the row named like a side ("left" or "Top"); RunGuarded fails
            // the case if adding it throws.
            sensor = nv::AddSensorToParameter(main->Commands(), side, "CPU Info", "Total Threads", false, "1");
        }));
        Select(c.owner());
        ASSERT_EQ(Value(c.key), "[sensor]");
        // A double-click on the row selects the sensor under that parameter.
        nvuitest::DoubleClickRow(*oi, c.key);
        EXPECT_EQ(main->Selection().Primary(), sensor);
        EXPECT_EQ(side.FName, c.key) << "the side is not swapped";
        // The one undo removes the added sensor, which must leave the document as it was opened.
        main->Commands().Undo();
        EXPECT_EQ(Xml(), opened);
    }
}

}  // namespace
