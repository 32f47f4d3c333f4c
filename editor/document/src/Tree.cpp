/*
 * Owns a document's node tree and its service context. Nodes reach the context through their tree,
 * and the tree writes the whole document as text. Teardown removes the nodes' live objects before
 * the nodes are freed. Dismantle runs at most once, from the destructor if not called earlier, and
 * skips the walk when no service that creates live objects is present. Free functions build an
 * empty document and convert line ends to CR LF.
 */
#include "nvdoc/Tree.h"

#include <cstring>

#include "NodeFactory.h"
#include "nvdoc/Errors.h"

namespace nv {

namespace {

// The context of a node outside any tree: every service missing.
const TDocumentContext kNoDocumentContext;

}  // namespace

// A node outside any tree gets a shared empty context, so callers can test its services without
// checking FTree.
const TDocumentContext& TEdRawNode::Context() const { return FTree ? FTree->Context() : kNoDocumentContext; }

TedNV2Tree::TedNV2Tree(TDocumentContext context) : FContext(std::move(context)) {}

// Exceptions from dismantling are reported and swallowed, and a failure while reporting is
// swallowed too, so destruction always goes on to free the root.
TedNV2Tree::~TedNV2Tree() {
    try {
        Dismantle();
    } catch (const std::exception& e) {
        // A destructor cannot raise; the report still reaches the user.
        try {
            FContext.ShowError(std::string("Error while closing the document: ") + e.what());
        } catch (...) {
        }
    } catch (...) {
    }
    FRoot.reset();
}

TEdRootNode& TedNV2Tree::CreateRoot(const std::string& name) {
    // A tree has only one root; a second call throws.
    if (FRoot) throw EDocumentError("Location: TEdNV2Tree.CreateRoot\r\nError: The document already has a root");
    FRoot = detail::MakeRootNode(this);
    FRoot->FName = name;
    return *FRoot;
}

void TedNV2Tree::ChangeModified(bool b) {
    FModified = b;
    if (FOnModifiedChange) FOnModifiedChange(*this);
}

// Takes the first NML child of the root and the last display child of that node. On failure it
// reports an error and returns null; when only the display is missing, it first shows the NML
// node's text.
TedDisplayNode* TedNV2Tree::GetDisplayNode() {
    TEdRawNode* nml = nullptr;
    if (FRoot)
        for (int i = 0; i < FRoot->ChildCount() && !nml; ++i)
            if (FRoot->GetChild(i)->NodeType() == ntNML) nml = FRoot->GetChild(i);
    if (!nml) {
        FContext.ShowError("Error: Unable to locate NML node\r\nLocation: TEdNV2Tree.GetDisplayNode");
        return nullptr;
    }
    for (int i = nml->ChildCount() - 1; i >= 0; --i)
        if (nml->GetChild(i)->NodeType() == ntDisplay) return static_cast<TedDisplayNode*>(nml->GetChild(i));
    FContext.ShowMessage(nml->GetXML());
    FContext.ShowError("Error: Unable to locate DISPLAY node\r\nLocation: TEdNV2Tree.GetDisplayNode");
    return nullptr;
}

namespace {

// Reserves the last output size plus an eighth, so 8000 gives 9000, and stores the new size for
// the next call. The indent starts empty so the top element begins in column one. crLf sets how
// line ends inside values are written.
std::string WholeText(const TEdRootNode* root, const TDocumentContext& context, size_t& lastSize, bool crLf) {
    std::string out;
    if (!root) return out;
    out.reserve(lastSize + lastSize / 8);
    TNmlWriter w{out, context.IndentUnit(), std::string(), crLf};
    root->WriteXML(w, false);
    lastSize = out.size();
    return out;
}

}  // namespace

std::string TedNV2Tree::GetXML() const { return WholeText(FRoot.get(), FContext, FLastXmlSize, false); }

// Differs from GetXML only in writing CR LF inside values.
std::string TedNV2Tree::GetFileText() const { return WholeText(FRoot.get(), FContext, FLastXmlSize, true); }

void TedNV2Tree::WriteDocument(const std::filesystem::path& fileName) const {
    WriteFileAtomically(fileName, GetFileText());
}

void TedNV2Tree::Dismantle() {
    if (FDismantled) return;
    FDismantled = true;
    // Live objects come only from the form panels and the sensor items (and
    // their listing): a tree read without them holds none, and walking a
    // large one for nothing costs a good part of letting it go.
    if (!FContext.FormManager && !FContext.VarMgr && !FContext.SensorListing) return;
    if (FRoot) FRoot->DismantleSelf();
}

std::unique_ptr<TedNV2Tree> CreateEmptyDocument(const TDocumentContext& context) {
    auto tree = std::make_unique<TedNV2Tree>(context);
    TEdRootNode& root = tree->CreateRoot("_ROOTNODE_");
    auto* nml = static_cast<TEdNMLNode*>(root.AddChild(ntNML));
    nml->SetVersion("1.4");
    nml->AddChild(ntDisplay);
    // The new document, root, NML node with version 1.4 and display, starts unmodified.
    tree->SetModified(false);
    return tree;
}

namespace {

// True when every line already ends in CR LF, the last one included.
bool HasCrLfLineEnds(std::string_view text) {
    if (text.empty()) return true;
    // Checking the final CR LF first lets most text that needs work fail before the two scans.
    if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") return false;
    const char* p = text.data();
    const char* end = p + text.size();
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\n', size_t(end - q)))); ++q)
        if (q == p || q[-1] != '\r') return false;
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, '\r', size_t(end - q)))); ++q)
        if (q + 1 == end || q[1] != '\n') return false;
    return true;
}

}  // namespace

// Turns each CR, LF or CR LF into CR LF, and ends a last unterminated line with one. For example,
// "a\nb" gives "a\r\nb\r\n" and "a\r\r\n" gives "a\r\n\r\n".
std::string NormalizeLineEnds(std::string_view text) {
    if (HasCrLfLineEnds(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    const char* p = text.data();
    const size_t n = text.size();
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c != '\r' && c != '\n') continue;
        out.append(p + start, i - start);
        out += "\r\n";
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) {
        out.append(p + start, n - start);
        out += "\r\n";
    }
    return out;
}

std::string NormalizeLineEnds(std::string&& text) {
    // Text whose line ends are already right is moved out without a copy.
    if (HasCrLfLineEnds(text)) return std::move(text);
    return NormalizeLineEnds(std::string_view(text));
}

}  // namespace nv
