// Component names on the real windows: tutorials find a component by its
// name anywhere inside its window, so two of one name in a window would make
// the second unreachable; the debug menu's object dump lists paths that the
// tutorials' lookup finds again.
#include <gtest/gtest.h>
#include <QFile>
#include <QTextStream>
#include <map>

#include "EditorFixture.h"
#include "nvqthost/ComponentPath.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/tutorials/QtTutorialHost.h"

namespace nvuitest {
namespace {

void AddNamed(const QObject* owner, std::map<QString, QStringList>& byName) {
    for (const QObject* child : owner->children()) {
        if (nvui::IsComponentName(child->objectName()))
            byName[child->objectName().toLower()] << child->objectName() + " (" + child->metaObject()->className() + ")";
        AddNamed(child, byName);
    }
}

class ComponentNames : public ::testing::Test {
protected:
    void SetUp() override {
        graph.emplace("NV2Vis_Graph", nv::TPlugInKind::Visual, "Graph");
        cpu.emplace("NV2Gen_CPUinfo", nv::TPlugInKind::General, "CPU Info");
        ASSERT_TRUE(graph->ok() && cpu->ok()) << "the delivered plug-ins must be built beside the tests";
        ASSERT_TRUE(session.Start({QStringLiteral("/NOSPLASH"), QStringLiteral("/DEBUG")}));
        main = &session.Windows().veMain();
        // Windows fill with what a document brings: form and visual panels,
        // the inspector's rows, the snippet window's text.
        const QString example = QString::fromStdString((nvtest::binDir() / "examples" / "cpu-graph.nml").string());
        ASSERT_TRUE(nvui::RunGuarded([&] { main->OpenFile(example, nvui::TveMain::TOpenMode::Open); }));
        main->actionAddForm->trigger();
    }

    EditorSession session;
    std::optional<Installed> graph, cpu;
    nvui::TveMain* main = nullptr;
};

TEST_F(ComponentNames, AreUniqueWithinTheirWindowIgnoringCase) {
    for (const QWidget* window : session.Windows().Forms()) {
        std::map<QString, QStringList> byName;
        AddNamed(window, byName);
        for (const auto& [name, components] : byName)
            EXPECT_EQ(components.size(), 1) << window->objectName().toStdString() << ": "
                                            << components.join(", ").toStdString();
    }
}

TEST_F(ComponentNames, EveryPathOfTheObjectDumpLeadsBackToItsComponent) {
    nvtest::TempDir folder;
    const QString dump = QString::fromStdString((folder.path() / "dumplist.txt").string());
    main->DumpObjectList(dump);
    QFile file(dump);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    nvui::TQtTutorialHost host(session.Windows());
    int lines = 0;
    std::map<QString, int> seen;
    for (QString line; in.readLineInto(&line);) {
        ++lines;
        const QString path = line.section(QLatin1Char('='), 0, 0);
        const QString hint = line.section(QLatin1Char('='), 1);
        ++seen[path.toLower()];
        const QObject* component = host.Resolve(path);
        ASSERT_NE(component, nullptr) << line.toStdString();
        EXPECT_EQ(nvui::ComponentPath(component), path) << line.toStdString();
        EXPECT_EQ(nvui::ComponentHint(component), hint) << line.toStdString();
    }
    EXPECT_GT(lines, 100) << "every window and what it holds";
    for (const auto& [path, count] : seen) EXPECT_EQ(count, 1) << path.toStdString();
    // The names the tutorials use are there.
    EXPECT_EQ(seen.count("vemain.actionsave"), 1u);
    EXPECT_EQ(seen.count("veplugin.listgen"), 1u);
    EXPECT_EQ(seen.count("veinspector.toolbutton1"), 1u);
}

}  // namespace
}  // namespace nvuitest
