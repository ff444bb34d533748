/*
 * Pins down the behaviour of a growable list whose storage and element count are separate things.
 * Capacity starts at nothing, jumps to at least 32 and then doubles, while slots past the count
 * stay readable through indexing. Several tests use that to check whether a removed element was
 * really cleared. Small helpers build a list and read it back through its own iteration, so
 * comparisons cover only the live elements.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "shell/FastList.h"

using namespace lv;

namespace {
std::vector<int> Elements(FastList<int>& list) {
    std::vector<int> out;
    for (int v : list) out.push_back(v);
    return out;
}
FastList<int> Of(std::initializer_list<int> items) {
    FastList<int> list;
    list.AddRange(items);
    return list;
}
// Gives the negative, zero or positive result the sorts expect. Comparing instead of subtracting
// avoids overflow for values far apart.
int Compare(const int& a, const int& b) { return a < b ? -1 : a > b ? 1 : 0; }
}  // namespace

TEST(FastList, StorageIsAbsentUntilTheFirstGrowthThenDoublesFrom32) {
    FastList<int> list;
    EXPECT_EQ(list.Capacity(), 0);
    list.Add(1);
    EXPECT_EQ(list.Capacity(), 32);
    for (int i = 2; i <= 32; ++i) list.Add(i);
    EXPECT_EQ(list.Capacity(), 32);
    list.Add(33);
    EXPECT_EQ(list.Capacity(), 64);
    EXPECT_EQ(list.Count(), 33);
    EXPECT_EQ(list[32], 33);

    FastList<int> sized(5);
    EXPECT_EQ(sized.Capacity(), 5);
    EXPECT_EQ(sized.Count(), 0);
    for (int i = 0; i < 6; ++i) sized.Add(i);
    EXPECT_EQ(sized.Capacity(), 32);  // max(2 × 5, 32)
    // Zero and negative sizes both mean no storage, so the first Add starts from the absent state.
    EXPECT_EQ(FastList<int>(0).Capacity(), 0);
    EXPECT_EQ(FastList<int>(-4).Capacity(), 0);
}

TEST(FastList, AddUniqueGrowsAFullListEvenWhenTheItemIsPresent) {
    FastList<int> list(2);
    list.Add(7);
    list.Add(8);
    // The room check comes before the search: the list is full at 2, so capacity becomes max(2 ×
    // 2, 32) = 32 although 7 is found and not added.
    list.AddUnique(7);
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(Elements(list), (std::vector<int>{7, 8}));
    list.AddUnique(9);
    EXPECT_EQ(Elements(list), (std::vector<int>{7, 8, 9}));
}

TEST(FastList, InsertShiftsUpOrAppendsAtAndAfterTheEnd) {
    // Index 3 equals the count and 50 lies far beyond it; both append, so an insert never leaves a
    // gap.
    const struct { int index; std::vector<int> expected; } cases[] = {
        {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}, {3, {1, 2, 3, 9}}, {50, {1, 2, 3, 9}},
    };
    for (const auto& c : cases) {
        auto list = Of({1, 2, 3});
        list.Insert(c.index, 9);
        EXPECT_EQ(Elements(list), c.expected) << c.index;
    }
    FastList<int> empty;
    empty.Insert(4, 5);
    EXPECT_EQ(Elements(empty), (std::vector<int>{5}));
    auto full = FastList<int>(2);
    full.Add(1);
    full.Add(2);
    // Capacity is used up here, so the storage has to grow before the elements shift up.
    full.Insert(0, 0);
    EXPECT_EQ(Elements(full), (std::vector<int>{0, 1, 2}));
}

TEST(FastList, RemoveKeepsOrderAndClearsTheFreedSlot) {
    auto list = Of({1, 2, 3, 2});
    // Only the first match goes: the 2 at index 1 is removed, 3 and the later 2 each move down
    // one, and index 3 is reset.
    EXPECT_TRUE(list.Remove(2));
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(list[3], 0);  // the slot the last element left
    EXPECT_FALSE(list.Remove(42));
    EXPECT_FALSE(FastList<int>().Remove(1));

    list.RemoveAt(0);
    EXPECT_EQ(Elements(list), (std::vector<int>{3, 2}));
    list.RemoveAt(2);  // not below Count: nothing
    list.RemoveAt(-1);
    EXPECT_EQ(Elements(list), (std::vector<int>{3, 2}));
}

TEST(FastList, RemoveFastMovesTheLastIntoTheGap) {
    auto list = Of({1, 2, 3, 4});
    EXPECT_TRUE(list.RemoveFast(2));
    // The 4 from the end fills index 1, so this removal costs no shifting but gives up the order.
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 4, 3}));
    EXPECT_EQ(list[3], 0);
    EXPECT_TRUE(list.RemoveFast(3));  // the last one: cleared, nothing moved
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 4}));
    EXPECT_EQ(list[2], 0);
    EXPECT_FALSE(list.RemoveFast(9));
    // Neither -1 nor 2, which equals the count, names a live element, so both calls leave the list
    // alone.
    list.RemoveAtFast(-1);
    list.RemoveAtFast(2);
    EXPECT_EQ(Elements(list), (std::vector<int>{1, 4}));
    list.RemoveAtFast(0);
    EXPECT_EQ(Elements(list), (std::vector<int>{4}));
}

TEST(FastList, SearchPopFindAndClear) {
    auto list = Of({5, 6, 5});
    EXPECT_TRUE(list.Contains(6));
    EXPECT_EQ(list.IndexOf(5), 0);
    EXPECT_EQ(list.IndexOf(7), -1);
    ASSERT_NE(list.Find([](const int& v) { return v > 5; }), nullptr);
    EXPECT_EQ(*list.Find([](const int& v) { return v > 5; }), 6);
    EXPECT_EQ(list.Find([](const int& v) { return v > 9; }), nullptr);
    // An empty predicate finds nothing instead of being called.
    EXPECT_EQ(list.Find(nullptr), nullptr);

    EXPECT_EQ(list.Pop(), 5);
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 32);  // storage kept
    EXPECT_EQ(list[0], 5);           // and what it held
    EXPECT_EQ(list.Pop(), std::nullopt);
    EXPECT_EQ(list.IndexOf(5), -1);  // searches stop at Count
    list.Release();
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(FastList, ToArrayTrimsAndHandsOutTheStorageItself) {
    auto list = Of({1, 2, 3});
    // Capacity drops from 32 to 3 first, so the vector handed out has exactly the live elements.
    // Writing through the pointer changes the list.
    std::vector<int>* storage = list.ToArray();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(*storage, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Capacity(), 3);
    (*storage)[0] = 10;
    EXPECT_EQ(list[0], 10);  // not a copy
    list.Clear();
    EXPECT_EQ(list.ToArray(), nullptr);
    EXPECT_EQ(list.Capacity(), 0);  // dropped when empty
}

TEST(FastList, BothSortsOrderEveryArrangement) {
    // Every order of six values with a repeat, plus the empty and one-element lists.
    std::vector<int> input = {1, 1, 2, 3, 4, 5};
    // The input has to start sorted, because next_permutation returns false only after the last
    // ordering. Six values with one pair alike give 6! / 2 = 360 arrangements.
    const std::vector<int> expected = input;
    int arrangements = 0;
    do {
        FastList<int> a, b;
        a.AddRange(input);
        b.AddRange(input);
        a.Sort(Compare);
        b.InsertionSort(Compare);
        ASSERT_EQ(Elements(a), expected);
        ASSERT_EQ(Elements(b), expected);
        ++arrangements;
    } while (std::next_permutation(input.begin(), input.end()));
    EXPECT_EQ(arrangements, 360);
    for (std::vector<int> small : {std::vector<int>{}, std::vector<int>{7}}) {
        FastList<int> a;
        a.AddRange(small);
        a.Sort(Compare);
        a.InsertionSort(Compare);
        EXPECT_EQ(Elements(a), small);
    }
}

TEST(FastList, InsertionSortIsStable) {
    struct Item {
        int key = 0;
        char tag = 0;
        bool operator==(const Item&) const = default;
    };
    FastList<Item> list;
    list.AddRange(std::vector<Item>{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}});
    // Keys tie on purpose and the tags record the input order: 0 gives e, 1 gives b then d, 2
    // gives a then c, hence "ebdac".
    list.InsertionSort([](const Item& x, const Item& y) { return x.key - y.key; });
    std::string tags;
    for (const Item& i : list) tags += i.tag;
    EXPECT_EQ(tags, "ebdac");
}

TEST(FastList, EnumerationReadsCountAfresh) {
    auto list = Of({1, 2});
    std::vector<int> seen;
    for (int v : list) {
        seen.push_back(v);
        // Appending inside the loop extends it: 1 adds 3, 2 adds 4, 3 adds 5, and then nothing
        // more is added. The end test must therefore consult the current count, as a range-for
        // asks for end() only once.
        if (v < 4) list.Add(v + 2);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(FastList, RemovalReleasesReferencedElements) {
    auto shared = std::make_shared<int>(1);
    FastList<std::shared_ptr<int>> list;
    list.Add(shared);
    list.Add(std::make_shared<int>(2));
    // The last element moves into slot 0 and its old slot is cleared. A use count of 1 shows that
    // the list's storage no longer holds a reference to the removed element.
    EXPECT_TRUE(list.RemoveFast(shared));
    EXPECT_EQ(shared.use_count(), 1);
}
