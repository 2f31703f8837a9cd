#pragma once

#include <string_view>

namespace beltsim {

// What the key menu and the panels call on clips of belts and displays that
// are not always on screen. A caller finds the clip by its instance name and
// does nothing when it is absent or is not one of these.

// The quelm belt (areaQuelmDriver): an authorise pick from the key menu.
class QuelmAuthorizeTarget {
public:
    virtual ~QuelmAuthorizeTarget() = default;
    virtual void playAuthorizeQuelm(std::string_view authorizeId) = 0;
};

// The olvat belt (areaOlvatDriver): a card pick from the key menu.
class OlvatCardTarget {
public:
    virtual ~OlvatCardTarget() = default;
    virtual void playOlvatCard(std::string_view cardId) = 0;
};

// The form display (areaForm). The quelm form shows the body it is given; the
// vantor form shows the body of the attached unit and ignores the name.
class FormBodyTarget {
public:
    virtual ~FormBodyTarget() = default;
    virtual void displayFormBody(std::string_view bodyName) = 0;
};

}  // namespace beltsim
