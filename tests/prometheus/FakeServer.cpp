#include "FakeServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace nvtest {

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string FormDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string QueryField(const std::string& target) {
    const size_t mark = target.find('?');
    if (mark == std::string::npos) return {};
    size_t start = mark + 1;
    while (start <= target.size()) {
        size_t end = target.find('&', start);
        if (end == std::string::npos) end = target.size();
        const std::string field = target.substr(start, end - start);
        if (field.rfind("query=", 0) == 0) return FormDecode(field.substr(6));
        start = end + 1;
    }
    return {};
}

HttpRequest ParseRequest(const std::string& head) {
    HttpRequest request;
    const size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t a = first.find(' ');
    const size_t b = first.find(' ', a + 1);
    if (a != std::string::npos && b != std::string::npos) request.Target = first.substr(a + 1, b - a - 1);
    request.Path = request.Target.substr(0, request.Target.find('?'));
    request.Query = QueryField(request.Target);
    size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t end = head.find("\r\n", at);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(at, end - at);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            request.Headers[Lower(line.substr(0, colon))] = line.substr(v);
        }
        at = end + 2;
    }
    return request;
}

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 422: return "Unprocessable Entity";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

}  // namespace

int FreeLocalPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("no free local port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

FakeServer::FakeServer(Responder responder) : responder_(std::move(responder)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error("socket failed");
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 64) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("the fake server cannot listen");
    }
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread(&FakeServer::AcceptLoop, this);
}

FakeServer::~FakeServer() {
    {
        std::lock_guard lock(mutex_);
        stop_.store(true);
    }
    stopped_.notify_all();
    ::shutdown(listenFd_, SHUT_RDWR);
    acceptThread_.join();
    {
        std::lock_guard lock(mutex_);
        for (int fd : clientFds_) ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& thread : threads_) thread.join();
    for (int fd : clientFds_) ::close(fd);
    ::close(listenFd_);
}

std::vector<HttpRequest> FakeServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int FakeServer::requestsFor(const std::string& query) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const HttpRequest& request : requests_) count += request.Query == query ? 1 : 0;
    return count;
}

void FakeServer::AcceptLoop() {
    while (!stop_.load()) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (stop_.load()) return;
            continue;
        }
        std::lock_guard lock(mutex_);
        if (stop_.load()) {
            ::close(fd);
            return;
        }
        ++connections_;
        clientFds_.push_back(fd);
        threads_.emplace_back(&FakeServer::Serve, this, fd);
    }
}

bool FakeServer::WaitOrStop(int delayMs) {
    std::unique_lock lock(mutex_);
    return stopped_.wait_for(lock, std::chrono::milliseconds(delayMs), [&] { return stop_.load(); });
}

bool FakeServer::Send(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size() && !stop_.load()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return sent == bytes.size();
}

bool FakeServer::SendFiller(int fd, size_t bytes) {
    const std::string blanks(64 * 1024, ' ');
    while (bytes > 0) {
        const size_t now = std::min(bytes, blanks.size());
        if (!Send(fd, blanks.substr(0, now))) return false;
        bytes -= now;
    }
    return true;
}

void FakeServer::Serve(int fd) {
    std::string buffer;
    char chunk[4096];
    while (!stop_.load()) {
        const size_t end = buffer.find("\r\n\r\n");
        if (end == std::string::npos) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            buffer.append(chunk, static_cast<size_t>(n));
            continue;
        }
        HttpRequest request = ParseRequest(buffer.substr(0, end));
        buffer.erase(0, end + 4);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        const HttpReply reply = responder_(request);
        if (reply.DelayMs > 0 && WaitOrStop(reply.DelayMs)) break;
        std::string head = "HTTP/1.1 " + std::to_string(reply.Status) + " " + Reason(reply.Status) +
                           "\r\nContent-Type: application/json\r\n";
        head += reply.SendLength ? "Content-Length: " + std::to_string(reply.Body.size() + reply.Filler) + "\r\n"
                                 : std::string("Connection: close\r\n");
        head += "\r\n";
        // One write: a head sent alone would wait for the client's delayed ack.
        if (!Send(fd, head + reply.Body) || !SendFiller(fd, reply.Filler) || !reply.SendLength) break;
    }
    ::shutdown(fd, SHUT_RDWR);
}

}  // namespace nvtest
