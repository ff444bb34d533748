#pragma once
// Change-detecting assignment (and, with the JSON records, deep copies).
#include <memory>
#include <type_traits>
#include <utility>

namespace lv {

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
