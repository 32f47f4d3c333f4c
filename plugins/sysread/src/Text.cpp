/*
 * Walks text held elsewhere and returns views into it, so results live only as long as that text.
 * Blanks are space, tab and carriage return, never newline.
 */
#include "nvsysread/Text.h"

namespace nvsys {

namespace {
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
}  // namespace

// "a\n\nb\n" yields "a", "" and "b", then false: a final newline gives no empty last line.
bool NextLine(std::string_view& text, std::string_view& line) {
    if (text.empty()) return false;
    const size_t end = text.find('\n');
    line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return true;
}

// The key must be followed directly by ":", so key "Mem" does not match "MemTotal:". The line
// "MemTotal:  163 kB" gives "163 kB".
std::optional<std::string_view> FieldAfterKey(std::string_view text, std::string_view key) {
    std::string_view line;
    while (NextLine(text, line)) {
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == ':') {
            std::string_view value = line.substr(key.size() + 1);
            while (!value.empty() && Blank(value.front())) value.remove_prefix(1);
            while (!value.empty() && Blank(value.back())) value.remove_suffix(1);
            return value;
        }
    }
    return std::nullopt;
}

// "  a\tb  " gives "a" and "b"; runs of blanks produce no empty words.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && Blank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !Blank(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Counts words the way SplitWords does, without building the list. Line "a b" with n 2 gives
// empty.
std::optional<std::string_view> WordAt(std::string_view line, size_t n) {
    size_t i = 0;
    for (size_t word = 0;; ++word) {
        while (i < line.size() && Blank(line[i])) ++i;
        if (i == line.size()) return std::nullopt;
        const size_t start = i;
        while (i < line.size() && !Blank(line[i])) ++i;
        if (word == n) return line.substr(start, i - start);
    }
}

}  // namespace nvsys
