#include <QStringDecoder>
#include <QStringEncoder>

#include "framework/settings/ini_file.h"
#include "framework/settings/registry_trees.h"
#include "framework/system/profile.h"
#include "framework/version.h"
#include "platform/system/registry.h"
#include "platform/text/code_pages.h"
#include "platform/unset.h"
#include "support/test_kit.h"

namespace framework {
namespace {

CIniFile Opened(const QByteArray& contents) {
  CIniFile file;
  EXPECT_TRUE(file.Open(test::WriteFile("Test.ini", contents)));
  return file;
}

TEST(IniFile, ReadsEachSectionFromItsHeaderToTheNext) {
  const CIniFile file =
      Opened("x=0\n[A]\nold=1\n\n[A]\nk = v\na=b=c\n[B]\nn=12abc\nf=True\nd=\n\nafter=1\nn=13\n[a]\n");
  EXPECT_EQ(file.GetSectionNames(), (QStringList{"A", "B", "a"}));
  EXPECT_EQ(file.GetString("A", "old"), "1") << "a section named again goes on with the first";
  EXPECT_EQ(file.GetString("A", "k "), " v");
  EXPECT_EQ(file.GetString("A", "a"), "b=c");
  EXPECT_FALSE(file.GetString("A", "n"));
  EXPECT_EQ(file.GetInt("B", "n", 5), 13);
  EXPECT_EQ(file.GetString("B", "after"), "1");
  EXPECT_EQ(file.GetInt("A", "a", 5), 0);
  EXPECT_EQ(file.GetInt("a", "n", 5), 5);
  EXPECT_FALSE(file.GetBool("B", "f", true));
  EXPECT_EQ(file.GetDouble("B", "d", 1), kUnset);
}

// A section edited by hand with a blank line inside it lost the entries after the line, and one headed with no blank
// line before it was read into the section above, as the file was read and again when it was written back.
TEST(IniFile, AHandEditedFileIsWrittenBackWithAllItHeld) {
  const QByteArray edited =
      "; antennas of the crew\n[A]\nk=1\n\n; kept for the rover\nm=2\n; second remark\n\n\n"
      "[B]\nn=3\n[C]\nn=4\n";
  CIniFile file = Opened(edited);
  EXPECT_EQ(file.GetString("A", "m"), "2");
  EXPECT_EQ(file.GetString("B", "n"), "3");
  EXPECT_EQ(file.GetString("C", "n"), "4");
  ASSERT_TRUE(file.WriteString("B", "new", "6"));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(test::ReadFile("Test.ini"),
            "; antennas of the crew\r\n[A]\r\nk=1\r\n; kept for the rover\r\nm=2\r\n; second remark\r\n\r\n"
            "[B]\r\nn=3\r\nnew=6\r\n\r\n[C]\r\nn=4\r\n\r\n");

  ASSERT_TRUE(file.Open());
  EXPECT_EQ(file.GetSectionNames(), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(file.GetString("B", "new"), "6");
}

// A header with blanks round it was no header, and one with a remark after it or brackets in its name could not be
// read: the lines under each were read as entries of the section above, in place of its own values, and a section
// headed twice lost the entries of the first. A header is read without its blanks; the lines under one that cannot be
// read are no entries, and go back as they stood.
TEST(IniFile, AHeaderIsReadWithoutItsBlanksAndOneThatCannotBeReadLendsNoEntries) {
  CIniFile file = Opened("[A]\nk=1\n\n [B]\t\nk=2\n\n[C] ; old\nk=3\n\n[[D]]\nk=4\n\n[A]\nm=5\nk=6\n");
  EXPECT_EQ(file.GetSectionNames(), (QStringList{"A", "B"}));
  EXPECT_EQ(file.GetString("A", "k"), "6") << "the later of two equal keys";
  EXPECT_EQ(file.GetString("A", "m"), "5");
  EXPECT_EQ(file.GetString("B", "k"), "2");
  ASSERT_TRUE(file.WriteString("B", "n", "7"));
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(test::ReadFile("Test.ini"),
            "[A]\r\nk=6\r\nm=5\r\n\r\n[B]\r\nk=2\r\nn=7\r\n[C] ; old\r\nk=3\r\n[[D]]\r\nk=4\r\n\r\n");
  ASSERT_TRUE(file.Open());
  EXPECT_EQ(file.GetString("B", "n"), "7");
}

TEST(IniFile, AByteOrderMarkBeforeTheFirstHeaderIsNoPartOfIt) {
  for (const int codePage : {platform::kCodePageWestern, platform::kCodePageUtf8}) {
    CIniFile file;
    file.SetCodePage(codePage);
    ASSERT_TRUE(file.Open(test::WriteFile("Test.ini", "\xEF\xBB\xBF[A]\r\nk=v\r\n\r\n[B]\r\nn=1\r\n")));
    EXPECT_EQ(file.GetSectionNames(), (QStringList{"A", "B"})) << codePage;
    EXPECT_EQ(file.GetString("A", "k"), "v") << codePage;
  }
}

// A file that an editor saved as "Unicode", with its byte-order mark or without, was read as no section at all, and
// saving it put the program's entries in place of everything it held; one saved as UTF-8 with its mark was read in the
// code page, "vé" as "vÃ©", and written back so without the mark. Each is read, and written back as it came.
TEST(IniFile, AFileSavedInUnicodeIsReadAndWrittenBackSo) {
  const QString text = QStringLiteral("[A]\r\nk=v\u00E9\r\n\r\n[B]\r\nn=1\r\n");
  const QStringEncoder::Flags withMark(QStringEncoder::Flag::WriteBom);
  const QStringEncoder::Flags withoutMark(QStringEncoder::Flag::Default);
  const std::pair<QStringConverter::Encoding, QStringEncoder::Flags> forms[] = {
      {QStringConverter::Utf16LE, withMark}, {QStringConverter::Utf16LE, withoutMark},
      {QStringConverter::Utf16BE, withMark}, {QStringConverter::Utf16BE, withoutMark},
      {QStringConverter::Utf8, withMark},
  };
  for (const auto& [encoding, flags] : forms) {
    const bool byteOrderMark = flags.testFlag(QStringEncoder::Flag::WriteBom);
    SCOPED_TRACE(testing::Message() << encoding << (byteOrderMark ? " with" : " without") << " its mark");
    QStringEncoder encoder(encoding, flags);
    const QString path = test::WriteFile("Test.ini", encoder.encode(text));
    {
      CIniFile file;
      file.SetCodePage(platform::kCodePageWestern);
      ASSERT_TRUE(file.Open(path));
      EXPECT_EQ(file.GetSectionNames(), (QStringList{"A", "B"}));
      EXPECT_EQ(file.GetString("A", "k"), QStringLiteral("v\u00E9"));
      ASSERT_TRUE(file.WriteString("B", "m", "2"));
      ASSERT_TRUE(file.Save());
    }
    const QByteArray saved = test::ReadFile(path);
    EXPECT_EQ(saved, QByteArray(QStringEncoder(encoding, flags)
                                    .encode(QStringLiteral("[A]\r\nk=v\u00E9\r\n\r\n[B]\r\nn=1\r\nm=2\r\n\r\n"))));
  }
}

// A mark before text of the code page, as a file joined from two, keeps its letters and its sections.
TEST(IniFile, AMarkBeforeTextOfTheCodePageKeepsItsLetters) {
  CIniFile file;
  file.SetCodePage(platform::kCodePageWestern);
  ASSERT_TRUE(file.Open(test::WriteFile("Test.ini", "\xEF\xBB\xBF[A]\r\nk=v\xE9\r\n")));
  EXPECT_EQ(file.GetString("A", "k"), QStringLiteral("v\u00E9"));
  ASSERT_TRUE(file.WriteString("A", "m", "2"));
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(file.Open());
  EXPECT_EQ(file.GetString("A", "k"), QStringLiteral("v\u00E9"));
}

// A value with a letter that the code page lacks was saved with a "?" for it. Such a file is saved in UTF-8 with its
// mark, and stays so; one that the code page holds whole is saved in it, as before.
TEST(IniFile, KeepsEveryLetterOfAValue) {
  const std::pair<QString, QByteArray> cases[] = {
      {QStringLiteral("Caf\u00E9"), "[A]\r\nk=Caf\xE9\r\n\r\n"},
      {QStringLiteral("\u0141\u00F3"
                      "d\u017A"),
       "\xEF\xBB\xBF[A]\r\nk=\xC5\x81\xC3\xB3"
       "d\xC5\xBA\r\n\r\n"},
  };
  for (const auto& [value, bytes] : cases) {
    const QString path = test::WriteFile("Test.ini", "");
    CIniFile file;
    file.SetCodePage(platform::kCodePageWestern);
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(file.WriteString("A", "k", value));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(test::ReadFile(path), bytes);
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.GetString("A", "k"), value);
    ASSERT_TRUE(file.Close());
  }
}

// A file of the code page whose bytes also form UTF-8, as "VÝŠKA" and "PÓŁNOC" of the Central European code page do,
// was read as UTF-8, "V\u074AKA" and "P\u04E3NOC", though the program itself had written it; one that an editor saved
// in UTF-8 without its mark is read so, whatever the code page.
TEST(IniFile, TellsTheCodePageFromUtf8WithoutAMark) {
  constexpr int kCentralEuropean = 1250;
  const struct {
    int codePage;
    QByteArray value;
    QString read;
  } cases[] = {
      {kCentralEuropean, "V\xDD\x8AKA", QStringLiteral("V\u00DD\u0160KA")},
      {kCentralEuropean, "P\xD3\xA3NOC", QStringLiteral("P\u00D3\u0141NOC")},
      {kCentralEuropean,
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       QStringLiteral("\u0141\u00F3"
                      "d\u017A")},
      {platform::kCodePageWestern,
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       QStringLiteral("\u0141\u00F3"
                      "d\u017A")},
      {platform::kCodePageWestern, "K\xC3\xB6ln", QStringLiteral("K\u00F6ln")},
  };
  for (const auto& [codePage, value, read] : cases) {
    SCOPED_TRACE(read.toStdString());
    const QByteArray bytes = "[A]\r\nk=" + value + "\r\n\r\n";
    const QString path = test::WriteFile("Test.ini", bytes);
    CIniFile file;
    file.SetCodePage(codePage);
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.GetString("A", "k"), read);
    ASSERT_TRUE(file.WriteString("A", "n", "1"));
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(test::ReadFile(path).startsWith(bytes.chopped(2))) << "written back as it was read";
  }
}

// A file that an editor saved in UTF-8 without its mark is known by its letters, and is still known so once a name of
// another alphabet is added to it, as a Cyrillic one in a Western code page; read in the code page, every letter
// beyond ASCII would come back as two or three others.
TEST(IniFile, AFileInUtf8WithoutAMarkReadsBackWhateverItIsGiven) {
  const QString path = test::WriteFile("Test.ini", "[A]\r\nk=K\xC3\xB6ln\r\n\r\n");
  CIniFile file;
  file.SetCodePage(platform::kCodePageWestern);
  ASSERT_TRUE(file.Open(path));
  ASSERT_TRUE(file.WriteString("A", "n", QStringLiteral("\u0414\u043E\u043C")));
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(file.Open());
  EXPECT_EQ(file.GetString("A", "k"), QStringLiteral("K\u00F6ln"));
  EXPECT_EQ(file.GetString("A", "n"), QStringLiteral("\u0414\u043E\u043C"));
  ASSERT_TRUE(file.Close());
}

TEST(IniFile, WritesInOrderWhateverTheLocale) {
  const test::DecimalCommaLocale locale;
  CIniFile file = Opened("[Z]\r\nkept=é\r\n");
  file.WriteDouble("A", "sum", 0.1 + 0.2);
  file.WriteDouble("A", "unset", kUnset);
  file.WriteString("A", "note", "two\n\n[Z]\rend");
  file.WriteBool("A", "flag", true);
  file.WriteInt("bad]", "n", 1);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(test::ReadFile("Test.ini"),
            "[Z]\r\nkept=é\r\n\r\n[A]\r\nsum=0.30000000000000004\r\nunset=\r\nnote=two  [Z] end\r\nflag=true\r\n\r\n");
}

TEST(IniFile, OnlyTheOuterCloseSaves) {
  CIniFile file = Opened("");
  ASSERT_TRUE(file.Open());
  file.WriteInt("A", "n", 1);
  file.Close();
  EXPECT_EQ(test::ReadFile("Test.ini"), "");
  file.Close();
  EXPECT_EQ(test::ReadFile("Test.ini"), "[A]\r\nn=1\r\n\r\n");

  EXPECT_TRUE(file.OpenEmpty() && file.Close());
  EXPECT_EQ(test::ReadFile("Test.ini"), "");
}

TEST(IniFile, AFailedSaveKeepsTheOldSettings) {
  CIniFile file = Opened("[A]\nn=1\n");
  file.WriteString("A", "long", QString(100, u'x'));
  const test::FullDisk full(20);
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(test::ReadFile("Test.ini"), "[A]\nn=1\n");
}

TEST(IniFile, SectionsAreCopiedRenamedAndDeleted) {
  CIniFile file = Opened("[A]\nn=1\nm=2\n\n[B]\nn=3\n");
  EXPECT_FALSE(file.CopySectionFrom(file, "A", "B"));
  EXPECT_TRUE(file.CopySectionFrom(file, "A", "C"));
  EXPECT_TRUE(file.RenameSection("C", "C"));
  EXPECT_TRUE(file.RenameSection("C", "B"));
  EXPECT_TRUE(file.DeleteKey("B", "m"));
  EXPECT_TRUE(file.DeleteSection("A"));
  EXPECT_FALSE(file.DeleteSection("A"));
  ASSERT_TRUE(file.Save());
  EXPECT_FALSE(file.IsChanged());
  EXPECT_EQ(test::ReadFile("Test.ini"), "[B]\r\nn=1\r\n\r\n");
}

TEST(IniFile, EditsInTheFileSurviveClosing) {
  CIniFile file = Opened("remark\n[Main]\nKey=old\n");
  EXPECT_EQ(file.GetStringFromFile("MAIN", "key"), "old");
  ASSERT_TRUE(file.WriteStringToFile("main", "KEY", "new"));
  ASSERT_TRUE(file.WriteStringToFile("main", "first", "1"));
  ASSERT_TRUE(file.WriteStringToFile("Other", "k", "v"));
  EXPECT_EQ(test::ReadFile("Test.ini"), "remark\r\n[Main]\r\nfirst=1\r\nKey=new\r\n\r\n[Other]\r\nk=v\r\n");
  EXPECT_FALSE(file.GetStringFromFile("Main", "k"));

  ASSERT_TRUE(file.Close() && file.Open());
  EXPECT_EQ(file.GetString("Main", "Key"), "new");
}

TEST(RegistryTrees, AKeyIsCopiedIntoItselfOnce) {
  Registry& registry = Registry::User();
  ASSERT_TRUE(registry.Set("Top", "name", QString("x")) && registry.Set(R"(Top\Sub)", "n", std::int64_t{7}));
  EXPECT_EQ(CopyRegistryTree(registry, "Top", "Top", "Subsidiary"), RegistryResult::Ok);
  EXPECT_EQ(registry.GetText(R"(Top\Subsidiary)", "name"), "x");
  EXPECT_EQ(registry.GetNumber(R"(Top\Subsidiary\Sub)", "n"), 7);
  EXPECT_EQ(registry.SubKeys(R"(Top\Subsidiary)"), QStringList{"Sub"});

  EXPECT_EQ(DeleteRegistryTree(registry, "Top", ""), RegistryResult::EmptyName);
  EXPECT_EQ(DeleteRegistryTree(registry, "Top", "Subsidiary"), RegistryResult::Ok);
  EXPECT_EQ(DeleteRegistryTree(registry, "Top", "Subsidiary"), RegistryResult::NotFound);
}

TEST(Profile, ResettingMessagesLeavesOtherAnswers) {
  ASSERT_TRUE(WriteProfileInt("Optional Messages", "4395", 6) && WriteProfileInt("Optional Dialog Prompts", "12", 1));
  EXPECT_TRUE(ResetOptionalMessages());
  EXPECT_EQ(GetProfileInt("Optional Messages", "4395", -11), -11);
  EXPECT_EQ(GetProfileInt("Optional Dialog Prompts", "12", 0), 1);
}

TEST(Version, IsComparedAndSplitPartByPart) {
  EXPECT_GT(CVersionNumber("4.10.0"), CVersionNumber("4.9.7"));
  EXPECT_EQ(CVersionNumber("x.2"), CVersionNumber(0, 2, 0));
  EXPECT_EQ(SplitVersion("4.9.0.123"), (VersionAndBuild{"4.9", "123"}));
  EXPECT_EQ(SplitVersion("4.9.1.5"), (VersionAndBuild{"4.9.1", "5"}));
  EXPECT_EQ(SplitVersion("4.9"), (VersionAndBuild{"4.9", ""}));
}

}  // namespace
}  // namespace framework
