/*
 * Keeps one hub per process with registries of query entries by URL and server states by base
 * address, both held weakly, so sensors asking the same query share one entry and all queries on a
 * server share one back-off. Plug-in objects call Poll, which reads an entry's cached result under
 * mutex_ and, when a fetch is due, queues a TFetch and wakes the worker, which is created on first
 * use. The worker drains the queue with TakeFetches and reports each end through Complete, which
 * updates the back-off and publishes a new immutable result. Entry fields other than the fixed
 * names are touched only under mutex_.
 */
#include "QueryHub.h"

#include <utility>

#include "Credentials.h"
#include "CurlRuntime.h"
#include "HttpWorker.h"

namespace prometheus {

// A new entry starts with a Server-kind failure, so its first poll has something to answer, and
// Fetched stays false.
TQueryEntry::TQueryEntry(std::string server, std::string query, std::string url,
                         std::vector<std::string> credentialNames, std::shared_ptr<TServerState> state)
    : Server(std::move(server)),
      Query(std::move(query)),
      Url(std::move(url)),
      CredentialNames(std::move(credentialNames)),
      State(std::move(state)),
      Result(std::make_shared<const TQueryResult>(
          FailedResult(TFailure::Server, Server + ": waiting for the first answer"))) {}

// The weak_ptr lets the hub die with its last holder, after which the next Acquire builds a fresh
// one. The mutex keeps two first callers from building two hubs.
std::shared_ptr<TQueryHub> TQueryHub::Acquire() {
    static std::mutex mutex;
    static std::weak_ptr<TQueryHub> current;
    std::lock_guard lock(mutex);
    std::shared_ptr<TQueryHub> hub = current.lock();
    if (!hub) {
        hub = std::make_shared<TQueryHub>(Private{});
        current = hub;
    }
    return hub;
}

TQueryHub::TQueryHub(Private) : credentialsFolder_(prometheus::CredentialsFolder()) { InitCurlRuntime(); }

// The worker is taken out under the lock but destroyed outside it. Its destructor joins the
// thread, which may be waiting for mutex_ in TakeFetches or Complete, so holding the lock here
// would deadlock.
TQueryHub::~TQueryHub() {
    // Stop and join the worker before anything it reaches goes; the worker
    // calls back into the hub, so the lock is not held meanwhile.
    std::unique_ptr<THttpWorker> worker;
    {
        std::lock_guard lock(mutex_);
        worker = std::move(worker_);
    }
    worker.reset();
}

template <typename Map>
void TQueryHub::SweepExpired(Map& map, size_t& sweepAt) {
    if (map.size() < sweepAt) return;
    std::erase_if(map, [](const auto& item) { return item.second.expired(); });
    // For example, 100 survivors set the next sweep at 200; the threshold never drops below 64.
    sweepAt = std::max<size_t>(64, map.size() * 2);
}

std::shared_ptr<TQueryEntry> TQueryHub::Entry(const TServerAddress& server, const std::string& query) {
    // Built before locking; a throw here leaves the hub unchanged.
    std::string url = InstantQueryUrl(server, query);
    std::lock_guard lock(mutex_);
    // An expired weak_ptr falls through and is replaced below.
    if (auto found = entries_.find(url); found != entries_.end())
        if (auto entry = found->second.lock()) return entry;

    std::shared_ptr<TServerState> state;
    if (auto found = servers_.find(server.Base); found != servers_.end()) state = found->second.lock();
    if (!state) {
        // Sweeps only when a state must be made, and before inserting it, so the new state
        // survives.
        SweepExpired(servers_, serversSweepAt_);
        state = std::make_shared<TServerState>();
        servers_[server.Base] = state;
    }
    SweepExpired(entries_, entriesSweepAt_);
    // Only the entries own the server state; servers_ holds it weakly.
    auto entry = std::make_shared<TQueryEntry>(server.Base, query, url, server.CredentialNames, std::move(state));
    entries_[std::move(url)] = entry;
    return entry;
}

std::shared_ptr<const TQueryResult> TQueryHub::Poll(const std::shared_ptr<TQueryEntry>& entry, int32_t timeoutMs,
                                                    Clock::time_point now) {
    THttpWorker* wake = nullptr;
    std::shared_ptr<const TQueryResult> result;
    {
        std::lock_guard lock(mutex_);
        result = entry->Result;
        // Example: two sensors polling the same query 10 ms apart both get the cached result, and
        // only the first queues a fetch.
        if (entry->Running || now - entry->LastStart < kMinSpacing) return result;
        TServerState& server = *entry->State;
        // An entry that has never completed a fetch answers the server's last failure instead of
        // its waiting placeholder.
        if (!server.Backoff.Allows(now)) {
            // A query first asked while its server is left alone says why.
            return entry->Fetched || !server.LastFailure ? result : server.LastFailure;
        }
        if (!worker_) worker_ = std::make_unique<THttpWorker>(*this);
        queued_.push_back(TFetch{entry, timeoutMs});
        // Set before the worker sees the fetch, so a second fetch is never queued for the same
        // entry.
        entry->Running = true;
        entry->LastStart = now;
        entry->TimeoutMs = timeoutMs;
        wake = worker_.get();
    }
    // Called after the lock is released because the worker takes mutex_ in TakeFetches. The worker
    // lives until the hub's destructor, so the pointer is still valid.
    wake->Wake();
    return result;
}

std::vector<TFetch> TQueryHub::TakeFetches() {
    std::vector<TFetch> fetches;
    std::lock_guard lock(mutex_);
    fetches.swap(queued_);
    return fetches;
}

void TQueryHub::Complete(const std::shared_ptr<TQueryEntry>& entry, TQueryResult result,
                         Clock::time_point now) noexcept {
    std::lock_guard lock(mutex_);
    TBackoff& backoff = entry->State->Backoff;
    // Server failures count against the back-off, Local failures leave it unchanged, and any other
    // outcome resets it.
    if (result.Failure == TFailure::Server) {
        backoff.Failed(now);
    } else if (result.Failure != TFailure::Local) {
        // The server answered, even when it refused the query.
        backoff.Succeeded();
    }
    try {
        const bool server = result.Failure == TFailure::Server;
        if (server && !backoff.Allows(now)) {
            // The wait is rounded up, so a retry due in 2.3 s reads "asked again in 3 s".
            const auto wait = std::chrono::ceil<std::chrono::seconds>(backoff.RetryAt() - now).count();
            result.Error += " (asked again in " + std::to_string(wait) + " s)";
        }
        entry->Result = std::make_shared<const TQueryResult>(std::move(result));
        // Fresh queries on this server then report this failure while the back-off holds.
        if (server) entry->State->LastFailure = entry->Result;
    } catch (...) {
    }
    // Runs even when publishing threw, so the entry is never left Running and can be fetched
    // again.
    if (backoff.Failures() == 0) entry->State->LastFailure.reset();
    entry->Running = false;
    entry->Fetched = true;
}

}  // namespace prometheus
