// The command and settings tables are the one source of the tool's words: every row must reach
// the usage, each command's help, the completion and the manual page written from them.
#include <algorithm>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "CommandTable.h"
#include "Settings.h"

using namespace corvanectl;

namespace {

// A file that can't be opened gives an empty string instead of an error, and SetUp relies on that
// to report a missing document.
std::string file(const std::string& name) {
  std::ifstream in(std::string(CORVANE_DOCS_DIR) + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// The manual page writes each hyphen as a backslash and a hyphen, so the word a-b has to be
// searched for as a\-b.
std::string roff(const std::string& word) {
  std::string out;
  for (char c : word) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

struct Documents : ::testing::Test {
  // Both documents are read when the fixture is constructed, which happens before SetUp and anew
  // for each test.
  std::string completion = file("corvanectl.bash-completion"), manual = file("corvanectl.1");
  void SetUp() override {
    ASSERT_FALSE(completion.empty()) << "no completion in " << CORVANE_DOCS_DIR;
    ASSERT_FALSE(manual.empty()) << "no manual page in " << CORVANE_DOCS_DIR;
    // Joining the texts checks both in one search. It also means that neither document may contain
    // an at sign for any other purpose.
    ASSERT_FALSE(contains(completion + manual, "@")) << "a mark left unfilled";
  }
};

TEST_F(Documents, EverySettingWithItsWordsIsInSetsHelpTheCompletionAndTheManual) {
  const Command& set = *findCommand("set");
  for (const auto& d : corvane::settingTable()) {
    // This joined form, such as on|off, is what the help prints. The completion and the manual
    // spell the same pair differently, so they build their own text below.
    const std::string word(d.word), values = std::string(d.onWord) + "|" + std::string(d.offWord);
    SCOPED_TRACE(word);
    EXPECT_TRUE(contains(helpText(set), word + " " + values));
    EXPECT_TRUE(
        contains(completion, word + ") values=\"" + std::string(d.onWord) + " " + std::string(d.offWord) + "\""));
    // The bar between the two words is set in roman type and the second word returns to bold, so
    // the font switches are part of the expected text.
    EXPECT_TRUE(
        contains(manual, ".B " + roff(word) + " " + std::string(d.onWord) + "\\fR|\\fB" + std::string(d.offWord)));
  }
}

TEST_F(Documents, EveryCommandAndOptionIsInTheUsageTheCompletionAndTheManual) {
  for (const auto& c : commandTable()) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(contains(usageText(), "  " + c.name));
    EXPECT_TRUE(contains(completion, "    " + c.name + ")"));
    // The entry may use any of three bold macros, since the choice depends on what follows the
    // name on that line.
    EXPECT_TRUE(
        contains(manual, " " + c.name) &&
        (contains(manual, ".B " + c.name) || contains(manual, ".BR " + c.name) || contains(manual, ".BI " + c.name)));
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(helpText(c).rfind("usage: corvanectl " + c.name, 0), 0u);
    for (const auto& o : c.options) {
      EXPECT_TRUE(contains(completion, o.name)) << o.name;
      EXPECT_TRUE(contains(manual, roff(o.name))) << o.name;
      EXPECT_TRUE(contains(helpText(c), o.name)) << o.name;
    }
  }
  for (const auto& o : globalOptions())
    EXPECT_TRUE(contains(completion, o.name) && contains(manual, roff(o.name))) << o.name;
}

TEST(CommandTable, WordsAreUniqueAndEveryOptionIsParsedByItsCommand) {
  for (const auto& c : commandTable()) {
    // Addresses are compared, not contents: of two rows with the same name, findCommand can return
    // only one, and the other fails here.
    EXPECT_EQ(findCommand(c.name), &c) << c.name << " is in the table twice";
    const auto spec = optionSpec(c);
    for (const auto& o : c.options) {
      ASSERT_TRUE(spec.count(o.name)) << c.name << " " << o.name;
      // The parser's map holds true for an option that takes a value, which must agree with
      // whether the table row names one.
      EXPECT_EQ(spec.at(o.name), !o.value.empty()) << c.name << " " << o.name;
      // An option tied to a word must name one its own command lists; an empty forWord ties it to
      // none.
      if (!o.forWord.empty()) {
        EXPECT_NE(std::find(c.words.begin(), c.words.end(), o.forWord), c.words.end())
            << o.name << " for " << o.forWord;
      }
    }
  }
}

}  // namespace
