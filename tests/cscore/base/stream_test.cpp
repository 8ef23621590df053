/*
 * Writes values with tDynamicMemoryOutputStream and reads its buffer back through
 * tMemoryInputStream, to pin down the longest text, the zero character, the lasting first error
 * and the version check of tVector3. The error cases use a buffer that is altered, built by hand
 * or read past its end. The last two tests leave streams aside and check how NextToken, Trimmed
 * and ReplaceFirst split and edit text.
 */
#include "cscore/base/stream.h"

#include <gtest/gtest.h>

#include "cscore/base/text.h"
#include "cscore/base/vector3.h"

namespace cscore {
namespace {

// Puts a bare length in front of raw bytes, so a test can state a length that WriteString need not
// agree to write.
QByteArray LengthThen(std::uint32_t length, QByteArray rest = {}) {
  tDynamicMemoryOutputStream stream;
  stream.WriteUInt32(length);
  return stream.GetBuffer() + rest;
}

TEST(StreamTest, TextsOfTheLongestLengthComeBackWholeAndLongerOnesFailAfterTheirLength) {
  const QString longest(65536, u'x');
  tDynamicMemoryOutputStream output;
  output.WriteWideString(longest);
  tMemoryInputStream input(output.GetBuffer());
  EXPECT_EQ(input.ReadWideString(), longest);
  EXPECT_FALSE(input.Failed());

  // One character over the limit of 65536, with all the bytes present, so the failure comes from
  // the length and not from missing data.
  const QByteArray tooLong = LengthThen(65537, QByteArray(65537, 'y'));
  tMemoryInputStream failing(tooLong);
  EXPECT_TRUE(failing.ReadString().isEmpty());
  EXPECT_EQ(failing.GetErrorCode(), kStreamError);
  // The address names the first byte after the length.
  EXPECT_EQ(failing.GetErrorText(), "Stream error at address 5");
  EXPECT_TRUE(failing.ReadString().isEmpty());
}

TEST(StreamTest, AZeroCharacterEndsATextAndItsBytesAreStillConsumed) {
  tDynamicMemoryOutputStream output;
  // The explicit size 5 keeps the bytes behind the zero; without it the array would end at "ab".
  output.WriteString(QByteArray("ab\0cd", 5));
  output.WriteInt32(7);
  tMemoryInputStream input(output.GetBuffer());
  EXPECT_EQ(input.ReadString(), "ab");
  // Had the reader stopped at the zero, this integer would start inside the text's remaining bytes
  // and not be 7.
  EXPECT_EQ(input.ReadInt32(), 7);
}

TEST(StreamTest, TheFirstFailureKeepsItsAddress) {
  tDynamicMemoryOutputStream output;
  for (int value = 0; value < 4; ++value) output.WriteInt32(value);
  // Sixteen bytes: the next read starts at address 0x11, and fails there.
  tMemoryInputStream input(output.GetBuffer());
  for (int value = 0; value < 4; ++value) EXPECT_EQ(input.ReadInt32(), value);
  EXPECT_EQ(input.ReadDouble(), 0.0);
  // A later code must not replace the first one: kStreamError and its address are still reported
  // below.
  input.SetError(7);
  EXPECT_EQ(input.ReadByte(), 0);
  EXPECT_EQ(input.GetErrorCode(), kStreamError);
  EXPECT_EQ(input.GetErrorText(), "Stream error at address 11");
  EXPECT_TRUE(tMemoryInputStream(QByteArrayView()).GetErrorText().isEmpty());
}

TEST(StreamTest, AVectorOfAnotherVersionFailsAndStaysAsItWas) {
  tDynamicMemoryOutputStream output;
  tVector3{1, 2, 3}.Write(output);
  tVector3 read = tVector3::Unset();
  tMemoryInputStream input(output.GetBuffer());
  read.Read(input);
  EXPECT_EQ(read, (tVector3{1, 2, 3}));

  QByteArray wrongVersion = output.GetBuffer();
  wrongVersion[0] = 1;
  tMemoryInputStream failing(wrongVersion);
  read.Read(failing);
  EXPECT_TRUE(failing.Failed());
  EXPECT_EQ(read, (tVector3{1, 2, 3}));
}

// Position carries the progress from one NextToken call to the next. Text with n delimiters gives
// n + 1 tokens, so "a\n\nb\n" gives four and an empty text gives one empty token.
std::vector<QByteArray> Tokens(QByteArrayView text) {
  std::vector<QByteArray> tokens;
  qsizetype position = 0;
  QByteArray token;
  while (NextToken(text, position, "\n", token)) tokens.push_back(token);
  return tokens;
}

TEST(TextTest, ConsecutiveAndTrailingDelimitersGiveEmptyTokens) {
  EXPECT_EQ(Tokens("a\n\nb\n"), (std::vector<QByteArray>{"a", "", "b", ""}));
  EXPECT_EQ(Tokens(""), (std::vector<QByteArray>{""}));
  EXPECT_EQ(Tokens("a"), (std::vector<QByteArray>{"a"}));
}

TEST(TextTest, TrimmingByKindAndPattern) {
  struct Case {
    QString text;
    TrimKind kind;
    QString pattern;
    TrimPattern mode;
    QString expected;
  };
  // CharacterSet treats the pattern as single characters, Text as one unit: collapsing "ababab" by
  // the text "ab" leaves one "ab". An empty pattern removes nothing.
  const Case cases[] = {
      {"  x  ", TrimKind::BothEnds, " ", TrimPattern::CharacterSet, "x"},
      {"ababab", TrimKind::Collapse, "ab", TrimPattern::Text, "ab"},
      {"a-b-c", TrimKind::RemoveAll, "-", TrimPattern::Text, "abc"},
      {"xxaxx", TrimKind::Leading, "x", TrimPattern::CharacterSet, "axx"},
      {"a..b..", TrimKind::Trailing, "..", TrimPattern::Text, "a..b"},
      {"a  b   c", TrimKind::Collapse, " ", TrimPattern::CharacterSet, "a b c"},
      {"abc", TrimKind::RemoveAll, "", TrimPattern::Text, "abc"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(Trimmed(each.text, each.kind, each.pattern, each.mode), each.expected) << each.text.toStdString();
  }
  EXPECT_EQ(ReplaceFirst("a-b-c", "-", "+"), "a+b-c");
  EXPECT_EQ(ReplaceFirst("abc", "x", "+"), "abc");
}

}  // namespace
}  // namespace cscore
