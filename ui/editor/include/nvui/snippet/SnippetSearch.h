// Searching the snippet editor's text the way its find and replace dialogs
// do. Positions count characters from 1, as the dialogs' rules are stated.
#pragma once

#include <QList>
#include <QStringView>

namespace nvui {

// The editor's selection: first selected position and length (0: nothing
// selected, the caret alone).
struct TSnippetSelection {
    int Start = 1;
    int Length = 0;
};

// The position of the first hit, or 0. Searching down starts right after
// the selection, searching up two positions before its first character;
// with nothing selected both start at position 1. The piece at each
// position is compared exactly with matchCase, else both in upper case. An
// empty search text finds nothing.
int FindInSnippet(QStringView text, QStringView what, TSnippetSelection selection, bool matchCase, bool down);

// The hits Replace All replaces, as positions in the text before it
// changes: the scan starts at position 1 and resumes right after each
// inserted replacement, so it ends whatever the replacement holds.
QList<int> ReplaceAllHits(QStringView text, QStringView what, bool matchCase);

}  // namespace nvui
