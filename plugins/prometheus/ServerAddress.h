// A Prometheus server's address as the layout gives it, checked and taken
// apart by libcurl's URL parser: the base every query URL grows from, and
// the names its credentials file may have.
#pragma once

#include <string>
#include <vector>

namespace prometheus {

struct TServerAddress {
    // scheme://host[:port][/path] without a trailing "/": the key of the
    // server's back-off and the name in messages.
    std::string Base;
    // "host:port" when the address names a port, then "host" (lower case).
    std::vector<std::string> CredentialNames;
};

// Checks an http or https address; throws std::runtime_error with a message
// for the user when it is not one (another scheme, no host, user or password
// inside the address, a query or fragment).
TServerAddress ParseServerAddress(const std::string& server);

// The instant-query URL of `query` on the server: Base + "/api/v1/query"
// with the query URL-encoded. Throws std::runtime_error when curl refuses.
std::string InstantQueryUrl(const TServerAddress& address, const std::string& query);

}  // namespace prometheus
