// The Prometheus plug-in's polls never wait for the network:
// - Poll while the server holds its answer back, and while it refuses every
//   connection (goal: under 1 us per poll);
// - the editor's variable manager polling 200 sensors (50 queries, each read
//   by Value, Label, Series and Up) on one server once a second (goal: under
//   2 % of one core for the whole process, the network thread included), with
//   the queries the server received per pass.
//
// The server of the 200 sensors runs in a child process, so its work is not
// counted. The module is loaded from the bin folder ($NV_BIN_DIR, else ../bin
// beside this program) through DllGetClassObject; no registry is touched.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include <nv2/NV2GenInterface.h>
#include <nvplatform/ComPtr.hpp>
#include <nvplugins/NV2GenPlugTypes.h>
#include <nvpolling/ManualTime.h>
#include <nvpolling/NV2VariableManager.h>

#include "FakeServer.h"

namespace {

// Identifies the Prometheus class both to the module's DllGetClassObject and to the manager's
// plug-in entry and items.
constexpr GUID kPrometheusClsid{0xE5A5EBC0, 0xE48D, 0x44FB, {0xBE, 0xE1, 0xAC, 0xA3, 0x11, 0xD5, 0x42, 0xB9}};
constexpr double kPollGoalNs = 1000;
constexpr double kCoreGoalPercent = 2;
constexpr int kQueries = 50;
// 50 queries times 4 sensors give the 200 items.
constexpr int kSensorsPerQuery = 4;  // Value, Label, Series, Up

std::filesystem::path BinDir() {
    if (const char* dir = std::getenv("NV_BIN_DIR")) return dir;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
}

nv::ComPtr<IUnknown> CreatePlugIn() {
    const std::string path = (BinDir() / "NV2Gen_Prometheus.so").string();
    void* module = dlopen(path.c_str(), RTLD_NOW);  // stays loaded for the run
    if (!module) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    auto getClassObject = reinterpret_cast<NvDllGetClassObjectFn>(dlsym(module, "DllGetClassObject"));
    nv::ComPtr<IClassFactory> factory;
    if (!getClassObject || FAILED(getClassObject(&kPrometheusClsid, &nv_uuidof<IClassFactory>(), factory.putVoid())))
        throw std::runtime_error("no class factory in " + path);
    nv::ComPtr<IUnknown> object;
    // Only IUnknown is requested: PollLoop queries INV2GenPlug from it, and TGenPlugIn takes it as
    // it is.
    if (FAILED(factory->CreateInstance(nullptr, nv_uuidof<IUnknown>(), object.putVoid())))
        throw std::runtime_error("no object from " + path);
    return object;
}

// A local port that accepts connections (the kernel completes them) but
// never reads or answers: a stalled server.
struct StalledServer {
    int fd = -1;
    int port = 0;
    StalledServer() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The zeroed address leaves port 0, so the kernel picks a free port, which getsockname
        // then reads back.
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen");
        port = ntohs(address.sin_port);
    }
    // Closing the listener makes later connections to the port be refused.
    ~StalledServer() { ::close(fd); }
};

void PollLoop(benchmark::State& state, const std::string& params) {
    auto object = CreatePlugIn();
    auto plug = object.as<INV2GenPlug>();
    plug->Init();
    const char* name = nullptr;
    const char* text = nullptr;
    uint8_t kind = 0;
    double number = 0;
    plug->Poll(0, params.c_str(), &name, &kind, &text, &number);  // starts the fetch
    // The pause lets the first fetch reach its waiting state, connected but unanswered or refused,
    // before timing starts, so the loop measures polls made during the wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (auto _ : state) {
        benchmark::DoNotOptimize(plug->Poll(0, params.c_str(), &name, &kind, &text, &number));
        benchmark::DoNotOptimize(text);
    }
    // After the loop the last text must be "n/a", which shows the polls answered without a result;
    // otherwise the run is marked errored.
    if (std::string(text) != "n/a") state.SkipWithError("the poll did not answer n/a");
    plug->Terminate();
    state.counters["goal_ns"] = kPollGoalNs;
}

void BM_PollServerStalled(benchmark::State& state) {
    StalledServer stalled;
    // A long Timeout keeps the request pending through the whole timed loop.
    PollLoop(state, "Server=http://127.0.0.1:" + std::to_string(stalled.port) +
                        "|Query=node_load1{instance=\"host:9100\"}|Timeout=60000|Decimal=-2");
}
BENCHMARK(BM_PollServerStalled);

void BM_PollServerUnreachable(benchmark::State& state) {
    const int port = nvtest::FreeLocalPort();  // nobody listens there: refused
    PollLoop(state, "Server=http://127.0.0.1:" + std::to_string(port) +
                        "|Query=node_load1{instance=\"host:9100\"}|Decimal=-2");
}
BENCHMARK(BM_PollServerUnreachable);

// The server of the 200 sensors, in a child process started before any
// thread of this one; it counts requests in memory both processes see.
struct ChildServer {
    pid_t pid = -1;
    int port = 0;
    // Points into the shared mapping made by StartChildServer, not into this process's heap.
    std::atomic<long>* requests = nullptr;
    int pipeFd = -1;
};
// A global, so the child's copy made by fork holds the same pointer as the parent's.
ChildServer gServer;

void StartChildServer() {
    // A shared anonymous mapping remains the same memory in both processes after fork, so the
    // child's increments are visible to the parent.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) throw std::runtime_error("mmap failed");
    gServer.requests = new (shared) std::atomic<long>(0);
    int ports[2];
    if (::pipe(ports) != 0) throw std::runtime_error("pipe failed");
    // Taken before fork so the child can tell whether its parent died before PR_SET_PDEATHSIG took
    // effect.
    const pid_t parent = ::getpid();
    gServer.pid = ::fork();
    if (gServer.pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A different parent means the original is already gone, so the child exits instead of
        // serving.
        if (::getppid() != parent) ::_exit(0);
        std::atomic<long>* count = gServer.requests;
        nvtest::FakeServer server([count](const nvtest::HttpRequest& request) {
            count->fetch_add(1);
            // Takes the text after the first quote and cuts it at the next quote, so
            // node_load1{instance="host3:9100"} echoes host3:9100 as the reply's instance; with no
            // quote, npos + 1 wraps to 0 and the whole query is used.
            const std::string instance = request.Query.substr(request.Query.find('"') + 1);
            return nvtest::HttpReply{
                200, R"({"status":"success","data":{"resultType":"vector","result":[{"metric":{"__name__":"node_load1","instance":")" +
                         instance.substr(0, instance.find('"')) + R"(","job":"node"},"value":[1700000000.1,"0.42"]}]}})"};
        });
        // The port is sent only once the server exists; the child then sleeps until a signal
        // arrives.
        const int port = server.port();
        (void)!::write(ports[1], &port, sizeof port);
        ::pause();  // until the parent ends it
        ::_exit(0);
    }
    // The parent blocks here until the child writes its port; a short read or end of file throws.
    if (::read(ports[0], &gServer.port, sizeof gServer.port) != sizeof gServer.port)
        throw std::runtime_error("the server did not start");
    ::close(ports[0]);
    ::close(ports[1]);
}

// Covers every thread of this process, the plug-in's network thread included; RUSAGE_SELF leaves
// out the child server.
double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Only the calling thread, so this isolates the time the polling thread itself spends in PollAll.
double ThreadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_TwoHundredSensorsEverySecond(benchmark::State& state) {
    constexpr int kWarmUpPasses = 2;
    constexpr int kPasses = 5;
    const std::string server = "http://127.0.0.1:" + std::to_string(gServer.port);
    nv::TGenPlugInList plugins;
    plugins.Add(std::make_unique<nv::TGenPlugIn>(kPrometheusClsid, CreatePlugIn(), 0));
    nv::TManualTime time;
    // The same manual time object serves both time roles; the manager is driven only by the
    // explicit PollAll calls.
    auto manager = std::make_unique<nv::TVarMgr>(time, time, &plugins, true);
    const char* sensorNames[] = {"Value", "Label", "Series", "Up"};
    // Indexed like sensorNames: Value gets two decimals, Label reads the instance label, Series
    // and Up get nothing extra.
    const char* extras[] = {"|Decimal=-2", "|Label=instance", "", ""};
    int number = 0;
    for (int q = 0; q < kQueries; ++q) {
        const std::string query = "node_load1{instance=\"host" + std::to_string(q) + ":9100\"}";
        // For q = 0, s = 1 this adds SENSOR#2|Prometheus.Label with sensor index 1 and parameters
        // ending in host0:9100"}|Label=instance.
        for (int s = 0; s < kSensorsPerQuery; ++s)
            manager->AddItem("SENSOR#" + std::to_string(++number) + "|Prometheus." + sensorNames[s], "1", "", false,
                             "Server=" + server + "|Query=" + query + extras[s], s, kPrometheusClsid);
    }

    using Clock = std::chrono::steady_clock;
    // An absolute deadline that advances one second per pass, so a slow pass shortens the next
    // sleep and the one-second rhythm holds.
    auto next = Clock::now();
    auto pass = [&] {
        manager->PollAll();
        next += std::chrono::seconds(1);
        std::this_thread::sleep_until(next);
    };
    for (auto _ : state) {
        for (int i = 0; i < kWarmUpPasses; ++i) pass();
        const long requestsBefore = gServer.requests->load();
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = Clock::now();
        double uiSeconds = 0;
        for (int i = 0; i < kPasses; ++i) {
            const double before = ThreadCpuSeconds();
            manager->PollAll();
            uiSeconds += ThreadCpuSeconds() - before;
            next += std::chrono::seconds(1);
            std::this_thread::sleep_until(next);
        }
        const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        state.SetIterationTime(wall);
        // For example, 0.05 s of processor time over 5.0 s of wall-clock time gives 1 % of one
        // core.
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
        state.counters["goal_percent"] = kCoreGoalPercent;
        // For example, 250 requests over 5 passes gives 50 queries per pass, one for each query
        // text.
        state.counters["queries_per_pass"] =
            static_cast<double>(gServer.requests->load() - requestsBefore) / kPasses;
        state.counters["ui_us_per_pass"] = 1e6 * uiSeconds / kPasses;
    }
    int answered = 0;
    for (int i = 0; i < manager->Count(); ++i)
        answered += manager->Items(i).Result().Kind == 0 || manager->Items(i).Result().StrValue != "n/a" ? 1 : 0;
    state.counters["sensors_answered"] = answered;
    // Released here, before the plug-in list it refers to is destroyed.
    manager.reset();
}
// One iteration of seven one-second passes; UseManualTime reports the wall-clock time set by
// SetIterationTime.
BENCHMARK(BM_TwoHundredSensorsEverySecond)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The fork comes first, while this process still has a single thread, since only the forking
    // thread survives in the child.
    StartChildServer();
    benchmark::Initialize(&argc, argv);
    // Unrecognised arguments end the program before any benchmark runs, with the child left for
    // PR_SET_PDEATHSIG to end.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::kill(gServer.pid, SIGTERM);
    ::waitpid(gServer.pid, nullptr, 0);
    return 0;
}
