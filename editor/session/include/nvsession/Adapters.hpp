// The engine objects as the document model sees them: thin adapters from the
// plug-in lists, the variable manager, the options, the desktop picture and
// the message boxes to the service interfaces of TDocumentContext.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nvdesigner/DesktopImage.hpp>
#include <nvdoc/Services.h>
#include <nvpanels/PanelEnvironment.hpp>
#include <nvplugins/MessageSink.h>

namespace nv {

class TGenPlugInList;
class TVISPlugInList;
class TVarMgr;
class TVarItem;
struct TOptions;

// The loaded general plug-ins. A node may keep an IGenPlugin across an
// unload of the list: each entry stands for a class identifier, lives as
// long as the adapter, and looks its plug-in up again whenever the list
// changed; an unloaded plug-in keeps its name and shows no sensors.
class TGenPluginListAdapter final : public IGenPluginList {
public:
    explicit TGenPluginListAdapter(TGenPlugInList& list);
    ~TGenPluginListAdapter() override;
    int Count() const override;
    // Null outside the list.
    IGenPlugin* Items(int index) const override;
    // Null when no loaded plug-in has that class identifier.
    IGenPlugin* FindByGUID(const GUID& classId) const override;

private:
    class TEntry;
    TEntry* EntryFor(const GUID& classId) const;

    TGenPlugInList& list_;
    mutable std::vector<std::unique_ptr<TEntry>> entries_;
};

// The installed visual plug-ins.
class TVisPluginListAdapter final : public IVisPluginList {
public:
    explicit TVisPluginListAdapter(TVISPlugInList& list) : list_(list) {}
    bool FindGUIDByName(const std::string& name, GUID& classId) override;
    bool NameOfGUID(const GUID& classId, std::string& name) override;

private:
    TVISPlugInList& list_;
};

// The variable manager. Items are reached by key; an IVarItem handed out
// stays safe to call until the item is removed, and an item removed while
// its own poll runs stays reachable until the poll has ended.
class TVarMgrAdapter final : public IVarMgr {
public:
    explicit TVarMgrAdapter(TVarMgr& manager);
    ~TVarMgrAdapter() override;
    TVarMgrAdapter(const TVarMgrAdapter&) = delete;
    TVarMgrAdapter& operator=(const TVarMgrAdapter&) = delete;

    IVarItem* AddItem(const std::string& key, const std::string& updateText, const std::string& exportId,
                      bool dedicated, const std::string& params, int sensorIndex, IGenPlugin* plugin) override;
    IVarItem* Find(const std::string& key) override;
    void RemoveItem(const std::string& key) override;

    TVarMgr& Manager() const { return manager_; }

private:
    class TItem;
    friend class TItem;
    class TDepth;
    TItem* Wrap(TVarItem* item);
    void Dispatch(TVarItem& item, const TResultHandler& handler);

    TVarMgr& manager_;
    std::unordered_map<const TVarItem*, std::unique_ptr<TItem>> items_;
    // Wrappers of removed items, freed once no poll or handler runs.
    std::vector<std::unique_ptr<TItem>> retired_;
    int depth_ = 0;
};

// The options the document reads and writes.
class TDocumentOptionsAdapter final : public IDocumentOptions {
public:
    explicit TDocumentOptionsAdapter(TOptions& options) : options_(options) {}
    std::string NMLIndent() const override;
    bool SnapToGrid() const override;
    void SetSnapToGrid(bool snap) override;

private:
    TOptions& options_;
};

// The desktop picture placed on the design surface at an origin (the
// backdrop control's position in the design area).
class TDesktopBackdrop final : public IBackdrop {
public:
    explicit TDesktopBackdrop(const TDesktopImage& image) : image_(image) {}
    TDesktopGeometry Geometry() const override;
    const TPixelBuffer& Picture() const override { return image_.Picture(); }
    void SetOrigin(int32_t left, int32_t top) {
        left_ = left;
        top_ = top;
    }

private:
    const TDesktopImage& image_;
    int32_t left_ = 0;
    int32_t top_ = 0;
};

// The plug-in hosts' message sink over the editor's message boxes, so the
// user interface implements one interface for both.
class TMessageSinkAdapter final : public IMessageSink {
public:
    explicit TMessageSinkAdapter(IMessageBoxes& boxes) : boxes_(boxes) {}
    void Warning(const std::string& text) override { boxes_.Warning(text); }
    void Error(const std::string& text) override { boxes_.Error(text); }
    void Information(const std::string& text) override { boxes_.Information(text); }

private:
    IMessageBoxes& boxes_;
};

// A sensor listing that forwards to the window once it exists.
class TSensorListingForward final : public ISensorListing {
public:
    ISensorListing* Target = nullptr;
    void SensorChanged(TEdSensorNode& node, bool removed) override {
        if (Target) Target->SensorChanged(node, removed);
    }
    void SensorParametersChanged(TEdSensorNode& node, const std::string& parameters) override {
        if (Target) Target->SensorParametersChanged(node, parameters);
    }
    void RefreshAll() override {
        if (Target) Target->RefreshAll();
    }
    bool IsVisible() const override { return Target && Target->IsVisible(); }
};

// The tutorial runner, once it exists.
class TTutorialForward final : public ITutorialNotifier {
public:
    ITutorialNotifier* Target = nullptr;
    bool IsWaiting() const override { return Target && Target->IsWaiting(); }
    bool Notify(TEdRawNode& sender, const std::string& text) override {
        return Target && Target->Notify(sender, text);
    }
};

}  // namespace nv
