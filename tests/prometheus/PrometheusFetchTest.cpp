// Polling against a small local server that answers as the test tells it:
// values, refusals and broken answers, sharing of fetches, kept-alive
// connections, credentials, timeouts, and the network thread's end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FakeServer.h"
#include "PrometheusTestSupport.h"
#include "TempDir.h"

namespace {

using nvtest::FakeServer;
using nvtest::FirstAnswer;
using nvtest::HttpReply;
using nvtest::HttpRequest;
using nvtest::IsNotAvailable;
using nvtest::kLabelSensor;
using nvtest::kSeriesSensor;
using nvtest::kUpSensor;
using nvtest::kValueSensor;
using nvtest::LastErrorOf;
using nvtest::Poll;
using nvtest::PollAnswer;

std::string Vector(int series, const std::string& value = "1") {
    std::string body = R"({"status":"success","data":{"resultType":"vector","result":[)";
    for (int i = 0; i < series; ++i) {
        if (i) body += ',';
        body += R"({"metric":{"__name__":"up","instance":"host)" + std::to_string(i) +
                R"(:9100","job":"node"},"value":[1700000000.1,")" + value + "\"]}";
    }
    return body + "]}}";
}

std::string Scalar(const std::string& value) {
    return R"({"status":"success","data":{"resultType":"scalar","result":[1700000000.1,")" + value + "\"]}}";
}

// Answers by the query text; tests add cases of their own through `extra`.
HttpReply Answer(const HttpRequest& request) {
    const std::string& q = request.Query;
    // Any prefix: each prefix is a server of its own, with a back-off of its own.
    if (!request.Path.ends_with("/api/v1/query")) return {404, "not here"};
    if (q == "one") return {200, Vector(1, "0.4375")};
    if (q == "three") return {200, Vector(3)};
    if (q == "many") return {200, Vector(5000)};
    if (q == "none") return {200, Vector(0)};
    if (q == "nan") return {200, Vector(1, "NaN")};
    if (q == "1" || q == "scalar") return {200, Scalar("42.125")};
    if (q == "status500") return {500, "internal trouble"};
    if (q == "garbage") return {200, "<html><body>a proxy's page</body></html>"};
    if (q == "truncated") return {200, Vector(2).substr(0, 70)};
    if (q == "bad(") return {400, R"({"status":"error","errorType":"bad_data","error":"1:5: parse error: unclosed left parenthesis"})"};
    if (q == "huge" || q == "hugestream") {
        // A good answer, were it not followed by 50 MB of blanks.
        HttpReply reply{200, Vector(1)};
        reply.Filler = 50u * 1024 * 1024;
        reply.SendLength = q == "huge";
        return reply;
    }
    if (q == "slow") return {200, Vector(1), 10000};
    if (q == "twoseconds") return {200, Vector(1), 2000};
    return {200, Vector(1, "7")};
}

class PrometheusFetch : public nvtest::PrometheusTest {
protected:
    std::string Params(const std::string& query, const std::string& more = "", const std::string& prefix = "") const {
        return "Server=" + fake.url() + prefix + "|Query=" + query + (more.empty() ? "" : "|" + more);
    }

    FakeServer fake{[this](const HttpRequest& request) {
        if (extra) {
            HttpReply reply;
            if (extra(request, reply)) return reply;
        }
        return Answer(request);
    }};
    std::function<bool(const HttpRequest&, HttpReply&)> extra;
};

TEST_F(PrometheusFetch, SensorsShowTheValueTheLabelTheSeriesAndWhetherTheServerAnswered) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    PollAnswer a = FirstAnswer(plug.get(), kValueSensor, Params("one", "Decimal=-3"));
    EXPECT_EQ(a.hr, S_OK);
    EXPECT_EQ(a.name, "Value");
    EXPECT_EQ(a.kind, 0);
    EXPECT_DOUBLE_EQ(a.numValue, 0.438);  // 0.4375 to three digits, the half to even

    a = FirstAnswer(plug.get(), kLabelSensor, Params("three", "Label=instance"));
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(a.strValue, "host0:9100");
    EXPECT_EQ(Poll(plug.get(), kLabelSensor, Params("three", "Label=job").c_str()).strValue, "node");
    EXPECT_EQ(Poll(plug.get(), kSeriesSensor, Params("three").c_str()).numValue, 3);

    a = FirstAnswer(plug.get(), kSeriesSensor, Params("many"));
    EXPECT_EQ(a.kind, 0);
    EXPECT_EQ(a.numValue, 5000);
    EXPECT_EQ(FirstAnswer(plug.get(), kSeriesSensor, Params("none")).numValue, 0);

    // Up with no query asks the server the trivial query "1".
    a = FirstAnswer(plug.get(), kUpSensor, "Server=" + fake.url());
    EXPECT_EQ(a.kind, 0);
    EXPECT_EQ(a.numValue, 1);
    EXPECT_EQ(fake.requestsFor("1"), 1);
    EXPECT_DOUBLE_EQ(FirstAnswer(plug.get(), kValueSensor, Params("scalar", "Decimal=-2")).numValue, 42.12);
}

TEST_F(PrometheusFetch, WhatIsNotOneNumberOrLabelAnswersNotAvailableWithTheReason) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    struct Row {
        int32_t sensor;
        std::string query;
        std::string more;
        const char* reason;
    };
    const Row rows[] = {
        {kValueSensor, "three", "", "gives 3 series; Value needs exactly one"},
        {kValueSensor, "many", "", "gives 5000 series"},
        {kValueSensor, "none", "", "gives no series"},
        {kValueSensor, "nan", "", "is NaN"},
        {kLabelSensor, "three", "Label=datacenter", "has no label \"datacenter\""},
        {kLabelSensor, "none", "", "gives no series"},
        {kValueSensor, "", "", "No query given"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query + " " + row.reason);
        const PollAnswer a = FirstAnswer(plug.get(), row.sensor, Params(row.query, row.more));
        EXPECT_TRUE(IsNotAvailable(a));
        EXPECT_EQ(a.numValue, 0);
        EXPECT_NE(LastErrorOf(plug.get()).find(row.reason), std::string::npos) << LastErrorOf(plug.get());
    }
    EXPECT_EQ(fake.requestsFor(""), 0);  // no query, nothing asked
}

TEST_F(PrometheusFetch, FailuresAnswerNotAvailableAndUpZero) {
    const std::string closed = "http://127.0.0.1:" + std::to_string(nvtest::FreeLocalPort());
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    struct Row {
        std::string params;
        const char* reason;
    };
    const Row rows[] = {
        {Params("status500", "", "/a"), "answered HTTP 500"},
        {Params("garbage", "", "/b"), "not JSON"},
        {Params("truncated", "", "/c"), "ends too early"},
        {Params("bad("), "refused the query \"bad(\": bad_data: 1:5: parse error: unclosed left parenthesis"},
        {Params("huge"), "larger than 8 MB"},
        {Params("hugestream"), "larger than 8 MB"},
        {Params("slow", "Timeout=200", "/d"), "no answer within 200 ms"},
        {"Server=" + closed + "|Query=up", "connect"},
        {"Server=ftp://127.0.0.1/|Query=up", "must start with http:// or https://"},
        {"Server=http://alice:secret@127.0.0.1|Query=up", "credentials file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.params);
        const PollAnswer a = FirstAnswer(plug.get(), kValueSensor, row.params);
        EXPECT_TRUE(IsNotAvailable(a));
        const std::string error = LastErrorOf(plug.get());
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
        const PollAnswer up = Poll(plug.get(), kUpSensor, row.params.c_str());
        EXPECT_EQ(up.hr, S_OK);
        EXPECT_EQ(up.kind, 0);
        EXPECT_EQ(up.numValue, 0);
    }
}

TEST_F(PrometheusFetch, TheQueryReachesTheServerAsWritten) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    const std::string query = R"(sum by (job) (rate(x{job=~"a|b",path="/a?b&c=d"}[1m])) > 0.5 # all)";
    ASSERT_FALSE(IsNotAvailable(FirstAnswer(plug.get(), kValueSensor, Params(query, "Decimal=0"))));
    const auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Query, query);
    EXPECT_EQ(requests[0].Headers.count("authorization"), 0u);
}

TEST_F(PrometheusFetch, SensorsAskingTheSameQueryShareOneFetchWhileItRuns) {
    auto first = CreateStarted();
    auto second = CreateStarted();
    ASSERT_TRUE(first && second);
    // Every sensor of every object polls, pass after pass, while the one
    // fetch waits for the server's answer.
    const std::string params = Params("twoseconds");
    auto pass = [&] {
        for (int32_t sensor = 0; sensor < 4; ++sensor) {
            Poll(first.get(), sensor, params.c_str());
            Poll(second.get(), sensor, (params + "|Decimal=0").c_str());
        }
    };
    pass();
    nvtest::PollUntil(first.get(), kUpSensor, params, [&](const PollAnswer&) { return fake.requestsFor("twoseconds") > 0; });
    for (int i = 0; i < 50; ++i) {
        pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(fake.requestsFor("twoseconds"), 1);
    EXPECT_TRUE(IsNotAvailable(Poll(first.get(), kValueSensor, params.c_str())));
    EXPECT_NE(LastErrorOf(first.get()).find("waiting for the first answer"), std::string::npos);
}

TEST_F(PrometheusFetch, ConnectionsAreKeptAlive) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    for (const char* query : {"one", "three", "scalar", "none"})
        ASSERT_EQ(FirstAnswer(plug.get(), kSeriesSensor, Params(query)).kind, 0) << query;
    EXPECT_EQ(fake.requests().size(), 4u);
    EXPECT_EQ(fake.connections(), 1);
}

TEST_F(PrometheusFetch, AFailingServerIsAskedAgainLessOftenAndItsValuesComeBack) {
    std::atomic<bool> healthy{false};
    extra = [&](const HttpRequest& request, HttpReply& reply) {
        if (request.Query != "flaky") return false;
        reply = healthy ? HttpReply{200, Vector(1, "5")} : HttpReply{503, "maintenance"};
        return true;
    };
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    const std::string params = Params("flaky");
    // The first failures are retried at the next polls; then the server is left alone a while.
    nvtest::PollUntil(plug.get(), kValueSensor, params, [&](const PollAnswer&) {
        return LastErrorOf(plug.get()).find("asked again in 1 s") != std::string::npos;
    });
    EXPECT_NE(LastErrorOf(plug.get()).find("answered HTTP 503 (asked again in 1 s)"), std::string::npos)
        << LastErrorOf(plug.get());
    EXPECT_EQ(fake.requestsFor("flaky"), 3);
    // Another query on that server is not sent meanwhile; it tells why.
    EXPECT_TRUE(IsNotAvailable(Poll(plug.get(), kValueSensor, Params("other").c_str())));
    EXPECT_NE(LastErrorOf(plug.get()).find("answered HTTP 503"), std::string::npos) << LastErrorOf(plug.get());
    EXPECT_EQ(fake.requestsFor("other"), 0);

    healthy = true;
    const PollAnswer a = nvtest::PollUntil(plug.get(), kValueSensor, params,
                                           [](const PollAnswer& answer) { return !IsNotAvailable(answer); });
    EXPECT_EQ(a.kind, 0);
    EXPECT_EQ(a.numValue, 5);
}

TEST_F(PrometheusFetch, CredentialsComeFromTheUsersPrivateFile) {
    nvtest::TempDir config;
    const nvtest::ScopedConfigHome home(config.path());
    const std::string name = "127.0.0.1:" + std::to_string(fake.port());

    auto plug = CreateStarted();  // the folder is read when the first object starts
    ASSERT_TRUE(plug);
    home.WriteCredentials(name, "user = alice\npassword = s3cret\n", 0600);
    ASSERT_FALSE(IsNotAvailable(FirstAnswer(plug.get(), kValueSensor, Params("basic"))));
    home.WriteCredentials(name, "token = t0k3n\n", 0600);
    ASSERT_FALSE(IsNotAvailable(FirstAnswer(plug.get(), kValueSensor, Params("bearer"))));
    home.WriteCredentials(name, "user = alice\npassword = s3cret\n", 0640);
    EXPECT_TRUE(IsNotAvailable(FirstAnswer(plug.get(), kValueSensor, Params("refused"))));
    EXPECT_NE(LastErrorOf(plug.get()).find("may be read by others"), std::string::npos) << LastErrorOf(plug.get());

    const auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 2u);  // the refused file sent nothing
    EXPECT_EQ(requests[0].Headers.at("authorization"), "Basic YWxpY2U6czNjcmV0");
    EXPECT_EQ(requests[1].Headers.at("authorization"), "Bearer t0k3n");
}

TEST_F(PrometheusFetch, TheNetworkThreadStopsWithTheLastObjectEvenMidTransfer) {
    EXPECT_FALSE(nvtest::NetworkThreadRunning());
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    EXPECT_FALSE(nvtest::NetworkThreadRunning());  // started by the first fetch, not before
    auto other = CreateStarted();
    Poll(plug.get(), kValueSensor, Params("slow", "Timeout=60000").c_str());
    nvtest::PollUntil(plug.get(), kValueSensor, Params("slow", "Timeout=60000"),
                      [&](const PollAnswer&) { return fake.requestsFor("slow") == 1; });
    ASSERT_EQ(fake.requestsFor("slow"), 1);
    EXPECT_TRUE(nvtest::NetworkThreadRunning());

    // The server still holds the answer back; letting go does not wait for it.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(plug->Terminate(), S_OK);
    plug.reset();
    EXPECT_TRUE(nvtest::NetworkThreadRunning());  // the other object still holds the library
    EXPECT_EQ(server.module().CanUnloadNow(), S_FALSE);
    other.reset();  // released without Terminate
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(nvtest::NetworkThreadRunning());
    EXPECT_EQ(server.module().CanUnloadNow(), S_OK);
}

}  // namespace
