// Reads the version record and the icon of a binary by path.
#include <nvplatform/resources.h>

#include <algorithm>
#include <cstring>

#include "ResourceBlock.h"

using namespace nvplatform::resources;

namespace {

// A null or empty path gives nullopt before any file is opened.
std::optional<std::vector<uint8_t>> entryOf(const char* path, uint32_t type) {
    if (!path || !*path)
        return std::nullopt;
    try {
        const std::optional<std::vector<uint8_t>> block = readElfSection(path, NV_RESOURCE_SECTION);
        if (!block)
            return std::nullopt;
        return findEntry(*block, type);
    } catch (const std::exception&) {  // memory: nothing crosses the C boundary
        return std::nullopt;
    }
}

}  // namespace

extern "C" {

NV_API BOOL NvGetFileVersionInfo(const char* path, NvFileVersion* out) {
    if (!out)
        return FALSE;
    // The record is zeroed first, so a failed call leaves it all zero and the copied text keeps a
    // zero after it.
    std::memset(out, 0, sizeof *out);
    const std::optional<std::vector<uint8_t>> entry = entryOf(path, kTypeVersion);
    // The first 16 bytes hold the eight little-endian u16 version numbers; the text after them may
    // be empty.
    if (!entry || entry->size() < 16)
        return FALSE;
    const uint8_t* p = entry->data();
    for (int i = 0; i < 4; ++i) {
        out->fileVersion[i] = WORD(p[2 * i] | p[2 * i + 1] << 8);
        out->productVersion[i] = WORD(p[8 + 2 * i] | p[8 + 2 * i + 1] << 8);
    }
    // The text up to its first zero byte, cut to the field.
    const size_t available = entry->size() - 16;
    size_t n = 0;
    // Stops at the first zero byte, at the entry's end or one byte short of the field, so the zero
    // from the memset still terminates the text. A 5-byte text with no zero gives n = 5.
    while (n < available && n < sizeof out->productVersionText - 1 && p[16 + n] != 0)
        ++n;
    std::memcpy(out->productVersionText, p + 16, n);
    return TRUE;
}

NV_API BOOL NvGetFileIcon(const char* path, BYTE* buffer, DWORD* size) {
    if (!size)
        return FALSE;
    const std::optional<std::vector<uint8_t>> icon = entryOf(path, kTypeIcon);
    if (!icon || icon->empty() || icon->size() > UINT32_MAX) {
        *size = 0;
        return FALSE;
    }
    const DWORD needed = DWORD(icon->size());
    // A null buffer only asks for the size. A buffer that is too small gets the needed size and
    // FALSE, so a caller can query, allocate and call again.
    if (!buffer) {
        *size = needed;
        return TRUE;
    }
    if (*size < needed) {
        *size = needed;
        return FALSE;
    }
    std::memcpy(buffer, icon->data(), needed);
    *size = needed;
    return TRUE;
}

NV_API BOOL NvCheckElfFile(const char* path, char* why, DWORD whySize) {
    std::optional<std::string> problem;
    try {
        problem = path && *path ? elfLoadProblem(path) : std::optional<std::string>("no file name");
    } catch (const std::exception&) {  // memory: nothing crosses the C boundary
        problem = "out of memory";
    }
    // On success why receives an empty string; a longer text is cut to whySize - 1 bytes and still
    // terminated.
    if (why && whySize > 0) {
        const std::string text = problem.value_or("");
        const size_t n = std::min<size_t>(text.size(), whySize - 1);
        std::memcpy(why, text.data(), n);
        why[n] = '\0';
    }
    return problem ? FALSE : TRUE;
}

}  // extern "C"
