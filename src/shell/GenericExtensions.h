#pragma once
// Deep copies through the JSON form, and change-detecting assignment.
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/json/Json.h"

namespace lv {

// Clone(o), the deep copy through the JSON form, comes with the JSON records; records held
// by shared pointer are copied into a new one.
template <class T> std::shared_ptr<T> Clone(const std::shared_ptr<T>& o) {
    return o ? std::make_shared<T>(Clone(*o)) : nullptr;
}

namespace generic_detail {
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
}  // namespace generic_detail

// Sets `var` to `value` and returns true when they differ; else changes nothing, false.
// Value equality: for shared pointers the pointees are compared, two absent ones are equal.
template <class T, class U>
    requires(!generic_detail::IsSharedPtr<T>::value)
bool IfDiffSet(U&& value, T& var) {
    if (var == value) return false;
    var = std::forward<U>(value);
    return true;
}

template <class T> bool IfDiffSet(const std::shared_ptr<T>& value, std::shared_ptr<T>& var) {
    const bool equal = (!value && !var) || (value && var && (value == var || *value == *var));
    if (equal) return false;
    var = value;
    return true;
}

}  // namespace lv
