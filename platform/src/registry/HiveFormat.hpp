// Reading and writing a hive in the REGEDIT4 text form:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Maker]
//   @="default value"
//   "Text"="C:\\path with \"quotes\""
//   "Count"=dword:0000012c
//   "Blob"=hex:01,02,ff
//
// Text escapes beyond the classic \\ and \" keep any byte sequence intact on
// one line: \n, \r, \t and \xHH (control bytes and bytes that are not UTF-8).
// Types other than text, 32-bit number and binary are kept as hex(N):.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "HiveTree.hpp"

namespace nvreg {

struct ParseError {
    size_t line = 0;  // 1-based line of the fault
    std::string message;
};

// Parses text into root (which should be empty). Blank lines and lines
// starting with ';' are ignored. False, with err filled, when the text is not
// a hive of rootName: missing header, a line that is neither section nor
// value, a section of another hive, a malformed value.
bool parseHive(std::string_view text, std::string_view rootName, Key& root, ParseError* err);

// The text of the whole hive; parseHive reads it back to the same tree.
std::string formatHive(std::string_view rootName, const Key& root);

}  // namespace nvreg
