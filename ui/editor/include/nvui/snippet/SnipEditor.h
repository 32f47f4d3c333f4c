// The snippet window's XML editor: QScintilla with its XML lexer and the
// settings the window binds (fixed-pitch font at 13 pixels, a line-number
// gutter at least two digits wide, auto-indent, tabs as spaces, trailing
// spaces trimmed, no right-margin line) and the usual key table, bookmarks
// on Ctrl+Shift+digit and Ctrl+digit, Ctrl+Shift+B to the matching bracket.
#pragma once

#include <Qsci/qsciscintilla.h>

#include <string>

class QMenu;

namespace nvui {

class TSnipEditor : public QsciScintilla {
    Q_OBJECT
public:
    explicit TSnipEditor(QWidget* parent = nullptr);

    // The pop-up menu opened on a right click (owned by the caller).
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }
    // Replaces the text without it counting as an edit: no text-changed
    // event, and the editor's undo history starts afresh.
    void LoadText(const QString& text);
    void LoadText(const std::string& utf8);
    bool Loading() const { return loading_; }

    // Character positions from 1 (QScintilla counts bytes of UTF-8).
    int CharacterPosition(int bytePosition) const;
    int BytePosition(int characterPosition) const;
    // Selects length characters from the first (1-based) and shows them.
    void SelectCharacters(int first, int length);
    // The caret at a line and column (1-based, the column in characters).
    void PlaceCaret(int line, int column);

signals:
    // The user changed the text (typing, cut, paste, replace, undo).
    void userEdited();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SizeGutter();
    void TrimTrailingSpaces(int line);
    bool Bookmark(QKeyEvent* event);

    QMenu* popup_ = nullptr;
    bool loading_ = false;
    int gutterDigits_ = 0;
};

}  // namespace nvui
