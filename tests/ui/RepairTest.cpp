// A layout whose plug-ins are not all installed, in the running editor: the
// repair dialog offered after reading it (replace each missing plug-in, one
// undo step each, or keep it as is), the inspector's plain rows for what no
// plug-in describes, the sensor listing's mark, and the snippet window on a
// placeholder.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include <nvcommands/EditorCommands.hpp>
#include <nvdesigner/Select.hpp>
#include <nvpanels/PanelSelection.hpp>
#include <nvpanels/VisualPanel.hpp>

#include "EditorFixture.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/inspector/PropertyDelegate.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/repair/MissingPlugInsDlg.h"
#include "nvui/repair/ReplacePlugInDlg.h"
#include "nvui/sensors/VariableWin.h"
#include "nvui/snippet/SnipEditor.h"
#include "nvui/snippet/SnipWin.h"

namespace {

using nvuitest::EditorSession;
using nvuitest::Installed;

// A gauge (not installed here) fed by a thermal sensor (not installed
// either), and a graph with a sensor of the installed CPU plug-in.
const char* const kLayout = R"(<nml version="1.4">
  <display>
    <form name="Gauges">
      <parameters>
        <left>40</left>
        <top>60</top>
        <width>400</width>
        <height>220</height>
      </parameters>
      <content>
        <visual name="Gauge">
          <parameters>
            <Left>70</Left>
            <Top>10</Top>
            <Width>120</Width>
            <Height>80</Height>
            <Color>clBlue</Color>
            <Needle>Thin</Needle>
          </parameters>
          <content>
            <text>CPU </text>
            <sensor name="Thermal.Core 0" update="5" dedicated="no" id="t0">
              <parameters>
                <Decimal>1</Decimal>
                <Scale>C</Scale>
              </parameters>
            </sensor>
          </content>
        </visual>
        <visual name="Graph">
          <parameters>
            <Left>200</Left>
            <Top>10</Top>
            <Width>100</Width>
            <Height>60</Height>
          </parameters>
          <content>
            <sensor name="CPU Info.Percent Usage" update="1" dedicated="no"/>
          </content>
        </visual>
      </content>
    </form>
  </display>
</nml>
)";

// Runs `act` on the modal dialog of type D once it shows (within `exec`),
// and closes it afterwards if `act` left it open, so a failing check never
// leaves the test waiting in a dialog. The watch ends with `owner`.
template <typename D>
void OnModal(QObject& owner, std::function<void(D&)> act, bool* seen = nullptr) {
    // The count sits in a shared_ptr because the lambda is copied into the connection and must
    // keep it from tick to tick; at 5 ms a tick, 400 tries give a dialog about two seconds to show
    // before the watch gives up.
    auto tries = std::make_shared<int>(0);
    // Parented to `owner`, so the timer dies with it: a watch that never found its dialog cannot
    // linger and act on a later one.
    auto* timer = new QTimer(&owner);
    timer->setInterval(5);
    // A timer is needed because the dialog's exec() blocks the code that opened it; the nested
    // event loop still fires the timer, so the checks run while the dialog is up.
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act, seen] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        // qobject_cast yields null while no modal shows or while a modal of another type is on
        // top, so a watch for the outer dialog waits while an inner chooser is open.
        if (!dialog && ++*tries < 400) return;
        timer->stop();
        timer->deleteLater();
        // Out of tries without a dialog: `act` never runs and `seen` stays false, which the
        // callers assert on.
        if (!dialog) return;
        if (seen) *seen = true;
        act(*dialog);
        // An ASSERT failing inside `act` only returns from the lambda; rejecting here still ends
        // exec(), so the test goes on and reports the failure.
        if (dialog->isVisible()) dialog->reject();
    });
    timer->start();
}

// Chooses the row's installed plug-in (and sensor) in the "Replace With..."
// dialog the row's button opens.
void ReplaceRow(nvui::TMissingPlugInsDlg& dialog, int row, const QString& plugin, const QString& sensor = {}) {
    // The watch is owned by the repair dialog and set up before the click, since the click itself
    // blocks in the chooser's exec() until the watch closes it.
    OnModal<nvui::TReplacePlugInDlg>(dialog, [plugin, sensor](nvui::TReplacePlugInDlg& chooser) {
        EXPECT_FALSE(chooser.btnOK->isEnabled()) << "nothing is chosen yet";
        const auto found = chooser.lbPlugIns->findItems(plugin, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        chooser.lbPlugIns->setCurrentItem(found.front());
        // When the chooser shows a sensor list, picking a plug-in alone must leave OK disabled; OK
        // is enabled only after the sensor is picked as well.
        if (chooser.lbSensors) {
            EXPECT_FALSE(chooser.btnOK->isEnabled()) << "a general plug-in needs its sensor";
            const auto sensors = chooser.lbSensors->findItems(sensor, Qt::MatchExactly);
            ASSERT_EQ(sensors.size(), 1);
            chooser.lbSensors->setCurrentItem(sensors.front());
        }
        ASSERT_TRUE(chooser.btnOK->isEnabled());
        QTest::mouseClick(chooser.btnOK, Qt::LeftButton);
    });
    // Returns only after the chooser has closed, whether by OK, by the watch's reject or by its
    // giving up.
    QTest::mouseClick(dialog.ReplaceButton(row), Qt::LeftButton);
}

class Repair : public nvuitest::DeliveredEditor {
protected:
    void SetUp() override {
        DeliveredEditor::SetUp();
        // A fatal failure in the base SetUp may leave `main` unset, so the rest of this setup is
        // skipped.
        if (HasFatalFailure()) return;
        const std::filesystem::path file = folder.path() / "gauges.nml";
        // The temporary stream is flushed and closed at the end of this statement, before OpenFile
        // reads the file.
        std::ofstream(file, std::ios::binary) << kLayout;
        // Opening it offers the repair at once; kept as is here.
        bool offered = false;
        {
            // The block scopes the watch: leaving it destroys this QObject and with it any timer
            // still polling, so it cannot catch a later dialog in the test.
            QObject watch;
            OnModal<nvui::TMissingPlugInsDlg>(watch, [](nvui::TMissingPlugInsDlg& dialog) { dialog.reject(); },
                                              &offered);
            ASSERT_TRUE(nvui::RunGuarded(
                [&] { main->OpenFile(QString::fromStdString(file.string()), nvui::TveMain::TOpenMode::Open); }));
        }
        // `offered` is set only if the watch found the repair dialog during OpenFile, so it proves
        // the offer came from the open.
        ASSERT_TRUE(offered) << "the main window offers the repair after an open";
        ASSERT_TRUE(session.asked.empty()) << session.asked.front().text;
        main->VarMgr()->StopAll();
        // This XML is the baseline that Keep, Escape and each full undo must bring the layout back
        // to.
        original = Xml();
    }

    std::string Xml() const { return main->Tree()->GetXML(); }
    // The static_cast does no check; it relies on kLayout's first display child being the form
    // "Gauges".
    nv::TEdFormNode& Form() const { return *static_cast<nv::TEdFormNode*>(main->Tree()->GetDisplayNode()->GetChild(0)); }
    nv::TEdVisualNode& Visual(int i) const {
        return *static_cast<nv::TEdVisualNode*>(Form().GetContent()->GetChild(i));
    }
    nv::TEdSensorNode& SensorOf(const nv::TEdVisualNode& visual) const {
        // The sensor is taken as the last content child: for Gauge the content is the text "CPU "
        // and then the sensor, so index ChildCount() - 1 = 1.
        return *static_cast<nv::TEdSensorNode*>(visual.GetContent()->GetChild(visual.GetContent()->ChildCount() - 1));
    }
    // Gives "(none)" when the node is neither visual nor sensor or lacks the parameter, so a check
    // can tell an absent parameter from an empty value.
    static std::string Param(const nv::TEdRawNode& node, const char* name) {
        const nv::TEdParameterBlockNode* block = nullptr;
        if (node.NodeType() == nv::ntVisual) block = static_cast<const nv::TEdVisualNode&>(node).GetParameters();
        if (node.NodeType() == nv::ntSensor) block = static_cast<const nv::TEdSensorNode&>(node).GetParameters();
        const nv::TEdParameterNode* p = block ? block->FindParameter(name) : nullptr;
        return p ? p->FValue : std::string("(none)");
    }
    // The offer as the main window makes it, with `act` working the dialog.
    bool Offer(std::function<void(nvui::TMissingPlugInsDlg&)> act, bool* seen = nullptr,
               const std::vector<nv::TMissingPlugIn>* before = nullptr) {
        QObject watch;
        OnModal<nvui::TMissingPlugInsDlg>(watch, std::move(act), seen);
        // With `before` given, only plug-ins missing beyond that list are offered for repair.
        return nvui::OfferMissingPlugInRepair(main, main->Session(), main->Commands(), before);
    }
    bool CanUndo() { return main->Commands().History().Stack().CanUndo(); }

    std::string original;
};

TEST_F(Repair, TheDialogListsWhatIsMissingAndKeepAsIsOrEscapeChangeNothing) {
    std::vector<std::string> lines;
    QStringList unnamed;
    bool seen = false;
    EXPECT_FALSE(Offer(
        [&](nvui::TMissingPlugInsDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Missing Plug-ins");
            // The row labels are named by 1-based number: row 0 reads lblPlugIn1, lblKind1 and
            // lblCount1, found under the parent of that row's button.
            for (int row = 0; row < dialog.RowCount(); ++row) {
                const auto* labels = dialog.ReplaceButton(row)->parentWidget();
                const QString n = QString::number(row + 1);
                lines.push_back((labels->findChild<QLabel*>("lblPlugIn" + n)->text() + " | " +
                                 labels->findChild<QLabel*>("lblKind" + n)->text() + " | " +
                                 labels->findChild<QLabel*>("lblCount" + n)->text() + " | " +
                                 dialog.StateLabel(row)->text() + " | " + dialog.ReplaceButton(row)->text())
                                    .toStdString());
                EXPECT_TRUE(dialog.ReplaceButton(row)->isEnabled());
            }
            // Every button, not just the row buttons, must give assistive tools a non-blank name;
            // the object names of the ones that don't are collected.
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
                if (!a || a->text(QAccessible::Name).trimmed().isEmpty()) unnamed << button->objectName();
            }
            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog.isVisible()) << "Escape keeps the layout as it is";
        },
        &seen));
    EXPECT_TRUE(seen);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Gauge | Visual plug-in | 1 visual object | Not installed | Replace With...",
                         "Thermal | General plug-in | 1 sensor | Not installed | Replace With...",
                     }));
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
    EXPECT_EQ(Xml(), original);
    EXPECT_FALSE(CanUndo());

    // "Keep as is", also after a "Replace With..." that was cancelled.
    EXPECT_FALSE(Offer([](nvui::TMissingPlugInsDlg& dialog) {
        // This inner watch belongs to the repair dialog, so it polls only while that dialog exists
        // and finds the chooser once the click below opens it.
        OnModal<nvui::TReplacePlugInDlg>(dialog, [](nvui::TReplacePlugInDlg& chooser) {
            // Only Graph is listed: Gauge, the plug-in being replaced, is not installed and so
            // cannot be offered.
            EXPECT_EQ(chooser.lbPlugIns->count(), 1) << "the installed visual plug-ins: Graph";
            QTest::mouseClick(chooser.btnCancel, Qt::LeftButton);
        });
        QTest::mouseClick(dialog.ReplaceButton(0), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.StateLabel(0)->text(), "Not installed");
        QTest::mouseClick(dialog.btnKeep, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(Xml(), original);
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(main->Tree()->Modified());
    ASSERT_TRUE(nv::VisualPanelOf(&Visual(0))->IsPlaceholder());

    // After a paste, only what the paste brought is asked about.
    const std::vector<nv::TMissingPlugIn> before = main->Session().MissingPlugIns();
    seen = false;
    EXPECT_FALSE(Offer([](nvui::TMissingPlugInsDlg&) {}, &seen, &before));
    EXPECT_FALSE(seen) << "nothing new is missing";
    // Copying the Gauge placeholder and pasting it into the form adds a second object of the
    // missing Gauge plug-in.
    main->Selection().Select(Visual(0));
    main->Commands().Copy();
    main->Selection().Select(Form());
    main->Commands().Paste();
    QString pasted;
    EXPECT_FALSE(Offer([&](nvui::TMissingPlugInsDlg& dialog) {
        pasted = dialog.findChild<QLabel*>("lblCount1")->text();
        dialog.reject();
    }, &seen, &before));
    EXPECT_TRUE(seen);
    // The count covers every Gauge object in the layout, the first and its pasted copy.
    EXPECT_EQ(pasted, "2 visual objects");
}

TEST_F(Repair, ReplacingKeepsPlaceSizeAndParametersEachInOneUndoStep) {
    std::string afterVisual;
    EXPECT_TRUE(Offer([&](nvui::TMissingPlugInsDlg& dialog) {
        // Row 0 is the Gauge visual plug-in and row 1 the Thermal general plug-in, in the order
        // the first test records.
        ReplaceRow(dialog, 0, "Graph");
        EXPECT_TRUE(dialog.isVisible()) << "the sensor's plug-in is still missing";
        EXPECT_EQ(dialog.StateLabel(0)->text(), "Replaced with Graph");
        EXPECT_FALSE(dialog.ReplaceButton(0)->isEnabled());
        afterVisual = Xml();
        ReplaceRow(dialog, 1, "CPU Info", "Percent Usage");
        EXPECT_FALSE(dialog.isVisible()) << "nothing is left to decide";
    }));

    nv::TEdVisualNode& visual = Visual(0);
    EXPECT_EQ(visual.FPluginName, "Graph");
    nv::TVisualPanel& panel = *nv::VisualPanelOf(&visual);
    EXPECT_FALSE(panel.IsPlaceholder());
    // 70, 10, 120, 80 are the Gauge's Left, Top, Width and Height from kLayout, so the new panel
    // takes the old place and size.
    EXPECT_EQ(panel.Bounds(), (nv::TWindowPos{70, 10, 120, 80}));
    EXPECT_EQ(Param(visual, "Color"), "clBlue") << "a parameter Graph has, of the same name";
    EXPECT_EQ(Param(visual, "Needle"), "(none)") << "Graph has no needle";
    EXPECT_EQ(Param(visual, "Length"), "30") << "Graph's own default";
    EXPECT_EQ(visual.GetContent()->GetChild(0)->NodeType(), nv::ntText) << "the text is kept";
    const nv::TEdSensorNode& sensor = SensorOf(visual);
    EXPECT_EQ(sensor.FPluginName + "." + sensor.FSensorName, "CPU Info.Percent Usage");
    // Update, ID and Decimal come from the Thermal sensor; only parameters the new sensor also has
    // survive, so Scale is dropped.
    EXPECT_EQ(sensor.FUpdate, "5");
    EXPECT_EQ(sensor.FID, "t0");
    EXPECT_EQ(Param(sensor, "Decimal"), "1") << "a parameter the new sensor has, of the same name";
    EXPECT_EQ(Param(sensor, "Scale"), "(none)");
    EXPECT_TRUE(main->Session().MissingPlugIns().empty());
    EXPECT_TRUE(main->Tree()->Modified());

    // Each replacement is one step back.
    main->Commands().Undo();
    EXPECT_EQ(Xml(), afterVisual);
    main->Commands().Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_TRUE(nv::VisualPanelOf(&Visual(0))->IsPlaceholder());
    EXPECT_EQ(nv::VisualPanelOf(&Visual(0))->Bounds(), (nv::TWindowPos{70, 10, 120, 80}));
    EXPECT_FALSE(CanUndo());

    // Nothing missing: no dialog.
    main->Commands().Redo();
    main->Commands().Redo();
    bool seen = false;
    EXPECT_FALSE(Offer([](nvui::TMissingPlugInsDlg&) {}, &seen));
    EXPECT_FALSE(seen);
}

// Nothing describes a missing plug-in's parameters: they are plain text rows,
// stored and undone like any other.
TEST_F(Repair, TheInspectorShowsWhatNoPlugInDescribesAsPlainRows) {
    nvui::TveInspector& inspector = session.Windows().veInspector();
    inspector.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
    session.asked.clear();

    struct Case {
        const char* Name;
        nv::TEdRawNode* Node;
        QStringList Rows;
        const char* Edited;
        const char* Typed;
    };
    nv::TEdVisualNode& gauge = Visual(0);
    // The expected rows are in alphabetical order, not in kLayout's order; the sensor's Dedicated,
    // ID and Update come from its attributes.
    const Case cases[] = {
        {"placeholder", &gauge, {"Color", "Height", "Left", "Needle", "Top", "Width"}, "Needle", "Thick"},
        {"sensor", &SensorOf(gauge), {"Decimal", "Dedicated", "ID", "Scale", "Update"}, "Scale", "F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        main->Selection().Select(*c.Node);
        EXPECT_TRUE(session.asked.empty()) << session.asked.front().text;
        EXPECT_TRUE(inspector.windowTitle().endsWith("(not installed)")) << inspector.windowTitle().toStdString();
        QStringList rows;
        for (int row = 0; row < inspector.listProps->rowCount(); ++row) {
            rows << inspector.RowKey(row);
            const QTableWidgetItem* value = inspector.listProps->item(row, 1);
            if (inspector.RowKey(row) == "Dedicated") continue;  // the editor's own pick list
            // Editor kind 0 with no ellipsis button is what makes a row plain text.
            EXPECT_EQ(value->data(nvui::kRoleEditorKind).toInt(), 0) << inspector.RowKey(row).toStdString();
            EXPECT_FALSE(value->data(nvui::kRoleEllipsis).toBool()) << inspector.RowKey(row).toStdString();
        }
        EXPECT_EQ(rows, c.Rows);

        nvuitest::TypeIntoRow(inspector, c.Edited, c.Typed);
        EXPECT_EQ(Param(*c.Node, c.Edited), c.Typed);
        EXPECT_EQ(inspector.listProps->item(inspector.RowOf(c.Edited), 1)->text(), c.Typed);
        // The undo caption names the edited row, e.g. "Change Needle", showing each edit is a
        // single command.
        EXPECT_EQ(main->Commands().History().Stack().UndoCaption(), std::string("Change ") + c.Edited);
        main->Commands().Undo();
        EXPECT_EQ(Xml(), original);
        EXPECT_FALSE(CanUndo());
    }
    // A placeholder keeps moving with its Left row.
    main->Selection().Select(gauge);
    nvuitest::TypeIntoRow(inspector, "Left", "90");
    // The placeholder panel moves to 90 from the typed Left row.
    EXPECT_EQ(nv::VisualPanelOf(&gauge)->Left(), 90);

    // The content names what is not installed.
    QStringList content;
    for (int i = 0; i < inspector.contentLV->topLevelItemCount(); ++i) content << inspector.contentLV->topLevelItem(i)->text(0);
    // The text item keeps its trailing space; the sensor of the missing Thermal plug-in carries
    // the "(not installed)" suffix.
    EXPECT_EQ(content, QStringList({"CPU ", "Thermal.Core 0 (not installed)"}));
    main->Selection().Select(Visual(1));
    // Graph is installed, so the title has no "(not installed)" suffix.
    EXPECT_EQ(inspector.windowTitle(), "Object Inspector - Graph");
}

TEST_F(Repair, TheSensorListingMarksSensorsOfMissingPlugIns) {
    nvui::TVariableWin& listing = session.Windows().VariableWin();
    listing.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&listing));
    std::map<QString, QString> values;
    // Column 0 keys the map and column 2 holds the mark; two entries mean two distinct sensor
    // rows, Thermal's and CPU Info's.
    for (int i = 0; i < listing.ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = listing.ListView1->topLevelItem(i);
        values[row->text(0)] = row->text(2);
    }
    ASSERT_EQ(values.size(), 2u);
    for (const auto& [key, value] : values) {
        if (key.contains("Thermal.Core 0"))
            EXPECT_EQ(value, "(not installed)");
        else
            EXPECT_NE(value, "(not installed)") << key.toStdString();
    }
    // A row added while the listing shows (an undo brings the sensor back).
    main->Selection().Select(SensorOf(Visual(0)));
    // Delete then Undo removes the sensor row and adds it back while the listing shows; exactly
    // one mark proves the re-added row is marked and not duplicated.
    main->Commands().Delete();
    main->Commands().Undo();
    int marked = 0;
    for (int i = 0; i < listing.ListView1->topLevelItemCount(); ++i)
        if (listing.ListView1->topLevelItem(i)->text(2) == "(not installed)") ++marked;
    EXPECT_EQ(marked, 1);
}

TEST_F(Repair, TheSnippetWindowEditsAPlaceholdersText) {
    nvui::TSnipWin& snip = session.Windows().SnipWin();
    snip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&snip));
    main->Selection().Select(Visual(0));
    // The snippet editor holds the selected visual's XML exactly as the tree writes it.
    ASSERT_EQ(snip.Editor->text().toStdString(), Visual(0).GetXML());
    QString text = snip.Editor->text();
    // Two edits: Left 70 to 150 must move the panel, and Needle Thin to Thick must be stored
    // though no plug-in describes it.
    text.replace("<Left>70</Left>", "<Left>150</Left>").replace("<Needle>Thin</Needle>", "<Needle>Thick</Needle>");
    snip.Editor->selectAll(true);
    snip.Editor->replaceSelectedText(text);
    ASSERT_TRUE(snip.ChangesPending());
    QTest::mouseClick(snip.btnApplyChanges, Qt::LeftButton);
    EXPECT_TRUE(session.asked.empty()) << session.asked.front().text;

    nv::TEdVisualNode& applied = Visual(0);
    EXPECT_EQ(applied.GetXML(), text.toStdString());
    EXPECT_EQ(Param(applied, "Needle"), "Thick");
    ASSERT_NE(nv::VisualPanelOf(&applied), nullptr);
    // Applying the text rebuilds the visual, but without its plug-in installed it stays a
    // placeholder.
    EXPECT_TRUE(nv::VisualPanelOf(&applied)->IsPlaceholder());
    EXPECT_EQ(nv::VisualPanelOf(&applied)->Left(), 150);
    // Two entries: the Gauge visual plug-in and the Thermal plug-in of the sensor inside it.
    EXPECT_EQ(main->Session().MissingPlugIns().size(), 2u) << "the sensor inside is still a missing plug-in's";
    // One undo takes back the whole applied snippet, Left going back to 70 along with the Needle
    // text.
    main->Commands().Undo();
    EXPECT_EQ(Xml(), original);
    EXPECT_EQ(nv::VisualPanelOf(&Visual(0))->Left(), 70);
}

}  // namespace
