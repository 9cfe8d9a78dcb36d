// A copyable callable that keeps small callables in place, so making one allocates nothing.
// std::function keeps only two pointers' worth inline; the game's script callbacks capture a
// few pointers, a small struct or a std::function of their own, and each one made in a
// steady frame would go to the heap. Callables bigger than the buffer still work: they are
// kept on the heap.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace tdm {

template <typename Signature, std::size_t Capacity = 48>
class SmallFunction;

namespace detail {
template <typename T>
struct IsStdFunction : std::false_type {};
template <typename S>
struct IsStdFunction<std::function<S>> : std::true_type {};
}  // namespace detail

template <typename R, typename... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
public:
    SmallFunction() = default;
    SmallFunction(std::nullptr_t) {}

    template <typename F>
    requires(!std::same_as<std::decay_t<F>, SmallFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...> &&
             std::is_copy_constructible_v<std::decay_t<F>>)
        SmallFunction(F&& f) {  // NOLINT: converts like std::function does
        using D = std::decay_t<F>;
        // An empty std::function or a null function pointer makes an empty callable, as it
        // would make an empty std::function.
        using Given = std::remove_cvref_t<F>;  // a function itself cannot be null
        if constexpr (std::is_pointer_v<Given> || std::is_member_pointer_v<Given> ||
                      detail::IsStdFunction<Given>::value) {
            if (!f) return;
        }
        if constexpr (fitsInline<D>()) {
            ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
            ops_ = &kInlineOps<D>;
        } else {
            ::new (static_cast<void*>(buffer_)) D*(new D(std::forward<F>(f)));
            ops_ = &kHeapOps<D>;
        }
    }

    SmallFunction(const SmallFunction& o) : ops_(o.ops_) {
        if (ops_) ops_->copy(buffer_, o.buffer_);
    }
    SmallFunction(SmallFunction&& o) noexcept : ops_(o.ops_) {
        if (ops_) ops_->move(buffer_, o.buffer_);
        o.ops_ = nullptr;
    }
    SmallFunction& operator=(SmallFunction o) noexcept {
        reset();
        ops_ = o.ops_;
        if (ops_) ops_->move(buffer_, o.buffer_);
        o.ops_ = nullptr;
        return *this;
    }
    ~SmallFunction() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    R operator()(Args... args) const {
        return ops_->invoke(const_cast<unsigned char*>(buffer_), std::forward<Args>(args)...);
    }

    // Whether a callable of this type is kept in place (for tests of the buffer's size).
    template <typename F>
    static constexpr bool fitsInline() {
        return sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<F>;
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from) noexcept;  // leaves `from` destroyed
        void (*destroy)(void*) noexcept;
    };

    template <typename D>
    static constexpr Ops kInlineOps{
        [](void* b, Args&&... a) -> R {
            return std::invoke(*static_cast<D*>(b), std::forward<Args>(a)...);
        },
        [](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* b) noexcept { static_cast<D*>(b)->~D(); },
    };
    template <typename D>
    static constexpr Ops kHeapOps{
        [](void* b, Args&&... a) -> R {
            return std::invoke(**static_cast<D**>(b), std::forward<Args>(a)...);
        },
        [](void* to, const void* from) { ::new (to) D*(new D(**static_cast<D* const*>(from))); },
        [](void* to, void* from) noexcept { ::new (to) D*(*static_cast<D**>(from)); },
        [](void* b) noexcept { delete *static_cast<D**>(b); },
    };

    void reset() {
        if (ops_) ops_->destroy(buffer_);
        ops_ = nullptr;
    }

    const Ops* ops_ = nullptr;
    alignas(std::max_align_t) unsigned char buffer_[Capacity];
};

}  // namespace tdm
