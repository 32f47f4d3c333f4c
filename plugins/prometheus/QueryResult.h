// What one instant query brought back, reduced to what the sensors show:
// whether the server answered, the one value when there is one, the number
// of series and the labels of the first. Immutable once made; polls share it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace prometheus {

// Why a query gave no result. A failing server (unreachable, timed out,
// HTTP 5xx, an answer that is not Prometheus') is waited for after repeated
// failures; a refused query (Prometheus' own error for a bad query, an
// answer too large) is not, the server itself is fine; a local failure
// (refused credentials) never reached the server and tells nothing about it.
enum class TFailure { None, Server, Query, Local };

struct TQueryResult {
    TFailure Failure = TFailure::Server;
    std::string Error;  // the reason when Failure is not None

    size_t SeriesCount = 0;
    std::optional<double> Value;  // the one finite sample of a scalar or a vector of one
    std::string ValueError;       // why Value is empty when the query answered
    std::vector<std::pair<std::string, std::string>> FirstLabels;

    bool Answered() const { return Failure == TFailure::None; }
    // The label's value on the first series, or nullptr.
    const std::string* FirstLabel(std::string_view name) const;
};

TQueryResult FailedResult(TFailure failure, std::string error);

// Reads an answer of /api/v1/query. `server` and `query` name them in
// messages. Bad input never throws: a body that is not Prometheus' answer
// gives a server failure with the reason.
TQueryResult ReadQueryAnswer(const std::string& server, const std::string& query, long httpStatus,
                             std::string_view body);

}  // namespace prometheus
