/*
 * Plug-in palette tool window with four icon-view tabs. The visual, general and extended lists are
 * rebuilt from the session on every show and emptied on every hide, while the events tab holds a
 * fixed list. List drag-and-drop is off; instead an event filter on the visual and general
 * viewports records a left press. Once the mouse moves past kDragThreshold, it encodes the pressed
 * item with EncodePaletteDrag and runs a copy drag. Item icons come from the library registered
 * for the class id and fall back to shared generic icons.
 */
#include "nvui/sensors/PluginPalette.h"

#include <QDrag>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include <nvplatform/ComPtr.hpp>
#include <nvplatform/Registry.hpp>
#include <nvplatform/resources.h>
#include <nvsession/EditorSession.hpp>

#include "nvqthost/Icons.h"
#include "nvui/sensors/PaletteDrag.h"

namespace nvui {
namespace {

// Builds one tab page holding a margin-less icon-mode list and returns the list; the caller keeps
// it by the object name given here.
QListWidget* addListPage(QTabWidget* pages, const QString& tabName, const QString& caption,
                         const QString& listName) {
    auto* page = new QWidget(pages);
    page->setObjectName(tabName);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(page);
    list->setObjectName(listName);
    // Read by its page's caption, as the tab names it.
    list->setAccessibleName(caption + QStringLiteral(" plug-ins"));
    list->setViewMode(QListView::IconMode);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setIconSize(QSize(32, 32));
    list->setWordWrap(true);
    // Drags start here, by the palette's own rule.
    list->setDragEnabled(false);
    layout->addWidget(list);
    pages->addTab(page, caption);
    return list;
}

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TvePlugin::TvePlugin(QWidget* parent)
    : TToolWindow(QStringLiteral("vePlugin"), QStringLiteral("Plugin Palette"), parent) {
    SetToolWindowKind(nv::TToolWindowKind::Palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    listVis = addListPage(PageControl1, QStringLiteral("tabVis"), QStringLiteral("Visual"),
                          QStringLiteral("listVis"));
    listGen = addListPage(PageControl1, QStringLiteral("tabGen"), QStringLiteral("General"),
                          QStringLiteral("listGen"));
    listEx = addListPage(PageControl1, QStringLiteral("tabEx"), QStringLiteral("Extended"),
                         QStringLiteral("listEx"));
    listEvent = addListPage(PageControl1, QStringLiteral("tabEvents"), QStringLiteral("Events"),
                            QStringLiteral("listEvent"));
    // The events list is not touched by Clear, so these fixed items survive every hide and show.
    listEvent->addItems({QStringLiteral("Left Button Down"), QStringLiteral("Left Button Up"),
                         QStringLiteral("Right Button Down"), QStringLiteral("Right Button Up"),
                         QStringLiteral("Middle Button Down"), QStringLiteral("Middle Button Up"),
                         QStringLiteral("Double click"), QStringLiteral("Mouse Move Over")});
    // Only the visual and general lists sort by name; extensions stay in the order Fill supplies
    // them.
    listVis->setSortingEnabled(true);
    listGen->setSortingEnabled(true);
    // Mouse events for a list arrive on its viewport, so that is where the filter goes, and only
    // on the two lists that can start drags.
    for (QListWidget* list : {listVis, listGen}) list->viewport()->installEventFilter(this);
    PageControl1->setCurrentIndex(0);
    layout->addWidget(PageControl1);
    addAlphaTrackBar(layout);
    move(50, 50);
    // Wide enough to show its four tabs: none hides behind the tab bar's arrows.
    const QMargins margins = layout->contentsMargins();
    // The frame counts on both sides of the tab widget. For example, a tab bar hint of 230 with a
    // 2-pixel frame and 2-pixel margins gives 230 + 4 + 4 + 8 = 246, which beats the 220 minimum.
    const int frame = 2 * PageControl1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, PageControl1);
    const int tabs = PageControl1->tabBar()->sizeHint().width() + frame + margins.left() + margins.right() + 8;
    resize(std::max(220, tabs), 300);
}

void TvePlugin::showEvent(QShowEvent* event) {
    TToolWindow::showEvent(event);
    // Filling on each show and clearing on each hide means the lists reflect the session as it is
    // when the palette appears.
    Fill();
}

void TvePlugin::hideEvent(QHideEvent* event) {
    TToolWindow::hideEvent(event);
    Clear();
}

void TvePlugin::Clear() {
    for (QListWidget* list : {listVis, listGen, listEx}) list->clear();
    // Drops any recorded press so a drag cannot start from a list that has just been emptied.
    pressedList_.clear();
}

void TvePlugin::Fill() {
    // Without a session the lists stay empty, since they were already cleared on hide.
    if (!session_) return;
    std::vector<TPaletteEntry> visuals, generals, extensions;
    const nv::TVISPlugInList& vis = session_->VisPlugins();
    for (int i = 0; i < vis.Count(); ++i)
        visuals.push_back({FromUtf8(vis.Items(i).Name()), FromUtf8(nv::guidToString(vis.Items(i).Guid()))});
    const nv::TGenPlugInList& gen = session_->GenPlugins();
    for (int i = 0; i < gen.Count(); ++i)
        if (const nv::TGenPlugIn* plugin = gen.Entry(i))
            generals.push_back({FromUtf8(plugin->Name()), FromUtf8(nv::guidToString(plugin->Guid()))});
    const nv::TNMLXPlugInList& nmlx = session_->NMLXPlugins();
    for (int i = 0; i < nmlx.Count(); ++i)
        extensions.push_back({FromUtf8(nmlx.Items(i).Name()), FromUtf8(nv::guidToString(nmlx.Items(i).Guid()))});
    FillLists(visuals, generals, extensions);
}

void TvePlugin::FillLists(const std::vector<TPaletteEntry>& visuals, const std::vector<TPaletteEntry>& generals,
                          const std::vector<TPaletteEntry>& extensions) {
    Clear();
    // The generic icons are loaded once, on the first fill; only the visual one is tested, as all
    // three are set together.
    if (genericVisual_.isNull()) {
        genericVisual_ = NamedIcon(QStringLiteral("nv-visual"));
        genericGeneral_ = NamedIcon(QStringLiteral("nv-sensor"));
        genericExtension_ = NamedIcon(QStringLiteral("nv-extension"));
    }
    for (const TPaletteEntry& entry : visuals) AddEntry(entry.Name, entry.ClassId, listVis);
    for (const TPaletteEntry& entry : generals) AddEntry(entry.Name, entry.ClassId, listGen);
    for (const TPaletteEntry& entry : extensions) AddEntry(entry.Name, entry.ClassId, listEx);
}

// Looks up the class's InProcServer32 key and reads its default value as a library path, which
// must name an existing file. The first NvGetFileIcon call passes no buffer and reads back the
// size; the second fills a buffer of that size with PNG data. Any failed step, or a size of 0,
// returns a null icon.
QIcon TvePlugin::LibraryIcon(const QString& classId) {
    const nv::RegistryKey key = nv::RegistryKey::open(
        HKEY_CLASSES_ROOT, "CLSID\\" + classId.toStdString() + "\\InProcServer32");
    if (!key) return {};
    const std::optional<std::string> library = key.readString("");
    if (!library || library->empty() || !QFileInfo(QString::fromStdString(*library)).isFile()) return {};
    DWORD size = 0;
    if (!NvGetFileIcon(library->c_str(), nullptr, &size) || size == 0) return {};
    QByteArray png(int(size), Qt::Uninitialized);
    if (!NvGetFileIcon(library->c_str(), reinterpret_cast<BYTE*>(png.data()), &size)) return {};
    QPixmap picture;
    if (!picture.loadFromData(png, "PNG")) return {};
    QIcon icon;
    // Both 32 and 16 pixel versions are added so the icon has a pixmap for either size.
    icon.addPixmap(picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon.addPixmap(picture.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return icon;
}

QListWidgetItem* TvePlugin::AddEntry(const QString& name, const QString& classId, QListWidget* list) {
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, classId);
    item->setToolTip(name);
    QIcon icon = LibraryIcon(classId);
    // A null library icon falls back by list: visual, general, or the extension icon for any other
    // list.
    if (icon.isNull()) icon = list == listVis ? genericVisual_ : list == listGen ? genericGeneral_ : genericExtension_;
    item->setIcon(icon);
    list->addItem(item);
    return item;
}

QMimeData* TvePlugin::DragDataFor(const QListWidget* list, const QListWidgetItem* item) const {
    // Only the visual and general lists can be dragged from. The source name is the list's object
    // name, which the drop targets' AcceptsDragFrom checks.
    if (!item || (list != listVis && list != listGen)) return nullptr;
    return EncodePaletteDrag({list->objectName(), item->data(Qt::UserRole).toString(), item->text()});
}

bool TvePlugin::eventFilter(QObject* watched, QEvent* event) {
    // Maps the watched viewport back to its list; events for anything else go to the base filter.
    QListWidget* list = watched == listVis->viewport() ? listVis : watched == listGen->viewport() ? listGen : nullptr;
    if (!list) return TToolWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Only a left press arms a drag, recording which list and where.
            pressedList_ = list;
            pressedAt_ = mouse->position().toPoint();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // Releasing before the threshold is reached cancels the pending drag.
        pressedList_.clear();
        break;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Moves without a recorded left press on this same list fall through to normal handling.
        if (pressedList_ != list || !(mouse->buttons() & Qt::LeftButton)) break;
        const QPoint moved = mouse->position().toPoint() - pressedAt_;
        // Distance is the larger axis offset, e.g. a move of (3, -4) counts as 4. Moves below the
        // threshold are consumed so the list does not act on them.
        if (std::max(std::abs(moved.x()), std::abs(moved.y())) < kDragThreshold) return true;
        // The dragged item is the one under the press point, not under the current cursor. The
        // press is cleared first so moves after the drag ends cannot start another.
        QListWidgetItem* item = list->itemAt(pressedAt_);
        pressedList_.clear();
        // Pressing on empty space gives no item and so no data; the move is still consumed.
        if (QMimeData* data = DragDataFor(list, item)) {
            list->setCurrentItem(item);
            auto* drag = new QDrag(list);
            drag->setMimeData(data);
            drag->setPixmap(item->icon().pixmap(32, 32));
            // exec blocks until the drop finishes or is cancelled.
            drag->exec(Qt::CopyAction);
        }
        return true;
    }
    default:
        break;
    }
    return TToolWindow::eventFilter(watched, event);
}

}  // namespace nvui
