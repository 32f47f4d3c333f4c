// The in-memory form of one hive: a tree of keys, each with its values in
// creation order and its sub-keys in case-insensitive order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Names.hpp"

namespace nvreg {

struct Value {
    std::string name;  // "" is the default value
    uint32_t type = 0;
    std::string data;  // raw bytes; for REG_SZ the text without its terminating zero
};

using KeyPath = std::vector<std::string>;

// Keys nest at most this deep (as on Windows); keeps recursion bounded.
constexpr size_t kMaxKeyDepth = 512;

struct Key {
    std::map<std::string, std::unique_ptr<Key>, NameLess> subKeys;
    std::vector<Value> values;  // change only through the members below

    Key* findSubKey(std::string_view name) const;
    Value* findValue(std::string_view name);
    const Value* findValue(std::string_view name) const;
    // Sets or replaces a value; a new value goes last, a replaced one keeps its place.
    void setValue(std::string_view name, uint32_t type, std::string data);
    bool deleteValue(std::string_view name);
    void clear();

private:
    // Position of each value by name, so keys with many values stay fast.
    std::map<std::string, size_t, NameLess> index_;
};

// Follows path from root; nullptr when a part is missing.
Key* findKey(Key& root, const KeyPath& path);
// Follows path from root creating what is missing with the given spelling.
// created (optional) tells whether any key was new. actualPath (optional)
// receives the path in the spelling the keys have.
Key* createKey(Key& root, const KeyPath& path, bool* created = nullptr, KeyPath* actualPath = nullptr);
// Removes the key at path (not the root) with everything below; false when missing.
bool deleteKeyTree(Key& root, const KeyPath& path);

// Splits a sub-key text at backslashes; empty parts (leading, trailing or
// doubled backslashes) are skipped. False when a part is not a valid key name.
bool splitKeyPath(const char* text, KeyPath& out);
// A key name: 1..255 bytes, no backslash, no control characters.
bool validKeyName(std::string_view name);

}  // namespace nvreg
