/*
 * Compares whole output strings, line ends included, with what the report's text functions return:
 * error sentences, registry checks, version order, file times and access rights. A test first
 * writes the registry values or files that it needs and then calls the functions on them, so the
 * setup lines have to come before the checks. The registry is written through the machine's or the
 * user's root and read back through the classes root, which lies over both.
 */
#include "diagreport/report_text.h"

#include <unistd.h>

#include <QDir>
#include <QFile>

#include "diagreport/file_version.h"
#include "diagreport/local_time.h"
#include "platform/files/home.h"
#include "platform/system/registry.h"
#include "support/test_kit.h"

namespace diagreport {
namespace {

TEST(ReportTextTest, AnErrorTextShowsTheCodeAndTheSystemsSentenceOrSaysThatThereIsNone) {
  EXPECT_EQ(FormatErrorText(kFileNotFound), "0x80070002 No such file or directory.");
  EXPECT_EQ(FormatErrorText(kClassNotRegistered), "0x80040154 Class not registered");
  EXPECT_EQ(FormatErrorText(0x80041234), "0x80041234 (cannot find system error message)");
  // A small system error number is put behind 0x8007, so 8 becomes 0x80070008. Zero stays zero,
  // since success must not turn into a failure, and a value that already is a failure result, such
  // as 0x80004005, passes through unchanged.
  EXPECT_EQ(ResultFromSystemError(8), 0x80070008u);
  EXPECT_EQ(ResultFromSystemError(0), 0u);
  EXPECT_EQ(ResultFromSystemError(0x80004005), 0x80004005u);
}

TEST(ReportTextTest, ARegistryValueIsComparedWithoutRegardToCaseAndTheDefaultValueIsShownAsAnAt) {
  ASSERT_TRUE(Registry::Machine().Set("Software\\Classes\\.DC", QString(), QString("DCFile")));
  EXPECT_EQ(CheckClassesRootValue(".DC", {}, "dcfile", false), "");
  // The last argument asks for a listing of a value that matches. It prints the stored spelling,
  // DCFile, and not the dcfile it was compared with.
  EXPECT_EQ(CheckClassesRootValue(".DC", {}, "dcfile", true), " [HKCR\\.DC]\r\n  \"@\" = \"DCFile\"\r\n");
  EXPECT_EQ(CheckClassesRootValue(".DC", {}, "t00file", false),
            " ERROR: Registry value is not as expected\r\n Key = \".DC\"\r\n Value Name = \"\"\r\n  Expected: "
            "\"t00file\"\r\n  Found: \"DCFile\"\r\n");
  EXPECT_EQ(CheckClassesRootValue(".DC", "Other", "x", false),
            " ERROR: Failed to read value \"Other\" for registry key \".DC\"\r\n  - Win32 Error = \"0x80070002 No such "
            "file or directory.\"\r\n");
  EXPECT_EQ(CheckClassesRootKey(".T00", false),
            " ERROR: Cannot find registry key: \".T00\"\r\n  - Win32 Error = \"0x80070002 No such file or "
            "directory.\"\r\n");
  EXPECT_EQ(CheckClassesRootKey(".DC", true), " [HKCR\\.DC] exists\r\n");
  EXPECT_EQ(CheckClassesRootKey(".DC", false), "");
}

TEST(ReportTextTest, VersionsAreComparedComponentByComponentAsText) {
  struct Case {
    const char* first;
    const char* separator;
    const char* second;
    int order;
  };
  // Components are compared as text, so 10 comes before 9 and 02 before 2. A missing component
  // counts as 0, which makes 2.1 equal to 2.1.0 but puts 2.3 before 2.3.1. The result 2 means that
  // the texts cannot be compared: an empty component, a letter, a separator that is a digit or
  // longer than one character, or a text that does not use the separator given for it, such as 2.4
  // with a comma.
  const Case cases[]{
      {"1.02", ".", "1.2", -1}, {"2.1", ".", "2.1.0", 0},  {"1.0.0.18", ".", "1.0.0.17", 1},
      {"10", ".", "9", -1},     {"2,4", ",", "2.3", 1},    {"2.4", ",", "2.3", 2},
      {"", ".", "1", 2},        {".1", ".", "1", 2},       {"1..2", ".", "1", 2},
      {"1.2", "..", "1.2", 2},  {"1.2", "2", "1.2", 2},    {"1a", ".", "1", 2},
      {"3", ".", "3.0.0", 0},   {"2.3", ".", "2.3.1", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareVersionStrings(c.first, c.separator, c.second, "."), c.order) << c.first << " " << c.second;
  }
}

TEST(ReportTextTest, AVersionTextIsRefusedWhenItDoesNotFitAndAFileWithoutVersionIsToldFromAMissingOne) {
  QString text;
  // Each 32-bit half holds two 16-bit fields, the higher one first: 10 and 0, then 19041 and 1.
  EXPECT_EQ(FormatVersionNumber((10u << 16) | 0, (19041u << 16) | 1, kVersionTextCapacity, text), kOk);
  EXPECT_EQ(text, "10.0.19041.1");
  QString untouched = "old";
  // All four fields at 65535 need 23 characters, which is more than the capacity allows. The
  // output must keep its old text on refusal, as it must with a capacity of 0, which counts as
  // success.
  EXPECT_EQ(FormatVersionNumber(0xFFFFFFFF, 0xFFFFFFFF, kVersionTextCapacity, untouched), kInvalidArgument);
  EXPECT_EQ(untouched, "old");
  EXPECT_EQ(FormatVersionNumber(1, 1, 0, untouched), kOk);
  EXPECT_EQ(untouched, "old");

  QString version;
  QString product;
  EXPECT_EQ(GetFileVersionText(test::WriteFile("notes.txt", "plain text"), version, product), kUnexpected);
  EXPECT_EQ(GetFileVersionText(HomePath("missing.so"), version, product), kFileNotFound);
  EXPECT_EQ(GetFileVersionText(HomePath("nowhere/missing.so"), version, product), kPathNotFound);
  // Our libraries carry the project's version; a system library's is in its file name.
  EXPECT_EQ(GetFileVersionText(LibraryFolder() + "/libHvnPlatform.so", version, product), kOk);
  EXPECT_EQ(version, "6.0.0.0");
  EXPECT_EQ(product, "6.0.0.0");
  // So do the programs whose versions the products section reports.
  for (const char* program : {"corvane", "VARNUxx", "MorwRpt"}) {
    // Emptied for each program, so that a version left from the one before cannot satisfy the
    // check.
    version.clear();
    EXPECT_EQ(GetFileVersionText(LibraryFolder() + "/../bin/" + program, version, product), kOk) << program;
    EXPECT_EQ(version, "6.0.0.0") << program;
  }
  // The content is no library, so the version can come only from the name; its three numbers are
  // filled up with a zero to four.
  const QString numbered = test::WriteFile("libexample.so.1.2.13", "not a library");
  EXPECT_EQ(GetFileVersionText(numbered, version, product), kOk);
  EXPECT_EQ(version, "1.2.13.0");
  // A number past the 16 bits of a version field is no version at all, where it showed wrapped (35535.0.0.0).
  for (const char* name : {"libdated.so.20220623", "libwide.so.1.65536", "libhuge.so.99999999999"}) {
    EXPECT_EQ(GetFileVersionText(test::WriteFile(name, "not a library"), version, product), kUnexpected) << name;
  }
  EXPECT_EQ(GetFileVersionText(test::WriteFile("libwidest.so.65535.0.1", "not a library"), version, product), kOk);
  EXPECT_EQ(version, "65535.0.1.0");
}

TEST(ReportTextTest, AFileTimeIsShownInLocalTimeUnderTheZonesDaylightRuleOfItsYear) {
  // A zone of bias 0 whose daylight time starts on the last Sunday of March at 01:00 and ends on the last Sunday of
  // October at 02:00.
  TimeZoneRules rules;
  rules.daylightBias = -60;
  // The fields are year, month, weekday, day, hour, minute, second and millisecond. Year 0 makes
  // the rule recur, weekday 0 is Sunday, and day 5 means the last such weekday of the month.
  rules.daylightDate = {0, 3, 0, 5, 1, 0, 0, 0};
  rules.standardDate = {0, 10, 0, 5, 2, 0, 0, 0};
  const auto local = [&rules](const QDateTime& utc) {
    return UtcFileTimeToLocalSystemTime(utc, rules)->toString("dd/MM/yyyy HH:mm");
  };
  // 31 March 2024 is that last Sunday: 01:30 UTC lies after the change at 01:00 and gains 60
  // minutes, while 00:30 lies before it and gains none.
  EXPECT_EQ(local(QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC)), "31/03/2024 02:30");
  EXPECT_EQ(local(QDateTime(QDate(2024, 3, 31), QTime(0, 30), Qt::UTC)), "31/03/2024 00:30");
  EXPECT_EQ(local(QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC)), "01/07/2024 13:00");
  EXPECT_EQ(local(QDateTime(QDate(2024, 12, 1), QTime(12, 0), Qt::UTC)), "01/12/2024 12:00");

  // South of the equator daylight time spans the turn of the year; a zone without it keeps its standard bias.
  TimeZoneRules south{-600, 0, -60, {0, 4, 0, 1, 3, 0, 0, 0}, {0, 10, 0, 1, 2, 0, 0, 0}};
  // A bias is the minutes to add to local time to reach UTC, so in January -600 and -60 together
  // put local time 11 hours ahead; in June only the -600 counts.
  EXPECT_EQ(UtcFileTimeToLocalSystemTime(QDateTime(QDate(2024, 1, 10), QTime(0, 0), Qt::UTC), south)->time(),
            QTime(11, 0));
  EXPECT_EQ(UtcFileTimeToLocalSystemTime(QDateTime(QDate(2024, 6, 10), QTime(0, 0), Qt::UTC), south)->time(),
            QTime(10, 0));
  TimeZoneRules none{300, 0, -60, {}, {}};
  EXPECT_EQ(UtcFileTimeToLocalSystemTime(QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC), none)->time(),
            QTime(7, 0));
  EXPECT_FALSE(UtcFileTimeToLocalSystemTime(QDateTime(), rules));
  EXPECT_EQ(FormatFileTime(QDateTime()), "Invalid Date/Time  ");
}

TEST(ReportTextTest, AccessRightsAndTheReadOnlyAttributeAreDescribed) {
  const QString file = test::WriteFile("survey.job", "x");
  EXPECT_EQ(DescribeAccess(file, AccessLabel::Labelled, PathKind::File),
            "  Permission = READ/WRITE/APPEND,  Attributes = READ/WRITE\r\n");
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner));
  // The administrator may write what nobody else may.
  const QString rights = ::geteuid() == 0 ? "READ/WRITE/APPEND" : "READ ONLY";
  // The attribute follows the permission bits of the file, so it reads READ ONLY even for the
  // administrator, whose rights still include writing.
  EXPECT_EQ(DescribeAccess(file, AccessLabel::Unlabelled, PathKind::File), rights + "  Attributes = READ ONLY");
  EXPECT_EQ(DescribeAccess(HomeFolder() + '/', AccessLabel::Labelled, PathKind::Folder),
            "  Permission = LIST FOLDER/CREATE FILES/CREATE SUB-FOLDERS,  Attributes = READ/WRITE\r\n");
  EXPECT_EQ(DescribeAccess(HomePath("gone.txt"), AccessLabel::Labelled, PathKind::File),
            " - ERROR: Cannot read file attributes for file \"" + HomePath("gone.txt") +
                "\"\r\n  - Win32 Error = \"0x80070002 No such file or directory.\"\r\n");
}

TEST(ReportTextTest, TheCommonFilesFolderCanBeMovedByTheMachinesSetting) {
  QString folder;
  EXPECT_EQ(GetCommonFilesFolder(folder), "");
  EXPECT_EQ(folder, QDir::cleanPath(ShippedPath(QString())) + '/');
  ASSERT_TRUE(Registry::Machine().Set("Software\\Morwick\\Share", "SharedFilesLocation", QString("/srv/morwick")));
  EXPECT_EQ(GetCommonFilesFolder(folder), "");
  EXPECT_EQ(folder, "/srv/morwick/");
}

}  // namespace
}  // namespace diagreport

namespace diagreport {
namespace {

TEST(ReportTextTest, TheUsersClassRegistrationsStandOverTheMachines) {
  ASSERT_TRUE(Registry::Machine().Set("Software\\Classes\\Maker.Editor\\CLSID", QString(), QString("machine")));
  QString value;
  ASSERT_EQ(ReadValueText(RegistryRoot::ClassesRoot, "Maker.Editor\\CLSID", {}, value), 0u);
  EXPECT_EQ(value, "machine");
  ASSERT_TRUE(Registry::User().Set("Software\\Classes\\Maker.Editor\\CLSID", QString(), QString("user")));
  ASSERT_EQ(ReadValueText(RegistryRoot::ClassesRoot, "Maker.Editor\\CLSID", {}, value), 0u);
  EXPECT_EQ(value, "user");
  // ReadValueText returns the bare system error number, here 2 for not found, and not the
  // 0x80070002 form that the report prints.
  EXPECT_EQ(ReadValueText(RegistryRoot::ClassesRoot, "Maker.Other", {}, value), 2u);
}

}  // namespace
}  // namespace diagreport
