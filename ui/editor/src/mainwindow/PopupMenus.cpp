/*
 * Builds and runs the main window's three context menus: one for the desktop, one for form panels
 * and one for visuals. The constructor creates every fixed item once, and each item's handler
 * forwards to main_'s command object through RunGuarded. Items whose checks or enabled states
 * depend on options or the clipboard are refreshed from the aboutToShow signal rather than tracked
 * between showings. The plugin, visual-name and sensor entries are rebuilt on demand:
 * BuildVisualPluginMenus and BuildSensorMenu clear their submenus and refill them, and the visual
 * menu swaps its tagged plugin items on every showing.
 */
#include "nvui/mainwindow/PopupMenus.h"

#include "nvqthost/Icons.h"

#include <QAction>
#include <QMenu>
#include <nvoptions/Options.hpp>

#include "nvqthost/ComponentPath.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/mainwindow/MainWindow.h"

namespace nvui {
namespace {

// The owner widget becomes the menu's Qt parent, so main_ deletes these menus when it is
// destroyed.
QMenu* NewMenu(QWidget* owner, const QString& name) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(name);
    return menu;
}

QMenu* SubMenu(QMenu* menu, const QString& name, const QString& caption) {
    auto* sub = new QMenu(caption, menu);
    sub->setObjectName(name);
    menu->addMenu(sub);
    return sub;
}

// An item that runs a command; a failure goes to the global report.
template <typename F>
QAction* Item(QMenu* menu, const QString& name, const QString& caption, F command) {
    auto* item = new QAction(caption, menu);
    item->setObjectName(name);
    // The command is copied into the slot lambda, and using the menu as the connection context
    // drops the connection when the menu is destroyed.
    QObject::connect(item, &QAction::triggered, menu, [command] { RunGuarded(command); });
    menu->addAction(item);
    return item;
}

QAction* CheckItem(QMenu* menu, const QString& name, const QString& caption, std::function<void(bool)> command) {
    auto* item = new QAction(caption, menu);
    item->setObjectName(name);
    item->setCheckable(true);
    // triggered delivers the check state Qt has just toggled to, so the command receives the new
    // value rather than the old one.
    QObject::connect(item, &QAction::triggered, menu, [command](bool checked) { RunGuarded([&] { command(checked); }); });
    menu->addAction(item);
    return item;
}

// Each clipboard command is tagged with the component path of the action that issued it.
std::string Origin(const QObject* item) { return ComponentPath(item).toStdString(); }

}  // namespace

// Qt reads a single '&' in a caption as a mnemonic marker, so each one is doubled. For example,
// "R&D" becomes "R&&D" and is shown as "R&D".
QString PlainMenuCaption(const std::string& text) {
    return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// A null action, or one with no data set, gives 0. That covers every fixed item, because only
// plugin entries get data.
int TPopupMenus::Tag(const QAction* item) { return item ? item->data().toInt() : 0; }

// The object is parented to main_, so it lives exactly as long as the main window. The three menu
// builders run in the constructor, so every member pointer is set before any menu can be shown.
TPopupMenus::TPopupMenus(TveMain& main) : QObject(&main), main_(main) {
    setObjectName(QStringLiteral("PopupMenus"));
    createDesktopMenu();
    createFormMenu();
    createVisualMenu();
}

void TPopupMenus::createDesktopMenu() {
    Popup_Desktop = NewMenu(&main_, QStringLiteral("Popup_Desktop"));
    QMenu* m = Popup_Desktop;
    // desktopPoint_ is read when the item runs, so it holds whatever OpenDesktopMenu stored before
    // the popup. Opening Popup_Desktop any other way reuses a stale point.
    Addform1 = Item(m, QStringLiteral("Addform1"), QStringLiteral("Add form"),
                    [this] { main_.Commands().AddFormAt(desktopPoint_.x(), desktopPoint_.y()); });
    m->addSeparator();
    Paste1 = Item(m, QStringLiteral("Paste1"), QStringLiteral("Paste"), [this] {
        // Paste1 is read when the handler runs, and by then the constructor has assigned it.
        main_.WithRepairOffer([this] { main_.Commands().Paste(Origin(Paste1)); });
    });
    m->addSeparator();
    Grid1 = SubMenu(m, QStringLiteral("Grid1"), QStringLiteral("Grid"));
    Show1 = CheckItem(Grid1, QStringLiteral("Show1"), QStringLiteral("Show"),
                      [this](bool on) { main_.Commands().SetDesktopShowGrid(on); });
    SnapTo1 = CheckItem(Grid1, QStringLiteral("SnapTo1"), QStringLiteral("Snap To"),
                        [this](bool on) { main_.Commands().SetDesktopSnapToGrid(on); });
    Appearence1 = SubMenu(Grid1, QStringLiteral("Appearence1"), QStringLiteral("Appearence"));
    // Dots and Lines each ignore the toggle state and force one fixed value. They are not an
    // exclusive group, so their check marks only become consistent again when prepareDesktopMenu
    // resyncs them on the next showing.
    Dots1 = CheckItem(Appearence1, QStringLiteral("Dots1"), QStringLiteral("Dots"),
                      [this](bool) { main_.Commands().SetDesktopShowDots(true); });
    Lines1 = CheckItem(Appearence1, QStringLiteral("Lines1"), QStringLiteral("Lines"),
                       [this](bool) { main_.Commands().SetDesktopShowDots(false); });
    m->addSeparator();
    ReloadDesktop1 = Item(m, QStringLiteral("ReloadDesktop1"), QStringLiteral("Reload Desktop"), [this] {
        main_.Commands().ReloadDesktop();
        main_.ApplyDesktopColour();
    });
    // Check marks and the Paste state are reloaded every time just before the menu appears.
    connect(Popup_Desktop, &QMenu::aboutToShow, this, [this] { prepareDesktopMenu(); });
}

void TPopupMenus::createFormMenu() {
    Popup_FormPanels = NewMenu(&main_, QStringLiteral("Popup_FormPanels"));
    QMenu* m = Popup_FormPanels;
    Addvisual1 = SubMenu(m, QStringLiteral("Addvisual1"), QStringLiteral("Add visual"));
    m->addSeparator();
    Copy1 = Item(m, QStringLiteral("Copy1"), QStringLiteral("Copy"), [this] { main_.Commands().Copy(Origin(Copy1)); });
    Cut1 = Item(m, QStringLiteral("Cut1"), QStringLiteral("Cut"), [this] { main_.Commands().Cut(Origin(Cut1)); });
    Paste2 = Item(m, QStringLiteral("Paste2"), QStringLiteral("Paste"), [this] {
        main_.WithRepairOffer([this] { main_.Commands().Paste(Origin(Paste2)); });
    });
    m->addSeparator();
    BringToFront1 = Item(m, QStringLiteral("BringToFront1"), QStringLiteral("Bring To Front"),
                         [this] { main_.Commands().BringToFront(); });
    SendToBack1 = Item(m, QStringLiteral("SendToBack1"), QStringLiteral("Send To Back"),
                       [this] { main_.Commands().SendToBack(); });
    m->addSeparator();
    OptimizeFormSize1 = Item(m, QStringLiteral("OptimizeFormSize1"), QStringLiteral("Optimize Form Size"),
                             [this] { main_.Commands().OptimizeFormSize(); });
    AddToTemplate1 = Item(m, QStringLiteral("AddToTemplate1"), QStringLiteral("Add To Template ..."),
                          [this] { main_.Commands().AddToTemplate(); });
    m->addSeparator();
    Grid2 = SubMenu(m, QStringLiteral("Grid2"), QStringLiteral("Grid"));
    Show2 = CheckItem(Grid2, QStringLiteral("Show2"), QStringLiteral("Show"),
                      [this](bool on) { main_.Commands().SetFormShowGrid(on); });
    SnapTo2 = CheckItem(Grid2, QStringLiteral("SnapTo2"), QStringLiteral("Snap To"),
                        [this](bool on) { main_.Commands().SetFormSnapToGrid(on); });
    Appearance1 = SubMenu(Grid2, QStringLiteral("Appearance1"), QStringLiteral("Appearance"));
    Dots2 = CheckItem(Appearance1, QStringLiteral("Dots2"), QStringLiteral("Dots"),
                      [this](bool) { main_.Commands().SetFormShowDots(true); });
    Lines2 = CheckItem(Appearance1, QStringLiteral("Lines2"), QStringLiteral("Lines"),
                       [this](bool) { main_.Commands().SetFormShowDots(false); });
    m->addSeparator();
    // The form and visual menus each have their own delete command, so each menu removes the kind
    // of object it was opened on.
    Delete1 = Item(m, QStringLiteral("Delete1"), QStringLiteral("Delete"),
                   [this] { main_.Commands().DeleteFormFromPopup(); });
    // Shown beside the item; the key works while the menu is open.
    Delete1->setShortcut(QKeySequence(Qt::Key_Delete));
    Delete1->setShortcutContext(Qt::WidgetShortcut);
    connect(Popup_FormPanels, &QMenu::aboutToShow, this, [this] { prepareFormMenu(); });
}

void TPopupMenus::createVisualMenu() {
    Popup_Visuals = NewMenu(&main_, QStringLiteral("Popup_Visuals"));
    QMenu* m = Popup_Visuals;
    Addsensor1 = SubMenu(m, QStringLiteral("Addsensor1"), QStringLiteral("Add sensor"));
    m->addSeparator();
    Replacewith1 = SubMenu(m, QStringLiteral("Replacewith1"), QStringLiteral("Replace With"));
    m->addSeparator();
    QuickPosition1 = SubMenu(m, QStringLiteral("QuickPosition1"), QStringLiteral("Quick Position"));
    // place returns a separate nullary command for each position, so the quick-position and
    // quick-resize items share one handler shape.
    const auto place = [this](nv::TQuickPlace where) { return [this, where] { main_.Commands().QuickPlace(where); }; };
    Bottom1 = Item(QuickPosition1, QStringLiteral("Bottom1"), QStringLiteral("Bottom"), place(nv::TQuickPlace::Bottom));
    Left1 = Item(QuickPosition1, QStringLiteral("Left1"), QStringLiteral("Left"), place(nv::TQuickPlace::Left));
    Right1 = Item(QuickPosition1, QStringLiteral("Right1"), QStringLiteral("Right"), place(nv::TQuickPlace::Right));
    Top1 = Item(QuickPosition1, QStringLiteral("Top1"), QStringLiteral("Top"), place(nv::TQuickPlace::Top));
    QuickResize1 = SubMenu(m, QStringLiteral("QuickResize1"), QStringLiteral("Quick Resize"));
    StrechHorizontally1 = Item(QuickResize1, QStringLiteral("StrechHorizontally1"), QStringLiteral("Strech Horizontally"),
                               place(nv::TQuickPlace::StretchHorizontally));
    StrechVertically1 = Item(QuickResize1, QStringLiteral("StrechVertically1"), QStringLiteral("Strech Vertically"),
                             place(nv::TQuickPlace::StretchVertically));
    m->addSeparator();
    Copy2 = Item(m, QStringLiteral("Copy2"), QStringLiteral("Copy"), [this] { main_.Commands().Copy(Origin(Copy2)); });
    Cut2 = Item(m, QStringLiteral("Cut2"), QStringLiteral("Cut"), [this] { main_.Commands().Cut(Origin(Cut2)); });
    m->addSeparator();
    Bringtofront2 = Item(m, QStringLiteral("Bringtofront2"), QStringLiteral("Bring to front"),
                         [this] { main_.Commands().BringToFront(); });
    Sendtoback2 = Item(m, QStringLiteral("Sendtoback2"), QStringLiteral("Send to back"),
                       [this] { main_.Commands().SendToBack(); });
    m->addSeparator();
    AddToTemplate2 = Item(m, QStringLiteral("AddToTemplate2"), QStringLiteral("Add To Template ..."),
                          [this] { main_.Commands().AddToTemplate(); });
    m->addSeparator();
    Delete2 = Item(m, QStringLiteral("Delete2"), QStringLiteral("Delete"),
                   [this] { main_.Commands().DeleteVisualFromPopup(); });
    // The plugin entries are rebuilt on every showing, so the menu reflects the current plugin
    // state. Any failure while rebuilding is routed through RunGuarded.
    connect(Popup_Visuals, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { rebuildPluginItems(); }); });
}

void TPopupMenus::BuildVisualPluginMenus() {
    // QMenu::clear deletes the actions the submenu owns, so calling this again replaces the
    // previous entries instead of appending duplicates.
    Addvisual1->clear();
    Replacewith1->clear();
    // Both submenus receive one entry per plugin name, in the same order. Their object names stay
    // empty because nothing looks these entries up by name.
    for (const std::string& name : main_.Commands().VisualPluginNames()) {
        // The name travels with the item: its caption may differ ("&").
        Item(Addvisual1, QString(), PlainMenuCaption(name), [this, name] { main_.Commands().AddVisual(name); });
        Item(Replacewith1, QString(), PlainMenuCaption(name), [this, name] { main_.Commands().ReplaceWith(name); });
    }
}

void TPopupMenus::BuildSensorMenu() {
    // Clearing also deletes the previous Text1 action, so the member is reassigned just below on
    // every call.
    Addsensor1->clear();
    Text1 = Item(Addsensor1, QStringLiteral("Text1"), QStringLiteral("Text"), [this] {
        // The new text is edited in the inspector's property grid.
        if (main_.Commands().AddText()) main_.ShowInspectorProperties();
    });
    // Built after the windows got their icons: this one takes its own.
    Text1->setIcon(NamedIcon(QStringLiteral("nv-text")));
    for (const nv::TSensorMenuEntry& entry : main_.Commands().SensorMenu()) {
        // Each plugin gets its own submenu holding its sensors, with both captions escaped for
        // '&'.
        auto* plugin = new QMenu(PlainMenuCaption(entry.PluginName), Addsensor1);
        Addsensor1->addMenu(plugin);
        for (const std::string& sensor : entry.Sensors)
            Item(plugin, QString(), PlainMenuCaption(sensor), [this, name = entry.PluginName, sensor] {
                main_.Commands().AddSensorFromMenu(name, sensor);
            });
    }
}

// This stores the point in desktop-picture coordinates for Add form, while the menu itself appears
// at the screen position.
void TPopupMenus::OpenDesktopMenu(const QPoint& picturePoint, const QPoint& globalPoint) {
    desktopPoint_ = picturePoint;
    Popup_Desktop->popup(globalPoint);
}

// Options are the source of truth here, so the check marks are rewritten from them rather than
// trusted from the last click. Lines is checked exactly when Dots is not.
void TPopupMenus::prepareDesktopMenu() {
    const nv::TOptions& options = main_.Session().Options();
    Show1->setChecked(options.Visual.ShowGrid);
    SnapTo1->setChecked(options.Visual.SnapToGrid);
    Dots1->setChecked(options.Visual.ShowDot);
    Lines1->setChecked(!options.Visual.ShowDot);
    // Paste on the desktop only makes sense when the clipboard holds forms.
    Paste1->setEnabled(main_.Commands().ClipboardHoldsForms());
}

// This mirrors prepareDesktopMenu but reads the form-panel grid options. Paste is enabled only
// when the clipboard holds visuals, which can be dropped onto a form.
void TPopupMenus::prepareFormMenu() {
    const nv::TOptions& options = main_.Session().Options();
    Show2->setChecked(options.Visual.FormPanelOptions.ShowGrid);
    SnapTo2->setChecked(options.Visual.FormPanelOptions.SnapToGrid);
    Dots2->setChecked(options.Visual.FormPanelOptions.ShowDot);
    Lines2->setChecked(!options.Visual.FormPanelOptions.ShowDot);
    Paste2->setEnabled(main_.Commands().ClipboardHoldsVisuals());
}

void TPopupMenus::rebuildPluginItems() {
    // actions() returns a copy of the list, so removing entries inside the loop does not disturb
    // the iteration. Actions whose tag is at least kPluginItemTag count as the previous showing's
    // plugin entries.
    for (QAction* item : Popup_Visuals->actions())
        if (Tag(item) >= kPluginItemTag) {
            Popup_Visuals->removeAction(item);
            // Deletion is deferred to the event loop rather than done immediately inside the
            // aboutToShow handler.
            item->deleteLater();
        }
    const std::vector<nv::TPluginMenuItem> items = main_.Commands().PluginMenuItems();
    // With no plugin items, nothing is added and in particular no extra separator is inserted.
    if (items.empty()) return;
    for (const nv::TPluginMenuItem& entry : items) {
        auto* item = new QAction(PlainMenuCaption(entry.Caption), Popup_Visuals);
        // The tag is offset by the plugin's index: index 2 is stored as kPluginItemTag + 2. This
        // keeps plugin items above the untagged value 0 that fixed items report.
        item->setData(kPluginItemTag + entry.Index);
        item->setStatusTip(QString::fromStdString(entry.Hint));
        // The hint appears both in the status bar and as the tooltip.
        item->setToolTip(item->statusTip());
        connect(item, &QAction::triggered, this,
                [this, index = entry.Index] { RunGuarded([&] { main_.Commands().RunPluginMenuItem(index); }); });
        // Inserting before Delete2 keeps the entries in list order between the existing separator
        // and Delete2.
        Popup_Visuals->insertAction(Delete2, item);
    }
    // This separator divides the plugin block from Delete2 and carries its own tag,
    // kPluginSeparatorTag.
    auto* separator = new QAction(Popup_Visuals);
    separator->setSeparator(true);
    separator->setData(kPluginSeparatorTag);
    Popup_Visuals->insertAction(Delete2, separator);
}

}  // namespace nvui
