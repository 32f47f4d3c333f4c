// The shipped tutorials on the real editor: every component they name
// resolves, and the first-layout tutorial runs to its end with the test doing
// what each step waits for through the windows' own events.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include "EditorFixture.h"
#include "nvui/AddSensorDlg.h"
#include "nvui/HintWin.h"
#include "nvui/MainWindow.h"
#include "nvui/PanelViews.h"
#include "nvui/PluginPalette.h"
#include "nvui/tutorials/QtTutorialHost.h"

namespace nvuitest {
namespace {

std::vector<std::filesystem::path> ShippedTutorials() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(nvtest::binDir()))
        if (entry.path().extension() == ".tss") files.push_back(entry.path());
    return files;
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

using nvuitest::Drop;

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A click on the bubble, as the user closes it.
void ClickBubble(nvui::THintWin& hint) {
    const QPoint at(hint.width() / 2, hint.height() / 2);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(hint.mapToGlobal(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&hint, &release);
}

class Tutorials : public ::testing::Test {
protected:
    void SetUp() override {
        graph.emplace("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph");
        cpu.emplace("NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info");
        ASSERT_TRUE(graph->ok() && cpu->ok()) << "the delivered plug-ins must be built beside the tests";
        ASSERT_TRUE(session.Start());
        main = &session.Windows().veMain();
    }

    EditorSession session;
    std::optional<Installed> graph, cpu;
    nvui::TveMain* main = nullptr;
};

TEST_F(Tutorials, EveryComponentTheShippedScriptsNameResolves) {
    const auto files = ShippedTutorials();
    ASSERT_FALSE(files.empty()) << "the tutorials are copied beside the program";
    nvui::TQtTutorialHost host(session.Windows());
    for (const auto& file : files) {
        for (const std::string& line : Lines(file)) {
            std::string path;
            if (StartsWith(line, "SELECT:") && !StartsWith(line, "SELECT:FORMMGR,")) path = line.substr(7);
            if (StartsWith(line, "WAITFOR:") && !StartsWith(line, "WAITFOR:DRAG") && line != "WAITFOR:showevents")
                path = line.substr(8);
            if (!path.empty())
                EXPECT_NE(host.Resolve(QString::fromStdString(path)), nullptr) << file.filename() << ": " << line;
        }
    }
    // The lookup ignores case and reaches through Qt's inner widgets.
    EXPECT_EQ(host.Resolve("VEMAIN.ACTIONSAVE"), main->actionSave);
    EXPECT_EQ(host.Resolve("vePlugin.listGen"), session.Windows().vePlugin().listGen);
    EXPECT_EQ(host.Resolve("veMain.noSuchThing"), nullptr);
    EXPECT_EQ(host.Resolve("noSuchWindow.actionSave"), nullptr);
}

TEST_F(Tutorials, TheFirstLayoutRunsToItsEndWithAWrongSensorExplained) {
    // The finder listed the shipped tutorial in Help -> Tutorials.
    ASSERT_TRUE(main->Tutorials1->isEnabled());
    QAction* item = nullptr;
    for (QAction* action : main->Tutorials1->actions())
        if (action->text() == "Your first layout") item = action;
    ASSERT_NE(item, nullptr);

    nvtest::TempDir folder;
    const QString saved = QString::fromStdString((folder.path() / "first.nml").string());
    session.fileAnswers = {saved};

    nvui::THintWin& hint = session.Windows().HintWin();
    nvui::TvePlugin& palette = session.Windows().vePlugin();
    nvui::TAddSensorDlg& dialog = session.Windows().AddSensorDlg();
    nv::TTutorialList& runner = *main->Tutorials();
    QStringList captions;
    std::set<std::string> done;
    bool wrongSensorTried = false;
    bool busy = false;
    // Each action runs from a timer of its own: an action may wait in a
    // nested loop (a handler's bubble) while the driver goes on watching.
    auto act = [&](std::function<void()> action) {
        busy = true;
        QTimer::singleShot(0, main, [&busy, action] {
            action();
            busy = false;
        });
    };
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, main, [&] {
        if (hint.isVisible()) {
            captions << hint.Caption();
            ClickBubble(hint);
            return;
        }
        if (busy) return;
        const std::string target = runner.WaitTarget();
        if (target.empty() || done.count(target)) return;
        if (target == "veMain.actionAddForm") {
            done.insert(target);
            act([&] { QTest::mouseClick(main->ToolBar1->widgetForAction(main->actionAddForm), Qt::LeftButton); });
        } else if (target == "DRAGVISUAL Graph") {
            done.insert(target);
            // The palette the bubble pointed at is on the screen.
            EXPECT_TRUE(palette.isVisible());
            act([&] {
                const auto forms = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
                ASSERT_EQ(forms.size(), 1u);
                std::unique_ptr<QMimeData> data(
                    palette.DragDataFor(palette.listVis, palette.listVis->findItems("Graph", Qt::MatchExactly).front()));
                EXPECT_TRUE(Drop(*forms.front(), QPoint(20, 20), *data));
            });
        } else if (target == "DRAGGENERAL") {
            done.insert(target);
            act([&] {
                const auto forms = nvui::LivePanelViews<nvui::TFormPanelView>(*main->DesktopImage1);
                const auto visuals = nvui::LivePanelViews<nvui::TVisualPanelView>(*forms.front());
                ASSERT_EQ(visuals.size(), 1u);
                std::unique_ptr<QMimeData> data(palette.DragDataFor(
                    palette.listGen, palette.listGen->findItems("CPU Info", Qt::MatchExactly).front()));
                EXPECT_TRUE(Drop(*visuals.front(), QPoint(5, 5), *data));
            });
        } else if (StartsWith(target, "DRAGGENERALCOMPLETE") && dialog.isVisible()) {
            if (!wrongSensorTried) {
                wrongSensorTried = true;
                act([&] {
                    dialog.cbSensor->setCurrentText("Total Processes");
                    QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
                    EXPECT_TRUE(dialog.isVisible()) << "a wrong sensor keeps the dialog open";
                });
            } else {
                done.insert(target);
                act([&] {
                    dialog.cbSensor->setCurrentText("Percent Usage");
                    QTest::mouseClick(dialog.btnAdd, Qt::LeftButton);
                });
            }
        } else if (target == "veMain.actionSave") {
            done.insert(target);
            act([&] {
                if (QWidget* button = main->ToolBar1->widgetForAction(main->actionSave))
                    QTest::mouseClick(button, Qt::LeftButton);
                else main->actionSave->trigger();
            });
        }
    });
    driver.start(10);
    // Only a backstop: a run that stalls ends here instead of hanging the suite.
    QTimer::singleShot(60000, main, [&] { runner.SetStop(true); });
    item->trigger();
    driver.stop();

    EXPECT_FALSE(runner.Stopped()) << "the run stalled; bubbles seen: " << captions.join(" | ").toStdString();
    ASSERT_FALSE(session.asked.empty());
    EXPECT_NE(session.asked.front().text.find("Your first layout"), std::string::npos) << "SHOWINFO first";
    EXPECT_EQ(session.asked.back().text, "This concludes the tutorial.\r\nHope you learned something usefull.");
    EXPECT_TRUE(captions.contains("Another sensor")) << captions.join(" | ").toStdString();
    EXPECT_EQ(captions.first(), "Add a form");
    EXPECT_EQ(captions.last(), "Save your layout");
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the layout was saved";
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.contains("Percent Usage")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("Total Processes")) << "the refused sensor was not added";
}

TEST_F(Tutorials, TheObjectTracerGivesTheComponentPathAsTheToolTip) {
    QWidget* button = main->ToolBar1->widgetForAction(main->actionAddForm);
    ASSERT_NE(button, nullptr);
    auto tipOf = [&](QWidget* widget) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(widget, &help);
        return QToolTip::text();
    };
    main->ObjectTracer1->trigger();
    ASSERT_TRUE(main->Tutorials()->ObjectTracer());
    EXPECT_EQ(tipOf(button), "veMain.actionAddForm");
    EXPECT_EQ(tipOf(session.Windows().vePlugin().listGen->viewport()), "vePlugin.listGen");
    main->ObjectTracer1->trigger();
    EXPECT_FALSE(main->Tutorials()->ObjectTracer());
    EXPECT_NE(tipOf(button), "veMain.actionAddForm");
}

TEST_F(Tutorials, EscapeOnABubbleEndsTheRunAndTheNextRunStartsAfresh) {
    QAction* item = main->Tutorials1->actions().value(0);
    ASSERT_NE(item, nullptr);
    nvui::THintWin& hint = session.Windows().HintWin();
    int escapes = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, main, [&] {
        if (!hint.isVisible()) return;
        ++escapes;
        QTest::keyClick(main, Qt::Key_Escape);
    });
    driver.start(10);
    QTimer::singleShot(60000, main, [&] { main->Tutorials()->SetStop(true); });
    for (int run = 0; run < 2; ++run) {
        session.asked.clear();
        const int before = escapes;
        item->trigger();
        EXPECT_EQ(escapes, before + 1) << "the first bubble ended run " << run;
        EXPECT_FALSE(hint.isVisible());
        EXPECT_TRUE(main->Tutorials()->WaitTarget().empty());
        ASSERT_EQ(session.asked.size(), 1u) << "only the opening information, no closing words";
        EXPECT_EQ(session.asked.front().text.find("This concludes"), std::string::npos);
    }
    EXPECT_FALSE(main->Tutorials()->Stopped());
}

}  // namespace
}  // namespace nvuitest
