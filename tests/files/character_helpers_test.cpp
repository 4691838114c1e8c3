/*
 * Checks the fixed-width text helpers, which rewrite a std::string in place. blank fills every
 * position, ljust moves text left without touching inner blanks, and squeez packs the non-blanks
 * of the first N positions. ifmt strips leading blanks from an answer and writes an "(iW)" format
 * whose width W is the count of non-blank characters. ConvertAnswer, which returns an optional,
 * accepts a single whole number only.
 */
#include "files/character_helpers.h"

#include <gtest/gtest.h>

namespace {

// An empty string is left empty; no length is added.
TEST(CharacterHelpers, BlankClearsEveryPosition) {
  std::string s = "ab c";
  files::blank(s);
  EXPECT_EQ(s, "    ");
  std::string empty;
  files::blank(empty);
  EXPECT_EQ(empty, "");
}

// A string that already starts with a non-blank, or is all blanks, is left as it is.
TEST(CharacterHelpers, LjustMovesTheTextLeftKeepingInnerBlanks) {
  std::string s = "   ab c";
  files::ljust(s);
  EXPECT_EQ(s, "ab c   ");
  std::string all = "     ";
  files::ljust(all);
  EXPECT_EQ(all, "     ");
  std::string first = "a  b ";
  files::ljust(first);
  EXPECT_EQ(first, "a  b ");
}

TEST(CharacterHelpers, SqueezGathersNonBlanksInOrder) {
  // Within 80 positions, the three non-blanks are packed to the front and followed by 77 blanks.
  std::string s = "  a  b c" + std::string(72, ' ');
  files::squeez(s, 80);
  EXPECT_EQ(s, "abc" + std::string(77, ' '));
}

TEST(CharacterHelpers, SqueezLeavesNoDuplicateOfTheLastPosition) {
  // A non-blank in position N moves left and N itself becomes a blank.
  std::string s = "a b";
  files::squeez(s, 3);
  EXPECT_EQ(s, "ab ");
  std::string beyond = "a bXY";
  files::squeez(beyond, 3);  // positions past N are not touched
  EXPECT_EQ(beyond, "ab XY");
  std::string one = " ";
  files::squeez(one, 1);
  EXPECT_EQ(one, " ");
}

// ifmt takes the width from the non-blanks: "12" gives i2, and ten digits give i10. The minus sign
// counts, so "-5" gives i2. fmt keeps its length of 20, padded with blanks.
TEST(CharacterHelpers, IfmtBuildsTheWidthFromTheTypedCharacters) {
  std::string answer = "  12      ";
  std::string fmt(20, ' ');
  files::ifmt(answer, fmt);
  EXPECT_EQ(answer, "12        ");
  EXPECT_EQ(fmt, "(i2)" + std::string(16, ' '));

  answer = "7         ";
  files::ifmt(answer, fmt);
  EXPECT_EQ(answer, "7         ");
  EXPECT_EQ(fmt.substr(0, 4), "(i1)");

  answer = "1234567890";
  files::ifmt(answer, fmt);
  EXPECT_EQ(fmt.substr(0, 5), "(i10)");

  answer = "-5        ";
  files::ifmt(answer, fmt);
  EXPECT_EQ(fmt.substr(0, 4), "(i2)");
}

// "1 2" has two non-blanks spread over three positions, so the format is i2. The answer is not
// moved, because it already starts with a non-blank.
TEST(CharacterHelpers, IfmtCountsNonBlanksWhereverTheyStand) {
  std::string answer = "1 2       ";
  std::string fmt(20, ' ');
  files::ifmt(answer, fmt);
  EXPECT_EQ(answer, "1 2       ");
  EXPECT_EQ(fmt.substr(0, 4), "(i2)");
  // (i2) would read "1 " alone: an answer of two numbers is refused.
  EXPECT_EQ(files::ConvertAnswer("1 2       "), std::nullopt);
}

// One leading blank and a minus sign are accepted. A letter, a decimal point, a comma or trailing
// text each make the conversion fail.
TEST(CharacterHelpers, ConvertAnswerTakesALeadingBlankAnswerAsTyped) {
  EXPECT_EQ(files::ConvertAnswer(" 5        "), 5);
  EXPECT_EQ(files::ConvertAnswer("-13       "), -13);
  EXPECT_EQ(files::ConvertAnswer("67        "), 67);
  EXPECT_FALSE(files::ConvertAnswer("x         "));
  EXPECT_FALSE(files::ConvertAnswer("12abc     "));
  EXPECT_FALSE(files::ConvertAnswer("1.5       "));
  EXPECT_FALSE(files::ConvertAnswer("1,700     "));
  EXPECT_FALSE(files::ConvertAnswer("50 yrs    "));
}

}  // namespace
