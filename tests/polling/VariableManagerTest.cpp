// The variable manager over a manual clock and an in-process plug-in.
#include <gtest/gtest.h>

#include <nvplugins/NV2GenPlugTypes.h>
#include <nvpolling/ManualTime.h>
#include <nvpolling/NV2VariableManager.h>

#include "FakeGenPlug.h"

using namespace nv;
using polltest::FakeGenPlug;
using polltest::kFakeClsid;

namespace {

class VarMgr : public ::testing::Test {
protected:
    VarMgr() { fake = polltest::LoadFake(plugins); }
    // Runs `seconds` polling passes (the pass timer fires once a second).
    void Passes(int seconds) { time.Advance(1000LL * seconds); }
    TVarItem* Add(const std::string& name, const std::string& update, bool dedicated = false,
                  const GUID& plugin = kFakeClsid) {
        return manager.AddItem(name, update, "", dedicated, "", 0, plugin);
    }

    TManualTime time{TDateTime{2026, 12, 11, 10, 0, 0, 0}};  // a Friday
    TGenPlugInList plugins;
    ComPtr<FakeGenPlug> fake;
    TVarMgr manager{time, time, &plugins};
};

TEST_F(VarMgr, AnItemStartsWithTheDefaultResult) {
    TVarItem* item = Add("SENSOR#1|Fake.Counter", "5");
    EXPECT_EQ(item->Result().Kind, 0);
    EXPECT_EQ(item->Result().Name, "Default Value");
    EXPECT_EQ(item->Result().NumValue, -1);
    EXPECT_TRUE(item->Enabled());
    EXPECT_EQ(item->LastUpdate(), "");
    EXPECT_EQ(item->Manager(), &manager);
}

TEST_F(VarMgr, IntervalItemsArePolledInTheFirstPassThenEveryIntervalPasses) {
    struct Case {
        const char* update;
        int pollsIn11Passes;
        const char* text;
    };
    // Every text the sensor node reads as a whole number is an interval here
    // too: blanks before it, "$" and "0x" hexadecimal; a negative one polls
    // every pass.
    for (const Case& c : {Case{"5", 3, "5 Secs"}, Case{"1", 11, "1 Sec"}, Case{"0", 11, "0 Sec"}, Case{"2", 6, "2 Secs"},
                          Case{" 5", 3, "5 Secs"}, Case{"$A", 2, "10 Secs"}, Case{"0x2", 6, "2 Secs"},
                          Case{"-3", 11, "0 Sec"}}) {
        TManualTime clock;
        TGenPlugInList list;
        auto counter = polltest::LoadFake(list);
        TVarMgr mgr(clock, clock, &list);
        TVarItem* item = mgr.AddItem("S", c.update, "", false, "", 0, kFakeClsid);
        EXPECT_EQ(item->Kind(), TVarItemKind::Interval);
        EXPECT_EQ(item->GetUpdateText(), c.text);
        clock.Advance(1000);
        EXPECT_EQ(counter->polls, 1) << c.update;
        clock.Advance(10000);
        EXPECT_EQ(counter->polls, c.pollsIn11Passes) << c.update;
    }
}

TEST_F(VarMgr, UpdateStoresTheResultAndTimeAndCallsTheHandlers) {
    TVarItem* item = manager.AddItem("S", "1", "cpu0", false, "Decimal=2", 0, kFakeClsid);
    std::vector<std::string> calls;
    item->AddResultHandler([&](TVarItem& i) { calls.push_back("first:" + std::to_string(int(i.Result().NumValue))); });
    item->AddResultHandler(nullptr);  // an entry without a procedure is skipped
    item->AddResultHandler([&](TVarItem& i) { calls.push_back("second:" + i.Name()); });
    time.Advance(1234);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "second:S"}));
    EXPECT_EQ(item->Result().Name, "Counter");
    EXPECT_EQ(item->Result().NumValue, 1);
    EXPECT_EQ(item->LastUpdate(), "11 December 2026 @ 10:00:01,000");
    EXPECT_EQ(item->ExportId(), "cpu0");
    EXPECT_EQ(fake->lastParams, "Decimal=2");

    item->SetParams("Decimal=0");
    item->Update();  // poll now, outside a pass
    EXPECT_EQ(fake->lastParams, "Decimal=0");
    EXPECT_EQ(item->LastUpdate(), "11 December 2026 @ 10:00:01,234");
    EXPECT_EQ(item->OnResult().Count(), 3);
    try {
        item->OnResult().Get(3);
        ADD_FAILURE() << "no error";
    } catch (const EOutOfBounds& e) {
        EXPECT_STREQ(e.what(), "TOnEventList.GetEvent index is out of bounds");
    }
}

TEST_F(VarMgr, AScheduleNeitherSkipsASecondTheTimerMissedNorPollsTwiceInOne) {
    TVarItem* item = Add("A", "Min30");
    int polls = 0;
    item->AddResultHandler([&](TVarItem&) { ++polls; });
    auto passAt = [&](int second, int millisecond) {
        time.SetNow(TDateTime{2026, 12, 11, 10, 0, second, millisecond});
        manager.PollAll();
    };
    passAt(29, 900);
    passAt(31, 50);  // the pass for second 30 came late
    EXPECT_EQ(polls, 1);
    passAt(31, 950);
    EXPECT_EQ(polls, 1);

    time.SetNow(TDateTime{2026, 12, 11, 10, 1, 30, 10});
    manager.PollAll();
    time.SetNow(TDateTime{2026, 12, 11, 10, 1, 30, 990});  // two passes in one second
    manager.PollAll();
    EXPECT_EQ(polls, 2);
    // After a long gap only the current second counts.
    time.SetNow(TDateTime{2026, 12, 11, 10, 5, 31, 0});
    manager.PollAll();
    EXPECT_EQ(polls, 2);
}

TEST_F(VarMgr, ScheduleItemsPollWhenDue) {
    TVarItem* atThirty = Add("A", "Min30");
    TVarItem* atZero = Add("B", "min");
    TVarItem* never = Add("C", "MinXX");
    EXPECT_EQ(atThirty->Kind(), TVarItemKind::Schedule);
    EXPECT_EQ(atThirty->GetUpdateText(), "Min30");
    int a = 0, b = 0, c = 0;
    atThirty->AddResultHandler([&](TVarItem&) { ++a; });
    atZero->AddResultHandler([&](TVarItem&) { ++b; });
    never->AddResultHandler([&](TVarItem&) { ++c; });
    Passes(120);  // 10:00:01 ... 10:02:00
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 0);
    EXPECT_TRUE(never->Enabled());

    static_cast<TAdvTimedGenItem*>(atThirty)->SetSchedule("Friday10:05");
    Passes(300);
    EXPECT_EQ(a, 3);
    static_cast<TAdvTimedGenItem*>(atThirty)->SetSchedule("Monday10:10");
    Passes(300);
    EXPECT_EQ(a, 3);
}

TEST_F(VarMgr, DedicatedItemsRunOnTheirOwnTimer) {
    auto* item = static_cast<TGenItem*>(Add("D", "3", true));
    ASSERT_NE(item->Timer(), nullptr);
    EXPECT_EQ(item->GetUpdateText(), "3 Secs");
    Passes(9);  // the pass timer ran nine times and skipped the item
    EXPECT_EQ(fake->polls, 3);

    item->SetInterval(5);
    EXPECT_EQ(item->Timer()->Interval(), 5000u);
    EXPECT_EQ(item->GetUpdateText(), "5 Secs");
    Passes(10);
    EXPECT_EQ(fake->polls, 5);

    manager.StopAll();
    EXPECT_FALSE(manager.IsRunning());
    Passes(20);
    EXPECT_EQ(fake->polls, 5);
    manager.StartAll();
    EXPECT_TRUE(manager.IsRunning());
    Passes(5);
    EXPECT_EQ(fake->polls, 6);

    // Below one second a dedicated item polls every second.
    auto* fast = static_cast<TGenItem*>(Add("F", "0", true));
    EXPECT_EQ(fast->GetUpdateText(), "1 Sec");
    EXPECT_EQ(fast->Interval(), 0);
}

TEST_F(VarMgr, AStoppedManagerPollsNothingUntilStarted) {
    TVarMgr stopped(time, time, &plugins, true);
    stopped.AddItem("S", "1", "", false, "", 0, kFakeClsid);
    auto* dedicated = static_cast<TGenItem*>(stopped.AddItem("D", "1", "", true, "", 0, kFakeClsid));
    EXPECT_FALSE(stopped.IsRunning());
    EXPECT_FALSE(dedicated->Timer()->Enabled());
    int before = fake->polls;
    Passes(3);
    EXPECT_EQ(fake->polls, before);
    stopped.StartAll();
    EXPECT_TRUE(dedicated->Timer()->Enabled());
    Passes(1);
    EXPECT_EQ(fake->polls - before, 2);
}

TEST_F(VarMgr, AFailingPollDisablesTheItemForGoodAndTellsItOnce) {
    std::vector<std::string> stopped;
    manager.SetOnItemStopped(
        [&](const TVarItem& which, const std::string& reason) { stopped.push_back(which.Name() + ": " + reason); });
    TVarItem* item = Add("S", "1");
    int handled = 0;
    item->AddResultHandler([&](TVarItem&) { ++handled; });
    Passes(1);
    EXPECT_TRUE(stopped.empty());
    fake->fail = true;
    Passes(3);
    item->Update();
    EXPECT_EQ(stopped, std::vector<std::string>{"S: Failed to execute poll function"});
    EXPECT_FALSE(item->Enabled());
    EXPECT_EQ(item->Result().Kind, 0);
    EXPECT_EQ(item->Result().NumValue, -1);
    EXPECT_FALSE(item->Busy());
    EXPECT_EQ(handled, 1);

    fake->fail = false;
    Passes(5);
    item->Update();
    EXPECT_EQ(fake->polls, 2);
    EXPECT_EQ(item->Result().NumValue, -1);
}

// A plug-in that is not loaded stops its item at the first pass, and that is
// told; an item made for a plug-in that is not installed at all (no class)
// polls nothing, needs no timer and is not told as stopped: it is missing.
TEST_F(VarMgr, AnItemWithoutItsPlugInStopsButOneOfAMissingPlugInWaits) {
    GUID notLoaded{0x0F0F0002, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
    TVarItem* orphan = Add("O", "1", false, notLoaded);
    TVarItem* missing = manager.AddItem("N", "Min01", "", false, "", 0, static_cast<const TGenPlugIn*>(nullptr));
    auto* dedicated = static_cast<TGenItem*>(Add("D", "2", true, GUID{}));
    std::vector<std::string> stopped;
    manager.SetOnItemStopped(
        [&](const TVarItem& which, const std::string& reason) { stopped.push_back(which.Name() + ": " + reason); });
    Passes(61);
    missing->Update();
    EXPECT_FALSE(orphan->Enabled());
    EXPECT_EQ(orphan->Result().NumValue, -1);
    EXPECT_FALSE(orphan->PlugInMissing());
    EXPECT_EQ(stopped, (std::vector<std::string>{"O: its plug-in is not loaded"}));
    for (TVarItem* item : {missing, static_cast<TVarItem*>(dedicated)}) {
        EXPECT_TRUE(item->PlugInMissing()) << item->Name();
        EXPECT_TRUE(item->Enabled()) << item->Name();
        EXPECT_EQ(item->LastUpdate(), "") << item->Name();
        EXPECT_EQ(item->Result().Name, "Default Value") << item->Name();
    }
    EXPECT_EQ(dedicated->Timer(), nullptr);
    EXPECT_EQ(dedicated->GetUpdateText(), "2 Secs");
}

TEST_F(VarMgr, AnUnloadedPlugInIsNeverCalledAgain) {
    TVarItem* item = Add("S", "1");
    Passes(2);
    EXPECT_EQ(fake->polls, 2);
    plugins.UnloadAll();
    EXPECT_EQ(fake->terminates, 1);
    Passes(2);
    EXPECT_EQ(fake->polls, 2);
    EXPECT_FALSE(item->Enabled());

    // A plug-in loaded again under the same class is found by a new item.
    auto again = polltest::LoadFake(plugins);
    TVarItem* fresh = Add("T", "1");
    Passes(1);
    EXPECT_TRUE(fresh->Enabled());
    EXPECT_EQ(again->polls, 1);
}

// Each item keeps the texts of its own latest answer, whether they changed
// between its polls, another item of the plug-in answered others meanwhile,
// or another plug-in object of the same class answers now.
TEST_F(VarMgr, ItemsFollowTheTextsOfTheirOwnAnswers) {
    auto texts = [](const TVarItem* item) {
        return item->Result().Name + "/" + item->Result().StrValue + "/" + std::to_string(item->Result().Kind);
    };
    fake->answers[0] = {1, "Load", "busy"};
    fake->answers[1] = {1, "Mode", "fast"};
    TVarItem* load = manager.AddItem("L", "1", "", false, "", 0, kFakeClsid);
    Passes(1);
    EXPECT_EQ(texts(load), "Load/busy/1");
    fake->answers[0].str = "idle";  // only the value text changes
    Passes(1);
    EXPECT_EQ(texts(load), "Load/idle/1");

    TVarItem* mode = manager.AddItem("M", "1", "", false, "", 1, kFakeClsid);
    TVarItem* again = manager.AddItem("L2", "1", "", false, "", 0, kFakeClsid);
    Passes(1);
    EXPECT_EQ(texts(load), "Load/idle/1");
    EXPECT_EQ(texts(mode), "Mode/fast/1");
    EXPECT_EQ(texts(again), "Load/idle/1");
    fake->answers[0].str = "busy";
    Passes(1);
    EXPECT_EQ(texts(load), "Load/busy/1");
    EXPECT_EQ(texts(mode), "Mode/fast/1");
    EXPECT_EQ(texts(again), "Load/busy/1");

    // A new plug-in object under the same class, answering other texts.
    plugins.UnloadAll();
    auto other = polltest::LoadFake(plugins);
    other->answers[0] = {2, "Disk", "full"};
    other->answers[1] = {2, "Mode", "slow"};
    Passes(1);
    EXPECT_EQ(texts(load), "Disk/full/2");
    EXPECT_EQ(texts(mode), "Mode/slow/2");
    EXPECT_EQ(texts(again), "Disk/full/2");
}

// A running handler may replace the whole list it belongs to; it runs to its
// end, the rest of the old list is not called, the new list next time.
TEST_F(VarMgr, AHandlerMayReplaceItsItemsHandlers) {
    TVarItem* item = Add("S", "1");
    std::vector<std::string> calls;
    const std::string tag = "replacing";  // read by the handler after it replaced itself
    item->AddResultHandler([&calls, tag, item](TVarItem&) {
        TOnEventList fresh;
        fresh.Add([&calls](TVarItem&) { calls.push_back("fresh"); });
        item->OnResult() = fresh;
        calls.push_back(tag);
    });
    item->AddResultHandler([&calls](TVarItem&) { calls.push_back("old second"); });
    Passes(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"replacing", "fresh"}));
}

TEST_F(VarMgr, AnUpdateArrivingDuringAnUpdateIsSkipped) {
    TVarItem* item = Add("S", "1");
    item->AddResultHandler([&](TVarItem& i) {
        EXPECT_TRUE(i.Busy());
        i.Update();
    });
    Passes(1);
    EXPECT_EQ(fake->polls, 1);
    EXPECT_FALSE(item->Busy());
}

TEST_F(VarMgr, HandlersCarryOverToARecreatedItem) {
    TVarItem* old = Add("SENSOR#1|Fake.Counter", "1");
    int calls = 0;
    TVarItem* seen = nullptr;
    old->AddResultHandler([&](TVarItem& i) {
        ++calls;
        seen = &i;
    });
    TOnEventList handlers = old->OnResult();
    manager.RemoveItem("SENSOR#1|Fake.Counter");
    TVarItem* created = Add("SENSOR#1|Fake.Counter", "Min00");
    created->OnResult() = handlers;
    created->Update();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, created);
}

TEST_F(VarMgr, AHandlerMayRemoveItsOwnItemDuringAPass) {
    TVarItem* a = Add("A", "1");
    Add("B", "1");
    Add("C", "1");
    a->AddResultHandler([&](TVarItem& i) { manager.RemoveItem(i.Name()); });
    Passes(1);
    EXPECT_EQ(manager.Count(), 2);
    EXPECT_EQ(fake->polls, 3);  // B and C were still polled in that pass
    Passes(1);
    EXPECT_EQ(fake->polls, 5);

    // Removing from a dedicated timer's update, too.
    auto* d = Add("D", "1", true);
    d->AddResultHandler([&](TVarItem& i) { manager.RemoveItem(i.Name()); });
    Passes(2);
    EXPECT_EQ(manager.IndexOf("D"), -1);
}

TEST_F(VarMgr, AHandlerErrorDoesNotStopThePass) {
    TVarItem* a = Add("A", "1");
    TVarItem* b = Add("B", "1");
    a->AddResultHandler([](TVarItem&) { throw std::runtime_error("handler failed"); });
    int bCalls = 0;
    b->AddResultHandler([&](TVarItem&) { ++bCalls; });
    EXPECT_THROW(manager.PollAll(), std::runtime_error);
    EXPECT_EQ(bCalls, 1);
    EXPECT_FALSE(a->Busy());
    EXPECT_TRUE(a->Enabled());
}

TEST_F(VarMgr, ItemsAreFoundByTheirExactName) {
    Add("Alpha", "1");
    Add("Beta", "Min00");
    EXPECT_EQ(manager.IndexOf("Beta"), 1);
    EXPECT_EQ(manager.IndexOf("beta"), -1);
    EXPECT_EQ(manager.Find("alpha"), nullptr);
    EXPECT_EQ(manager.Find("Alpha"), &manager.Items(0));
    manager.RemoveItem("ALPHA");
    EXPECT_EQ(manager.Count(), 2);
    manager.RemoveItem("Alpha");
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_EQ(manager.Items(0).Name(), "Beta");
    EXPECT_THROW(manager.Items(1), EOutOfBounds);
}

// Items of the same name may exist side by side; lookups answer the first in
// list order, also after removals and when the name is added again.
TEST_F(VarMgr, LookupsFollowTheFirstItemOfANameThroughRemovalAndReadding) {
    auto first = [&](const std::string& name) {
        TVarItem* item = manager.Find(name);
        return item ? item->GetUpdateText() : std::string("none");
    };
    Add("A", "1");
    Add("B", "1");
    Add("A", "Min00");
    EXPECT_EQ(first("A"), "1 Sec");
    EXPECT_EQ(manager.IndexOf("A"), 0);

    manager.RemoveItem("A");
    EXPECT_EQ(first("A"), "Min00");
    EXPECT_EQ(manager.IndexOf("A"), 1);
    Add("A", "2");
    manager.RemoveItem("A");
    EXPECT_EQ(first("A"), "2 Secs");
    EXPECT_EQ(manager.IndexOf("A"), 1);
    manager.RemoveItem("A");
    EXPECT_EQ(first("A"), "none");
    EXPECT_EQ(manager.IndexOf("A"), -1);
    EXPECT_EQ(manager.Find("B"), &manager.Items(0));

    Add("A", "3");
    EXPECT_EQ(first("A"), "3 Secs");
    EXPECT_EQ(manager.IndexOf("A"), 1);

    // Replaced by a handler during a pass: the removed item lives on until
    // the pass ends, but only the new one is found, then and afterwards.
    TVarItem* old = manager.Find("A");
    std::string seenInPass;
    old->AddResultHandler([&](TVarItem&) {
        manager.RemoveItem("A");
        Add("A", "Min30");
        seenInPass = first("A");
    });
    Passes(1);
    EXPECT_EQ(seenInPass, "Min30");
    EXPECT_EQ(first("A"), "Min30");
    EXPECT_EQ(manager.Count(), 2);
}

}  // namespace
