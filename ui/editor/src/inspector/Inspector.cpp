/*
 * Implements the object inspector tool window: a two-column property grid and a content list on
 * two tabs, a tool bar, a content context menu and undo/redo shortcuts. Edits go through
 * nv::TInspectorEdits, built over the nv::TEditorCommands passed to SetCommands. With no commands
 * the grid shows a single disabled "-" row. BuildGrid fills rows from the command layer's item
 * list, sorts them by upper-cased name, and colours each row as required, known to the primary
 * node's editor-support entry, or unknown. The property delegate reports button clicks, commits
 * and edit starts through lambdas, and stores are deferred by a zero-delay timer. Handlers run
 * inside RunGuarded, and an event filter adds right-click hints, palette drops and content-list
 * keys.
 */
#include "nvui/inspector/Inspector.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <nv2/NV2PlugInTypes.h>
#include <nvcommands/EditorCommands.hpp>
#include <nvcommands/InspectorEdits.hpp>
#include <nvoptions/Color.hpp>
#include <nvplatform/ComPtr.hpp>
#include <nvplatform/com.h>

#include "nvqthost/ComponentPath.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/tutorials/HintWin.h"
#include "nvui/inspector/PropertyDelegate.h"
#include "nvui/inspector/ValueDialogs.h"
#include "nvui/mainwindow/PopupMenus.h"
#include "nvui/sensors/PaletteDrag.h"

namespace nvui {
namespace {

// The hint pops up over the button and shows in the main window's status
// bar, as every other tool button's does.
QToolButton* addToolButton(QToolBar* bar, const QString& name, const QString& text, const QString& hint) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setStatusTip(hint);
    bar->addWidget(button);
    return button;
}

QColor ToQColor(nv::TColor color) {
    const uint32_t rgb = nv::ColorToRGB(color);
    // ColorToRGB puts red in the lowest byte, green in the next and blue in the third. For example
    // 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Returns the first item whose name equals key exactly, case included, as a pointer into the
// list's own storage, or nullptr when none matches.
const nv::TOIItem* ItemNamed(const nv::TOIItemList& list, const QString& key) {
    const std::string name = key.toStdString();
    for (const nv::TOIItem& item : list.Items())
        if (item.Name == name) return &item;
    return nullptr;
}

// A placeholder visual, or a sensor that polls nothing.
bool PlugInMissing(const nv::TEdRawNode& node) {
    // Only visual and sensor nodes can report a missing plug-in. Forms, text and every other node
    // type give false.
    if (node.NodeType() == nv::ntVisual) return nv::IsPlugInMissing(static_cast<const nv::TEdVisualNode&>(node));
    if (node.NodeType() == nv::ntSensor) return nv::IsPlugInMissing(static_cast<const nv::TEdSensorNode&>(node));
    return false;
}

// A content entry's caption, marked when its plug-in is not installed.
QString MarkedCaption(const std::string& name, const nv::TEdRawNode& node) {
    QString caption = Q(name);
    if (PlugInMissing(node)) caption += QLatin1Char(' ') + QLatin1String(nv::kNotInstalledText);
    return caption;
}

// The test ignores case, so "left" and "Top" both count. HEIGHT and WIDTH are not sides.
bool IsSide(const QString& key) {
    const QString upper = key.toUpper();
    return upper == QLatin1String("LEFT") || upper == QLatin1String("TOP") || upper == QLatin1String("RIGHT") ||
           upper == QLatin1String("BOTTOM");
}

}  // namespace

TveInspector::TveInspector(QWidget* parent)
    : TToolWindow(QStringLiteral("veInspector"), QStringLiteral("Object Inspector"), parent) {
    SetToolWindowKind(nv::TToolWindowKind::OI);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolButton1 = addToolButton(ToolBar1, QStringLiteral("ToolButton1"), QStringLiteral("Up"),
                                QStringLiteral("Up one level"));
    ToolButton3 = addToolButton(ToolBar1, QStringLiteral("ToolButton3"), QStringLiteral("Add"),
                                QStringLiteral("Add parameter"));
    adddropdownmenu = new QMenu(ToolButton3);
    adddropdownmenu->setObjectName(QStringLiteral("adddropdownmenu"));
    ToolButton3->setMenu(adddropdownmenu);
    ToolButton3->setPopupMode(QToolButton::MenuButtonPopup);
    ToolButton4 = addToolButton(ToolBar1, QStringLiteral("ToolButton4"), QStringLiteral("Delete"),
                                QStringLiteral("Delete parameter"));
    ToolBar1->addSeparator();
    ToolButton6 = addToolButton(ToolBar1, QStringLiteral("ToolButton6"), QStringLiteral("Move Up"),
                                QStringLiteral("Move the selected content up"));
    ToolButton7 = addToolButton(ToolBar1, QStringLiteral("ToolButton7"), QStringLiteral("Move Down"),
                                QStringLiteral("Move the selected content down"));
    // The move buttons start disabled because TabChanged is connected only after the Properties
    // tab is already current, so it never runs for that first tab.
    ToolButton6->setEnabled(false);
    ToolButton7->setEnabled(false);
    layout->addWidget(ToolBar1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* tabProps = new QWidget(PageControl1);
    tabProps->setObjectName(QStringLiteral("tabProps"));
    auto* propsLayout = new QVBoxLayout(tabProps);
    propsLayout->setContentsMargins(0, 0, 0, 0);
    // The grid starts with the same single disabled "-" row that BuildGrid shows when there is
    // nothing to inspect.
    listProps = new QTableWidget(1, 2, tabProps);
    listProps->setObjectName(QStringLiteral("listProps"));
    listProps->setAccessibleName(QStringLiteral("Properties"));
    listProps->horizontalHeader()->hide();
    listProps->verticalHeader()->hide();
    listProps->setColumnWidth(0, 90);
    listProps->horizontalHeader()->setStretchLastSection(true);
    listProps->verticalHeader()->setDefaultSectionSize(18);
    listProps->verticalHeader()->setMinimumSectionSize(18);
    listProps->setSelectionMode(QAbstractItemView::SingleSelection);
    // A cell opens for editing on a click on an already selected cell, on the edit key, or on
    // typing. Double clicks go to DoubleClickRow instead.
    listProps->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    listProps->setShowGrid(true);
    listProps->setItem(0, 0, new QTableWidgetItem(QStringLiteral("-")));
    listProps->setItem(0, 1, new QTableWidgetItem(QStringLiteral("-")));
    listProps->setEnabled(false);
    // Drops and mouse presses arrive at the viewport, not the table, so the filter and drop
    // acceptance are set there.
    listProps->viewport()->setAcceptDrops(true);
    listProps->viewport()->installEventFilter(this);
    delegate_ = new TPropertyDelegate(
        [this](int row) {
            // The dialog opens once the closed editor is gone.
            const QString key = RowKey(row);
            QTimer::singleShot(0, this, [this, key] { RunGuarded([&] { EllipsisRow(RowOf(key)); }); });
        },
        [this](int row, const QString& text) {
            // The objects the edit began on take the text, even when a click
            // on another object committed the editor: by the time the store
            // runs, the grid may show that other object.
            const std::string key = RowKey(row).toStdString();
            nv::TEditTarget target = editTarget_;
            // If the edit-start target belongs to another key, or none was recorded, a fresh
            // target is begun for this row's key at commit time.
            if (target.Key != key) target = edits_ ? edits_->BeginEdit(key) : nv::TEditTarget{};
            QTimer::singleShot(0, this, [this, target, text] { RunGuarded([&] { StoreEdit(target, text); }); });
        },
        listProps,
        [this](int row) { editTarget_ = edits_ ? edits_->BeginEdit(RowKey(row).toStdString()) : nv::TEditTarget{}; });
    listProps->setItemDelegate(delegate_);
    connect(listProps, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { RunGuarded([&] { DoubleClickRow(row); }); });
    // The tool bar stays disabled until BuildGrid finds items.
    ToolBar1->setEnabled(false);
    propsLayout->addWidget(listProps);
    PageControl1->addTab(tabProps, QStringLiteral("Properties"));

    auto* tabContent = new QWidget(PageControl1);
    tabContent->setObjectName(QStringLiteral("tabContent"));
    auto* contentLayout = new QVBoxLayout(tabContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLV = new QTreeWidget(tabContent);
    contentLV->setObjectName(QStringLiteral("contentLV"));
    contentLV->setAccessibleName(QStringLiteral("Content"));
    contentLV->setColumnCount(1);
    contentLV->setHeaderLabels({QStringLiteral("Item Name")});
    contentLV->setHeaderHidden(true);
    contentLV->setRootIsDecorated(false);
    contentLV->setSelectionBehavior(QAbstractItemView::SelectRows);
    contentLV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    contentLV->setContextMenuPolicy(Qt::CustomContextMenu);
    // This filter is on the list widget itself, because it handles key presses rather than
    // viewport mouse and drag events.
    contentLV->installEventFilter(this);
    contentLayout->addWidget(contentLV);
    PageControl1->addTab(tabContent, QStringLiteral("Content"));
    PageControl1->setCurrentIndex(0);
    layout->addWidget(PageControl1);

    ContentPopup = new QMenu(this);
    ContentPopup->setObjectName(QStringLiteral("ContentPopup"));
    ReplaceWith1 = ContentPopup->addMenu(QStringLiteral("Replace With"));
    ReplaceWith1->setObjectName(QStringLiteral("ReplaceWith1"));
    ContentPopup->addSeparator();
    AddToTemplate1 = ContentPopup->addAction(QStringLiteral("Add To Template ..."));
    AddToTemplate1->setObjectName(QStringLiteral("AddToTemplate1"));
    ContentPopup->addSeparator();
    Delete1 = ContentPopup->addAction(QStringLiteral("Delete"));
    Delete1->setObjectName(QStringLiteral("Delete1"));

    connect(ToolButton1, &QToolButton::clicked, this, [this] { RunGuarded([&] { ToolButton1Click(); }); });
    connect(ToolButton3, &QToolButton::clicked, this, [this] { RunGuarded([&] { ToolButton3Click(); }); });
    connect(adddropdownmenu, &QMenu::aboutToShow, this, [this] { RunGuarded([&] { FillAddMenu(); }); });
    connect(ToolButton4, &QToolButton::clicked, this, [this] { RunGuarded([&] { ToolButton4Click(); }); });
    connect(ToolButton6, &QToolButton::clicked, this, [this] { RunGuarded([&] { MoveContentEntry(-1); }); });
    connect(ToolButton7, &QToolButton::clicked, this, [this] { RunGuarded([&] { MoveContentEntry(1); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });
    connect(contentLV, &QTreeWidget::itemDoubleClicked, this, [this] { RunGuarded([&] { ContentDoubleClick(); }); });
    connect(contentLV, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu is rebuilt before it pops up, so its entries match the selection at that
        // moment.
        RunGuarded([&] { PrepareContentPopup(); });
        ContentPopup->popup(contentLV->viewport()->mapToGlobal(at));
    });
    connect(Delete1, &QAction::triggered, this, [this] { RunGuarded([&] { ContentDelete(); }); });
    connect(AddToTemplate1, &QAction::triggered, this, [this] { RunGuarded([&] { ContentAddToTemplate(); }); });

    // Undo and redo of the document while the grid is not editing a text
    // (an open text editor keeps its own Ctrl+Z).
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    // WindowShortcut makes the shortcut fire while any widget in the inspector's window has focus.
    // The GridEditing test then leaves Ctrl+Z to an open cell editor.
    undo->setContext(Qt::WindowShortcut);
    connect(undo, &QShortcut::activated, this, [this] {
        if (commands_ && !GridEditing())
            RunGuarded([&] { commands_->Undo(); });
    });
    // Both Ctrl+Shift+Z and Ctrl+Y redo.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        auto* redo = new QShortcut(keys, this);
        redo->setContext(Qt::WindowShortcut);
        connect(redo, &QShortcut::activated, this, [this] {
            if (commands_ && !GridEditing())
                RunGuarded([&] { commands_->Redo(); });
        });
    }

    addAlphaTrackBar(layout);
    move(50, 50);
    resize(200, 400);
}

TveInspector::~TveInspector() = default;

void TveInspector::SetCommands(nv::TEditorCommands* commands) {
    commands_ = commands;
    // Each commands pointer gets a new edits object. A null pointer drops edits_ and shows the
    // placeholder grid at once, while a non-null one does not rebuild here.
    edits_ = commands ? std::make_unique<nv::TInspectorEdits>(*commands) : nullptr;
    if (!commands) BuildGrid();
}

THintWin* TveInspector::Hint() {
    // Without hint_, the method searches the top-level widgets for a THintWin named "HintWin" on
    // every call, and returns nullptr if none exists.
    if (hint_) return hint_;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* hint = qobject_cast<THintWin*>(window); hint && hint->objectName() == QLatin1String("HintWin"))
            return hint;
    return nullptr;
}

bool TveInspector::GridEditing() const {
    // An open cell editor is a child of the grid and has the focus.
    const QWidget* focus = QApplication::focusWidget();
    // Focus on the grid itself is not editing. Only a focused descendant of the grid counts.
    return focus && focus != listProps && listProps->isAncestorOf(focus);
}

// ---------------------------------------------------------------- the grid

QString TveInspector::RowKey(int row) const {
    // Rows out of range, including the -1 that rowAt gives below the last row, produce an empty
    // key.
    const QTableWidgetItem* key = row >= 0 && row < listProps->rowCount() ? listProps->item(row, 0) : nullptr;
    return key ? key->text() : QString();
}

int TveInspector::RowOf(const QString& key) const {
    // The scan returns the first row whose key matches exactly, case included, or -1.
    for (int row = 0; row < listProps->rowCount(); ++row)
        if (RowKey(row) == key) return row;
    return -1;
}

void TveInspector::ApplyRowColours(int row, const QString& key) {
    const nv::TOIOptions& colours = commands_->Session().Options().OI;
    const std::string name = key.toStdString();
    const nv::TOIItem item = commands_->ItemList().Find(name);
    const QString upper = key.toUpper();
    // A row counts as required when its support flag says so, when its item has an empty name, or
    // when its name is LEFT, TOP, HEIGHT, WIDTH or ID in any case.
    const bool required = item.Support.Required || item.Name.empty() || upper == QLatin1String("LEFT") ||
                          upper == QLatin1String("TOP") || upper == QLatin1String("HEIGHT") ||
                          upper == QLatin1String("WIDTH") || upper == QLatin1String("ID");
    nv::TColor background, foreground;
    if (required) {
        background = colours.RequiredBackgroundColor;
        foreground = colours.RequiredFontColor;
    } else if (knownNames_.contains(upper)) {
        background = colours.BackgroundColor;
        foreground = colours.FontColor;
    } else {
        background = colours.NonBackgroundColor;
        foreground = colours.NonFontColor;
    }
    QTableWidgetItem* cell = listProps->item(row, 0);
    // The colours go into custom data roles on the key cell rather than into its brushes.
    cell->setData(kRoleBackground, ToQColor(background));
    cell->setData(kRoleForeground, ToQColor(foreground));
}

void TveInspector::BuildGrid() {
    // A cell still being edited is stored into the objects it was opened
    // for before the grid shows others.
    delegate_->CommitOpenEditor();
    // Updates stay off while rows are replaced. Both return paths turn them back on.
    listProps->setUpdatesEnabled(false);
    const bool empty = !commands_ || commands_->ItemList().Count() == 0;
    if (empty) {
        listProps->clearContents();
        listProps->setRowCount(1);
        listProps->setItem(0, 0, new QTableWidgetItem(QStringLiteral("-")));
        listProps->setItem(0, 1, new QTableWidgetItem(QStringLiteral("-")));
        listProps->setEnabled(false);
        ToolBar1->setEnabled(false);
        setWindowTitle(QStringLiteral("Object Inspector"));
        listProps->setUpdatesEnabled(true);
        return;
    }
    listProps->setEnabled(true);
    ToolBar1->setEnabled(true);
    const nv::TOIItemList& items = commands_->ItemList();
    listProps->setRowCount(items.Count());

    // The primary node's editor-support list decides which rows are known.
    VisualListIndex = GeneralListIndex = SensorListIndex = -1;
    knownNames_.clear();
    nv::TEditorSession& session = commands_->Session();
    const nv::TEdRawNode* primary = session.Selection().Primary();
    const std::vector<nv::TVisPlugEditorSupport>* known = nullptr;
    if (primary && primary->NodeType() == nv::ntForm) {
        known = &session.FormEditorSupport().Items();
    } else if (primary && primary->NodeType() == nv::ntVisual) {
        const auto& visual = session.VisEditorSupport();
        const std::string& plugin = static_cast<const nv::TEdVisualNode*>(primary)->FPluginName;
        for (int i = 0; i < visual.Count() && VisualListIndex < 0; ++i)
            if (nv::SameTextAscii(visual.Items(i).PluginName, plugin)) VisualListIndex = i;
        if (VisualListIndex >= 0) known = &visual.Items(VisualListIndex).Items();
    } else if (primary && primary->NodeType() == nv::ntSensor) {
        const auto* sensor = static_cast<const nv::TEdSensorNode*>(primary);
        const auto& general = session.GenEditorSupport();
        for (int i = 0; i < general.Count() && GeneralListIndex < 0; ++i)
            if (nv::SameTextAscii(general.Items(i).PluginName, sensor->FPluginName)) GeneralListIndex = i;
        if (GeneralListIndex >= 0) {
            const auto& plugin = general.Items(GeneralListIndex);
            for (int s = 0; s < plugin.SensorCount() && SensorListIndex < 0; ++s)
                if (nv::SameTextAscii(plugin.Sensor(s).SensorName, sensor->FSensorName)) SensorListIndex = s;
            if (SensorListIndex >= 0) known = &plugin.Sensor(SensorListIndex).Items();
        }
    }
    // With no primary node, another node type or an unmatched plug-in, knownNames_ stays empty, so
    // every row that is not required gets the Non colours.
    if (known)
        for (const nv::TVisPlugEditorSupport& entry : *known) knownNames_.insert(Q(entry.Name).toUpper());

    std::vector<std::string> names;
    names.reserve(size_t(items.Count()));
    for (const nv::TOIItem& item : items.Items()) names.push_back(item.Name);
    // The sort compares upper-cased ASCII names. For example "width", "Alpha" and "ID" become
    // Alpha, ID, width. Names that differ only in case keep their item-list order.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return nv::UpperCaseAscii(a) < nv::UpperCaseAscii(b);
    });
    // Rows of a plug-in that is not installed are plain text: the title says why.
    QString caption = QStringLiteral("Object Inspector - ") + Q(items.Caption);
    if (primary && PlugInMissing(*primary)) caption += QLatin1Char(' ') + QLatin1String(nv::kNotInstalledText);
    setWindowTitle(caption);

    for (int row = 0; row < int(names.size()); ++row) {
        const nv::TOIItem item = items.Find(names[size_t(row)]);
        auto* key = new QTableWidgetItem(Q(item.Name));
        // The key column can be selected but never edited.
        key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* value = new QTableWidgetItem(Q(item.Value));
        const int kind = item.Support.EditorKind;
        const bool sensor = item.Value == nv::kSensorValueText;
        value->setData(kRoleEditorKind, kind);
        value->setData(kRoleEditorData, Q(item.Support.EditorData));
        // Sensor-valued rows and kinds 3, 5, 6 and 7 get the button that EllipsisRow serves.
        // Sensor rows and kind 6 are also read-only, so their text changes only through that path.
        value->setData(kRoleEllipsis, sensor || kind == 3 || kind == 5 || kind == 6 || kind == 7);
        value->setData(kRoleReadOnly, sensor || kind == 6);
        listProps->setItem(row, 0, key);
        listProps->setItem(row, 1, value);
        ApplyRowColours(row, key->text());
    }
    listProps->setUpdatesEnabled(true);
    // Only a visible window moves the current cell to the first row's value.
    if (isVisible()) listProps->setCurrentCell(0, 1);
}

void TveInspector::Refresh(const QString& keepKey) {
    // The command layer is told the selection changed. The current cell is then found again by
    // key, so it follows the parameter even if its row number changed.
    commands_->SelectionChanged();
    const int row = RowOf(keepKey);
    if (row >= 0) listProps->setCurrentCell(row, 1);
}

void TveInspector::StoreRow(int row, const QString& text) {
    if (!Ready()) return;
    const QString key = RowKey(row);
    if (key.isEmpty()) return;
    // Store returns the text actually stored, which can differ from what was typed. nullopt means
    // nothing was stored and nothing is refreshed.
    const std::optional<std::string> stored = edits_->Store(key.toStdString(), text.toStdString());
    if (!stored) return;
    if (QTableWidgetItem* cell = listProps->item(row, 1)) cell->setText(Q(*stored));
    // The snippet window and every row show the document as it is now.
    Refresh(key);
    commands_->Notify(ComponentPath(listProps).toStdString());
}

void TveInspector::StoreEdit(const nv::TEditTarget& target, const QString& text) {
    // An empty target means edits_ did not exist when the edit began, so nothing is stored.
    if (!Ready() || target.Empty()) return;
    if (!edits_->Store(target, text.toStdString())) return;
    Refresh(Q(target.Key));
    commands_->Notify(ComponentPath(listProps).toStdString());
}

void TveInspector::DoubleClickRow(int row) {
    if (!Ready()) return;
    const QString key = RowKey(row);
    const nv::TOIItem* item = ItemNamed(commands_->ItemList(), key);
    QTableWidgetItem* cell = listProps->item(row, 1);
    if (!item || !cell) return;
    const bool ellipsis = cell->data(kRoleEllipsis).toBool();
    // Side names get special treatment before any other kind.
    if (IsSide(key)) {
        // A form's side parameter swaps; a "[sensor]" row of that name
        // selects its sensor below; other rows of that name do nothing.
        if (const auto renamed = edits_->SwapSide(key.toStdString())) {
            Refresh(Q(*renamed));
            return;
        }
        // A side row with no swap and no button stops here. One with a button falls through to
        // EllipsisRow.
        if (!ellipsis) return;
    }
    if (ellipsis) {
        EllipsisRow(row);
        return;
    }
    // Kind 1 steps to the next pick value on each double click instead of opening an editor.
    // nullopt leaves the value unchanged.
    if (item->Support.EditorKind == 1) {
        if (const auto next = nv::TInspectorEdits::NextPickValue(item->Support, cell->text().toStdString()))
            StoreRow(row, Q(*next));
        return;
    }
    listProps->setCurrentCell(row, 1);
    listProps->editItem(cell);
}

void TveInspector::EllipsisRow(int row) {
    if (!Ready()) return;
    const QString key = RowKey(row);
    const nv::TOIItem* found = ItemNamed(commands_->ItemList(), key);
    QTableWidgetItem* cell = listProps->item(row, 1);
    if (!found || !cell) return;
    // The method works on a copy rather than on the pointer into the item list while the dialogs
    // below run.
    const nv::TOIItem item = *found;
    QString value = cell->text();
    // A sensor row selects the first node linked to the item instead of editing text.
    if (item.Value == nv::kSensorValueText) {
        if (!item.Nodes.empty() && item.Nodes[0]) commands_->Session().Selection().Select(*item.Nodes[0]);
        return;
    }
    DialogCaption = key;
    switch (item.Support.EditorKind) {
    case 3: {
        // The cell's current text is parsed to give the colour dialog its starting colour.
        const QColor initial = ToQColor(nv::NmlTextToColor(value.toStdString()));
        const auto chosen = AskColor(this, initial, DialogCaption);
        if (!chosen) return;
        value = Q(ColorValue(nv::RGBColor(chosen->red(), chosen->green(), chosen->blue())));
        break;
    }
    case 5: {
        const auto chosen = AskOpenFile(this, QStringLiteral("Assign File To \"") + key + QStringLiteral("\" Property"),
                                        FileFilter(Q(item.Support.EditorData)), value);
        if (!chosen) return;
        value = *chosen;
        break;
    }
    case 6: {
        const auto chosen = AskFont(this, FontFromValue(value), DialogCaption);
        if (!chosen) return;
        value = FontToValue(*chosen);
        break;
    }
    case 7: {
        QStringList all;
        // Kind 7 passes every row as key=value joined with '|'. For example, rows Left 10 and Top
        // 20 give "Left=10|Top=20".
        for (int r = 0; r < listProps->rowCount(); ++r)
            all << RowKey(r) + QLatin1Char('=') + (listProps->item(r, 1) ? listProps->item(r, 1)->text() : QString());
        const auto edited = edits_->EditWithPlugin(key.toStdString(), value.toStdString(), all.join(QLatin1Char('|')).toStdString());
        if (!edited) return;
        value = Q(*edited);
        break;
    }
    // Any other kind does nothing. A cancelled dialog also returns before storing.
    default: return;
    }
    // An accepted result is stored through StoreRow, the same path as typed text.
    StoreRow(row, value);
}

void TveInspector::ShowRowHint(int row, QPoint globalPoint) {
    if (!Ready()) return;
    const QString key = RowKey(row);
    if (key.isEmpty()) return;
    // The last item of that name describes the row.
    nv::TVisPlugEditorSupport support;
    // The loop keeps overwriting support, so the last ASCII case-insensitive match wins.
    for (const nv::TOIItem& item : commands_->ItemList().Items())
        if (nv::SameTextAscii(item.Name, key.toStdString())) support = item.Support;
    const QString text = Q(support.Description) + QStringLiteral("  [Default Value: ") + Q(support.DefaultValue) +
                         QLatin1Char(']');
    // With both the description and the default empty, the text is only the fixed frame, and no
    // hint is shown.
    if (text == QLatin1String("  [Default Value: ]")) return;
    THintWin* hint = Hint();
    if (!hint) return;
    // The tutorial runner's fonts.
    QFont caption(QStringLiteral("Arial"), 10);
    caption.setBold(true);
    const QFont description(QStringLiteral("Arial"), 8);
    hint->ShowAt(globalPoint, THintWin::kAutoCorner, Qt::black, ToQColor(nv::clInfoBk), &description, &caption, 0, text,
                 key);
}

bool TveInspector::CanDropGeneral(const QMimeData& data, int row) const {
    // Both the drag's content and the row's parameter must accept a sensor. A position below the
    // rows gives an empty key and refuses.
    if (!Ready() || !ParameterAcceptsDrag(data)) return false;
    const QString key = RowKey(row);
    return !key.isEmpty() && edits_->AcceptsSensor(key.toStdString());
}

bool TveInspector::DropGeneral(const QMimeData& data, int row) {
    if (!CanDropGeneral(data, row)) return false;
    // The drag carries the dragged entry's class identifier.
    const std::optional<TPaletteDrag> drag = DecodePaletteDrag(data);
    // The drop is refused when the drag cannot be decoded or its plug-in is not loaded.
    if (!drag || !DraggedPluginLoaded(commands_->Session(), *drag)) return false;
    // A class identifier that fails to parse makes the drop fail.
    const std::optional<GUID> classId = nv::guidFromString(drag->ClassId.toStdString());
    return classId && edits_->DropSensor(RowKey(row).toStdString(), *classId);
}

// ---------------------------------------------------------------- tool bar

void TveInspector::ToolButton1Click() {
    if (Ready()) edits_->UpOneLevel();
}

void TveInspector::ToolButton3Click() {
    if (!Ready()) return;
    const auto name = AskText(this, QStringLiteral("Add Parameter"), QStringLiteral("Parameter Name"));
    if (name) edits_->AddParameter(name->toStdString());
}

void TveInspector::FillAddMenu() {
    // The menu is cleared even when not ready, so it never keeps entries from an earlier state.
    adddropdownmenu->clear();
    if (!Ready()) return;
    // Nothing describes the parameters of a plug-in that is not installed;
    // a name typed with Add still makes one.
    if (const nv::TEdRawNode* primary = commands_->Session().Selection().Primary(); primary && PlugInMissing(*primary)) {
        QAction* none = adddropdownmenu->addAction(QStringLiteral("No known parameters: the plug-in is not installed"));
        none->setEnabled(false);
        return;
    }
    // Each entry captures its own parameter name by value.
    for (const std::string& name : edits_->AddableParameters()) {
        QAction* entry = adddropdownmenu->addAction(PlainMenuCaption(name));
        connect(entry, &QAction::triggered, this,
                [this, name] { RunGuarded([&] { edits_->AddParameterFromMenu(name); }); });
    }
}

void TveInspector::ToolButton4Click() {
    if (!Ready()) return;
    const int row = listProps->currentRow();
    // With no current row nothing is deleted.
    if (row >= 0) edits_->DeleteParameter(RowKey(row).toStdString());
}

void TveInspector::TabChanged(int index) {
    // Index 1 is the Content tab, the second one added. The add and delete buttons work on
    // properties, and the move buttons work on content.
    const bool content = index == 1;
    ToolButton3->setEnabled(!content);
    ToolButton4->setEnabled(!content);
    ToolButton6->setEnabled(content);
    ToolButton7->setEnabled(content);
}

// ---------------------------------------------------------------- content

void TveInspector::SetContentEnabled(bool enabled) { contentLV->setEnabled(enabled); }

void TveInspector::BuildContent() {
    contentLV->clear();
    if (!commands_) return;
    const std::vector<nv::TEdRawNode*>& nodes = commands_->ContentList().Nodes();
    QStyle* s = style();
    for (int i = 0; i < int(nodes.size()); ++i) {
        const nv::TEdRawNode* node = nodes[size_t(i)];
        if (!node) continue;
        QString caption;
        QIcon icon;
        switch (node->NodeType()) {
        case nv::ntVisual:
            caption = MarkedCaption(static_cast<const nv::TEdVisualNode*>(node)->FPluginName, *node);
            icon = s->standardIcon(QStyle::SP_DesktopIcon);
            break;
        case nv::ntSensor: {
            const auto* sensor = static_cast<const nv::TEdSensorNode*>(node);
            caption = MarkedCaption(sensor->FPluginName + "." + sensor->FSensorName, *node);
            icon = s->standardIcon(QStyle::SP_ComputerIcon);
            break;
        }
        case nv::ntText:
            caption = Q(static_cast<const nv::TEdTextNode*>(node)->FText);
            icon = s->standardIcon(QStyle::SP_FileIcon);
            break;
        default: continue;
        }
        auto* entry = new QTreeWidgetItem(QStringList{caption});
        entry->setIcon(0, icon);
        // The role stores the node's index in the content list, not the tree row, because null and
        // other-type nodes are skipped. For example, nodes [visual, null, text] give tree rows 0
        // and 1 holding indexes 0 and 2.
        entry->setData(0, Qt::UserRole, i);
        contentLV->addTopLevelItem(entry);
    }
}

nv::TEdRawNode* TveInspector::SelectedContent() const {
    const QTreeWidgetItem* entry = contentLV->currentItem();
    // The current item counts only while it is also selected.
    if (!commands_ || !entry || !entry->isSelected()) return nullptr;
    return commands_->ContentList().Items(entry->data(0, Qt::UserRole).toInt());
}

void TveInspector::MoveContentEntry(int delta) {
    const QTreeWidgetItem* entry = contentLV->currentItem();
    if (!Ready() || !entry) return;
    // MoveContent returns the entry's new index, or a negative value when nothing moved. After the
    // rebuild, the entry with that stored index becomes current again.
    const int moved = edits_->MoveContent(entry->data(0, Qt::UserRole).toInt(), delta);
    if (moved < 0) return;
    BuildContent();
    for (int i = 0; i < contentLV->topLevelItemCount(); ++i)
        if (contentLV->topLevelItem(i)->data(0, Qt::UserRole).toInt() == moved)
            contentLV->setCurrentItem(contentLV->topLevelItem(i));
}

void TveInspector::ContentDoubleClick() {
    nv::TEdRawNode* node = SelectedContent();
    if (!node) return;
    commands_->Session().Selection().Select(*node);
    PageControl1->setCurrentIndex(0);
    listProps->setFocus();
}

void TveInspector::ContentDelete() {
    const QTreeWidgetItem* entry = contentLV->currentItem();
    if (!Ready() || !entry || !entry->isSelected()) return;
    // The list is rebuilt only when a deletion happened.
    if (edits_->DeleteContent(entry->data(0, Qt::UserRole).toInt())) BuildContent();
}

void TveInspector::ContentAddToTemplate() {
    // With no add-template dialog set, this does nothing.
    if (nv::TEdRawNode* node = SelectedContent(); node && addTemplate_) addTemplate_->ExecuteAddTemplate(*node);
}

void TveInspector::ShowTextProperties() {
    PageControl1->setCurrentIndex(0);
    const int row = RowOf(QStringLiteral("Text"));
    if (row >= 0) listProps->setCurrentCell(row, 1);
    listProps->setFocus();
}

void TveInspector::BuildSensorSubMenu(bool replacing) {
    ReplaceWith1->clear();
    QAction* text = ReplaceWith1->addAction(QStringLiteral("Text"));
    text->setObjectName(QStringLiteral("Text"));
    // The Text entry is hidden when replacing and shown only when adding.
    text->setVisible(!replacing);
    connect(text, &QAction::triggered, this, [this] {
        RunGuarded([&] {
            if (commands_ && commands_->AddText()) ShowTextProperties();
        });
    });
    for (const nv::TSensorMenuEntry& plugin : commands_->SensorMenu()) {
        QMenu* sub = ReplaceWith1->addMenu(PlainMenuCaption(plugin.PluginName));
        for (const std::string& sensor : plugin.Sensors) {
            QAction* entry = sub->addAction(PlainMenuCaption(sensor));
            connect(entry, &QAction::triggered, this, [this, replacing, name = plugin.PluginName, sensor] {
                RunGuarded([&] {
                    const QTreeWidgetItem* current = contentLV->currentItem();
                    // Replacing with no current entry falls back to adding the sensor.
                    if (replacing && current)
                        edits_->ReplaceContent(current->data(0, Qt::UserRole).toInt(), name, sensor);
                    else
                        commands_->AddSensorFromMenu(name, sensor);
                });
            });
        }
    }
}

void TveInspector::PrepareContentPopup() {
    // Entries added on an earlier opening carry data at or above kActionTag and are removed.
    // deleteLater defers their destruction to the event loop.
    for (QAction* action : ContentPopup->actions())
        if (action->data().toInt() >= kActionTag) {
            ContentPopup->removeAction(action);
            action->deleteLater();
        }
    // When not ready, only the fixed entries remain, in whatever state they were left.
    if (!Ready()) return;
    nv::TEdRawNode* primary = commands_->Session().Selection().Primary();
    const bool visual = primary && primary->NodeType() == nv::ntVisual;
    const bool form = primary && primary->NodeType() == nv::ntForm;
    nv::TEdRawNode* selected = SelectedContent();
    // The Replace With or Add submenu shows only while the primary node is a visual.
    ReplaceWith1->menuAction()->setVisible(visual);
    if (selected) {
        ReplaceWith1->setTitle(QStringLiteral("Replace With"));
        if (visual) BuildSensorSubMenu(true);
        Delete1->setEnabled(true);
        AddToTemplate1->setEnabled(visual || form);
        if (visual && selected->NodeType() == nv::ntSensor) {
            const auto* sensor = static_cast<const nv::TEdSensorNode*>(selected);
            const std::vector<nv::TSensorAction> actions = edits_->SensorActions(*sensor);
            for (const nv::TSensorAction& a : actions) {
                auto* entry = new QAction(PlainMenuCaption(a.Caption), ContentPopup);
                // The tag kActionTag plus the action's index marks the entry for removal on the
                // next opening.
                entry->setData(kActionTag + a.Index);
                entry->setStatusTip(Q(a.Hint));
                entry->setToolTip(Q(a.Hint));
                connect(entry, &QAction::triggered, this, [this, index = a.Index] {
                    RunGuarded([&] {
                        // The selection is read again when the action fires, and the action runs
                        // only if a sensor is still selected.
                        if (auto* s = SelectedContent(); s && s->NodeType() == nv::ntSensor)
                            edits_->RunSensorAction(*static_cast<nv::TEdSensorNode*>(s), index);
                    });
                });
                // Sensor actions go just above Delete, in the order SensorActions returns them.
                ContentPopup->insertAction(Delete1, entry);
            }
            if (!actions.empty()) {
                auto* separator = new QAction(ContentPopup);
                separator->setSeparator(true);
                separator->setData(kSeparatorTag);
                ContentPopup->insertAction(Delete1, separator);
            }
        }
    } else {
        AddToTemplate1->setEnabled(false);
        Delete1->setEnabled(false);
        ReplaceWith1->setTitle(QStringLiteral("Add"));
        if (visual) BuildSensorSubMenu(false);
    }
}

// ---------------------------------------------------------------- events

bool TveInspector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listProps->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A right press shows the row's hint and is consumed, so it never selects a cell. The
            // matching release hides the hint.
            if (mouse->button() != Qt::RightButton) break;
            const int row = listProps->rowAt(mouse->position().toPoint().y());
            RunGuarded([&] { ShowRowHint(row, mouse->globalPosition().toPoint()); });
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton) break;
            if (THintWin* hint = Hint(); hint && hint->isVisible()) hint->hide();
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const int row = listProps->rowAt(drag->position().toPoint().y());
            // Drag-enter and drag-move events are consumed whether or not the drop is accepted, so
            // the table's own drag handling never runs.
            if (drag->mimeData() && CanDropGeneral(*drag->mimeData(), row))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const int row = listProps->rowAt(drop->position().toPoint().y());
            RunGuarded([&] {
                if (drop->mimeData() && DropGeneral(*drop->mimeData(), row)) drop->acceptProposedAction();
            });
            return true;
        }
        default: break;
        }
    } else if (watched == contentLV && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Backtab are not consumed, so focus can still leave the list.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
        const bool up = key->key() == Qt::Key_Up, down = key->key() == Qt::Key_Down;
        // Ctrl+Up and Ctrl+Down move the entry. Plain Up and Down move the selection, clamped to
        // the list, so Up on the first entry stays there.
        if ((up || down) && (key->modifiers() & Qt::ControlModifier)) {
            RunGuarded([&] { MoveContentEntry(up ? -1 : 1); });
        } else if ((up || down) && contentLV->topLevelItemCount() > 0) {
            // With no current item, now is -1, so Down selects the first entry and Up clamps to it
            // as well.
            const int now = contentLV->currentItem() ? contentLV->indexOfTopLevelItem(contentLV->currentItem()) : -1;
            const int next = std::clamp(now + (up ? -1 : 1), 0, contentLV->topLevelItemCount() - 1);
            contentLV->setCurrentItem(contentLV->topLevelItem(next));
            contentLV->scrollToItem(contentLV->topLevelItem(next));
        }
        return true;  // every key in the list is the list's
    }
    return TToolWindow::eventFilter(watched, event);
}

}  // namespace nvui
