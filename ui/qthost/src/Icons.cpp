/*
 * Gives the editor's windows their icons: NamedIcon looks a name up in the icon theme, with an SVG
 * from the bundled resource as fallback, and caches what it finds. ApplyActionIcons walks a
 * window's actions, menus and buttons, maps each object name through a fixed table to an icon
 * name, and sets the rows of two fixed lists by position. NodeKindIcon picks an icon for a node
 * kind, and ApplicationIcon the program's own. NamedIcon and ApplicationIcon both register the
 * resource first, once per process.
 */
#include "nvqthost/Icons.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QHash>
#include <iterator>
#include <QListWidget>
#include <QMenu>
#include <QWidget>

#include <nvdoc/NodeTypes.h>

// The icon set lives in this static library; its resource must be registered
// by name, outside any namespace.
static void registerIconResource() { Q_INIT_RESOURCE(icons); }

namespace nvui {

namespace {

void ensureResource() {
    // A function-local static is initialised once, so the registration runs on the first call
    // only, however many calls follow.
    static const bool registered = (registerIconResource(), true);
    (void)registered;
}

// Object name -> icon name. Standard commands first, then the editor's own.
const QHash<QString, QString>& iconTable() {
    // Keys match exactly, case included, so each is spelled as the object name stands, such as
    // both "Appearence1" and "Appearance1"; several names share one icon.
    static const QHash<QString, QString> table = {
        // File
        {QStringLiteral("actionNew"), QStringLiteral("document-new")},
        {QStringLiteral("actionLoad"), QStringLiteral("document-open")},
        {QStringLiteral("Reopen1"), QStringLiteral("document-open-recent")},
        {QStringLiteral("Reopen1Item"), QStringLiteral("document-open-recent")},
        {QStringLiteral("actionSave"), QStringLiteral("document-save")},
        {QStringLiteral("SaveAs1"), QStringLiteral("document-save-as")},
        {QStringLiteral("ImportNML1"), QStringLiteral("document-import")},
        {QStringLiteral("Preferences1"), QStringLiteral("preferences-system")},
        {QStringLiteral("actionQuit"), QStringLiteral("application-exit")},
        // Edit
        {QStringLiteral("actionCut"), QStringLiteral("edit-cut")},
        {QStringLiteral("actionCopy"), QStringLiteral("edit-copy")},
        {QStringLiteral("actionPaste"), QStringLiteral("edit-paste")},
        {QStringLiteral("actionDelete"), QStringLiteral("edit-delete")},
        {QStringLiteral("actionUndo"), QStringLiteral("edit-undo")},
        {QStringLiteral("actionRedo"), QStringLiteral("edit-redo")},
        {QStringLiteral("actionLeft"), QStringLiteral("go-previous")},
        {QStringLiteral("actionRight"), QStringLiteral("go-next")},
        {QStringLiteral("actionUp"), QStringLiteral("go-up")},
        {QStringLiteral("actionDown"), QStringLiteral("go-down")},
        {QStringLiteral("actionAddForm"), QStringLiteral("nv-add-form")},
        {QStringLiteral("CreateAForm1"), QStringLiteral("nv-add-form")},
        // View: the tool windows and their menu entries
        {QStringLiteral("actionOI"), QStringLiteral("nv-inspector")},
        {QStringLiteral("ObjectInspector1"), QStringLiteral("nv-inspector")},
        {QStringLiteral("actionPluginPalette"), QStringLiteral("nv-palette")},
        {QStringLiteral("PluginPalette1"), QStringLiteral("nv-palette")},
        {QStringLiteral("actionSnippet"), QStringLiteral("nv-snippet")},
        {QStringLiteral("CodeSnippetWindow1"), QStringLiteral("nv-snippet")},
        {QStringLiteral("actionSensorListing"), QStringLiteral("nv-sensor-list")},
        {QStringLiteral("SensorListingWindow1"), QStringLiteral("nv-sensor-list")},
        {QStringLiteral("actionParameterDetails"), QStringLiteral("nv-parameter-details")},
        {QStringLiteral("Presets1"), QStringLiteral("nv-presets")},
        {QStringLiteral("Simple1"), QStringLiteral("nv-preset-simple")},
        {QStringLiteral("Advanced1"), QStringLiteral("nv-preset-advanced")},
        {QStringLiteral("Hardcore1"), QStringLiteral("nv-preset-hardcore")},
        {QStringLiteral("FullScreenEdit"), QStringLiteral("view-fullscreen")},
        // Tools, Debug, Help
        {QStringLiteral("PlugInManager1"), QStringLiteral("nv-plugin-manager")},
        {QStringLiteral("actionRunOnDesktop"), QStringLiteral("nv-run-desktop")},
        {QStringLiteral("ShowfullNML1"), QStringLiteral("nv-nml")},
        {QStringLiteral("ShowAddSensor1"), QStringLiteral("nv-sensor")},
        {QStringLiteral("ShowEventManager1"), QStringLiteral("nv-events")},
        {QStringLiteral("ToggleVarMgrTimer1"), QStringLiteral("nv-timer")},
        {QStringLiteral("SelectNIL1"), QStringLiteral("nv-select-none")},
        {QStringLiteral("DumpObjectlist1"), QStringLiteral("nv-dump")},
        {QStringLiteral("temp1"), QStringLiteral("nv-template")},
        {QStringLiteral("SaveDVVisual1"), QStringLiteral("document-save")},
        {QStringLiteral("LoadDVVisual1"), QStringLiteral("document-open")},
        {QStringLiteral("TemplateDLG1"), QStringLiteral("nv-template")},
        {QStringLiteral("Extendedhints1"), QStringLiteral("nv-hints")},
        {QStringLiteral("Tutorials1"), QStringLiteral("nv-tutorial")},
        {QStringLiteral("TSSCreationTools1"), QStringLiteral("nv-tss-tools")},
        {QStringLiteral("ObjectTracer1"), QStringLiteral("nv-tracer")},
        {QStringLiteral("ShowEventPaths1"), QStringLiteral("nv-event-paths")},
        {QStringLiteral("About1"), QStringLiteral("help-about")},
        // Pop-up menus of the desktop, the form panels and the visual panels
        {QStringLiteral("Addform1"), QStringLiteral("nv-add-form")},
        {QStringLiteral("Paste1"), QStringLiteral("edit-paste")},
        {QStringLiteral("Grid1"), QStringLiteral("nv-display")},
        {QStringLiteral("ReloadDesktop1"), QStringLiteral("nv-display")},
        {QStringLiteral("Show1"), QStringLiteral("nv-display")},
        {QStringLiteral("SnapTo1"), QStringLiteral("nv-linked")},
        {QStringLiteral("Appearence1"), QStringLiteral("nv-presets")},
        {QStringLiteral("Dots1"), QStringLiteral("nv-parameter")},
        {QStringLiteral("Lines1"), QStringLiteral("nv-parameters")},
        {QStringLiteral("Addvisual1"), QStringLiteral("nv-visual")},
        {QStringLiteral("Copy1"), QStringLiteral("edit-copy")},
        {QStringLiteral("Cut1"), QStringLiteral("edit-cut")},
        {QStringLiteral("Paste2"), QStringLiteral("edit-paste")},
        {QStringLiteral("BringToFront1"), QStringLiteral("nv-move-up")},
        {QStringLiteral("SendToBack1"), QStringLiteral("nv-move-down")},
        {QStringLiteral("OptimizeFormSize1"), QStringLiteral("nv-form")},
        {QStringLiteral("Grid2"), QStringLiteral("nv-display")},
        {QStringLiteral("Show2"), QStringLiteral("nv-display")},
        {QStringLiteral("SnapTo2"), QStringLiteral("nv-linked")},
        {QStringLiteral("Appearance1"), QStringLiteral("nv-presets")},
        {QStringLiteral("Dots2"), QStringLiteral("nv-parameter")},
        {QStringLiteral("Lines2"), QStringLiteral("nv-parameters")},
        {QStringLiteral("Addsensor1"), QStringLiteral("nv-sensor")},
        {QStringLiteral("Replacewith1"), QStringLiteral("nv-replace")},
        {QStringLiteral("QuickPosition1"), QStringLiteral("go-next")},
        {QStringLiteral("QuickResize1"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("Copy2"), QStringLiteral("edit-copy")},
        {QStringLiteral("Cut2"), QStringLiteral("edit-cut")},
        {QStringLiteral("Bringtofront2"), QStringLiteral("nv-move-up")},
        {QStringLiteral("Sendtoback2"), QStringLiteral("nv-move-down")},
        {QStringLiteral("AddToTemplate2"), QStringLiteral("nv-template")},
        {QStringLiteral("Delete2"), QStringLiteral("edit-delete")},
        {QStringLiteral("Text1"), QStringLiteral("nv-text")},
        {QStringLiteral("Bottom1"), QStringLiteral("go-down")},
        {QStringLiteral("Left1"), QStringLiteral("go-previous")},
        {QStringLiteral("Right1"), QStringLiteral("go-next")},
        {QStringLiteral("Top1"), QStringLiteral("go-up")},
        {QStringLiteral("StrechHorizontally1"), QStringLiteral("go-next")},
        {QStringLiteral("StrechVertically1"), QStringLiteral("go-down")},
        // Object inspector: tool buttons and the content list's pop-up menu
        {QStringLiteral("ToolButton1"), QStringLiteral("go-up")},
        {QStringLiteral("ToolButton3"), QStringLiteral("list-add")},
        {QStringLiteral("ToolButton4"), QStringLiteral("list-remove")},
        {QStringLiteral("ToolButton6"), QStringLiteral("nv-move-up")},
        {QStringLiteral("ToolButton7"), QStringLiteral("nv-move-down")},
        {QStringLiteral("ReplaceWith1"), QStringLiteral("nv-replace")},
        {QStringLiteral("AddToTemplate1"), QStringLiteral("nv-template")},
        {QStringLiteral("Delete1"), QStringLiteral("edit-delete")},
        // Code snippet window
        {QStringLiteral("tbUp"), QStringLiteral("go-up")},
        {QStringLiteral("tbCut"), QStringLiteral("edit-cut")},
        {QStringLiteral("tbCopy"), QStringLiteral("edit-copy")},
        {QStringLiteral("tbPaste"), QStringLiteral("edit-paste")},
        {QStringLiteral("tbUndo"), QStringLiteral("edit-undo")},
        {QStringLiteral("tbRedo"), QStringLiteral("edit-redo")},
        {QStringLiteral("tbFind"), QStringLiteral("edit-find")},
        {QStringLiteral("tbReplace"), QStringLiteral("edit-find-replace")},
    };
    // A name missing from the table gives an empty string through IconNameFor, and its object
    // keeps whatever icon it had.
    return table;
}

// The palette's events page, in its order of entries.
const char* const kEventIcons[] = {"nv-mouse-left-down",   "nv-mouse-left-up",    "nv-mouse-right-down",
                                   "nv-mouse-right-up",    "nv-mouse-middle-down", "nv-mouse-middle-up",
                                   "nv-mouse-double-click", "nv-mouse-move"};

// Entries of fixed lists: the palette's events, the New Items projects page.
void applyListIcons(QWidget* window) {
    // findChild searches the whole tree under window and takes the first list with that name.
    if (auto* events = window->findChild<QListWidget*>(QStringLiteral("listEvent"))) {
        // Icons go by position: row 0 gets the first name, rows past the eight names keep their
        // icons, and fewer rows simply use fewer names.
        for (int i = 0; i < events->count() && i < int(std::size(kEventIcons)); ++i)
            events->item(i)->setIcon(NamedIcon(QLatin1String(kEventIcons[i])));
    }
    // A window without either list is left as it is; both lookups are optional.
    if (auto* projects = window->findChild<QListWidget*>(QStringLiteral("lvProjects"))) {
        // Every project row gets the same icon, however many rows there are.
        for (int i = 0; i < projects->count(); ++i) projects->item(i)->setIcon(NamedIcon(QStringLiteral("nv-project")));
    }
}

}  // namespace

QIcon NamedIcon(const QString& name) {
    // Looked up once per name: the same few icons serve every window, menu
    // and list row, and a theme lookup walks the theme's folders. The icon
    // that comes back still follows a change of the theme.
    static QHash<QString, QIcon> found;
    // A hit returns the stored icon, including a null one stored for a name that had neither a
    // theme icon nor an SVG.
    if (const auto known = found.constFind(name); known != found.constEnd()) return *known;
    // Registered before QFile::exists, which checks a resource path.
    ensureResource();
    // For "nv-form" this is ":/icons/nv-form.svg".
    const QString own = QStringLiteral(":/icons/%1.svg").arg(name);
    // The theme's icon wins; the bundled SVG is only the fallback, and only when the resource
    // holds one by that name.
    const QIcon icon = QFile::exists(own) ? QIcon::fromTheme(name, QIcon(own)) : QIcon::fromTheme(name);
    // Stored even when null, so a name found nowhere is looked up only once.
    found.insert(name, icon);
    return icon;
}

// Empty for any object name not in the table.
QString IconNameFor(const QString& objectName) { return iconTable().value(objectName); }

void ApplyActionIcons(QWidget* window) {
    // A null window is ignored.
    if (!window) return;
    const auto iconFor = [](const QString& objectName) {
        const QString name = IconNameFor(objectName);
        // A null icon here means "leave the icon alone" to both users below.
        return name.isEmpty() ? QIcon() : NamedIcon(name);
    };
    const auto apply = [&](QAction* action) {
        // A sub-menu's entry is named after its menu.
        const QString objectName = action->menu() && action->objectName().isEmpty() ? action->menu()->objectName()
                                                                                     : action->objectName();
        if (const QIcon icon = iconFor(objectName); !icon.isNull()) action->setIcon(icon);
    };
    // findChildren searches recursively, so actions of nested widgets are covered too.
    for (QAction* action : window->findChildren<QAction*>()) apply(action);
    // Each menu's own action is also applied directly; an action reached by both loops just gets
    // the same icon twice.
    for (QMenu* menu : window->findChildren<QMenu*>()) apply(menu->menuAction());
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Buttons use only their own object name; the sub-menu rule does not apply to them.
        if (const QIcon icon = iconFor(button->objectName()); !icon.isNull()) button->setIcon(icon);
    }
    // List rows have no object names, so they go by position instead of the table.
    applyListIcons(window);
}

QIcon NodeKindIcon(unsigned nodeType) {
    // Only the low seven bits choose the kind; higher bits of nodeType do not change the icon.
    switch (nodeType & 0x7F) {
    case nv::ntForm: return NamedIcon(QStringLiteral("nv-form"));
    case nv::ntNML: return NamedIcon(QStringLiteral("nv-nml"));
    case nv::ntDisplay: return NamedIcon(QStringLiteral("nv-display"));
    case nv::ntVisual: return NamedIcon(QStringLiteral("nv-visual"));
    case nv::ntSensor: return NamedIcon(QStringLiteral("nv-sensor"));
    // Both text kinds share one icon.
    case nv::ntText:
    case nv::nt_Text: return NamedIcon(QStringLiteral("nv-text"));
    case nv::ntParameterBlock: return NamedIcon(QStringLiteral("nv-parameters"));
    case nv::ntParameter: return NamedIcon(QStringLiteral("nv-parameter"));
    case nv::ntContent: return NamedIcon(QStringLiteral("nv-content"));
    case nv::ntEvents: return NamedIcon(QStringLiteral("nv-events"));
    case nv::ntEventHandler: return NamedIcon(QStringLiteral("nv-event-handler"));
    case nv::ntAction: return NamedIcon(QStringLiteral("nv-action"));
    case nv::ntExecute: return NamedIcon(QStringLiteral("nv-execute"));
    case nv::ntReserved: return NamedIcon(QStringLiteral("nv-reserved"));
    case nv::ntComment: return NamedIcon(QStringLiteral("nv-comment"));
    case nv::ntNMLx: return NamedIcon(QStringLiteral("nv-extension"));
    case nv::ntLinked: return NamedIcon(QStringLiteral("nv-linked"));
    // Any kind not listed gets nv-unknown rather than no icon at all, as far as that icon can be
    // found.
    default: return NamedIcon(QStringLiteral("nv-unknown"));
    }
}

QIcon ApplicationIcon() {
    ensureResource();
    // A theme icon named "vorletted" is preferred; the bundled SVG is the fallback, which is why
    // the resource is registered first.
    return QIcon::fromTheme(QStringLiteral("vorletted"), QIcon(QStringLiteral(":/icons/vorletted.svg")));
}

}  // namespace nvui
