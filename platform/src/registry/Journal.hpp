// Changes made in this process since the hive was last written. Before writing,
// a hive file that another process changed is read again and these changes
// are applied onto it, so writers of different values lose nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HiveTree.hpp"

namespace nvreg {

struct JournalOp {
    enum class Kind { CreateKey, SetValue, DeleteValue, DeleteTree, ClearKey };
    Kind kind;
    KeyPath path;
    std::string name;  // value name
    uint32_t type = 0;
    std::string data;

    // Applies the change to a tree; a change whose key is gone is a no-op
    // except setting a value, which creates its key again.
    void apply(Key& root) const;
};

using Journal = std::vector<JournalOp>;

}  // namespace nvreg
