/*
 * Shows the plug-ins a layout uses that are not installed, one grid row each, and lets the user
 * swap each one for an installed plug-in. Each row keeps its missing-plug-in record, its Replace
 * button and its state label in rows_. A Replace click opens a TReplacePlugInDlg chooser, and an
 * accepted choice goes to the editor commands, which swap every use of the missing plug-in. A
 * replaced row is marked done and its button disabled; once every row is done the dialog accepts
 * itself. OfferMissingPlugInRepair opens the dialog only when there is something new to repair,
 * and reports whether any replacement was made.
 */
#include "nvui/repair/MissingPlugInsDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include <nvcommands/EditorCommands.hpp>
#include <nvsession/EditorSession.hpp>

#include "nvqthost/ExceptionReport.h"
#include "nvqthost/MessageBoxes.h"
#include "nvui/repair/ReplacePlugInDlg.h"

namespace nvui {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

bool IsVisual(const nv::TMissingPlugIn& missing) { return missing.Kind == nv::TPlugInKind::Visual; }

// Picks the singular or plural wording from Count. For example, a visual plug-in with Count 3
// gives "3 visual objects", and any non-visual kind with Count 1 gives "1 sensor".
QString UsedBy(const nv::TMissingPlugIn& missing) {
    if (IsVisual(missing))
        return missing.Count == 1 ? QStringLiteral("1 visual object")
                                  : QStringLiteral("%1 visual objects").arg(missing.Count);
    return missing.Count == 1 ? QStringLiteral("1 sensor") : QStringLiteral("%1 sensors").arg(missing.Count);
}

// How many objects used the missing plug-in in `list`.
int CountIn(const std::vector<nv::TMissingPlugIn>& list, const nv::TMissingPlugIn& missing) {
    // An entry matches only when both kind and name agree; names are compared with
    // nv::SameTextAscii, not with ==.
    for (const nv::TMissingPlugIn& m : list)
        if (m.Kind == missing.Kind && nv::SameTextAscii(m.Name, missing.Name)) return m.Count;
    // A plug-in absent from `list` counts as used by zero objects, so any use of it now is more
    // than before.
    return 0;
}

}  // namespace

// The list is taken by value and given one row per entry. commands_ is held by reference, so the
// commands object must outlive the dialog.
TMissingPlugInsDlg::TMissingPlugInsDlg(nv::TEditorCommands& commands, std::vector<nv::TMissingPlugIn> missing,
                                       QWidget* parent)
    : QDialog(parent), commands_(commands) {
    setObjectName(QStringLiteral("MissingPlugInsDlg"));
    setWindowTitle(QStringLiteral("Missing Plug-ins"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    lblIntro = new QLabel(this);
    lblIntro->setObjectName(QStringLiteral("lblIntro"));
    lblIntro->setWordWrap(true);
    lblIntro->setText(QStringLiteral(
        "This layout uses plug-ins that are not installed. Their objects are kept as they were read: visual objects "
        "show as hatched boxes and sensors give no values. Replace a plug-in with an installed one, or keep the "
        "layout as it is."));
    layout->addWidget(lblIntro);

    // Many missing plug-ins scroll; a few take the room they need.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbMissing"));
    scroll->setAccessibleName(QStringLiteral("Missing plug-ins"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The table keeps to the dialog's width: a long state wraps instead of
    // pushing the buttons out of sight.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table sits inside the scroll area, and setWidget below hands it over to the scroll area.
    auto* table = new QWidget(scroll);
    table->setObjectName(QStringLiteral("pnlMissing"));
    auto* grid = new QGridLayout(table);
    // There are four headings, while each row fills five grid columns; the Replace buttons in
    // column 4 have no heading.
    const QStringList headings{QStringLiteral("Plug-in"), QStringLiteral("Kind"), QStringLiteral("Used by"),
                               QStringLiteral("State")};
    for (int column = 0; column < headings.size(); ++column) {
        auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(headings[column]), table);
        grid->addWidget(heading, 0, column);
    }
    rows_.reserve(missing.size());
    for (const nv::TMissingPlugIn& m : missing) AddRow(*grid, int(rows_.size()) + 1, m);
    // A stretching empty row below the last one keeps a short table against the top of the scroll
    // area.
    grid->setRowStretch(int(rows_.size()) + 1, 1);
    // The State column takes all spare width, so its wrapped text has the most room.
    grid->setColumnStretch(3, 1);
    scroll->setWidget(table);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnKeep = new QPushButton(QStringLiteral("Keep as is"), this);
    btnKeep->setObjectName(QStringLiteral("btnKeep"));
    btnKeep->setToolTip(QStringLiteral("Leave the plug-ins not replaced as they were read"));
    btnKeep->setDefault(true);
    buttons->addWidget(btnKeep);
    layout->addLayout(buttons);
    // Escape rejects the dialog: the same as "Keep as is".
    connect(btnKeep, &QPushButton::clicked, this, &QDialog::reject);
    // The height grows 32 pixels per row from 170 and stops at 420. With 3 rows that is 266; with
    // 8 rows it would be 426, so it stays at 420 and the table scrolls.
    resize(560, std::min(420, 170 + 32 * int(rows_.size())));
}

// Builds one row of five widgets on grid row `line`, which also suffixes every object name. It
// records the row in rows_ and wires its button to ReplaceWith by the row's index.
void TMissingPlugInsDlg::AddRow(QGridLayout& grid, int line, const nv::TMissingPlugIn& missing) {
    QWidget* table = grid.parentWidget();
    const QString name = Q(missing.Name);
    const QString row = QString::number(line);
    auto* nameLabel = new QLabel(name, table);
    nameLabel->setObjectName(QStringLiteral("lblPlugIn") + row);
    // Plain text, so a plug-in name read from the layout is shown as written and never taken as
    // rich text.
    nameLabel->setTextFormat(Qt::PlainText);
    auto* kind = new QLabel(IsVisual(missing) ? QStringLiteral("Visual plug-in") : QStringLiteral("General plug-in"), table);
    kind->setObjectName(QStringLiteral("lblKind") + row);
    auto* count = new QLabel(UsedBy(missing), table);
    count->setObjectName(QStringLiteral("lblCount") + row);
    auto* state = new QLabel(QStringLiteral("Not installed"), table);
    state->setObjectName(QStringLiteral("lblState") + row);
    state->setTextFormat(Qt::PlainText);
    state->setWordWrap(true);
    auto* replace = new QPushButton(QStringLiteral("Replace With..."), table);
    replace->setObjectName(QStringLiteral("btnReplace") + row);
    replace->setAccessibleName(QStringLiteral("Replace \"%1\" With...").arg(name));
    replace->setToolTip(IsVisual(missing)
                            ? QStringLiteral("Put an installed visual plug-in in the place of \"%1\"").arg(name)
                            : QStringLiteral("Put a sensor of an installed general plug-in in the place of \"%1\"").arg(name));
    replace->setAutoDefault(false);
    // A visual row can be repaired only if some visual plug-in is installed, and a general row
    // only if the sensor menu is not empty. Otherwise the button is disabled and the state label
    // says why.
    const bool anyInstalled = IsVisual(missing) ? !commands_.VisualPluginNames().empty() : !commands_.SensorMenu().empty();
    replace->setEnabled(anyInstalled);
    if (!anyInstalled)
        state->setText(IsVisual(missing) ? QStringLiteral("Not installed; no visual plug-in is installed")
                                         : QStringLiteral("Not installed; no general plug-in is installed"));
    grid.addWidget(nameLabel, line, 0);
    grid.addWidget(kind, line, 1);
    grid.addWidget(count, line, 2);
    grid.addWidget(state, line, 3);
    grid.addWidget(replace, line, 4);
    // This is the position in rows_ before the push. It is one less than `line`, because line
    // counts the heading row.
    const int index = int(rows_.size());
    rows_.push_back({missing, replace, state, false});
    // The lambda captures the index, not a pointer into rows_, so it stays valid while rows_
    // grows.
    connect(replace, &QPushButton::clicked, this, [this, index] { RunGuarded([&] { ReplaceWith(index); }); });
}

// Ignores an out-of-range index or a row already done. Otherwise it opens a chooser fed with
// installed names of the matching kind and applies the choice; cancelling the chooser leaves the
// row as it was.
void TMissingPlugInsDlg::ReplaceWith(int row) {
    if (row < 0 || row >= RowCount() || rows_[size_t(row)].Done) return;
    const nv::TMissingPlugIn missing = rows_[size_t(row)].Missing;
    std::unique_ptr<TReplacePlugInDlg> chooser =
        IsVisual(missing) ? std::make_unique<TReplacePlugInDlg>(missing, commands_.VisualPluginNames(), this)
                          : std::make_unique<TReplacePlugInDlg>(missing, commands_.SensorMenu(), this);
    if (chooser->exec() != QDialog::Accepted) return;
    if (!Replace(row, chooser->PlugIn(), chooser->Sensor())) return;
    // Once every row is done there is nothing left to choose, so the dialog closes as accepted.
    if (std::all_of(rows_.begin(), rows_.end(), [](const TRow& r) { return r.Done; })) accept();
}

// Returns false, and changes nothing, for a bad index, a row already done, or a replacement the
// commands report as touching zero objects. The sensor name is used only for general plug-ins.
bool TMissingPlugInsDlg::Replace(int row, const std::string& plugin, const std::string& sensor) {
    if (row < 0 || row >= RowCount()) return false;
    TRow& r = rows_[size_t(row)];
    if (r.Done) return false;
    const bool visual = IsVisual(r.Missing);
    const int replaced = visual ? commands_.ReplaceMissingVisualPlugIn(r.Missing.Name, plugin)
                                : commands_.ReplaceMissingGeneralPlugIn(r.Missing.Name, plugin, sensor);
    // A count of zero means the chosen name did not apply. The row stays open so the user can pick
    // again.
    if (replaced == 0) {
        ShowError(visual ? "Nothing was replaced: \"" + plugin + "\" is not an installed visual plug-in."
                         : "Nothing was replaced: \"" + plugin + "." + sensor + "\" is not a sensor of an installed general plug-in.");
        return false;
    }
    r.Done = true;
    ++replaced_;
    r.Replace->setEnabled(false);
    // Shows the chosen plug-in, or "plugin.sensor" for a general plug-in.
    r.State->setText(QStringLiteral("Replaced with ") + Q(visual ? plugin : plugin + "." + sensor));
    return true;
}

// Returns true only when the user replaced at least one plug-in. With `before` null, the dialog
// opens whenever anything is missing.
bool OfferMissingPlugInRepair(QWidget* parent, nv::TEditorSession& session, nv::TEditorCommands& commands,
                              const std::vector<nv::TMissingPlugIn>* before) {
    std::vector<nv::TMissingPlugIn> missing = session.MissingPlugIns();
    if (missing.empty()) return false;
    // With a prior list, the dialog opens only if some plug-in is now used by more objects than
    // before. For example, if Foo had count 2 before and still has 2, and nothing else is missing,
    // no dialog opens; Foo at 3, or a new Bar, opens it. The dialog then lists every missing
    // plug-in, not only the new ones.
    if (before && std::none_of(missing.begin(), missing.end(), [before](const nv::TMissingPlugIn& now) {
            return CountIn(*before, now) < now.Count;
        }))
        return false;
    TMissingPlugInsDlg dialog(commands, std::move(missing), parent);
    dialog.exec();
    return dialog.ReplacedCount() > 0;
}

}  // namespace nvui
