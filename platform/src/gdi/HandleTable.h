// A table of objects reached through 32-bit handles. A handle carries a kind
// tag in its top four bits, so a handle of one kind (a DC) passed where another
// is expected (a pen) is simply not found; a generation count in the next
// eight bits makes a handle stale once its object is gone, even after the slot
// is reused. 0 is never a handle. Not thread-safe: callers hold their own lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace nvplatform {

// Kind tags of every handle space of the layer (1..15; 0 stays unused so that
// no handle is 0).
enum class HandleKind : uint32_t {
    Window = 1,
    DeviceContext = 2,
    Pen = 3,
    Brush = 4,
    Font = 5,
    Bitmap = 6,
    PdhQuery = 7,
    PdhCounter = 8,
};

inline HandleKind kindOfHandle(uint32_t handle) { return static_cast<HandleKind>(handle >> 28); }

template <typename T>
class HandleTable {
public:
    explicit HandleTable(HandleKind kind) : kind_(static_cast<uint32_t>(kind)) {}

    // Takes ownership; answers the new handle, 0 when the table is full.
    uint32_t add(std::unique_ptr<T> object) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            if (slots_.size() >= kMaxSlots)
                return 0;
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.object = std::move(object);
        return (kind_ << 28) | (uint32_t(slot.generation) << 20) | index;
    }

    // The object of handle, nullptr when the handle is 0, of another kind,
    // stale or never issued.
    T* find(uint32_t handle) const {
        if ((handle >> 28) != kind_)
            return nullptr;
        const uint32_t index = handle & kIndexMask;
        if (index >= slots_.size())
            return nullptr;
        const Slot& slot = slots_[index];
        if (!slot.object || slot.generation != ((handle >> 20) & 0xFFu))
            return nullptr;
        return slot.object.get();
    }

    // Removes and answers the object (nullptr for an unknown handle).
    std::unique_ptr<T> remove(uint32_t handle) {
        if (!find(handle))
            return nullptr;
        const uint32_t index = handle & kIndexMask;
        Slot& slot = slots_[index];
        std::unique_ptr<T> object = std::move(slot.object);
        slot.generation = uint8_t(slot.generation + 1);
        free_.push_back(index);
        return object;
    }

    // Calls f(handle, object) for every live entry.
    template <typename F>
    void forEach(F&& f) const {
        for (uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].object)
                f((kind_ << 28) | (uint32_t(slots_[i].generation) << 20) | i, *slots_[i].object);
    }

private:
    static constexpr uint32_t kIndexMask = (1u << 20) - 1;
    static constexpr size_t kMaxSlots = kIndexMask;  // index 0xFFFFF stays unused
    struct Slot {
        std::unique_ptr<T> object;
        uint8_t generation = 1;
    };
    uint32_t kind_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace nvplatform
