/*
 * Hides the type of a callable behind a pointer to a constant table made once per type. ops_ is
 * null exactly when the callback is empty, and onHeap_ tells which member of the union is live.
 * Constructors fill an object through emplace or the table's copy entry, while moves and both
 * assignments hand it over through take, which leaves the source empty.
 */
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace beltsim {

// A copyable callable of a fixed signature, like std::function but without
// its run-time type queries (target, target_type): std::function gives every
// lambda it wraps seven functions and a type name, which the WebAssembly
// module pays for in bytes; this gives each one a table of four small
// functions. Small callables live inline, larger ones on the heap.
template <typename Signature>
class Callback;

namespace detail {
template <typename F>
F& objectAs(void* p) {
    return *static_cast<F*>(p);
}
template <typename F>
F& objectAs(const void* p) {
    return *static_cast<F*>(const_cast<void*>(p));
}
}  // namespace detail

template <typename R, typename... Args>
class Callback<R(Args...)> {
public:
    Callback() noexcept = default;
    Callback(std::nullptr_t) noexcept {}

    // The constraint keeps this template away from Callback arguments; without it a non-const
    // Callback would match here better than the copy constructor and be wrapped inside itself.
    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, Callback> && std::is_invocable_r_v<R, D&, Args...>>>
    Callback(F&& f) {
        // A null function or member pointer gives an empty callback, so a later test for emptiness
        // tells the truth.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (!f) return;
        }
        emplace<D>(std::forward<F>(f));
    }

    Callback(const Callback& other) {
        if (other.ops_) other.ops_->copy(other, *this);
    }
    Callback(Callback&& other) noexcept { take(other); }
    Callback& operator=(const Callback& other) {
        if (this != &other) {
            // The copy is made before the old callable is dropped, so if copying throws this
            // callback keeps what it had.
            Callback copy(other);
            reset();
            take(copy);
        }
        return *this;
    }
    Callback& operator=(Callback&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    Callback& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    ~Callback() { reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    friend bool operator==(const Callback& c, std::nullptr_t) noexcept { return !c; }

    // The callback must not be empty: ops_ is used without a test.
    R operator()(Args... args) const { return ops_->invoke(object(), std::forward<Args>(args)...); }

private:
    // With 8-byte pointers this is 32 bytes: a lambda capturing four pointers fits inline, one
    // capturing five goes to the heap.
    static constexpr std::size_t inlineSize = 4 * sizeof(void*);

    struct Ops {
        R (*invoke)(void* object, Args&&... args);
        void (*copy)(const Callback& from, Callback& to);
        void (*move)(Callback& from, Callback& to) noexcept;  // inline objects only
        void (*destroy)(Callback& self) noexcept;
    };

    // A move that might throw rules out inline storage, because take is noexcept; on the heap only
    // the pointer changes hands.
    template <typename F>
    static constexpr bool isInline =
        sizeof(F) <= inlineSize && alignof(F) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<F>;

    template <typename F, typename... A>
    void emplace(A&&... a) {
        if constexpr (isInline<F>) {
            ::new (static_cast<void*>(storage_)) F(std::forward<A>(a)...);
        } else {
            heap_ = new F(std::forward<A>(a)...);
        }
        // Set after the construction, so a constructor that throws leaves the callback empty.
        ops_ = &opsFor<F>;
        onHeap_ = !isInline<F>;
    }

    void* object() const { return onHeap_ ? heap_ : const_cast<unsigned char*>(storage_); }

    template <typename F>
    static constexpr Ops opsFor{
        [](void* object, Args&&... args) -> R { return detail::objectAs<F>(object)(std::forward<Args>(args)...); },
        [](const Callback& from, Callback& to) { to.template emplace<F>(detail::objectAs<F>(from.object())); },
        [](Callback& from, Callback& to) noexcept {
            if constexpr (isInline<F>) {
                ::new (static_cast<void*>(to.storage_)) F(std::move(detail::objectAs<F>(from.storage_)));
                detail::objectAs<F>(from.storage_).~F();
            }
        },
        [](Callback& self) noexcept {
            if constexpr (isInline<F>) detail::objectAs<F>(self.storage_).~F();
            else delete static_cast<F*>(self.heap_);
        },
    };

    // This callback must be empty on entry, since whatever it held would be overwritten without
    // being destroyed.
    void take(Callback& other) noexcept {
        if (!other.ops_) return;
        if (other.onHeap_) heap_ = other.heap_;
        else other.ops_->move(other, *this);
        ops_ = other.ops_;
        onHeap_ = other.onHeap_;
        other.ops_ = nullptr;
    }

    void reset() noexcept {
        if (!ops_) return;
        const Ops* ops = ops_;
        // Cleared before the destruction, so a destructor that comes back to this callback finds
        // it empty.
        ops_ = nullptr;
        ops->destroy(*this);
    }

    union {
        alignas(std::max_align_t) unsigned char storage_[inlineSize];
        void* heap_;
    };
    const Ops* ops_ = nullptr;
    bool onHeap_ = false;
};

}  // namespace beltsim
