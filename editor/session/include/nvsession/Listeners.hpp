// Several parties follow one event of the session (the edit history, the
// main window, autosave, the file watch): each subscribes and later leaves by
// the id it was given.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace nv {

using TListenerId = size_t;

template <typename... Args>
class TListeners {
public:
    void Add(TListenerId id, std::function<void(Args...)> handler) { entries_.push_back({id, std::move(handler)}); }
    bool Remove(TListenerId id) {
        return std::erase_if(entries_, [id](const TEntry& e) { return e.Id == id; }) > 0;
    }
    // Calls every listener in the order they came. One that joins during
    // the round waits for the next; one that leaves is not called any more.
    void Notify(Args... args) const {
        const std::vector<TEntry> now = entries_;
        for (const TEntry& e : now) {
            const bool stillThere =
                std::any_of(entries_.begin(), entries_.end(), [&](const TEntry& x) { return x.Id == e.Id; });
            if (stillThere && e.Handler) e.Handler(args...);
        }
    }

private:
    struct TEntry {
        TListenerId Id;
        std::function<void(Args...)> Handler;
    };
    std::vector<TEntry> entries_;
};

}  // namespace nv
