// One template: a form, visual object or sensor kept as NML text with a few
// lines about it and the plug-ins it needs, and its file format.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nv2/Exception.h>

namespace nv {

struct TTemplateInformation {
    std::string CreationDate;
    std::string Creator;
    std::string Email;
    std::string ScreenName;
    // "Form", "Visual" or "Sensor" (compared ignoring case).
    std::string NmlType;
    bool operator==(const TTemplateInformation&) const = default;
};

// Class identifiers in registry text form, in the order the template's
// nodes were visited; duplicates stay.
struct TTemplateRequired {
    std::vector<std::string> Visual;
    std::vector<std::string> General;
    bool operator==(const TTemplateRequired&) const = default;
};

struct TTemplate {
    TTemplateInformation Information;
    TTemplateRequired Required;
    // The NML of the template's nodes, every line ended by CR LF.
    std::string ActualNML;
    // File name without folder; empty until the template is first saved.
    std::string FileName;
    bool operator==(const TTemplate&) const = default;
};

// A template file that cannot be read; the message names the file.
class ETemplateError : public Exception {
public:
    using Exception::Exception;
    const char* kindName() const noexcept override { return "ETemplateError"; }
};

// The bytes of a template file: the ten parts of the format with CR LF line
// ends. Attribute values are escaped (and characters XML cannot hold left
// out), so whatever was typed reads back.
std::string WriteTemplateText(const TTemplate& entry);

// Reads a template file's bytes; FileName is set to fileName. Raises
// ETemplateError, naming the file, when the text is not well-formed XML,
// has no root element, lacks either marker line of the body, or when the
// body is not well-formed NML.
TTemplate ReadTemplateText(std::string_view text, const std::string& fileName);

// ---- file names
// "template_" + kind + "_" + screen name + ".xml", made a safe file name:
// path separators, control characters and characters other systems refuse
// become "_", and an over-long screen name is cut.
std::string TemplateFileName(const std::string& nmlType, const std::string& screenName);
// A wanted file name made safe the same way, ending in ".xml", not hidden.
std::string SafeTemplateFileName(std::string_view wanted);
// Whether a folder entry of that name is read as a template: it begins,
// ignoring case, with "TEMPLATE_FORM_", "TEMPLATE_VISUAL_" or
// "TEMPLATE_SENSOR_" and ends in ".xml".
bool IsTemplateFileName(std::string_view name);

}  // namespace nv
