// Helpers shared by the writers of the node classes.
#pragma once

#include <string>
#include <string_view>

namespace nv::detail {

// Appends text as element content: &, < and > as references, CR as &#13;
// so that it survives the line-end normalisation of writing and reading.
// With crLf each line feed is written as CR LF.
void AppendEscapedText(std::string& out, std::string_view text, bool crLf = false);
// Appends text unchanged, or with every line end made CR LF.
void AppendLines(std::string& out, std::string_view text, bool crLf);
// Appends text as a double-quoted attribute value: also " and the white-space
// characters that reading would turn into blanks.
void AppendEscapedAttribute(std::string& out, std::string_view text);

inline constexpr std::string_view kCrLf = "\r\n";

}  // namespace nv::detail
