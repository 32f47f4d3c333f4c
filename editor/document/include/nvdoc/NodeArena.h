// The memory of one document's nodes and child lists. A tree owns one arena;
// every node of the tree and every child list comes from it, and goes back to
// it when the node is deleted: freed pieces are kept in lists by size and
// handed out again, so a long editing session does not grow the arena beyond
// the largest tree it held. Blocks are returned to the system with the tree.
//
// Single-threaded, like the tree. Under AddressSanitizer freed pieces are
// poisoned, so a node used after its deletion is still reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define NV_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NV_ARENA_ASAN 1
#endif
#endif
#ifdef NV_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace nv {

class TNodeArena {
public:
    TNodeArena() = default;
    ~TNodeArena();
    TNodeArena(const TNodeArena&) = delete;
    TNodeArena& operator=(const TNodeArena&) = delete;

    // Memory for bytes (aligned for any node); raises std::bad_alloc.
    void* Allocate(size_t bytes) {
        bytes = Round(bytes);
        // Fresh memory from the current block while there is no piece to reuse.
        if (bytes <= kLargest && !free_[bytes / kGrain - 1] && size_t(limit_ - cursor_) >= bytes) {
            void* p = cursor_;
            cursor_ += bytes;
            inUse_ += bytes;
            Unpoison(p, bytes);
            return p;
        }
        return AllocateSlow(bytes);
    }
    // Gives back what Allocate(bytes) returned, with the same size.
    void Free(void* p, size_t bytes) noexcept;

    // Sizes the first block for about bytes of nodes (before any is made):
    // a small document then takes a small block, a large one few blocks.
    void Expect(size_t bytes);

    // What the arena holds from the system, and what of it is handed out.
    size_t BytesReserved() const { return reserved_; }
    size_t BytesInUse() const { return inUse_; }

    // Allocate, or the global heap when there is no arena (a node made
    // outside any tree).
    static void* Allocate(TNodeArena* arena, size_t bytes) {
        return arena ? arena->Allocate(bytes) : ::operator new(bytes);
    }
    static void Free(TNodeArena* arena, void* p, size_t bytes) noexcept {
        if (arena)
            arena->Free(p, bytes);
        else
            ::operator delete(p);
    }

private:
    // Nodes hold nothing aligned beyond pointers and doubles: pieces come in
    // steps of eight bytes, so a node takes no more than its size rounded to 8.
    static constexpr size_t kGrain = 8;
    // Pieces up to this size come from the blocks and their free lists;
    // larger ones (long child lists) from the heap.
    static constexpr size_t kLargest = 2048;
    static constexpr size_t kClasses = kLargest / kGrain;

    struct TFreePiece {
        TFreePiece* Next;
    };

    static size_t Round(size_t bytes) { return ((bytes ? bytes : 1) + kGrain - 1) & ~(kGrain - 1); }
    void* AllocateSlow(size_t bytes);
    void* Carve(size_t bytes);
    static void Unpoison([[maybe_unused]] void* p, [[maybe_unused]] size_t bytes) {
#ifdef NV_ARENA_ASAN
        ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
    }
    static void Poison([[maybe_unused]] void* p, [[maybe_unused]] size_t bytes) {
#ifdef NV_ARENA_ASAN
        ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
    }

    TFreePiece* free_[kClasses] = {};
    char* cursor_ = nullptr;
    char* limit_ = nullptr;
    size_t nextBlock_ = size_t(16) << 10;
    struct TBlock {
        std::unique_ptr<char[]> Memory;
        size_t Size;
    };
    std::vector<TBlock> blocks_;
    size_t reserved_ = 0;
    size_t inUse_ = 0;
};

}  // namespace nv
