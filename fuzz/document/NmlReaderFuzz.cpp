// Any bytes in: reading either gives a tree or raises one of the document's
// exceptions; nothing a reading made live outlives its tree; whatever reads,
// writes to a text that reads back, and writing settles on the same bytes.
// No text that a conforming XML parser (expat) refuses is read. And the
// one-pass reader reads what a walk over the DOM of the same text reads
// (DomReference.h): the same nodes with the same values, or the same
// refusal with the same message.
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nvdoc/Conversions.h>
#include <nvdoc/Reader.h>
#include <nvdoc/Tree.h>

#include "DomReference.h"

namespace {

using namespace nv;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "nml_reader_fuzz: %s\n", what);
    std::abort();
}

// Services that keep count of what is live, so that leaks of live objects
// (not only of memory) are found.
int gLive = 0;

struct VisualPanel : IVisualPanel {
    TEdVisualNode* Node;
    explicit VisualPanel(TEdVisualNode* n) : Node(n) { ++gLive; }
    ~VisualPanel() override { --gLive; }
    void SetResult(const TResult&) override {}
    void Paint() override {}
    void ApplyConfig() override { Node->GetParameterString(); }
};

struct VisualPanelSet : IVisualPanelList {
    std::vector<std::unique_ptr<VisualPanel>> Panels;
    IVisualPanel* Add(const GUID& classId, TEdVisualNode& node, bool, int, int) override {
        if (classId == GUID{}) throw EDocumentError("no such plug-in");
        Panels.push_back(std::make_unique<VisualPanel>(&node));
        return Panels.back().get();
    }
    void Delete(TEdVisualNode& node) override {
        for (size_t i = 0; i < Panels.size(); ++i)
            if (Panels[i]->Node == &node) {
                Panels.erase(Panels.begin() + long(i));
                return;
            }
    }
};

struct FormPanel : IFormPanel {
    TEdFormNode* Node;
    int W = 200, H = 200;
    VisualPanelSet Visuals;
    explicit FormPanel(TEdFormNode* n) : Node(n) { ++gLive; }
    ~FormPanel() override {
        --gLive;
        if (!Visuals.Panels.empty()) Fail("form panel freed before its visual panels");
    }
    void SetAlpha(uint8_t) override {}
    void SetColor(TColor) override {}
    void SetLeft(int) override {}
    void SetTop(int) override {}
    void SetWidth(int v) override { W = v; }
    void SetHeight(int v) override { H = v; }
    int Width() const override { return W; }
    int Height() const override { return H; }
    void SetVisible(bool) override {}
    void SetTransparent(bool) override {}
    void SetTransparentColor(TColor) override {}
    void Repaint() override {}
    IVisualPanelList& VisualPanels() override { return Visuals; }
};

struct Forms : IFormPanelRegistry {
    std::vector<std::unique_ptr<FormPanel>> Panels;
    IFormPanel* Add(TEdFormNode& node) override {
        Panels.push_back(std::make_unique<FormPanel>(&node));
        return Panels.back().get();
    }
    void Delete(TEdFormNode& node) override {
        for (size_t i = 0; i < Panels.size(); ++i)
            if (Panels[i]->Node == &node) {
                Panels.erase(Panels.begin() + long(i));
                return;
            }
    }
};

struct VisPlugins : IVisPluginList {
    bool FindGUIDByName(const std::string& name, GUID& g) override {
        if (!SameTextAscii(name, "Graph")) return false;
        g = GUID{7, 7, 7, {7, 7, 7, 7, 7, 7, 7, 7}};
        return true;
    }
    bool NameOfGUID(const GUID&, std::string& n) override {
        n = "Graph";
        return true;
    }
};

struct Item : IVarItem {
    std::string Key;
    std::vector<TResultHandler> Handlers;
    TResult Value;
    std::string ParamText, Export, Sched;
    bool Ded = false, IsInt = true, Busy = false, Released = false;
    int Seconds = 0;
    Item() { ++gLive; }
    ~Item() override {
        if (!Released) --gLive;
    }
    void AddResultHandler(TResultHandler h) override { Handlers.push_back(std::move(h)); }
    std::vector<TResultHandler> ResultHandlers() const override { return Handlers; }
    const TResult& Result() const override { return Value; }
    std::string Params() const override { return ParamText; }
    void SetParams(const std::string& p) override { ParamText = p; }
    std::string ExportId() const override { return Export; }
    void SetExportId(const std::string& e) override { Export = e; }
    bool IsInterval() const override { return IsInt; }
    bool Dedicated() const override { return Ded; }
    int Interval() const override { return Seconds; }
    void SetInterval(int s) override { Seconds = s; }
    std::string Schedule() const override { return Sched; }
    void SetSchedule(const std::string& s) override { Sched = s; }
    // A poll that delivers a value, so values travel up the tree. The item
    // may be replaced by a handler: it is only freed with the manager.
    void Update() override {
        if (Busy) return;
        Busy = true;
        Value.Kind = rkNumber;
        Value.NumValue += 1.5;
        auto handlers = Handlers;
        for (auto& h : handlers) h(*this);
        Busy = false;
    }
};

struct Vars : IVarMgr {
    std::vector<std::unique_ptr<Item>> Items, Removed;
    IVarItem* AddItem(const std::string& key, const std::string& update, const std::string& id, bool dedicated,
                      const std::string& params, int, IGenPlugin*) override {
        auto item = std::make_unique<Item>();
        item->Key = key;
        item->IsInt = TryStrToInt(update, item->Seconds);
        item->Sched = update;
        item->Export = id;
        item->Ded = dedicated;
        item->ParamText = params;
        Items.push_back(std::move(item));
        return Items.back().get();
    }
    IVarItem* Find(const std::string& key) override {
        for (auto& i : Items)
            if (i->Key == key) return i.get();
        return nullptr;
    }
    void RemoveItem(const std::string& key) override {
        for (size_t i = 0; i < Items.size(); ++i)
            if (Items[i]->Key == key) {
                Items[i]->Released = true;  // freed with the manager
                --gLive;
                Removed.push_back(std::move(Items[i]));
                Items.erase(Items.begin() + long(i));
                return;
            }
    }
};

struct Services {
    Forms forms;
    VisPlugins vis;
    Vars vars;
    TDocumentContext Context() {
        TDocumentContext c;
        c.FormManager = &forms;
        c.VisPlugins = &vis;
        c.VarMgr = &vars;
        return c;
    }
};

// Our reader may refuse more than expat (an internal document type subset,
// names that only the newest edition of XML allows), never less.
void CheckAgainstExpat(std::string_view input) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (!parser) Fail("expat cannot create a parser");
    const bool ok = XML_Parse(parser, input.data(), int(input.size()), 1) == XML_STATUS_OK;
    if (!ok) {
        std::fprintf(stderr, "expat: %s at line %lu, column %lu\n", XML_ErrorString(XML_GetErrorCode(parser)),
                     static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
                     static_cast<unsigned long>(XML_GetCurrentColumnNumber(parser)));
        XML_ParserFree(parser);
        Fail("read a text that expat refuses as not well-formed");
    }
    XML_ParserFree(parser);
}

bool HasElementAtTop(const TedNV2Tree& tree) {
    const TEdRootNode* root = tree.Root();
    for (int i = 0; root && i < root->ChildCount(); ++i)
        if (root->GetChild(i)->NodeType() != ntComment) return true;
    return false;
}

// The reader against the walk over the DOM of the text.
void CheckAgainstDomWalk(std::string_view input) {
    std::string expected, actual;
    TNmlDocument parsed;
    try {
        parsed.LoadText(input);
        expected = domref::TDomReader().Read(parsed.Document());
    } catch (const ENmlSyntaxError& e) {
        expected = "refused: " + e.ParserMessage();
    }
    if (expected.rfind("refused: ", 0) != 0) CheckAgainstExpat(input);
    try {
        actual = domref::ListTree(*ReadDocumentText(input, TDocumentContext()));
    } catch (const ENmlSyntaxError& e) {
        // Too deep a nesting stops the reading of a well-formed text.
        actual = (e.Line ? "refused: " : "stopped: ") + e.ParserMessage();
    } catch (const Exception& e) {
        actual = std::string("stopped: ") + e.what();
    }
    if (actual != expected) {
        std::fprintf(stderr, "DOM walk:\n%s\nreader:\n%s\n", expected.c_str(), actual.c_str());
        Fail("the reader and the walk over the DOM read different things");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckAgainstDomWalk(input);
    std::string written;
    bool hasElement = false;
    {
        Services services;
        try {
            auto tree = ReadDocumentText(input, services.Context());
            written = tree->GetFileText();
            if (written != NormalizeLineEnds(tree->GetXML())) Fail("file text differs from GetXML");
            hasElement = HasElementAtTop(*tree);
        } catch (const Exception&) {
            written.clear();
        }
        if (gLive != 0) Fail("live objects left after the tree was gone");
    }
    if (written.empty() || !hasElement) return 0;

    // What was written reads back. Writing is a fixpoint from the second
    // generation on: a parameter block that holds only empty parameters
    // still writes its two lines, and reads back as an empty block that
    // writes nothing.
    auto rewrite = [](const std::string& text) {
        try {
            return ReadDocumentText(text, TDocumentContext())->GetFileText();
        } catch (const Exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            Fail("written text does not read back");
        }
    };
    std::string second = rewrite(written);
    if (second.empty()) return 0;
    if (rewrite(second) != second) Fail("written text does not write back the same");
    return 0;
}
