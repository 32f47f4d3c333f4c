// TVISObject, the live instance of a visual plug-in, and the host commands
// of version-4 plug-ins.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <nvplatform/gdi.h>
#include <nvplugins/HostMainForm.h>
#include <nvplugins/PlugInErrors.h>
#include <nvplugins/VisObject.h>

#include "PlugInTestSupport.h"

using namespace nv;
using hosttest::MessageOf;
using hosttest::TestServer;

namespace {

// These tests cover TVISObject, the live instance of a visual plug-in. They check creation against
// a window's DC, placeholder objects, failed calls that turn an instance inactive, and dimensions
// sent as one batch. They also check the command texts of version-4 plug-ins (REPAINT, SENDBACK:,
// SET_TOOLTIP: and the form commands), which Paint, SetResult and RunCallBackLoop carry out
// through ExecuteHostCommand. CountingOwner counts Repaint requests. Window gives each test a real
// window over its own pixel buffer, and TNV2MainForm records tooltip and form requests. The
// fixture's Create builds an instance, then clears the server's log and switches, so checks only
// see the calls made under test.
struct CountingOwner final : IVisOwner {
    void Repaint() override { ++repaints; }
    int repaints = 0;
};

// A host window with a pixel buffer of its own.
struct Window {
    // The buffer holds 64 by 32 pixels of four bytes each, so one row is 64 * 4 bytes; pixels is
    // declared before handle, so the buffer exists when the window is created over it.
    Window() : pixels(64 * 32) { handle = NvCreateWindow(pixels.data(), 64, 32, 64 * 4); }
    ~Window() { NvDestroyWindow(handle); }
    std::vector<uint32_t> pixels;
    HWND handle = 0;
};

class VisObject : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto* s : {&vis1, &vis3, &vis4}) s->Register();
    }
    std::unique_ptr<TVISObject> Create(const TestServer& server) {
        auto object = std::make_unique<TVISObject>(server.Clsid(), &owner, window.handle, &host);
        // Reset also clears switches, so a test must set switches after Create; any switch given
        // before Create would already be gone.
        server.Reset();
        return object;
    }
    nvtest::TempRegistry registry;
    TestServer vis1{"nvtest_vis1"}, vis3{"nvtest_vis3"}, vis4{"nvtest_vis4"};
    Window window;
    CountingOwner owner;
    TNV2MainForm host;
};

TEST_F(VisObject, CreationStartsTheInstanceWithTheWindowsDC) {
    // The instance has no owner and no host, which is enough for creation.
    TVISObject v1(vis1.Clsid(), nullptr, window.handle);
    EXPECT_TRUE(v1.Active());
    EXPECT_NE(v1.DC(), 0u);
    EXPECT_EQ(WindowFromDC(v1.DC()), window.handle);
    EXPECT_EQ(v1.Name(), "TestVis1");
    EXPECT_EQ(v1.InterfaceVersion(), 1);
    // Version 1 never hears of NotifyOnEvent.
    EXPECT_EQ(vis1.Log(), (std::vector<std::string>{"GetName", "Init"}));
    for (bool flag : v1.EventFlags()) EXPECT_FALSE(flag);

    // Bits 0 and 2, and bit 11 which no flag has.
    vis3.Set("notify.mask", "0x805");
    TVISObject v3(vis3.Clsid(), nullptr, window.handle);
    EXPECT_EQ(vis3.Log(), (std::vector<std::string>{"GetName", "Init", "NotifyOnEvent"}));
    // Only 11 flags exist, so bit 11 of the mask has no slot and only flags 0 and 2 come out set.
    std::array<bool, 11> expected{};
    expected[0] = expected[2] = true;
    EXPECT_EQ(v3.EventFlags(), expected);
}

// The stand-in for a visual plug-in that is not installed takes every call
// and leaves the window as it was.
TEST_F(VisObject, APlaceholderTakesEveryCallAndDrawsNothing) {
    // Filling the buffer with one known colour makes any drawing by the placeholder visible in the
    // check below.
    std::fill(window.pixels.begin(), window.pixels.end(), 0xFF123456u);
    std::unique_ptr<TVISObject> placeholder = TVISObject::Placeholder("Analog Clock", window.handle);
    EXPECT_TRUE(placeholder->IsPlaceholder());
    EXPECT_EQ(placeholder->Name(), "Analog Clock");
    EXPECT_EQ(placeholder->Guid(), GUID{});
    EXPECT_EQ(WindowFromDC(placeholder->DC()), window.handle);
    placeholder->SetLeft(2);
    placeholder->SetWidth(20);
    placeholder->SetWindow(window.handle);
    placeholder->SetConfigString("Needle=Thin");
    TResult result;
    result.NumValue = 42;
    placeholder->SetResult(result);
    placeholder->Paint();
    EXPECT_TRUE(placeholder->Active());
    EXPECT_EQ(placeholder->ConfigString(), "Needle=Thin");
    EXPECT_EQ(placeholder->Width(), 20);
    EXPECT_TRUE(std::all_of(window.pixels.begin(), window.pixels.end(), [](uint32_t p) { return p == 0xFF123456u; }));
    // An instance created from a real server is not a placeholder.
    EXPECT_FALSE(TVISObject(vis1.Clsid(), nullptr, window.handle).IsPlaceholder());
}

TEST_F(VisObject, CreationFailures) {
    vis3.Set("fail.Init");
    EXPECT_EQ(MessageOf<EDllError>([&] { TVISObject v(vis3.Clsid(), nullptr, window.handle); }),
              "Failed to run init procedure properly");
    vis3.Reset();
    // A nonzero HRESULT from NotifyOnEvent fails creation after Init has already run, so the host
    // must stop the instance again.
    vis3.Set("hr.NotifyOnEvent", "1");
    EXPECT_EQ(MessageOf<EDllError>([&] { TVISObject v(vis3.Clsid(), nullptr, window.handle); }),
              "NotifyOnEvent Routine failed");
    // The started instance was stopped again.
    EXPECT_EQ(vis3.CountOf("Terminate"), 1);

    TestServer bare("nvtest_bare");
    bare.Register();
    EXPECT_EQ(MessageOf<EDllError>([&] { TVISObject v(bare.Clsid(), nullptr, window.handle); }),
              "Failed To Return Plugin Name");
}

TEST_F(VisObject, DimensionsAreSentTogether) {
    auto v = Create(vis1);
    // Each setter sends all four values (left, top, width, height) and keeps the earlier ones:
    // after height 100 and width 200, SetLeft(-5) sends (-5,0,200,100).
    v->SetHeight(100);
    v->SetWidth(200);
    v->SetLeft(-5);
    v->SetTop(7);
    EXPECT_EQ(vis1.Log(), (std::vector<std::string>{"SetDimensions", "SetDimensions(0,0,0,100)", "SetDimensions",
                                                    "SetDimensions(0,0,200,100)", "SetDimensions",
                                                    "SetDimensions(-5,0,200,100)", "SetDimensions",
                                                    "SetDimensions(-5,7,200,100)"}));
}

TEST_F(VisObject, AFailedCallMakesTheInstanceInactive) {
    auto v = Create(vis3);
    vis3.Set("fail.SetConfigString");
    EXPECT_EQ(MessageOf<EDllError>([&] { v->SetConfigString("Length=5"); }),
              "Unable to set config string for TestVis3");
    EXPECT_FALSE(v->Active());
    // The host keeps the new config string even though sending it failed.
    EXPECT_EQ(v->ConfigString(), "Length=5");

    // Paint of an inactive instance draws nothing and raises nothing; other
    // calls are still sent.
    EXPECT_NO_THROW(v->Paint());
    EXPECT_EQ(vis3.CountOf("Paint"), 0);
    // An inactive instance still passes the new width on to the server.
    v->SetWidth(10);
    EXPECT_EQ(vis3.CountOf("SetDimensions(0,0,10,0)"), 1);
}

TEST_F(VisObject, CallMessagesNameThePlugIn) {
    struct Case {
        const char* setting;
        const char* value;
        const char* message;
        std::function<void(TVISObject&)> call;
    };
    // In every case the message names TestVis1; Paint failures append the server's last-error
    // text, and throw.Paint raises before behave stores one, so that message ends with the
    // server's default text.
    const Case cases[] = {
        {"fail.SetDimensions", "", "Unable to set Drawing dimensions for TestVis1",
         [](TVISObject& v) { v.SetLeft(1); }},
        {"hr.SetDC", "0x80004001", "Unable to set new DC for TestVis1",
         [this](TVISObject& v) { v.SetWindow(window.handle); }},
        {"hr.SetResult", "1", "Unable to set result for TestVis1", [](TVISObject& v) { v.SetResult(TResult{}); }},
        {"fail.Paint", "", "Unable to perform redraw for TestVis1\r\n\r\nLast Error:\r\nPaint failed",
         [](TVISObject& v) { v.Paint(); }},
        {"throw.Paint", "", "Unable to perform redraw for TestVis1\r\n\r\nLast Error:\r\nNo error",
         [](TVISObject& v) { v.Paint(); }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh instance, because the failure leaves the previous one inactive.
        auto v = Create(vis1);
        vis1.Set(c.setting, c.value);
        EXPECT_EQ(MessageOf<EDllError>([&] { c.call(*v); }), c.message) << c.setting;
        EXPECT_FALSE(v->Active());
    }
    // Paint fails only on E_FAIL.
    auto v = Create(vis1);
    // A failing code other than E_FAIL neither raises nor deactivates the instance.
    vis1.Set("hr.Paint", "0x80004001");
    EXPECT_NO_THROW(v->Paint());
    EXPECT_TRUE(v->Active());
}

TEST_F(VisObject, SetResultSendsThenPaints) {
    auto v = Create(vis1);
    v->SetResult(TResult{1, "Load", "abc", 2.5});
    EXPECT_EQ(v->Result().StrValue, "abc");
    // SetResult sends the result first and then paints, in that order.
    EXPECT_EQ(vis1.Log(), (std::vector<std::string>{"SetResult", "SetResult(1,abc,2.5)", "Paint"}));
}

TEST_F(VisObject, SetWindowMovesToTheNewWindowsDC) {
    auto v = Create(vis1);
    Window other;
    // SetWindow takes the DC of the new window and sends it with one SetDC call.
    v->SetWindow(other.handle);
    EXPECT_EQ(v->Window(), other.handle);
    EXPECT_EQ(WindowFromDC(v->DC()), other.handle);
    EXPECT_EQ(vis1.CountOf("SetDC"), 1);
}

TEST_F(VisObject, SendBackChainsUntilAReplyCarriesNoSendBack) {
    auto v = Create(vis4);
    // The chain runs: Paint answers SENDBACK:abc, so the host calls APICallBack(abc). That answers
    // sendback:def (matched regardless of case), which leads to APICallBack(def). Its REPAINT
    // carries no send-back, so the loop ends and the owner repaints once.
    vis4.Set("paint.command", "SENDBACK:abc");
    vis4.Set("callback.abc", "sendback:def");
    vis4.Set("callback.def", "REPAINT");
    v->Paint();
    EXPECT_EQ(vis4.Log(), (std::vector<std::string>{"Paint", "APICallBack", "APICallBack(abc)", "APICallBack",
                                                    "APICallBack(def)"}));
    EXPECT_EQ(owner.repaints, 1);
}

TEST_F(VisObject, SetResultCommandsAreCarriedOutBeforePainting) {
    auto v = Create(vis4);
    // SetResult carries out the command from the result call before it paints; SET_TOOLTIP has no
    // send-back, so APICallBack is never called.
    vis4.Set("result.command", "SET_TOOLTIP:Load 5%");
    v->SetResult(TResult{0, "", "", 5});
    EXPECT_EQ(host.TrayHint(), "Load 5%");
    EXPECT_EQ(vis4.CountOf("Paint"), 1);
    EXPECT_EQ(vis4.CountOf("APICallBack"), 0);
}

TEST_F(VisObject, NoCommandProcessingForEmptyTextsOrOlderVersions) {
    auto v = Create(vis4);
    // An empty command, SENDBACK: with nothing after the colon, and unknown text each end without
    // a callback or a repaint.
    v->Paint();  // empty command
    vis4.Set("paint.command", "SENDBACK:");
    v->Paint();
    vis4.Set("paint.command", "whatever this is");
    v->Paint();
    EXPECT_EQ(vis4.CountOf("APICallBack"), 0);
    EXPECT_EQ(owner.repaints, 0);

    auto v1 = Create(vis1);
    // For a version-1 instance, RunCallBackLoop sends nothing, so only the Paint reaches the
    // server.
    v1->RunCallBackLoop("abc");
    v1->Paint();
    EXPECT_EQ(vis1.Log(), std::vector<std::string>{"Paint"});
}

TEST_F(VisObject, ARepaintAnsweredByEveryPaintDoesNotRecurse) {
    // This owner repaints synchronously by calling Paint again from inside Repaint, which nests a
    // second Paint in the first.
    struct PaintingOwner final : IVisOwner {
        void Repaint() override {
            ++repaints;
            if (instance) instance->Paint();  // paints at once, as a synchronous repaint does
        }
        TVISObject* instance = nullptr;
        int repaints = 0;
    } painter;
    // The instance is built directly so the owner can be given a pointer to it afterwards; the
    // Reset below drops the creation calls from the log.
    TVISObject v(vis4.Clsid(), &painter, window.handle, &host);
    painter.instance = &v;
    vis4.Reset();
    vis4.Set("paint.command", "REPAINT");
    v.Paint();
    // The nested Paint reaches the server (two Paint calls), but its REPAINT is not carried out
    // again, so Repaint runs only once.
    EXPECT_EQ(painter.repaints, 1);
    EXPECT_EQ(vis4.CountOf("Paint"), 2);
    v.Paint();  // and the next paint carries out its command again
    EXPECT_EQ(painter.repaints, 2);
}

TEST_F(VisObject, AnEndlessSendBackExchangeIsStopped) {
    auto v = Create(vis4);
    // Every callback answers the same SENDBACK, so only the round limit ends the exchange; the
    // host raises after MaxCallBackRounds calls, 64 according to the message.
    vis4.Set("paint.command", "SENDBACK:again");
    vis4.Set("callback.default", "SENDBACK:again");
    EXPECT_EQ(MessageOf<EDllError>([&] { v->Paint(); }),
              "The SENDBACK exchange of TestVis4 did not end after 64 rounds");
    EXPECT_EQ(vis4.CountOf("APICallBack"), TVISObject::MaxCallBackRounds);
}

TEST_F(VisObject, AFailedCallBackRaises) {
    auto v = Create(vis4);
    // A nonzero HRESULT from APICallBack raises from RunCallBackLoop.
    vis4.Set("hr.APICallBack", "1");
    EXPECT_EQ(MessageOf<EDllError>([&] { v->RunCallBackLoop("x"); }), "Failed to run APICallBack properly");
}

TEST_F(VisObject, ReservedSlotsAreNeverCalled) {
    {
        auto v = Create(vis4);
        v->SetConfigString("a=1");
        v->SetResult(TResult{});
        v->SetWindow(window.handle);
    }
    EXPECT_EQ(vis4.CountOf("ReservedSlot"), 0);
    EXPECT_EQ(vis4.CountOf("Terminate"), 1);
}

TEST_F(VisObject, HostCommandTable) {
    auto v = Create(vis4);
    struct Case {
        const char* text;
        const char* sendback;
        int repaints;
        const char* hint;
        const char* form;
    };
    // The rows show that command words match regardless of case and REPAINT must be the whole
    // text. SENDBACK: yields its payload, even when that payload is empty. The form commands map
    // to the encoding built below: + for show, - for hide, ~ for toggle.
    const Case cases[] = {
        {"REPAINT", "", 1, "", ""},
        {"repaint", "", 1, "", ""},
        {"REPAINT now", "", 0, "", ""},
        {"SendBack:xyz", "xyz", 0, "", ""},
        {"SENDBACK:", "", 0, "", ""},
        {"set_tooltip:CPU 12%", "", 0, "CPU 12%", ""},
        {"SHOW_FORM:Main", "", 0, "", "Main+"},
        {"HIDE_FORM:Main", "", 0, "", "Main-"},
        {"TOGGLE_FORM:Clock", "", 0, "", "Clock~"},
        {"nonsense", "", 0, "", ""},
        {"", "", 0, "", ""},
    };
    for (const Case& c : cases) {
        CountingOwner fresh;
        TNV2MainForm form;
        TVISObject instance(vis4.Clsid(), &fresh, window.handle, &form);
        // Starting from "stale" shows that every row overwrites the send-back, with an empty text
        // for any row that is not SENDBACK.
        std::string sendback = "stale";
        // ExecuteHostCommand returns true for every row, including nonsense and empty text.
        EXPECT_TRUE(ExecuteHostCommand(&instance, c.text, sendback));
        EXPECT_EQ(sendback, c.sendback) << c.text;
        EXPECT_EQ(fresh.repaints, c.repaints) << c.text;
        EXPECT_EQ(form.TrayHint(), c.hint) << c.text;
        const auto& request = form.LastFormRequest();
        std::string formText = request.FormName.empty()
                                   ? ""
                                   : request.FormName + (request.Toggle ? "~" : request.Show ? "+" : "-");
        EXPECT_EQ(formText, c.form) << c.text;
    }
    // Without an owner and host the commands do nothing.
    std::string sendback;
    // Even with no instance, the call still returns true.
    EXPECT_TRUE(ExecuteHostCommand(nullptr, "SET_TOOLTIP:x", sendback));
}

}  // namespace
