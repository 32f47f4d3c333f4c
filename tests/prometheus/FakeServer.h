// A small HTTP/1.1 server on a free local port for the plug-in's error
// paths: each request's answer comes from the test's responder; requests and
// connections are counted. Keep-alive is honoured, a delayed answer waits
// until its time or until the server stops, whichever comes first.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nvtest {

struct HttpRequest {
    std::string Target;  // as sent: path and query
    std::string Path;
    std::string Query;   // the decoded value of the "query" field
    std::map<std::string, std::string> Headers;  // names in lower case
};

struct HttpReply {
    int Status = 200;
    std::string Body;
    int DelayMs = 0;
    // Blanks sent after Body, streamed (a large answer without holding it).
    size_t Filler = 0;
    // Without a length the body ends when the connection closes.
    bool SendLength = true;
};

class FakeServer {
public:
    using Responder = std::function<HttpReply(const HttpRequest&)>;

    explicit FakeServer(Responder responder);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::vector<HttpRequest> requests() const;
    // Requests whose decoded query equals `query`.
    int requestsFor(const std::string& query) const;
    int connections() const { return connections_.load(); }

private:
    void AcceptLoop();
    void Serve(int fd);
    bool Send(int fd, const std::string& bytes);
    bool SendFiller(int fd, size_t bytes);
    bool WaitOrStop(int delayMs);

    Responder responder_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::vector<HttpRequest> requests_;
    std::vector<int> clientFds_;
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
};

// A free local TCP port (bound and released again; taken by the next user).
int FreeLocalPort();

}  // namespace nvtest
