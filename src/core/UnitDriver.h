#pragma once

namespace beltsim {

// A unit clip of the vantor belt that keeps authorisation state of its own
// and resets it after a key eject.
class UnitDriver {
public:
    virtual ~UnitDriver() = default;
    virtual void clearDataUnit() = 0;
};

}  // namespace beltsim
