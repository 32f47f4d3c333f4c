/*
 * Builds the plugin palette tool window, tagged with the Palette tool-window kind. It has four
 * tabbed pages, each a single icon-mode list made by one helper, with the base window's opacity
 * slider below them. Only the Events list gets fixed entries here, one caption per mouse event.
 * The other three lists start empty and are kept as members for other code to fill.
 */
#include "nvui/PluginPalette.h"

#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nvui {
namespace {

// Wraps each list in its own page with zero margins, so the tab shows only the list. The page
// takes the tab's object name and the list its own, and the caller gets the list back, not the
// page.
QListWidget* addListPage(QTabWidget* pages, const QString& tabName, const QString& caption,
                         const QString& listName) {
    auto* page = new QWidget(pages);
    page->setObjectName(tabName);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(page);
    list->setObjectName(listName);
    // Icon mode with Adjust lays the icons out again whenever the page resizes, and Static
    // movement stops the user dragging them out of order.
    list->setViewMode(QListView::IconMode);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    layout->addWidget(list);
    pages->addTab(page, caption);
    return list;
}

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
    listEvent->addItems({QStringLiteral("Left Button Down"), QStringLiteral("Left Button Up"),
                         QStringLiteral("Right Button Down"), QStringLiteral("Right Button Up"),
                         QStringLiteral("Middle Button Down"), QStringLiteral("Middle Button Up"),
                         QStringLiteral("Double click"), QStringLiteral("Mouse Move Over")});
    PageControl1->setCurrentIndex(0);
    layout->addWidget(PageControl1);
    // Added after the tabs so the slider sits under them.
    addAlphaTrackBar(layout);
    move(50, 50);
    resize(220, 300);
}

}  // namespace nvui
