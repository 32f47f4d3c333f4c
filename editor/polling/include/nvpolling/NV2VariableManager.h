// The variable manager: keeps every sensor of the open layout polled from its
// general plug-in, every N seconds or on a calendar schedule, stores the
// latest result and tells the handlers registered on the item.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nv2/NV2PlugInTypes.h>
#include <nvplatform/com.h>
#include <nvplugins/NV2GenPlugTypes.h>

#include "Clock.h"
#include "Schedule.h"
#include "Timer.h"

namespace nv {

class TVarItem;
class TVarMgr;

using TVarItemHandler = std::function<void(TVarItem& item)>;

// The handlers of an item, called in order of addition.
class TOnEventList {
public:
    struct TEvent {
        TVarItemHandler Handler;
        const void* Object = nullptr;  // who registered it
    };
    void Add(TVarItemHandler handler, const void* object = nullptr);
    int Count() const { return static_cast<int>(FEvents.size()); }
    // EOutOfBounds "TOnEventList.GetEvent index is out of bounds".
    const TEvent& Get(int index) const { return *GetShared(index); }
    // Calls every handler with `item`, skipping entries without one. Handlers
    // added meanwhile wait for the next trigger.
    void Trigger(TVarItem& item) const {
        if (!FEvents.empty()) TriggerAll(item);
    }

private:
    const std::shared_ptr<const TEvent>& GetShared(int index) const;
    void TriggerAll(TVarItem& item) const;
    // Entries never change once added, so copies of the list share them; a
    // trigger holds the entry it calls, which lets a handler replace the list.
    std::vector<std::shared_ptr<const TEvent>> FEvents;
};

// How an item reaches its plug-in: by class identifier through the general
// list, looked up again whenever the list has changed, so a plug-in that was
// unloaded is never called. The list is passed in rather than held, so an
// item keeps only what changes.
class TPlugInRef {
public:
    explicit TPlugInRef(const GUID& guid) : FGuid(guid) {}
    // The plug-in as `list` holds it now; null when not loaded or no list.
    TGenPlugIn* Get(const TGenPlugInList* list) {
        if (list && FGeneration == list->Generation()) return FCached;
        return LookUp(list);
    }
    const GUID& Guid() const { return FGuid; }

private:
    TGenPlugIn* LookUp(const TGenPlugInList* list);

    TGenPlugIn* FCached = nullptr;
    uint64_t FGeneration = ~uint64_t(0);
    GUID FGuid;
};

enum class TVarItemKind : uint8_t { Base, Interval, Schedule };

class TVarItem {
public:
    virtual ~TVarItem() = default;
    TVarItem(const TVarItem&) = delete;
    TVarItem& operator=(const TVarItem&) = delete;

    // Seconds between polls; nothing in the base and for schedule items.
    virtual void SetInterval(int32_t seconds);
    // Polls now; nothing in the base.
    virtual void Update();
    // The schedule as text ("5 Secs", "Min30").
    virtual std::string GetUpdateText() const;

    TVarItemKind Kind() const { return FKind; }
    // True while an update runs; an update arriving meanwhile is skipped.
    bool Busy() const { return FBusy; }
    // Time of the latest successful update, "dd mmmm yyyy @ hh:nn:ss,zzz";
    // empty before the first.
    std::string LastUpdate() const;
    const TResult& Result() const { return FResult; }
    const std::string& Name() const { return FName; }
    int32_t Countdown() const { return FCountdown; }
    int32_t SensorIndex() const { return FSensorIndex; }
    void SetSensorIndex(int32_t index) { FSensorIndex = index; }
    const std::string& Params() const { return FParams; }
    void SetParams(const std::string& params) { FParams = params; }
    // True until a poll fails; a disabled item is never polled again.
    bool Enabled() const { return FEnabled; }
    // The sensor's plug-in was not installed when the item was made (an
    // all-zero class identifier): the item polls nothing, and is not
    // reported as stopped either.
    bool PlugInMissing() const { return FPlugIn.Guid() == GUID{}; }
    const std::string& ExportId() const { return FExportId; }
    void SetExportId(const std::string& id) { FExportId = id; }
    TVarMgr* Manager() const { return FManager; }
    TOnEventList& OnResult() { return FOnResult; }
    const TOnEventList& OnResult() const { return FOnResult; }
    void AddResultHandler(TVarItemHandler handler, const void* object = nullptr) {
        FOnResult.Add(std::move(handler), object);
    }

protected:
    TVarItem(TVarMgr* manager, TVarItemKind kind, std::string name, const GUID& plugin);
    // Polls at `now`; the pass of the manager shares one reading of the clock.
    virtual void UpdateAt(const TDateTime& now);
    // The update both item kinds share: poll through the plug-in, store the
    // result and time, call the handlers. A failing poll disables the item.
    void PollPlugIn(const TDateTime& now);

    // The plug-in as the manager's list holds it now; null when not loaded.
    TGenPlugIn* CurrentPlugIn();
    const GUID& PlugInGuid() const { return FPlugIn.Guid(); }

    // What a polling pass reads and writes comes first, in the order below:
    // a pass over items that are not due reads the first cache line only,
    // a poll writes three (flags and Kind; NumValue; the time).
    TVarItemKind FKind;
    bool FEnabled = true;
    bool FBusy = false;
    bool FDedicated = false;
    bool FHasUpdated = false;
    int32_t FCountdown = 0;
    int32_t FInterval = 0;
    // The plug-in's text stamp when Name and StrValue were last copied.
    uint64_t FResultTextStamp = 0;
    TPlugInRef FPlugIn;
    TResult FResult{rkNumber, "Default Value", "", -1.0};
    TDateTime FLastUpdateTime;
    int32_t FSensorIndex = 0;
    TOnEventList FOnResult;
    std::string FParams;

private:
    friend class TVarMgr;
    // PollPlugIn within a pass, which already keeps removed items alive;
    // `plugins` is the manager's list.
    void PollInPass(const TGenPlugInList* plugins, const TDateTime& now);

    TVarMgr* FManager;
    std::string FName;
    std::string FExportId;
};

// An item polled every Interval seconds: by the manager's pass, or by a timer
// of its own when Dedicated (none while its plug-in is missing).
class TGenItem final : public TVarItem {
public:
    TGenItem(TVarMgr* manager, std::string name, int32_t interval, bool dedicated, const GUID& plugin);
    ~TGenItem() override;

    void SetInterval(int32_t seconds) override;
    std::string GetUpdateText() const override;

    bool Dedicated() const { return FDedicated; }
    int32_t Interval() const { return FInterval; }
    // The item's own timer; only dedicated items have one.
    ITimer* Timer() const { return FTimer.get(); }
    // The plug-in as the general list holds it now; null when not loaded.
    TGenPlugIn* Plugin() { return CurrentPlugIn(); }
    const GUID& PluginGUID() const { return PlugInGuid(); }

protected:
    void UpdateAt(const TDateTime& now) override { PollPlugIn(now); }

private:
    friend class TVarMgr;
    std::unique_ptr<ITimer> FTimer;
};

// An item polled on a calendar schedule (see TSchedule).
class TAdvTimedGenItem final : public TVarItem {
public:
    TAdvTimedGenItem(TVarMgr* manager, std::string name, const std::string& schedule, const GUID& plugin);

    std::string GetUpdateText() const override { return FScheduleText; }
    const std::string& Schedule() const { return FScheduleText; }
    void SetSchedule(const std::string& schedule);
    TGenPlugIn* Plugin() { return CurrentPlugIn(); }
    const GUID& PluginGUID() const { return PlugInGuid(); }

protected:
    void UpdateAt(const TDateTime& now) override { PollPlugIn(now); }

private:
    friend class TVarMgr;
    // Whether a pass at `now` polls: when the schedule is due in now's second
    // or in a second the pass timer skipped since the previous pass (it
    // drifts), and that second was not polled already.
    bool TakeDue(const TDateTime& now);

    std::string FScheduleText;
    TSchedule FSchedule;
    // Whole seconds since 1970 of the previous pass and of the last second
    // polled on schedule; none yet.
    std::optional<int64_t> FLastPass;
    std::optional<int64_t> FLastDue;
};

class TVarMgr {
public:
    static constexpr uint32_t PassInterval = 1000;

    // `plugins` is where items find their plug-ins (may be null: nothing is
    // polled); it must outlive the manager. The pass timer runs unless
    // startStopped.
    TVarMgr(ITimerFactory& timers, IClock& clock, const TGenPlugInList* plugins, bool startStopped = false);
    ~TVarMgr();
    TVarMgr(const TVarMgr&) = delete;
    TVarMgr& operator=(const TVarMgr&) = delete;

    // A new item at the end: an interval item when updateText is a whole
    // number of seconds, else a schedule item.
    TVarItem* AddItem(const std::string& name, const std::string& updateText, const std::string& exportId,
                      bool dedicated, const std::string& params, int32_t sensorIndex, const GUID& plugin);
    TVarItem* AddItem(const std::string& name, const std::string& updateText, const std::string& exportId,
                      bool dedicated, const std::string& params, int32_t sensorIndex, const TGenPlugIn* plugin);
    // Removes the first item named exactly `name`; unknown names do nothing.
    // An item removed while it updates is released when its update ends.
    void RemoveItem(const std::string& name);
    // Position of the first item named exactly `name`, or -1.
    int IndexOf(const std::string& name) const;
    // The first item named exactly `name`, or null.
    TVarItem* Find(const std::string& name) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    // EOutOfBounds for an index outside the list.
    TVarItem& Items(int index) const;

    bool IsRunning() const;
    // Enable / disable the pass timer and the timers of dedicated items.
    void StartAll();
    void StopAll();
    // One polling pass: counts down every interval item (polling those that
    // come due) and polls every schedule item due now. A handler that raises
    // does not stop the pass; its error is raised when the pass ends.
    void PollAll();

    // Told once for an item that stops because its plug-in failed while
    // polling or is gone, with the reason; the item stays, disabled.
    using TStoppedHandler = std::function<void(const TVarItem& item, const std::string& reason)>;
    void SetOnItemStopped(TStoppedHandler handler) { FOnItemStopped = std::move(handler); }

    IClock& Clock() const { return FClock; }
    ITimerFactory& Timers() const { return FTimers; }
    const TGenPlugInList* PlugIns() const { return FPlugIns; }

private:
    friend class TVarItem;
    // Keeps removed items alive while an update or pass runs.
    class TUpdateScope {
    public:
        explicit TUpdateScope(TVarMgr* manager) : FManager(manager) { ++FManager->FUpdateDepth; }
        ~TUpdateScope() {
            if (--FManager->FUpdateDepth == 0 && !FManager->FRetired.empty()) FManager->FRetired.clear();
        }
        TUpdateScope(const TUpdateScope&) = delete;
        TUpdateScope& operator=(const TUpdateScope&) = delete;

    private:
        TVarMgr* FManager;
    };

    ITimerFactory& FTimers;
    IClock& FClock;
    const TGenPlugInList* FPlugIns;
    std::unique_ptr<ITimer> FPassTimer;
    // The first item of each name and how many items have it; keys view the
    // name of the item they lead to.
    struct TNameEntry {
        TVarItem* First;
        size_t Count;
    };
    void IndexAdd(TVarItem* item);
    void IndexRemove(TVarItem* item, size_t index);

    std::vector<std::unique_ptr<TVarItem>> FItems;
    std::unordered_map<std::string_view, TNameEntry> FIndex;
    std::vector<std::unique_ptr<TVarItem>> FRetired;
    int FUpdateDepth = 0;
    ptrdiff_t FPassIndex = -1;
    TStoppedHandler FOnItemStopped;
};

}  // namespace nv
