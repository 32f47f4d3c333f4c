// TGenPlugIn against the general test server: creation steps and their
// messages, polling, and answers that must not harm the host.
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvplugins/PlugInErrors.h>

#include "PlugInTestSupport.h"

using namespace nv;
using hosttest::MessageOf;
using hosttest::TestServer;

namespace {

// Fixture giving each test a temporary registry and the "nvtest_gen" server; the registry is
// declared first, so it exists before the server and outlives it.
class GenHost : public ::testing::Test {
protected:
    // Register asserts that the server's DllRegisterServer returns S_OK, so a server that cannot
    // register fails SetUp before the test body runs.
    void SetUp() override { gen.Register(); }
    nvtest::TempRegistry registry;
    TestServer gen{"nvtest_gen"};
};

// The inner block ends the plug-in's lifetime before the log is read, so the Terminate made by
// destruction is already in the expected list.
TEST_F(GenHost, CreationFollowsTheCallingOrderAndDescribesThePlugIn) {
    {
        // The second argument is the parent handle; the server logs it as "parent=77" right after
        // SetParentHandle.
        TGenPlugIn plugin(gen.Clsid(), 77);
        EXPECT_EQ(plugin.Name(), "TestGen");
        EXPECT_EQ(plugin.Version(), 224);
        EXPECT_EQ(plugin.RequiredCoreVersion(), 400);
        EXPECT_EQ(plugin.Guid(), gen.Clsid());

        ASSERT_EQ(plugin.SensorList().Count(), 3);
        EXPECT_EQ(plugin.SensorList().Get(0).Name, "Number");
        EXPECT_EQ(plugin.SensorList().Get(0).Kind, 0);
        EXPECT_EQ(plugin.SensorList().Get(1).Name, "Text");
        // A declared kind byte of 7 is held as kind 2.
        EXPECT_EQ(plugin.SensorList().Get(2).Index, 2);
        EXPECT_EQ(plugin.SensorList().Get(2).Kind, 2);

        // The server answers every entry from one buffer: each was copied at once.
        ASSERT_EQ(plugin.InfoList().Count(), 2);
        EXPECT_EQ(plugin.InfoList().Get(0).Name, "Author");
        EXPECT_EQ(plugin.InfoList().Get(0).Value, "Tester");
        EXPECT_EQ(plugin.InfoList().Get(1).Name, "Date");
        // Index 3 is one past the last of the three sensors; the list throws EOutOfBounds instead
        // of reading past its end.
        EXPECT_THROW(plugin.SensorList().Get(3), EOutOfBounds);
    }
    // Then the parameter counts, to bound the size of the description.
    std::vector<std::string> expected = {"GetName", "GetVersion", "GetRequiredCoreVersion", "SetParentHandle",
                                         "parent=77", "Init", "GetSensorCount", "GetSensor", "GetSensor",
                                         "GetSensor", "GetInfoCount", "GetInfo", "GetInfo",
                                         "GetDefaultParamCount", "GetOptionalParamCount", "GetDefaultParamCount",
                                         "GetOptionalParamCount", "GetDefaultParamCount", "GetOptionalParamCount",
                                         "Terminate"};
    // Expected order: the three descriptive queries, then the parent handle, then Init, then one
    // GetSensor per sensor and one GetInfo per entry, then a default and an optional parameter
    // count for each of the 3 sensors, and last the destructor's Terminate.
    EXPECT_EQ(gen.Log(), expected);
}

// One creation step made to fail, and the text expected before the server's last error, which is
// shown in brackets.
struct FailingStep {
    const char* method;
    const char* message;
    bool initialised;  // whether Init ran before the failure
};

class GenHostFailingStep : public GenHost, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(GenHostFailingStep, RaisesTheStepWithTheLastErrorAndStopsAStartedPlugIn) {
    const FailingStep& step = GetParam();
    // "fail.<method>" makes only that call of the server fail; the server's last error then reads
    // "<method> failed", which is what the bracket is expected to hold.
    gen.Set(std::string("fail.") + step.method);
    // Creation fails inside the constructor; MessageOf returns the EDllError text and fails the
    // test on any other exception or on none.
    std::string message = MessageOf<EDllError>([&] { TGenPlugIn plugin(gen.Clsid(), 0); });
    EXPECT_EQ(message, std::string(step.message) + " [" + step.method + " failed]");
    // Terminate follows only a completed Init; when Init itself fails, nothing is terminated.
    EXPECT_EQ(gen.CountOf("Terminate"), step.initialised ? 1 : 0);
}

// The sensor steps are expected to give the same texts as the matching information steps.
INSTANTIATE_TEST_SUITE_P(
    Steps, GenHostFailingStep,
    ::testing::Values(FailingStep{"GetName", "Failed to return plugin name", false},
                      FailingStep{"GetVersion", "Failed to return Version number", false},
                      FailingStep{"GetRequiredCoreVersion", "Failed to return RequiredCoreVersion Number", false},
                      FailingStep{"SetParentHandle", "Failed to set Parent Handle", false},
                      FailingStep{"Init", "Failed to run init procedure properly", false},
                      FailingStep{"GetSensorCount", "Failed to return Info count", true},
                      FailingStep{"GetSensor", "Failed to return Info data", true},
                      FailingStep{"GetInfoCount", "Failed to return Info count", true},
                      FailingStep{"GetInfo", "Failed to return Info data", true}));

TEST_F(GenHost, LastErrorThatCannotBeReadIsNamedSo) {
    gen.Set("fail.GetVersion");
    // With GetLastError also answering E_FAIL, the bracket holds a fixed text instead of an error
    // message.
    gen.Set("hr.GetLastError", "0x80004005");
    EXPECT_EQ(MessageOf<EDllError>([&] { TGenPlugIn plugin(gen.Clsid(), 0); }),
              "Failed to return Version number [Could not retrieve last error message]");
}

// E_NOTIMPL from GetVersion and S_FALSE from Init do not stop creation, so the plug-in is built
// and still reports its name.
TEST_F(GenHost, OnlyEFailCountsAsFailureOfCreationSteps) {
    gen.Set("hr.GetVersion", "0x80004001");  // E_NOTIMPL
    gen.Set("hr.Init", "1");                 // S_FALSE
    TGenPlugIn plugin(gen.Clsid(), 0);
    EXPECT_EQ(plugin.Name(), "TestGen");
}

// "throw.<method>" makes the server raise inside that call, and the host reports it as that step's
// failure.
TEST_F(GenHost, BrokenAnswersAreTheFailureOfThatCall) {
    struct Case {
        const char* setting;
        const char* message;
    };
    for (const Case& c : {Case{"throw.GetName", "Failed to return plugin name"},
                          Case{"throw.GetSensor", "Failed to return Info data"},
                          Case{"throw.Init", "Failed to run init procedure properly"}}) {
        // Reset clears the previous case's setting and the log, so only this case's call
        // misbehaves.
        gen.Reset();
        gen.Set(c.setting);
        std::string message = MessageOf<EDllError>([&] { TGenPlugIn plugin(gen.Clsid(), 0); });
        // Only the text before " [" is compared; the bracketed last error is left unchecked for a
        // call that raised.
        EXPECT_EQ(message.substr(0, message.find(" [")), c.message) << c.setting;
    }
    // A count no plug-in can mean would make the host loop for ever.
    gen.Reset();
    // A sensor count of 2147483647 is refused at the count step; the server reported no failure,
    // so the bracket reads "No error".
    gen.Set("count.sensors", "2147483647");
    EXPECT_EQ(MessageOf<EDllError>([&] { TGenPlugIn plugin(gen.Clsid(), 0); }),
              "Failed to return Info count [No error]");
}

// "null.<method>" makes the call succeed while handing back a null text; the host stores an empty
// string instead.
TEST_F(GenHost, ANullTextWithSuccessIsAnEmptyText) {
    gen.Set("null.GetName");
    gen.Set("null.GetSensor");
    gen.Set("null.GetInfo");
    TGenPlugIn plugin(gen.Clsid(), 0);
    EXPECT_EQ(plugin.Name(), "");
    ASSERT_EQ(plugin.SensorList().Count(), 3);
    EXPECT_EQ(plugin.SensorList().Get(1).Name, "");
    ASSERT_EQ(plugin.InfoList().Count(), 2);
    EXPECT_EQ(plugin.InfoList().Get(0).Name, "");
    EXPECT_EQ(plugin.InfoList().Get(0).Value, "");
}

// The host adds sensors, information entries and parameter counts as it reads them, and refuses
// once the total passes 65536.
TEST_F(GenHost, ADescriptionPastTheBoundIsRefusedWithoutReadingItAll) {
    gen.Set("count.sensors", "1000");
    gen.Set("count.params", "100");  // 1000 sensors with 100 parameters each
    EXPECT_EQ(MessageOf<EDllError>([&] { TGenPlugIn plugin(gen.Clsid(), 0); }),
              "PlugIn description too large: TestGen describes more than 65536 sensors, information entries and "
              "parameters");
    // 1000 sensors and 2 entries give 1002; after k sensors the default counts alone add 100·k,
    // and 1002 + 100·646 = 65602 passes the bound, so fewer than 700 calls are made.
    EXPECT_LT(gen.CountOf("GetDefaultParamCount"), 700);  // it stopped once past the bound
    // The refused plug-in had been initialised, so it is terminated exactly once.
    EXPECT_EQ(gen.CountOf("Terminate"), 1);

    // 1002 + 60000 = 61002 leaves room for 4534 optional parameters.
    gen.Set("count.params", "60");  // 1000 + 2 + 60000 + optional ones: within the bound
    TGenPlugIn plugin(gen.Clsid(), 0);
    EXPECT_EQ(plugin.SensorList().Count(), 1000);
}

TEST_F(GenHost, OverLongTextsAreCut) {
    gen.Set("long.GetName");
    TGenPlugIn plugin(gen.Clsid(), 0);
    // "long.GetName" returns a longer name; the host keeps exactly 65536 characters.
    EXPECT_EQ(plugin.Name().size(), 64u * 1024u);
}

// An unregistered class and a registered server without the needed interface ("nvtest_bare") both
// raise EComError; rfind(text, 0) == 0 checks that the message starts with the platform text.
TEST_F(GenHost, ClassesThatCannotBeUsedRaiseThePlatformError) {
    GUID unknown = *guidFromString("{A1000000-0000-4000-8000-0000000000EE}");
    EXPECT_EQ(MessageOf<EComError>([&] { TGenPlugIn plugin(unknown, 0); }).rfind("Class not registered", 0), 0u);

    TestServer bare("nvtest_bare");
    bare.Register();
    EXPECT_EQ(MessageOf<EComError>([&] { TGenPlugIn plugin(bare.Clsid(), 0); }).rfind("Interface not supported", 0),
              0u);
}

// A user reads what failed in words, then the code; never a bare number.
TEST(ComErrorText, SaysWhatFailedInWordsWithTheCodeAfter) {
    // Each known code becomes words followed by the code in hex, and an unknown code gets one
    // fixed sentence before its code.
    const struct {
        HRESULT code;
        const char* text;
    } cases[] = {
        {REGDB_E_CLASSNOTREG, "Class not registered (0x80040154)"},
        {E_UNEXPECTED, "Unexpected failure (0x8000FFFF)"},
        {E_NOTIMPL, "Not implemented (0x80004001)"},
        {E_FAIL, "Unspecified error (0x80004005)"},
        {HRESULT(0x80070020), "The call failed with a code this editor does not know (0x80070020)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ComErrorText(c.code), c.text);

    // A creation failure adds "for the class" and the class identifier after the code text.
    GUID unknown = *guidFromString("{A1000000-0000-4000-8000-0000000000EE}");
    EXPECT_EQ(MessageOf<EComError>([&] { TGenPlugIn plugin(unknown, 0); }),
              "Class not registered (0x80040154) for the class {A1000000-0000-4000-8000-0000000000EE}");
}

// The settings are made after creation, so the server reads them at call time; Poll returns true
// when it gets an answer.
TEST_F(GenHost, PollStoresTheAnswer) {
    TGenPlugIn plugin(gen.Clsid(), 0);
    gen.Set("poll.kind", "1");
    gen.Set("poll.str", "busy");
    gen.Set("poll.num", "12.5");
    gen.Set("poll.name", "Load");
    EXPECT_TRUE(plugin.Poll(0, "Decimal=2|ProcessorNumber=All"));
    EXPECT_EQ(plugin.LastResult().Kind, 1);
    EXPECT_EQ(plugin.LastResult().Name, "Load");
    EXPECT_EQ(plugin.LastResult().StrValue, "busy");
    EXPECT_EQ(plugin.LastResult().NumValue, 12.5);
    // The server logs each poll as "Poll(index,parameters)", with the sensor index and the
    // parameter text exactly as passed.
    EXPECT_EQ(gen.CountOf("Poll(0,Decimal=2|ProcessorNumber=All)"), 1);
}

TEST_F(GenHost, PollKeepsKindAndTextAsTheContractSays) {
    TGenPlugIn plugin(gen.Clsid(), 0);
    gen.Set("poll.kind", "1");
    gen.Set("poll.str", "first");
    // The result is ignored here; this call only sets kind 1 and the text "first" before the cases
    // below.
    plugin.Poll(1, "");

    // Kind byte 7 leaves the kind as it was (1), and the text is taken.
    gen.Set("poll.kind", "7");
    gen.Set("poll.str", "second");
    plugin.Poll(1, "");
    EXPECT_EQ(plugin.LastResult().Kind, 1);
    EXPECT_EQ(plugin.LastResult().StrValue, "second");

    // A number answer keeps the previous text.
    gen.Set("poll.kind", "0");
    gen.Set("poll.str", "third");
    gen.Set("poll.num", "3");
    // Kind 0 is a number answer: NumValue is replaced while StrValue stays.
    plugin.Poll(0, "");
    EXPECT_EQ(plugin.LastResult().Kind, 0);
    EXPECT_EQ(plugin.LastResult().StrValue, "second");
    EXPECT_EQ(plugin.LastResult().NumValue, 3);
}

// A failing return and a raised call give the same message, with no last error in brackets.
TEST_F(GenHost, PollFailures) {
    TGenPlugIn plugin(gen.Clsid(), 0);
    gen.Set("fail.Poll");
    EXPECT_EQ(MessageOf<EDllError>([&] { plugin.Poll(0, ""); }), "Failed to execute poll function");
    gen.Reset();
    gen.Set("throw.Poll");
    EXPECT_EQ(MessageOf<EDllError>([&] { plugin.Poll(0, ""); }), "Failed to execute poll function");

    // Any other code counts as an answer.
    gen.Reset();
    gen.Set("hr.Poll", "0x80004001");
    EXPECT_TRUE(plugin.Poll(0, ""));
}

TEST_F(GenHost, PollSurvivesAPlugInWritingTooWideAKind) {
    TGenPlugIn plugin(gen.Clsid(), 0);
    gen.Set("poll.widekind");
    // "poll.widekind" makes the server write more than one byte for the kind; Poll still succeeds.
    EXPECT_TRUE(plugin.Poll(0, ""));
    EXPECT_EQ(plugin.LastResult().Kind, 1);  // exactly one byte is read
}

// After a failed Terminate the plug-in counts as stopped: a second Terminate neither throws nor
// reaches the server.
TEST_F(GenHost, TerminateFailureIsRaisedOnce) {
    TGenPlugIn plugin(gen.Clsid(), 0);
    gen.Set("fail.Terminate");
    EXPECT_EQ(MessageOf<EDllError>([&] { plugin.Terminate(); }),
              "Failed to run terminate procedure properly [Terminate failed]");
    EXPECT_NO_THROW(plugin.Terminate());
    EXPECT_EQ(gen.CountOf("Terminate"), 1);
    // A stopped plug-in is not polled.
    EXPECT_THROW(plugin.Poll(0, ""), EDllError);
    // The refused Poll never reached the server.
    EXPECT_EQ(gen.CountOf("Poll"), 0);
}

}  // namespace
