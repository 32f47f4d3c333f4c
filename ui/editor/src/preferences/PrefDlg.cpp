/*
 * Builds a modal preferences dialog whose left tree selects a page of a stacked widget through a
 * page index stored on each tree item. ExecutePreferences builds the plugin part of the tree once
 * and loads every control from the session options. It then runs the dialog, after which
 * ApplyPreferences copies the controls back into the options, the backdrop and the tool windows
 * before saving. The default-value pages fill a two-column table from the main window's
 * editor-support lists into the working_ copy. source_, sourcePlugin_ and sourceSensor_ record
 * which list the table came from, so StoreRow writes each edited value back to that same list,
 * which is saved to files on apply.
 */
#include "nvui/preferences/PrefDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include <nvinspector/EditorSupportLists.hpp>
#include <nvoptions/RecentList.hpp>
#include <nvplugins/NV2GenPlugTypes.h>

#include "nvqthost/DesktopImage.h"
#include "nvui/app/EditorWindows.h"
#include "nvui/inspector/Inspector.h"
#include "nvui/mainwindow/MainWindow.h"
#include "nvqthost/MessageBoxes.h"
#include "nvui/sensors/PluginPalette.h"
#include "nvui/snippet/SnipWin.h"
#include "nvui/sensors/VariableWin.h"
#include "nvui/inspector/PropertyDelegate.h"
#include "nvui/inspector/ValueDialogs.h"

namespace nvui {

namespace {

// Item data role that holds a TPage index on tree items; TreeSelect reads it to pick the stacked
// page.
constexpr int kRolePage = Qt::UserRole + 1;

// These values must equal the stacked widget indices, so they follow the order in which the
// constructor adds pages: General 0, Files 1, Default Values 2, Form Defaults 3, inspector 4, grid
// 5, tool windows 6 and the plugin defaults table 7.
enum TPage { kGeneralPage, kFilesPage, kDefaultsPage, kFormDefaultsPage, kInspectorPage, kGridPage, kToolWindowsPage,
             kPluginDefaultsPage };

const char* const kDefaultsExplanation =
    "You can override the default values a plugin comes with, these values are applied whenever you create a new "
    "instance (Sensor or Visual object). By altering values below, you can force the editor to use your values "
    "instead of those that comes with the plugin, this will speed up your work if you often use the same plugin "
    "with the same values.";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Orders case-insensitively through QString, so "alpha" sorts before "Beta". Used to sort plugin
// names, sensor names and table rows.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return Q(a).compare(Q(b), Qt::CaseInsensitive) < 0;
}

// True only when the whole text parses as an int: "12" passes, while "" and "1.5" do not.
bool IsWholeNumber(const QString& text) {
    bool ok = false;
    text.toInt(&ok);
    return ok;
}

// Position and size are what every object needs, so they show as required.
bool ShownAsRequired(const nv::TVisPlugEditorSupport& entry) {
    // A set Required flag wins. Otherwise a name matching LEFT, TOP, HEIGHT or WIDTH in any case,
    // such as "Left", also counts, which gives the row the required colours.
    if (entry.Required) return true;
    for (const char* side : {"LEFT", "TOP", "HEIGHT", "WIDTH"})
        if (Q(entry.Name).compare(QLatin1String(side), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Adds a captioned group box holding one combo in column 0 of the given row. The box owns the
// combo, and the caller keeps the returned pointer.
QComboBox* AddChoice(QGridLayout* grid, int row, const QString& caption, const QString& name,
                     const QStringList& items, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    auto* combo = new QComboBox(box);
    combo->setObjectName(name);
    combo->addItems(items);
    layout->addWidget(combo);
    grid->addWidget(box, row, 0);
    return combo;
}

// Returns the first direct child whose first-column text matches case-insensitively, or nullptr
// for a null parent or no match.
QTreeWidgetItem* ChildNamed(QTreeWidgetItem* parent, const QString& text) {
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0).compare(text, Qt::CaseInsensitive) == 0) return parent->child(i);
    return nullptr;
}

// The stored page is the one TreeSelect switches to when this node is chosen.
QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text, int page) {
    auto* node = new QTreeWidgetItem(parent, QStringList(text));
    node->setData(0, kRolePage, page);
    return node;
}

}  // namespace

// All pages are created before the tree, so each tree node's page index already names an existing
// page.
TPrefDlg::TPrefDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrefDlg"));
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(true);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setAccessibleName(QStringLiteral("Pages"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    left->addWidget(TreeView1, 1);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    left->addWidget(btnClose);
    layout->addLayout(left);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);

    // This order fixes the stacked indices that TPage relies on; buildDefaultsPage must stay last
    // so that it becomes page 7.
    addPage(QStringLiteral("General"));
    buildFilesPage();
    addPage(QStringLiteral("Default Values"), QString::fromLatin1(kDefaultsExplanation));
    addPage(QStringLiteral("Form Defaults"));
    buildInspectorPage();
    buildGridPage();
    buildToolWindowsPage();
    buildDefaultsPage();

    QTreeWidget* tree = TreeView1;
    auto top = [tree](const QString& text, int page) {
        auto* node = new QTreeWidgetItem(tree, QStringList(text));
        node->setData(0, kRolePage, page);
        return node;
    };
    top(QStringLiteral("General"), kGeneralPage);
    QTreeWidgetItem* defaults = top(QStringLiteral("Default Values"), kDefaultsPage);
    // The Form node opens the table page. TreeSelect loads form defaults for it because its parent
    // is neither Visual nor General.
    AddNode(defaults, QStringLiteral("Form"), kPluginDefaultsPage);
    // General and Visual show only the explanation page; BuildDefaultValueTree later adds one
    // child per plugin beneath each.
    AddNode(defaults, QStringLiteral("General"), kDefaultsPage);
    AddNode(defaults, QStringLiteral("Visual"), kDefaultsPage);
    top(QStringLiteral("Grid"), kGridPage);
    top(QStringLiteral("Files"), kFilesPage);
    top(QStringLiteral("Object Inspector"), kInspectorPage);
    top(QStringLiteral("Tool Windows"), kToolWindowsPage);
    TreeView1->expandAll();
    // Every selection change shows the node's stored page, including the initial current item set
    // by ExecutePreferences.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { TreeSelect(node); });
}

// Each page is a column holding a bold caption at 1.5 times the font's point size, an optional
// wrapped explanation and, on every page but the table page, a trailing stretch. The builders
// insert their controls from index 1 onward so they land above that stretch.
QWidget* TPrefDlg::addPage(const QString& title, const QString& text) {
    auto* page = new QWidget(PageControl1);
    auto* layout = new QVBoxLayout(page);
    auto* caption = new QLabel(title, page);
    QFont font = caption->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.5);
    caption->setFont(font);
    layout->addWidget(caption);
    if (!text.isEmpty()) {
        auto* explanation = new QLabel(text, page);
        explanation->setWordWrap(true);
        layout->addWidget(explanation);
    }
    PageControl1->addWidget(page);
    // count() - 1 is the index this page just took. The table page skips the stretch so that its
    // group box, added with stretch 1, takes the spare height.
    if (PageControl1->count() - 1 != kPluginDefaultsPage) layout->addStretch(1);
    return page;
}

void TPrefDlg::buildFilesPage() {
    QWidget* page = addPage(QStringLiteral("Files"));
    auto* grid = new QGridLayout;
    // Index 1 places the grid under the caption and above the stretch; this page has no
    // explanation.
    static_cast<QVBoxLayout*>(page->layout())->insertLayout(1, grid);
    // Combo index i means i + 1 spaces, a mapping that LoadControls and ApplyPreferences both rely
    // on.
    QStringList indents(QStringLiteral("1 Space"));
    for (int n = 2; n <= 8; ++n) indents << QStringLiteral("%1 Spaces").arg(n);
    cbIndent = AddChoice(grid, 0, QStringLiteral(" NML Indent size "), QStringLiteral("cbIndent"), indents, page);
    // Here the index is the file count itself, with 0 shown as Disable.
    QStringList lengths{QStringLiteral("Disable"), QStringLiteral("1 File")};
    for (int n = 2; n <= 10; ++n) lengths << QStringLiteral("%1 Files").arg(n);
    cbRecent = AddChoice(grid, 1, QStringLiteral(" Recent File list length "), QStringLiteral("cbRecent"), lengths,
                         page);
    cbLoadOnStartup = AddChoice(grid, 2, QStringLiteral(" Load On Startup "), QStringLiteral("cbLoadOnStartup"),
                                {QStringLiteral("Clean File"), QStringLiteral("Last ran in Norvane 2")}, page);
    cbCaption = AddChoice(grid, 3, QStringLiteral(" Filename In Caption "), QStringLiteral("cbCaption"),
                          {QStringLiteral("Show Filename Only"), QStringLiteral("Show Filename with full path")}, page);
    auto* folder = new QGroupBox(QStringLiteral(" Default Folder "), page);
    auto* row = new QHBoxLayout(folder);
    edDefaultFolder = new QLineEdit(folder);
    edDefaultFolder->setObjectName(QStringLiteral("edDefaultFolder"));
    btnDefaultFolder = new QPushButton(QStringLiteral("..."), folder);
    btnDefaultFolder->setObjectName(QStringLiteral("btnDefaultFolder"));
    row->addWidget(edDefaultFolder, 1);
    row->addWidget(btnDefaultFolder);
    grid->addWidget(folder, 4, 0);
    auto* autosave = new QGroupBox(QStringLiteral(" Autosave "), page);
    auto* autosaveRow = new QHBoxLayout(autosave);
    seAutosave = new QSpinBox(autosave);
    seAutosave->setObjectName(QStringLiteral("seAutosave"));
    seAutosave->setAccessibleName(QStringLiteral("Autosave interval in minutes"));
    seAutosave->setToolTip(QStringLiteral("How often a modified layout is kept for recovery; 0 switches it off"));
    // The range is 0 to 1440 minutes, and 0 shows as Off through the special value text.
    seAutosave->setRange(0, 24 * 60);
    seAutosave->setSuffix(QStringLiteral(" min"));
    seAutosave->setSpecialValueText(QStringLiteral("Off"));
    autosaveRow->addWidget(seAutosave);
    autosaveRow->addStretch(1);
    grid->addWidget(autosave, 5, 0);
    connect(btnDefaultFolder, &QPushButton::clicked, this, [this] {
        // The folder dialog opens at the typed folder only when that folder exists as a directory.
        // Cancelling the dialog returns an empty string, which leaves the text as it was.
        const QString start = QFileInfo(edDefaultFolder->text()).isDir() ? edDefaultFolder->text() : QString();
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Default Folder"), start,
                                                                 QFileDialog::ShowDirsOnly);
        if (!chosen.isEmpty()) edDefaultFolder->setText(QDir::toNativeSeparators(chosen));
    });
}

// Builds three sample rows, each with a font button and a background button. Button (i,
// background) edits oiColors_[2 * i + background], so row 1's background button edits index 3,
// which LoadControls and ApplyPreferences map to BackgroundColor.
void TPrefDlg::buildInspectorPage() {
    QWidget* page = addPage(QStringLiteral("Object Inspector"));
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    const QString samples[3] = {QStringLiteral("Required Parameter"), QStringLiteral("Optional Parameter"),
                                QStringLiteral("Non-Recognized Parameter")};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QGroupBox(QStringLiteral(" Color Layout "), page);
        auto* row = new QHBoxLayout(box);
        oiSamples[size_t(i)] = new QLabel(samples[i], box);
        oiSamples[size_t(i)]->setObjectName(QStringLiteral("oiSample%1").arg(i));
        oiSamples[size_t(i)]->setAutoFillBackground(true);
        oiSamples[size_t(i)]->setMinimumWidth(160);
        row->addWidget(oiSamples[size_t(i)], 1);
        for (const bool background : {false, true}) {
            auto* button = new QPushButton(background ? QStringLiteral("Set Background Color")
                                                      : QStringLiteral("Set Font Color"),
                                           box);
            button->setObjectName(QStringLiteral("btnOIColor%1%2").arg(i).arg(background ? 1 : 0));
            row->addWidget(button);
            connect(button, &QPushButton::clicked, this, [this, i, background] {
                nv::TColor& colour = oiColors_[size_t(2 * i + (background ? 1 : 0))];
                const auto chosen = AskColor(this, ToQColor(colour), QString());
                // A cancelled colour dialog changes nothing.
                if (!chosen) return;
                colour = nv::RGBColor(chosen->red(), chosen->green(), chosen->blue());
                ShowSample(i);
            });
        }
        // Index 1 + i keeps the rows in order below the caption.
        column->insertWidget(1 + i, box);
    }
}

// Grid 0 is the background grid and maps to the visual options; grid 1 is the form grid and maps
// to the form panel options. Object names take the matching prefix, such as FormSpacingX.
void TPrefDlg::buildGridPage() {
    QWidget* page = addPage(QStringLiteral("Grid"));
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    const QString captions[2] = {QStringLiteral(" Background Grid "), QStringLiteral(" Form Grid ")};
    const QString prefixes[2] = {QStringLiteral("Background"), QStringLiteral("Form")};
    for (int g = 0; g < 2; ++g) {
        TGridControls& c = grids[size_t(g)];
        auto* box = new QGroupBox(captions[g], page);
        auto* layout = new QGridLayout(box);
        auto name = [&](const QString& what) { return prefixes[g] + what; };
        c.ShowGrid = new QCheckBox(QStringLiteral("Show Grid"), box);
        c.ShowGrid->setObjectName(name(QStringLiteral("ShowGrid")));
        c.SnapToGrid = new QCheckBox(QStringLiteral("Snap To Grid"), box);
        c.SnapToGrid->setObjectName(name(QStringLiteral("SnapToGrid")));
        layout->addWidget(c.ShowGrid, 0, 0);
        layout->addWidget(c.SnapToGrid, 1, 0);
        layout->addWidget(new QLabel(QStringLiteral("Grid Spacing"), box), 2, 0);
        c.SpacingX = new QLineEdit(box);
        c.SpacingX->setObjectName(name(QStringLiteral("SpacingX")));
        c.SpacingY = new QLineEdit(box);
        c.SpacingY->setObjectName(name(QStringLiteral("SpacingY")));
        layout->addWidget(new QLabel(QStringLiteral("X"), box), 2, 1);
        layout->addWidget(c.SpacingX, 2, 2);
        layout->addWidget(new QLabel(QStringLiteral("Y"), box), 2, 3);
        layout->addWidget(c.SpacingY, 2, 4);
        // SpacingEdited checks each spacing edit as soon as it is typed.
        for (QLineEdit* edit : {c.SpacingX, c.SpacingY})
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { SpacingEdited(edit); });
        auto* appearance = new QGroupBox(QStringLiteral("Appearance"), box);
        auto* radios = new QHBoxLayout(appearance);
        c.Dots = new QRadioButton(QStringLiteral("Dots"), appearance);
        c.Dots->setObjectName(name(QStringLiteral("Dots")));
        c.Lines = new QRadioButton(QStringLiteral("Lines"), appearance);
        c.Lines->setObjectName(name(QStringLiteral("Lines")));
        radios->addWidget(c.Dots);
        radios->addWidget(c.Lines);
        layout->addWidget(appearance, 3, 0, 1, 3);
        c.Swatch = new QPushButton(box);
        c.Swatch->setObjectName(name(QStringLiteral("Swatch")));
        c.Swatch->setFlat(true);
        c.Swatch->setAutoFillBackground(true);
        c.Swatch->setFixedSize(40, 24);
        layout->addWidget(c.Swatch, 3, 3, 1, 2);
        // The chosen colour stays in gridColors_ until ApplyPreferences copies it out, and
        // ShowSwatch paints the button with it.
        connect(c.Swatch, &QPushButton::clicked, this, [this, g] {
            const auto chosen = AskColor(this, ToQColor(gridColors_[size_t(g)]), QString());
            if (!chosen) return;
            gridColors_[size_t(g)] = nv::RGBColor(chosen->red(), chosen->green(), chosen->blue());
            ShowSwatch(g);
        });
        column->insertWidget(1 + g, box);
    }
}

void TPrefDlg::buildToolWindowsPage() {
    QWidget* page = addPage(QStringLiteral("Tool Windows"));
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    auto* roll = new QGroupBox(QStringLiteral(" Roll Up "), page);
    auto* rollLayout = new QVBoxLayout(roll);
    cbAutoRollUp = new QCheckBox(QStringLiteral("Roll up idle windows"), roll);
    cbAutoRollUp->setObjectName(QStringLiteral("cbAutoRollUp"));
    rollLayout->addWidget(cbAutoRollUp);
    rollLayout->addWidget(new QLabel(QStringLiteral("Except following windows"), roll));
    const QString names[4] = {QStringLiteral("Code Snippet"), QStringLiteral("Object Inspector"),
                              QStringLiteral("Plugin Palette"), QStringLiteral("Sensor Listing")};
    const QString objectNames[4] = {QStringLiteral("cbExceptSnipWin"), QStringLiteral("cbExceptOI"),
                                    QStringLiteral("cbExceptPalette"), QStringLiteral("cbExceptVarWin")};
    // The order snippet, inspector, palette, sensor listing must match the order that LoadControls
    // and ApplyPreferences use for cbExcept.
    for (size_t i = 0; i < 4; ++i) {
        cbExcept[i] = new QCheckBox(names[i], roll);
        cbExcept[i]->setObjectName(objectNames[i]);
        rollLayout->addWidget(cbExcept[i]);
        connect(cbExcept[i], &QCheckBox::toggled, this, [this] { ExceptToggled(); });
    }
    // The exception boxes can be edited only while automatic roll-up is ticked.
    connect(cbAutoRollUp, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox* box : cbExcept) box->setEnabled(on);
    });
    column->insertWidget(1, roll);

    auto* snap = new QGroupBox(QStringLiteral(" Window Snapping "), page);
    auto* snapLayout = new QVBoxLayout(snap);
    snapLayout->addWidget(new QLabel(QStringLiteral("Enable for following windows"), snap));
    auto add = [&](const QString& text, const QString& name) {
        auto* box = new QCheckBox(text, snap);
        box->setObjectName(name);
        snapLayout->addWidget(box);
        return box;
    };
    cbSnapSnip = add(QStringLiteral("Code Snippet"), QStringLiteral("cbSnapSnipWin"));
    cbSnapMain = add(QStringLiteral("Main Window"), QStringLiteral("cbSnapMain"));
    cbSnapOI = add(QStringLiteral("Object Inspector"), QStringLiteral("cbSnapOI"));
    cbSnapPalette = add(QStringLiteral("Plugin Palette"), QStringLiteral("cbSnapPalette"));
    cbSnapVarWin = add(QStringLiteral("Sensor Listing"), QStringLiteral("cbSnapVarWin"));
    column->insertWidget(2, snap);
}

void TPrefDlg::buildDefaultsPage() {
    // The page is added with an empty caption, which TreeSelect fills in for each node; as the
    // eighth page it gets no stretch.
    QWidget* page = addPage(QString(), QString::fromLatin1(kDefaultsExplanation));
    auto* column = static_cast<QVBoxLayout*>(page->layout());
    // Item 0 of the column is the caption label that addPage created; it is kept so it can be
    // retitled as "plugin [group]".
    lblDefaultsTitle = static_cast<QLabel*>(column->itemAt(0)->widget());
    lblDefaultsTitle->setObjectName(QStringLiteral("lblDefaultsTitle"));
    auto* sensorRow = new QHBoxLayout;
    lblSensor = new QLabel(QStringLiteral("Sensor"), page);
    cbSensor = new QComboBox(page);
    cbSensor->setObjectName(QStringLiteral("cbSensor"));
    lblSensor->setBuddy(cbSensor);
    sensorRow->addWidget(lblSensor);
    sensorRow->addWidget(cbSensor, 1);
    column->addLayout(sensorRow);
    // activated fires only for the user's own choice, so LoadGeneralDefaults selects the first
    // sensor and calls SensorChosen itself.
    connect(cbSensor, &QComboBox::activated, this, [this](int index) { SensorChosen(index); });

    gbDefaults = new QGroupBox(QStringLiteral(" Set Default Values For This Plugin "), page);
    auto* groupLayout = new QVBoxLayout(gbDefaults);
    listDefaults = new QTableWidget(0, 2, gbDefaults);
    listDefaults->setObjectName(QStringLiteral("listDefaults"));
    listDefaults->setAccessibleName(QStringLiteral("Default values"));
    listDefaults->horizontalHeader()->hide();
    listDefaults->verticalHeader()->hide();
    listDefaults->setColumnWidth(0, 150);
    listDefaults->setColumnWidth(1, 199);
    listDefaults->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    listDefaults->horizontalHeader()->setStretchLastSection(true);
    listDefaults->setSelectionMode(QAbstractItemView::SingleSelection);
    listDefaults->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The delegate calls back with a row number: the ellipsis button runs EllipsisRow, and a
    // committed edit runs StoreRow.
    listDefaults->setItemDelegate(new TPropertyDelegate([this](int row) { EllipsisRow(row); },
                                                        [this](int row, const QString&) { StoreRow(row); },
                                                        listDefaults));
    groupLayout->addWidget(listDefaults);
    column->addWidget(gbDefaults, 1);
}

// ---- tree

void TPrefDlg::BuildDefaultValueTree() {
    // The three nodes are looked up by caption, so they must keep the captions the constructor
    // gives them; otherwise this stops with an error.
    QTreeWidgetItem* defaults = nullptr;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i)
        if (TreeView1->topLevelItem(i)->text(0).compare(QLatin1String("Default Values"), Qt::CaseInsensitive) == 0)
            defaults = TreeView1->topLevelItem(i);
    if (!defaults) {
        ShowError("Could not find \"default values\" in the tree on the preferences dialog");
        return;
    }
    QTreeWidgetItem* general = ChildNamed(defaults, QStringLiteral("General"));
    if (!general) {
        ShowError("Could not find \"General\" node in treeview on preference dialog");
        return;
    }
    QTreeWidgetItem* visual = ChildNamed(defaults, QStringLiteral("Visual"));
    if (!visual) {
        ShowError("Could not find \"Visual\" node in the treeview on the preference dialog");
        return;
    }
    // The plugin nodes are added only once and only when windows_ is set, although the lookups
    // above still run on every call.
    if (!windows_ || treeBuilt_) return;
    treeBuilt_ = true;
    TveMain& main = windows_->veMain();
    std::vector<std::string> names;
    // Every general plugin is listed, while a visual plugin appears only when its editor-support
    // entry has at least one item.
    for (int i = 0; i < main.GenPlugins()->Count(); ++i) names.push_back(main.GenPlugins()->Items(i).Name());
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    for (const std::string& name : names) AddNode(general, Q(name), kPluginDefaultsPage);
    names.clear();
    const nv::TVisEditorSupportList& vesl = main.VisEditorSupport();
    for (int i = 0; i < vesl.Count(); ++i)
        if (vesl.Items(i).Count() > 0) names.push_back(vesl.Items(i).PluginName);
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    for (const std::string& name : names) AddNode(visual, Q(name), kPluginDefaultsPage);
    TreeView1->expandAll();
}

QTreeWidgetItem* TPrefDlg::FindNode(const QString& path) const {
    QTreeWidgetItem* node = nullptr;
    // Walks a slash-separated path case-insensitively, first among top-level items and then among
    // children. For example, "default values/visual/Button" finds the Button node under Visual,
    // and the first missing part gives nullptr.
    for (const QString& part : path.split(QLatin1Char('/'))) {
        QTreeWidgetItem* next = nullptr;
        if (!node) {
            for (int i = 0; i < TreeView1->topLevelItemCount() && !next; ++i)
                if (TreeView1->topLevelItem(i)->text(0).compare(part, Qt::CaseInsensitive) == 0)
                    next = TreeView1->topLevelItem(i);
        } else {
            next = ChildNamed(node, part);
        }
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

void TPrefDlg::TreeSelect(QTreeWidgetItem* node) {
    if (!node) return;
    // The page index comes from the node itself, so a plugin node opens the table page.
    PageControl1->setCurrentIndex(node->data(0, kRolePage).toInt());
    QTreeWidgetItem* parent = node->parent();
    // Top-level nodes only switch pages.
    if (!parent) return;
    // A plugin node named Button under Visual shows "Button [Visual]".
    lblDefaultsTitle->setText(node->text(0) + QStringLiteral(" [") + parent->text(0) + QStringLiteral("]"));
    // Children of Visual and General load that plugin, and the Form child of Default Values loads
    // form defaults. The General and Visual nodes themselves load nothing.
    if (parent->text(0).compare(QLatin1String("VISUAL"), Qt::CaseInsensitive) == 0)
        LoadVisualDefaults(node->text(0));
    else if (parent->text(0).compare(QLatin1String("GENERAL"), Qt::CaseInsensitive) == 0)
        LoadGeneralDefaults(node->text(0));
    else if (node->text(0).compare(QLatin1String("FORM"), Qt::CaseInsensitive) == 0)
        LoadFormDefaults();
}

// ---- loading defaults into the grid

void TPrefDlg::LoadFormDefaults() {
    // Forms have no sensors, so the sensor chooser is emptied and disabled.
    cbSensor->clear();
    cbSensor->setEnabled(false);
    lblSensor->setEnabled(false);
    listDefaults->setEnabled(true);
    gbDefaults->setTitle(QStringLiteral("Set Default Values For Forms"));
    if (!windows_) return;
    // Set before FillGrid so that StoreRow writes edits to the form support list.
    source_ = TSource::Form;
    FillGrid(windows_->veMain().FormEditorSupport().Items());
}

void TPrefDlg::LoadVisualDefaults(const QString& plugin) {
    cbSensor->clear();
    cbSensor->setEnabled(false);
    lblSensor->setEnabled(false);
    listDefaults->setEnabled(true);
    gbDefaults->setTitle(QStringLiteral("Set Default Values For This Plugin"));
    if (!windows_) return;
    const nv::TVisEditorSupportList& vesl = windows_->veMain().VisEditorSupport();
    for (int i = 0; i < vesl.Count(); ++i) {
        // The plugin is matched case-insensitively, and its exact stored name is kept for
        // StoreRow's later IndexOfPlugin lookup.
        if (Q(vesl.Items(i).PluginName).compare(plugin, Qt::CaseInsensitive) != 0) continue;
        source_ = TSource::Visual;
        sourcePlugin_ = vesl.Items(i).PluginName;
        FillGrid(vesl.Items(i).Items());
        return;
    }
    // Reached only when no entry matches; the table keeps whatever it showed before.
    ShowError("Unable to load defaults, the plugin could not be found in VESL.");
}

void TPrefDlg::LoadGeneralDefaults(const QString& plugin) {
    cbSensor->clear();
    cbSensor->setEnabled(true);
    lblSensor->setEnabled(true);
    gbDefaults->setTitle(QStringLiteral("Set Default Values For This Sensor"));
    std::vector<std::string> sensors;
    if (windows_) {
        const nv::TGenEditorSupportList& gesl = windows_->veMain().GenEditorSupport();
        // Only the first plugin whose name matches is used, and sensors with no items are left
        // out.
        for (int i = 0; i < gesl.Count(); ++i) {
            const nv::TGenPlugEditorsupportList& entry = gesl.Items(i);
            if (Q(entry.PluginName).compare(plugin, Qt::CaseInsensitive) != 0) continue;
            for (int s = 0; s < entry.SensorCount(); ++s)
                if (entry.Sensor(s).Count() > 0) sensors.push_back(entry.Sensor(s).SensorName);
            break;
        }
    }
    std::sort(sensors.begin(), sensors.end(), LessIgnoringCase);
    for (const std::string& sensor : sensors) cbSensor->addItem(Q(sensor));
    const bool any = !sensors.empty();
    cbSensor->setEnabled(any);
    listDefaults->setEnabled(any);
    if (!any) {
        // Nothing of another plug-in may stay editable under this title.
        source_ = TSource::None;
        working_.clear();
        listDefaults->setRowCount(0);
        return;
    }
    // Setting the index in code does not emit activated, so the first sensor is loaded explicitly.
    cbSensor->setCurrentIndex(0);
    SensorChosen(0);
}

void TPrefDlg::SensorChosen(int index) {
    if (!windows_ || index < 0) return;
    const QTreeWidgetItem* node = TreeView1->currentItem();
    // The plugin name is the current tree node's caption, joined with the sensor name; Timer with
    // Tick looks up "Timer.Tick".
    const std::string plugin = node ? node->text(0).toStdString() : std::string();
    const std::string full = plugin + "." + cbSensor->itemText(index).toStdString();
    const nv::TSensorParamEditorSupportList* list = windows_->veMain().GenEditorSupport().FindSensorList(full);
    if (!list) {
        ShowError("Unable to find specific sensor in plugin.\r\n" + full);
        return;
    }
    // Recorded only after a successful lookup, together with the names StoreRow uses to find the
    // sensor again.
    source_ = TSource::Sensor;
    sourcePlugin_ = plugin;
    sourceSensor_ = cbSensor->itemText(index).toStdString();
    FillGrid(list->Items());
}

// Takes the entries by value and keeps them, sorted, in working_, so table row n is working_[n];
// StoreRow and EllipsisRow rely on this. An empty list changes neither working_ nor the table.
void TPrefDlg::FillGrid(std::vector<nv::TVisPlugEditorSupport> entries) {
    if (entries.empty()) return;
    // A stable sort keeps entries whose names differ only in case in the order they arrived.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return LessIgnoringCase(a.Name, b.Name); });
    working_ = std::move(entries);
    // windows_ is used without a check, because every caller has already returned when it is null.
    const nv::TOptions& options = windows_->veMain().Session().Options();
    listDefaults->setUpdatesEnabled(false);
    listDefaults->clearContents();
    listDefaults->setRowCount(int(working_.size()));
    for (int row = 0; row < int(working_.size()); ++row) {
        const nv::TVisPlugEditorSupport& entry = working_[size_t(row)];
        const bool required = ShownAsRequired(entry);
        auto* key = new QTableWidgetItem(Q(entry.Name));
        key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The name cell takes the inspector's required or normal colours from the current options,
        // not from the colours being edited in this dialog.
        key->setData(kRoleBackground,
                     ToQColor(required ? options.OI.RequiredBackgroundColor : options.OI.BackgroundColor));
        key->setData(kRoleForeground, ToQColor(required ? options.OI.RequiredFontColor : options.OI.FontColor));
        auto* value = new QTableWidgetItem(Q(entry.DefaultValue));
        const int kind = entry.EditorKind;
        value->setData(kRoleEditorKind, kind);
        value->setData(kRoleEditorData, Q(entry.EditorData));
        // Kinds 3, 5 and 6 get an ellipsis button that EllipsisRow serves. Kind 6 is also
        // read-only, so it changes only through its dialog.
        value->setData(kRoleEllipsis, kind == 3 || kind == 5 || kind == 6);
        value->setData(kRoleReadOnly, kind == 6);
        listDefaults->setItem(row, 0, key);
        listDefaults->setItem(row, 1, value);
    }
    listDefaults->setUpdatesEnabled(true);
    // Puts the cursor on the first row's value cell.
    listDefaults->setCurrentCell(0, 1);
}

// ---- editing values

void TPrefDlg::StoreRow(int row) {
    // A row out of range, a missing cell or an unset windows_ stores nothing.
    if (!windows_ || row < 0 || row >= int(working_.size())) return;
    QTableWidgetItem* cell = listDefaults->item(row, 1);
    if (!cell) return;
    nv::TVisPlugEditorSupport& entry = working_[size_t(row)];
    // The text goes through nv::CorrectToIntegerRange for this entry. When the result differs, the
    // cell is rewritten so that the table, working_ and the support list agree.
    const std::string value = nv::CorrectToIntegerRange(cell->text().toStdString(), entry);
    if (Q(value) != cell->text()) cell->setText(Q(value));
    entry.DefaultValue = value;
    TveMain& main = windows_->veMain();
    // Writes into the main window's support lists according to the recorded source, and a None
    // source ignores the edit. Nothing reaches disk until ApplyPreferences saves the default-value
    // files.
    switch (source_) {
    case TSource::Form:
        main.FormEditorSupport().SetDefault(entry.Name, value);
        break;
    case TSource::Visual: {
        // The plugin is found again by name on each edit; a name that is no longer present stores
        // nothing.
        const int index = main.VisEditorSupport().IndexOfPlugin(sourcePlugin_);
        if (index >= 0) main.VisEditorSupport().Items(index).SetDefault(entry.Name, value);
        break;
    }
    case TSource::Sensor: {
        int plugin = -1, sensor = -1;
        // The sensor is found by the same "plugin.sensor" name that SensorChosen built.
        if (main.GenEditorSupport().FindSensor(sourcePlugin_ + "." + sourceSensor_, plugin, sensor))
            main.GenEditorSupport().Items(plugin).Sensor(sensor).SetDefault(entry.Name, value);
        break;
    }
    case TSource::None:
        break;
    }
}

void TPrefDlg::EllipsisRow(int row) {
    if (row < 0 || row >= int(working_.size())) return;
    QTableWidgetItem* cell = listDefaults->item(row, 1);
    if (!cell) return;
    // Works from a copy of the row's entry; only StoreRow changes working_.
    const nv::TVisPlugEditorSupport entry = working_[size_t(row)];
    const QString name = Q(entry.Name);
    QString value = cell->text();
    // Kind 3 edits a colour seeded from the cell text and stored back as ColorValue text. Kind 5
    // picks a file filtered by the entry's EditorData, and kind 6 picks a font. Any other kind has
    // no dialog, and cancelling a dialog leaves the cell unchanged.
    switch (entry.EditorKind) {
    case 3: {
        const auto chosen = AskColor(this, ToQColor(nv::NmlTextToColor(value.toStdString())), name);
        if (!chosen) return;
        value = Q(ColorValue(nv::RGBColor(chosen->red(), chosen->green(), chosen->blue())));
        break;
    }
    case 5: {
        const auto chosen = AskOpenFile(this, QStringLiteral("Assign File to \"") + name + QStringLiteral("\" Property"),
                                        FileFilter(Q(entry.EditorData)), value);
        if (!chosen) return;
        value = *chosen;
        break;
    }
    case 6: {
        const auto chosen = AskFont(this, FontFromValue(value), name);
        if (!chosen) return;
        value = FontToValue(*chosen);
        break;
    }
    default:
        return;
    }
    // The picked value goes through StoreRow just like a typed one.
    cell->setText(value);
    StoreRow(row);
}

// ---- option controls

void TPrefDlg::SpacingEdited(QLineEdit* edit) {
    // Anything that is not a whole number, including an empty box, becomes "10". Typing "1a"
    // replaces the text with a selected 10, so the next key overwrites it.
    if (IsWholeNumber(edit->text())) return;
    // Blocks textChanged so that setting the text does not call this method again.
    const QSignalBlocker block(edit);
    edit->setText(QStringLiteral("10"));
    edit->selectAll();
}

void TPrefDlg::ExceptToggled() {
    // Returns at the first unticked box, so the code below runs only when all four are ticked.
    for (QCheckBox* box : cbExcept)
        if (!box->isChecked()) return;
    // Excepting every window is the same as no automatic roll-up.
    for (QCheckBox* box : cbExcept) {
        // Signals are blocked so that clearing a box does not re-enter this method.
        const QSignalBlocker block(box);
        box->setChecked(false);
    }
    // Unticking roll-up also disables the four boxes through its toggled handler.
    cbAutoRollUp->setChecked(false);
}

void TPrefDlg::ShowSample(int sample) {
    // Sample s shows font colour oiColors_[2s] on background colour oiColors_[2s + 1].
    QLabel* label = oiSamples[size_t(sample)];
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(oiColors_[size_t(2 * sample)]));
    palette.setColor(QPalette::Window, ToQColor(oiColors_[size_t(2 * sample + 1)]));
    label->setPalette(palette);
}

void TPrefDlg::ShowSwatch(int grid) {
    QPushButton* swatch = grids[size_t(grid)].Swatch;
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Button, ToQColor(gridColors_[size_t(grid)]));
    // Both palette roles carry the same colour, for the button face and its auto-filled
    // background.
    palette.setColor(QPalette::Window, ToQColor(gridColors_[size_t(grid)]));
    swatch->setPalette(palette);
}

void TPrefDlg::LoadControls(const nv::TOptions& options) {
    const nv::TFiles& files = options.Files;
    // An indent of n characters selects index n - 1, clamped to 0..7. Three spaces select "3
    // Spaces", an empty indent selects "1 Space" and twelve spaces select "8 Spaces".
    cbIndent->setCurrentIndex(std::clamp(int(files.NMLIndent.size()) - 1, 0, 7));
    // A stored length above 10 shows as 10 Files.
    cbRecent->setCurrentIndex(std::min<int>(files.RecentLength, 10));
    cbLoadOnStartup->setCurrentIndex(files.LoadLastOnStartup ? 1 : 0);
    cbCaption->setCurrentIndex(files.ShowFullPathInCaption ? 1 : 0);
    edDefaultFolder->setText(Q(files.DefaultFolder));
    // Capped at the spin box maximum of 1440 before the int conversion, so a very large stored
    // value cannot turn negative.
    seAutosave->setValue(int(std::min<uint32_t>(files.AutosaveMinutes, uint32_t(seAutosave->maximum()))));

    const nv::TOIOptions& oi = options.OI;
    // The order is required, normal, then non-recognised, with the font colour before the
    // background colour in each, matching the sample rows.
    oiColors_ = {oi.RequiredFontColor, oi.RequiredBackgroundColor, oi.FontColor,
                 oi.BackgroundColor,   oi.NonFontColor,            oi.NonBackgroundColor};
    for (int i = 0; i < 3; ++i) ShowSample(i);

    const nv::TVisualOptions& v = options.Visual;
    const nv::TFormPanelOptions& f = v.FormPanelOptions;
    struct TGridValues {
        bool show, snap, dots;
        int32_t x, y;
        nv::TColor colour;
    };
    // Index 0 fills the background grid controls and index 1 the form grid controls.
    const TGridValues values[2] = {{v.ShowGrid, v.SnapToGrid, v.ShowDot, v.GridSpacingX, v.GridSpacingY, v.GridColor},
                                   {f.ShowGrid, f.SnapToGrid, f.ShowDot, f.GridSpacingX, f.GridSpacingY, f.GridColor}};
    for (size_t g = 0; g < 2; ++g) {
        TGridControls& c = grids[g];
        c.ShowGrid->setChecked(values[g].show);
        c.SnapToGrid->setChecked(values[g].snap);
        c.SpacingX->setText(QString::number(values[g].x));
        c.SpacingY->setText(QString::number(values[g].y));
        c.Dots->setChecked(values[g].dots);
        // Dots and Lines are set as opposites, so exactly one is checked.
        c.Lines->setChecked(!values[g].dots);
        gridColors_[g] = values[g].colour;
        ShowSwatch(int(g));
    }

    const nv::TToolWindows& tw = options.ToolWindows;
    const bool excepts[4] = {tw.ARUExcept.SnipWin, tw.ARUExcept.OI, tw.ARUExcept.Palette, tw.ARUExcept.VarWin};
    for (size_t i = 0; i < 4; ++i) {
        // Loaded as stored: the all-four rule is for the user's ticking.
        const QSignalBlocker block(cbExcept[i]);
        cbExcept[i]->setChecked(excepts[i]);
    }
    cbAutoRollUp->setChecked(tw.AutoRollUp);
    // The enabled state is set directly because toggled does not fire when the tick is unchanged.
    for (QCheckBox* box : cbExcept) box->setEnabled(tw.AutoRollUp);
    cbSnapSnip->setChecked(tw.Snapping.SnipWin);
    cbSnapMain->setChecked(tw.Snapping.Main);
    cbSnapOI->setChecked(tw.Snapping.OI);
    cbSnapPalette->setChecked(tw.Snapping.Palette);
    cbSnapVarWin->setChecked(tw.Snapping.VarWin);
}

bool TPrefDlg::ExecutePreferences() {
    if (windows_) {
        // Builds the plugin tree on first use and reloads every control from the options on each
        // call. The dialog opens on General, and the controls are applied after it closes, however
        // it closed; the return value only tells whether Close accepted it.
        if (!treeBuilt_) BuildDefaultValueTree();
        LoadControls(windows_->veMain().Session().Options());
    }
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    PageControl1->setCurrentIndex(kGeneralPage);
    const bool accepted = exec() == QDialog::Accepted;
    ApplyPreferences();
    return accepted;
}

void TPrefDlg::ApplyPreferences() {
    if (!windows_) return;
    TveMain& main = windows_->veMain();
    nv::TOptions& options = main.Session().Options();

    // 1. Files, and the recent list's new length.
    nv::TFiles& files = options.Files;
    // Combo index 2 gives three spaces.
    files.NMLIndent = std::string(size_t(cbIndent->currentIndex() + 1), ' ');
    // A negative index, meaning no selection, is stored as 0.
    files.RecentLength = uint8_t(std::max(cbRecent->currentIndex(), 0));
    files.LoadLastOnStartup = cbLoadOnStartup->currentIndex() == 1;
    files.ShowFullPathInCaption = cbCaption->currentIndex() == 1;
    QString folder = edDefaultFolder->text();
    if (!folder.isEmpty() && !folder.endsWith(QDir::separator())) folder += QDir::separator();
    files.DefaultFolder = folder.toStdString();
    files.AutosaveMinutes = uint32_t(seAutosave->value());
    // The recent list is trimmed to the new length at once.
    main.RecentList().SetMaximumLength(files.RecentLength);

    // 2. Both grids.
    nv::TVisualOptions& v = options.Visual;
    nv::TFormPanelOptions& f = v.FormPanelOptions;
    const TGridControls& b = grids[0];
    const TGridControls& g = grids[1];
    v.ShowGrid = b.ShowGrid->isChecked();
    v.SnapToGrid = b.SnapToGrid->isChecked();
    // toInt gives 0 for text it cannot read; SpacingEdited keeps whole numbers in these boxes.
    v.GridSpacingX = b.SpacingX->text().toInt();
    v.GridSpacingY = b.SpacingY->text().toInt();
    // A checked Lines button means ShowDot is false.
    v.ShowDot = b.Dots->isChecked();
    v.GridColor = gridColors_[0];
    f.ShowGrid = g.ShowGrid->isChecked();
    f.SnapToGrid = g.SnapToGrid->isChecked();
    f.GridSpacingX = g.SpacingX->text().toInt();
    f.GridSpacingY = g.SpacingY->text().toInt();
    f.ShowDot = g.Dots->isChecked();
    f.GridColor = gridColors_[1];

    // 3. The backdrop, its grid off while the settings change.
    nv::TDesktopImage& backdrop = *main.DesktopImage();
    backdrop.SetShowGrid(false);
    backdrop.SetGridLineColor(v.GridColor);
    backdrop.SetGridSpaceX(v.GridSpacingX);
    backdrop.SetGridSpaceY(v.GridSpacingY);
    backdrop.SetShowDot(v.ShowDot);
    backdrop.SetShowGrid(v.ShowGrid);

    // 4. Inspector colours.
    nv::TOIOptions& oi = options.OI;
    // Uses the same index order as LoadControls.
    oi.RequiredFontColor = oiColors_[0];
    oi.RequiredBackgroundColor = oiColors_[1];
    oi.FontColor = oiColors_[2];
    oi.BackgroundColor = oiColors_[3];
    oi.NonFontColor = oiColors_[4];
    oi.NonBackgroundColor = oiColors_[5];

    // 5. Tool windows; their snapping reads the options at each move.
    nv::TToolWindows& tw = options.ToolWindows;
    tw.AutoRollUp = cbAutoRollUp->isChecked();
    tw.ARUExcept.SnipWin = cbExcept[0]->isChecked();
    tw.ARUExcept.OI = cbExcept[1]->isChecked();
    tw.ARUExcept.Palette = cbExcept[2]->isChecked();
    tw.ARUExcept.VarWin = cbExcept[3]->isChecked();
    tw.Snapping.SnipWin = cbSnapSnip->isChecked();
    tw.Snapping.Main = cbSnapMain->isChecked();
    tw.Snapping.OI = cbSnapOI->isChecked();
    tw.Snapping.Palette = cbSnapPalette->isChecked();
    tw.Snapping.VarWin = cbSnapVarWin->isChecked();

    // 6. Roll states at once.
    const std::pair<TToolWindow*, bool> rolling[4] = {{&windows_->SnipWin(), tw.ARUExcept.SnipWin},
                                                      {&windows_->veInspector(), tw.ARUExcept.OI},
                                                      {&windows_->vePlugin(), tw.ARUExcept.Palette},
                                                      {&windows_->VariableWin(), tw.ARUExcept.VarWin}};
    // A window stays rolled down when auto roll-up is off or it is excepted. With roll-up on and
    // only the inspector excepted, the other three get SetRolledDown(false).
    for (const auto& [window, excepted] : rolling) window->SetRolledDown(!tw.AutoRollUp || excepted);

    // 7, 8. The options, then the default-value files. A file that cannot be
    // written is told once; what was applied above stays.
    nv::SaveOptions(options);
    // Only the default-value files are guarded here. An exception from writing them is shown, and
    // the steps below still run.
    try {
        nv::SaveDefaultValueFiles(QCoreApplication::applicationDirPath().toStdString(), main.GenEditorSupport(),
                                  main.VisEditorSupport(), main.FormEditorSupport());
    } catch (const std::exception& error) {
        ShowError(error.what());
    }

    // 9. Everything that shows an option.
    main.UpdateCaption();
    // The inspector grid is rebuilt so it picks up the colours just stored, and the forms repaint
    // to show grid changes.
    windows_->veInspector().BuildGrid();
    main.FormManager().RepaintAll();
}

}  // namespace nvui
