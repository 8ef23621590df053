/*
 * Checks the conversions between text and values: control characters, filled texts, numbers and
 * code pages. Some number readers take the number at the start of a text, while ReadNumber and
 * ReadIntegerNumber take the whole text or name a NumberFault. A DecimalCommaLocale in a test
 * shows that the locale has no say in formatting or reading. The code page tests write texts and
 * read them back, since the same bytes can be letters of a code page and valid UTF-8.
 */
#include <algorithm>
#include <cmath>

#include "platform/text/code_pages.h"
#include "platform/text/control_characters.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"
#include "support/test_kit.h"

namespace platform {
namespace {

TEST(ControlCharacters, AreThoseOfTheCharacterTablesAndNoOthers) {
  // The counter is wider than a character: a char16_t would wrap from 0xFFFF to 0 and the loop
  // would never end.
  for (char32_t code = 0; code <= 0xFFFF; ++code) {
    const QChar character(static_cast<char16_t>(code));
    const bool isControl = character.category() == QChar::Other_Control;
    // These three are control characters to Unicode but belong in text; a plain line refuses them
    // as well.
    const bool isText = code == u'\t' || code == u'\n' || code == u'\r';
    const QString text = QStringLiteral("A") + character + QStringLiteral("B");
    ASSERT_EQ(HoldsControlCharacter(text), isControl && !isText) << std::hex << static_cast<unsigned>(code);
    ASSERT_EQ(IsPlainLine(text), !isControl) << std::hex << static_cast<unsigned>(code);
  }
}

TEST(Format, FillsPositionalTexts) {
  EXPECT_EQ(Format("%2 before %1", "a", 7), "7 before a");
  // The %. writes nothing and ends the placeholder before it, so the 5 is a plain digit and not
  // part of %15.
  EXPECT_EQ(Format("%1%.5 is 100%%", "x"), "x5 is 100%");
  // The argument is itself %1 and is not filled again. %15 is read as number fifteen, for which
  // there is no argument, so it stays, like %0 and %q.
  EXPECT_EQ(Format("%1ft, %15, %0, %q", "%1"), "%1ft, %15, %0, %q");
  EXPECT_EQ(Format("%1 and %3", "a", "b", "c"), "a and %3");
}

TEST(Format, FillsPrintfTextsWhateverTheLocale) {
  const test::DecimalCommaLocale locale;
  // The width counts the sign, and -2.25, halfway between two results, goes to the even digit:
  // -2.2.
  EXPECT_EQ(Format("%s=%8.3lf|%-6.1f|%+09.2f", QString("Höhe"), 1.5, -2.25, 3.0), "Höhe=   1.500|-2.2  |+00003.00");
  EXPECT_EQ(Format("%3d %03ld %.3d %u %04X", 5, -5, 5, -1, 0xAB), "  5 -05 005 4294967295 00AB");
  EXPECT_EQ(Format("%I64u %c%c %.2s %%", UINT64_MAX, 'A', QChar(u'°'), "abc"), "18446744073709551615 A° ab %");
  EXPECT_EQ(Format("%.*f %g %.2E", 2, 1.0, 0.00001, 1234.0), "1.00 1e-05 1.23E+03");
}

TEST(Format, SurvivesArgumentsThatDoNotFitTheText) {
  // A number under %s and a word under %d are written as they are, the integer 3 under %f becomes
  // 3.000000, and the %s without an argument stays.
  EXPECT_EQ(Format("%s %d %f %s", 12, "twelve", 3), "12 twelve 3.000000 %s");
  EXPECT_EQ(Format("%.3f", std::nan("")), "---");
}

TEST(Numbers, AreReadWithAPointWhateverTheLocale) {
  const test::DecimalCommaLocale locale;
  const auto number = ReadLeadingDouble(u" +12.5e1m");
  ASSERT_TRUE(number);
  EXPECT_EQ(number->value, 125.0);
  // The length counts the blank and the sign: one blank and the seven characters of +12.5e1, but
  // not the m.
  EXPECT_EQ(number->length, 8);
  EXPECT_EQ(ToDouble(u"1,5"), 1.0);
  EXPECT_EQ(ReadWholeDouble(u" -.5 "), -0.5);
  EXPECT_EQ(ReadWholeInteger(u"fF", 16), 255);
  EXPECT_EQ(ToInt(u"99999999999"), INT32_MAX);
}

TEST(Numbers, RefuseWhatIsNotOne) {
  for (const QString text : {"", "nan", "-inf", "1e999", "+-1", "abc 1", "."}) {
    EXPECT_FALSE(ReadLeadingDouble(text)) << text.toStdString();
  }
  EXPECT_FALSE(ReadWholeDouble(u"1.5 m"));
}

TEST(Numbers, FromOutsideAreWhollyNumbersWhateverTheLocale) {
  const test::DecimalCommaLocale locale;
  // A value too small for a double, such as 1e-400, is read as 0 without a fault. The last row has
  // the lowest 64-bit exponent, which would overflow if the two places of 0.01 were taken off it.
  const struct {
    QString text;
    double value;
  } numbers[] = {{" 12.5 ", 12.5},
                 {"\t-0.5\r\n", -0.5},
                 {"+.5", 0.5},
                 {"5.", 5.0},
                 {"1E3", 1000.0},
                 {"2e+2", 200.0},
                 {"1e-3", 0.001},
                 {"007", 7.0},
                 {"-0", -0.0},
                 {"1e-400", 0.0},
                 {"0.01e-9223372036854775808", 0.0}};
  for (const auto& [text, value] : numbers) {
    const NumberReading<double> reading = ReadNumber(text);
    ASSERT_TRUE(reading) << text.toStdString();
    EXPECT_EQ(*reading, value) << text.toStdString();
  }
  // Words for infinity are no number, while digits that exceed a double, such as 1e400, are a
  // number that is not finite. In 80e9223372036854775807 the exponent is the highest of 64 bits,
  // so adding the place of the 8 to it would overflow.
  const struct {
    QString text;
    NumberFault fault;
  } faults[] = {{"", NumberFault::Empty},
                {" \t\r\n", NumberFault::Empty},
                {"abc", NumberFault::NotANumber},
                {"5000abc", NumberFault::NotANumber},
                {"5,5", NumberFault::NotANumber},
                {"0x10", NumberFault::NotANumber},
                {"1e", NumberFault::NotANumber},
                {"1e+", NumberFault::NotANumber},
                {".", NumberFault::NotANumber},
                {"-", NumberFault::NotANumber},
                {"+-1", NumberFault::NotANumber},
                {"1..2", NumberFault::NotANumber},
                {"1.2.3", NumberFault::NotANumber},
                {"5 000", NumberFault::NotANumber},
                {"1d5", NumberFault::NotANumber},
                {"\u22125", NumberFault::NotANumber},  // a minus sign, not a hyphen
                {"\uFF15", NumberFault::NotANumber},   // a full-width digit
                {"nan", NumberFault::NotANumber},
                {"-inf", NumberFault::NotANumber},
                {"infinity", NumberFault::NotANumber},
                {"1e400", NumberFault::NotFinite},
                {"80e9223372036854775807", NumberFault::NotFinite},
                {"-1e99999999999999999999", NumberFault::NotFinite}};
  for (const auto& [text, fault] : faults) {
    const NumberReading<double> reading = ReadNumber(text);
    EXPECT_FALSE(reading) << text.toStdString();
    EXPECT_EQ(reading.fault, fault) << text.toStdString();
  }
}

TEST(Numbers, FromOutsideAreInTheirFieldsRangeAndNameTheField) {
  // Above and Below leave their bound out, Between takes both ends in: 0 is not above 0, but -90
  // is within -90 to 90.
  EXPECT_EQ(ReadNumber(u"0", NumberRange::Above(0)).fault, NumberFault::OutOfRange);
  EXPECT_EQ(*ReadNumber(u"1e-9", NumberRange::Above(0)), 1e-9);
  EXPECT_EQ(*ReadNumber(u"-90", NumberRange::Between(-90, 90)), -90.0);
  EXPECT_EQ(ReadNumber(u"90.0000001", NumberRange::Between(-90, 90)).fault, NumberFault::OutOfRange);
  EXPECT_EQ(ReadNumber(u"1", NumberRange::Below(1)).fault, NumberFault::OutOfRange);

  EXPECT_EQ(DescribeNumberFault(u"Latitude", u" 91", NumberFault::OutOfRange, NumberRange::Between(-90, 90)),
            "Latitude 91 is out of range: it must be from -90 to 90");
  EXPECT_EQ(DescribeNumberFault(u"RoadScaleFactor", u"0", NumberFault::OutOfRange, NumberRange::Above(0)),
            "RoadScaleFactor 0 is out of range: it must be above 0");
  EXPECT_EQ(DescribeNumberFault(u"Line 12", u"5000abc", NumberFault::NotANumber),
            "Line 12 \"5000abc\" is not a number");
  EXPECT_EQ(DescribeNumberFault(u"North", u"1e400", NumberFault::NotFinite), "North \"1e400\" is not a finite number");
  EXPECT_EQ(DescribeNumberFault(u"East", u"", NumberFault::Empty), "East holds no number");
}

TEST(Numbers, IntegersFromOutsideHaveNoPointNorExponent) {
  EXPECT_EQ(*ReadIntegerNumber(u" +7 "), 7);
  EXPECT_EQ(*ReadIntegerNumber(u"-2147483648", INT32_MIN, INT32_MAX), INT32_MIN);
  EXPECT_EQ(*ReadIntegerNumber(u"fF", 0, 255, 16), 255);
  EXPECT_EQ(ReadIntegerNumber(u"2147483648", INT32_MIN, INT32_MAX).fault, NumberFault::OutOfRange);
  // Too large for 64 bits, but still all digits, hence out of range and not NotANumber.
  EXPECT_EQ(ReadIntegerNumber(u"99999999999999999999").fault, NumberFault::OutOfRange);
  for (const QString text : {"1.0", "1e3", "0x10", "- 7", "7-", "g", "\uFF17", "1 000"}) {
    EXPECT_EQ(ReadIntegerNumber(text).fault, NumberFault::NotANumber) << text.toStdString();
  }
  EXPECT_EQ(ReadIntegerNumber(u"g", 0, 100, 16).fault, NumberFault::NotANumber);
  EXPECT_EQ(ReadIntegerNumber(u" ").fault, NumberFault::Empty);
}

TEST(CodePages, ConvertBothWays) {
  const struct {
    int codePage;
    QString text;
    QByteArray bytes;
  } cases[] = {{1252, "5€°", "5\x80\xB0"}, {0, "é", "\xE9"}, {1251, "Дом", "\xC4\xEE\xEC"}, {932, "測", "\x91\xAA"}};
  for (const auto& [codePage, text, bytes] : cases) {
    EXPECT_EQ(EncodeText(text, codePage), bytes);
    EXPECT_EQ(DecodeText(bytes, codePage), text);
  }
  // EncodeText puts a question mark for a letter the code page lacks; EncodeTextWhole, used below,
  // has to lose none.
  EXPECT_EQ(EncodeText(u"aД", kCodePageWestern), "a?");
}

// A file of the Central European code page whose bytes also form UTF-8, as "VÝŠKA" and "PÓŁNOC" do, was read as
// UTF-8 ("V\u074AKA", "P\u04E3NOC"), and so was the description list that the program had saved itself.
TEST(CodePages, ReadAFileOfTheCodePageOrOfUtf8AsItWasSaved) {
  using namespace Qt::StringLiterals;
  constexpr int kCentralEuropean = 1250;
  constexpr int kCyrillic = 1251;
  // DD 8A is ÝŠ in code page 1250 and U+074A in UTF-8, and here the code page wins. In the last
  // row the mark stands before a line that is not UTF-8 and one that is, and each is read in its
  // own way. Literals are split where a hex escape would otherwise take in the d behind it.
  const struct {
    int codePage;
    QByteArray bytes;
    QString text;
  } files[] = {
      {kCentralEuropean, "V\xDD\x8AKA\r\nP\xD3\xA3NOC\r\n", u"V\u00DD\u0160KA\r\nP\u00D3\u0141NOC\r\n"_s},
      {kCentralEuropean,
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       u"\u0141\u00F3"
       "d\u017A"_s},
      {kCodePageWestern,
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       u"\u0141\u00F3"
       "d\u017A"_s},
      {kCyrillic, "\xD0\x94\xD0\xBE\xD0\xBC", u"\u0414\u043E\u043C"_s},
      {kCodePageWestern, "Caf\xE9", u"Caf\u00E9"_s},
      {kCodePageWestern,
       "\xEF\xBB\xBF"
       "Caf\xE9\n\xC3\x89glise",
       u"Caf\u00E9\n\u00C9glise"_s},
  };
  for (const auto& [codePage, bytes, text] : files) {
    EXPECT_EQ(DecodeCodePageOrUtf8(bytes, codePage), text) << codePage << ' ' << bytes.toStdString();
  }
  // Each text is also tried in code pages that lack its letters: Köln under 1251 has no byte for
  // its ö, so it comes back only if it is written in UTF-8.
  for (const int codePage : {kCentralEuropean, kCyrillic, kCodePageWestern}) {
    for (const QString& text : {u"V\u00DD\u0160KA"_s, u"P\u00D3\u0141NOC"_s,
                                u"\u0141\u00F3"
                                "d\u017A"_s,
                                u"K\u00F6ln"_s, u"\u0414\u043E\u043C"_s}) {
      EXPECT_EQ(DecodeCodePageOrUtf8(EncodeTextWhole(text, codePage), codePage), text)
          << codePage << ' ' << text.toStdString();
    }
  }
}

// Text of a code page that passes for UTF-8 came back from the program's own file as other letters: "รถ" of the Thai
// code page as "ö", "PĂŞUNE" of the Central European one as "PêUNE", "ВЁ" of the Cyrillic one as "¨". Every two letters
// of every code page come back as they were written, in the code page wherever it reads back so. A file in UTF-8
// without its mark, as an editor saves one, is read so in a code page of two bytes a letter too.
TEST(CodePages, EveryTwoLettersOfEachCodePageComeBackFromTheProgramsOwnFile) {
  constexpr int kCodePages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 932, 936, 949, 950};
  for (const int codePage : kCodePages) {
    int keptInTheCodePage = 0;
    for (int first = 0x80; first <= 0xFF; ++first) {
      for (int second = 0x80; second <= 0xFF; ++second) {
        const char letters[] = {static_cast<char>(first), static_cast<char>(second)};
        const QByteArray bytes(letters, 2);
        // Two letters of one byte each, or one of two bytes.
        const QString word = DecodeText(bytes, codePage);
        const bool allLetters = std::ranges::all_of(word, [](QChar c) { return c.isLetter(); });
        // Passes over pairs that are not letters, and bytes that the code page would not itself
        // write for that text.
        if (!allLetters || EncodeText(word, codePage) != bytes) continue;
        const QByteArray written = EncodeTextWhole(word, codePage);
        ASSERT_EQ(DecodeCodePageOrUtf8(written, codePage), word) << codePage << ' ' << first << ' ' << second;
        const QString twoLines = word + QStringLiteral("\r\n") + word;
        const QByteArray lines = EncodeTextWhole(twoLines, codePage, ReadBack::LineByLine);
        ASSERT_EQ(DecodeUtf8OrCodePage(lines, codePage), twoLines) << codePage << ' ' << first << ' ' << second;
        // Counts the pairs written without a detour through UTF-8. Without this count, an encoder
        // that wrote everything in UTF-8 would pass the round trip.
        keptInTheCodePage += written == bytes ? 1 : 0;
      }
    }
    EXPECT_GT(keptInTheCodePage, 1000) << codePage << ": the code page's own words stay in it";
  }
  // The code page bytes would be C3 B6, which is ö in UTF-8, so the text is written as UTF-8
  // behind its mark. The next word starts with B6, which cannot begin a UTF-8 letter, and stays in
  // the code page.
  EXPECT_EQ(EncodeTextWhole(u"\u0E23\u0E16", 874), "\xEF\xBB\xBF\xE0\xB8\xA3\xE0\xB8\x96");
  EXPECT_EQ(EncodeTextWhole(u"\u0E16\u0E19\u0E19", 874), "\xB6\xB9\xB9");
  EXPECT_EQ(DecodeCodePageOrUtf8("\xE6\xB8\xAC\xE7\x82\xB9", 932), QStringLiteral("\u6E2C\u70B9"));
  // These two bytes are also valid UTF-8, for U+02BC.
  EXPECT_EQ(DecodeCodePageOrUtf8("\xCA\xBC", 932), QStringLiteral("\uFF8A\uFF7C")) << "a code page's own pair";
  // Every Vietnamese letter typed whole is written in its code page, as a vowel and its tone mark apart, and read
  // whole.
  constexpr char16_t kVietnameseLetters = 0x1EA0, kEndOfVietnameseLetters = 0x1EFA;
  for (char16_t letter = kVietnameseLetters; letter < kEndOfVietnameseLetters; ++letter) {
    const QString word = QStringLiteral("D") + QChar(letter);
    const QByteArray written = EncodeTextWhole(word, 1258);
    // A UTF-8 mark would mean that the code page was given up, a question mark that a letter was
    // lost.
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF") || written.contains('?')) << int(letter);
    // U+1EA0, the A with a dot below, is written as A and the tone mark F2, so the reader has to
    // join the two again.
    EXPECT_EQ(DecodeCodePageOrUtf8(written, 1258), word) << int(letter);
  }
  // Behind its mark, text that is UTF-8 is read so, even where its bytes would be letters of the code page.
  EXPECT_EQ(DecodeCodePageOrUtf8("\xEF\xBB\xBFV\xDD\x8A"
                                 "KA",
                                 1250),
            QStringLiteral("V\u074AKA"));
}

}  // namespace
}  // namespace platform
