/*
 * Checks the XML writer by comparing the bytes that nested element objects put into a file, and
 * the reader by parsing small literals and querying the result. RootOf parses a literal and hands
 * its root to most of the reader tests, while the scan for refused references works on raw bytes,
 * without a document.
 */
#include <QProcess>
#include <QStringEncoder>

#include "framework/files/buffered_file.h"
#include "framework/xml/xml_reader.h"
#include "framework/xml/xml_writer.h"
#include "platform/files/home.h"
#include "support/test_kit.h"

namespace framework {
namespace {

// The document is gone once this returns, yet callers go on using the root, so an element has to
// keep its tree alive by itself. The check is an EXPECT because the ASSERT macros need a function
// returning void.
CXMLElement RootOf(const QByteArray& xml, XmlDocument::WhiteSpace whiteSpace = XmlDocument::WhiteSpace::Trim) {
  XmlDocument document;
  EXPECT_TRUE(document.Parse(xml, whiteSpace)) << document.GetError().reason.toStdString();
  return document.GetRoot();
}

TEST(XmlWriter, NestsAsItsScopesDoAndStaysWellFormed) {
  const test::DecimalCommaLocale locale;
  const QString path = HomePath("out.xml");
  CFileCE file;
  file.SetCodePage(65001);
  ASSERT_TRUE(file.Open(path, OpenMode::Create));
  {
    // The block ends before file.Close(), so the destructors, which run from end back to job, can
    // still write the closing tags of Points and Job. Note is complete earlier: its closing tag
    // stands before Height, although both objects live to the end of the block.
    const CXmlElement job(file, nullptr, "Job", {{"scale", 2.5}, {"by", "O'Neil"}});
    const CXmlElement points(file, &job, "Points");
    const CXmlElement note(file, &points, "Note", "a<b & \"測\"\x01");
    const CXmlElement height(file, &points, "Height (m)", "2d", "<", "1");
    const CXmlElement end(file, &points, "End", CXmlElement::kEmpty);
  }
  ASSERT_TRUE(file.Close());

  EXPECT_EQ(test::ReadFile(path),
            "<Job scale=\"2.500000\" by=\"O&apos;Neil\">\r\n\t<Points>\r\n"
            "\t\t<Note>a&lt;b &amp; &quot;測&quot; </Note>\r\n\t\t<Height__m_ _2d=\"&lt;\">1</Height__m_>\r\n"
            "\t\t<End/>\r\n\t</Points>\r\n</Job>\r\n");
  EXPECT_EQ(QProcess::execute("xmllint", {"--noout", path}), 0);
  XmlDocument document;
  ASSERT_TRUE(document.Load(path));
  EXPECT_EQ(document.FindElement("Note").GetText(), "a<b & \"測\"");
}

TEST(XmlWriter, NamesAreMadeValid) {
  // An unfit character becomes an underscore, and a name that still begins wrongly gets one in
  // front. So "!a" gives "_a", but "-a", whose hyphen is allowed further in, gives "_-a".
  const std::pair<QString, QString> cases[] = {
      {"my xml/tag", "my_xml_tag"},
      {"xmlData", "_xmlData"},
      {"AXMLb", "_AXMLb"},
      {"2ndPoint", "_2ndPoint"},
      {"-a", "_-a"},
      {"!a", "_a"},
      {"", "_"},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(XmlValidName(text), name);
}

TEST(XmlReader, WalksChildElementsAndStartsAgain) {
  CXMLElement root = RootOf("<r> x<A>1</A><!--c--><B><A>2</A></B></r>");
  // The four children are the text, A, the comment and B. The walk passes over the text and the
  // comment, gives one empty element after B and then begins again at A.
  EXPECT_EQ(root.GetChildCount(), 4);
  QStringList names;
  for (int step = 0; step < 4; ++step) names += root.GetNextChildElement().GetTagName();
  EXPECT_EQ(names, (QStringList{"A", "B", "", "A"}));

  EXPECT_EQ(root.GetText(), "x12");
  EXPECT_EQ(root.SelectNodes("A").size(), 1U);
  EXPECT_EQ(root.SelectNodes("//A").back().GetText(), "2");
  EXPECT_EQ(root.SelectSingleElement("missing").SelectSingleElement("//A").GetText(), "");
  EXPECT_THROW(std::ignore = root.SelectNodes("[["), CXMLException);
  EXPECT_EQ(RootOf("<r> </r>", XmlDocument::WhiteSpace::Keep).GetText(), " ");
}

TEST(XmlReader, AttributesMustBeginWithTheirNumber) {
  const CXMLElement root = RootOf(R"(<r empty="" real=" 12.5m " words="abc 1" big="2147483647" n="-17" hex="ff"/>)");
  EXPECT_FALSE(root.GetAttributeText("empty"));
  // Space before the number and a unit behind it do no harm, but a word in front does. 2147483647,
  // the largest 32-bit int, already counts as out of range.
  EXPECT_EQ(root.GetAttributeDouble("real"), 12.5);
  EXPECT_FALSE(root.GetAttributeDouble("words"));
  EXPECT_FALSE(root.GetAttributeInt("big"));
  EXPECT_EQ(root.GetAttributeInt("n"), -17);
  EXPECT_EQ(root.GetAttributeHex("hex"), 255U);
}

TEST(XmlReader, AWrapperRejectsAnElementOfAnotherKind) {
  struct Point : CXMLElement {
    bool IsAcceptable(const CXMLElement& element) const override { return element.GetTagName() == "P"; }
    QString GetRejectMessage(const QString& tagName) const override { return tagName + " is no point"; }
  } point;
  const CXMLElement root = RootOf("<r><P>1</P><Q/></r>");
  EXPECT_TRUE(root.SelectElement("P", point));
  // A path without a match returns false and leaves point on the element it took before, hence the
  // text "1" below. A match that IsAcceptable turns down throws instead.
  EXPECT_FALSE(root.SelectElement("missing", point));
  EXPECT_EQ(point.GetText(), "1");
  EXPECT_THAT([&] { return root.SelectElement("Q", point); },
              testing::Throws<CXMLException>(testing::Property(&CXMLException::GetMessage, "Q is no point")));
}

TEST(XmlReader, RefusesOnlyTheReferencesThatItWouldReadAmiss) {
  // The line counts from 1 and is empty when nothing is refused. Comments, CDATA sections and
  // processing instructions are skipped whole. "&tree;" is refused even where a DOCTYPE declares
  // it, while a bare "&" or a reference cut off by the end of the bytes passes.
  const struct {
    const char* bytes;
    std::optional<int> line;
  } cases[] = {
      {"<r a='&amp;'>&lt;&gt;&quot;&apos;&#48;&#x30;</r>", std::nullopt},
      {"<r>\n&#0;</r>", 2},
      {"<r>&#x000;</r>", 1},
      {"<r>\n\n&tree;</r>", 3},
      {"<!-- &tree; --><r><![CDATA[&#0; <? ]]><?pi &tree; <!-- ?>R&D & x</r>", std::nullopt},
      {"<?pi?><r><!----><![CDATA[]]>\n<!-- -->&tree;</r>", 2},
      {"<!DOCTYPE r [<!ENTITY tree 'x'>]><r>&tree;</r>", 1},
      {"<r>Why?<!a!>&tree;</r>", 1},
      {"<r><!-- &tree; and no close", std::nullopt},
      {"<r>&", std::nullopt},
      {"<r>&#", std::nullopt},
      {"<r>&tree", std::nullopt},
  };
  for (const auto& [bytes, line] : cases) {
    const std::optional<RefusedReference> refused = FindRefusedReference(bytes);
    EXPECT_EQ(refused ? std::optional<int>(refused->line) : std::nullopt, line) << bytes;
  }
}

TEST(XmlReader, ConvertsEncodingsAndSaysWhereAnErrorIs) {
  EXPECT_EQ(RootOf("<?xml version='1.0' encoding='windows-1251'?><r>\xD2\xEE</r>").GetText(), "То");
  EXPECT_EQ(RootOf("\xEF\xBB\xBF<r>é</r>").GetText(), "é");
  // "GB2312" as the Simplified Chinese code page writes it, with its letters beyond GB2312: "镕" and "堃" were read as
  // other letters.
  EXPECT_EQ(RootOf("<?xml version='1.0' encoding='GB2312'?><r>\xD6\xEC\xE9\x46\xBB\xF9 \x88\xD2</r>").GetText(),
            QStringLiteral("\u6731\u9555\u57FA \u5803"));
  // The Vietnamese code page's "ờ" as it writes it, "ơ" and a grave apart, is the letter as typed.
  EXPECT_EQ(RootOf("<?xml version='1.0' encoding='windows-1258'?><r>\xD0\xFD\xF5\xCCng</r>").GetText(),
            QStringLiteral("\u0110\u01B0\u1EDDng"));
  EXPECT_EQ(RootOf(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)(u"<r>é</r>")).GetText(),
            "é");

  XmlDocument document;
  EXPECT_FALSE(document.Parse("<r>\n<a>\n</b>\n</r>"));
  EXPECT_EQ(document.GetError().line, 3);
  EXPECT_FALSE(document.GetRoot());
  EXPECT_FALSE(document.Load(HomePath("missing.xml")));
}

}  // namespace
}  // namespace framework
