/*
 * Owns an open registry key handle and closes it when the object is destroyed or assigned over; a
 * move hands the handle over and leaves the source at 0. open and create give an empty key (handle
 * 0) on failure, and every method then fails without error: reads give nullopt, 0 or empty lists,
 * and writes and deletes return false. Typed reads go through readRaw, which checks the stored
 * type before it fetches the bytes. DWORDs are stored little-endian and strings with a trailing
 * zero. TakeRegistryNotices drains a separate notice source until a call stops succeeding.
 */
#include <nvplatform/Registry.hpp>

#include <utility>

namespace nv {

RegistryKey::~RegistryKey() { close(); }

// The source is left at 0 so that its destructor does not close the handle now owned here.
RegistryKey::RegistryKey(RegistryKey&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    // Without this check a self-move would close the handle and then take back the 0 that close
    // left behind.
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
}

RegistryKey RegistryKey::open(HKEY parent, const std::string& path) {
    HKEY h = 0;
    return RegOpenKeyExA(parent, path.c_str(), &h) == ERROR_SUCCESS ? RegistryKey(h) : RegistryKey();
}

RegistryKey RegistryKey::create(HKEY parent, const std::string& path) {
    HKEY h = 0;
    return RegCreateKeyExA(parent, path.c_str(), &h, nullptr) == ERROR_SUCCESS ? RegistryKey(h) : RegistryKey();
}

void RegistryKey::close() {
    if (handle_ != 0)
        RegCloseKey(std::exchange(handle_, 0));
}

namespace {

// Reads a value of the wanted type into bytes; false when missing or of another type.
bool readRaw(HKEY h, const std::string& name, DWORD wanted, std::string& bytes) {
    if (h == 0)
        return false;
    // The first query gives the type and size, and the second fetches into a buffer of that size.
    // If the value grew in between, the fetch reports ERROR_MORE_DATA and the loop queries again,
    // giving up after four tries.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0, size = 0;
        // A type mismatch ends the read at once, so readDword on a string value gives nullopt
        // instead of reinterpreting its bytes.
        if (RegQueryValueExA(h, name.c_str(), &type, nullptr, &size) != ERROR_SUCCESS || type != wanted)
            return false;
        bytes.assign(size, '\0');
        DWORD got = size;
        LONG rc = RegQueryValueExA(h, name.c_str(), &type, reinterpret_cast<BYTE*>(bytes.data()), &got);
        if (rc == ERROR_MORE_DATA)
            continue;  // changed between the two calls
        if (rc != ERROR_SUCCESS || type != wanted)
            return false;
        // Trims to the bytes actually written, which can be fewer than the first query reported if
        // the value shrank.
        bytes.resize(got);
        return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> RegistryKey::readString(const std::string& name) const {
    std::string bytes;
    if (!readRaw(handle_, name, REG_SZ, bytes))
        return std::nullopt;
    // Drops the single terminating zero that writeString stores; a value stored without one is
    // returned whole.
    if (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    return bytes;
}

std::optional<uint32_t> RegistryKey::readDword(const std::string& name) const {
    std::string bytes;
    if (!readRaw(handle_, name, REG_DWORD, bytes) || bytes.size() != 4)
        return std::nullopt;
    uint32_t v = 0;
    // Assembles the value little-endian: stored bytes 78 56 34 12 give 0x12345678, the same layout
    // writeDword writes.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[i]);
    return v;
}

std::optional<std::vector<uint8_t>> RegistryKey::readBinary(const std::string& name) const {
    std::string bytes;
    if (!readRaw(handle_, name, REG_BINARY, bytes))
        return std::nullopt;
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool RegistryKey::hasValue(const std::string& name) const {
    return handle_ != 0 && RegQueryValueExA(handle_, name.c_str(), nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool RegistryKey::writeString(const std::string& name, const std::string& value) {
    // The length counts the terminating zero, which readString strips again.
    return handle_ != 0 && RegSetValueExA(handle_, name.c_str(), REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool RegistryKey::writeDword(const std::string& name, uint32_t value) {
    BYTE b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<BYTE>((value >> (8 * i)) & 0xff);
    return handle_ != 0 && RegSetValueExA(handle_, name.c_str(), REG_DWORD, b, 4) == ERROR_SUCCESS;
}

bool RegistryKey::writeBinary(const std::string& name, const std::vector<uint8_t>& value) {
    return handle_ != 0 && RegSetValueExA(handle_, name.c_str(), REG_BINARY, value.data(),
                                          static_cast<DWORD>(value.size())) == ERROR_SUCCESS;
}

bool RegistryKey::deleteValue(const std::string& name) {
    return handle_ != 0 && RegDeleteValueA(handle_, name.c_str()) == ERROR_SUCCESS;
}

bool RegistryKey::deleteTree(const std::string& subKey) {
    return handle_ != 0 && RegDeleteTreeA(handle_, subKey.c_str()) == ERROR_SUCCESS;
}

std::vector<std::string> RegistryKey::subKeyNames() const {
    std::vector<std::string> names;
    if (handle_ == 0)
        return names;
    DWORD maxLen = 0;
    if (RegQueryInfoKeyA(handle_, nullptr, &maxLen, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return names;
    // Starts one byte longer than the longest name the key reports. If a longer name appears
    // meanwhile, ERROR_MORE_DATA grows the buffer to the reported size plus one, and --i makes the
    // loop retry the same index; at index 0 the DWORD wraps and comes back to 0. The first other
    // non-success code ends the loop, keeping the names gathered so far.
    std::string buf(maxLen + 1, '\0');
    for (DWORD i = 0;; ++i) {
        DWORD size = static_cast<DWORD>(buf.size());
        LONG rc = RegEnumKeyExA(handle_, i, buf.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            buf.assign(size + 1, '\0');
            --i;
            continue;
        }
        if (rc != ERROR_SUCCESS)
            break;
        names.emplace_back(buf.data(), size);
    }
    return names;
}

std::vector<std::string> RegistryKey::valueNames() const {
    std::vector<std::string> names;
    if (handle_ == 0)
        return names;
    DWORD maxLen = 0;
    if (RegQueryInfoKeyA(handle_, nullptr, nullptr, nullptr, &maxLen, nullptr) != ERROR_SUCCESS)
        return names;
    // Same scheme as subKeyNames, applied to value names.
    std::string buf(maxLen + 1, '\0');
    for (DWORD i = 0;; ++i) {
        DWORD size = static_cast<DWORD>(buf.size());
        LONG rc = RegEnumValueA(handle_, i, buf.data(), &size, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA) {
            buf.assign(size + 1, '\0');
            --i;
            continue;
        }
        if (rc != ERROR_SUCCESS)
            break;
        names.emplace_back(buf.data(), size);
    }
    return names;
}

uint32_t RegistryKey::valueCount() const {
    DWORD n = 0;
    // A missing handle and a failed query both give 0, the same answer as a key with no values.
    if (handle_ == 0 || RegQueryInfoKeyA(handle_, nullptr, nullptr, &n, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    return n;
}

std::vector<std::string> TakeRegistryNotices() {
    std::vector<std::string> notices;
    // ERROR_MORE_DATA resizes the buffer to the reported size and asks for the same notice again.
    // The first other non-success code ends the loop, and size - 1 leaves the terminator out of
    // each stored notice.
    std::string buf(512, '\0');
    for (;;) {
        DWORD size = static_cast<DWORD>(buf.size());
        const LONG rc = NvRegistryTakeNotice(buf.data(), &size);
        if (rc == ERROR_MORE_DATA) {
            buf.assign(size, '\0');
            continue;
        }
        if (rc != ERROR_SUCCESS) break;
        notices.emplace_back(buf.data(), size - 1);
    }
    return notices;
}

}  // namespace nv
