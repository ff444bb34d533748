#pragma once
// An event with one argument that layouts bind handlers to (add, remove all, invoke).
#include "platform/engine/Event.h"

namespace lv {

template <class T> class OnCustomEvent : public Listeners<T> {};

}  // namespace lv
