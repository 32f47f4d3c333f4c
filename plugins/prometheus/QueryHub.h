// The queries of every Prometheus plug-in object in the process, shared:
// one entry per server and query, however many sensors ask for it, fetched
// on the library's worker thread. A poll only reads the entry's latest
// result and, when a new answer is due, queues a fetch; it never waits for
// the network.
//
// A fetch is due when none of the entry's fetches is running, the last one
// started at least kMinSpacing ago (so the sensors of one polling pass share
// one fetch) and the server's back-off allows it. The worker thread starts
// with the first fetch and stops when the hub goes, which is when the last
// plug-in object lets go of it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Backoff.h"
#include "QueryResult.h"
#include "ServerAddress.h"

namespace prometheus {

using Clock = std::chrono::steady_clock;

class THttpWorker;

// Per server: its back-off, shared by all its queries, and the failure that
// started it (what a query not yet asked answers meanwhile).
struct TServerState {
    TBackoff Backoff;
    std::shared_ptr<const TQueryResult> LastFailure;
};

// One query on one server. The names are fixed at creation; the rest is the
// hub's, read and written under its lock.
class TQueryEntry {
public:
    TQueryEntry(std::string server, std::string query, std::string url, std::vector<std::string> credentialNames,
                std::shared_ptr<TServerState> state);

    const std::string Server;  // base address, for messages
    const std::string Query;
    const std::string Url;
    const std::vector<std::string> CredentialNames;

private:
    friend class TQueryHub;
    std::shared_ptr<TServerState> State;
    std::shared_ptr<const TQueryResult> Result;
    int32_t TimeoutMs = 0;
    bool Running = false;
    bool Fetched = false;  // a fetch has completed
    Clock::time_point LastStart{};
};

// A fetch handed to the worker.
struct TFetch {
    std::shared_ptr<TQueryEntry> Entry;
    int32_t TimeoutMs = 0;
};

class TQueryHub {
    struct Private {};

public:
    static constexpr std::chrono::milliseconds kMinSpacing{500};

    // The process's hub, made when no plug-in object holds one.
    static std::shared_ptr<TQueryHub> Acquire();

    explicit TQueryHub(Private);
    ~TQueryHub();
    TQueryHub(const TQueryHub&) = delete;
    TQueryHub& operator=(const TQueryHub&) = delete;

    // The entry of `query` on `server`, shared with every other asker.
    // Throws std::runtime_error when no URL can be made of them.
    std::shared_ptr<TQueryEntry> Entry(const TServerAddress& server, const std::string& query);

    // The entry's latest result, at once; queues a fetch when one is due.
    std::shared_ptr<const TQueryResult> Poll(const std::shared_ptr<TQueryEntry>& entry, int32_t timeoutMs,
                                             Clock::time_point now);

    // Worker side: the fetches queued since the last call, and a fetch's end.
    std::vector<TFetch> TakeFetches();
    // Publishes the result and lets the entry fetch again; never throws (the
    // entry keeps its old result when memory runs out).
    void Complete(const std::shared_ptr<TQueryEntry>& entry, TQueryResult result, Clock::time_point now) noexcept;
    const std::filesystem::path& CredentialsFolder() const { return credentialsFolder_; }

private:
    template <typename Map>
    void SweepExpired(Map& map, size_t& sweepAt);

    const std::filesystem::path credentialsFolder_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::weak_ptr<TQueryEntry>> entries_;  // by URL
    std::unordered_map<std::string, std::weak_ptr<TServerState>> servers_;  // by base address
    size_t entriesSweepAt_ = 64;
    size_t serversSweepAt_ = 64;
    std::vector<TFetch> queued_;
    std::unique_ptr<THttpWorker> worker_;
};

}  // namespace prometheus
