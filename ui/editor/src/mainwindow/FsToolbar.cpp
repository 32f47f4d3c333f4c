/*
 * Provides a small tool window for full-screen editing: a tool bar and a one-label status bar,
 * stacked without margins. Apart from its own "Create a form" button, the tool bar shows the main
 * window's actions themselves, so their enabled and checked states always match the main window.
 * Status tips raised inside the window are handed to the main window's ShowHint rather than to its
 * own status bar. TFullScreenEdit shows this window on Enter and hides it on Leave. Every show
 * sizes it again to 350 pixels by the height of its two bars.
 */
#include "nvui/mainwindow/FsToolbar.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <nvcommands/EditorCommands.hpp>

#include "nvqthost/ComponentPath.h"
#include "nvqthost/ExceptionReport.h"
#include "nvui/mainwindow/MainWindow.h"

namespace nvui {

// main_ is a reference, so this window must not outlive the TveMain it is given.
TfsToolbar::TfsToolbar(TveMain& main, QWidget* parent)
    : TToolWindow(QStringLiteral("fsToolbar"), QStringLiteral("Fullscreen Menu"), parent), main_(main) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->addAction(main.actionNew);
    ToolBar1->addAction(main.actionSave);
    ToolBar1->addAction(main.actionLoad);
    // This is a separate action rather than main.actionAddForm, so ComponentPath names this
    // button. Its tool tip and status tip are copied once, here; later changes to actionAddForm's
    // tips are not followed.
    CreateAForm1 = ToolBar1->addAction(QStringLiteral("Create a form"));
    CreateAForm1->setObjectName(QStringLiteral("CreateAForm1"));
    CreateAForm1->setToolTip(main.actionAddForm->toolTip());
    CreateAForm1->setStatusTip(main.actionAddForm->statusTip());
    // A waiting tutorial hears of this button, not of the main window's.
    connect(CreateAForm1, &QAction::triggered, this,
            [this] { RunGuarded([this] { main_.Commands().AddForm(ComponentPath(CreateAForm1).toStdString()); }); });
    ToolBar1->addSeparator();
    ToolBar1->addAction(main.actionCut);
    ToolBar1->addAction(main.actionCopy);
    ToolBar1->addAction(main.actionPaste);
    ToolBar1->addSeparator();
    ToolBar1->addAction(main.actionUndo);
    ToolBar1->addAction(main.actionRedo);
    ToolBar1->addSeparator();
    ToolBar1->addAction(main.actionOI);
    ToolBar1->addAction(main.actionPluginPalette);
    ToolBar1->addAction(main.actionSnippet);
    ToolBar1->addAction(main.actionSensorListing);
    ToolBar1->addAction(main.actionParameterDetails);
    ToolBar1->addSeparator();
    ToolBar1->addAction(main.FullScreenEdit);
    layout->addWidget(ToolBar1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    // A stretch of 1 lets the single label take the whole width of the status bar.
    StatusBar1->addWidget(StatusPanel0, 1);
    layout->addWidget(StatusBar1);
    // A stay-on-top bar over a full-screen design area: it keeps to the
    // screen's edges, not to the other tool windows.
    SetSnapsToScreenEdges(true);
}

bool TfsToolbar::event(QEvent* event) {
    // Hints of its own buttons go where the main window shows hints.
    if (event->type() == QEvent::StatusTip) {
        // Returning true keeps the tip from reaching TToolWindow; every other event type goes on
        // to the base class.
        main_.ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return TToolWindow::event(event);
}

void TfsToolbar::showEvent(QShowEvent* event) {
    // The size is set again on every show, before the base class handles the event, so a size the
    // user chose lasts only until the window is next hidden.
    resize(350, ToolBar1->sizeHint().height() + StatusBar1->sizeHint().height());
    TToolWindow::showEvent(event);
}

}  // namespace nvui
