// One open layout document: the node tree and the services its nodes use.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Nodes.h"
#include "Parking.h"
#include "Services.h"

namespace nv {

class TedNV2Tree {
public:
    explicit TedNV2Tree(TDocumentContext context = TDocumentContext());
    // Dismantles the root (releasing every live object) and destroys it.
    ~TedNV2Tree();
    TedNV2Tree(const TedNV2Tree&) = delete;
    TedNV2Tree& operator=(const TedNV2Tree&) = delete;

    const TDocumentContext& Context() const { return FContext; }
    // Where the tree's nodes and child lists live.
    TNodeArena& Arena() { return FArena; }
    const TNodeArena& Arena() const { return FArena; }

    TEdRootNode* Root() const { return FRoot.get(); }
    // Attaches a new empty root named name; raises when the tree has one.
    TEdRootNode& CreateRoot(const std::string& name = "_ROOTNODE_");

    bool Modified() const { return FModified; }
    // Stores b and calls FOnModifiedChange when it differs from the flag.
    void SetModified(bool b) {
        if (b != FModified) ChangeModified(b);
    }
    std::function<void(TedNV2Tree&)> FOnModifiedChange;

    // The last display of the first NML node of the root; nullptr (with the
    // editor's error message) when there is none.
    TedDisplayNode* GetDisplayNode();

    // The whole document as NML text (empty without a root).
    std::string GetXML() const;
    // The bytes of the saved file: GetXML with every line end made CR LF
    // (the same as NormalizeLineEnds(GetXML()), in one pass).
    std::string GetFileText() const;
    // Saves the whole document: line ends normalised to CR LF, UTF-8 without
    // declaration or byte-order mark. The file is replaced atomically (a
    // temporary file beside it, flushed to disk, renamed over it); raises
    // EFileError and leaves any existing file untouched on failure.
    void WriteDocument(const std::filesystem::path& fileName) const;

    // Releases every live object of the tree (once); the destructor calls it.
    void Dismantle();

    // Where removed visuals park their panels while an undo may bring them
    // back (null: they are released). Not owned; the editing history sets it.
    void SetParking(TVisualParking* parking) { FParking = parking; }
    TVisualParking* Parking() const { return FParking; }

private:
    void ChangeModified(bool b);

    TDocumentContext FContext;
    // Before the root: the nodes go back to it when the root is destroyed.
    TNodeArena FArena;
    std::unique_ptr<TEdRootNode, TNodeDelete> FRoot;
    bool FModified = false;
    bool FDismantled = false;
    TVisualParking* FParking = nullptr;
    // Length of the last whole-document text, to size the next one at once.
    mutable size_t FLastXmlSize = 0;
};

inline TNodeArena* TEdRawNode::Arena() const { return FTree ? &FTree->Arena() : nullptr; }

// A new untitled document: root "_ROOTNODE_", an NML node of version "1.4"
// holding an empty display; not modified.
std::unique_ptr<TedNV2Tree> CreateEmptyDocument(const TDocumentContext& context);

// Normalises every line end (CR LF, lone CR, lone LF) to CR LF and ends the
// last non-empty line with one.
std::string NormalizeLineEnds(std::string_view text);
// The same, reusing the text when it needs no change.
std::string NormalizeLineEnds(std::string&& text);
inline std::string NormalizeLineEnds(const char* text) { return NormalizeLineEnds(std::string_view(text)); }

// Writes data to fileName through a temporary file in the same folder that is
// flushed to disk and then renamed over the target. Raises EFileError; on
// failure the target is untouched and the temporary file removed. Temporary
// files of the same target that a killed writer left behind are removed.
void WriteFileAtomically(const std::filesystem::path& fileName, std::string_view data);

}  // namespace nv
