// C++ convenience over the registry C API for the editor's core and tools.
// Errors of opening are reported by return values, never by exceptions, so a
// missing key simply reads as "not there".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "registry.h"

namespace nv {

// Owns one open registry key; closing it writes its hive to disk.
class NV_API RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey();
    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Opens an existing key; an empty (invalid) key when it is not there.
    static RegistryKey open(HKEY parent, const std::string& path);
    // Opens a key, creating it with its parents; invalid only on failure.
    static RegistryKey create(HKEY parent, const std::string& path);

    bool valid() const { return handle_ != 0; }
    explicit operator bool() const { return valid(); }
    HKEY handle() const { return handle_; }
    void close();

    // Empty optional when the value is missing or of another type.
    std::optional<std::string> readString(const std::string& name) const;
    std::optional<uint32_t> readDword(const std::string& name) const;
    std::optional<std::vector<uint8_t>> readBinary(const std::string& name) const;
    bool hasValue(const std::string& name) const;

    bool writeString(const std::string& name, const std::string& value);
    bool writeDword(const std::string& name, uint32_t value);
    bool writeBinary(const std::string& name, const std::vector<uint8_t>& value);
    bool deleteValue(const std::string& name);
    bool deleteTree(const std::string& subKey);

    std::vector<std::string> subKeyNames() const;
    std::vector<std::string> valueNames() const;
    uint32_t valueCount() const;

private:
    explicit RegistryKey(HKEY handle) : handle_(handle) {}
    HKEY handle_ = 0;
};

// Every notice the registry kept about its files (NvRegistryTakeNotice),
// oldest first; each is given out once.
NV_API std::vector<std::string> TakeRegistryNotices();

}  // namespace nv
