// Any bytes as a hive file: the reader never crashes, explains every refusal,
// and what the writer makes of an accepted file reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "registry/HiveFormat.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view root = "HKEY_CURRENT_USER";
    nvreg::Key tree;
    nvreg::ParseError err;
    if (!nvreg::parseHive(text, root, tree, &err)) {
        if (err.message.empty() || err.line == 0)
            std::abort();
        return 0;
    }
    const std::string once = nvreg::formatHive(root, tree);
    nvreg::Key again;
    if (!nvreg::parseHive(once, root, again, &err))
        std::abort();
    if (nvreg::formatHive(root, again) != once)
        std::abort();
    return 0;
}
