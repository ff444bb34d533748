/*
 * Checks a helper that assigns a new value to a variable only if it differs, and reports whether
 * it did. The same calls run over plain values, enums, records, optionals and shared pointers,
 * because what counts as different depends on the type.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "shell/GenericExtensions.h"

using namespace lv;

namespace {
enum class Mode { A, B };
struct Record {
    std::string name;
    int size = 0;
    bool operator==(const Record&) const = default;
};
}  // namespace

TEST(IfDiffSet, TrueOnlyWhenTheValueChanges) {
    bool flag = false;
    EXPECT_TRUE(IfDiffSet(true, flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(IfDiffSet(true, flag));
    EXPECT_TRUE(flag);

    Mode mode = Mode::A;
    EXPECT_FALSE(IfDiffSet(Mode::A, mode));
    EXPECT_TRUE(IfDiffSet(Mode::B, mode));
    EXPECT_EQ(mode, Mode::B);

    Record r{"x", 1};
    EXPECT_FALSE(IfDiffSet(Record{"x", 1}, r));
    EXPECT_TRUE(IfDiffSet(Record{"x", 2}, r));
    EXPECT_EQ(r.size, 2);
}

TEST(IfDiffSet, AbsentValuesAreEqualAndPresentOnesCompareByValue) {
    std::optional<int> opt;
    EXPECT_FALSE(IfDiffSet(std::optional<int>{}, opt));
    EXPECT_TRUE(IfDiffSet(std::optional<int>{3}, opt));
    EXPECT_FALSE(IfDiffSet(std::optional<int>{3}, opt));
    EXPECT_TRUE(IfDiffSet(std::optional<int>{}, opt));
    EXPECT_FALSE(opt.has_value());

    // Two null pointers are equal and null against non-null is a change. When both are set, the
    // records they point to are compared, so an equal copy does not replace the pointer already
    // held.
    std::shared_ptr<Record> held;
    EXPECT_FALSE(IfDiffSet(std::shared_ptr<Record>{}, held));
    auto first = std::make_shared<Record>(Record{"a", 1});
    EXPECT_TRUE(IfDiffSet(first, held));
    EXPECT_EQ(held, first);
    auto equalCopy = std::make_shared<Record>(Record{"a", 1});
    EXPECT_FALSE(IfDiffSet(equalCopy, held));
    EXPECT_EQ(held, first);  // unchanged: equal by value
    EXPECT_TRUE(IfDiffSet(std::shared_ptr<Record>{}, held));
    EXPECT_EQ(held, nullptr);
}
