/*
 * Checks a server address with libcurl's URL API and builds the instant-query URL from it.
 * ParseServerAddress lowers the scheme and host to lower case, drops trailing slashes from the
 * path and derives the credential-file names. InstantQueryUrl then appends "/api/v1/query" to that
 * Base and adds the encoded query. UrlHandle frees each CURLU handle on every path, including
 * thrown errors.
 */
#include "ServerAddress.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace prometheus {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

UrlHandle NewUrl() {
    // curl_url returns null only when it cannot allocate.
    UrlHandle url(curl_url());
    if (!url) throw std::runtime_error("Out of memory");
    return url;
}

// A part of the URL, empty when it has none.
std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
    char* text = nullptr;
    // Any curl error, such as a part the URL lacks, gives an empty string; returned text is
    // allocated by curl and must be released with curl_free.
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

TServerAddress ParseServerAddress(const std::string& server) {
    const std::string quoted = "The server address \"" + server + "\" ";
    if (server.empty()) throw std::runtime_error("No server address given");
    UrlHandle url = NewUrl();
    // Flags 0 means no default scheme is assumed, so the text itself must carry a scheme.
    if (curl_url_set(url.get(), CURLUPART_URL, server.c_str(), 0) != CURLUE_OK)
        throw std::runtime_error(quoted + "is not a URL such as http://localhost:9090");
    const std::string scheme = LowerAscii(Part(url.get(), CURLUPART_SCHEME));
    if (scheme != "http" && scheme != "https") throw std::runtime_error(quoted + "must start with http:// or https://");
    const std::string host = LowerAscii(Part(url.get(), CURLUPART_HOST));
    if (host.empty()) throw std::runtime_error(quoted + "names no host");
    if (!Part(url.get(), CURLUPART_USER).empty() || !Part(url.get(), CURLUPART_PASSWORD).empty())
        throw std::runtime_error(quoted +
                                 "holds a user name or password; put them into the server's credentials file");
    if (!Part(url.get(), CURLUPART_QUERY).empty() || !Part(url.get(), CURLUPART_FRAGMENT).empty())
        throw std::runtime_error(quoted + "must not hold a query (?) or fragment (#)");

    // The path may lead to a server behind a proxy's prefix; a trailing "/"
    // is dropped so "/api/v1/query" follows it cleanly.
    std::string path = Part(url.get(), CURLUPART_PATH);
    while (!path.empty() && path.back() == '/') path.pop_back();
    // Empty unless the address spells out a port; the scheme's default port is not filled in.
    const std::string port = Part(url.get(), CURLUPART_PORT);

    TServerAddress address;
    address.Base = scheme + "://" + host + (port.empty() ? "" : ":" + port) + path;
    // The name with the port comes first, so it is looked up before the bare host.
    if (!port.empty()) address.CredentialNames.push_back(host + ":" + port);
    address.CredentialNames.push_back(host);
    return address;
}

std::string InstantQueryUrl(const TServerAddress& address, const std::string& query) {
    UrlHandle url = NewUrl();
    // Parsing the joined text again lets curl check the combined URL before the query is added.
    const std::string base = address.Base + "/api/v1/query";
    if (curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK)
        throw std::runtime_error("The server address \"" + address.Base + "\" is not a URL");
    // With URLENCODE and APPENDQUERY curl keeps the first "=" and encodes
    // everything else of the query ("&", "+", "#", quotes, spaces).
    const std::string field = "query=" + query;
    if (curl_url_set(url.get(), CURLUPART_QUERY, field.c_str(), CURLU_URLENCODE | CURLU_APPENDQUERY) != CURLUE_OK)
        throw std::runtime_error("The query cannot be put into a URL");
    // The full URL is read back from curl, and an empty result is reported as a failure rather
    // than returned.
    std::string full = Part(url.get(), CURLUPART_URL);
    if (full.empty()) throw std::runtime_error("The query cannot be put into a URL");
    return full;
}

}  // namespace prometheus
