// Reads the input as a template file. A file the reader refuses must raise
// its own error; one it accepts must be written as a file that reads back to
// the same template, and writing that again must give the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <nvtemplates/Template.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    nv::TTemplate first;
    try {
        first = nv::ReadTemplateText(input, "template_Form_fuzz.xml");
    } catch (const nv::ETemplateError&) {
        return 0;
    }
    const std::string written = nv::WriteTemplateText(first);
    nv::TTemplate second;
    try {
        second = nv::ReadTemplateText(written, "template_Form_fuzz.xml");
    } catch (const nv::ETemplateError& e) {
        std::fprintf(stderr, "a written template does not read back: %s\n", e.what());
        std::abort();
    }
    if (!(second == first)) {
        std::fprintf(stderr, "a written template reads back as another one\n");
        std::abort();
    }
    if (nv::WriteTemplateText(second) != written) {
        std::fprintf(stderr, "writing a template twice gives other bytes\n");
        std::abort();
    }
    return 0;
}
