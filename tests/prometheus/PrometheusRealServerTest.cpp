// Against the real thing: a Prometheus server scraping a node exporter once
// a second, both started here on free local ports with a temporary storage
// folder and ended again whatever happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "FakeServer.h"
#include "PrometheusTestSupport.h"
#include "TempDir.h"

namespace {

using nvtest::ChildProcess;
using nvtest::IsNotAvailable;
using nvtest::kLabelSensor;
using nvtest::kSeriesSensor;
using nvtest::kUpSensor;
using nvtest::kValueSensor;
using nvtest::LastErrorOf;
using nvtest::Poll;
using nvtest::PollAnswer;
using nvtest::PollUntil;

// Reads the first field of /proc/loadavg, which is the one-minute load average. It stays -1 if the
// file cannot be read.
double LoadAverage1() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

// Each test gets a node exporter and a Prometheus server as child processes, with their config,
// logs and storage kept in dir. They are held in optionals so that TearDown can end them
// explicitly, and so that a test can stop one of them part-way through.
class PrometheusRealServer : public nvtest::PrometheusTest {
protected:
    void SetUp() override {
        // FindProgram answers an empty string when the program is missing, and the ASSERT then
        // ends the test with the hint about how to install it.
        const std::string prometheus = nvtest::FindProgram("prometheus");
        const std::string exporter = nvtest::FindProgram("prometheus-node-exporter");
        ASSERT_FALSE(prometheus.empty()) << "the program prometheus is not installed; scripts/install-deps.sh --tests "
                                            "installs it with prometheus-node-exporter";
        ASSERT_FALSE(exporter.empty()) << "the program prometheus-node-exporter is not installed; "
                                          "scripts/install-deps.sh --tests installs it";
        exporterPort = nvtest::FreeLocalPort();
        const int serverPort = nvtest::FreeLocalPort();
        target = "127.0.0.1:" + std::to_string(exporterPort);
        serverUrl = "http://127.0.0.1:" + std::to_string(serverPort);

        const std::string config = (dir.path() / "prometheus.yml").string();
        // Scrape and evaluation every second, with the single exporter as the only target under
        // job "node"; the later checks for job and instance rely on this.
        std::ofstream(config) << "global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                                 "scrape_configs:\n  - job_name: node\n    static_configs:\n      - targets: ['"
                              << target << "']\n";
        // Only the loadavg and cpu collectors, which keeps scrapes small; node_load1 comes from
        // loadavg.
        nodeExporter.emplace(exporter,
                             std::vector<std::string>{"--web.listen-address=" + target, "--collector.disable-defaults",
                                                      "--collector.loadavg", "--collector.cpu"},
                             (dir.path() / "exporter.log").string());
        prometheusServer.emplace(prometheus,
                       std::vector<std::string>{"--config.file=" + config,
                                                "--storage.tsdb.path=" + (dir.path() / "data").string(),
                                                "--web.listen-address=127.0.0.1:" + std::to_string(serverPort),
                                                "--log.level=warn"},
                       (dir.path() / "prometheus.log").string());
    }

    // When a test has failed, both logs are printed before the processes are ended, because the
    // temporary folder holding them goes away afterwards.
    void TearDown() override {
        if (HasFailure()) {
            if (prometheusServer) std::cerr << "prometheus said:\n" << prometheusServer->logText();
            if (nodeExporter) std::cerr << "the node exporter said:\n" << nodeExporter->logText();
        }
        prometheusServer.reset();
        nodeExporter.reset();
    }

    std::string Params(const std::string& query, const std::string& more = "") const {
        return "Server=" + serverUrl + "|Query=" + query + (more.empty() ? "" : "|" + more);
    }

    // Declared first, so it is destroyed after the processes that write into it.
    nvtest::TempDir dir;
    int exporterPort = 0;
    std::string target;
    std::string serverUrl;
    std::optional<ChildProcess> nodeExporter;
    std::optional<ChildProcess> prometheusServer;
};

// Goes through up, the labels, the series count, the Up sensor and node_load1. Then it checks a
// refused query, the exporter stopping and finally the server stopping.
TEST_F(PrometheusRealServer, FollowsTheExportersLoadAndUpUntilTheServerGoes) {
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    const std::string upQuery = "up{instance=\"" + target + "\"}";

    // The first scrape: up is 1 for the exporter.
    PollAnswer up = PollUntil(
        plug.get(), kValueSensor, Params(upQuery, "Decimal=0"),
        [](const PollAnswer& a) { return a.kind == 0 && a.numValue == 1; }, std::chrono::seconds(60));
    // The 60 s limit covers Prometheus starting up and making its first scrape before up reads 1.
    ASSERT_EQ(up.kind, 0) << LastErrorOf(plug.get());
    ASSERT_EQ(up.numValue, 1);
    EXPECT_EQ(Poll(plug.get(), kLabelSensor, Params(upQuery, "Label=instance").c_str()).strValue, target);
    EXPECT_EQ(Poll(plug.get(), kLabelSensor, Params(upQuery, "Label=job").c_str()).strValue, "node");
    // The up query is filtered by instance, so exactly one series is expected.
    EXPECT_EQ(Poll(plug.get(), kSeriesSensor, Params(upQuery).c_str()).numValue, 1);
    EXPECT_EQ(nvtest::FirstAnswer(plug.get(), kUpSensor, "Server=" + serverUrl).numValue, 1);

    // node_load1 as the kernel tells it, scraped at most a second or two ago.
    const double before = LoadAverage1();
    const PollAnswer load = nvtest::FirstAnswer(plug.get(), kValueSensor,
                                                Params("node_load1{instance=\"" + target + "\"}", "Decimal=-2"));
    const double after = LoadAverage1();
    ASSERT_EQ(load.kind, 0) << LastErrorOf(plug.get());
    // The tolerance is 0.5 plus 10 %, because the scraped sample can be a second or two older than
    // either reading. With both readings at 2.0, anything from 1.3 to 2.7 passes.
    const double low = std::min(before, after), high = std::max(before, after);
    EXPECT_GE(load.numValue, low - 0.5 - 0.1 * low);
    EXPECT_LE(load.numValue, high + 0.5 + 0.1 * high);

    // Prometheus' own refusal of a bad query.
    EXPECT_TRUE(IsNotAvailable(nvtest::FirstAnswer(plug.get(), kValueSensor, Params("sum(up"))));
    EXPECT_NE(LastErrorOf(plug.get()).find("refused the query \"sum(up\": bad_data:"), std::string::npos)
        << LastErrorOf(plug.get());

    // The exporter goes: the next scrapes find it down.
    ASSERT_TRUE(nodeExporter->Stop());
    up = PollUntil(
        plug.get(), kValueSensor, Params(upQuery, "Decimal=0"),
        [](const PollAnswer& a) { return a.kind == 0 && a.numValue == 0; }, std::chrono::seconds(30));
    EXPECT_EQ(up.kind, 0);
    EXPECT_EQ(up.numValue, 0);

    // The server goes: "n/a", and Up says so.
    ASSERT_TRUE(prometheusServer->Stop());
    const PollAnswer gone = PollUntil(plug.get(), kValueSensor, Params(upQuery, "Decimal=0"),
                                      [](const PollAnswer& a) { return IsNotAvailable(a); });
    EXPECT_TRUE(IsNotAvailable(gone));
    EXPECT_NE(LastErrorOf(plug.get()).find(serverUrl), std::string::npos) << LastErrorOf(plug.get());
    EXPECT_EQ(PollUntil(plug.get(), kUpSensor, "Server=" + serverUrl, [](const PollAnswer& a) {
                  return a.numValue == 0;
              }).numValue,
              0);
}

}  // namespace
