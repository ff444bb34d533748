#pragma once
// The contract of every pop-up template: the pop-up service calls SetUpPopUp right after
// creating the pop-up, with the action that closes the pop-up layer; the pop-up keeps it
// and calls it when it is done.
#include <functional>

namespace lv {

struct IPopUp {
    virtual ~IPopUp() = default;
    virtual void SetUpPopUp(std::function<void()> close) = 0;
};

}  // namespace lv
