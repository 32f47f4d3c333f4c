#include "nvchecks/LayoutCheck.hpp"

#include <algorithm>

#include <nvdoc/Errors.h>
#include <nvdoc/Reader.h>
#include <nvdoc/TextPosition.h>

#include "NodeChecks.h"
#include "StructureCheck.h"
#include "UnreadElements.h"

namespace nv {

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the attribute named upperName (ignoring case; the last one when it
// is spelt twice, as the reader takes it) starts in the start tag at
// tagOffset; tagOffset itself when the tag has none. The text is
// well-formed, so the tag ends and its values are quoted.
size_t AttributeOffset(std::string_view text, size_t tagOffset, const char* upperName) {
    size_t found = tagOffset;
    size_t p = tagOffset + 1;
    while (p < text.size() && !IsXmlSpace(text[p]) && text[p] != '/' && text[p] != '>') ++p;
    for (;;) {
        while (p < text.size() && IsXmlSpace(text[p])) ++p;
        if (p >= text.size() || text[p] == '/' || text[p] == '>') return found;
        const size_t nameStart = p;
        while (p < text.size() && text[p] != '=' && !IsXmlSpace(text[p])) ++p;
        if (SameTextAscii(text.substr(nameStart, p - nameStart), upperName)) found = nameStart;
        while (p < text.size() && text[p] != '"' && text[p] != '\'') ++p;
        if (p >= text.size()) return found;
        const size_t close = text.find(text[p], p + 1);
        if (close == std::string_view::npos) return found;
        p = close + 1;
    }
}

std::vector<TProblem> Positioned(std::vector<detail::TPlacedProblem> placed, std::string_view text) {
    std::stable_sort(placed.begin(), placed.end(), [](const detail::TPlacedProblem& a, const detail::TPlacedProblem& b) {
        return a.Offset < b.Offset;
    });
    const TLineIndex lines(text);
    std::vector<TProblem> out;
    out.reserve(placed.size());
    for (detail::TPlacedProblem& p : placed) {
        const TTextPosition at = lines.At(p.Offset);
        out.push_back({at.Line, at.Column, p.Severity, std::move(p.Message)});
    }
    return out;
}

TProblem AtStart(TSeverity severity, std::string message) { return {1, 1, severity, std::move(message)}; }

// text: what the document was parsed from, as the reader decoded it.
std::vector<TProblem> CheckParsed(const TNmlDocument& document, std::string_view text, const TCheckCatalog& catalog) {
    std::vector<detail::TPlacedProblem> placed;
    std::vector<uint32_t> refused;
    // Headless: no panel, plug-in instance or sensor item is made.
    std::unique_ptr<TedNV2Tree> tree;
    try {
        tree = ReadDocument(document, TDocumentContext());
    } catch (const std::exception&) {
        // What stopped the reader is told and taken out; the rest is read again.
        std::string readable;
        placed = detail::RefuseUnreadable(document, readable);
        for (const detail::TPlacedProblem& p : placed) refused.push_back(p.Offset);
        std::sort(refused.begin(), refused.end());
        try {
            tree = ReadDecodedDocumentText(readable, TDocumentContext());
        } catch (const std::exception& e) {
            placed.push_back({0, TSeverity::Error, std::string("the layout cannot be read: ") + e.what()});
            return Positioned(std::move(placed), text);
        }
    }
    std::vector<TNodeProblem> problems;
    std::vector<detail::TReadNode> read;
    detail::CheckNodeTree(*tree->Root(), catalog, problems, &read);
    for (TNodeProblem& p : problems) {
        size_t offset = p.Node->SourceOffset();
        if (offset == TEdRawNode::kNoSourceOffset) offset = 0;
        else if (p.Attribute) offset = AttributeOffset(text, offset, p.Attribute);
        placed.push_back({uint32_t(offset), p.Severity, std::move(p.Message)});
    }
    tree.reset();
    detail::FindUnreadElements(text, read, refused, placed);
    return Positioned(std::move(placed), text);
}

}  // namespace

std::vector<TProblem> CheckLayoutText(std::string_view text, const TCheckCatalog& catalog) {
    TNmlDocument document;
    try {
        document.LoadText(text);
    } catch (const ENmlSyntaxError& e) {
        return {{std::max(e.Line, 1), std::max(e.Column, 1), TSeverity::Error, e.ParserMessage()}};
    }
    return CheckParsed(document, document.Text(), catalog);
}

std::vector<TProblem> CheckLayoutFile(const std::filesystem::path& file, const TCheckCatalog& catalog) {
    TNmlDocument document;
    try {
        document.LoadFile(file);
    } catch (const ENmlSyntaxError& e) {
        return {{std::max(e.Line, 1), std::max(e.Column, 1), TSeverity::Error, e.ParserMessage()}};
    } catch (const EFileError& e) {
        return {AtStart(TSeverity::Error, e.what())};
    }
    return CheckParsed(document, document.Text(), catalog);
}

}  // namespace nv
