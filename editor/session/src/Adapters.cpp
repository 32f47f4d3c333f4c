/*
 * Adapts the editor's general and visual plug-in lists, its variable manager, its options and its
 * desktop picture to the interfaces the document context works with. The general-plug-in adapter
 * hands out one entry per class identifier and keeps it for the adapter's lifetime; each entry
 * looks its plug-in up again on every call, so it keeps answering after an unload. The
 * variable-manager adapter wraps each item in one wrapper keyed by the item's address. Removing an
 * item detaches its wrapper and parks it in `retired_` until no poll or result handler is running
 * through the adapter, which `depth_` counts through `TDepth`.
 */
#include "nvsession/Adapters.hpp"

#include <nvoptions/Options.hpp>
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvplugins/NV2VisPlugTypes.h>
#include <nvpolling/NV2VariableManager.h>

namespace nv {

// ---------------------------------------------------------------- general plug-ins

class TGenPluginListAdapter::TEntry final : public IGenPlugin {
public:
    // The entry keeps a reference to the list, so the list must outlive the adapter and every
    // entry it handed out.
    TEntry(const TGenPlugInList& list, const GUID& classId) : list_(list), ref_(classId) {}

    // The plug-in as the list holds it now (null once unloaded); the name is
    // remembered for holders that outlive it.
    TGenPlugIn* Current() const {
        TGenPlugIn* p = ref_.Get(&list_);
        // The name is refreshed on each successful lookup, so after an unload `Name` still answers
        // the last name seen (empty if the plug-in was never found).
        if (p) name_ = p->Name();
        return p;
    }
    std::string Name() const override {
        // Called only to refresh `name_`.
        Current();
        return name_;
    }
    // The class identifier comes from the reference itself, so it stays available after an unload;
    // `EntryFor` matches entries by it.
    GUID ClassId() const override { return ref_.Guid(); }
    int SensorCount() const override {
        TGenPlugIn* p = Current();
        // An unloaded plug-in reports zero sensors.
        return p ? p->SensorList().Count() : 0;
    }
    std::string SensorName(int index) const override {
        TGenPlugIn* p = Current();
        // Both an unloaded plug-in and an index outside 0..Count-1 give an empty name.
        if (!p || index < 0 || index >= p->SensorList().Count()) return std::string();
        return p->SensorList().At(index).Name;
    }

private:
    const TGenPlugInList& list_;
    mutable TPlugInRef ref_;
    mutable std::string name_;
};

TGenPluginListAdapter::TGenPluginListAdapter(TGenPlugInList& list) : list_(list) {}
TGenPluginListAdapter::~TGenPluginListAdapter() = default;

int TGenPluginListAdapter::Count() const { return list_.Count(); }

// A linear search by class identifier; a miss appends a new entry. Entries are never removed, so
// repeated lookups of one identifier return the same pointer for the adapter's lifetime.
TGenPluginListAdapter::TEntry* TGenPluginListAdapter::EntryFor(const GUID& classId) const {
    for (const auto& e : entries_)
        if (e->ClassId() == classId) return e.get();
    entries_.push_back(std::make_unique<TEntry>(list_, classId));
    return entries_.back().get();
}

IGenPlugin* TGenPluginListAdapter::Items(int index) const {
    // A null entry from the list at that index gives null rather than an adapter entry.
    TGenPlugIn* p = list_.Entry(index);
    return p ? EntryFor(p->Guid()) : nullptr;
}

IGenPlugin* TGenPluginListAdapter::FindByGUID(const GUID& classId) const {
    // An entry is created only for a class the list holds now; otherwise the answer is null.
    return list_.FindByGUID(classId) ? EntryFor(classId) : nullptr;
}

// ---------------------------------------------------------------- visual plug-ins

bool TVisPluginListAdapter::FindGUIDByName(const std::string& name, GUID& classId) {
    return list_.FindGUIDByName(name, classId);
}

bool TVisPluginListAdapter::NameOfGUID(const GUID& classId, std::string& name) {
    return list_.NameOfGUID(classId, name);
}

// ---------------------------------------------------------------- variable manager

// Counts the polls and handlers running through the adapter; wrappers of
// removed items are freed when the outermost one ends.
class TVarMgrAdapter::TDepth {
public:
    explicit TDepth(TVarMgrAdapter& owner) : owner_(owner) { ++owner_.depth_; }
    ~TDepth() {
        // Only the outermost scope frees the parked wrappers. Nested polls and handlers leave them
        // alive for the outer ones still on the stack.
        if (--owner_.depth_ == 0) owner_.retired_.clear();
    }
    TDepth(const TDepth&) = delete;
    TDepth& operator=(const TDepth&) = delete;

private:
    TVarMgrAdapter& owner_;
};

class TVarMgrAdapter::TItem final : public IVarItem {
public:
    TItem(TVarMgrAdapter& owner, TVarItem* item) : owner_(owner), item_(item) {}

    // After detaching, every getter answers an empty or zero value and every setter does nothing.
    void Detach() { item_ = nullptr; }

    void AddResultHandler(TResultHandler handler) override {
        // The handler is recorded even on a detached wrapper, so `ResultHandlers` still lists it,
        // but only an attached item is asked to call it.
        handlers_.push_back(handler);
        if (!item_) return;
        TVarMgrAdapter* owner = &owner_;
        // The handler is registered through `Dispatch`, so it receives this adapter's wrapper
        // rather than the raw item.
        item_->AddResultHandler([owner, handler](TVarItem& item) { owner->Dispatch(item, handler); }, owner);
    }
    std::vector<TResultHandler> ResultHandlers() const override { return handlers_; }
    const TResult& Result() const override {
        static const TResult kNone;
        // A detached wrapper answers a shared empty result.
        return item_ ? item_->Result() : kNone;
    }
    std::string Params() const override { return item_ ? item_->Params() : std::string(); }
    void SetParams(const std::string& params) override {
        if (item_) item_->SetParams(params);
    }
    std::string ExportId() const override { return item_ ? item_->ExportId() : std::string(); }
    void SetExportId(const std::string& id) override {
        if (item_) item_->SetExportId(id);
    }
    bool IsInterval() const override { return item_ && item_->Kind() == TVarItemKind::Interval; }
    // The casts rely on the kind tag: only an Interval item is read as `TGenItem`, so other kinds
    // answer false and 0.
    bool Dedicated() const override { return IsInterval() && static_cast<const TGenItem*>(item_)->Dedicated(); }
    int Interval() const override { return IsInterval() ? static_cast<const TGenItem*>(item_)->Interval() : 0; }
    void SetInterval(int seconds) override {
        if (item_) item_->SetInterval(seconds);
    }
    std::string Schedule() const override {
        // Items of other kinds have no schedule and answer an empty string; `SetSchedule` ignores
        // them the same way.
        if (!item_ || item_->Kind() != TVarItemKind::Schedule) return std::string();
        return static_cast<const TAdvTimedGenItem*>(item_)->Schedule();
    }
    void SetSchedule(const std::string& schedule) override {
        if (item_ && item_->Kind() == TVarItemKind::Schedule)
            static_cast<TAdvTimedGenItem*>(item_)->SetSchedule(schedule);
    }
    void Update() override {
        if (!item_) return;
        // The depth guard keeps this wrapper alive if a result handler removes the item during the
        // update.
        TDepth depth(owner_);
        item_->Update();
    }

private:
    TVarMgrAdapter& owner_;
    TVarItem* item_;
    std::vector<TResultHandler> handlers_;
};

TVarMgrAdapter::TVarMgrAdapter(TVarMgr& manager) : manager_(manager) {}
TVarMgrAdapter::~TVarMgrAdapter() = default;

TVarMgrAdapter::TItem* TVarMgrAdapter::Wrap(TVarItem* item) {
    if (!item) return nullptr;
    // `operator[]` inserts an empty slot the first time an item is seen, so each item gets exactly
    // one wrapper.
    auto& slot = items_[item];
    if (!slot) slot = std::make_unique<TItem>(*this, item);
    return slot.get();
}

void TVarMgrAdapter::Dispatch(TVarItem& item, const TResultHandler& handler) {
    if (!handler) return;
    // Counted as a scope, so a handler that removes any item does not free the wrapper it was
    // handed.
    TDepth depth(*this);
    auto it = items_.find(&item);
    if (it != items_.end()) {
        handler(*it->second);
        return;
    }
    // The item was removed during its own poll: it lives until the poll
    // ends, and so does this stand-in.
    TItem standIn(*this, &item);
    handler(standIn);
}

IVarItem* TVarMgrAdapter::AddItem(const std::string& key, const std::string& updateText,
                                  const std::string& exportId, bool dedicated, const std::string& params,
                                  int sensorIndex, IGenPlugin* plugin) {
    // Without a plug-in, a value-initialised GUID is passed to the manager.
    const GUID classId = plugin ? plugin->ClassId() : GUID{};
    return Wrap(manager_.AddItem(key, updateText, exportId, dedicated, params, sensorIndex, classId));
}

// Finding an item returns the same wrapper that `AddItem` gave for it.
IVarItem* TVarMgrAdapter::Find(const std::string& key) { return Wrap(manager_.Find(key)); }

void TVarMgrAdapter::RemoveItem(const std::string& key) {
    TVarItem* item = manager_.Find(key);
    if (!item) return;
    auto node = items_.extract(item);
    if (!node.empty()) {
        // Holders of the old pointer see empty answers instead of a dangling item.
        node.mapped()->Detach();
        retired_.push_back(std::move(node.mapped()));
    }
    manager_.RemoveItem(key);
    // Outside any poll or handler the parked wrapper is freed at once.
    if (depth_ == 0) retired_.clear();
}

// ---------------------------------------------------------------- options, desktop

std::string TDocumentOptionsAdapter::NMLIndent() const { return options_.Files.NMLIndent; }
bool TDocumentOptionsAdapter::SnapToGrid() const { return options_.Visual.SnapToGrid; }
// The setting is written straight into the shared options, so every reader of the options sees it.
void TDocumentOptionsAdapter::SetSnapToGrid(bool snap) { options_.Visual.SnapToGrid = snap; }

TDesktopGeometry TDesktopBackdrop::Geometry() const {
    // The origin is the one last given by `SetOrigin`; the size is that of the current desktop
    // picture.
    return TDesktopGeometry{left_, top_, image_.Width(), image_.Height()};
}

}  // namespace nv
