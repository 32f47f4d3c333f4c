/*
 * Builds the code snippet tool window: a toolbar of text actions, an XML-highlighting editor with
 * a line-number margin, a hidden bar with Undo Changes and Apply Changes buttons, and the opacity
 * slider. ShowNode loads a node's XML as read-only text and enables Up only when the node has a
 * parent. ShowUnavailable shows a fixed message, disables the editor and hides the changes bar.
 * Cut, Copy, Paste, Undo and Redo are wired straight to the editor's own slots; Up, Find, Replace
 * and the two change buttons get no connection in this file.
 */
#include "nvui/SnipWin.h"

#include <nvdoc/Nodes.h>

#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace nvui {
namespace {

// The same hint is set as tooltip and status tip, so it shows on hover and is also sent to a
// status bar that shows status tips.
QAction* addTool(QToolBar* bar, const QString& name, const QString& text, const QString& hint) {
    QAction* action = bar->addAction(text);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

}  // namespace

TSnipWin::TSnipWin(QWidget* parent)
    : TToolWindow(QStringLiteral("SnipWin"), QStringLiteral("Code Snippet Window"), parent) {
    SetToolWindowKind(nv::TToolWindowKind::SnipWin);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // Each hint keeps a literal [nl] marker between its title and its text, and it is passed to Qt
    // unchanged.
    tbUp = addTool(ToolBar1, QStringLiteral("tbUp"), QStringLiteral("Up"),
                       QStringLiteral("Up one level[nl]This will load the parent node of the current selected node."));
    ToolBar1->addSeparator();
    tbCut = addTool(ToolBar1, QStringLiteral("tbCut"), QStringLiteral("Cut"),
                        QStringLiteral("Cut[nl]Cut selected text and put it in the clipboard"));
    tbCopy = addTool(ToolBar1, QStringLiteral("tbCopy"), QStringLiteral("Copy"),
                         QStringLiteral("Copy[nl]Copy the selected text to the clipboard"));
    tbPaste = addTool(ToolBar1, QStringLiteral("tbPaste"), QStringLiteral("Paste"),
                          QStringLiteral("Paste[nl]Paste clipboard text in at cursor position"));
    ToolBar1->addSeparator();
    tbUndo = addTool(ToolBar1, QStringLiteral("tbUndo"), QStringLiteral("Undo"),
                         QStringLiteral("Undo[nl]Undo last"));
    tbRedo = addTool(ToolBar1, QStringLiteral("tbRedo"), QStringLiteral("Redo"),
                         QStringLiteral("Redo[nl]Redo last"));
    ToolBar1->addSeparator();
    tbFind = addTool(ToolBar1, QStringLiteral("tbFind"), QStringLiteral("Find"),
                         QStringLiteral("Find[nl]Find a specific piece of text in the NML"));
    tbReplace = addTool(ToolBar1, QStringLiteral("tbReplace"), QStringLiteral("Replace"),
                            QStringLiteral("Replace[nl]Replace a piece of text in the NML with another"));
    layout->addWidget(ToolBar1);

    Editor = new QsciScintilla(this);
    Editor->setObjectName(QStringLiteral("Editor"));
    // The lexer is a child of the editor, so Qt deletes it along with the editor.
    auto* lexer = new QsciLexerXML(Editor);
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(13);
    lexer->setDefaultFont(font);
    // The same 13-pixel Courier New font is set as the default and for every style, so all
    // highlighted tokens share one font.
    lexer->setFont(font);
    Editor->setLexer(lexer);
    Editor->setMarginType(0, QsciScintilla::NumberMargin);
    Editor->setMarginLineNumbers(0, true);
    // Margin 0 is sized to the width of the sample text 00, room for two digits.
    Editor->setMarginWidth(0, QStringLiteral("00"));
    Editor->setAutoIndent(true);
    Editor->setIndentationsUseTabs(false);
    Editor->setEdgeMode(QsciScintilla::EdgeNone);
    connect(tbCut, &QAction::triggered, Editor, &QsciScintilla::cut);
    connect(tbCopy, &QAction::triggered, Editor, &QsciScintilla::copy);
    connect(tbPaste, &QAction::triggered, Editor, &QsciScintilla::paste);
    connect(tbUndo, &QAction::triggered, Editor, &QsciScintilla::undo);
    connect(tbRedo, &QAction::triggered, Editor, &QsciScintilla::redo);
    layout->addWidget(Editor, 1);

    ChangesBar = new QWidget(this);
    ChangesBar->setObjectName(QStringLiteral("ChangesBar"));
    auto* barLayout = new QHBoxLayout(ChangesBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    btnUndoChanges = new QPushButton(QStringLiteral("&Undo Changes"), ChangesBar);
    btnUndoChanges->setObjectName(QStringLiteral("btnUndoChanges"));
    btnApplyChanges = new QPushButton(QStringLiteral("&Apply Changes"), ChangesBar);
    btnApplyChanges->setObjectName(QStringLiteral("btnApplyChanges"));
    barLayout->addWidget(btnUndoChanges);
    barLayout->addStretch(1);
    barLayout->addWidget(btnApplyChanges);
    // The changes bar starts hidden and takes no space until it is shown.
    ChangesBar->hide();
    layout->addWidget(ChangesBar);

    addAlphaTrackBar(layout);
    move(50, 50);
    resize(420, 320);
}

void TSnipWin::ShowNode(nv::TEdRawNode& node) {
    // Editing the text comes with the window's Apply; until then it shows
    // the node.
    Editor->setReadOnly(false);
    // Scintilla refuses text changes while read-only, so the flag is dropped for setText and
    // restored straight after.
    Editor->setText(QString::fromStdString(node.GetXML()));
    Editor->setReadOnly(true);
    Editor->setEnabled(true);
    // A root node has no parent, so Up stays disabled for it.
    tbUp->setEnabled(node.Parent() != nullptr);
}

void TSnipWin::ShowUnavailable() {
    Editor->setReadOnly(false);
    // The message is read as Latin-1, so any byte outside that set would show wrongly.
    Editor->setText(QString::fromLatin1(kSnippetUnavailableText));
    Editor->setReadOnly(true);
    // Disabling the editor greys it out and blocks selection and copy, not just editing.
    Editor->setEnabled(false);
    ChangesBar->hide();
    tbUp->setEnabled(false);
}

}  // namespace nvui
