// What a desktop user sees of the editor beyond its commands: an icon on
// every command, and files written into the user's folders, never beside
// the program.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>

#include "EditorFixture.h"
#include "nvdoc/NodeTypes.h"
#include "nvui/mainwindow/FsToolbar.h"
#include "nvqthost/Icons.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvui/sensors/PluginPalette.h"
#include "nvui/templates/TempDlg.h"

namespace {

// Drawn: a 16-pixel picture with at least some visible pixels.
bool Drawn(const QIcon& icon) {
    // A null icon is not drawn. Otherwise it is rendered at 16 by 16 and scanned for any pixel
    // with non-zero alpha, so an icon that renders fully transparent fails as well.
    if (icon.isNull()) return false;
    const QImage image = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

// Labels an action in the failure list: its object name if set, else its sub-menu's name, else its
// quoted caption.
QString NameOf(const QAction* action) {
    if (!action->objectName().isEmpty()) return action->objectName();
    if (action->menu()) return action->menu()->objectName() + " (sub-menu)";
    return "\"" + action->text() + "\"";
}

TEST(Icons, EveryCommandOfTheMainWindowAndItsToolBarsHasAnIcon) {
    nvuitest::EditorSession session;
    ASSERT_TRUE(session.Start({QStringLiteral("/NOSPLASH"), QStringLiteral("/DEBUG")}));
    nvui::TveMain& main = session.Windows().veMain();

    // Every command found at test time: the entries of every menu and pop-up
    // menu, the tool bars' buttons, the shortcut-only actions. Not the
    // lists that fill at run time (recent files, tutorials).
    QList<QAction*> commands = main.actions();
    // The main window's own actions include the shortcut-only ones, and both tool bars add their
    // buttons, so one action can appear several times in the list.
    commands += main.ToolBar1->actions();
    commands += session.Windows().fsToolbar().ToolBar1->actions();
    for (QMenu* menu : main.findChildren<QMenu*>()) {
        // Qt's own unnamed menus (the menu bar's overflow) repeat the bar's titles.
        if (menu->objectName().isEmpty() || menu == main.Reopen1 || menu == main.Tutorials1) continue;
        // Reopen1 and Tutorials1 are left out because their entries are filled at run time, not at
        // start.
        commands += menu->actions();
    }
    QStringList missing;
    int checked = 0;
    // Separators are neither counted nor checked. The same action may be checked more than once,
    // which is why missing is deduplicated afterwards.
    for (QAction* action : commands) {
        if (action->isSeparator()) continue;
        ++checked;
        if (!Drawn(action->icon())) missing << NameOf(action);
    }
    missing.removeDuplicates();
    // Requiring more than 40 checked commands keeps the test from passing on empty lists, where
    // missing would be trivially empty.
    EXPECT_GT(checked, 40);
    EXPECT_TRUE(missing.isEmpty()) << "no icon: " << missing.join(", ").toStdString();
}

TEST(Icons, ToolButtonsFixedListEntriesAndNodeKindsHaveIcons) {
    nvuitest::EditorSession session;
    ASSERT_TRUE(session.Start());
    nvui::TEditorWindows& windows = session.Windows();
    for (QToolButton* button : windows.veInspector().ToolBar1->findChildren<QToolButton*>()) {
        // Only buttons whose names begin with "ToolButton" are checked; any other tool button in
        // the inspector's tool bar is skipped.
        if (!button->objectName().startsWith(QLatin1String("ToolButton"))) continue;
        EXPECT_TRUE(Drawn(button->icon())) << button->objectName().toStdString();
    }
    for (QListWidget* list : {windows.vePlugin().listEvent, windows.TempDlg().lvProjects}) {
        // Each list must be non-empty, or the loop below would check nothing.
        ASSERT_GT(list->count(), 0);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_TRUE(Drawn(list->item(i)->icon())) << list->item(i)->text().toStdString();
    }
    // Each kind its own picture; kinds outside the model share the unknown one.
    const QImage unknown = nvui::NodeKindIcon(nv::ntUndefined).pixmap(16, 16).toImage();
    // Every listed kind must render some pixels and must also differ, pixel for pixel, from the
    // picture for ntUndefined.
    for (unsigned kind : {nv::ntForm, nv::ntNML, nv::ntDisplay, nv::ntVisual, nv::ntSensor, nv::ntText,
                          nv::ntParameterBlock, nv::ntParameter, nv::ntContent, nv::ntEvents, nv::ntEventHandler,
                          nv::ntAction, nv::ntExecute, nv::ntReserved, nv::ntComment, nv::ntNMLx, nv::ntLinked}) {
        const QIcon icon = nvui::NodeKindIcon(kind);
        EXPECT_TRUE(Drawn(icon)) << nv::NodeTypeName(kind);
        EXPECT_NE(icon.pixmap(16, 16).toImage(), unknown) << nv::NodeTypeName(kind);
    }
}

TEST(Icons, EveryPictureOfTheOwnSetIsDrawn) {
    ASSERT_TRUE(Drawn(nvui::NamedIcon(QStringLiteral("nv-form"))));
    // Every SVG in the :/icons resource folder must render; the count guard keeps an empty or
    // unreadable folder from passing.
    const QStringList files = QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")});
    EXPECT_GT(files.size(), 50);
    for (const QString& file : files)
        EXPECT_TRUE(Drawn(QIcon(QStringLiteral(":/icons/") + file))) << file.toStdString();
    EXPECT_TRUE(Drawn(nvui::ApplicationIcon()));
    // An unknown name yields a null icon, not a fallback picture.
    EXPECT_TRUE(nvui::NamedIcon(QStringLiteral("no-such-icon-anywhere")).isNull());
}

TEST(UserFiles, DefaultValuesAreSavedIntoTheUsersFolderAndNothingIsWrittenBesideTheProgram) {
    const std::filesystem::path program = QCoreApplication::applicationDirPath().toStdString();
    const std::filesystem::path user = std::filesystem::path(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString()) /
                                       "vorletted";
    // The check depends on XDG_CONFIG_HOME being set, and the files are expected under its
    // "vorletted" folder. Checking first that none exists beside the program means the final check
    // only catches files written by this run.
    ASSERT_FALSE(qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
    const char* written[] = {"DVGeneral.xml", "DVVisual.xml", "DVForm.xml", "CustomColors.dat", "dumplist.txt"};
    for (const char* name : written) ASSERT_FALSE(std::filesystem::exists(program / name)) << name;

    nvuitest::EditorSession session;
    ASSERT_TRUE(session.Start({QStringLiteral("/NOSPLASH"), QStringLiteral("/DEBUG")}));
    nvui::TveMain& main = session.Windows().veMain();
    QAction* save = main.findChild<QAction*>(QStringLiteral("SaveDVVisual1"));
    ASSERT_NE(save, nullptr);
    // One trigger of SaveDVVisual1 must write all three default-value files, not only the visual
    // one.
    save->trigger();
    for (const char* name : {"DVGeneral.xml", "DVVisual.xml", "DVForm.xml"})
        EXPECT_TRUE(std::filesystem::exists(user / name)) << name;
    // Exit must succeed, so the check that follows also covers files written while exiting.
    // remove_all clears the user folder so that later tests start without these files.
    ASSERT_TRUE(main.Exit());
    for (const char* name : written) EXPECT_FALSE(std::filesystem::exists(program / name)) << name;
    std::filesystem::remove_all(user);
}

}  // namespace
