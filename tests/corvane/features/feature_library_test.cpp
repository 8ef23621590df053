/*
 * Checks how the XML of a feature library becomes layers, control codes and feature definitions,
 * and how the texts typed for points are then read with it. Most tests parse one small library and
 * put texts to its look-ups; others feed the parser faulty files and expect a refusal with
 * messages. A refused file leaves the library empty with the standard control codes, even if it
 * held another library before. The last tests follow codes from record to record, where a start or
 * end command decides whether a line goes on.
 */
#include "corvane/features/feature_library.h"

#include "corvane/features/job_features.h"
#include "corvane/features/parse_kdl.h"
#include "corvane/jobdata/feature_code_info.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// Two control codes are given and the others left out, so both replaced and standard texts can be
// tested. The code fence2x begins like FENCE with a number after it, which tests that an exact
// match wins, and TREE has no type, which tests the default.
constexpr char kSmallLibrary[] = R"(<?xml version="1.0"?>
<FeatureLibrary>
  <Layers><Layer name="Walls" colour="#123456"/></Layers>
  <ControlCodeDefinitions>
    <ControlCode action="Start" code="B"/>
    <ControlCode action="JoinToPoint" code="JP"/>
  </ControlCodeDefinitions>
  <Features>
    <Feature code="FENCE" type="Line" layer="Walls" colour="ByLayer" LineStyleScale="3">
      <Attribute name="Height" kind="Real" entry="Required" decimals="2" minimum="0" maximum="5"/>
      <Attribute name="Kind" kind="List" default="Wire"><Item>Timber</Item><Item>Wire</Item></Attribute>
    </Feature>
    <Feature code="fence2x" type="Point"/>
    <Feature code="TREE"><Attribute name="Species" kind="Text"/></Feature>
  </Features>
</FeatureLibrary>)";

// Checks with EXPECT because gtest's ASSERT macros return without a value and can't be used in a
// function that returns one. A failure here is therefore reported while the calling test goes on.
CKdlData LoadSmallLibrary() {
  CKdlData library;
  QStringList messages;
  EXPECT_TRUE(CParseKDL(library).ParseContents(kSmallLibrary, QStringLiteral("small.kdl"), messages))
      << messages.join('\n').toStdString();
  return library;
}

TEST(FeatureLibrary, ReadsLayersControlCodesFeaturesAndAttributes) {
  const CKdlData library = LoadSmallLibrary();
  ASSERT_THAT(library.Layers(), SizeIs(1));
  // The colour is read as hexadecimal digits after the # sign, so "#123456" gives 0x123456.
  EXPECT_EQ(library.Layers()[0].colour, 0x123456u);
  EXPECT_EQ(library.GetCommandText(LineworkAction::Start), u"B");
  EXPECT_EQ(library.GetCommandText(LineworkAction::Close), u"close")
      << "codes the file leaves out keep their standard text";

  // The look-up ignores case: the file writes FENCE and the test asks for "fence". The attribute
  // look-up further down does the same with "height".
  const CKdlFeatureDefinition* fence = library.LookupFeature(QStringLiteral("fence"));
  ASSERT_NE(fence, nullptr);
  EXPECT_EQ(fence->type, FeatureType::Line);
  // ByLayer is no number but a word for a special value, which tells that the feature takes its
  // colour from its layer.
  EXPECT_EQ(fence->colour, kColourByLayer);
  EXPECT_EQ(fence->lineStyleScale, 3);
  ASSERT_THAT(fence->attributes, SizeIs(2));
  EXPECT_TRUE(fence->attributes[0].IsRequired());
  EXPECT_EQ(fence->attributes[0].maximum, 5.0);
  EXPECT_EQ(library.GetAttributeDecimals(*fence, QStringLiteral("height")), 2);
  EXPECT_THAT(fence->attributes[1].listItems, ElementsAre(u"Timber", u"Wire"));
  // A list's default is held as an index into its items and not as text: Wire is the second of
  // Timber and Wire, so the index is 1.
  EXPECT_EQ(fence->attributes[1].defaultItem, 1);
  EXPECT_TRUE(fence->attributes[1].IsOptional()) << "an attribute without an entry method may stay empty";
  // A feature without a type attribute is a point feature.
  EXPECT_EQ(library.LookupFeature(QStringLiteral("TREE"))->type, FeatureType::Point);
}

TEST(FeatureLibrary, ShippedExampleLoads) {
  CKdlData library;
  QStringList messages;
  EXPECT_TRUE(CParseKDL(library).Parse(test::FixturePath(QStringLiteral("../data/features/example.kdl")), messages))
      << messages.join('\n').toStdString();
  EXPECT_THAT(library.Features(), Not(IsEmpty()));
}

// Each case breaks one rule of the format, so a failure names the rule that is no longer kept. A
// case must be refused as a whole: the parser returns false, gives at least one message with text
// in it, and keeps no feature.
TEST(FeatureLibrary, FaultyFilesGiveMessagesAndAnEmptyLibrary) {
  struct Case {
    const char* name;
    QByteArray contents;
  };
  const Case cases[] = {
      {"not XML", "<FeatureLibrary><Features>"},
      {"another root", "<Library/>"},
      {"unknown type", R"(<FeatureLibrary><Features><Feature code="A" type="Curve"/></Features></FeatureLibrary>)"},
      {"no code", R"(<FeatureLibrary><Features><Feature type="Line"/></Features></FeatureLibrary>)"},
      {"twice", R"(<FeatureLibrary><Features><Feature code="A"/><Feature code="a"/></Features></FeatureLibrary>)"},
      {"unknown kind",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Blob"/></Feature></Features></FeatureLibrary>)"},
      {"bad number",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Real" maximum="ten"/></Feature></Features></FeatureLibrary>)"},
      {"empty range",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Integer" minimum="5" maximum="1"/></Feature></Features></FeatureLibrary>)"},
      {"unknown action",
       R"(<FeatureLibrary><ControlCodeDefinitions><ControlCode action="Spiral" code="sp"/></ControlCodeDefinitions></FeatureLibrary>)"},
      {"bad colour", R"(<FeatureLibrary><Layers><Layer name="L" colour="red"/></Layers></FeatureLibrary>)"},
      {"line style scale 0",
       R"(<FeatureLibrary><Features><Feature code="A" LineStyleScale="0"/></Features></FeatureLibrary>)"},
      {"line style scale 4",
       R"(<FeatureLibrary><Features><Feature code="A" LineStyleScale="4"/></Features></FeatureLibrary>)"},
      {"line style scale 1.5",
       R"(<FeatureLibrary><Features><Feature code="A" LineStyleScale="1.5"/></Features></FeatureLibrary>)"},
      {"decimals -1",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Real" decimals="-1"/></Feature></Features></FeatureLibrary>)"},
      {"decimals 1000",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Real" decimals="1000"/></Feature></Features></FeatureLibrary>)"},
      {"a text of no length",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Text" maxLength="0"/></Feature></Features></FeatureLibrary>)"},
      {"an integer default above the maximum",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Integer" maximum="5" default="6"/></Feature></Features></FeatureLibrary>)"},
      {"a real default below the minimum",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Real" minimum="0" default="-0.5"/></Feature></Features></FeatureLibrary>)"},
      {"an integer default that is a word",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Integer" default="one"/></Feature></Features></FeatureLibrary>)"},
      {"an integer default with a fraction",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Integer" default="1.5"/></Feature></Features></FeatureLibrary>)"},
      // The field's hint and the range refusal write an integer's bounds as whole numbers: 2.5 was written 2 in the
      // one and 3 in the other, and 1e300 as -9223372036854775808.
      {"an integer minimum with a fraction",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Integer" minimum="2.5"/></Feature></Features></FeatureLibrary>)"},
      {"an integer maximum past the integers",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Integer" maximum="1e300"/></Feature></Features></FeatureLibrary>)"},
      {"an integer minimum past the integers",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Integer" minimum="-3000000000"/></Feature></Features></FeatureLibrary>)"},
      // The reader ended the code at the character 0, "A", and kept the entity's name, "&tree;", as the code.
      {"a reference to the character 0",
       R"(<FeatureLibrary><Features><Feature code="A&#0;B"/></Features></FeatureLibrary>)"},
      {"an entity that the file declares",
       R"(<!DOCTYPE FeatureLibrary [<!ENTITY tree "TREE">]><FeatureLibrary><Features><Feature code="&tree;"/></Features></FeatureLibrary>)"},
      {"a real default of nan",
       R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Real" default="nan"/></Feature></Features></FeatureLibrary>)"},
      {"one text for two control codes",
       R"(<FeatureLibrary><ControlCodeDefinitions><ControlCode action="Start" code="END"/></ControlCodeDefinitions></FeatureLibrary>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a loaded library and not an empty one. Otherwise the checks for no
    // features and for the standard start text would hold even if the parser left the old contents
    // in place.
    CKdlData library = LoadSmallLibrary();
    QStringList messages;
    EXPECT_FALSE(CParseKDL(library).ParseContents(c.contents, QStringLiteral("bad.kdl"), messages));
    ASSERT_THAT(messages, Not(IsEmpty()));
    EXPECT_FALSE(messages[0].isEmpty());
    EXPECT_THAT(library.Features(), IsEmpty());
    // The small library had set the start text to B, so "st" shows that the control codes went
    // back to their standard texts along with the features.
    EXPECT_EQ(library.GetCommandText(LineworkAction::Start), u"st");
  }
  CKdlData library;
  QStringList messages;
  // A file that can't be opened is reported through the same list of messages, with exactly one
  // entry.
  EXPECT_FALSE(CParseKDL(library).Parse(QStringLiteral("/nonexistent/none.kdl"), messages));
  EXPECT_THAT(messages, SizeIs(1));
}

TEST(FeatureLibrary, ANumberPastItsRangeIsToldAsSuchAndACodeSharedByTwoActionsNamesBoth) {
  // Parses into a new library and hands back the messages. The refusal is checked in here, so each
  // use below also tests that the contents were turned down.
  const auto messagesOf = [](const QByteArray& contents) {
    CKdlData library;
    QStringList messages;
    EXPECT_FALSE(CParseKDL(library).ParseContents(contents, QStringLiteral("bad.kdl"), messages));
    return messages;
  };
  // 99999999999 does not fit in 32 bits, yet it is a number. The message must speak of the range 0
  // to 10 and not say that the text is no number.
  EXPECT_THAT(
      messagesOf(
          R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Real" decimals="99999999999"/></Feature></Features></FeatureLibrary>)"),
      ElementsAre(u"The decimals of A.X is \"99999999999\", which is out of range: it must be from 0 to 10. Correct it "
                  u"in the library."));
  // The file gives a code for Start alone. The clash is with the standard text of End, "end",
  // which the file leaves as it is and which is compared without regard to case.
  EXPECT_THAT(
      messagesOf(
          R"(<FeatureLibrary><ControlCodeDefinitions><ControlCode action="Start" code="End"/></ControlCodeDefinitions></FeatureLibrary>)"),
      ElementsAre(
          u"The control codes of Start and End are both \"End\", so the one cannot be told from the other. Give "
          u"each its own code."));
  EXPECT_THAT(
      messagesOf(
          R"(<FeatureLibrary><Features><Feature code="A"><Attribute name="X" kind="Real" entry="Sometimes"/></Feature></Features></FeatureLibrary>)"),
      ElementsAre(u"The attribute A.X has the entry \"Sometimes\". Use Required, Optional, AutoGenerate, "
                  u"AutoGenerateAndReadOnly or OfficeUseOnly."));
  // An empty colour is not the same as a missing one: leaving the attribute out is allowed, but
  // writing it with nothing in it is refused.
  EXPECT_THAT(messagesOf(R"(<FeatureLibrary><Features><Feature code="A" colour=""/></Features></FeatureLibrary>)"),
              ElementsAre(u"The colour of A is \"\", which is not a number. Write it with digits."));
  // General number parsers may accept a sign, a 0x prefix or blanks. Here the text must consist of
  // digits, and the message repeats it exactly as the file has it.
  for (const char* colour : {"+12345", "0x1234", "-00001", "12 345"}) {
    EXPECT_THAT(
        messagesOf(QByteArray(R"(<FeatureLibrary><Features><Feature code="A" colour=")") + colour +
                   R"("/></Features></FeatureLibrary>)"),
        ElementsAre(QString("The colour of A is \"%1\", which is not a number. Write it with digits.").arg(colour)));
  }
}

// An entry given twice or without its name was taken without a word: the second layer of a name was never found, the
// second attribute of a name shared the first's value, the second code of an action replaced the first, and a layer
// without a name was passed over. A code, a name or a description holding a NUL or an escape went into the codes and
// descriptions of the points measured with it, and on to every screen and export. A code holding a blank was listed
// by the code picker, and picked it gave the point the code before the blank with the rest as its linework command.
TEST(FeatureLibrary, AnEntryGivenTwiceWithoutItsNameOrWithAControlCharacterRefusesTheLibrary) {
  struct Case {
    const char* contents;
    QString message;
  };
  // Builds the expected message from the attribute and the element, as the cases with control
  // characters differ in nothing else.
  const auto controlCharacterIn = [](const char16_t* attribute, const char16_t* element) {
    return QString(
               "The %1 of a %2 element of the library holds a control character, such as a NUL or an escape, "
               "which would go into the codes and descriptions of points. Delete the character from the library.")
        .arg(QString::fromUtf16(attribute), QString::fromUtf16(element));
  };
  // Each fragment is put inside a FeatureLibrary root by the loop below. Names count as the same
  // after blanks at the ends and case are set aside: "Kerb" and "kerb " are one layer, and the
  // message shows the second one trimmed, as "kerb".
  const Case kCases[] = {
      {R"(<Layers><Layer colour="FF0000"/></Layers>)",
       u"A layer in the library has no name. Give every Layer element a name."_qs},
      {R"(<Layers><Layer name="Kerb" colour="FF0000"/><Layer name="kerb " colour="00FF00"/></Layers>)",
       u"The library defines the layer kerb more than once. Keep one definition of it."_qs},
      {R"(<Features><Feature code="TR"><Attribute kind="Real"/></Feature></Features>)",
       u"The feature TR has an attribute without a name. Give every Attribute element a name."_qs},
      {R"(<Features><Feature code="TR"><Attribute name="Girth" kind="Real"/><Attribute name="girth" kind="Text"/>)"
       R"(</Feature></Features>)",
       u"The feature TR has the attribute girth more than once. Keep one definition of it."_qs},
      {R"(<ControlCodeDefinitions><ControlCode action="Start" code="ST"/><ControlCode action="Start" code="BG"/>)"
       R"(</ControlCodeDefinitions>)",
       u"The library gives the control code for Start more than once. Keep one of them."_qs},
      {R"(<Features><Feature code="OAK TREE" type="Point"/></Features>)",
       u"The library's code OAK TREE holds a blank, and the program reads what follows a blank in a code as its "
       u"linework command, so the code could never be given to a point. Write the code without blanks."_qs},
      {"<Features><Feature code=\"TR\x1b[31m\"/></Features>", controlCharacterIn(u"code", u"Feature")},
      {"<Features><Feature code=\"TR\" description=\"Tree\x07\"/></Features>",
       controlCharacterIn(u"description", u"Feature")},
      {"<Layers><Layer name=\"Kerb\x01\" colour=\"FF0000\"/></Layers>", controlCharacterIn(u"name", u"Layer")},
      {"<ControlCodeDefinitions><ControlCode action=\"Start\" code=\"S\x1bT\"/></ControlCodeDefinitions>",
       controlCharacterIn(u"code", u"ControlCode")},
      {"<Features><Feature code=\"TR\"><Attribute name=\"Kind\" kind=\"Text\" default=\"Oak\x1b\"/></Feature>"
       "</Features>",
       controlCharacterIn(u"default", u"Attribute")},
      {"<Features><Feature code=\"TR\"><Attribute name=\"Kind\" kind=\"List\"><Item>Oak\x7f</Item></Attribute>"
       "</Feature></Features>",
       controlCharacterIn(u"text", u"Item")},
  };
  for (const Case& test : kCases) {
    CKdlData library = LoadSmallLibrary();
    QStringList messages;
    EXPECT_FALSE(CParseKDL(library).ParseContents(QByteArray("<FeatureLibrary>") + test.contents + "</FeatureLibrary>",
                                                  QStringLiteral("bad.kdl"), messages))
        << test.contents;
    // ElementsAre with one string demands a single message, so one fault must not bring further
    // messages after it.
    EXPECT_THAT(messages, ElementsAre(test.message)) << test.contents;
    EXPECT_THAT(library.Features(), IsEmpty());
  }
  // A tab is white space, as in a description of the job's own points.
  CKdlData library;
  QStringList messages;
  // The tab in the description is the one control character in this file, and the library must
  // still load with no change to it.
  EXPECT_TRUE(CParseKDL(library).ParseContents(
      "<FeatureLibrary><Features><Feature code=\"TR\" description=\"Tree\tOak\"/></Features></FeatureLibrary>",
      QStringLiteral("good.kdl"), messages))
      << messages.join('\n').toStdString();
}

// A library written on Windows that says it is Latin-1 holds that code page's dashes and quotation marks, which read
// as Latin-1 were control characters that refused the library.
TEST(FeatureLibrary, ALibraryThatSaysLatinOneKeepsTheDashesOfTheWesternCodePage) {
  // The encoding's name is matched without regard to case, and a file that calls itself US-ASCII
  // is read in the same way although it holds bytes above 127.
  for (const char* encoding : {"ISO-8859-1", "iso-8859-1", "US-ASCII"}) {
    SCOPED_TRACE(encoding);
    CKdlData library;
    QStringList messages;
    // The literal is broken after \x93 because the next character, A, is a hexadecimal digit and
    // would otherwise become part of the escape.
    ASSERT_TRUE(CParseKDL(library).ParseContents(
        QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding +
            "\"?><FeatureLibrary><Features><Feature code=\"KB\" description=\"Kerb \x96 top \x93"
            "A\x94 \xE9\"/>"
            "</Features></FeatureLibrary>",
        QStringLiteral("latin.kdl"), messages))
        << messages.join('\n').toStdString();
    const CKdlFeatureDefinition* kerb = library.FindFeatureDefinition(QStringLiteral("KB"));
    ASSERT_NE(kerb, nullptr);
    // Byte 0x96 becomes the dash U+2013, and 0x93 and 0x94 become the quotation marks U+201C and
    // U+201D. In Latin-1 these three are control characters. Byte 0xE9 is the same letter in both
    // code pages.
    EXPECT_EQ(kerb->description, u"Kerb \u2013 top \u201cA\u201d \u00e9");
  }
}

// A library that was never loaded still knows the standard texts, and blanks around a command and
// its case don't matter. Without a library no command is known, so even "st" gives None.
TEST(FeatureLibrary, EmptyLibraryStartsLinesWithSt) {
  const CKdlData library;
  EXPECT_EQ(ParseLineworkCommand(&library, QStringLiteral(" ST ")).action, LineworkAction::Start);
  EXPECT_EQ(ParseLineworkCommand(&library, QStringLiteral("close")).action, LineworkAction::Close);
  EXPECT_EQ(ParseLineworkCommand(nullptr, QStringLiteral("st")).action, LineworkAction::None);
}

// A string number is the run of digits after a code that tells one line from another of the same
// feature. For "fence12 B" the part after the blank is dropped, then the 12, and FENCE is found.
// "FENCE2X" is found as it stands. "FENCEX" fails because X is no number, and "FEN" because a mere
// beginning of a code doesn't count.
TEST(FeatureLibrary, FindsCodesWithStringNumbers) {
  const CKdlData library = LoadSmallLibrary();
  struct Case {
    const char* text;
    const char16_t* found;  // null for none
  };
  const Case cases[] = {
      {"FENCE", u"FENCE"}, {"fence12 B", u"FENCE"}, {"FENCE2X", u"fence2x"},
      {"FENCEX", nullptr}, {"FEN", nullptr},        {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const CKdlFeatureDefinition* feature = library.FindFeatureDefinition(QString::fromUtf8(c.text));
    // A null in the table means that no definition may be found; the other branch asserts a result
    // first, since it reads through the pointer.
    if (!c.found) {
      EXPECT_EQ(feature, nullptr);
    } else {
      ASSERT_NE(feature, nullptr);
      EXPECT_EQ(feature->code, QString::fromUtf16(c.found));
    }
  }
  // LookupFeature compares the whole code, so callers that have a string number in their text need
  // FindFeatureDefinition.
  EXPECT_EQ(library.LookupFeature(QStringLiteral("FENCE12")), nullptr) << "the exact look-up keeps string numbers";
}

// Splits a typed text into the code as typed, the name it is defined under and the command. "
// FENCE3  B " gives FENCE3, FENCE and B, whatever the number of blanks between them.
TEST(FeatureLibrary, ParsesCodesTheLibraryLacks) {
  const CKdlData library = LoadSmallLibrary();
  ParsedFeatureCode parsed;
  ASSERT_TRUE(library.ParseCode(QStringLiteral(" FENCE3  B "), parsed));
  EXPECT_EQ(parsed.userCode, u"FENCE3");
  EXPECT_EQ(parsed.definedName, u"FENCE");
  EXPECT_EQ(parsed.lineworkCommand, u"B");
  // The library has no WALL, so there is no definition to take the number off for, and the defined
  // name stays WALL7. An unknown code is still a code: parsing succeeds, and the command is split
  // off as usual.
  ASSERT_TRUE(library.ParseCode(QStringLiteral("WALL7 st"), parsed));
  EXPECT_EQ(parsed.definedName, u"WALL7");
  EXPECT_EQ(parsed.lineworkCommand, u"st");
  // A text of nothing but blanks holds no code, and this is the case in which parsing reports
  // failure.
  EXPECT_FALSE(library.ParseCode(QStringLiteral("   "), parsed));
}

// Joining needs a point to join to, so "JP" alone is no command. What follows the command's text
// is the target: blanks at its ends go, while those inside a name such as "Gate post" stay, and so
// does its case.
TEST(LineworkCommands, ResolveTheLibrarysTexts) {
  const CKdlData library = LoadSmallLibrary();
  struct Case {
    const char* command;
    LineworkAction action;
    const char* target;
  };
  const Case cases[] = {
      {"b", LineworkAction::Start, ""},
      {"st", LineworkAction::None, ""},  // the library gave Start its own text
      {"JP 1005 ", LineworkAction::JoinToPoint, "1005"},
      {"jp Gate post", LineworkAction::JoinToPoint, "Gate post"},
      {"JP", LineworkAction::None, ""},
      {"", LineworkAction::None, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const LineworkCommand command = ParseLineworkCommand(&library, QString::fromUtf8(c.command));
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.targetPoint, QString::fromUtf8(c.target));
  }
}

// Tells whether a text consists of the given code, an optional string number and an optional
// command. "FENCE12 JP 17" splits into "FENCE12" and "JP 17". In "FENCE 12" the number stands
// apart and is dropped from the code part. "FENCE 12x" and "FENCE nothing" don't split, because
// the rest is neither a number nor a command.
TEST(LineworkCommands, SplitDescriptionsIntoCodeAndCommand) {
  const CKdlData library = LoadSmallLibrary();
  struct Case {
    const char* text;
    bool splits;
    const char* codePart;
    const char* command;
  };
  const Case cases[] = {
      {"FENCE", true, "FENCE", ""},
      {"fence12", true, "fence12", ""},
      {"FENCE 12", true, "FENCE", ""},
      {"FENCEX", false, "", ""},
      {"FENCE12 B", true, "FENCE12", "B"},
      {"FENCE B", true, "FENCE", "B"},
      {"FENCE 12x", false, "", ""},
      {"FENCE12 JP 17", true, "FENCE12", "JP 17"},
      {"FENCE JPX", false, "", ""},
      {"FENCE nothing", false, "", ""},
      {"TREE", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto split = SplitCodeAndCommand(&library, QStringLiteral("FENCE"), QString::fromUtf8(c.text));
    ASSERT_EQ(split.has_value(), c.splits);
    // Cases that must not split end here, as there is no value to read.
    if (!split) continue;
    EXPECT_EQ(split->codePart, QString::fromUtf8(c.codePart));
    EXPECT_EQ(split->command, QString::fromUtf8(c.command));
  }
  // Without a library the end of "FENCE B" can't be known as a command, so the split fails. A
  // string number needs no library, so "FENCE4" still splits.
  EXPECT_FALSE(SplitCodeAndCommand(nullptr, QStringLiteral("FENCE"), QStringLiteral("FENCE B")));
  EXPECT_TRUE(SplitCodeAndCommand(nullptr, QStringLiteral("FENCE"), QStringLiteral("FENCE4")));
}

// A full copy equals its source. A copy of the names keeps the codes and the attributes in their
// order but empties the values, so that they can be filled in afresh.
TEST(FeatureCodeInfo, CopiesNamesWithBlankValuesAndFindsRequiredAttributes) {
  const CKdlData library = LoadSmallLibrary();
  CFeatureCodeInfoItem fence{QStringLiteral("FENCE"), QStringLiteral("FENCE2"), QStringLiteral("B"), {}, {}};
  fence.attributes.SetCode(QStringLiteral("FENCE"));
  fence.attributes.AddReal(QStringLiteral("Height"), 1.25, 2);
  fence.attributes.AddListItem(QStringLiteral("Kind"), QStringLiteral("Wire"));
  const KdlFeatureCodeInfoList source{fence};

  KdlFeatureCodeInfoList copy;
  CopyKdlAttributes(copy, source);
  EXPECT_EQ(copy, source);

  KdlFeatureCodeInfoList names;
  CopyKdlAttributeNames(names, source);
  ASSERT_THAT(names, SizeIs(1));
  EXPECT_EQ(names[0].userCode, u"FENCE2");
  ASSERT_THAT(names[0].attributes.Values(), SizeIs(2));
  EXPECT_EQ(names[0].attributes.Values()[0].name, u"Height");
  // The emptied value depends on the kind of attribute: a real has no neutral number and becomes
  // monostate, while a list item becomes an empty string.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(names[0].attributes.Values()[0].value));
  EXPECT_EQ(names[0].attributes.Values()[1].value, (decltype(KdlAttributeValue::value){QString()}));

  // Height is marked as required in the small library, and one such attribute is enough. Species
  // in TREE has no entry method and so counts as optional. Without a library nothing can be known
  // to be required.
  EXPECT_TRUE(HasRequiredAttribute(&library, source));
  const KdlFeatureCodeInfoList tree{{QStringLiteral("TREE"), QStringLiteral("TREE"), {}, {}, {}}};
  EXPECT_FALSE(HasRequiredAttribute(&library, tree));
  EXPECT_FALSE(HasRequiredAttribute(nullptr, source));
}

// The job's features keep one entry for each code still in use, with the command, record and place
// of its last point. The next point of that code can then be joined to it.
TEST(FeatureCodeInfo, FollowsEachCodeToItsLastRecordUntilACommandEndsItsLine) {
  auto library = std::make_unique<CKdlData>();
  QStringList messages;
  ASSERT_TRUE(CParseKDL(*library).ParseContents(
      R"(<FeatureLibrary><ControlCodeDefinitions><ControlCode action="Start" code="ST"/>)"
      R"(<ControlCode action="End" code="END"/></ControlCodeDefinitions></FeatureLibrary>)",
      QStringLiteral("codes.kdl"), messages));
  JobFeatures features;
  // Ownership of the library passes to the features here, and the local pointer is empty
  // afterwards.
  features.SetLibrary(std::move(library));
  // Builds an entry with the fields the test looks at. The east value differs from record to
  // record, so the location shows which record an entry was last taken from.
  const auto info = [](const char* code, const char* command, int record, double east) {
    return CFeatureCodeInfoItem{
        .userCode = code, .lineworkCommand = command, .recordId = CDbId(record), .location = CLocation(east, 0)};
  };

  features.UpdateFeatureCodeInfos({info("FENCE", "ST", 1, 10), info("EOP", "", 2, 20)});
  // The code is matched without regard to case. The entry keeps its first spelling, FENCE, while
  // the command, record and location are replaced: the "ST" of record 1 gives way to the empty
  // command of record 3.
  features.UpdateFeatureCodeInfo(info("fence", "", 3, 30));
  const CFeatureCodeInfoItem* fence = features.FindFeatureCodeInfo("Fence");
  ASSERT_NE(fence, nullptr);
  EXPECT_EQ(fence->userCode, "FENCE");
  EXPECT_EQ(fence->lineworkCommand, "");
  EXPECT_EQ(fence->recordId, CDbId(3));
  EXPECT_DOUBLE_EQ(fence->location.x, 30);

  // A command that ends a line takes its code out, and brings in none that was not there.
  features.UpdateFeatureCodeInfos({info("FENCE", "end", 4, 40), info("KERB", "END", 5, 50)});
  EXPECT_EQ(features.FindFeatureCodeInfo("FENCE"), nullptr);
  EXPECT_EQ(features.FindFeatureCodeInfo("KERB"), nullptr);
  ASSERT_EQ(features.FeatureCodeInfos().size(), 1U);
  EXPECT_EQ(features.FeatureCodeInfos().front().userCode, "EOP");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Giving Start the text B takes "st" out of use, while End, which was not set, still answers to
// its standard text. An empty text and a missing library both give None and not an error.
TEST(ControlCodes, AreKnownByTheLibrarysTextsAndCodesNamedAlikeAreOneFeature) {
  CKdlData library;
  library.SetControlCode({LineworkAction::Start, "Start", "B", {}});
  EXPECT_EQ(ClassifyControlCode(&library, " b "), LineworkAction::Start);
  EXPECT_EQ(ClassifyControlCode(&library, "st"), LineworkAction::None) << "the library's own text replaces it";
  EXPECT_EQ(ClassifyControlCode(&library, "end"), LineworkAction::End);
  EXPECT_EQ(ClassifyControlCode(&library, ""), LineworkAction::None);
  EXPECT_EQ(ClassifyControlCode(nullptr, "end"), LineworkAction::None);

  // Two texts name one feature when they agree after the command, the string number, the blanks
  // and the case are set aside. "fence12 st" comes down to FENCE, but in "FENCEWIRE" the letters
  // after FENCE belong to the code, so it is another feature.
  EXPECT_TRUE(IsSameFeatureCode("fence12 st", "FENCE"));
  EXPECT_TRUE(IsSameFeatureCode(" Fence ", "FENCE"));
  EXPECT_FALSE(IsSameFeatureCode("FENCEWIRE", "FENCE"));
}

}  // namespace
}  // namespace corvane
