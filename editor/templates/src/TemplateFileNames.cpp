// File names of templates.
#include <nv2/NV2PlugInTypes.h>

#include "nvtemplates/Template.hpp"

namespace nv {

namespace {

// Room left for a suffix such as " (12)" within common name limits.
constexpr size_t kMaxNameBytes = 200;

bool Unsafe(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
           c == '<' || c == '>' || c == '|';
}

}  // namespace

std::string SafeTemplateFileName(std::string_view wanted) {
    std::string name(wanted);
    if (name.size() >= 4 && UpperCaseAscii(name.substr(name.size() - 4)) == ".XML") name.resize(name.size() - 4);
    for (char& c : name)
        if (Unsafe(static_cast<unsigned char>(c))) c = '_';
    if (name.size() > kMaxNameBytes) {
        size_t cut = kMaxNameBytes;
        // Never in the middle of a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    // Never hidden, and never a name that means the folder itself.
    size_t dots = 0;
    while (dots < name.size() && name[dots] == '.') ++dots;
    name.erase(0, dots);
    if (name.empty()) name = "template";
    return name + ".xml";
}

std::string TemplateFileName(const std::string& nmlType, const std::string& screenName) {
    return SafeTemplateFileName("template_" + nmlType + "_" + screenName);
}

bool IsTemplateFileName(std::string_view name) {
    if (name.size() < 4 || UpperCaseAscii(name.substr(name.size() - 4)) != ".XML") return false;
    const std::string upper = UpperCaseAscii(name.substr(0, 16));
    return upper.starts_with("TEMPLATE_FORM_") || upper.starts_with("TEMPLATE_VISUAL_") ||
           upper.starts_with("TEMPLATE_SENSOR_");
}

}  // namespace nv
