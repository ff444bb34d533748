/*
 * Pins down how records are read from and written to JSON: key matching, missing and null members,
 * enumerations, lists, ordered maps, dictionaries with record keys, deep copies and rejected
 * input. The sample records in the probe namespace each describe themselves through a Members
 * template, which passes every member's name and reference to a visitor. The tests feed them text
 * through Read or ReadInto, turn them back with Write or ToJson, and compare whole records or
 * parsed documents. Tests of failing input capture the log to count warnings or inspect their
 * wording.
 */
#include "platform/json/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/json/OrderedMap.h"

namespace probe {

enum class Shade { Red = 0, Green = 1, Blue = 2 };
inline constexpr lv::json::EnumName ShadeNames[] = {{0, "Red"}, {1, "Green"}, {2, "Blue"}};
// The unnamed argument only selects the overload, so an enumeration gets its names from a function
// declared beside it.
constexpr std::span<const lv::json::EnumName> EnumNames(Shade) { return ShadeNames; }

// The 8-bit type holds at most 127, which lets a test offer 300 as a number that does not fit.
enum class Plain : std::int8_t { A = 0, B = 1 };  // no names declared

// The simplest nested record: an optional and a plain member, so a test can tell an absent label
// from an empty one.
struct Inner {
    std::optional<std::string> Label;
    int N = 0;
    bool operator==(const Inner&) const = default;
    template <class V> void Members(V& v) {
        v("Label", Label);
        v("N", N);
    }
};

// Has one member for each kind of value under test. The initial values matter: Count starts at 7
// so that a missing key can be told from a zero, and Tags and Playlist start differently so that
// absent and empty lists can be told apart.
struct Probe {
    std::optional<std::string> Title;
    int Count = 7;
    std::int64_t Big = 0;
    float Ratio = 0;
    double Precise = 0;
    bool Flag = false;
    Shade Colour = Shade::Red;
    Plain Letter = Plain::A;
    std::optional<std::string> mixedCase;
    std::optional<std::vector<std::string>> Tags;                     // starts absent
    std::optional<std::vector<std::string>> Playlist = std::vector<std::string>{};  // starts empty
    std::optional<Inner> Child;
    std::vector<Inner> Children;
    std::optional<lv::OrderedMap<std::string, Inner>> Map;
    bool operator==(const Probe&) const = default;
    template <class V> void Members(V& v) {
        v("Title", Title);
        v("Count", Count);
        v("Big", Big);
        v("Ratio", Ratio);
        v("Precise", Precise);
        v("Flag", Flag);
        v("Colour", Colour);
        v("Letter", Letter);
        v("mixedCase", mixedCase);
        v("Tags", Tags);
        v("Playlist", Playlist);
        v("Child", Child);
        v("Children", Children);
        v("Map", Map);
    }
};

struct Derived : Probe {
    std::optional<std::string> Extra;
    // Visits the inherited members first, so they also come first in the written text.
    template <class V> void Members(V& v) {
        Probe::Members(v);
        v("Extra", Extra);
    }
};

// Two members whose names differ only in case.
struct TwoCase {
    int Value = 0;
    int value = 0;
    template <class V> void Members(V& v) {
        v("Value", Value);
        v("value", value);
    }
};

// Contains a list of its own type, so its JSON can nest to any depth.
struct Node {
    std::optional<std::vector<Node>> Children;
    template <class V> void Members(V& v) { v("Children", Children); }
};

struct Key {
    std::optional<std::string> Id;
    Shade Kind = Shade::Red;
    // std::map needs an ordering for its keys. The defaulted one compares Id first and then Kind,
    // so two keys with the same Id but different kinds stay distinct.
    auto operator<=>(const Key&) const = default;
    bool operator==(const Key&) const = default;
    template <class V> void Members(V& v) {
        v("Id", Id);
        v("Kind", Kind);
    }
};

struct Package {
    std::map<Key, Inner> Contents;
    // JSON object keys can only be strings, so a map keyed by a record needs another form. The
    // third argument selects a converter that writes an array of Key and Value objects.
    template <class V> void Members(V& v) { v("Contents", Contents, lv::CustomDictionaryConverter{}); }
};

}  // namespace probe

using namespace probe;
using lv::json::Read;
using lv::json::Write;

// Each row gives a text and the Title and Count expected from it. An expected 7 means that Count
// was not in the text and kept its initial value.
TEST(JsonRead, KeysMatchExactlyFirstThenIgnoringCase) {
    struct Case {
        const char* text;
        std::optional<std::string> title;
        int count;
    };
    const Case cases[] = {
        {R"({"Title":"a"})", "a", 7},                      // missing Count keeps its initial value
        {R"({"title":"a","COUNT":3})", "a", 3},            // case ignored when nothing is exact
        {R"({"TITLE":"b","Title":"a"})", "a", 7},          // exact wins even when it comes later
        {R"({"Title":"a","title":"b"})", "a", 7},          // exact wins when it comes first
        {R"({"tITLE":"b","TITLE":"c"})", "b", 7},          // first of the inexact ones
        {R"({"Unknown":1,"Nested":{"x":[1]},"Count":3})", std::nullopt, 3},  // unknown keys ignored
        {R"({"Title":null})", std::nullopt, 7},
        {R"({"Title":"a","Count":1,"Title":"b"})", "b", 1},  // a repeated key: the last one
    };
    for (const auto& c : cases) {
        auto p = Read<Probe>(c.text);
        ASSERT_TRUE(p) << c.text;
        EXPECT_EQ(p->Title, c.title) << c.text;
        EXPECT_EQ(p->Count, c.count) << c.text;
    }
    // The rule also holds for a member whose own name starts in lower case.
    auto m = Read<Probe>(R"({"MIXEDCASE":"m"})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->mixedCase, "m");
}

// The two numbers in a row are the expected Value and value, in that order. A zero means that no
// key reached that member.
TEST(JsonRead, KeyPrefersTheMemberOfItsExactName) {
    const std::tuple<const char*, int, int> cases[] = {
        {R"({"value":2,"Value":1})", 1, 2},
        {R"({"VALUE":3})", 3, 0},  // no exact member: the first declared that matches
        {R"({"value":4})", 0, 4},
    };
    for (const auto& [text, upper, lower] : cases) {
        auto t = Read<TwoCase>(text);
        ASSERT_TRUE(t) << text;
        EXPECT_EQ(t->Value, upper) << text;
        EXPECT_EQ(t->value, lower) << text;
    }
}

TEST(JsonWrite, EveryMemberIsWrittenAbsentOnesAsNull) {
    // Comparing parsed documents leaves key order and spacing out of it; order has its own test
    // below.
    const auto written = nlohmann::json::parse(Write(Probe{}));
    const auto expected = nlohmann::json::parse(R"({
        "Title": null, "Count": 7, "Big": 0, "Ratio": 0.0, "Precise": 0.0, "Flag": false,
        "Colour": 0, "Letter": 0, "mixedCase": null, "Tags": null, "Playlist": [],
        "Child": null, "Children": [], "Map": null})");
    EXPECT_EQ(written, expected) << written.dump();
}

TEST(JsonWrite, MembersInDeclarationOrderAndFloatsInTheirShortestForm) {
    Derived d;
    d.Ratio = 0.1f;
    d.Colour = Shade::Blue;
    d.Extra = "x";
    const std::string text = Write(d);
    // The comma in the searched text matters: without it, 0.10000000149, the float widened to
    // double, would match too. The next line shows that enumerations are written as numbers, not
    // names.
    EXPECT_NE(text.find("\"Ratio\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Colour\":2,"), std::string::npos) << text;
    // Title belongs to the base record and Extra to the derived one.
    EXPECT_LT(text.find("\"Title\""), text.find("\"Extra\""));
    auto back = Read<Derived>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Ratio, 0.1f);
    EXPECT_EQ(back->Extra, "x");
}

// An integral float such as 1.0 counts as the integer 1, and names match ignoring case. An unnamed
// number is kept as it is, while an unknown name fails the whole read.
TEST(JsonRead, EnumerationsFromIntegersOrNames) {
    const std::pair<const char*, Shade> cases[] = {
        {R"({"Colour":2})", Shade::Blue},     {R"({"Colour":"Green"})", Shade::Green},
        {R"({"Colour":"blue"})", Shade::Blue}, {R"({"Colour":1.0})", Shade::Green},
        {R"({"Colour":7})", Shade{7}},  // a value without a name is carried
    };
    for (const auto& [text, shade] : cases) {
        auto p = Read<Probe>(text);
        ASSERT_TRUE(p) << text;
        EXPECT_EQ(p->Colour, shade) << text;
    }
    const char* bad[] = {R"({"Colour":"Purple"})", R"({"Colour":true})", R"({"Colour":1.5})",
                         R"({"Letter":"A"})",  // no names declared for this one
                         R"({"Letter":300})"};  // does not fit its 8-bit type
    for (const char* text : bad) EXPECT_FALSE(Read<Probe>(text)) << text;
}

// A missing key leaves the member at its initial value, null makes it absent and [] makes it
// present but empty.
TEST(JsonRead, AbsentListDiffersFromEmptyList) {
    struct Case {
        const char* text;
        bool tagsPresent;
        bool playlistPresent;
        std::size_t playlistSize;
    };
    const Case cases[] = {
        {R"({})", false, true, 0},  // each keeps what the record starts with
        {R"({"Tags":[],"Playlist":null})", true, false, 0},
        {R"({"Tags":["a"],"Playlist":["x","y"]})", true, true, 2},
    };
    for (const auto& c : cases) {
        auto p = Read<Probe>(c.text);
        ASSERT_TRUE(p) << c.text;
        EXPECT_EQ(p->Tags.has_value(), c.tagsPresent) << c.text;
        // An assertion rather than an expectation, because the size check below dereferences the
        // list.
        ASSERT_EQ(p->Playlist.has_value(), c.playlistPresent) << c.text;
        if (c.playlistPresent) {
            EXPECT_EQ(p->Playlist->size(), c.playlistSize) << c.text;
        }
        // and they are written back the way they were read
        auto again = Read<Probe>(Write(*p));
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, *p) << c.text;
    }
}

// Covers broken syntax, a wrong top-level type, and members of a wrong type or range. Among the
// range cases, 3000000000 exceeds the int limit of 2147483647, 18446744073709551615 exceeds the
// signed 64-bit maximum, and 1e300 exceeds what a float can hold.
TEST(JsonRead, MalformedOrMistypedInputGivesNoneAndAWarning) {
    const char* cases[] = {
        "",
        "{\"Title\":",
        "{\"Title\":\"a\"} trailing",
        "[1,2]",
        "\"text\"",
        R"({"Title":5})",
        R"({"Count":"5"})",
        R"({"Count":1.5})",
        R"({"Count":null})",
        R"({"Count":3000000000})",
        R"({"Big":18446744073709551615})",
        R"({"Ratio":1e300})",
        R"({"Flag":1})",
        R"({"Tags":"a"})",
        R"({"Tags":[1]})",
        R"({"Child":[]})",
        R"({"Children":null})",
        R"({"Map":{"k":{"N":"x"}}})",
    };
    for (const char* text : cases) {
        // A fresh capture for each text, so the count below belongs to that text alone and shows
        // that one failure gives exactly one warning.
        lv::LogCapture log;
        EXPECT_FALSE(Read<Probe>(text)) << text;
        ASSERT_EQ(log.Lines().size(), 1u) << text;
        EXPECT_EQ(log.Lines()[0].level, lv::LogLevel::Warning) << text;
    }
}

TEST(JsonRead, WarningNamesThePathButNeverTheValue) {
    lv::LogCapture log;
    // The first map entry is valid, so the path has to lead to the second one. It starts at $ for
    // the document and adds a part for each member or map key.
    EXPECT_FALSE(Read<Probe>(R"({"Map":{"first":{"N":1},"second":{"N":"secret-token-1"}}})"));
    EXPECT_TRUE(log.Contains("$.Map.second.N")) << log.All();
    EXPECT_FALSE(log.Contains("secret-token")) << log.All();
    EXPECT_FALSE(Read<Probe>(R"({"Colour":"secret-token-2"})"));
    // The string is never closed, so this fails in the parser, whose message must not quote the
    // text either.
    EXPECT_FALSE(Read<Probe>(R"({"Title":"secret-token-3)"));
    EXPECT_FALSE(log.Contains("secret-token")) << log.All();
}

// A null document counts as no value rather than as an error, and surrounding spaces make no
// difference.
TEST(JsonRead, NullDocumentIsNoneWithoutWarning) {
    lv::LogCapture log;
    EXPECT_FALSE(Read<Probe>("null"));
    EXPECT_FALSE(Read<std::vector<std::string>>(" null "));
    EXPECT_TRUE(log.Lines().empty()) << log.All();
}

TEST(JsonReadInto, KeepsMissingMembersAndChangesNothingOnFailure) {
    Probe p;
    p.Title = "kept";
    p.Count = 1;
    EXPECT_TRUE(lv::json::ReadInto(R"({"Count":2})", p));
    EXPECT_EQ(p.Title, "kept");
    EXPECT_EQ(p.Count, 2);

    lv::LogCapture log;
    // Count is valid and comes before the mistyped Title, yet it must not reach the record: a
    // failed read is all or nothing.
    EXPECT_FALSE(lv::json::ReadInto(R"({"Count":3,"Title":false})", p));
    EXPECT_FALSE(lv::json::ReadInto("null", p));
    EXPECT_EQ(p.Count, 2);
    EXPECT_EQ(p.Title, "kept");
}

// Only the top-level record keeps members the text leaves out. A nested record is built afresh:
// Child had the label "old" and N 5, and after reading only N 6 its label is absent.
TEST(JsonRead, NestedValuesReplaceRatherThanMerge) {
    Probe p;
    p.Playlist = std::vector<std::string>{"old"};
    p.Child = Inner{"old", 5};
    ASSERT_TRUE(lv::json::ReadInto(R"({"Playlist":["new"],"Child":{"N":6}})", p));
    EXPECT_EQ(p.Playlist, std::vector<std::string>{"new"});
    EXPECT_EQ(p.Child, (Inner{std::nullopt, 6}));
}

// The keys are chosen so that document order, zeta, alpha, mid, differs from alphabetical order.
TEST(JsonRead, MapsKeepDocumentOrder) {
    auto p = Read<Probe>(R"({"Map":{"zeta":{"N":1},"alpha":{"N":2},"mid":{"N":3}}})");
    ASSERT_TRUE(p && p->Map);
    std::vector<std::string> keys;
    for (const auto& [k, v] : *p->Map) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(p->Map->at("alpha").N, 2);
    // A repeated key keeps its first position but takes its last value: k stays ahead of j and
    // ends with N 3.
    auto repeated = Read<Probe>(R"({"Map":{"k":{"N":1},"j":{"N":2},"k":{"N":3}}})");
    ASSERT_TRUE(repeated && repeated->Map);
    EXPECT_EQ(repeated->Map->size(), 2u);
    EXPECT_EQ(repeated->Map->begin()->first, "k");
    EXPECT_EQ(repeated->Map->at("k").N, 3);
    const std::string text = Write(*p);
    EXPECT_LT(text.find("zeta"), text.find("alpha"));
    EXPECT_LT(text.find("alpha"), text.find("mid"));
}

// Gives every member a value other than its initial one, so a member lost on the way would show up
// in the comparison. Tags and Playlist swap their starting states, one now empty and the other
// absent.
TEST(JsonRoundTrip, EveryMemberSurvives) {
    Probe p;
    p.Title = "Tï\"tle\n";
    p.Count = -3;
    // Above 2^53, where a double can no longer hold every integer, so passing through one would
    // change the digits.
    p.Big = 1559929947123456789LL;
    p.Ratio = 2.75f;
    p.Precise = 45296.5;
    p.Flag = true;
    p.Colour = Shade::Green;
    p.Letter = Plain::B;
    p.mixedCase = "";
    p.Tags = std::vector<std::string>{};
    p.Playlist = std::nullopt;
    p.Child = Inner{"c", 1};
    p.Children = {Inner{std::nullopt, 2}, Inner{"d", 3}};
    p.Map = lv::OrderedMap<std::string, Inner>{{"k2", Inner{"x", 4}}, {"k1", Inner{}}};
    auto back = Read<Probe>(Write(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);

    // This document type keeps insertion order; in alphabetical order Big would come first.
    lv::json::Value ordered;
    lv::json::ToJson(p, ordered);
    EXPECT_EQ(ordered.begin().key(), "Title");  // declaration order
    Probe over;
    over.Count = 99;
    // With the key removed, over must keep its own 99 while taking the other members from the
    // document.
    ordered.erase("Count");
    ASSERT_TRUE(lv::json::FromJsonInto(ordered, over));
    EXPECT_EQ(over.Count, 99);  // the key it lacks leaves the member
    EXPECT_EQ(over.Map, p.Map);

    // The conversions also work with the ordinary nlohmann document, which sorts its keys, so
    // reading back must not depend on member order.
    nlohmann::json plain;
    lv::json::ToJson(p, plain);
    EXPECT_EQ(plain["Big"].get<std::int64_t>(), p.Big);
    auto fromPlain = lv::json::FromJson<Probe>(plain);
    ASSERT_TRUE(fromPlain);
    EXPECT_EQ(*fromPlain, p);
}

// A list or a map can be the whole document, without a record around it. Repeated list items are
// kept, and an object is refused where a list is expected.
TEST(JsonRead, TopLevelListsAndMaps) {
    auto ids = Read<std::vector<std::string>>(R"(["x","y","x"])");
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, (std::vector<std::string>{"x", "y", "x"}));
    EXPECT_FALSE(Read<std::vector<std::string>>(R"({"a":1})"));
    // Files saved with a byte-order mark and Windows line ends read the same.
    auto marked = Read<std::vector<std::string>>("\xEF\xBB\xBF[\"a\",\r\n\"b\"]\r\n");
    ASSERT_TRUE(marked);
    EXPECT_EQ(*marked, (std::vector<std::string>{"a", "b"}));
    auto m = Read<std::map<std::string, int>>(R"({"b":2,"a":1})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->at("a"), 1);
}

// The text is well formed, so only its depth can make it fail: 5000 objects, each holding an
// array, give 10000 levels. The read must end with a warning instead of exhausting the stack.
TEST(JsonRead, HostileNestingFailsInsteadOfOverflowing) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += R"({"Children":[)";
    for (int i = 0; i < 5000; ++i) text += "]}";
    lv::LogCapture log;
    EXPECT_FALSE(Read<Node>(text));
    EXPECT_TRUE(log.Contains("nested too deeply")) << log.All();
    // Ordinary nesting of the same record still reads, with empty and null lists alike.
    EXPECT_TRUE(Read<Node>(R"({"Children":[{"Children":[]},{"Children":null}]})"));
}

// The two keys share an Id and differ only in Kind. The map sorts Red before Blue, which fixes the
// order of the expected array.
TEST(CustomDictionaryConverter, WritesEntriesAndReadsThemBack) {
    Package p;
    p.Contents[Key{"v1", Shade::Red}] = Inner{"a", 1};
    p.Contents[Key{"v1", Shade::Blue}] = Inner{"b", 2};
    const auto written = nlohmann::json::parse(Write(p));
    const auto expected = nlohmann::json::parse(R"({"Contents":[
        {"Key":{"Id":"v1","Kind":0},"Value":{"Label":"a","N":1}},
        {"Key":{"Id":"v1","Kind":2},"Value":{"Label":"b","N":2}}]})");
    EXPECT_EQ(written, expected);
    auto back = Read<Package>(written.dump());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Contents, p.Contents);
}

TEST(CustomDictionaryConverter, RejectsEqualKeysAndBrokenEntries) {
    // In the first text the kinds are written as 1 and "green", which both read as Green, so the
    // keys are equal only after conversion. The others give an object instead of an array, an
    // entry without Key, one without Value, an entry that is no object, and null.
    const char* bad[] = {
        R"({"Contents":[{"Key":{"Id":"a","Kind":1},"Value":{}},{"Key":{"Id":"a","Kind":"green"},"Value":{}}]})",
        R"({"Contents":{"a":{}}})",
        R"({"Contents":[{"Value":{}}]})",
        R"({"Contents":[{"Key":{"Id":"a"}}]})",
        R"({"Contents":[7]})",
        R"({"Contents":null})",
    };
    for (const char* text : bad) {
        lv::LogCapture log;
        EXPECT_FALSE(Read<Package>(text)) << text;
        EXPECT_EQ(log.Lines().size(), 1u) << text;
    }
    // Reads the first text again for the wording of its warning, since the loop only counted
    // lines.
    lv::LogCapture log;
    Read<Package>(bad[0]);
    EXPECT_TRUE(log.Contains("equal keys")) << log.All();
    // Same Id, different kind: distinct keys. Key names match ignoring case like any record.
    auto ok = Read<Package>(R"({"Contents":[{"key":{"Id":"a","Kind":1},"value":{"N":1}},
                                             {"Key":{"Id":"a","Kind":2},"Value":{"N":2}}]})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->Contents.size(), 2u);
}

// Changing a nested value in the copy must leave the original alone; a shared map would give 9
// instead of 2.
TEST(Clone, CopiesDeeplyThroughTheJsonForm) {
    Probe p;
    p.Children = {Inner{"a", 1}};
    p.Map = lv::OrderedMap<std::string, Inner>{{"k", Inner{"b", 2}}};
    Probe c = lv::Clone(p);
    EXPECT_EQ(c, p);
    c.Map->at("k").N = 9;
    EXPECT_EQ(p.Map->at("k").N, 2);

    // Numbers JSON cannot hold fall back to a plain copy instead of losing the record.
    p.Precise = std::nan("");
    lv::LogCapture log;
    Probe n = lv::Clone(p);
    // NaN is not equal even to itself, so the records cannot be compared whole. The NaN and one
    // other member are checked separately.
    EXPECT_TRUE(std::isnan(n.Precise));
    EXPECT_EQ(n.Children, p.Children);
}

// A new key goes to the end and an existing key keeps its place, whichever call touches it.
// emplace leaves the old value, insert_or_assign replaces it, and both report false for a key
// already there.
TEST(OrderedMap, KeepsInsertionOrderAndIndexAcrossCopies) {
    lv::OrderedMap<std::string, int> m;
    EXPECT_TRUE(m.emplace("b", 1).second);
    EXPECT_TRUE(m.emplace("a", 2).second);
    EXPECT_FALSE(m.emplace("b", 3).second);  // keeps the first
    EXPECT_FALSE(m.insert_or_assign("a", 4).second);
    m["c"] = 5;
    std::vector<std::pair<std::string, int>> seen(m.begin(), m.end());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"b", 1}, {"a", 4}, {"c", 5}}));

    auto copy = m;
    copy.at("b") = 10;
    EXPECT_EQ(m.at("b"), 1);
    EXPECT_EQ(copy.find("b")->second, 10);
    // Removing the middle entry moves c from third place to second. The lookups after the move
    // check that the remaining keys still lead to their own values.
    EXPECT_EQ(copy.erase("a"), 1u);
    EXPECT_FALSE(copy.contains("a"));
    EXPECT_TRUE(m.contains("a"));
    EXPECT_THROW(copy.at("a"), std::out_of_range);

    auto moved = std::move(copy);
    EXPECT_EQ(moved.at("c"), 5);
    EXPECT_EQ(moved.find("b")->second, 10);

    // Holds the same entries as m in another order, so the two are equal until a value differs.
    lv::OrderedMap<std::string, int> reordered{{"c", 5}, {"a", 4}, {"b", 1}};
    EXPECT_EQ(reordered, m);  // map equality ignores order
    reordered["b"] = 2;
    EXPECT_FALSE(reordered == m);
}
