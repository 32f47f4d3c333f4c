/*
 * Builds the plugin parameter tool window: one headerless tree inside 2-pixel margins fills the
 * whole client area, and the window opens at 420 by 360 pixels.
 */
#include "nvui/ParameterDetailsWin.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace nvui {

TParameterDetailsWindow::TParameterDetailsWindow(QWidget* parent)
    : TToolWindow(QStringLiteral("ParameterDetailsWindow"), QStringLiteral("PlugIn Parameter Information"),
                  parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    // A stretch factor of 1 lets the tree take any extra height.
    layout->addWidget(TreeView1, 1);
    resize(420, 360);
}

}  // namespace nvui
