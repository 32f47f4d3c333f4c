/*
 * Builds the Sensor Listing tool window: a flat, read-only, five-column tree above the opacity
 * slider, tagged with the VarWin tool-window kind.
 */
#include "nvui/VariableWin.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace nvui {

TVariableWin::TVariableWin(QWidget* parent)
    : TToolWindow(QStringLiteral("VariableWin"), QStringLiteral("Sensor Listing"), parent) {
    SetToolWindowKind(nv::TToolWindowKind::VarWin);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // Rows are listed flat, so no expand arrows are drawn at the root.
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Sensor"), QStringLiteral("ID"), QStringLiteral("Value"),
                                QStringLiteral("Update"), QStringLiteral("Parameters")});
    // Column 1 (ID) keeps its default width; the others get fixed pixel widths.
    ListView1->setColumnWidth(0, 125);
    ListView1->setColumnWidth(2, 60);
    ListView1->setColumnWidth(3, 60);
    ListView1->setColumnWidth(4, 120);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(ListView1, 1);
    addAlphaTrackBar(layout);
    move(50, 50);
    resize(460, 220);
}

}  // namespace nvui
