/*
 * Sets up a QScintilla editor for one node's XML text, with fixed-pitch fonts, a line-number
 * gutter that widens with the line count, and a reworked key map. Ten bookmarks are toggled with
 * Ctrl+Shift+digit and jumped to with Ctrl+digit. LoadText puts text in without counting as a user
 * edit or an undo step, while any other text change emits userEdited. Positions come in two kinds:
 * the editor's byte offsets into its UTF-8 text, and the 1-based UTF-16 character positions the
 * snippet search uses; CharacterPosition and BytePosition convert between them.
 */
#include "nvui/snippet/SnipEditor.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerxml.h>

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QMenu>

namespace nvui {

namespace {

constexpr int kLineNumbers = 0;
constexpr int kBookmarks = 1;
// Bookmark i is marker kFirstBookmark + i.
constexpr int kFirstBookmark = 0;

// The named font at that pixel size, or the system's fixed-pitch font where
// the named one is missing. The size is given in points: the editor sizes
// its styles by point size, and a font sized in pixels has none.
QFont FixedFont(const QString& family, int pixels) {
    QFont font(family);
    // QFontInfo names the family actually resolved, so a mismatch means the named font is not
    // installed.
    if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0)
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Pixels become points at the screen's vertical DPI, or at 96 when there is no screen or it
    // reports none: 13 pixels at 96 DPI gives 9.75 points.
    font.setPointSizeF(pixels * 72.0 / (dpi > 0 ? dpi : 96.0));
    font.setFixedPitch(true);
    return font;
}

int Key(QKeyCombination combination) { return combination.toCombined(); }

// Binds a command to its key and alternate key, taking them from any other
// command that had them.
void Bind(QsciCommandSet& commands, QsciCommand::Command which, int key, int alternate = 0) {
    QsciCommand* command = commands.find(which);
    if (!command) return;
    for (const int k : {key, alternate}) {
        if (k == 0) continue;
        // A key taken here is cleared only in the slot that held it, so the other command keeps
        // its remaining key.
        QsciCommand* holder = commands.boundTo(k);
        if (!holder || holder == command) continue;
        if (holder->key() == k) holder->setKey(0);
        if (holder->alternateKey() == k) holder->setAlternateKey(0);
    }
    command->setKey(key);
    command->setAlternateKey(alternate);
}

// The digit of Ctrl+digit and Ctrl+Shift+digit, or -1; with Shift the key
// arrives as the shifted symbol of a US keyboard.
int DigitOf(const QKeyEvent& event) {
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return key - Qt::Key_0;
    static const int shifted[] = {Qt::Key_ParenRight, Qt::Key_Exclam,    Qt::Key_At,        Qt::Key_NumberSign,
                                  Qt::Key_Dollar,     Qt::Key_Percent,   Qt::Key_AsciiCircum, Qt::Key_Ampersand,
                                  Qt::Key_Asterisk,   Qt::Key_ParenLeft};
    for (int d = 0; d < 10; ++d)
        if (key == shifted[d]) return d;
    return -1;
}

}  // namespace

TSnipEditor::TSnipEditor(QWidget* parent) : QsciScintilla(parent) {
    setUtf8(true);
    const QFont font = FixedFont(QStringLiteral("Courier New"), 13);
    auto* lexer = new QsciLexerXML(this);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    setLexer(lexer);
    setFont(font);
    setBraceMatching(QsciScintilla::NoBraceMatch);

    setMarginType(kLineNumbers, QsciScintilla::NumberMargin);
    setMarginLineNumbers(kLineNumbers, true);
    setMarginsFont(FixedFont(QStringLiteral("Terminal"), 13));
    setMarginType(kBookmarks, QsciScintilla::SymbolMargin);
    setMarginWidth(kBookmarks, 12);
    // The bookmark margin shows only the ten markers kFirstBookmark through kFirstBookmark + 9,
    // one bit each in the mask.
    setMarginMarkerMask(kBookmarks, 0x3FF << kFirstBookmark);
    for (int i = 0; i < 10; ++i) markerDefine(QsciScintilla::Circle, kFirstBookmark + i);
    SizeGutter();
    connect(this, &QsciScintilla::linesChanged, this, &TSnipEditor::SizeGutter);

    setEdgeMode(QsciScintilla::EdgeNone);
    setAutoIndent(true);
    setIndentationsUseTabs(false);
    setTabWidth(2);
    setTabIndents(true);
    setBackspaceUnindents(true);
    setEolMode(QsciScintilla::EolWindows);

    // Each binding takes its keys away from any other command, so Ctrl+Y, for example, now deletes
    // the line whatever held it before.
    QsciCommandSet& commands = *standardCommands();
    Bind(commands, QsciCommand::Undo, Key(Qt::CTRL | Qt::Key_Z), Key(Qt::ALT | Qt::Key_Backspace));
    Bind(commands, QsciCommand::Redo, Key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
         Key(Qt::ALT | Qt::SHIFT | Qt::Key_Backspace));
    Bind(commands, QsciCommand::SelectAll, Key(Qt::CTRL | Qt::Key_A));
    Bind(commands, QsciCommand::SelectionCopy, Key(Qt::CTRL | Qt::Key_C), Key(Qt::CTRL | Qt::Key_Insert));
    Bind(commands, QsciCommand::SelectionCut, Key(Qt::CTRL | Qt::Key_X), Key(Qt::SHIFT | Qt::Key_Delete));
    Bind(commands, QsciCommand::Paste, Key(Qt::CTRL | Qt::Key_V), Key(Qt::SHIFT | Qt::Key_Insert));
    Bind(commands, QsciCommand::Tab, Key(QKeyCombination(Qt::Key_Tab)), Key(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    Bind(commands, QsciCommand::Backtab, Key(Qt::SHIFT | Qt::Key_Tab), Key(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    Bind(commands, QsciCommand::LineDelete, Key(Qt::CTRL | Qt::Key_Y), Key(Qt::CTRL | Qt::SHIFT | Qt::Key_L));

    connect(this, &QsciScintilla::textChanged, this, [this] {
        // loading_ is set only inside LoadText, so text put in there never counts as the user's
        // edit.
        if (!loading_) emit userEdited();
    });
}

void TSnipEditor::LoadText(const QString& text) { LoadText(text.toStdString()); }

void TSnipEditor::LoadText(const std::string& utf8) {
    loading_ = true;
    const bool readOnly = isReadOnly();
    // Scintilla refuses to change a read-only document, so the flag is lifted for the load and
    // restored afterwards.
    SendScintilla(SCI_SETREADONLY, false);
    // The text goes in as the UTF-8 it already is, and is no step of the
    // editor's undo: a large node's text is neither converted nor copied.
    SendScintilla(SCI_SETUNDOCOLLECTION, false);
    SendScintilla(SCI_SETTEXT, utf8.c_str());
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETUNDOCOLLECTION, true);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_SETREADONLY, readOnly);
    loading_ = false;
}

void TSnipEditor::SizeGutter() {
    int digits = 2;
    // Two digits up to 99 lines, then one more for each further power of ten: for 1000 lines the
    // loop runs at 1000 and at 100, giving 4.
    for (int n = lines(); n >= 100; n /= 10) ++digits;
    if (digits == gutterDigits_) return;
    gutterDigits_ = digits;
    // The width is measured on one more zero than there are digits, so 4 digits size the margin
    // for 00000.
    setMarginWidth(kLineNumbers, QString(digits + 1, QLatin1Char('0')));
}

int TSnipEditor::CharacterPosition(int bytePosition) const {
    // SCI_COUNTCODEUNITS counts UTF-16 units from the start to the byte position; adding 1 makes
    // the result 1-based, so byte 0 is character 1.
    return int(SendScintilla(SCI_COUNTCODEUNITS, 0, long(bytePosition))) + 1;
}

int TSnipEditor::BytePosition(int characterPosition) const {
    // The inverse of CharacterPosition: character 1 and anything lower map to byte 0, and
    // character n maps to the byte after n - 1 code units.
    if (characterPosition <= 1) return 0;
    return int(SendScintilla(SCI_POSITIONRELATIVECODEUNITS, 0UL, long(characterPosition - 1)));
}

void TSnipEditor::SelectCharacters(int first, int length) {
    const int start = BytePosition(first);
    const int end = BytePosition(first + length);
    SendScintilla(SCI_SETSEL, start, end);
    SendScintilla(SCI_SCROLLRANGE, start, end);
}

void TSnipEditor::PlaceCaret(int line, int column) {
    // line and column are 1-based, with the column counted in UTF-16 units; for a line past the
    // end SCI_POSITIONFROMLINE returns -1 and the caret does not move.
    if (line < 1) return;
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line - 1);
    if (lineStart < 0) return;
    const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, line - 1);
    long at = column > 1 ? SendScintilla(SCI_POSITIONRELATIVECODEUNITS, (unsigned long)lineStart, long(column - 1))
                         : lineStart;
    // A column past the line's end, or one that finds no position, puts the caret at the line's
    // end; a column of 1 or less leaves it at the line's start.
    if (at <= 0 || at > lineEnd) at = column > 1 ? lineEnd : lineStart;
    SendScintilla(SCI_GOTOPOS, at);
}

void TSnipEditor::TrimTrailingSpaces(int line) {
    if (line < 0 || line >= lines()) return;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
    long from = end;
    // Walks back over spaces and tabs: for "ab  " starting at position 0 the loop stops at 2, and
    // the range from 2 to 4 is removed.
    while (from > start) {
        const int c = int(SendScintilla(SCI_GETCHARAT, from - 1));
        if (c != ' ' && c != '\t') break;
        --from;
    }
    if (from == end) return;
    SendScintilla(SCI_SETTARGETRANGE, from, end);
    SendScintilla(SCI_REPLACETARGET, 0UL, "");
}

bool TSnipEditor::Bookmark(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // Only Ctrl without Alt is a bookmark key; Shift decides between setting and jumping.
    if (!(mods & Qt::ControlModifier) || (mods & Qt::AltModifier)) return false;
    const int digit = DigitOf(*event);
    if (digit < 0) return false;
    const int marker = kFirstBookmark + digit;
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    if (mods & Qt::ShiftModifier) {
        // Set on this line, or taken away when it is already here.
        const bool here = (markersAtLine(line) >> marker) & 1;
        // Clearing the marker everywhere keeps each bookmark on at most one line.
        markerDeleteAll(marker);
        if (!here) markerAdd(line, marker);
    } else {
        // Jumps to the first line from the top that holds the marker; an unset bookmark leaves the
        // caret where it is.
        const int at = markerFindNext(0, 1 << marker);
        if (at >= 0) {
            setCursorPosition(at, 0);
            ensureLineVisible(at);
        }
    }
    // The key is consumed even when no jump happens, so Ctrl+digit never reaches the editor's own
    // key handling.
    return true;
}

void TSnipEditor::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_B) {
        moveToMatchingBrace();
        return;
    }
    if (Bookmark(event)) return;
    const bool newLine = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !isReadOnly();
    int line = 0, index = 0;
    // Read before the key is handled, so line is the one the caret leaves.
    getCursorPosition(&line, &index);
    if (!newLine) {
        QsciScintilla::keyPressEvent(event);
        return;
    }
    // The line just left keeps no trailing spaces; one step of the editor's
    // undo takes back the new line and the trimming together.
    beginUndoAction();
    QsciScintilla::keyPressEvent(event);
    TrimTrailingSpaces(line);
    endUndoAction();
}

void TSnipEditor::contextMenuEvent(QContextMenuEvent* event) {
    // Without a pop-up menu set, no menu appears at all, since the base handler is not called.
    if (!popup_) return;
    popup_->popup(event->globalPos());
    event->accept();
}

}  // namespace nvui
