/*
 * Checks which attribute values StoreAttributeValues accepts and what it then writes to the
 * buffer. Definition builds an attribute, a test tightens its limits, and Check passes it on as a
 * single entry and reduces the outcome to a message. A true Check therefore means refused and a
 * false one accepted. Tests reuse one buffer over several calls, and an accepted value is read
 * back at index 0, so a successful call replaces the earlier record.
 */
#include "corvane/features/attribute_checks.h"

#include <QDir>

#include "corvane/features/feature_library.h"
#include "corvane/jobdata/kdl_attribute_buffer.h"
#include "framework/text/resource_strings.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// The entry method is plain text, as in the library, and decides whether an empty value is
// refused. Limits and list items keep their defaults until a test sets them.
CKdlAttributeDefinition Definition(KdlAttributeKind kind, const char* entry = "Optional") {
  CKdlAttributeDefinition definition;
  definition.name = QStringLiteral("Value");
  definition.kind = kind;
  definition.entryMethod = QString::fromUtf8(entry);
  return definition;
}

/// The refusal of one value, or nothing; the record it made goes to `buffer`.
std::optional<QString> Check(const CKdlAttributeDefinition& definition, const QString& text,
                             CKdlAttributeBuffer& buffer, const QString& folder = {}) {
  // The index is the chosen list item, with -1 for no choice. The entry holds a pointer, so the
  // definition must live until the call returns.
  const AttributeEntry entry{&definition, text, -1};
  const auto refused = StoreAttributeValues(QStringLiteral("CODE"), std::span(&entry, 1), folder, false, buffer);
  return refused ? std::optional(refused->message) : std::nullopt;
}

TEST(AttributeChecks, WholeNumbers) {
  struct Case {
    const char* text;
    bool accepted;
  };
  // Blanks around the number, leading zeros and a minus sign pass. A plus sign, a letter at either
  // end and a decimal point are refused.
  const Case cases[] = {{"0", true},   {"00", true},  {" 0 ", true},  {"-12", true},
                        {"x0", false}, {"+0", false}, {"12a", false}, {"1.5", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CKdlAttributeBuffer buffer;
    // Check has a value when the text is refused, hence the negation.
    EXPECT_EQ(!Check(Definition(KdlAttributeKind::Integer), QString::fromUtf8(c.text), buffer), c.accepted);
  }

  CKdlAttributeBuffer buffer;
  EXPECT_FALSE(Check(Definition(KdlAttributeKind::Integer), {}, buffer));
  ASSERT_THAT(buffer.Values(), SizeIs(1));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(buffer.Values()[0].value)) << "an optional integer stays empty";
  EXPECT_TRUE(Check(Definition(KdlAttributeKind::Integer, "Required"), {}, buffer));
  EXPECT_TRUE(Check(Definition(KdlAttributeKind::Integer, "required"), {}, buffer)) << "in any case";
  EXPECT_FALSE(Check(Definition(KdlAttributeKind::Integer, "AutoGenerate"), {}, buffer))
      << "only a required number must be entered";

  CKdlAttributeDefinition atLeastFive = Definition(KdlAttributeKind::Integer);
  atLeastFive.minimum = 5;
  // Should 4 be accepted, value_or turns the missing message into an empty text and the match
  // simply fails.
  EXPECT_THAT(Check(atLeastFive, QStringLiteral("4"), buffer).value_or(QString()).toStdString(), HasSubstr("5"));
  EXPECT_FALSE(Check(atLeastFive, QStringLiteral("5"), buffer));
  // Naming the variant type makes the comparison cover the alternative as well as the number: a
  // stored real 5 would not be equal.
  EXPECT_EQ(buffer.Values()[0].value, (decltype(KdlAttributeValue::value){std::int32_t{5}}));
  CKdlAttributeDefinition atMostTen = Definition(KdlAttributeKind::Integer);
  atMostTen.maximum = 10;
  // With one limit set the message names that limit; the real below has both set and gets a
  // message with two.
  EXPECT_EQ(Check(atMostTen, QStringLiteral("11"), buffer),
            framework::FormatResourceStringValue(TextId{6487}, QStringLiteral("10")));
}

TEST(AttributeChecks, RealsWithTheirRangeAndDecimals) {
  CKdlAttributeDefinition height = Definition(KdlAttributeKind::Real);
  height.minimum = 1;
  height.maximum = 5;
  height.decimalPlaces = 2;
  CKdlAttributeBuffer buffer;
  // The limits 1 and 5 are written with the attribute's two decimals, as "1.00" and "5.00".
  EXPECT_EQ(Check(height, QStringLiteral("5.01"), buffer),
            framework::FormatResourceStringValue(TextId{2196}, QStringLiteral("1.00"), QStringLiteral("5.00")));
  EXPECT_FALSE(Check(height, QStringLiteral(" 4.5 "), buffer));
  EXPECT_EQ(buffer.Values()[0].value, (decltype(KdlAttributeValue::value){KdlAttributeValue::Real{4.5, 2}}));
  // A comma is not taken as the decimal sign, although 4.5 itself is within the range.
  EXPECT_TRUE(Check(height, QStringLiteral("4,5"), buffer));
  // An empty optional value passes without being held against the minimum of 1.
  EXPECT_FALSE(Check(height, {}, buffer));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(buffer.Values()[0].value));
}

TEST(AttributeChecks, TextsDatesAndLists) {
  CKdlAttributeBuffer buffer;
  CKdlAttributeDefinition text = Definition(KdlAttributeKind::Text, "Required");
  text.maximumLength = 20;
  EXPECT_EQ(Check(text, QString(21, u'x'), buffer), framework::FormatResourceStringValue(TextId{2049}, 20));
  EXPECT_TRUE(Check(text, {}, buffer));
  // The word has 11 letters but takes 22 bytes in UTF-8, so it passes the limit of 20 because
  // characters are counted.
  EXPECT_FALSE(Check(text, QStringLiteral("Ταχυδρομείο"), buffer));
  EXPECT_EQ(buffer.Values()[0].value, (decltype(KdlAttributeValue::value){QStringLiteral("Ταχυδρομείο")}));

  // An empty date that could be generated is still refused, unlike the empty AutoGenerate integer
  // above; the read-only variant lets it through.
  EXPECT_TRUE(Check(Definition(KdlAttributeKind::Date, "AutoGenerate"), {}, buffer));
  EXPECT_FALSE(Check(Definition(KdlAttributeKind::Date, "AutoGenerateAndReadOnly"), {}, buffer));
  EXPECT_TRUE(Check(Definition(KdlAttributeKind::Time, "Required"), {}, buffer));
  // The text of a time is not parsed, so words pass too.
  EXPECT_FALSE(Check(Definition(KdlAttributeKind::Time, "Optional"), QStringLiteral("not a time"), buffer));

  CKdlAttributeDefinition list = Definition(KdlAttributeKind::List, "Required");
  list.listItems = {QStringLiteral("Oak"), QStringLiteral("Ash")};
  const AttributeEntry none{&list, {}, -1};
  EXPECT_TRUE(StoreAttributeValues(QStringLiteral("TREE"), std::span(&none, 1), {}, false, buffer));
  ASSERT_THAT(buffer.Values(), SizeIs(1)) << "the empty list record is written before the refusal";
  // The index counts from 0, so 1 selects "Ash". The text stays empty because a list value comes
  // from the index.
  const AttributeEntry ash{&list, {}, 1};
  EXPECT_FALSE(StoreAttributeValues(QStringLiteral("TREE"), std::span(&ash, 1), {}, false, buffer));
  EXPECT_EQ(buffer.Values()[0].value, (decltype(KdlAttributeValue::value){QStringLiteral("Ash")}));
  list.entryMethod = QStringLiteral("required");
  EXPECT_TRUE(StoreAttributeValues(QStringLiteral("TREE"), std::span(&none, 1), {}, false, buffer)) << "in any case";
}

TEST(AttributeChecks, FilesAndPhotosMustLieInTheJobFolder) {
  const QString folder = QFileInfo(test::WriteFile(QStringLiteral("job/IMG1.JPG"), "picture")).absolutePath();
  test::WriteFile(QStringLiteral("job/sketch.pdf"), "sketch");
  // This file exists one level above the job folder, so the later refusal of "../outside.pdf" is
  // due to where it lies and not to a missing file.
  test::WriteFile(QStringLiteral("outside.pdf"), "elsewhere");
  CKdlAttributeBuffer buffer;
  const CKdlAttributeDefinition photo = Definition(KdlAttributeKind::Photo, "Required");
  // A photo may be named without its extension: "IMG1" is found as IMG1.JPG, and the full name is
  // what gets stored.
  EXPECT_FALSE(Check(photo, QStringLiteral("IMG1"), buffer, folder));
  EXPECT_EQ(buffer.Values()[0].value, (decltype(KdlAttributeValue::value){QStringLiteral("IMG1.JPG")}));
  EXPECT_EQ(Check(photo, QStringLiteral("IMG2"), buffer, folder), framework::LoadResourceString(TextId{6489}));
  EXPECT_EQ(Check(Definition(KdlAttributeKind::Photo, "AutoGenerate"), {}, buffer, folder),
            framework::LoadResourceString(TextId{6492}));

  const CKdlAttributeDefinition file = Definition(KdlAttributeKind::File, "Required");
  EXPECT_FALSE(Check(file, QStringLiteral("sketch.pdf"), buffer, folder));
  EXPECT_TRUE(Check(file, QStringLiteral("../outside.pdf"), buffer, folder));
  // The same file passes by its bare name but not by its absolute path, so the value must be
  // relative to the folder.
  EXPECT_TRUE(Check(file, QDir(folder).filePath(QStringLiteral("sketch.pdf")), buffer, folder));
  // An optional file may name something that does not exist.
  EXPECT_FALSE(Check(Definition(KdlAttributeKind::File), QStringLiteral("missing.pdf"), buffer, folder));
}

TEST(AttributeChecks, QuietReadingLeavesRefusedValuesOut) {
  CKdlAttributeDefinition storeys = Definition(KdlAttributeKind::Integer, "Required");
  storeys.name = QStringLiteral("Storeys");
  CKdlAttributeDefinition note = Definition(KdlAttributeKind::Text);
  note.name = QStringLiteral("Note");
  const AttributeEntry entries[] = {{&storeys, QStringLiteral("many"), -1}, {&note, QStringLiteral("flat roof"), -1}};
  CKdlAttributeBuffer buffer;
  // The first refusal ends a loud call: row 0 fails on "many", and the valid note after it is
  // never written.
  const auto loud = StoreAttributeValues(QStringLiteral("BLD"), entries, {}, false, buffer);
  ASSERT_TRUE(loud);
  EXPECT_EQ(loud->row, 0);
  EXPECT_THAT(buffer.Values(), IsEmpty());
  // A quiet call still reports the refusal but carries on, so the buffer ends with the note alone
  // under the code BLD.
  EXPECT_TRUE(StoreAttributeValues(QStringLiteral("BLD"), entries, {}, true, buffer));
  ASSERT_THAT(buffer.Values(), SizeIs(1));
  EXPECT_EQ(buffer.Values()[0].name, u"Note");
  EXPECT_EQ(buffer.GetCode(), u"BLD");
}

}  // namespace
}  // namespace corvane
