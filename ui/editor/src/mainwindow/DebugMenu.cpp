// The Debug menu, shown only with /DEBUG: views into the engine while the
// editor runs.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTextStream>
#include <nvinspector/EditorSupportLists.hpp>

#include "ActionHelpers.h"
#include "nvqthost/ComponentPath.h"
#include "nvui/app/EditorWindows.h"
#include "nvui/sensors/EventMgrDlg.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/MessageBoxes.h"

namespace nvui {

using mainwindow::connectCommand;
using mainwindow::newAction;

// Builds the Debug menu on the given bar. Each entry comes from debugItem, which makes the action
// with Debug1 as its parent and appends it, so the order of calls here is the order in the menu.
// The menu is always built; FormCreate hides its menu action unless the command line asked for
// debug mode.
void TveMain::createDebugMenu(QMenuBar* bar) {
    Debug1 = bar->addMenu(QStringLiteral("&Debug"));
    Debug1->setObjectName(QStringLiteral("Debug1"));
    const auto debugItem = [this](const QString& name, const QString& caption) {
        QAction* item = newAction(Debug1, name, caption);
        Debug1->addAction(item);
        return item;
    };
    connectCommand(debugItem(QStringLiteral("ShowfullNML1"), QStringLiteral("Show full NML")), this,
                   [this] { selectRootWithRefresh(); });
    // Only the first non-null entry of the session's general plug-in list is offered to
    // ExecuteAddSensor, and the loop returns right after it. With an empty list, or only null
    // entries, the item does nothing.
    connectCommand(debugItem(QStringLiteral("ShowAddSensor1"), QStringLiteral("Show \"Add Sensor\"")), this, [this] {
        nv::TGenPlugInList& plugins = Session().GenPlugins();
        for (int i = 0; i < plugins.Count(); ++i)
            if (nv::TGenPlugIn* plugin = plugins.Entry(i)) {
                Commands().ExecuteAddSensor(plugin->Guid(), nullptr, std::string(), std::string());
                return;
            }
    });
    // Kept in a member, unlike the other items. The handler does nothing until
    // SetApplicationWindows has attached the editor windows (windows_ is null before that).
    ShowEventManager1 = debugItem(QStringLiteral("ShowEventManager1"), QStringLiteral("Show \"Event Manager\""));
    connectCommand(ShowEventManager1, this, [this] {
        if (windows_) windows_->EventMgrDlg().Execute();
    });
    connectCommand(debugItem(QStringLiteral("ToggleVarMgrTimer1"), QStringLiteral("Toggle VarMgr Timer")), this,
                   [this] {
                       // A running variable manager is stopped as a whole; any other state starts
                       // all of it, so two clicks restore the first state.
                       if (VarMgr()->IsRunning()) VarMgr()->StopAll();
                       else VarMgr()->StartAll();
                   });
    connectCommand(debugItem(QStringLiteral("SelectNIL1"), QStringLiteral("Select NIL!")), this,
                   [this] { Selection().Clear(); });
    // The dump goes to the process's current directory, not to the application directory that the
    // default-value items below use.
    connectCommand(debugItem(QStringLiteral("DumpObjectlist1"), QStringLiteral("Dump Object list")), this,
                   [this] { DumpObjectList(QDir::current().filePath(QStringLiteral("dumplist.txt"))); });
    // Opens the add-to-template dialog once that dialog exists.
    // The add-to-template dialog for the form in the registry's first slot.
    connectCommand(debugItem(QStringLiteral("temp1"), QStringLiteral("temp")), this, [this] {
        // The count check keeps Items(0) from being asked of an empty registry; a null panel in
        // that slot also leaves the item without effect.
        if (FormManager().Count() > 0)
            if (nv::TFormPanel* panel = FormManager().Items(0)) Commands().AddToTemplate(panel->Node());
    });
    connectCommand(debugItem(QStringLiteral("SaveDVVisual1"), QStringLiteral("Save DVVisual")), this, [this] {
        // The default-value files are written to the directory of the executable, built from the
        // three editor-support lists.
        nv::SaveDefaultValueFiles(QCoreApplication::applicationDirPath().toStdString(), GenEditorSupport(),
                                  VisEditorSupport(), FormEditorSupport());
    });
    connectCommand(debugItem(QStringLiteral("LoadDVVisual1"), QStringLiteral("Load DVVisual")), this, [this] {
        // Reads from that same directory, as StartUpTimerTimer does at start-up. Each failure
        // message gets its own error box, and the remaining files still load.
        for (const std::string& failure :
             FSession->LoadDefaultValueFiles(QCoreApplication::applicationDirPath().toStdString()))
            ShowError(failure);
    });
    debugItem(QStringLiteral("TemplateDLG1"), QStringLiteral("TemplateDLG"));
}

// With windows attached, the dump covers every form that windows_->Forms() returns; before that,
// it covers only the main window. The const_cast is needed because the method is const but the
// vector holds non-const QWidget pointers.
void TveMain::DumpObjectList(const QString& fileName) const {
    std::vector<QWidget*> forms;
    if (windows_) forms = windows_->Forms();
    else forms.push_back(const_cast<TveMain*>(this));
    QFile file(fileName);
    // Truncate empties an existing dump first. If the file cannot be opened, one error box names
    // it and nothing is written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        ShowError("Cannot write " + fileName.toStdString());
        return;
    }
    QTextStream out(&file);
    // Writes one line per entry of ComponentList. The stream is destroyed before the file and
    // flushes on destruction, so the text is in the file before QFile closes it.
    for (const QString& line : ComponentList(forms)) out << line << '\n';
}

}  // namespace nvui
