/*
 * Turns the HTTP status and body of a Prometheus instant query into a TQueryResult.
 * ReadQueryAnswer parses the JSON and sorts out transport, server and query errors. ReadData then
 * reads the "data" object by its resultType, and ReadOneValue with SampleNumber turns one
 * [timestamp, "value"] pair into Value or ValueError. A failure sets Failure and Error through
 * FailedResult. An answered query keeps Failure at None and reports a missing number only through
 * ValueError, so callers can tell a failing server from a query that has no single value.
 */
#include "QueryResult.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace prometheus {

namespace {

using nlohmann::json;

// A string member of an object, or empty.
std::string StringMember(const json& object, const char* name) {
    // A non-object input, a missing member and a non-string member all give an empty string, so
    // callers cannot tell them apart from an empty text.
    if (!object.is_object()) return {};
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A sample as Prometheus writes it, [timestamp, "value"]; the value may be
// "NaN", "+Inf" or "-Inf".
std::optional<double> SampleNumber(const json& sample, std::string& text) {
    // Anything but a two-element array is not a sample, and text is left unchanged in that case.
    if (!sample.is_array() || sample.size() != 2) return std::nullopt;
    const json& value = sample[1];
    if (value.is_number()) {
        // A bare JSON number is accepted too, and its dumped form becomes the text shown in
        // messages.
        text = value.dump();
        return value.get<double>();
    }
    if (!value.is_string()) return std::nullopt;
    text = value.get<std::string>();
    std::string_view digits(text);
    // from_chars takes no leading "+", so "+Inf" is cut to "Inf", which it reads as infinity, just
    // as it reads "NaN" as not-a-number; text keeps the original "+Inf" for the message.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole text must be the number, so "12abc" stops early and is refused.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

// Only string label values are kept, in the object's iteration order; other values, or a missing
// or non-object "metric", leave FirstLabels as it is.
void ReadFirstLabels(const json& series, TQueryResult& result) {
    if (!series.is_object()) return;
    const auto metric = series.find("metric");
    if (metric == series.end() || !metric->is_object()) return;
    for (const auto& [name, value] : metric->items())
        if (value.is_string()) result.FirstLabels.emplace_back(name, value.get<std::string>());
}

void ReadOneValue(const json& sample, const std::string& quoted, TQueryResult& result) {
    std::string text;
    const auto number = SampleNumber(sample, text);
    if (!number) {
        result.ValueError = "The value of the query " + quoted + " is not a number";
    } else if (!std::isfinite(*number)) {
        result.ValueError = "The value of the query " + quoted + " is " + text;
    } else {
        result.Value = *number;
    }
}

TQueryResult ReadData(const std::string& server, const std::string& query, const json& data) {
    const std::string quoted = "\"" + query + "\"";
    const std::string type = StringMember(data, "resultType");
    // find is only called on an object, so a data value that is not an object falls through to the
    // "no query result" failure.
    const auto found = data.is_object() ? data.find("result") : data.end();
    if (type.empty() || found == data.end())
        return FailedResult(TFailure::Server, server + ": the answer holds no query result");
    const json& result = *found;

    TQueryResult out;
    // Needed because a default TQueryResult starts as a server failure.
    out.Failure = TFailure::None;
    // A scalar's result is the [timestamp, "value"] pair itself, not an array of series, so it
    // counts as one series and has no labels.
    if (type == "scalar" || type == "string") {
        out.SeriesCount = 1;
        if (type == "scalar")
            ReadOneValue(result, quoted, out);
        else
            out.ValueError = "The query " + quoted + " gives a text, not a number";
        return out;
    }
    if ((type != "vector" && type != "matrix") || !result.is_array())
        return FailedResult(TFailure::Server, server + ": the answer holds an unknown result type \"" + type + "\"");

    // A vector or matrix counts its series before any value check, so SeriesCount and FirstLabels
    // are filled even when ValueError is set; for example, three series give SeriesCount 3, the
    // first series' labels and a "gives 3 series" error.
    out.SeriesCount = result.size();
    if (!result.empty()) ReadFirstLabels(result.front(), out);
    if (type == "matrix") {
        out.ValueError = "The query " + quoted + " gives a range of samples; Value needs an instant value";
    } else if (result.empty()) {
        out.ValueError = "The query " + quoted + " gives no series";
    } else if (result.size() > 1) {
        out.ValueError =
            "The query " + quoted + " gives " + std::to_string(result.size()) + " series; Value needs exactly one";
    } else {
        const json& series = result.front();
        const auto sample = series.is_object() ? series.find("value") : series.end();
        // A lone series without "value" is a malformed answer, so it becomes a server failure
        // rather than a value error.
        if (sample == series.end())
            return FailedResult(TFailure::Server, server + ": the answer's series has no value");
        ReadOneValue(*sample, quoted, out);
    }
    return out;
}

}  // namespace

// A linear search that returns the first match; the pointer points into FirstLabels and lives only
// as long as this result.
const std::string* TQueryResult::FirstLabel(std::string_view name) const {
    for (const auto& [label, value] : FirstLabels)
        if (label == name) return &value;
    return nullptr;
}

TQueryResult FailedResult(TFailure failure, std::string error) {
    TQueryResult result;
    result.Failure = failure;
    result.Error = std::move(error);
    return result;
}

TQueryResult ReadQueryAnswer(const std::string& server, const std::string& query, long httpStatus,
                             std::string_view body) {
    json doc;
    try {
        doc = json::parse(body);
    } catch (const json::parse_error& e) {
        // For a non-200 status the body is often not JSON at all, so only the status is reported.
        if (httpStatus != 200)
            return FailedResult(TFailure::Server, server + ": the server answered HTTP " + std::to_string(httpStatus));
        // A parser that ran out at or past the last byte means the body was cut short rather than
        // malformed.
        if (e.byte >= body.size())
            return FailedResult(TFailure::Server, server + ": the answer ends too early (cut-off JSON)");
        return FailedResult(TFailure::Server,
                            server + ": the answer is not JSON (at byte " + std::to_string(e.byte) + ")");
    }

    const std::string status = StringMember(doc, "status");
    // A non-200 status is an error even when the body says "success".
    if (status == "error" || httpStatus != 200) {
        const std::string error = StringMember(doc, "error");
        // Without Prometheus' own error text, only the status is left to show.
        if (error.empty())
            return FailedResult(TFailure::Server, server + ": the server answered HTTP " + std::to_string(httpStatus));
        const std::string type = StringMember(doc, "errorType");
        // 5xx: Prometheus itself is in trouble (timed out, shutting down).
        const TFailure failure = httpStatus >= 500 ? TFailure::Server : TFailure::Query;
        return FailedResult(failure, server + " refused the query \"" + query + "\": " +
                                         (type.empty() ? "" : type + ": ") + error);
    }
    // Reaching this point means status was a string member, so doc is an object and the find below
    // is valid.
    if (status != "success")
        return FailedResult(TFailure::Server, server + ": the answer is not a Prometheus query result");
    const auto data = doc.find("data");
    if (data == doc.end()) return FailedResult(TFailure::Server, server + ": the answer holds no query result");
    return ReadData(server, query, *data);
}

}  // namespace prometheus
