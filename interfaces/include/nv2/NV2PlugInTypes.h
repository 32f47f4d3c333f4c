// Records the host builds from plug-in answers, the result and value-editor
// kinds, the host-side exceptions, and the NAME=value text format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Exception.h"

namespace nv {

// Kind of a sensor result: a number, a text, or the third kind without a
// meaning of its own.
enum TResultKind : uint8_t { rkNumber = 0, rkText = 1, rkOther = 2 };

// A declared kind byte from a plug-in: 0 and 1 stay, anything else is 2.
inline uint8_t NormalizeResultKind(uint8_t kind) { return kind <= 1 ? kind : uint8_t(rkOther); }

struct TInfo {
    std::string Name;
    std::string Value;
};

struct TExInfo {
    std::string Name;
    std::string Value;  // the default value
    std::string Description;
    int32_t Optional = 0;  // 0 default parameter, 1 optional parameter
};

struct TSensor {
    int32_t Index = 0;
    std::string Name;
    uint8_t Kind = rkNumber;
};

struct TResult {
    uint8_t Kind = rkNumber;
    std::string Name;
    std::string StrValue;
    double NumValue = 0.0;
};

// Value editors of the object inspector; 4 is not used.
enum TValueEditorKind : uint8_t {
    vekFreeText = 0,
    vekPickList = 1,
    vekIntegerRange = 2,
    vekColor = 3,
    vekFile = 5,
    vekFont = 6,
    vekPlugInEditor = 7,
};

struct TESGen {
    std::string Name;
    uint8_t EditorKind = vekFreeText;
    std::string Choices;
};
using TESVis = TESGen;

struct TMItem {
    std::string Caption;
    std::string Hint;
};

// A call into a plug-in failed; the message names the step.
class EDllError : public Exception {
public:
    using Exception::Exception;
    const char* kindName() const noexcept override { return "EDllError"; }
};

// An index into a host list is outside the list.
class EOutOfBounds : public Exception {
public:
    using Exception::Exception;
    const char* kindName() const noexcept override { return "EOutOfBounds"; }
};

// ASCII upper-case copy; names of the format compare by their upper-case forms.
inline std::string UpperCaseAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

inline bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

struct NameValuePair {
    std::string Name;
    std::string Value;
};

// Splits "A=1|B=2" into pairs. A pair is cut at its first and second "=":
// the value runs from the first "=" to the next "=" or the end, so
// "Decimal=2=3" gives Decimal = 2. A pair without "=" has an empty value;
// empty pairs are skipped.
inline std::vector<NameValuePair> SplitNameValuePairs(std::string_view text) {
    std::vector<NameValuePair> pairs;
    size_t start = 0;
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) bar = text.size();
        std::string_view pair = text.substr(start, bar - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            NameValuePair p;
            p.Name = std::string(pair.substr(0, eq));
            if (eq != std::string_view::npos) {
                size_t eq2 = pair.find('=', eq + 1);
                p.Value = std::string(pair.substr(eq + 1, eq2 == std::string_view::npos ? std::string_view::npos
                                                                                          : eq2 - eq - 1));
            }
            pairs.push_back(std::move(p));
        }
        start = bar + 1;
    }
    return pairs;
}

// Joins pairs into "A=1|B=2".
inline std::string JoinNameValuePairs(const std::vector<NameValuePair>& pairs) {
    std::string out;
    for (const auto& p : pairs) {
        if (!out.empty()) out += '|';
        out += p.Name;
        out += '=';
        out += p.Value;
    }
    return out;
}

// Splits pick-list choices "A|B|C".
inline std::vector<std::string> SplitChoices(std::string_view text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        out.emplace_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    return out;
}

}  // namespace nv
