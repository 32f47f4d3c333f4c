/*
 * Splits a sensor's parameter text into pairs at "|" and fills a TSensorParams, keeping the
 * defaults where a value is missing or unusable. A "|" ends a pair only when StartsPair finds a
 * parameter name with a single "=" right after it, so queries may hold "|" and "=" of their own. A
 * repeated name takes its later value.
 */
#include "SensorParams.h"

#include <algorithm>

#include <nv2/NV2PlugInTypes.h>

#include <nvsysread/Numbers.h>

namespace prometheus {

namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// True when text at `at` reads NAME= with a single "=".
bool StartsPair(std::string_view text, size_t at) {
    // Names start with a letter or "_"; a "|" at the very end of the text starts no pair and stays
    // in the value.
    if (at >= text.size() || !IsNameStart(text[at])) return false;
    size_t i = at + 1;
    while (i < text.size() && IsNameChar(text[i])) ++i;
    if (i >= text.size() || text[i] != '=') return false;
    // Example: in "|job=~x" and "|a==b" the "|" stays inside the current value.
    return i + 1 >= text.size() || (text[i + 1] != '=' && text[i + 1] != '~');
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string_view UpToSecondEquals(std::string_view value) { return value.substr(0, value.find('=')); }

}  // namespace

TSensorParams ParseSensorParams(std::string_view text) {
    TSensorParams params;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        for (;;) {
            end = text.find('|', end);
            // Example: in `Query=up{job="a|b"}|Label=job` the first "|" is followed by `b"`, which
            // is not a name and "=", so it is skipped; the second "|" starts Label.
            if (end == std::string_view::npos || StartsPair(text, end + 1)) break;
            ++end;
        }
        const std::string_view pair = text.substr(start, end == std::string_view::npos ? text.size() - start
                                                                                      : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;

        const size_t eq = pair.find('=');
        // A piece without "=" is ignored.
        if (eq == std::string_view::npos) continue;
        const std::string_view name = Trim(pair.substr(0, eq));
        const std::string_view value = Trim(pair.substr(eq + 1));
        if (nv::SameTextAscii(name, "SERVER")) {
            if (!value.empty()) params.Server.assign(value);
        } else if (nv::SameTextAscii(name, "QUERY")) {
            // Unlike Server and Label, an empty Query is stored and replaces any earlier Query.
            params.Query.assign(value);
        } else if (nv::SameTextAscii(name, "LABEL")) {
            if (!value.empty()) params.Label.assign(value);
        } else if (nv::SameTextAscii(name, "TIMEOUT")) {
            // Example: "Timeout=50=x" reads "50" and clamps it to 100.
            if (const auto ms = nvsys::ParseInteger(UpToSecondEquals(value)))
                params.TimeoutMs = std::clamp(*ms, kMinTimeoutMs, kMaxTimeoutMs);
        } else if (nv::SameTextAscii(name, "DECIMAL")) {
            if (const auto digit = nvsys::ParseInteger(UpToSecondEquals(value)))
                params.Decimal = static_cast<int8_t>(std::clamp(*digit, -kDecimalLimit, kDecimalLimit));
        }
    }
    return params;
}

}  // namespace prometheus
