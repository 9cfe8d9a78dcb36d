// Intrusive reference counting. Nodes, actions and scenes are owned through RefPtr; game code
// never retains or releases by hand.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>

namespace tdm {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() const { ++refs_; }
    void release() const {
        assert(refs_ > 0);
        if (--refs_ == 0) delete this;
    }
    int referenceCount() const { return refs_; }

private:
    mutable int refs_ = 0;
};

template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    template <typename U>
    RefPtr(RefPtr<U>&& o) noexcept : p_(o.detach()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

    // Hands the reference over to the caller (used by converting moves).
    T* detach() { return std::exchange(p_, nullptr); }

private:
    T* p_ = nullptr;
};

template <typename T, typename... Args>
RefPtr<T> make(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace tdm
