#pragma once
// Change-detecting assignment (and, with the JSON records, deep copies).
#include <memory>
#include <utility>

namespace lv {

// Sets `var` to `value` and returns true when they differ; else changes nothing, false.
// Value equality: for shared pointers the pointees are compared, two absent ones are equal.
template <class T, class U> bool IfDiffSet(U&& value, T& var) {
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
