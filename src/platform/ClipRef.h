#pragma once

#include <cstdint>

namespace beltsim {

class Clip;

// A weak reference to a clip: an index into the clip table plus the generation
// of the slot. Once the clip is destroyed the slot's generation moves on and
// get() returns nullptr, so a stale reference is a checked no-op.
class ClipRef {
public:
    ClipRef() = default;
    explicit ClipRef(const Clip* clip);

    Clip* get() const;
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ClipRef&) const = default;

    template <class T>
    T* as() const { return dynamic_cast<T*>(get()); }

private:
    friend class Clip;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;  // 0 never names a live clip
};

}  // namespace beltsim
