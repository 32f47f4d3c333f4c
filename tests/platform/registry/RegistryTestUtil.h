// Small helpers shared by the registry tests.
#pragma once

#include <nvplatform/registry.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace regtest {

inline std::string readFile(const std::filesystem::path& p) {
    // The file is read in binary mode, so the bytes come back exactly as they are stored.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    // Truncating the file makes it hold exactly text afterwards.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

inline LONG setString(HKEY k, const char* name, const std::string& text) {
    // The size counts the terminating NUL that c_str() provides, so the stored REG_SZ data ends
    // with it.
    return RegSetValueExA(k, name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

inline LONG setDword(HKEY k, const char* name, DWORD v) {
    // The DWORD's four bytes are passed in host byte order.
    return RegSetValueExA(k, name, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
}

// The text of a REG_SZ value, or "<missing>" / "<type N>".
inline std::string getString(HKEY k, const char* name) {
    DWORD type = 0, size = 0;
    // The first query passes no buffer and only asks for the type and the size needed.
    if (RegQueryValueExA(k, name, &type, nullptr, &size) != ERROR_SUCCESS)
        return "<missing>";
    if (type != REG_SZ)
        return "<type " + std::to_string(type) + ">";
    // size includes the terminating NUL if one was stored; it is trimmed below so the result
    // compares equal to the written text.
    std::string buf(size, '\0');
    if (RegQueryValueExA(k, name, &type, reinterpret_cast<BYTE*>(buf.data()), &size) != ERROR_SUCCESS)
        return "<error>";
    if (!buf.empty() && buf.back() == '\0')
        buf.pop_back();
    return buf;
}

inline long getDword(HKEY k, const char* name) {
    DWORD type = 0, v = 0, size = 4;
    // Answers -1 for a missing value, a failed read, or any type other than REG_DWORD.
    if (RegQueryValueExA(k, name, &type, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS || type != REG_DWORD)
        return -1;
    return static_cast<long>(v);
}

// The file under the registry folder dir that holds HKEY_CURRENT_USER.
inline std::filesystem::path userHive(const std::filesystem::path& dir) { return dir / "HKEY_CURRENT_USER.reg"; }

}  // namespace regtest
