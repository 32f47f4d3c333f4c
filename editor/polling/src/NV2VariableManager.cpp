/*
 * Keeps the list of sensor items, polls each one from its general plug-in and hands the results to
 * the handlers registered on the item. The pass timer calls PollAll, which counts down the
 * interval items and checks the schedule items against their TSchedule; a dedicated item is polled
 * by its own timer instead. FItems owns the items in order, and FIndex maps a name to its first
 * item and to the number of items with that name. An item removed while FUpdateDepth is above zero
 * waits in FRetired instead of being destroyed under a running poll.
 */
#include "nvpolling/NV2VariableManager.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <nvdoc/Conversions.h>
#include <nvplugins/NV2GenPlugTypes.h>

namespace nv {

namespace {

// A whole number of seconds in an update text, by the same integer rule as
// the sensor node's ("5", " 5", "$A", "0x10", "-1"); nothing for a schedule
// text. Two rules would make a text a number for the node and a schedule
// that is never due for the manager.
std::optional<int32_t> WholeNumber(const std::string& text) {
    int value = 0;
    if (!TryStrToInt(text, value)) return std::nullopt;
    return value;
}

// Copies a text of a poll result; one that did not change is left alone.
void CopyText(std::string& target, const std::string& source) {
    if (target != source) target = source;
}

// Period of a dedicated item's timer: an interval below one second polls
// every second, as for items of the pass.
uint32_t DedicatedPeriod(int32_t seconds) { return static_cast<uint32_t>(std::max(seconds, 1)) * 1000u; }

}  // namespace

// ---- TOnEventList -----------------------------------------------------------

void TOnEventList::Add(TVarItemHandler handler, const void* object) {
    FEvents.push_back(std::make_shared<const TEvent>(TEvent{std::move(handler), object}));
}

const std::shared_ptr<const TOnEventList::TEvent>& TOnEventList::GetShared(int index) const {
    if (index < 0 || index >= Count()) throw EOutOfBounds("TOnEventList.GetEvent index is out of bounds");
    return FEvents[static_cast<size_t>(index)];
}

void TOnEventList::TriggerAll(TVarItem& item) const {
    // The count is taken first, so handlers added during a trigger wait for the next one. The size
    // check stops early when a handler shrinks the list.
    const size_t count = FEvents.size();
    for (size_t i = 0; i < count && i < FEvents.size(); ++i) {
        // Held, not copied: the handler may add to this list or replace it
        // while it runs.
        std::shared_ptr<const TEvent> event = FEvents[i];
        if (event->Handler) event->Handler(item);
    }
}

// ---- TPlugInRef -------------------------------------------------------------

TGenPlugIn* TPlugInRef::LookUp(const TGenPlugInList* list) {
    if (!list) return nullptr;
    // The list's generation is stored along with the result of the lookup, null included.
    FCached = list->FindByGUID(FGuid);
    FGeneration = list->Generation();
    return FCached;
}

// ---- TVarItem ---------------------------------------------------------------

TVarItem::TVarItem(TVarMgr* manager, TVarItemKind kind, std::string name, const GUID& plugin)
    : FKind(kind), FPlugIn(plugin), FManager(manager), FName(std::move(name)) {}

TGenPlugIn* TVarItem::CurrentPlugIn() { return FPlugIn.Get(FManager->PlugIns()); }

void TVarItem::SetInterval(int32_t) {}

void TVarItem::Update() { UpdateAt(FManager->Clock().Now()); }

void TVarItem::UpdateAt(const TDateTime&) {}

std::string TVarItem::GetUpdateText() const { return "You need to typecast the TVarItem"; }

std::string TVarItem::LastUpdate() const { return FHasUpdated ? FormatUpdateTime(FLastUpdateTime) : std::string(); }

void TVarItem::PollPlugIn(const TDateTime& now) {
    if (FBusy || !FEnabled) return;
    // It may release this item when a handler removed it.
    TVarMgr::TUpdateScope scope(FManager);
    PollInPass(FManager->PlugIns(), now);
}

void TVarItem::PollInPass(const TGenPlugInList* plugins, const TDateTime& now) {
    // FBusy stops a handler from polling its own item again while that item's results are being
    // handed out. When PlugInMissing() holds, the item returns here without being disabled or
    // reported.
    if (FBusy || !FEnabled || PlugInMissing()) return;
    FBusy = true;
    bool polled = false;
    std::string failure = "its plug-in is not loaded";
    try {
        if (TGenPlugIn* p = FPlugIn.Get(plugins)) {
            p->Poll(FSensorIndex, FParams);
            const TResult& answer = p->LastResult();
            // Kind and NumValue are copied on every successful poll.
            FResult.Kind = answer.Kind;
            // The texts only when the plug-in's changed since they were copied.
            if (FResultTextStamp != p->TextStamp()) {
                CopyText(FResult.Name, answer.Name);
                CopyText(FResult.StrValue, answer.StrValue);
                FResultTextStamp = p->TextStamp();
            }
            FResult.NumValue = answer.NumValue;
            polled = true;
        }
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "an unknown failure";
    }
    if (!polled) {
        // Any failure of the poll, including a plug-in that is not loaded,
        // disables the item, and that is told once.
        FEnabled = false;
        FResult.Kind = rkNumber;
        FResult.NumValue = -1;
        FBusy = false;
        // The message is the exception's text, or the default text when no plug-in was found.
        if (FManager->FOnItemStopped) FManager->FOnItemStopped(*this, failure);
        return;
    }
    // The stamp is set only after a successful poll, so LastUpdate stays empty for an item that
    // never answered.
    FLastUpdateTime = now;
    FHasUpdated = true;
    try {
        FOnResult.Trigger(*this);
    } catch (...) {
        // FBusy is cleared before the handler's exception goes on; otherwise the item could never
        // be polled again.
        FBusy = false;
        throw;
    }
    FBusy = false;
}

// ---- TGenItem ---------------------------------------------------------------

TGenItem::TGenItem(TVarMgr* manager, std::string name, int32_t interval, bool dedicated, const GUID& plugin)
    : TVarItem(manager, TVarItemKind::Interval, std::move(name), plugin) {
    FInterval = interval;
    FDedicated = dedicated;
    // Only a dedicated item with a plug-in gets a timer, and that timer starts only if the manager
    // is running. The item owns the timer, so the captured this never outlives it.
    if (dedicated && !PlugInMissing())
        FTimer = manager->Timers().CreateTimer(DedicatedPeriod(interval), manager->IsRunning(), [this] { Update(); });
}

TGenItem::~TGenItem() = default;

void TGenItem::SetInterval(int32_t seconds) {
    // An unchanged interval returns early, because setting a running timer's interval restarts its
    // period and would delay the next poll.
    if (seconds == FInterval) return;
    FInterval = seconds;
    if (FDedicated && FTimer) FTimer->SetInterval(DedicatedPeriod(seconds));
}

std::string TGenItem::GetUpdateText() const {
    // A dedicated item shows its timer's period, so 0 reads "1 Sec" and 2 reads "2 Secs". A pass
    // item shows FInterval as stored, so 0 reads "0 Sec".
    int64_t seconds = FDedicated && FTimer ? FTimer->Interval() / 1000 : FInterval;
    return std::to_string(seconds) + " Sec" + (seconds > 1 ? "s" : "");
}

// ---- TAdvTimedGenItem -------------------------------------------------------

TAdvTimedGenItem::TAdvTimedGenItem(TVarMgr* manager, std::string name, const std::string& schedule,
                                   const GUID& plugin)
    : TVarItem(manager, TVarItemKind::Schedule, std::move(name), plugin) {
    SetSchedule(schedule);
}

void TAdvTimedGenItem::SetSchedule(const std::string& schedule) {
    FScheduleText = schedule;
    FSchedule = TSchedule::Parse(schedule);
}

bool TAdvTimedGenItem::TakeDue(const TDateTime& now) {
    // A late pass catches up at most this far back; after a longer gap (a
    // suspended machine) only the current second counts.
    constexpr int64_t kMaxCatchUpSeconds = 10;
    const int64_t ms = now.ToMilliseconds();
    // Floors to whole seconds even before 1970: ms -1 gives second -1, not 0.
    const int64_t current = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
    int64_t first = current;
    // Trace: with the last pass at second 100 and now at 103, seconds 101 to 103 are checked. If
    // now is 112 instead, more than 10 seconds have passed and only 112 is checked. The first due
    // second wins, so one pass polls at most once.
    if (FLastPass && *FLastPass < current && current - *FLastPass <= kMaxCatchUpSeconds) first = *FLastPass + 1;
    FLastPass = current;
    for (int64_t second = first; second <= current; ++second) {
        // A second already polled is skipped, so two passes within one second poll only once.
        if (FLastDue && *FLastDue == second) continue;
        if (!FSchedule.IsDue(TDateTime::FromMilliseconds(second * 1000))) continue;
        FLastDue = second;
        return true;
    }
    return false;
}

// ---- TVarMgr ----------------------------------------------------------------

TVarMgr::TVarMgr(ITimerFactory& timers, IClock& clock, const TGenPlugInList* plugins, bool startStopped)
    : FTimers(timers), FClock(clock), FPlugIns(plugins) {
    // The pass timer runs unless startStopped is set; dedicated timers created later follow
    // IsRunning.
    FPassTimer = timers.CreateTimer(PassInterval, !startStopped, [this] { PollAll(); });
}

TVarMgr::~TVarMgr() {
    // The pass timer goes first, so no pass fires during teardown. The index goes before the items
    // whose names its keys view.
    FPassTimer.reset();
    FIndex.clear();
    FItems.clear();
    FRetired.clear();
}

TVarItem* TVarMgr::AddItem(const std::string& name, const std::string& updateText, const std::string& exportId,
                           bool dedicated, const std::string& params, int32_t sensorIndex, const GUID& plugin) {
    std::unique_ptr<TVarItem> item;
    // A text that is a whole number makes an interval item, with negative numbers clamped to 0.
    // Any other text becomes a schedule, which may never fall due.
    if (auto seconds = WholeNumber(updateText))
        item = std::make_unique<TGenItem>(this, name, std::max<int32_t>(*seconds, 0), dedicated,
                                          plugin);
    else
        item = std::make_unique<TAdvTimedGenItem>(this, name, updateText, plugin);
    item->FExportId = exportId;
    item->FParams = params;
    item->FSensorIndex = sensorIndex;
    FItems.push_back(std::move(item));
    TVarItem* added = FItems.back().get();
    // The item is pushed before it is indexed. If indexing throws, the item is popped again, so
    // FItems and FIndex still agree.
    try {
        IndexAdd(added);
    } catch (...) {
        FItems.pop_back();
        throw;
    }
    return added;
}

TVarItem* TVarMgr::AddItem(const std::string& name, const std::string& updateText, const std::string& exportId,
                           bool dedicated, const std::string& params, int32_t sensorIndex, const TGenPlugIn* plugin) {
    return AddItem(name, updateText, exportId, dedicated, params, sensorIndex, plugin ? plugin->Guid() : GUID{});
}

void TVarMgr::RemoveItem(const std::string& name) {
    int index = IndexOf(name);
    if (index < 0) return;
    // The index is fixed before the erase, because IndexRemove searches the items after index for
    // the next one with the same name.
    IndexRemove(FItems[static_cast<size_t>(index)].get(), static_cast<size_t>(index));
    std::unique_ptr<TVarItem> item = std::move(FItems[static_cast<size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    // Trace: if a pass is at 3 and item 1 or item 3 is removed, FPassIndex becomes 2 and the
    // loop's ++ reaches the item now at 3. With no pass running, FPassIndex is -1 and is never
    // lowered.
    if (FPassIndex >= index) --FPassIndex;  // the pass goes on with the item that moved up
    if (item->FKind == TVarItemKind::Interval) {
        auto* gen = static_cast<TGenItem*>(item.get());
        // The dedicated timer stops at once, so a retired item is not polled again.
        if (gen->FTimer) gen->FTimer->SetEnabled(false);
    }
    // Outside any poll, the item is destroyed when this function returns.
    if (FUpdateDepth > 0)
        FRetired.push_back(std::move(item));
}

void TVarMgr::IndexAdd(TVarItem* item) {
    // Items are only ever appended, so an existing entry stays the first.
    auto [entry, added] = FIndex.try_emplace(item->FName, TNameEntry{item, 1});
    // A duplicate name only raises the count, so Find keeps returning the earliest item.
    if (!added) ++entry->second.Count;
}

void TVarMgr::IndexRemove(TVarItem* item, size_t index) {
    auto entry = FIndex.find(item->FName);
    if (entry == FIndex.end() || entry->second.First != item) return;  // only first items are removed
    if (--entry->second.Count == 0) {
        FIndex.erase(entry);
        return;
    }
    // The next item of that name leads now; the key views its name.
    const size_t count = entry->second.Count;
    // The old entry is erased before the new one is placed, since both have the same key.
    FIndex.erase(entry);
    for (size_t i = index + 1; i < FItems.size(); ++i) {
        TVarItem* next = FItems[i].get();
        if (next->FName == item->FName) {
            FIndex.emplace(next->FName, TNameEntry{next, count});
            return;
        }
    }
}

int TVarMgr::IndexOf(const std::string& name) const {
    const TVarItem* item = Find(name);
    if (!item) return -1;
    // Find gives only the pointer, so finding its position takes a linear scan.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item) return static_cast<int>(i);
    return -1;
}

TVarItem* TVarMgr::Find(const std::string& name) const {
    auto entry = FIndex.find(name);
    return entry == FIndex.end() ? nullptr : entry->second.First;
}

TVarItem& TVarMgr::Items(int index) const {
    if (index < 0 || index >= Count()) throw EOutOfBounds("TVarMgr.Items index is out of bounds");
    return *FItems[static_cast<size_t>(index)];
}

bool TVarMgr::IsRunning() const { return FPassTimer && FPassTimer->Enabled(); }

void TVarMgr::StartAll() {
    FPassTimer->SetEnabled(true);
    for (auto& item : FItems)
        if (item->FKind == TVarItemKind::Interval)
            if (auto* timer = static_cast<TGenItem*>(item.get())->FTimer.get()) timer->SetEnabled(true);
}

void TVarMgr::StopAll() {
    FPassTimer->SetEnabled(false);
    for (auto& item : FItems)
        if (item->FKind == TVarItemKind::Interval)
            if (auto* timer = static_cast<TGenItem*>(item.get())->FTimer.get()) timer->SetEnabled(false);
}

void TVarMgr::PollAll() {
    // One reading of the clock serves the whole pass, so every item polled in it gets the same
    // update time.
    const TDateTime now = FClock.Now();
    TUpdateScope scope(this);
    std::exception_ptr firstError;
    for (FPassIndex = 0; FPassIndex < static_cast<ptrdiff_t>(FItems.size()); ++FPassIndex) {
        TVarItem* item = FItems[static_cast<size_t>(FPassIndex)].get();
        try {
            if (item->FKind == TVarItemKind::Interval) {
                if (item->FDedicated) continue;
                // After a poll the countdown is reset to FInterval - 1. So interval 5 polls again
                // on the fifth pass after that, and intervals 0 and 1 poll on every pass.
                if (--item->FCountdown < 0) {
                    item->FCountdown = item->FInterval - 1;
                    // A disabled item still counts down, so re-enabling it keeps its phase.
                    if (item->FEnabled) item->PollInPass(FPlugIns, now);
                }
            } else if (item->FKind == TVarItemKind::Schedule) {
                auto* timed = static_cast<TAdvTimedGenItem*>(item);
                if (timed->TakeDue(now)) timed->PollInPass(FPlugIns, now);
            }
        } catch (...) {
            // A failing item does not stop the pass. The first exception is rethrown after all
            // items have run, and any later ones are dropped.
            if (!firstError) firstError = std::current_exception();
        }
    }
    // -1 marks that no pass is running, which RemoveItem relies on.
    FPassIndex = -1;
    if (firstError) std::rethrow_exception(firstError);
}

}  // namespace nv
