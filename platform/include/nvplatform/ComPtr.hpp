// Reference-counting smart pointer for COM interfaces, and GUID text helpers.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "com.h"

namespace nv {

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Takes over a reference the caller already owns (no AddRef).
    static ComPtr attach(T* raw) { ComPtr p; p.ptr_ = raw; return p; }
    // Shares a reference (AddRef).
    static ComPtr share(T* raw) { ComPtr p; p.ptr_ = raw; if (raw) raw->AddRef(); return p; }

    ComPtr(const ComPtr& other) : ptr_(other.ptr_) { if (ptr_) ptr_->AddRef(); }
    ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ComPtr& operator=(const ComPtr& other) { ComPtr(other).swap(*this); return *this; }
    ComPtr& operator=(ComPtr&& other) noexcept { ComPtr(std::move(other)).swap(*this); return *this; }
    ComPtr& operator=(std::nullptr_t) { reset(); return *this; }
    ~ComPtr() { reset(); }

    void reset() { if (ptr_) { T* p = std::exchange(ptr_, nullptr); p->Release(); } }
    void swap(ComPtr& other) noexcept { std::swap(ptr_, other.ptr_); }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    // Releases what is held and answers the address for an out-parameter.
    T** put() { reset(); return &ptr_; }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    T* detach() { return std::exchange(ptr_, nullptr); }

    // QueryInterface for U; an empty pointer (and the HRESULT in *hr) on failure.
    template <typename U>
    ComPtr<U> as(HRESULT* hr = nullptr) const {
        ComPtr<U> out;
        HRESULT r = ptr_ ? ptr_->QueryInterface(nv_uuidof<U>(), out.putVoid()) : E_POINTER;
        if (hr) *hr = r;
        if (FAILED(r)) out.reset();
        return out;
    }

private:
    T* ptr_ = nullptr;
};

// Creates an object of class clsid as interface T; empty and *hr set on failure.
template <typename T>
ComPtr<T> createInstance(const CLSID& clsid, HRESULT* hr = nullptr) {
    ComPtr<T> out;
    HRESULT r = CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &nv_uuidof<T>(), out.putVoid());
    if (hr) *hr = r;
    if (FAILED(r)) out.reset();
    return out;
}

inline std::string guidToString(const GUID& guid) {
    char buffer[NV_GUID_STRING_LENGTH];
    StringFromGUID2(&guid, buffer, sizeof buffer);
    return buffer;
}

inline std::optional<GUID> guidFromString(const std::string& text) {
    GUID g{};
    if (FAILED(CLSIDFromString(text.c_str(), &g))) return std::nullopt;
    return g;
}

}  // namespace nv
