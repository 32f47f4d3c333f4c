/*
 * Implements the key tree: each key owns its sub-keys in a map ordered by NameLess, and keeps its
 * values in a vector with index_ mapping each name to a vector position. The free functions walk a
 * KeyPath from a root one part at a time, comparing names case-insensitively, to find, create or
 * delete keys. splitKeyPath and validKeyName turn backslash-separated text into such a path.
 */
#include "HiveTree.hpp"

#include <cstddef>

namespace nvreg {

Key* Key::findSubKey(std::string_view name) const {
    auto it = subKeys.find(name);
    return it == subKeys.end() ? nullptr : it->second.get();
}

Value* Key::findValue(std::string_view name) {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &values[it->second];
}

const Value* Key::findValue(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : &values[it->second];
}

// Lookup ignores ASCII case, so setting "count" when "Count" exists replaces that value and keeps
// the spelling "Count".
void Key::setValue(std::string_view name, uint32_t type, std::string data) {
    if (Value* v = findValue(name)) {
        v->type = type;
        v->data = std::move(data);
        return;
    }
    // The index entry gets the position the value will have after the push_back below.
    index_.emplace(std::string(name), values.size());
    values.push_back(Value{std::string(name), type, std::move(data)});
}

bool Key::deleteValue(std::string_view name) {
    auto it = index_.find(name);
    if (it == index_.end())
        return false;
    const size_t pos = it->second;
    index_.erase(it);
    // Erasing shifts later values down one place, so every index entry above pos is decremented;
    // deleting position 1 of A, B, C moves C from 2 to 1.
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(pos));
    for (auto& [n, i] : index_)
        if (i > pos)
            --i;
    return true;
}

void Key::clear() {
    subKeys.clear();
    values.clear();
    index_.clear();
}

Key* findKey(Key& root, const KeyPath& path) {
    Key* k = &root;
    for (const auto& part : path) {
        k = k->findSubKey(part);
        if (!k)
            return nullptr;
    }
    return k;
}

Key* createKey(Key& root, const KeyPath& path, bool* created, KeyPath* actualPath) {
    Key* k = &root;
    if (created)
        *created = false;
    if (actualPath)
        actualPath->clear();
    // Existing keys keep their spelling: a part "software" where "Software" exists follows that
    // key, and actualPath receives "Software".
    for (const auto& part : path) {
        auto it = k->subKeys.find(part);
        if (it == k->subKeys.end()) {
            it = k->subKeys.emplace(part, std::make_unique<Key>()).first;
            if (created)
                *created = true;
        }
        if (actualPath)
            actualPath->push_back(it->first);
        k = it->second.get();
    }
    return k;
}

bool deleteKeyTree(Key& root, const KeyPath& path) {
    // An empty path would name the root itself, which cannot be deleted.
    if (path.empty())
        return false;
    Key* parent = &root;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        parent = parent->findSubKey(path[i]);
        if (!parent)
            return false;
    }
    auto it = parent->subKeys.find(path.back());
    if (it == parent->subKeys.end())
        return false;
    // Erasing the owning pointer frees the whole subtree below the key.
    parent->subKeys.erase(it);
    return true;
}

bool validKeyName(std::string_view name) {
    if (name.empty() || name.size() > 255)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\')
            return false;
    return true;
}

bool splitKeyPath(const char* text, KeyPath& out) {
    out.clear();
    // A null text is the empty path, which is the starting key itself.
    if (!text)
        return true;
    std::string_view s(text);
    size_t start = 0;
    // The <= takes the part after the last backslash as well. The text \A\\B splits into empty, A,
    // empty, B, and only A and B are kept.
    while (start <= s.size()) {
        size_t end = s.find('\\', start);
        if (end == std::string_view::npos)
            end = s.size();
        std::string_view part = s.substr(start, end - start);
        if (!part.empty()) {
            if (!validKeyName(part))
                return false;
            out.emplace_back(part);
        }
        start = end + 1;
    }
    return true;
}

}  // namespace nvreg
