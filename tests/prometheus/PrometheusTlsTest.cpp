// https: a server whose certificate nobody vouches for is refused; the CA
// named in the server's credentials file makes it trusted.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "FakeServer.h"
#include "PrometheusTestSupport.h"
#include "TempDir.h"

namespace {

using nvtest::IsNotAvailable;
using nvtest::kValueSensor;
using nvtest::LastErrorOf;

// Tries a TCP connection to the loopback port and answers true once something is listening there.
// The socket is closed either way.
bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

using PrometheusTls = nvtest::PrometheusTest;

// Creates a self-signed certificate and serves a canned answer over https with openssl s_server.
// It then checks that the plug-in refuses the server with a certificate error, and that it accepts
// the server once the server's credentials file names that certificate as the CA.
TEST_F(PrometheusTls, HttpsCertificatesAreVerified) {
    const std::string openssl = nvtest::FindProgram("openssl");
    ASSERT_FALSE(openssl.empty()) << "the program openssl is not installed; scripts/install-deps.sh --tests installs it";
    nvtest::TempDir dir;
    const auto cert = (dir.path() / "cert.pem").string();
    const auto key = (dir.path() / "key.pem").string();
    {
        nvtest::ChildProcess make(openssl,
                                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                                   "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                                  (dir.path() / "req.log").string());
        // Waits up to 30 s for openssl to finish, and the existence of the certificate is what
        // decides success.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (make.Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(std::filesystem::exists(cert)) << make.logText();
    }
    // openssl's own small web server answers files below its folder.
    const auto site = dir.path() / "site";
    std::filesystem::create_directories(site / "api" / "v1");
    // With -WWW, the server maps the request path to a file below site. So this file name matches
    // exactly the path and query that InstantQueryUrl builds for the query "tls".
    std::ofstream(site / "api" / "v1" / "query?query=tls")
        << R"({"status":"success","data":{"resultType":"scalar","result":[1700000000,"3"]}})";
    const int port = nvtest::FreeLocalPort();
    nvtest::ChildProcess server(openssl,
                                {"s_server", "-WWW", "-quiet", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                                 cert, "-key", key},
                                (dir.path() / "server.log").string(), site.string());
    // The server is started in the background, so the test waits until the port accepts
    // connections before the plug-in tries it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Accepts(port) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Accepts(port)) << server.logText();

    nvtest::TempDir config;
    // Must come before CreateStarted, because the plug-in reads XDG_CONFIG_HOME when its first
    // object starts.
    const nvtest::ScopedConfigHome home(config.path());
    auto plug = CreateStarted();
    ASSERT_TRUE(plug);
    const std::string params = "Server=https://127.0.0.1:" + std::to_string(port) + "|Query=tls|Decimal=0";
    EXPECT_TRUE(IsNotAvailable(nvtest::FirstAnswer(plug.get(), kValueSensor, params)));
    EXPECT_NE(LastErrorOf(plug.get()).find("certificate"), std::string::npos) << LastErrorOf(plug.get());

    // Names the file host:port, the first of the address's credential names, and points ca at the
    // self-signed certificate. The next polls should then read the canned value 3.
    home.WriteCredentials("127.0.0.1:" + std::to_string(port), "ca = " + cert + "\n", 0600);
    const auto answer = nvtest::PollUntil(plug.get(), kValueSensor, params,
                                          [](const nvtest::PollAnswer& a) { return !IsNotAvailable(a); });
    EXPECT_EQ(answer.kind, 0) << LastErrorOf(plug.get());
    EXPECT_EQ(answer.numValue, 3);
}

}  // namespace
