#include "nvdoc/NodeArena.h"

#include <algorithm>
#include <new>

namespace nv {

namespace {

constexpr size_t kMinBlock = size_t(4) << 10;
constexpr size_t kMaxBlock = size_t(4) << 20;

}  // namespace

TNodeArena::~TNodeArena() {
    for (TBlock& block : blocks_) Unpoison(block.Memory.get(), block.Size);
}

void TNodeArena::Expect(size_t bytes) {
    if (blocks_.empty()) nextBlock_ = std::clamp(bytes, kMinBlock, kMaxBlock);
}

void* TNodeArena::Carve(size_t bytes) {
    if (size_t(limit_ - cursor_) < bytes) {
        // Blocks grow with the document, up to a few megabytes each; what is
        // left of the old block (less than one piece) stays unused.
        const size_t size = std::max(nextBlock_, bytes);
        nextBlock_ = std::min(nextBlock_ * 2, kMaxBlock);
        blocks_.push_back({std::unique_ptr<char[]>(new char[size]), size});
        cursor_ = blocks_.back().Memory.get();
        limit_ = cursor_ + size;
        Poison(cursor_, size);
        reserved_ += size;
    }
    void* p = cursor_;
    cursor_ += bytes;
    return p;
}

void* TNodeArena::AllocateSlow(size_t bytes) {
    inUse_ += bytes;
    if (bytes > kLargest) return ::operator new(bytes);
    TFreePiece*& head = free_[bytes / kGrain - 1];
    void* p = head;
    if (p) {
        Unpoison(p, bytes);
        head = head->Next;
    } else {
        p = Carve(bytes);
        Unpoison(p, bytes);
    }
    return p;
}

void TNodeArena::Free(void* p, size_t bytes) noexcept {
    if (!p) return;
    bytes = Round(bytes);
    inUse_ -= bytes;
    if (bytes > kLargest) {
        ::operator delete(p);
        return;
    }
    TFreePiece*& head = free_[bytes / kGrain - 1];
    auto* piece = static_cast<TFreePiece*>(p);
    piece->Next = head;
    head = piece;
    // The whole piece is poisoned, its link too: the arena unpoisons a piece
    // before it reads the link.
    Poison(p, bytes);
}

}  // namespace nv
