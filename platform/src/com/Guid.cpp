// GUID text in registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include <nvplatform/com.h>

#include <cstdio>
#include <cstring>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hexadecimal characters at text[at]; false on a non-digit.
bool readHex(const char* text, int at, int digits, uint32_t& out) {
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i) {
        int d = hexValue(text[at + i]);
        if (d < 0) return false;
        value = (value << 4) | static_cast<uint32_t>(d);
    }
    out = value;
    return true;
}

bool parse(const char* text, GUID& g) {
    // Check the length without reading past a short text's terminator.
    if (strnlen(text, NV_GUID_STRING_LENGTH) != NV_GUID_STRING_LENGTH - 1) return false;
    if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
        text[37] != '}')
        return false;
    uint32_t v = 0;
    if (!readHex(text, 1, 8, v)) return false;
    g.Data1 = v;
    if (!readHex(text, 10, 4, v)) return false;
    g.Data2 = static_cast<uint16_t>(v);
    if (!readHex(text, 15, 4, v)) return false;
    g.Data3 = static_cast<uint16_t>(v);
    static const int byteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(text, byteAt[i], 2, v)) return false;
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    return true;
}

}  // namespace

extern "C" NV_API int StringFromGUID2(const GUID* guid, char* buffer, int bufferLength) {
    if (!guid || !buffer || bufferLength < NV_GUID_STRING_LENGTH) return 0;
    const GUID& g = *guid;
    std::snprintf(buffer, NV_GUID_STRING_LENGTH, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), static_cast<unsigned>(g.Data2), static_cast<unsigned>(g.Data3),
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return NV_GUID_STRING_LENGTH;
}

extern "C" NV_API HRESULT CLSIDFromString(const char* text, GUID* guid) {
    if (!guid) return E_POINTER;
    GUID parsed{};
    if (!text || !parse(text, parsed)) {
        std::memset(guid, 0, sizeof *guid);
        return E_INVALIDARG;
    }
    *guid = parsed;
    return S_OK;
}
