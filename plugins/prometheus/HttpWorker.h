// The library's one network thread: runs the hub's fetches side by side on
// one curl multi handle, which keeps connections to each server alive
// between passes (and multiplexes them where the server speaks HTTP/2), and
// hands each answer back to the hub. A stalled server holds up only its own
// transfers, each ended by its Timeout.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "QueryHub.h"

namespace prometheus {

// Answers larger than this are refused, not read: an instant query that
// needs more is asking for far more series than a sensor can show.
inline constexpr size_t kMaxAnswerBytes = 8 * 1024 * 1024;

class THttpWorker {
public:
    // Starts the thread; throws when curl or the thread cannot be set up.
    explicit THttpWorker(TQueryHub& hub);
    // Drops the transfers still running and joins the thread.
    ~THttpWorker();
    THttpWorker(const THttpWorker&) = delete;
    THttpWorker& operator=(const THttpWorker&) = delete;

    // Makes the thread look for new fetches; callable from any thread.
    void Wake() noexcept;

    struct TTransfer;

private:
    void Run() noexcept;
    void Start(TFetch fetch);
    void Finish(CURL* easy, CURLcode code);
    // Ends a fetch that could not run; never throws.
    void Abandon(const std::shared_ptr<TQueryEntry>& entry, const char* why) noexcept;
    CURL* TakeEasyHandle();
    void ReturnEasyHandle(CURL* easy);

    TQueryHub& hub_;
    CURLM* multi_ = nullptr;
    std::atomic<bool> stop_{false};
    std::unordered_map<CURL*, std::unique_ptr<TTransfer>> running_;
    std::vector<CURL*> idle_;  // finished handles kept for the next fetches
    curl_slist* headers_ = nullptr;
    std::thread thread_;
};

}  // namespace prometheus
