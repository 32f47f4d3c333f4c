// The plug-in's readers of outside input, without a network: sensor
// parameters, server addresses, query answers, and the per-server back-off.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "Backoff.h"
#include "QueryResult.h"
#include "SensorParams.h"
#include "ServerAddress.h"

namespace {

using namespace prometheus;

TEST(PrometheusParams, QueriesKeepTheirOwnEqualsSignsAndBars) {
    struct Row {
        const char* text;
        const char* server;
        const char* query;
        const char* label;
        int32_t timeout;
        int decimal;
    };
    // Numbers are clamped rather than refused. Timeout is held between 100 and 60000 and Decimal
    // between -37 and 37. So "Timeout=5=6" reads 5, which is raised to 100, and "Decimal=2=3"
    // reads 2. Text that is not a number, or an empty value, leaves the default in place, and the
    // value " up " is trimmed to "up".
    const Row rows[] = {
        {"", "http://localhost:9090", "", "instance", 2000, -2},
        {"Server=https://prom.example:9443|Query=up|Label=job|Timeout=500|Decimal=1", "https://prom.example:9443",
         "up", "job", 500, 1},
        {"query=node_load1{instance=\"a:9100\"}|decimal=0", "http://localhost:9090", "node_load1{instance=\"a:9100\"}",
         "instance", 2000, 0},
        // "|" and "=" inside a query, "==" and "=~" after a bar stay the query's.
        {"Query=up{job=~\"node|prom\"}|Label=job", "http://localhost:9090", "up{job=~\"node|prom\"}", "job", 2000, -2},
        {"Query=a|b==1|Timeout=300", "http://localhost:9090", "a|b==1", "instance", 300, -2},
        {"Query=x|y=~\"z\"", "http://localhost:9090", "x|y=~\"z\"", "instance", 2000, -2},
        // Numbers end at a second "=", out-of-range ones are held, bad ones keep the default.
        {"Decimal=2=3|Timeout=5=6", "http://localhost:9090", "", "instance", 100, 2},
        {"Decimal=100|Timeout=999999", "http://localhost:9090", "", "instance", 60000, 37},
        {"Decimal=-100|Timeout=1", "http://localhost:9090", "", "instance", 100, -37},
        {"Decimal=abc|Timeout=", "http://localhost:9090", "", "instance", 2000, -2},
        // Empty Server and Label keep theirs; unknown names and pairs without "=" are skipped.
        {"Server=|Label=|Foo=1|bare|Query= up ", "http://localhost:9090", "up", "instance", 2000, -2},
    };
    for (const Row& row : rows) {
        // Tags every failure with the input text, so a failing row can be found among the others.
        SCOPED_TRACE(row.text);
        const TSensorParams p = ParseSensorParams(row.text);
        EXPECT_EQ(p.Server, row.server);
        EXPECT_EQ(p.Query, row.query);
        EXPECT_EQ(p.Label, row.label);
        EXPECT_EQ(p.TimeoutMs, row.timeout);
        EXPECT_EQ(p.Decimal, row.decimal);
    }
}

TEST(PrometheusServerAddress, AcceptsHttpAndHttpsAndNamesTheCredentialsFiles) {
    struct Row {
        const char* server;
        const char* base;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {"http://localhost:9090", "http://localhost:9090", {"localhost:9090", "localhost"}},
        {"HTTPS://Prom.Example.ORG/", "https://prom.example.org", {"prom.example.org"}},
        {"https://gw.example:8443/prometheus/", "https://gw.example:8443/prometheus", {"gw.example:8443", "gw.example"}},
        {"http://[::1]:9090", "http://[::1]:9090", {"[::1]:9090", "[::1]"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.server);
        const TServerAddress address = ParseServerAddress(row.server);
        EXPECT_EQ(address.Base, row.base);
        EXPECT_EQ(address.CredentialNames, row.names);
    }
    // Credentials never come from the layout; other schemes and bare hosts are refused.
    for (const char* bad : {"", "localhost:9090", "ftp://host", "file:///etc/passwd", "http://user:pw@host:9090",
                            "http://host/?query=x", "http://", "not a url"}) {
        // Each bad address must throw std::runtime_error; the streamed text names the address that
        // did not.
        EXPECT_THROW(ParseServerAddress(bad), std::runtime_error) << bad;
    }
    try {
        // A user:password part in the URL is refused, and the message points to the credentials
        // file instead.
        ParseServerAddress("http://user:pw@host");
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("credentials file"), std::string::npos) << e.what();
    }
}

// InstantQueryUrl appends /api/v1/query?query= to the base path and form-encodes the query. A
// space becomes "+", and every other reserved character becomes lowercase %xx, so "=" is %3d, "&"
// is %26 and "+" is %2b.
TEST(PrometheusServerAddress, TheQueryTravelsEncodedBehindThePath) {
    const TServerAddress address = ParseServerAddress("https://gw.example/prometheus");
    EXPECT_EQ(InstantQueryUrl(address, "up"), "https://gw.example/prometheus/api/v1/query?query=up");
    EXPECT_EQ(InstantQueryUrl(address, "a{b=\"c&d\"} + 1 # x"),
              "https://gw.example/prometheus/api/v1/query?query=a%7bb%3d%22c%26d%22%7d+%2b+1+%23+x");
}

// Every body here is a successful answer, so Answered() must hold even when there is no single
// value. SeriesCount, Value, ValueError and the first series' labels are read separately. Two
// series give no value but still expose "a" as the first instance. A scalar counts as one series
// with no labels, and "1e3" parses to 1000, while NaN, +Inf, "12abc", a matrix and a string are
// refused as values.
TEST(PrometheusAnswer, ReadsOneValueTheSeriesAndTheFirstLabels) {
    const std::string server = "http://s";
    struct Row {
        const char* body;
        size_t series;
        std::optional<double> value;
        // Rows that do have a value give "" here, and std::string::find matches that in any
        // message, so in effect only the failure rows check their text.
        const char* valueError;  // part of it
        const char* instance;    // first series' label, or nullptr
    };
    const Row rows[] = {
        {R"({"status":"success","data":{"resultType":"scalar","result":[1700000000.5,"42.5"]}})", 1, 42.5, "",
         nullptr},
        {R"({"status":"success","data":{"resultType":"vector","result":[{"metric":{"instance":"a:9100","job":"node"},"value":[1,"0.25"]}]}})",
         1, 0.25, "", "a:9100"},
        {R"({"status":"success","data":{"resultType":"vector","result":[{"metric":{"instance":"a"},"value":[1,"1"]},{"metric":{"instance":"b"},"value":[1,"0"]}]}})",
         2, std::nullopt, "gives 2 series", "a"},
        {R"({"status":"success","data":{"resultType":"vector","result":[]}})", 0, std::nullopt, "no series", nullptr},
        {R"({"status":"success","data":{"resultType":"vector","result":[{"metric":{},"value":[1,"NaN"]}]}})", 1,
         std::nullopt, "is NaN", nullptr},
        {R"({"status":"success","data":{"resultType":"scalar","result":[1,"+Inf"]}})", 1, std::nullopt, "is +Inf",
         nullptr},
        {R"({"status":"success","data":{"resultType":"scalar","result":[1,"1e3"]}})", 1, 1000.0, "", nullptr},
        {R"({"status":"success","data":{"resultType":"scalar","result":[1,"12abc"]}})", 1, std::nullopt,
         "not a number", nullptr},
        {R"({"status":"success","data":{"resultType":"matrix","result":[{"metric":{"instance":"m"},"values":[[1,"1"],[2,"2"]]}]}})",
         1, std::nullopt, "range of samples", "m"},
        {R"({"status":"success","data":{"resultType":"string","result":[1,"hello"]}})", 1, std::nullopt,
         "a text", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        const TQueryResult r = ReadQueryAnswer(server, "q", 200, row.body);
        ASSERT_TRUE(r.Answered()) << r.Error;
        EXPECT_EQ(r.SeriesCount, row.series);
        EXPECT_EQ(r.Value, row.value);
        EXPECT_NE(r.ValueError.find(row.valueError), std::string::npos) << r.ValueError;
        // FirstLabel answers a pointer, which is null when the first series lacks the label or
        // when there is no series at all.
        const std::string* instance = r.FirstLabel("instance");
        if (row.instance) {
            ASSERT_TRUE(instance);
            EXPECT_EQ(*instance, row.instance);
        } else {
            EXPECT_FALSE(instance);
        }
    }
}

// Bodies with status "error" that arrive with 400 or 422 count as a fault of the query
// (TFailure::Query), and the message carries errorType and error. The same kind of body with 503
// counts against the server. Bodies that are not JSON, with a non-200 status, are reported by
// their HTTP code. For a 200, a broken body is described: the byte where parsing failed, a
// truncated body, a non-object, missing data, a result of the wrong shape, or a series without a
// value.
TEST(PrometheusAnswer, RefusalsAndBrokenAnswersSayWhy) {
    struct Row {
        long status;
        std::string body;
        TFailure failure;
        // Only a fragment of the message, found with find, so the rest of the wording can change
        // freely.
        const char* reason;  // part of the message
    };
    const Row rows[] = {
        {400, R"({"status":"error","errorType":"bad_data","error":"1:4: parse error: unexpected"})", TFailure::Query,
         "http://s refused the query \"q\": bad_data: 1:4: parse error"},
        {422, R"({"status":"error","errorType":"execution","error":"many-to-many matching not allowed"})",
         TFailure::Query, "execution: many-to-many"},
        {503, R"({"status":"error","errorType":"timeout","error":"query timed out"})", TFailure::Server,
         "query timed out"},
        {500, "oops", TFailure::Server, "http://s: the server answered HTTP 500"},
        {404, "", TFailure::Server, "HTTP 404"},
        {200, "<html>hello</html>", TFailure::Server, "not JSON (at byte 1)"},
        {200, R"({"status":"success","data":{"resultType":"vec)", TFailure::Server, "ends too early"},
        {200, "", TFailure::Server, "ends too early"},
        {200, R"([1,2,3])", TFailure::Server, "not a Prometheus query result"},
        {200, R"({"status":"success"})", TFailure::Server, "holds no query result"},
        {200, R"({"status":"success","data":{"resultType":"vector","result":{}}})", TFailure::Server,
         "unknown result type"},
        {200, R"({"status":"success","data":{"resultType":"vector","result":[{"metric":{}}]}})", TFailure::Server,
         "series has no value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        const TQueryResult r = ReadQueryAnswer("http://s", "q", row.status, row.body);
        EXPECT_FALSE(r.Answered());
        // The failure kind tells the query's own fault apart from the server's, independently of
        // the message text.
        EXPECT_EQ(r.Failure, row.failure);
        EXPECT_NE(r.Error.find(row.reason), std::string::npos) << r.Error;
    }
}

// The first two failures still allow an immediate retry. From the third failure on, the wait
// starts at 1 s and doubles up to a 15 s cap. Succeeded clears everything.
TEST(PrometheusBackoff, RetriesTwiceAtOnceThenWaitsLongerUpToALimit) {
    using namespace std::chrono_literals;
    TBackoff backoff;
    // A fixed instant on the backoff's own clock, so the test depends neither on real time nor on
    // sleeping.
    const auto t0 = TBackoff::Clock::time_point() + 1000s;
    backoff.Failed(t0);
    EXPECT_TRUE(backoff.Allows(t0));
    backoff.Failed(t0);
    EXPECT_TRUE(backoff.Allows(t0));
    // The third failure gives 1 s, then 2, 4 and 8 s. Doubling again would give 16 s, so the wait
    // is held at 15 s. Each wait is checked on both sides: retries are still barred 1 ms before it
    // and allowed exactly at it.
    const std::chrono::milliseconds waits[] = {1000ms, 2000ms, 4000ms, 8000ms, 15000ms, 15000ms, 15000ms};
    for (auto wait : waits) {
        backoff.Failed(t0);
        EXPECT_FALSE(backoff.Allows(t0 + wait - 1ms)) << wait.count();
        EXPECT_TRUE(backoff.Allows(t0 + wait)) << wait.count();
    }
    // A hundred more doublings must still give the 15 s cap, rather than a wrapped or huge wait.
    for (int i = 0; i < 100; ++i) backoff.Failed(t0);  // no overflow however long the server stays away
    EXPECT_TRUE(backoff.Allows(t0 + 15s));
    backoff.Succeeded();
    EXPECT_TRUE(backoff.Allows(t0));
    EXPECT_EQ(backoff.Failures(), 0);
}

}  // namespace
