#include "nvui/snippet/SnippetSearch.h"

namespace nvui {

namespace {

// Whether the piece of text at index i (0-based) equals what; the piece is
// shorter at the end of the text and then never equal.
bool PieceEquals(QStringView text, qsizetype i, QStringView what, bool matchCase) {
    if (i + what.size() > text.size()) return false;
    if (matchCase) return text.mid(i, what.size()) == what;
    for (qsizetype k = 0; k < what.size(); ++k)
        if (text[i + k].toUpper() != what[k].toUpper()) return false;
    return true;
}

int Scan(QStringView text, QStringView what, qsizetype from, bool matchCase, bool down) {
    if (what.isEmpty()) return 0;
    for (qsizetype p = from; p >= 1 && p <= text.size(); p += down ? 1 : -1)
        if (PieceEquals(text, p - 1, what, matchCase)) return int(p);
    return 0;
}

}  // namespace

int FindInSnippet(QStringView text, QStringView what, TSnippetSelection selection, bool matchCase, bool down) {
    qsizetype start = 1;
    if (selection.Length > 0) start = down ? selection.Start + selection.Length : selection.Start - 2;
    return Scan(text, what, start, matchCase, down);
}

QList<int> ReplaceAllHits(QStringView text, QStringView what, bool matchCase) {
    QList<int> hits;
    for (int p = Scan(text, what, 1, matchCase, true); p != 0; p = Scan(text, what, p + what.size(), matchCase, true))
        hits << p;
    return hits;
}

}  // namespace nvui
