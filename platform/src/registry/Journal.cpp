/*
 * Replays one recorded change on a tree through the path functions, so the same op works on the
 * cached tree now and on a freshly read tree later.
 */
#include "Journal.hpp"

namespace nvreg {

void JournalOp::apply(Key& root) const {
    switch (kind) {
    case Kind::CreateKey:
        createKey(root, path);
        break;
    case Kind::SetValue:
        createKey(root, path)->setValue(name, type, data);
        break;
    case Kind::DeleteValue:
        if (Key* k = findKey(root, path))
            k->deleteValue(name);
        break;
    case Kind::DeleteTree:
        deleteKeyTree(root, path);
        break;
    case Kind::ClearKey:
        if (Key* k = findKey(root, path))
            k->clear();
        break;
    }
}

}  // namespace nvreg
