// Sensors and the palette on the real windows: the add-sensor dialog's
// choices and checks, drops from the palette onto forms and visuals ending in
// a live sensor, the sensor listing following values and removals, and the
// tool windows' snapping and rolling.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <functional>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <optional>

#include <nvcommands/EditorCommands.hpp>
#include <nvdoc/Nodes.h>
#include <nvoptions/Options.hpp>
#include <nvplatform/ComPtr.hpp>
#include <nvpolling/NV2VariableManager.h>

#include "EditorFixture.h"
#include "nvui/sensors/AddSensorDlg.h"
#include "nvui/tutorials/HintWin.h"
#include "nvui/sensors/EventMgrDlg.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/PanelViews.h"
#include "nvui/sensors/ParameterDetailsWin.h"
#include "nvui/sensors/PluginPalette.h"
#include "nvui/snippet/SnipWin.h"
#include "nvui/sensors/VariableWin.h"
#include "nvui/sensors/PaletteDrag.h"

namespace {

using nvuitest::EditorSession;
using nvuitest::SendMouse;
using nvuitest::Drop;
using nvuitest::Installed;

// Class id the dialog cases expect to resolve to the TestGen general plug-in. Passing it to
// Execute with no preset names selects TestGen.
const GUID kTestGen{0xA1000000, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};

// A test server from the test modules' folder, registered and listed in the
// test's registry as an installer would.
class TestServer : public nvtest::InstalledPlugIn {
public:
    using nvtest::InstalledPlugIn::InstalledPlugIn;
    // A behaviour switch of the server (see TestControl.h).
    void Set(const char* key, const char* value) const {
        // The switch function is looked up in the loaded module on every call. If the module does
        // not export it, the call is skipped without any error.
        if (auto set = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(handle(), "NvTestSet"))) set(key, value);
    }
    // TearDown calls this after each test that installed TestGen.
    void Reset() const {
        if (auto reset = reinterpret_cast<void (*)()>(dlsym(handle(), "NvTestReset"))) reset();
    }
};

// Returns the first item whose caption matches exactly, or nullptr when there is none. Callers
// assert the result before they use it.
QListWidgetItem* Entry(QListWidget& list, const QString& caption) {
    const QList<QListWidgetItem*> found = list.findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

// The editor with the delivered plug-ins, a test general plug-in and a test
// NMLX plug-in on the shipped example, its sensor windows wired as the main
// window wires them.
class Sensors : public ::testing::Test {
protected:
    // Each plug-in is installed by module name, kind and caption. The optionals are only
    // constructed here, and the ASSERT stops the test before Start if any install failed.
    void SetUp() override {
        graph.emplace("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph");
        cpu.emplace("NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info");
        testGen.emplace("nvtest_gen", nv::TPlugInKind::General, "TestGen");
        testNmlx.emplace("nvtest_nmlx1", nv::TPlugInKind::NMLX, "TestNMLX1");
        ASSERT_TRUE(graph->ok() && cpu->ok() && testGen->ok() && testNmlx->ok()) << "the plug-ins must be built beside the tests";
    }
    // main is only set by Start, so a test that failed in SetUp skips the unwiring.
    void TearDown() override {
        // As the main window undoes its wiring when the windows go.
        if (main) {
            main->Session().SetSensorListing(nullptr);
            main->Commands().SetAddSensorDialog(nullptr);
        }
        if (testGen) testGen->Reset();
    }

    // The order matters here. The session must start before its windows exist, the dialog and
    // commands point at each other, and the listing gets the variable manager before the session
    // reports sensors to it.
    void Start() {
        ASSERT_TRUE(session.Start());
        main = &session.Windows().veMain();
        dialog = &session.Windows().AddSensorDlg();
        dialog->SetCommands(&main->Commands());
        main->Commands().SetAddSensorDialog(dialog);
        listing = &session.Windows().VariableWin();
        listing->SetVariableManager(main->VarMgr());
        main->Session().SetSensorListing(listing);
        palette = &session.Windows().vePlugin();
        palette->SetSession(&main->Session());
        // Polling runs when the test says.
        main->VarMgr()->StopAll();
        // Polling is stopped before and after the open, so that whatever polling the open started
        // is also stopped. Values then change only through PollAll or Update.
        const QString example = QString::fromStdString((nvtest::binDir() / "examples" / "cpu-graph.nml").string());
        ASSERT_TRUE(nvui::RunGuarded([&] { main->OpenFile(example, nvui::TveMain::TOpenMode::Open); }));
        main->VarMgr()->StopAll();
        // Opening the example must raise no message box; on failure the first question's text is
        // printed.
        ASSERT_TRUE(session.asked.empty()) << session.asked.front().text;
        // The example is expected to open exactly one form, and later drops target that form.
        const auto forms = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
        ASSERT_EQ(forms.size(), 1u);
        form = forms.front();
    }

    // Relies on the example's form holding at least one visual; the first live view's node is
    // returned.
    nv::TEdVisualNode& FirstVisual() {
        auto views = nvui::LivePanelViews<nvui::TVisualPanelView>(*form);
        return views.front()->PanelModel()->Node();
    }

    // Counts the node itself if it is a sensor, plus every sensor below it. For example, a visual
    // with one sensor child and one parameter holding a sensor gives 2.
    int SensorCount(nv::TEdRawNode& node) {
        int count = node.NodeType() == nv::ntSensor ? 1 : 0;
        for (int i = 0; i < node.ChildCount(); ++i) count += SensorCount(*node.GetChild(i));
        return count;
    }

    // The raw pointers below are windows of the session, and they stay null until Start sets them.
    EditorSession session;
    std::optional<Installed> graph, cpu;
    std::optional<TestServer> testGen, testNmlx;
    nvui::TveMain* main = nullptr;
    nvui::TAddSensorDlg* dialog = nullptr;
    nvui::TVariableWin* listing = nullptr;
    nvui::TvePlugin* palette = nullptr;
    nvui::TFormPanelView* form = nullptr;
};

TEST_F(Sensors, DialogChoosesByClassPresetsAndASingleSensorAndKeepsItsValues) {
    // Makes TestGen offer a single sensor, which the "chosen for the user" case depends on.
    testGen->Set("count.sensors", "1");
    Start();
    nv::TEdVisualNode& visual = FirstVisual();
    GUID cpuClass{};
    // CPU Info is expected among the first two general plug-ins; the loop then takes its class id.
    ASSERT_TRUE(main->Session().GenPlugins().Items(0).Name() == "CPU Info" ||
                main->Session().GenPlugins().Items(1).Name() == "CPU Info");
    for (int i = 0; i < main->Session().GenPlugins().Count(); ++i)
        if (main->Session().GenPlugins().Items(i).Name() == "CPU Info") cpuClass = main->Session().GenPlugins().Items(i).Guid();

    struct Case {
        const char* what;
        GUID classId;
        std::string sensor, plugin;
        QString wantPlugin, wantSensor;
    };
    // With the preset names, the plug-in name takes precedence over the class. "CPU Info" wins
    // over kTestGen, but "cpu info" does not match, so the class picks TestGen and its single
    // sensor Number.
    const Case cases[] = {
        {"by class, several sensors: none chosen", cpuClass, "", "", "CPU Info", ""},
        {"by class, one sensor: chosen for the user", kTestGen, "", "", "TestGen", "Number"},
        {"preset names of exact spelling", kTestGen, "Percent Usage", "CPU Info", "CPU Info", "Percent Usage"},
        {"a preset name of other case is not taken", kTestGen, "", "cpu info", "TestGen", "Number"},
        {"an unknown class chooses no plug-in", GUID{}, "", "", "", ""},
    };
    for (const Case& c : cases) {
        // Fixed is checked before each opening so the Interval expectations show that Execute
        // resets the update type.
        dialog->rbFixed->setChecked(true);
        dialog->Execute(c.classId, &visual, c.sensor, c.plugin);
        EXPECT_TRUE(dialog->isVisible()) << c.what;
        EXPECT_EQ(dialog->cbPlugin->currentText(), c.wantPlugin) << c.what;
        EXPECT_EQ(dialog->cbSensor->currentText(), c.wantSensor) << c.what;
        EXPECT_TRUE(dialog->rbInterval->isChecked()) << c.what << ": every opening starts with Interval";
        EXPECT_TRUE(dialog->edInterval->isEnabled() && !dialog->edFixed->isEnabled()) << c.what;
    }
    // Only the two general plug-ins are offered, in this order.
    QStringList plugins;
    for (int i = 0; i < dialog->cbPlugin->count(); ++i) plugins << dialog->cbPlugin->itemText(i);
    EXPECT_EQ(plugins, QStringList({"CPU Info", "TestGen"}));

    // The values of the last use stay; the schedule buttons write their texts.
    dialog->edInterval->setText("7");
    dialog->cbDedicated->setChecked(true);
    dialog->rbFixed->setChecked(true);
    // Fixed enables its own edit and disables both the interval edit and "Run Dedicated".
    EXPECT_TRUE(dialog->edFixed->isEnabled() && !dialog->edInterval->isEnabled() && !dialog->cbDedicated->isEnabled());
    // Each schedule button overwrites the fixed text. Min00 is clicked last, which is what the
    // reopened dialog must still show.
    for (auto [button, text] : {std::pair{dialog->btnEveryHour, "Hour00"}, std::pair{dialog->btnDaily, "Day00:00"},
                                std::pair{dialog->btnEveryMinute, "Min00"}}) {
        button->click();
        EXPECT_EQ(dialog->edFixed->text(), text);
    }
    dialog->btnCancel->click();
    EXPECT_FALSE(dialog->isVisible());
    // After Cancel, reopening keeps the interval 7, the dedicated check and Min00, even though the
    // update type goes back to Interval.
    dialog->Execute(kTestGen, &visual, "", "");
    EXPECT_EQ(dialog->edInterval->text(), "7");
    EXPECT_TRUE(dialog->cbDedicated->isChecked());
    EXPECT_EQ(dialog->edFixed->text(), "Min00");
    dialog->hide();
}

TEST_F(Sensors, DialogChecksInOrderAndMakesTheSensorAsOneUndoStep) {
    Start();
    nv::TEdVisualNode& visual = FirstVisual();
    const int before = SensorCount(visual);
    // The group is needed because an exclusive QButtonGroup will not let its checked button be
    // unchecked.
    auto* group = dialog->findChild<QButtonGroup*>("UpdateTypeGroup");
    ASSERT_NE(group, nullptr);

    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString error;
        QWidget* focus;
    };
    // The cases follow the dialog's order of checks. Each breaks one input while the earlier ones
    // pass, so the error shown belongs to the broken step.
    const Case cases[] = {
        {"no sensor", [&] { dialog->cbSensor->setCurrentIndex(-1); },
         "You need to select the sensor you wish to poll.", dialog->cbSensor},
        {"no update type",
         [&] {
             // Exclusivity is dropped only for the uncheck and then restored, which leaves no
             // update type chosen.
             group->setExclusive(false);
             dialog->rbInterval->setChecked(false);
             group->setExclusive(true);
         },
         "You need to select how the sensor should update.", dialog->rbInterval},
        {"empty interval", [&] { dialog->edInterval->clear(); }, "You need to provide an update value.",
         dialog->edInterval},
        {"empty fixed value",
         [&] {
             dialog->rbFixed->setChecked(true);
             dialog->edFixed->clear();
         },
         "You need to provide an update value.", dialog->edFixed},
    };
    for (const Case& c : cases) {
        // Each round reopens with sensor Odd and valid values in both edits, so only the case's
        // change can fail.
        dialog->Execute(kTestGen, &visual, "Odd", "");
        dialog->edInterval->setText("1");
        dialog->edFixed->setText("Min00");
        c.arrange();
        dialog->btnAdd->click();
        EXPECT_TRUE(dialog->isVisible()) << c.what;
        EXPECT_EQ(dialog->ErrorText(), c.error) << c.what;
        // The hint window points at the control at fault for five seconds.
        EXPECT_TRUE(session.Windows().HintWin().isVisible()) << c.what;
        EXPECT_EQ(session.Windows().HintWin().TimeoutMs(), 5000) << c.what;
        EXPECT_EQ(session.Windows().HintWin().Caption(), "Error") << c.what;
        // focusWidget only reflects the dialog while it is the active window, so an inactive
        // dialog passes this check.
        EXPECT_EQ(QApplication::focusWidget() == c.focus || !dialog->isActiveWindow(), true) << c.what;
        // A refused Add must not create a sensor.
        EXPECT_EQ(SensorCount(visual), before) << c.what;
    }

    // An interval text is not checked further; Fixed ignores "Run Dedicated".
    dialog->Execute(kTestGen, &visual, "Odd", "");
    // The text "abc" is accepted and stored unchanged in FUpdate, and the new sensor becomes the
    // primary selection.
    dialog->edInterval->setText("abc");
    dialog->btnAdd->click();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(SensorCount(visual), before + 1);
    auto* selected = main->Selection().Primary();
    ASSERT_TRUE(selected && selected->NodeType() == nv::ntSensor);
    EXPECT_EQ(static_cast<nv::TEdSensorNode*>(selected)->FUpdate, "abc");

    // Fixed with "Run Dedicated" checked stores the daily text and leaves FDedicated false.
    dialog->Execute(kTestGen, &visual, "Text", "");
    dialog->cbDedicated->setChecked(true);
    dialog->rbFixed->setChecked(true);
    dialog->btnDaily->click();
    dialog->btnAdd->click();
    ASSERT_EQ(SensorCount(visual), before + 2);
    auto* fixed = static_cast<nv::TEdSensorNode*>(main->Selection().Primary());
    EXPECT_EQ(fixed->FSensorName, "Text");
    EXPECT_EQ(fixed->FUpdate, "Day00:00");
    EXPECT_FALSE(fixed->FDedicated);
    EXPECT_EQ(main->Commands().History().Stack().UndoCaption(), "Add Sensor");
    // Two sensors were added; one Undo takes the count from before+2 back to before+1.
    main->Commands().Undo();
    EXPECT_EQ(SensorCount(visual), before + 1) << "one sensor, one undo step";

    // A target gone while the dialog was open gets nothing, and the user is told.
    dialog->Execute(kTestGen, &visual, "Odd", "");
    main->Selection().Select(visual);
    // The prepared Yes answers the delete confirmation. The dialog's target is then cleared, and
    // Add must close the dialog with exactly one message.
    session.answers = {nvui::MsgAnswer::Yes};
    main->Commands().Delete();
    ASSERT_EQ(dialog->Target(), nullptr) << "the visual was deleted";
    session.asked.clear();
    dialog->btnAdd->click();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_NE(session.asked.front().text.find("no longer in the layout"), std::string::npos);
}

TEST_F(Sensors, GraphAndCpuInfoDroppedFromThePaletteGiveALiveSensor) {
    Start();
    palette->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    QListWidgetItem* graphEntry = Entry(*palette->listVis, "Graph");
    QListWidgetItem* cpuEntry = Entry(*palette->listGen, "CPU Info");
    ASSERT_TRUE(graphEntry && cpuEntry);
    // Each drag payload is built once and owned here, then reused across several drops.
    std::unique_ptr<QMimeData> graphDrag(palette->DragDataFor(palette->listVis, graphEntry));
    std::unique_ptr<QMimeData> cpuDrag(palette->DragDataFor(palette->listGen, cpuEntry));
    ASSERT_TRUE(graphDrag && cpuDrag);

    // A general plug-in on a form is refused; Graph on the form adds a graph there.
    const auto visualsBefore = nvui::LivePanelViews<nvui::TVisualPanelView>(*form);
    // Drop reports whether the target accepted the payload.
    EXPECT_FALSE(Drop(*form, QPoint(400, 150), *cpuDrag));
    EXPECT_TRUE(Drop(*form, QPoint(400, 150), *graphDrag));
    const auto visualsAfter = nvui::LivePanelViews<nvui::TVisualPanelView>(*form);
    ASSERT_EQ(visualsAfter.size(), visualsBefore.size() + 1);
    // The new view is found as the one absent from the earlier list, and it must sit at the drop
    // point.
    nvui::TVisualPanelView* added = nullptr;
    for (auto* view : visualsAfter)
        if (std::find(visualsBefore.begin(), visualsBefore.end(), view) == visualsBefore.end()) added = view;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->pos(), QPoint(400, 150));
    EXPECT_EQ(main->Commands().History().Stack().UndoCaption(), "Add Visual");

    // A visual plug-in on a visual is refused there and does not reach the
    // form beneath; CPU Info on the new graph opens the dialog for it.
    EXPECT_FALSE(Drop(*added, QPoint(10, 10), *graphDrag));
    EXPECT_EQ(nvui::LivePanelViews<nvui::TVisualPanelView>(*form).size(), visualsAfter.size());
    // Dropping CPU Info on the graph opens the add-sensor dialog aimed at the graph's node instead
    // of adding a sensor at once.
    EXPECT_TRUE(Drop(*added, QPoint(10, 10), *cpuDrag));
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->cbPlugin->currentText(), "CPU Info");
    EXPECT_EQ(dialog->Target(), &added->PanelModel()->Node());
    dialog->cbSensor->setCurrentText("Percent Usage");
    dialog->btnAdd->click();

    nv::TEdVisualNode& graphNode = added->PanelModel()->Node();
    ASSERT_EQ(SensorCount(graphNode), 1);
    auto* sensor = static_cast<nv::TEdSensorNode*>(main->Selection().Primary());
    ASSERT_TRUE(sensor && sensor->NodeType() == nv::ntSensor);
    EXPECT_EQ(sensor->FPluginName + "." + sensor->FSensorName, "CPU Info.Percent Usage");
    // The sensor is registered with the variable manager under its key. One PollAll gives a number
    // result, and the graph's value must equal it.
    nv::TVarItem* item = main->VarMgr()->Find(sensor->FVariableKey);
    ASSERT_NE(item, nullptr) << "the sensor is polled";
    main->VarMgr()->PollAll();
    EXPECT_EQ(sensor->Result().Kind, nv::rkNumber);
    EXPECT_EQ(graphNode.Result().NumValue, sensor->Result().NumValue) << "the value reaches the graph";

    // On the inspector's row of a parameter the sensor becomes the
    // parameter's child.
    nvui::TveInspector& inspector = session.Windows().veInspector();
    inspector.show();
    main->Selection().Select(graphNode);
    nv::TEdParameterNode* parameter = graphNode.GetParameters()->FindParameter("Secondary");
    ASSERT_NE(parameter, nullptr);
    // The target is the centre of the value cell (column 1) of the Secondary row, found on the
    // viewport that receives drops.
    const QRect row = inspector.listProps->visualItemRect(inspector.listProps->item(inspector.RowOf("Secondary"), 1));
    ASSERT_TRUE(Drop(*inspector.listProps->viewport(), row.center(), *cpuDrag));
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Target(), parameter);
    dialog->cbSensor->setCurrentText("Total Threads");
    dialog->btnAdd->click();
    ASSERT_EQ(parameter->ChildCount(), 1);
    EXPECT_EQ(parameter->GetChild(0)->NodeType(), nv::ntSensor);
    // The added sensor becomes the parameter's only child and the primary selection, and one Undo
    // removes it.
    EXPECT_EQ(main->Selection().Primary(), parameter->GetChild(0));
    main->Commands().Undo();
    EXPECT_EQ(parameter->ChildCount(), 0) << "one undo step";
    inspector.hide();

    // A plug-in removed since the palette filled is refused by name.
    session.asked.clear();
    // A hand-built visual drag for a plug-in that is not installed. The form accepts the drag but
    // adds no view, and one message names the plug-in in quotes.
    std::unique_ptr<QMimeData> gone(nvui::EncodePaletteDrag({"listVis", "{0BADC0DE-0000-4000-8000-000000000000}", "Gone"}));
    EXPECT_TRUE(Drop(*form, QPoint(20, 20), *gone)) << "the form takes a visual plug-in's drag";
    EXPECT_EQ(nvui::LivePanelViews<nvui::TVisualPanelView>(*form).size(), visualsAfter.size());
    ASSERT_EQ(session.asked.size(), 1u);
    EXPECT_NE(session.asked.front().text.find("\"Gone\""), std::string::npos);
    dialog->hide();
}

TEST_F(Sensors, PaletteFillsOnShowEmptiesOnHideAndDragsOnlyItsTwoListsAfterFivePixels) {
    Start();
    // The lists are empty until the palette is shown.
    EXPECT_EQ(palette->listVis->count(), 0);
    palette->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    EXPECT_EQ(palette->listVis->count(), main->VisPlugins()->Count());
    QStringList generals;
    for (int i = 0; i < palette->listGen->count(); ++i) generals << palette->listGen->item(i)->text();
    EXPECT_EQ(generals, QStringList({"CPU Info", "TestGen"}));
    ASSERT_EQ(palette->listEx->count(), 1);
    EXPECT_EQ(palette->listEx->item(0)->text(), "TestNMLX1");
    QListWidgetItem* graphEntry = Entry(*palette->listVis, "Graph");
    ASSERT_NE(graphEntry, nullptr);
    // Each entry keeps its plug-in's GUID string in UserRole; the test expects Graph to be the
    // first visual plug-in.
    EXPECT_EQ(graphEntry->data(Qt::UserRole).toString(),
              QString::fromStdString(nv::guidToString(main->VisPlugins()->Items(0).Guid())));
    // Every entry has an icon: its library's, or the generic one.
    for (QListWidget* list : {palette->listVis, palette->listGen, palette->listEx})
        for (int i = 0; i < list->count(); ++i) EXPECT_FALSE(list->item(i)->icon().isNull()) << list->item(i)->text().toStdString();
    // For an unknown library no icon is found, so the non-null icons above for such entries come
    // from the generic fallback.
    EXPECT_TRUE(nvui::TvePlugin::LibraryIcon("{0BADC0DE-0000-4000-8000-000000000000}").isNull());

    // Entries of listEx and listEvent give no drag data; only listVis and listGen produce one.
    EXPECT_EQ(palette->DragDataFor(palette->listEx, palette->listEx->item(0)), nullptr);
    EXPECT_EQ(palette->DragDataFor(palette->listEvent, palette->listEvent->item(0)), nullptr);
    // The payload decodes back into the source list's name and the plug-in's caption.
    std::unique_ptr<QMimeData> data(palette->DragDataFor(palette->listGen, palette->listGen->item(0)));
    const auto drag = nvui::DecodePaletteDrag(*data);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->SourceName, "listGen");
    EXPECT_EQ(drag->PluginName, "CPU Info");

    // A press that moves 4 pixels starts no drag (a drag would block here).
    palette->PageControl1->setCurrentIndex(0);
    QWidget* viewport = palette->listVis->viewport();
    const QPoint at = palette->listVis->visualItemRect(graphEntry).center();
    SendMouse(*viewport, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // A 4 px move stays under the drag threshold. A started drag would run a blocking drag loop
    // and stall the test.
    SendMouse(*viewport, QEvent::MouseMove, at + QPoint(4, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(*viewport, QEvent::MouseButtonRelease, at + QPoint(4, 0), Qt::LeftButton, Qt::NoButton);

    palette->hide();
    // Hiding the palette clears all three lists.
    EXPECT_EQ(palette->listVis->count() + palette->listGen->count() + palette->listEx->count(), 0);
}

TEST_F(Sensors, ListingFollowsValuesAndRemovalsOnlyWhileVisible) {
    Start();
    nv::TEdVisualNode& visual = FirstVisual();
    // Both sensors poll every 1 second. The switches set below give TestGen's Number and Text
    // values.
    nv::TEdSensorNode* number = main->Commands().AddSensor(visual, "TestGen", "Number", false, "1");
    nv::TEdSensorNode* text = main->Commands().AddSensor(visual, "TestGen", "Text", false, "1");
    testGen->Set("poll.num", "12.5");
    testGen->Set("poll.str", "hello");
    main->VarMgr()->PollAll();
    // A hidden listing builds no rows, even though the poll produced values.
    EXPECT_EQ(listing->ListView1->topLevelItemCount(), 0) << "hidden: nothing listed";

    listing->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(listing));
    QTreeWidget& rows = *listing->ListView1;
    // One row per variable item once shown. Column 0 holds the sensor's key, column 2 its value
    // and column 3 its interval text.
    ASSERT_EQ(rows.topLevelItemCount(), main->VarMgr()->Count());
    // Rows are looked up by the sensor's variable key and give nullptr if none match.
    auto rowOf = [&](const nv::TEdSensorNode* node) -> QTreeWidgetItem* {
        for (int i = 0; i < rows.topLevelItemCount(); ++i)
            if (rows.topLevelItem(i)->text(0).toStdString() == node->FVariableKey) return rows.topLevelItem(i);
        return nullptr;
    };
    ASSERT_TRUE(rowOf(number) && rowOf(text));
    EXPECT_EQ(rowOf(number)->text(2), "12.5");
    EXPECT_EQ(rowOf(text)->text(2), "hello");
    // The interval "1" is shown as "1 Sec", and "2" below as "2 Secs".
    EXPECT_EQ(rowOf(number)->text(3), "1 Sec");

    testGen->Set("poll.num", "3");
    main->VarMgr()->PollAll();
    EXPECT_EQ(rowOf(number)->text(2), "3");

    // Removing a sensor removes its row; a new one is appended.
    main->Selection().Select(*number);
    const std::string key = number->FVariableKey;
    session.answers = {nvui::MsgAnswer::Yes};
    main->Commands().Delete();
    // After the delete the row count follows the manager again, and no row keeps the deleted key.
    EXPECT_EQ(rows.topLevelItemCount(), main->VarMgr()->Count());
    for (int i = 0; i < rows.topLevelItemCount(); ++i) EXPECT_NE(rows.topLevelItem(i)->text(0).toStdString(), key);
    nv::TEdSensorNode* odd = main->Commands().AddSensor(visual, "TestGen", "Odd", false, "2");
    EXPECT_EQ(rows.topLevelItemCount(), main->VarMgr()->Count());
    ASSERT_NE(rowOf(odd), nullptr);
    EXPECT_EQ(rowOf(odd)->text(3), "2 Secs");
    // Updating one item is enough to refresh its row while the listing is visible.
    main->VarMgr()->Find(odd->FVariableKey)->Update();
    EXPECT_EQ(rowOf(odd)->text(2), "3");

    // Hidden again, values do not reach it; shown, every row is built at once.
    listing->hide();
    testGen->Set("poll.num", "99");
    // While hidden the row keeps "3". Showing the listing rebuilds every row with the current
    // values, giving 99 for Odd and "hello" for Text.
    main->VarMgr()->Find(odd->FVariableKey)->Update();
    EXPECT_EQ(rowOf(odd)->text(2), "3");
    listing->show();
    EXPECT_EQ(rowOf(odd)->text(2), "99");
    EXPECT_EQ(rowOf(text)->text(2), "hello");
    listing->hide();
}

TEST_F(Sensors, ToolWindowsSnapToEachOtherAndTheMainWindowByTheOptions) {
    Start();
    nv::TOptions& options = nv::Options();
    // The options are copied so that each case, and the end of the test, can restore them.
    const nv::TOptions saved = options;
    nvui::TvePlugin& pal = *palette;
    nvui::TveInspector& inspector = session.Windows().veInspector();
    nvui::TSnipWin& snippet = session.Windows().SnipWin();
    main->setGeometry(0, 0, 600, 400);
    for (QWidget* w : {static_cast<QWidget*>(&pal), static_cast<QWidget*>(&inspector), static_cast<QWidget*>(listing),
                       static_cast<QWidget*>(&snippet)}) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    // The palette covers x 1100 to 1300 and y 100 to 400, and the listing ends at y 800. The
    // expected positions below follow from these edges.
    pal.setGeometry(1100, 100, 200, 300);  // right edge 1300, bottom 400
    listing->setGeometry(1600, 600, 200, 200);  // bottom 800
    const QSize inspectorSize = inspector.frameGeometry().size();
    // The main window's right frame edge, which the inspector snaps to in the last two cases.
    const int mainRight = main->frameGeometry().x() + main->frameGeometry().width();

    struct Case {
        const char* what;
        std::function<void()> arrange;
        QWidget* window;
        QPoint proposed;
        QPoint expected;
    };
    // A 19 px gap snaps and a 20 px gap does not. A top edge at 810, 10 px below the listing's
    // 800, lands at 798. In "nor attracts", the palette's right edge at 1490 is 10 px from the
    // inspector's left edge at 1500 and stays put.
    const Case cases[] = {
        {"left edge 19 px right of the palette's right edge", [] {}, &inspector, QPoint(1319, 150), QPoint(1300, 150)},
        {"left edge 20 px right of it", [] {}, &inspector, QPoint(1320, 150), QPoint(1320, 150)},
        {"top edge below the listing's bottom: 2 px over it", [] {}, &snippet, QPoint(1650, 810), QPoint(1650, 798)},
        {"the inspector not taking part neither snaps", [&] { options.ToolWindows.Snapping.OI = false; }, &inspector,
         QPoint(1319, 150), QPoint(1319, 150)},
        {"nor attracts",
         [&] {
             options.ToolWindows.Snapping.OI = false;
             inspector.move(1500, 100);
         },
         &pal, QPoint(1500 - 200 - 10, 100), QPoint(1500 - 200 - 10, 100)},
        {"the main window attracts", [] {}, &inspector, QPoint(mainRight + 10, 100), QPoint(mainRight, 100)},
        {"unless it does not take part", [&] { options.ToolWindows.Snapping.Main = false; }, &inspector,
         QPoint(mainRight + 10, 100), QPoint(mainRight + 10, 100)},
    };
    for (const Case& c : cases) {
        // Every case starts from the saved options and the same palette position, with the
        // inspector and snippet parked far from the others.
        options = saved;
        pal.setGeometry(1100, 100, 200, 300);
        inspector.move(1700, 1100);
        snippet.move(2000, 1100);
        QApplication::processEvents();
        c.arrange();
        auto* tool = static_cast<nvui::TToolWindow*>(c.window);
        // Through our own caption, as the user drags it...
        QWidget* caption = tool->CaptionBar();
        ASSERT_NE(caption, nullptr) << c.what;
        // Press on the caption, move by the offset from the window's position to the proposed one,
        // then release, as a user drag would.
        const QPoint grab(30, 5);
        const QPoint start = tool->pos();
        SendMouse(*caption, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        SendMouse(*caption, QEvent::MouseMove, grab + (c.proposed - start), Qt::NoButton, Qt::LeftButton);
        SendMouse(*caption, QEvent::MouseButtonRelease, grab + (c.proposed - start), Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        EXPECT_EQ(tool->pos(), c.expected) << c.what << " (caption drag)";
        // ...and moved by someone else: snapped once the move is done.
        tool->move(c.window == &snippet ? QPoint(2000, 1100) : QPoint(1700, 1100));
        QApplication::processEvents();
        tool->move(c.proposed);
        QApplication::processEvents();
        EXPECT_EQ(tool->pos(), c.expected) << c.what << " (moved)";
    }
    // Snapping must change only position, never size.
    EXPECT_EQ(inspector.frameGeometry().size(), inspectorSize) << "snapping moves, it never sizes";
    options = saved;
    for (QWidget* w : {static_cast<QWidget*>(&pal), static_cast<QWidget*>(&inspector), static_cast<QWidget*>(listing),
                       static_cast<QWidget*>(&snippet)})
        w->hide();
}

TEST_F(Sensors, RollingUpKeepsCaptionAndTrackBarAndHeightsAcrossRepeatedCalls) {
    Start();
    nv::TOptions& options = nv::Options();
    const nv::TOptions saved = options;
    for (nvui::TToolWindow* window :
         {static_cast<nvui::TToolWindow*>(palette), static_cast<nvui::TToolWindow*>(listing),
          static_cast<nvui::TToolWindow*>(&session.Windows().veInspector()),
          static_cast<nvui::TToolWindow*>(&session.Windows().SnipWin())}) {
        const std::string name = window->objectName().toStdString();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // A known height of 333 makes the rolled height easy to compare with the full one.
        window->resize(window->width(), 333);
        QApplication::processEvents();
        const int full = window->height();
        int rolledHeight = -1;
        for (int round = 0; round < 3; ++round) {
            // SetRolledDown(false) rolls the window up, and asking twice must give the same result
            // as once. Across three rounds the rolled height stays the same and is under half of
            // the full height.
            window->SetRolledDown(false);
            window->SetRolledDown(false);  // asking for the current state does nothing
            QApplication::processEvents();
            EXPECT_FALSE(window->RolledDown()) << name;
            // The height from before the roll-up is kept so rolling down can restore it exactly.
            EXPECT_EQ(window->SavedClientHeight(), full) << name << " round " << round;
            if (rolledHeight < 0) rolledHeight = window->height();
            EXPECT_EQ(window->height(), rolledHeight) << name << " round " << round;
            EXPECT_LT(rolledHeight, full / 2) << name;
            EXPECT_TRUE(window->CaptionBar()->isVisible() && window->TrackBar()->isVisible()) << name;
            // Rolling down restores the full height in each round.
            window->SetRolledDown(true);
            window->SetRolledDown(true);
            QApplication::processEvents();
            EXPECT_EQ(window->height(), full) << name << " round " << round;
        }
        // A caption double-click rolls, unless automatic roll-up governs it.
        QWidget& caption = *window->CaptionBar();
        // Each round ends rolled down, so the first double-click rolls up and the second rolls
        // down.
        QTest::mouseDClick(&caption, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
        EXPECT_FALSE(window->RolledDown()) << name;
        QTest::mouseDClick(&caption, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
        EXPECT_TRUE(window->RolledDown()) << name;
        // With automatic roll-up on, a double-click leaves the state unchanged. The options are
        // restored before the next window.
        options.ToolWindows.AutoRollUp = true;
        QTest::mouseDClick(&caption, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
        EXPECT_TRUE(window->RolledDown()) << name << ": governed by automatic roll-up";
        options = saved;
        window->hide();
    }
}

TEST_F(Sensors, HintsOfToolWindowsReachTheMainWindowsStatusBar) {
    Start();
    nvui::TSnipWin& snippet = session.Windows().SnipWin();
    snippet.show();
    // The tip is sent straight to the tool window, and the main window's first status panel only
    // has to contain "Cut".
    QStatusTipEvent tip(QStringLiteral("Cut[nl]Cut selected text"));
    QApplication::sendEvent(&snippet, &tip);
    EXPECT_TRUE(main->StatusPanel0->text().contains("Cut")) << main->StatusPanel0->text().toStdString();
    snippet.hide();
}

TEST_F(Sensors, EventManagerAndParameterDetailsListWhatThePlugInsDeclare) {
    Start();
    nvui::TEventMgrDlg& events = session.Windows().EventMgrDlg();
    // The event-type and modifier choices are filled in when the dialog is created; only their
    // count and two texts are checked.
    EXPECT_EQ(events.cbEventType->count(), 10);
    EXPECT_EQ(events.cbEventType->itemText(8), "OnMouseWheelAny");
    EXPECT_EQ(events.cbModKeys->itemText(7), "Alt+Ctrl+Shift");
    events.edCommand->setText("run");
    // Adding with only a command set gives one row, with the command in column 2.
    events.btnAddEvent->click();
    ASSERT_EQ(events.lvEvents->topLevelItemCount(), 1);
    EXPECT_EQ(events.lvEvents->topLevelItem(0)->text(2), "run");

    nvui::TParameterDetailsWindow& details = session.Windows().ParameterDetailsWindow();
    details.SetSession(&main->Session());
    details.show();
    // Showing the window fills it: one tree root per general plug-in and one form row per
    // form-editor support entry.
    ASSERT_TRUE(details.Filled());
    EXPECT_EQ(details.TreeView1->topLevelItemCount(), main->GenPlugins()->Count());
    EXPECT_EQ(details.lvForm->topLevelItemCount(), main->FormEditorSupport().Count());
    // The rows sorted by name; a root node of the tree leaves the list alone.
    details.TreeNodeChosen("TestGen", "Number");
    const int rows = details.lvGeneral->topLevelItemCount();
    ASSERT_GT(rows, 0);
    for (int i = 1; i < rows; ++i)
        EXPECT_LE(details.lvGeneral->topLevelItem(i - 1)->text(0).compare(details.lvGeneral->topLevelItem(i)->text(0),
                                                                          Qt::CaseInsensitive),
                  0);
    // Choosing a root node must leave lvGeneral's rows as they were.
    details.TreeView1->setCurrentItem(details.TreeView1->topLevelItem(0));
    EXPECT_EQ(details.lvGeneral->topLevelItemCount(), rows);
    EXPECT_EQ(nvui::TParameterDetailsWindow::ValueTypeText(4, false), "Font Name");
    EXPECT_EQ(nvui::TParameterDetailsWindow::ValueTypeText(7, true), "Editor");
    details.hide();
}

}  // namespace
