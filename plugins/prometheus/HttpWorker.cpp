/*
 * Runs Prometheus queries over HTTP on one background thread that drives a libcurl multi handle.
 * Each round, the thread takes the queued fetches from the hub and starts a transfer for each. It
 * then lets libcurl make progress and passes each finished transfer's result back through
 * hub_.Complete. Between rounds it sleeps in curl_multi_poll until Wake, network activity or the
 * idle timeout. running_ maps each active easy handle to its TTransfer, and idle_ pools finished
 * handles. Both are used only by the thread, and by the destructor after the thread has joined.
 */
#include "HttpWorker.h"

#include <pthread.h>

#include <stdexcept>
#include <string>

#include "Credentials.h"

namespace prometheus {

namespace {

// Finished handles kept for reuse; more than this go.
constexpr size_t kIdleHandles = 16;
// Transfers per server at the same time; further ones wait for a connection
// instead of opening more.
constexpr long kConnectionsPerServer = 6;
// The thread wakes this often when nothing happens (a wake-up or a transfer
// ends the wait sooner).
constexpr int kIdleWaitMs = 10000;

constexpr const char* kUserAgent = "NV2Gen_Prometheus/1.0";

}  // namespace

// Lives in running_ behind a unique_ptr, so its address stays fixed while libcurl writes into Body
// and ErrorText through the pointers set in Start.
struct THttpWorker::TTransfer {
    std::shared_ptr<TQueryEntry> Entry;
    int32_t TimeoutMs = 0;
    std::string Body;
    bool TooLarge = false;
    char ErrorText[CURL_ERROR_SIZE] = {};
};

namespace {

// libcurl calls this for each piece of the body; it is noexcept because it runs inside C code.
// TooLarge records why the transfer stopped, so Finish reports an oversize answer rather than a
// generic error. An allocation failure while appending is reported the same way.
size_t WriteBody(char* data, size_t size, size_t count, void* user) noexcept {
    auto* transfer = static_cast<THttpWorker::TTransfer*>(user);
    const size_t bytes = size * count;
    if (transfer->Body.size() + bytes > kMaxAnswerBytes) {
        transfer->TooLarge = true;
        return 0;  // anything but `bytes` ends the transfer
    }
    try {
        transfer->Body.append(data, bytes);
    } catch (...) {
        transfer->TooLarge = true;
        return 0;
    }
    return bytes;
}

// Rounds down, so 3 MiB plus one byte reads "3 MB".
std::string Megabytes(size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MB"; }

// A curl_slist of the request headers every fetch sends.
curl_slist* RequestHeaders() {
    curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
    if (!headers) throw std::runtime_error("Out of memory");
    return headers;
}

}  // namespace

THttpWorker::THttpWorker(TQueryHub& hub) : hub_(hub) {
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("The network library cannot be started");
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerServer);
    try {
        headers_ = RequestHeaders();
        // The thread starts last because Run uses multi_ and headers_ at once. If starting it
        // throws, both are freed here, since the destructor does not run after a constructor
        // fails.
        thread_ = std::thread(&THttpWorker::Run, this);
    } catch (...) {
        curl_slist_free_all(headers_);
        curl_multi_cleanup(multi_);
        throw;
    }
    // Linux thread names hold at most 15 characters, and this one fits.
    pthread_setname_np(thread_.native_handle(), "nv-prometheus");
}

THttpWorker::~THttpWorker() {
    // stop_ is set before Wake so the woken thread sees it and leaves its loop. Handles are freed
    // only after the join, since the thread uses them until then.
    stop_.store(true);
    Wake();
    if (thread_.joinable()) thread_.join();
    // Transfers still running end here without any result reaching the hub. Each handle is removed
    // from the multi handle before it is cleaned up.
    for (auto& [easy, transfer] : running_) {
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
    }
    running_.clear();
    for (CURL* easy : idle_) curl_easy_cleanup(easy);
    curl_multi_cleanup(multi_);
    // The header list goes last because libcurl does not copy it and every handle pointed at it.
    curl_slist_free_all(headers_);
}

void THttpWorker::Wake() noexcept { curl_multi_wakeup(multi_); }

void THttpWorker::Run() noexcept {
    while (!stop_.load()) {
        std::vector<TFetch> fetches;
        try {
            fetches = hub_.TakeFetches();
        } catch (...) {
            // Out of memory: the fetches stay queued for the next round.
        }
        for (TFetch& fetch : fetches) {
            try {
                Start(fetch);
            } catch (const std::exception& e) {
                Abandon(fetch.Entry, e.what());
            } catch (...) {
                Abandon(fetch.Entry, "The transfer cannot start");
            }
        }
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        // Finished transfers are collected after each perform, and messages other than DONE are
        // skipped.
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            const CURLcode code = message->data.result;
            Finish(easy, code);
        }
        // Checked again so that a stop requested during the round does not wait up to kIdleWaitMs
        // in the poll.
        if (stop_.load()) break;
        curl_multi_poll(multi_, nullptr, 0, kIdleWaitMs, nullptr);
    }
}

void THttpWorker::Abandon(const std::shared_ptr<TQueryEntry>& entry, const char* why) noexcept {
    TQueryResult result;
    try {
        // If even the message cannot be built, the result still carries the Local failure kind.
        result = FailedResult(TFailure::Local, entry->Server + ": " + why);
    } catch (...) {
        result.Failure = TFailure::Local;
    }
    hub_.Complete(entry, std::move(result), Clock::now());
}

CURL* THttpWorker::TakeEasyHandle() {
    // With an empty pool a new handle is made; it may be null, which Start treats as a failure.
    if (idle_.empty()) return curl_easy_init();
    CURL* easy = idle_.back();
    idle_.pop_back();
    return easy;
}

void THttpWorker::ReturnEasyHandle(CURL* easy) {
    if (idle_.size() >= kIdleHandles) {
        curl_easy_cleanup(easy);
        return;
    }
    // Reset clears every option, so a reused handle keeps no URL, credentials or CA file from its
    // last transfer.
    curl_easy_reset(easy);
    try {
        idle_.push_back(easy);
    } catch (...) {
        curl_easy_cleanup(easy);
    }
}

void THttpWorker::Start(TFetch fetch) {
    const TQueryEntry& entry = *fetch.Entry;
    auto transfer = std::make_unique<TTransfer>();
    transfer->Entry = fetch.Entry;
    transfer->TimeoutMs = fetch.TimeoutMs;

    TCredentials credentials;
    try {
        // Credentials are read for every fetch, so an edited file takes effect at the next fetch.
        // A bad file completes the entry as a Local failure before any handle is taken.
        credentials = LoadCredentials(hub_.CredentialsFolder(), entry.CredentialNames);
    } catch (const std::exception& e) {
        hub_.Complete(fetch.Entry, FailedResult(TFailure::Local, e.what()), Clock::now());
        return;
    }

    CURL* easy = TakeEasyHandle();
    if (!easy) throw std::runtime_error("The network library cannot start a transfer");
    TTransfer* t = transfer.get();
    curl_easy_setopt(easy, CURLOPT_URL, entry.Url.c_str());
    // Only HTTP and HTTPS are allowed and redirects are not followed. NOSIGNAL keeps libcurl's
    // timeouts from using signals in this multi-threaded process.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A name lookup still running when the library stops is left to finish
    // on its own instead of being waited for.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(fetch.TimeoutMs));
    // The same limit bounds both the connection and the whole transfer; a 5000 ms fetch gives 5000
    // ms to each.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(fetch.TimeoutMs));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!credentials.CaFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, credentials.CaFile.c_str());
    // A token takes precedence over user and password. libcurl copies string options, so the local
    // credentials may go away once Start returns.
    if (!credentials.Token.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_BEARER);
        curl_easy_setopt(easy, CURLOPT_XOAUTH2_BEARER, credentials.Token.c_str());
    } else if (!credentials.User.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(easy, CURLOPT_USERNAME, credentials.User.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, credentials.Password.c_str());
    }
    // An empty string offers every encoding libcurl can decode.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // This limit lets libcurl refuse an answer whose announced length is too large. WriteBody
    // enforces the same limit when no length is announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers_);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->ErrorText);

    try {
        running_.emplace(easy, std::move(transfer));
    } catch (...) {
        // The handle is cleaned up here directly, and the exception reaches Run, which abandons
        // the fetch.
        curl_easy_cleanup(easy);
        throw;
    }
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        running_.erase(easy);
        // Erasing destroys the transfer and the handle goes back to the pool. Run abandons the
        // fetch when the exception reaches it.
        ReturnEasyHandle(easy);
        throw std::runtime_error("The network library cannot start a transfer");
    }
}

void THttpWorker::Finish(CURL* easy, CURLcode code) {
    // The handle leaves the multi handle first. A handle not found in running_ just goes back to
    // the pool.
    curl_multi_remove_handle(multi_, easy);
    const auto found = running_.find(easy);
    if (found == running_.end()) {
        ReturnEasyHandle(easy);
        return;
    }
    std::unique_ptr<TTransfer> transfer = std::move(found->second);
    running_.erase(found);
    long status = 0;
    // The status is read before the handle is returned, because returning it resets the handle.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    ReturnEasyHandle(easy);

    const TQueryEntry& entry = *transfer->Entry;
    TQueryResult result;
    try {
        // Oversize is checked first, because WriteBody's abort arrives as a write error that would
        // otherwise read as a server failure.
        if (transfer->TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            result = FailedResult(TFailure::Query, entry.Server + ": the answer to the query \"" + entry.Query +
                                                       "\" is larger than " + Megabytes(kMaxAnswerBytes) +
                                                       "; ask for fewer series");
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            result = FailedResult(TFailure::Server, entry.Server + ": no answer within " +
                                                        std::to_string(transfer->TimeoutMs) + " ms");
        } else if (code != CURLE_OK) {
            // The error buffer's text is used when libcurl wrote one; otherwise the generic text
            // for the code is used.
            const char* why = transfer->ErrorText[0] ? transfer->ErrorText : curl_easy_strerror(code);
            result = FailedResult(TFailure::Server, entry.Server + ": " + why);
        } else {
            // Only a transfer that ended without error has its status and body judged by
            // ReadQueryAnswer.
            result = ReadQueryAnswer(entry.Server, entry.Query, status, transfer->Body);
        }
    } catch (...) {
        result = TQueryResult{};  // a server failure without words: memory ran out
    }
    transfer->Body = std::string();  // a large answer goes before the next transfer
    hub_.Complete(transfer->Entry, std::move(result), Clock::now());
}

}  // namespace prometheus
