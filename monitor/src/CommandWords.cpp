/*
 * Splits a command into words much as a shell does. Blanks separate words, a backslash takes the
 * next character as it is, single quotes take their text literally, and double quotes honour a
 * backslash only before \, ", $, ` or a line break. An unclosed quote or a trailing backslash
 * gives no words at all and an error text.
 */
#include "nvmonitor/CommandWords.h"

namespace nvmon {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

TCommandWords SplitCommand(std::string_view command) {
    TCommandWords result;
    std::string word;
    bool inWord = false;  // a word has begun (it may still be empty: "")
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (IsBlank(c)) {
            // Example: a '' b gives three words, the middle one empty, because the quotes alone
            // set inWord.
            if (inWord) result.Words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\\') {
            if (i + 1 == command.size()) {
                result.Error = "the command ends in a backslash";
                result.Words.clear();
                return result;
            }
            const char next = command[++i];
            // An escaped line break joins the lines, as in a shell.
            if (next != '\n') word += next;
        } else if (c == '\'') {
            const size_t close = command.find('\'', i + 1);
            if (close == std::string_view::npos) {
                result.Error = "a single quote is not closed";
                result.Words.clear();
                return result;
            }
            // Nothing is escaped inside single quotes: 'a\b' gives a\b.
            word.append(command.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '"') {
            size_t j = i + 1;
            for (; j < command.size() && command[j] != '"'; ++j) {
                if (command[j] == '\\' && j + 1 < command.size()) {
                    const char next = command[j + 1];
                    // A backslash before any other character stays, together with that character,
                    // so "a\qb" keeps both.
                    if (next == '\\' || next == '"' || next == '$' || next == '`') {
                        word += next;
                        ++j;
                        continue;
                    }
                    // An escaped line break inside double quotes joins the lines and leaves
                    // nothing in the word.
                    if (next == '\n') {
                        ++j;
                        continue;
                    }
                }
                word += command[j];
            }
            if (j >= command.size()) {
                result.Error = "a double quote is not closed";
                result.Words.clear();
                return result;
            }
            // i stops on the closing quote and the loop's ++i steps past it, so text right after
            // it, as in "a"b, continues the same word.
            i = j;
        } else {
            word += c;
        }
    }
    if (inWord) result.Words.push_back(std::move(word));
    return result;
}

}  // namespace nvmon
