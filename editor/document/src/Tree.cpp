#include "nvdoc/Tree.h"

#include "nvdoc/Errors.h"

namespace nv {

TedNV2Tree::TedNV2Tree(TDocumentContext context) : FContext(std::move(context)) {}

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
    if (FRoot) throw EDocumentError("Location: TEdNV2Tree.CreateRoot\r\nError: The document already has a root");
    FRoot = std::make_unique<TEdRootNode>(this);
    FRoot->FName = name;
    return *FRoot;
}

void TedNV2Tree::SetModified(bool b) {
    if (b == FModified) return;
    FModified = b;
    if (FOnModifiedChange) FOnModifiedChange(*this);
}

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

std::string TedNV2Tree::GetXML() const { return FRoot ? FRoot->GetXML() : std::string(); }

void TedNV2Tree::WriteDocument(const std::filesystem::path& fileName) const {
    WriteFileAtomically(fileName, NormalizeLineEnds(GetXML()));
}

void TedNV2Tree::Dismantle() {
    if (FDismantled) return;
    FDismantled = true;
    if (FRoot) FRoot->DismantleSelf();
}

std::unique_ptr<TedNV2Tree> CreateEmptyDocument(const TDocumentContext& context) {
    auto tree = std::make_unique<TedNV2Tree>(context);
    TEdRootNode& root = tree->CreateRoot("_ROOTNODE_");
    auto* nml = static_cast<TEdNMLNode*>(root.AddChild(ntNML));
    nml->SetVersion("1.4");
    nml->AddChild(ntDisplay);
    tree->SetModified(false);
    return tree;
}

std::string NormalizeLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    size_t start = 0;
    const size_t n = text.size();
    while (start < n) {
        size_t pos = text.find_first_of("\r\n", start);
        if (pos == std::string_view::npos) {
            out.append(text.data() + start, n - start);
            out += "\r\n";
            break;
        }
        out.append(text.data() + start, pos - start);
        out += "\r\n";
        start = pos + 1;
        if (text[pos] == '\r' && start < n && text[start] == '\n') ++start;
    }
    return out;
}

}  // namespace nv
