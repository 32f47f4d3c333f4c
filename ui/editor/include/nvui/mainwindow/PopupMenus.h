// The three pop-up menus of the design surface: the desktop's (opened on a
// right-button release over the desktop picture), the form panels' and the
// visual panels' (opened by the panels). Each item runs one editing command;
// check marks and Paste follow the options and the clipboard at every
// opening, and the visual menu asks the plug-in for its own items each time.
#pragma once

#include <QObject>
#include <QPoint>
#include <string>

class QAction;
class QMenu;

namespace nvui {

class TveMain;

class TPopupMenus : public QObject {
    Q_OBJECT
public:
    // The menus belong to the main window (their component paths start with
    // its name); the commands are reached through it when an item runs.
    explicit TPopupMenus(TveMain& main);

    // "Add visual" and "Replace With": one item per visual plug-in, sorted.
    void BuildVisualPluginMenus();
    // "Add sensor": "Text", then one menu per general plug-in with its sensors.
    void BuildSensorMenu();

    // Remembers the point of the desktop picture and opens the desktop menu
    // at it (screen point given).
    void OpenDesktopMenu(const QPoint& picturePoint, const QPoint& globalPoint);
    QPoint DesktopPoint() const { return desktopPoint_; }

    // The items the visual's plug-in adds carry tags from this one on; the
    // separator after them carries kPluginSeparatorTag.
    static constexpr int kPluginItemTag = 1000;
    static constexpr int kPluginSeparatorTag = 99999;
    static int Tag(const QAction* item);

    QMenu* Popup_Desktop = nullptr;
    QAction* Addform1 = nullptr;
    QAction* Paste1 = nullptr;
    QMenu* Grid1 = nullptr;
    QAction* Show1 = nullptr;
    QAction* SnapTo1 = nullptr;
    QMenu* Appearence1 = nullptr;
    QAction* Dots1 = nullptr;
    QAction* Lines1 = nullptr;
    QAction* ReloadDesktop1 = nullptr;

    QMenu* Popup_FormPanels = nullptr;
    QMenu* Addvisual1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Paste2 = nullptr;
    QAction* BringToFront1 = nullptr;
    QAction* SendToBack1 = nullptr;
    QAction* OptimizeFormSize1 = nullptr;
    QAction* AddToTemplate1 = nullptr;
    QMenu* Grid2 = nullptr;
    QAction* Show2 = nullptr;
    QAction* SnapTo2 = nullptr;
    QMenu* Appearance1 = nullptr;
    QAction* Dots2 = nullptr;
    QAction* Lines2 = nullptr;
    QAction* Delete1 = nullptr;

    QMenu* Popup_Visuals = nullptr;
    QMenu* Addsensor1 = nullptr;
    QAction* Text1 = nullptr;
    QMenu* Replacewith1 = nullptr;
    QMenu* QuickPosition1 = nullptr;
    QAction* Bottom1 = nullptr;
    QAction* Left1 = nullptr;
    QAction* Right1 = nullptr;
    QAction* Top1 = nullptr;
    QMenu* QuickResize1 = nullptr;
    QAction* StrechHorizontally1 = nullptr;
    QAction* StrechVertically1 = nullptr;
    QAction* Copy2 = nullptr;
    QAction* Cut2 = nullptr;
    QAction* Bringtofront2 = nullptr;
    QAction* Sendtoback2 = nullptr;
    QAction* AddToTemplate2 = nullptr;
    QAction* Delete2 = nullptr;

private:
    void createDesktopMenu();
    void createFormMenu();
    void createVisualMenu();
    void prepareDesktopMenu();
    void prepareFormMenu();
    // Removes the plug-in's items of the last opening and inserts the
    // current visual's before "Delete".
    void rebuildPluginItems();

    TveMain& main_;
    QPoint desktopPoint_;
};

// A caption shown as given: "&" is not taken as an accelerator mark.
QString PlainMenuCaption(const std::string& text);

}  // namespace nvui
