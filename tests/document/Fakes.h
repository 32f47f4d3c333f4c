// Fakes of the services a document reaches; each records what it was asked.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nv2/NV2PlugInTypes.h>
#include <nvdoc/Conversions.h>
#include <nvdoc/Nodes.h>
#include <nvdoc/Services.h>

#include "TempDir.h"

namespace nvtest {

using namespace nv;

// Builds GUIDs that differ only in the first field; FormParametersTest expects 0x99 to print as
// {00000099-1111-2222-0102-030405060708}.
inline GUID MakeGuid(uint32_t n) { return GUID{n, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}}; }

struct FakeVisualPanel : IVisualPanel {
    TEdVisualNode* Node = nullptr;
    GUID ClassId{};
    bool IsNew = false;
    int Left = 0, Top = 0;
    std::vector<TResult> Results;
    int Paints = 0;
    int Configs = 0;
    std::vector<std::string>* Log = nullptr;
    void SetResult(const TResult& r) override { Results.push_back(r); }
    void Paint() override { ++Paints; }
    void ApplyConfig() override {
        ++Configs;
        // Logs the node's parameter string at that moment, so tests can see which values the panel
        // was configured with.
        if (Log) Log->push_back("ApplyConfig " + Node->GetParameters()->GetParameterString());
    }
};

// Owns its live panels through unique_ptr, so a returned raw pointer survives the vector growing.
// Delete destroys the panel behind that pointer, while Park moves it out without destroying it.
// Created and Deleted count only calls that succeed.
struct FakeVisualPanelList : IVisualPanelList {
    std::vector<std::unique_ptr<FakeVisualPanel>> Panels;  // live panels
    int Created = 0, Deleted = 0;
    std::vector<std::string>* Log = nullptr;
    // Creating an instance of a class with an all-zero identifier fails, as
    // the plug-in host does for an unknown plug-in.
    IVisualPanel* Add(const GUID& classId, TEdVisualNode& node, bool isNew, int left, int top) override {
        // Thrown before anything is touched: no panel is made, no counter changes and no children
        // are added to the node.
        if (classId == GUID{}) throw EDllError("Unable to create visual plug-in instance");
        auto p = std::make_unique<FakeVisualPanel>();
        p->Node = &node;
        p->ClassId = classId;
        p->IsNew = isNew;
        p->Left = left;
        p->Top = top;
        p->Log = Log;
        ++Created;
        if (Log) Log->push_back("VisualPanel.Add " + node.FPluginName);
        // For a new visual the fake itself adds a parameter block and then a content child to the
        // node. Left and Top come from the arguments and the size is a fixed 100 by 100, so left
        // 30 and top 50 read back as Left=30|Top=50|Width=100|Height=100.
        if (isNew) {
            auto* block = static_cast<TEdParameterBlockNode*>(node.AddChild(ntParameterBlock));
            node.AddChild(ntContent);
            block->AddParameter("Left", std::to_string(left));
            block->AddParameter("Top", std::to_string(top));
            block->AddParameter("Width", "100");
            block->AddParameter("Height", "100");
        }
        Panels.push_back(std::move(p));
        return Panels.back().get();
    }
    // Matches by node address and removes only the first match; a node without a panel is ignored
    // and Deleted stays the same.
    void Delete(TEdVisualNode& node) override {
        for (size_t i = 0; i < Panels.size(); ++i)
            if (Panels[i]->Node == &node) {
                Panels.erase(Panels.begin() + long(i));
                ++Deleted;
                if (Log) Log->push_back("VisualPanel.Delete " + node.FPluginName);
                return;
            }
    }
    // A list that parks (CanPark) keeps the panel object in the parked one.
    struct Parked : IParkedVisual {
        std::unique_ptr<FakeVisualPanel> Panel;
        GUID ClassId() const override { return Panel->ClassId; }
        size_t Bytes() const override { return sizeof(FakeVisualPanel); }
    };
    bool CanPark = false;
    // With CanPark off, the base interface decides. Otherwise the panel leaves Panels with its
    // Node cleared and Deleted untouched, so it is neither live nor counted as deleted. A node
    // with no panel gives nullptr.
    std::unique_ptr<IParkedVisual> Park(TEdVisualNode& node) override {
        if (!CanPark) return IVisualPanelList::Park(node);
        for (size_t i = 0; i < Panels.size(); ++i)
            if (Panels[i]->Node == &node) {
                auto parked = std::make_unique<Parked>();
                parked->Panel = std::move(Panels[i]);
                parked->Panel->Node = nullptr;
                Panels.erase(Panels.begin() + long(i));
                return parked;
            }
        return nullptr;
    }
    IVisualPanel* Unpark(std::unique_ptr<IParkedVisual>& parked, TEdVisualNode& node) override {
        // Handles only this fake's own Parked type; anything else returns nullptr and leaves the
        // handle as it was.
        auto* ours = dynamic_cast<Parked*>(parked.get());
        if (!ours) return nullptr;
        ours->Panel->Node = &node;
        Panels.push_back(std::move(ours->Panel));
        // Empties the caller's handle, because the Parked object no longer owns a panel.
        parked.reset();
        return Panels.back().get();
    }
};

struct FakeFormPanel : IFormPanel {
    TEdFormNode* Node = nullptr;
    int Alpha = 255;
    TColor Color = 0xFFFFFF, TransparentColor = 0;
    int Left = 0, Top = 0, W = 200, H = 200;
    bool Visible = false, Transparent = false;
    int Repaints = 0;
    // Each form panel owns its own visual list, and FakeFormRegistry::Add lends that list the
    // shared log.
    FakeVisualPanelList Visuals;
    void SetAlpha(uint8_t a) override { Alpha = a; }
    void SetColor(TColor c) override { Color = c; }
    void SetLeft(int v) override { Left = v; }
    void SetTop(int v) override { Top = v; }
    void SetWidth(int v) override { W = v; }
    void SetHeight(int v) override { H = v; }
    int Width() const override { return W; }
    int Height() const override { return H; }
    void SetVisible(bool v) override { Visible = v; }
    void SetTransparent(bool v) override { Transparent = v; }
    void SetTransparentColor(TColor c) override { TransparentColor = c; }
    void Repaint() override { ++Repaints; }
    IVisualPanelList& VisualPanels() override { return Visuals; }
};

struct FakeFormRegistry : IFormPanelRegistry {
    std::vector<std::unique_ptr<FakeFormPanel>> Panels;  // live panels
    int Created = 0, Deleted = 0;
    std::vector<std::string>* Log = nullptr;
    IFormPanel* Add(TEdFormNode& node) override {
        auto p = std::make_unique<FakeFormPanel>();
        p->Node = &node;
        p->Visuals.Log = Log;
        ++Created;
        if (Log) Log->push_back("FormPanel.Add");
        Panels.push_back(std::move(p));
        return Panels.back().get();
    }
    void Delete(TEdFormNode& node) override {
        for (size_t i = 0; i < Panels.size(); ++i)
            if (Panels[i]->Node == &node) {
                // Refuses to delete a form whose visual list still holds panels, so a test fails
                // if forms are torn down before their visuals. The check runs before erasing, so a
                // refused call leaves both the panel and the counter unchanged.
                if (!Panels[i]->Visuals.Panels.empty()) throw std::logic_error("form panel deleted before its visuals");
                Panels.erase(Panels.begin() + long(i));
                ++Deleted;
                if (Log) Log->push_back("FormPanel.Delete");
                return;
            }
    }
    // Linear search by node address; returns nullptr when the node has no live panel.
    FakeFormPanel* PanelOf(const TEdFormNode* node) const {
        for (const auto& p : Panels)
            if (p->Node == node) return p.get();
        return nullptr;
    }
    // Live visual panels on every form.
    size_t LiveVisuals() const {
        size_t n = 0;
        for (const auto& p : Panels) n += p->Visuals.Panels.size();
        return n;
    }
};

// Plug-in names are case-insensitive: both maps are keyed by the upper-cased name. Spelling keeps
// the name as installed, so NameOfGUID answers "Text" rather than "TEXT". Installing a name again
// replaces its GUID and its spelling.
struct FakeVisPlugins : IVisPluginList {
    std::map<std::string, GUID> ByName;  // upper-case names
    std::map<std::string, std::string> Spelling;
    void Install(const std::string& name, const GUID& g) {
        ByName[UpperCaseAscii(name)] = g;
        Spelling[UpperCaseAscii(name)] = name;
    }
    bool FindGUIDByName(const std::string& name, GUID& classId) override {
        auto it = ByName.find(UpperCaseAscii(name));
        if (it == ByName.end()) return false;
        classId = it->second;
        return true;
    }
    bool NameOfGUID(const GUID& classId, std::string& name) override {
        // Scans in key order, so when two names share a GUID the alphabetically first upper-cased
        // key wins. With no match, name is left untouched.
        for (const auto& [key, g] : ByName)
            if (g == classId) {
                name = Spelling[key];
                return true;
            }
        return false;
    }
};

struct FakeGenPlugin : IGenPlugin {
    std::string PlugName;
    GUID Id{};
    std::vector<std::string> Sensors;
    std::string Name() const override { return PlugName; }
    GUID ClassId() const override { return Id; }
    int SensorCount() const override { return int(Sensors.size()); }
    // at throws std::out_of_range for a bad index; a negative index converts to a huge size_t and
    // fails the same check.
    std::string SensorName(int i) const override { return Sensors.at(size_t(i)); }
};

struct FakeGenPlugins : IGenPluginList {
    std::vector<std::unique_ptr<FakeGenPlugin>> Plugins;
    // The returned pointer is owned by Plugins and stays valid while the list lives.
    FakeGenPlugin* Install(const std::string& name, const GUID& g, std::vector<std::string> sensors) {
        auto p = std::make_unique<FakeGenPlugin>();
        p->PlugName = name;
        p->Id = g;
        p->Sensors = std::move(sensors);
        Plugins.push_back(std::move(p));
        return Plugins.back().get();
    }
    int Count() const override { return int(Plugins.size()); }
    IGenPlugin* Items(int i) const override { return Plugins.at(size_t(i)).get(); }
    IGenPlugin* FindByGUID(const GUID& g) const override {
        for (const auto& p : Plugins)
            if (p->Id == g) return p.get();
        return nullptr;
    }
};

// Variable item that keeps whatever AddItem or the setters give it. Update only counts calls;
// Value changes only through Deliver.
struct FakeVarItem : IVarItem {
    std::string Key, UpdateText, Export, ParamText, Sched;
    // Interval_ decides whether Seconds or Sched holds the update rule; AddItem sets it from the
    // update text.
    bool IsDedicated = false, Interval_ = true;
    int Seconds = 0, SensorIndex = 0, Updates = 0;
    IGenPlugin* Plugin = nullptr;
    TResult Value;
    std::vector<TResultHandler> Handlers;
    void AddResultHandler(TResultHandler h) override { Handlers.push_back(std::move(h)); }
    // Returns a copy, so callers cannot change the registered handlers through it.
    std::vector<TResultHandler> ResultHandlers() const override { return Handlers; }
    const TResult& Result() const override { return Value; }
    std::string Params() const override { return ParamText; }
    void SetParams(const std::string& p) override { ParamText = p; }
    std::string ExportId() const override { return Export; }
    void SetExportId(const std::string& id) override { Export = id; }
    bool IsInterval() const override { return Interval_; }
    bool Dedicated() const override { return IsDedicated; }
    int Interval() const override { return Seconds; }
    void SetInterval(int s) override { Seconds = s; }
    std::string Schedule() const override { return Sched; }
    void SetSchedule(const std::string& s) override { Sched = s; }
    void Update() override { ++Updates; }
    // A poll delivering value: the handlers run as after a successful poll.
    void Deliver(const TResult& value) {
        Value = value;
        // Iterates over a copy, so a handler that adds another handler during delivery cannot
        // break the loop; the new handler first runs on the next Deliver.
        auto handlers = Handlers;
        for (auto& h : handlers) h(*this);
    }
};

// Keeps items in creation order and does not refuse duplicate keys. Find, FindFake and RemoveItem
// all act on the first item with a given key.
struct FakeVarMgr : IVarMgr {
    std::vector<std::unique_ptr<FakeVarItem>> Items;
    int Added = 0, Removed = 0;
    std::vector<std::string>* Log = nullptr;
    IVarItem* AddItem(const std::string& key, const std::string& updateText, const std::string& exportId,
                      bool dedicated, const std::string& params, int sensorIndex, IGenPlugin* plugin) override {
        auto item = std::make_unique<FakeVarItem>();
        item->Key = key;
        item->UpdateText = updateText;
        item->Export = exportId;
        item->IsDedicated = dedicated;
        item->ParamText = params;
        item->SensorIndex = sensorIndex;
        item->Plugin = plugin;
        int seconds = 0;
        // A whole number in the update text makes an interval item with that many seconds, so "5"
        // gives Interval 5. Any text that TryStrToInt rejects is kept verbatim as the schedule,
        // and Seconds stays 0.
        item->Interval_ = TryStrToInt(updateText, seconds);
        if (item->Interval_)
            item->Seconds = seconds;
        else
            item->Sched = updateText;
        ++Added;
        if (Log) Log->push_back("AddItem " + key);
        Items.push_back(std::move(item));
        return Items.back().get();
    }
    IVarItem* Find(const std::string& key) override { return FindFake(key); }
    FakeVarItem* FindFake(const std::string& key) const {
        for (const auto& i : Items)
            if (i->Key == key) return i.get();
        return nullptr;
    }
    // An unknown key is ignored and Removed stays unchanged.
    void RemoveItem(const std::string& key) override {
        for (size_t i = 0; i < Items.size(); ++i)
            if (Items[i]->Key == key) {
                Items.erase(Items.begin() + long(i));
                ++Removed;
                if (Log) Log->push_back("RemoveItem " + key);
                return;
            }
    }
};

struct FakeGenEditorSupport : IGenEditorSupport {
    std::map<std::string, std::vector<TDefaultParam>> Sensors;  // by upper-case full name
    // Only the looked-up name is upper-cased, so tests must store keys in Sensors in upper case or
    // they never match.
    bool FindSensor(const std::string& fullName, std::vector<TDefaultParam>& defaults) const override {
        auto it = Sensors.find(UpperCaseAscii(fullName));
        if (it == Sensors.end()) return false;
        defaults = it->second;
        return true;
    }
};

struct FakeFormEditorSupport : IFormEditorSupport {
    // The keys are upper case because GetDefault upper-cases the name it is asked for. These are
    // the values a new form receives in FormParametersTest, such as alpha=254 and color=clBlue; an
    // unknown name yields an empty string.
    std::map<std::string, std::string> Defaults{{"ALPHA", "254"},       {"COLOR", "clBlue"},
                                                {"SHOW", "Yes"},        {"TRANSPARENT", "No"},
                                                {"TRANSPARENTCOLOR", "clFuchsia"}, {"WINDOWMODE", "Normal"}};
    std::string GetDefault(const std::string& name) const override {
        auto it = Defaults.find(UpperCaseAscii(name));
        return it == Defaults.end() ? std::string() : it->second;
    }
};

struct FakeSensorListing : ISensorListing {
    bool Visible = true;
    std::vector<std::string> Calls;
    // Each notification becomes one line of text, such as "removed " plus the sensor's variable
    // key, so tests can compare the whole sequence.
    void SensorChanged(TEdSensorNode& node, bool removed) override {
        Calls.push_back(std::string(removed ? "removed " : "changed ") + node.FVariableKey);
    }
    void SensorParametersChanged(TEdSensorNode& node, const std::string& p) override {
        Calls.push_back("params " + node.FVariableKey + " " + p);
    }
    void RefreshAll() override { Calls.push_back("refresh"); }
    bool IsVisible() const override { return Visible; }
};

struct FakeSelection : ISelection {
    std::vector<TEdRawNode*> Selected;
    // Only appends: selecting the same node twice records it twice, and nothing ever deselects.
    void Select(TEdRawNode& node) override { Selected.push_back(&node); }
};

struct FakeTutorial : ITutorialNotifier {
    bool Waiting = false;
    std::vector<std::string> Notes;
    bool IsWaiting() const override { return Waiting; }
    // Always reports success and records the node type name and the text, as in "Visual Text" for
    // a new Text visual. Waiting is only reported through IsWaiting.
    bool Notify(TEdRawNode& sender, const std::string& text) override {
        Notes.push_back(std::string(NodeTypeName(sender.NodeType())) + " " + text);
        return true;
    }
};

struct FakeDesktop : IDesktopPicture {
    TDesktopGeometry G{0, 0, 1024, 768};
    TDesktopGeometry Geometry() const override { return G; }
};

struct FakeOptions : IDocumentOptions {
    std::string Indent = "  ";
    bool Snap = true;
    std::vector<bool> SnapChanges;
    std::string NMLIndent() const override { return Indent; }
    bool SnapToGrid() const override { return Snap; }
    // Records every call, even one that repeats the current value, so tests can check the exact
    // off/on sequence.
    void SetSnapToGrid(bool s) override {
        Snap = s;
        SnapChanges.push_back(s);
    }
};

struct FakeMessages : IMessageBoxes {
    // Errors and warnings share Errors, with warnings prefixed; information and plain messages
    // share Plain. Confirm answers Yes every time.
    std::vector<std::string> Errors, Plain;
    void Error(const std::string& t) override { Errors.push_back(t); }
    void Warning(const std::string& t) override { Errors.push_back("warning: " + t); }
    void Information(const std::string& t) override { Plain.push_back("info: " + t); }
    void Message(const std::string& t) override { Plain.push_back(t); }
    TConfirmResult Confirm(const std::string&, bool) override { return TConfirmResult::Yes; }
};

// Every service at once, wired into one context.
struct FakeServices {
    // The one log that Forms and Vars write to. Forms passes it on to each new form's visual list;
    // the plug-in lists and the other fakes do not log.
    std::vector<std::string> Log;
    FakeFormRegistry Forms;
    FakeVisPlugins Vis;
    FakeGenPlugins Gen;
    FakeVarMgr Vars;
    FakeGenEditorSupport GenSupport;
    FakeFormEditorSupport FormSupport;
    FakeSensorListing Listing;
    FakeSelection Selection;
    FakeTutorial Tutorial;
    FakeDesktop Desktop;
    FakeOptions Options;
    FakeMessages Messages;

    // Forms and Vars point at this object's own Log, so copying a FakeServices leaves the copy's
    // fakes logging to the original. The constructor installs the visual plug-ins Graph and Text
    // and the general plug-in CPU Info with three sensors.
    FakeServices() {
        Forms.Log = &Log;
        Vars.Log = &Log;
        Vis.Install("Graph", MakeGuid(0xA1));
        Vis.Install("Text", MakeGuid(0xA2));
        Gen.Install("CPU Info", MakeGuid(0xC1), {"Percent Usage", "Processes", "Threads"});
    }
    TDocumentContext Context() {
        // Every field points at a member of this object, so the context must not outlive it.
        TDocumentContext c;
        c.FormManager = &Forms;
        c.VisPlugins = &Vis;
        c.GenPlugins = &Gen;
        c.VarMgr = &Vars;
        c.GenEditorSupport = &GenSupport;
        c.FormEditorSupport = &FormSupport;
        c.SensorListing = &Listing;
        c.Selection = &Selection;
        c.Tutorial = &Tutorial;
        c.Desktop = &Desktop;
        c.Options = &Options;
        c.Messages = &Messages;
        return c;
    }
    // True when no panel or variable item created through the services is left.
    bool NothingLive() const { return Forms.Panels.empty() && Vars.Items.empty(); }
};

// Sets only the kind and the number; the other TResult fields keep their defaults.
inline TResult Number(double v) {
    TResult r;
    r.Kind = rkNumber;
    r.NumValue = v;
    return r;
}

inline TResult Text(const std::string& s) {
    TResult r;
    r.Kind = rkText;
    r.StrValue = s;
    return r;
}

}  // namespace nvtest
