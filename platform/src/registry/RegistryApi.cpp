// The registry C API: a handle table over the two cached hives. Every entry
// point takes the one lock, catches everything and answers a Win32 code.
#include <nvplatform/registry.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>

#include <pwd.h>
#include <unistd.h>

#include "HiveStore.hpp"
#include "Notices.hpp"

namespace nvreg {
namespace {

// Handle values of the two predefined roots; addHandle wraps before 0x80000000, so real handles
// never take either value.
constexpr uint32_t kRootClasses = 0x80000000u;
constexpr uint32_t kRootUser = 0x80000001u;
// Index 0 is HKEY_CLASSES_ROOT and index 1 is HKEY_CURRENT_USER; resolve, addHandle and
// RegCloseKey map handles to hives by this order.
constexpr int kHiveCount = 2;
constexpr const char* kHiveNames[kHiveCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER"};
// Longest value name RegSetValueExA accepts, in bytes.
constexpr size_t kMaxValueName = 16383;

// Tries NV_REGISTRY_DIR as given, then XDG_CONFIG_HOME only when it is absolute, then a home
// folder from HOME, the password database or /tmp. For example, HOME=/home/u with no XDG variable
// gives /home/u/.config/norvane/registry.
std::filesystem::path registryDir() {
    if (const char* d = std::getenv("NV_REGISTRY_DIR"); d && *d)
        return d;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
        return std::filesystem::path(x) / "norvane" / "registry";
    std::filesystem::path home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = "/tmp";
    }
    return home / ".config" / "norvane" / "registry";
}

struct HandleEntry {
    int hive = 0;
    // Stored in the spelling the keys have, as returned by createKey.
    KeyPath path;          // in the spelling of the keys
    bool deleted = false;  // the key was deleted through another handle
};

// The key a call works on.
struct Target {
    // hive stays null when resolve fails before choosing a hive; RegFlushKey uses this to tell an
    // unknown or deleted handle from a vanished key.
    HiveStore* hive = nullptr;
    KeyPath path;
    // True for the two root handles, whose changes afterChange writes at once.
    bool predefined = false;
    // Points into the hive's current tree; a later refresh can replace that tree, so key is used
    // only within the same locked call.
    Key* key = nullptr;
};

// Compares parts ignoring ASCII case; an empty prefix matches every path.
bool isPrefix(const KeyPath& prefix, const KeyPath& path) {
    if (prefix.size() > path.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (!sameName(prefix[i], path[i]))
            return false;
    return true;
}

class Registry {
public:
    std::mutex mutex;

    HiveStore& hive(int index) {
        // Hives are created on first use, and each reads registryDir() at that moment.
        if (!hives_[index])
            hives_[index] = std::make_unique<HiveStore>(kHiveNames[index], registryDir());
        return *hives_[index];
    }

    // Resolves a handle to its hive, path and (fresh) key.
    LONG resolve(HKEY h, Target& t) {
        // Every resolve refreshes the hive, so each call sees other processes' flushed changes
        // merged with this process's pending ones. A path that is no longer in the tree gives
        // ERROR_KEY_DELETED.
        if (h == kRootClasses || h == kRootUser) {
            t.hive = &hive(h == kRootClasses ? 0 : 1);
            t.path.clear();
            t.predefined = true;
        } else {
            auto it = handles_.find(h);
            if (it == handles_.end())
                return ERROR_INVALID_HANDLE;
            if (it->second.deleted)
                return ERROR_KEY_DELETED;
            t.hive = &hive(it->second.hive);
            t.path = it->second.path;
        }
        t.hive->refresh();
        t.key = findKey(t.hive->root(), t.path);
        return t.key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    }

    HKEY addHandle(HiveStore& store, KeyPath path) {
        // The hive is found by address; any store other than hives_[0] counts as index 1.
        const int index = &store == hives_[0].get() ? 0 : 1;
        for (;;) {
            // Skips 0 and numbers still in use, and wraps next_ to 1 before it reaches the root
            // values.
            uint32_t h = next_++;
            if (next_ >= 0x80000000u)
                next_ = 1;
            if (h != 0 && !handles_.count(h)) {
                handles_.emplace(h, HandleEntry{index, std::move(path), false});
                return h;
            }
        }
    }

    // Returns the hive of a real handle and forgets the handle.
    bool removeHandle(HKEY h, int& hiveIndex) {
        auto it = handles_.find(h);
        if (it == handles_.end())
            return false;
        hiveIndex = it->second.hive;
        handles_.erase(it);
        return true;
    }

    // Other handles on keys that are gone fail from now on.
    void markDeleted(HiveStore& store, const KeyPath& path, bool strictlyBelow) {
        // With strictlyBelow false, handles on the key itself are marked too. With true, used when
        // a key is cleared, only handles below it are marked: clearing A\B marks A\B\C but not
        // A\B.
        const int index = &store == hives_[0].get() ? 0 : 1;
        for (auto& [h, e] : handles_)
            if (e.hive == index && isPrefix(path, e.path) && (!strictlyBelow || e.path.size() > path.size()))
                e.deleted = true;
    }

    LONG flush(HiveStore& store) {
        // A hive with nothing pending returns success without locking or writing. On failure the
        // reason is printed and the changes stay pending.
        if (!store.dirty())
            return ERROR_SUCCESS;
        std::string why;
        if (store.flush(&why))
            return ERROR_SUCCESS;
        std::fprintf(stderr, "Registry changes could not be saved: %s.\n", why.c_str());
        return ERROR_CANTWRITE;
    }

    // Values and deletions made through the predefined roots are written at
    // once: nobody closes those handles.
    LONG afterChange(const Target& t) { return t.predefined ? flush(*t.hive) : ERROR_SUCCESS; }

    // Used at exit; failures there are only printed.
    void flushAll() {
        for (auto& h : hives_)
            if (h)
                flush(*h);
    }

    // Drops every handle and both hive caches, including changes not yet written; the next call
    // builds them again from disk.
    void reset() {
        handles_.clear();
        for (auto& h : hives_)
            h.reset();
    }

private:
    std::unique_ptr<HiveStore> hives_[kHiveCount];
    std::unordered_map<uint32_t, HandleEntry> handles_;
    uint32_t next_ = 1;
};

// Allocated once and never deleted; the atexit handler it registers flushes both hives under the
// mutex and swallows any exception.
Registry& registry() {
    // Never destroyed, so late callers at exit still find it; pending changes
    // are written when the process exits normally.
    static Registry* r = [] {
        auto* reg = new Registry;
        std::atexit([] {
            Registry& g = registry();
            std::lock_guard<std::mutex> lock(g.mutex);
            try {
                g.flushAll();
            } catch (...) {
            }
        });
        return reg;
    }();
    return *r;
}

// Every API call that uses it runs under the one registry mutex. bad_alloc becomes
// ERROR_OUTOFMEMORY, and any other exception becomes ERROR_GEN_FAILURE.
template <typename F>
LONG guarded(F&& f) {
    try {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        return f(r);
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    } catch (...) {
        return ERROR_GEN_FAILURE;
    }
}

// A null name means the default value "".
std::string valueName(const char* name) { return name ? std::string(name) : std::string(); }

// REG_SZ counts one extra byte for the terminating zero, which is not stored; "abc" needs 4.
DWORD neededBytes(const Value& v) {
    return static_cast<DWORD>(v.data.size() + (v.type == REG_SZ ? 1 : 0));
}

// Copies a value's data out with the usual size protocol.
LONG copyData(const Value& v, DWORD* type, BYTE* data, DWORD* dataSize) {
    // type is written even when the data does not fit. A null data pointer asks only for the size,
    // and a buffer that is too small gets the needed size and ERROR_MORE_DATA with nothing copied.
    if (type)
        *type = v.type;
    const DWORD need = neededBytes(v);
    if (!data) {
        if (dataSize)
            *dataSize = need;
        return ERROR_SUCCESS;
    }
    if (*dataSize < need) {
        *dataSize = need;
        return ERROR_MORE_DATA;
    }
    if (!v.data.empty())
        std::memcpy(data, v.data.data(), v.data.size());
    if (v.type == REG_SZ)
        data[v.data.size()] = 0;
    *dataSize = need;
    return ERROR_SUCCESS;
}

// Copies a name with the enumeration size protocol (*size in: buffer chars;
// out: length without the zero).
LONG copyName(const std::string& s, char* name, DWORD* nameSize) {
    // The buffer must hold the zero too: "Maker" needs a nameSize of at least 6, and with 5 the
    // call returns ERROR_MORE_DATA and sets the size to 5.
    if (*nameSize < s.size() + 1) {
        *nameSize = static_cast<DWORD>(s.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, s.data(), s.size());
    name[s.size()] = 0;
    *nameSize = static_cast<DWORD>(s.size());
    return ERROR_SUCCESS;
}

// Shared by RegOpenKeyExA and RegCreateKeyExA; *result is zeroed first so it holds 0 on every
// failure.
LONG openKey(HKEY parent, const char* subKey, HKEY* result, DWORD* disposition, bool create) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    return guarded([&](Registry& r) -> LONG {
        Target t;
        LONG rc = r.resolve(parent, t);
        if (rc != ERROR_SUCCESS)
            return rc;
        KeyPath rel;
        if (!splitKeyPath(subKey, rel))
            return ERROR_INVALID_PARAMETER;
        KeyPath full = t.path;
        full.insert(full.end(), rel.begin(), rel.end());
        // The limit applies to the full path from the hive root, so a handle at depth 510 can
        // reach at most two more levels.
        if (full.size() > kMaxKeyDepth)
            return ERROR_INVALID_PARAMETER;
        KeyPath actual;
        if (create) {
            // Existence is checked relative to the resolved key, while the journal gets the full
            // path, because ops are replayed from the hive root.
            Key* existing = findKey(*t.key, rel);
            if (!existing)
                t.hive->change(JournalOp{JournalOp::Kind::CreateKey, full, {}, 0, {}});
            if (disposition)
                *disposition = existing ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
            // New keys are written when the returned handle is closed.
            createKey(t.hive->root(), full, nullptr, &actual);
        } else {
            if (!findKey(*t.key, rel))
                return ERROR_FILE_NOT_FOUND;
            // The key exists, so createKey adds nothing here; it only yields the stored spelling,
            // so the handle's path matches the keys however subKey was spelled.
            createKey(t.hive->root(), full, nullptr, &actual);
        }
        *result = r.addHandle(*t.hive, std::move(actual));
        return ERROR_SUCCESS;
    });
}

}  // namespace
}  // namespace nvreg

using namespace nvreg;

extern "C" {

NV_API LONG RegOpenKeyExA(HKEY parent, const char* subKey, HKEY* result) {
    return openKey(parent, subKey, result, nullptr, false);
}

NV_API LONG RegCreateKeyExA(HKEY parent, const char* subKey, HKEY* result, DWORD* disposition) {
    return openKey(parent, subKey, result, disposition, true);
}

NV_API LONG RegCloseKey(HKEY key) {
    return guarded([&](Registry& r) -> LONG {
        // Closing a root handle releases nothing, but writes its hive's pending changes.
        if (key == kRootClasses || key == kRootUser)
            return r.flush(r.hive(key == kRootClasses ? 0 : 1));
        int index = 0;
        if (!r.removeHandle(key, index))
            return ERROR_INVALID_HANDLE;
        // Writes all of the hive's pending changes, including those made through other handles.
        return r.flush(r.hive(index));
    });
}

NV_API LONG RegFlushKey(HKEY key) {
    return guarded([&](Registry& r) -> LONG {
        Target t;
        LONG rc = r.resolve(key, t);
        // A handle marked deleted returns before resolve sets the hive, so the call returns
        // ERROR_KEY_DELETED. A key that merely vanished from the tree leaves the hive set, and the
        // hive is still flushed.
        if (rc == ERROR_INVALID_HANDLE)
            return rc;
        if (!t.hive)
            return rc;
        return r.flush(*t.hive);
    });
}

NV_API LONG RegQueryValueExA(HKEY key, const char* name, DWORD* type, BYTE* data, DWORD* dataSize) {
    // Data without a size is refused before the lock is taken.
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    return guarded([&](Registry& r) -> LONG {
        Target t;
        LONG rc = r.resolve(key, t);
        if (rc != ERROR_SUCCESS)
            return rc;
        const Value* v = t.key->findValue(name ? name : "");
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        return copyData(*v, type, data, dataSize);
    });
}

NV_API LONG RegSetValueExA(HKEY key, const char* name, DWORD type, const BYTE* data, DWORD dataSize) {
    // REG_DWORD data must be exactly 4 bytes.
    if (!data && dataSize > 0)
        return ERROR_INVALID_PARAMETER;
    if (type == REG_DWORD && dataSize != 4)
        return ERROR_INVALID_PARAMETER;
    if (name && std::strlen(name) > kMaxValueName)
        return ERROR_INVALID_PARAMETER;
    return guarded([&](Registry& r) -> LONG {
        Target t;
        LONG rc = r.resolve(key, t);
        if (rc != ERROR_SUCCESS)
            return rc;
        std::string bytes = data ? std::string(reinterpret_cast<const char*>(data), dataSize) : std::string();
        // Only REG_SZ is cut at its first zero: "ab\0cd" with dataSize 5 stores "ab", and text
        // with no zero is stored whole.
        if (type == REG_SZ) {
            // Text ends at its first zero; the terminator is not stored.
            size_t zero = bytes.find('\0');
            if (zero != std::string::npos)
                bytes.resize(zero);
        }
        // Visible at once in this process; it reaches disk now only through a root handle,
        // otherwise on close, on flush or at exit.
        t.hive->change(JournalOp{JournalOp::Kind::SetValue, t.path, valueName(name), type, std::move(bytes)});
        return r.afterChange(t);
    });
}

NV_API LONG RegDeleteValueA(HKEY key, const char* name) {
    return guarded([&](Registry& r) -> LONG {
        Target t;
        LONG rc = r.resolve(key, t);
        if (rc != ERROR_SUCCESS)
            return rc;
        // A missing value is reported, not journalled.
        if (!t.key->findValue(name ? name : ""))
            return ERROR_FILE_NOT_FOUND;
        t.hive->change(JournalOp{JournalOp::Kind::DeleteValue, t.path, valueName(name), 0, {}});
        return r.afterChange(t);
    });
}

NV_API LONG RegDeleteTreeA(HKEY key, const char* subKey) {
    return guarded([&](Registry& r) -> LONG {
        Target t;
        LONG rc = r.resolve(key, t);
        if (rc != ERROR_SUCCESS)
            return rc;
        KeyPath rel;
        if (!splitKeyPath(subKey, rel))
            return ERROR_INVALID_PARAMETER;
        // An empty subKey clears the key's values and sub-keys but keeps the key, so handles on it
        // stay valid.
        if (rel.empty()) {
            t.hive->change(JournalOp{JournalOp::Kind::ClearKey, t.path, {}, 0, {}});
            r.markDeleted(*t.hive, t.path, true);
        } else {
            // Existence is checked relative to the handle; the journal and markDeleted use the
            // full path.
            if (!findKey(*t.key, rel))
                return ERROR_FILE_NOT_FOUND;
            KeyPath full = t.path;
            full.insert(full.end(), rel.begin(), rel.end());
            t.hive->change(JournalOp{JournalOp::Kind::DeleteTree, full, {}, 0, {}});
            r.markDeleted(*t.hive, full, false);
        }
        return r.afterChange(t);
    });
}

NV_API LONG RegEnumKeyExA(HKEY key, DWORD index, char* name, DWORD* nameSize) {
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    return guarded([&](Registry& r) -> LONG {
        Target t;
        LONG rc = r.resolve(key, t);
        if (rc != ERROR_SUCCESS)
            return rc;
        // Indices follow the case-insensitive order of the sub-keys, so inserting a key can shift
        // later indices. std::advance is linear in index.
        if (index >= t.key->subKeys.size())
            return ERROR_NO_MORE_ITEMS;
        auto it = t.key->subKeys.begin();
        std::advance(it, index);
        return copyName(it->first, name, nameSize);
    });
}

NV_API LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* type, BYTE* data,
                          DWORD* dataSize) {
    if (!name || !nameSize || (data && !dataSize))
        return ERROR_INVALID_PARAMETER;
    return guarded([&](Registry& r) -> LONG {
        Target t;
        LONG rc = r.resolve(key, t);
        if (rc != ERROR_SUCCESS)
            return rc;
        // Values are indexed in creation order.
        if (index >= t.key->values.size())
            return ERROR_NO_MORE_ITEMS;
        const Value& v = t.key->values[index];
        // Both copies run even when the name does not fit; a name error takes precedence in the
        // result.
        LONG nameRc = copyName(v.name, name, nameSize);
        LONG dataRc = copyData(v, type, data, dataSize);
        return nameRc != ERROR_SUCCESS ? nameRc : dataRc;
    });
}

NV_API LONG RegQueryInfoKeyA(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values,
                             DWORD* maxValueNameLen, DWORD* maxValueLen) {
    return guarded([&](Registry& r) -> LONG {
        Target t;
        LONG rc = r.resolve(key, t);
        if (rc != ERROR_SUCCESS)
            return rc;
        // Name lengths exclude the terminating zero, while maxData includes the REG_SZ zero
        // through neededBytes.
        size_t maxKey = 0, maxName = 0, maxData = 0;
        for (const auto& [n, k] : t.key->subKeys)
            maxKey = std::max(maxKey, n.size());
        for (const auto& v : t.key->values) {
            maxName = std::max(maxName, v.name.size());
            maxData = std::max<size_t>(maxData, neededBytes(v));
        }
        if (subKeys)
            *subKeys = static_cast<DWORD>(t.key->subKeys.size());
        if (maxSubKeyLen)
            *maxSubKeyLen = static_cast<DWORD>(maxKey);
        if (values)
            *values = static_cast<DWORD>(t.key->values.size());
        if (maxValueNameLen)
            *maxValueNameLen = static_cast<DWORD>(maxName);
        if (maxValueLen)
            *maxValueLen = static_cast<DWORD>(maxData);
        return ERROR_SUCCESS;
    });
}

NV_API LONG NvRegistryTakeNotice(char* buffer, DWORD* size) {
    // Runs without the registry mutex, since the notice list has its own lock.
    if (!size) return ERROR_INVALID_PARAMETER;
    try {
        size_t needed = 0;
        // A null buffer counts as zero room, so the call reports only the size.
        const std::optional<std::string> text = nvreg::takeNotice(buffer ? *size : 0, needed);
        // When no notice is kept, *size is left unchanged.
        if (needed == 0) return ERROR_NO_MORE_ITEMS;
        *size = static_cast<DWORD>(needed);
        if (!text) return ERROR_MORE_DATA;
        // needed includes the terminating zero that c_str supplies.
        std::memcpy(buffer, text->c_str(), needed);
        return ERROR_SUCCESS;
    } catch (...) {
        return ERROR_OUTOFMEMORY;
    }
}

NV_API void NvRegistryReset(void) {
    // The result of guarded is dropped; any handles still held by callers become invalid, and kept
    // notices are dropped too.
    guarded([](Registry& r) -> LONG {
        r.reset();
        nvreg::forgetNotices();
        return ERROR_SUCCESS;
    });
}

}  // extern "C"
