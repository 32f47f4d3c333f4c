// Credentials files: found by host and port, read only when private to the
// user, refused with a message otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "Credentials.h"
#include "TempDir.h"

namespace {

using prometheus::LoadCredentials;
using prometheus::TCredentials;

class PrometheusCredentials : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text, mode_t mode = 0600) {
        const std::string path = (dir.path() / name).string();
        std::ofstream(path) << text;
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::string RefusalOf(const std::vector<std::string>& names) {
        try {
            LoadCredentials(dir.path(), names);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "(accepted)";
    }

    nvtest::TempDir dir;
};

TEST_F(PrometheusCredentials, HostAndPortComeBeforeTheHostAlone) {
    EXPECT_EQ(LoadCredentials(dir.path(), {"prom:9090", "prom"}).File, "");  // none: no credentials
    Write("prom", "user = bob\npassword = hunter2\n");
    TCredentials found = LoadCredentials(dir.path(), {"prom:9090", "prom"});
    EXPECT_EQ(found.User, "bob");
    EXPECT_EQ(found.Password, "hunter2");
    EXPECT_EQ(found.File, (dir.path() / "prom").string());

    Write("prom:9090", "# the proxy's token\n\n  token =  abc.def.ghi  \r\nca = /etc/ssl/ours.pem\n");
    found = LoadCredentials(dir.path(), {"prom:9090", "prom"});
    EXPECT_EQ(found.User, "");
    EXPECT_EQ(found.Token, "abc.def.ghi");
    EXPECT_EQ(found.CaFile, "/etc/ssl/ours.pem");
}

TEST_F(PrometheusCredentials, FilesOthersMayReadOrThatDoNotParseAreRefused) {
    struct Row {
        const char* text;
        mode_t mode;
        const char* reason;
    };
    const Row rows[] = {
        {"user = a\npassword = b\n", 0644, "may be read by others"},
        {"user = a\npassword = b\n", 0620, "may be read by others"},
        {"user = a\npassword = b\n", 0604, "may be read by others"},
        {"user = a\nsecret = b\n", 0600, "line 2: unknown name \"secret\""},
        {"just text\n", 0600, "line 1: expected \"name = value\""},
        {"password = b\n", 0600, "a password needs a user"},
        {"user = a\ntoken = t\n", 0600, "either user and password or a token"},
        {"user =\npassword = b\n", 0600, "the user is empty"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Write("host", row.text, row.mode);
        const std::string refusal = RefusalOf({"host"});
        EXPECT_NE(refusal.find(row.reason), std::string::npos) << refusal;
    }
    // Not a plain file.
    std::filesystem::remove(dir.path() / "host");
    std::filesystem::create_directory(dir.path() / "host");
    EXPECT_NE(RefusalOf({"host"}).find("not a plain file"), std::string::npos);
    // A name that would leave the folder is never opened.
    EXPECT_EQ(RefusalOf({"..", "a/b"}), "(accepted)");
}

TEST_F(PrometheusCredentials, TheFolderFollowsXdgConfigHome) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir.str().c_str(), 1);
    EXPECT_EQ(prometheus::CredentialsFolder(), dir.path() / "vorletted" / "prometheus");
    ::setenv("XDG_CONFIG_HOME", "relative/not/allowed", 1);
    EXPECT_NE(prometheus::CredentialsFolder(), std::filesystem::path("relative/not/allowed/vorletted/prometheus"));
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
