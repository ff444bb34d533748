/*
 * Feeds phrase-list text to DomainGrammar::Parse and compares the JSGF, the word list and the
 * error texts with exact strings; the last test reads the shipped list through Read instead. A
 * failure shows in two places, an empty result and a message in the string passed in, so the
 * rejection cases check both.
 */
#include <gtest/gtest.h>

#include "platform/speech/DomainGrammar.h"

namespace lv {
namespace {

TEST(DomainGrammar, PatternsBecomeWeightedJsgfOverTheLists) {
    std::string error;
    auto g = DomainGrammar::Parse(
        "# what to release\n[thing]\nanger\nfear of failure\n\n[patterns]\n3 | {thing}\nI release my {thing}  # spoken\n",
        &error);
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(g->Jsgf(),
              "#JSGF V1.0;\ngrammar domain;\n<thing> = anger | fear of failure;\n"
              "public <phrase> = /3/ <thing>\n    | /1/ i release my <thing>;\n");
    // The words are in sorted order: "fear of failure" is split in three and "I" is lower-cased,
    // while the list name, the weight and the comments add nothing.
    EXPECT_EQ(g->Words(), (std::vector<std::string>{"anger", "failure", "fear", "i", "my", "of", "release"}));
}

TEST(DomainGrammar, RejectsWhatWouldNotBeAGrammarAndSaysWhere) {
    const std::pair<const char*, const char*> cases[] = {
        {"anger\n[patterns]\nx\n", "1: an entry before the first [list]"},
        {"[thing]\nanger\n[patterns]\n{other}\n", "4: no list [other] before this pattern"},
        {"[thing]\nanger; <x> = y\n[patterns]\n{thing}\n", "2: 'anger;' is not a word"},
        {"[thing]\nanger\n[patterns]\n0 | {thing}\n", "4: the weight before '|' must be a positive number"},
        {"[thing]\nanger\n[patterns]\nlots | {thing}\n", "4: the weight before '|' must be a positive number"},
        {"[thing]\nanger\n", "no [patterns]"},
        {"[thing]\n[patterns]\nmy {thing}\n", "the list [thing] is empty"},
        {"[Thing Two]\nanger\n", "1: '[Thing Two]' is no list name (lower-case letters and _)"},
    };
    // The message starts with the line counted from 1 when one line is at fault, as "4:" for a
    // pattern after three other lines; a missing [patterns] or an empty list has no line number.
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(DomainGrammar::Parse(text, &error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
}

TEST(DomainGrammar, TheShippedPhraseListParses) {
    std::string error;
    auto g = DomainGrammar::Read(LV_SOURCE_DIR "/assets/speech/en-us/phrases.txt", &error);
    ASSERT_TRUE(g) << error;
    EXPECT_GT(g->Patterns().size(), 10u);
}

}  // namespace
}  // namespace lv
