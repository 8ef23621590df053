/*
 * Checks the sections of the report that describe the system: language, time zone, font, drives
 * and the registry dump. Many of the functions are given plain numbers together with the exact
 * text expected from them. The temporary directory and the drive list depend on the machine, so
 * there the environment is set first or only a property of the result is checked. The dump tests
 * fill the machine's registry, then walk it through a builder whose progress rows record each key
 * and can ask for cancel.
 */
#include <QDir>

#include "diagreport/drive_list.h"
#include "diagreport/language_names.h"
#include "diagreport/report_builder.h"
#include "diagreport/sections.h"
#include "diagreport/system_information.h"
#include "diagreport/ui_font.h"
#include "platform/system/registry.h"
#include "report_kit.h"
#include "support/test_kit.h"

namespace diagreport {
namespace {

TEST(SystemSectionsTest, LanguagesAreNamedByTheirPrimaryLanguageAndRegion) {
  // The low ten bits of an identifier are the language and the bits above them the region, both
  // printed in hex: 0x0C0A gives 0a and 03. An unknown region of a known language still prints the
  // language, while 0x1C0A prints its region alone.
  const std::pair<std::uint32_t, const char*> cases[]{
      {0x0409, "09,01 : English (USA)"},
      {0x0C0A, "0a,03 : Spanish (Modern)"},
      {0x007F, "7f,00 : "},
      {0x0007, "07,00 : German (Neutral)"},
      {0x1C0A, "0a,07 : (Dominican Republic)"},
      {0x0816, "16,02 : Portuguese"},
      {0x0413, "13,01 : Dutch"},
      {0x0405, "05,01 : Czech (Default)"},
      {0x0805, "05,02 : Czech (Unknown sub-language)"},
      {0x0C1A, "1a,03 : Serbian (Cyrillic)"},
      {0x0C04, "04,03 : Chinese (Hong Kong S.A.R., P.R.C.)"},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(FormatLanguageName(id), name) << std::hex << id;
  EXPECT_EQ(LanguageIdentifierOf(QLocale(QLocale::English, QLocale::UnitedKingdom)), 0x0809u);
  EXPECT_EQ(LanguageIdentifierOf(QLocale(QLocale::German, QLocale::Austria)), 0x0C07u);
}

TEST(SystemSectionsTest, TheZoneTheRevisionAndTheAdministratorAreWrittenAsTheReportShowsThem) {
  // The bias is what must be added to local time to reach UTC, so its sign is turned round: -60
  // becomes + 01:00 and 300 becomes - 05:00.
  EXPECT_EQ(FormatTimeZoneLine("CET", -60), "Time Zone     = \"CET\"  -  UTC + 01:00\r\n");
  EXPECT_EQ(FormatTimeZoneLine("EST", 300), "Time Zone     = \"EST\"  -  UTC - 05:00\r\n");
  EXPECT_EQ(FormatTimeZoneLine("UTC", 0), "Time Zone     = \"UTC\"  -  UTC + 00:00\r\n");
  EXPECT_EQ(ProcessorRevisionText(0x0A01), "0:01");
  EXPECT_THAT(DescribeAdministrator().toStdString(),
              testing::MatchesRegex("\r\nUser \".+\" is (NOT )?an administrator\r\n"));
}

// Without TEMP the report names the folder where printing and mailing put their files, where it named none.
TEST(SystemSectionsTest, TheTemporaryDirectoryIsTheOneThatTheReportsOwnFilesGoTo) {
  const ::test::FastClock fast(1000);
  const CReportBuilder report(nullptr, ReportMode::Standard);
  qputenv("TEMP", "/srv/reports");
  EXPECT_TRUE(AppendSystemInformation(report).contains("\r\nTemporary Directory    = /srv/reports\r\n"));
  qunsetenv("TEMP");
  qunsetenv("TMPDIR");
  EXPECT_TRUE(AppendSystemInformation(report).contains("\r\nTemporary Directory    = " + QDir::tempPath() + "\r\n"));
}

TEST(SystemSectionsTest, TheDialogFontChangesOnlyForAUserInterfaceOfAnotherScript) {
  EXPECT_FALSE(ChooseUiFont(0x0409, 0x0809));
  EXPECT_FALSE(ChooseUiFont(0x0409, 0x0407));  // German uses the English script
  const auto japanese = ChooseUiFont(0x0409, 0x0411);
  ASSERT_TRUE(japanese);
  EXPECT_EQ(japanese->faceName, "MS PGothic");
  EXPECT_EQ(japanese->pointSize, 9);
  EXPECT_EQ(japanese->characterSet, CharacterSet::ShiftJis);
  const auto russian = ChooseUiFont(0x0407, 0x0419);
  ASSERT_TRUE(russian);
  EXPECT_EQ(russian->pointSize, 8);
  EXPECT_EQ(russian->characterSet, CharacterSet::Cyrillic);
  // Both are Chinese, but the region decides: 0x0C04 gets the default character set, and 0x0804
  // further down gets SimSun by name.
  const auto hongKong = ChooseUiFont(0x0411, 0x0C04);
  ASSERT_TRUE(hongKong);
  EXPECT_EQ(hongKong->faceName, "");
  EXPECT_EQ(hongKong->characterSet, CharacterSet::Default);
  EXPECT_EQ(ChooseUiFont(0x0409, 0x0804)->faceName, "SimSun");
}

TEST(SystemSectionsTest, DrivesAreSortedIntoTheKindsThatTheReportSelects) {
  EXPECT_EQ(DriveTypeOf("tmpfs", "tmpfs"), DriveType::Ram);
  EXPECT_EQ(DriveTypeOf("nfs4", "server:/export"), DriveType::Network);
  EXPECT_EQ(DriveTypeOf("proc", "proc"), DriveType::Unknown);
  EXPECT_EQ(DriveTypeOf("overlay", "overlay"), DriveType::Fixed);
  DriveList standard;
  ASSERT_EQ(standard.Enumerate(kStandardDrives), kOk);
  // The drives differ from machine to machine, so only their kinds are checked, and an empty list
  // passes too.
  for (const DriveEntry& drive : standard.Drives()) {
    EXPECT_TRUE(drive.Type() == DriveType::Fixed || drive.Type() == DriveType::Removable);
  }
}

class RegistryDumpTest : public testing::Test {
 protected:
  QString Dump(bool& cancelled) {
    return DumpRegistryKey(m_report, RegistryRoot::LocalMachine, "HKLM\\", "Software\\Morwick", cancelled);
  }

  // Declared before the report, which is given a pointer to it, so the rows are built first and
  // destroyed last.
  test::RecordingRows m_rows;
  CReportBuilder m_report{&m_rows, ReportMode::Detailed};
};

TEST_F(RegistryDumpTest, EveryKindOfValueIsShownInItsOwnForm) {
  auto& machine = Registry::Machine();
  QByteArray bytes;
  for (int at = 0; at < 25; ++at) bytes.append(static_cast<char>(at));
  ASSERT_TRUE(machine.Set("Software\\Morwick", QString(), QString("default")));
  // -2 fits 32 bits and is shown as a DWORD; 2 to the power 40 below does not, and only its type
  // number is printed.
  ASSERT_TRUE(machine.Set("Software\\Morwick", "Count", std::int64_t{-2}));
  ASSERT_TRUE(machine.Set("Software\\Morwick", "Bytes", bytes));
  ASSERT_TRUE(machine.Set("Software\\Morwick", "Large", std::int64_t{1} << 40));
  ASSERT_TRUE(machine.CreateKey("Software\\Morwick\\Empty"));
  bool cancelled = false;
  // The values come in the order of their names, not in the order they were set, and the subkeys
  // follow them. The 25 bytes fill two rows of ten and one of five, and a key without values still
  // gets its heading.
  EXPECT_EQ(
      Dump(cancelled),
      "\r\n[HKLM\\Software\\Morwick]\r\n \"@\" = \"default\"\r\n \"Bytes\" = BINARY:\r\n00 01 02 03 04 05 06 07 08 09 "
      "\r\n0a 0b 0c 0d 0e 0f 10 11 12 13 \r\n14 15 16 17 18 \r\n \"Count\" = DWORD:0xfffffffe (-2)\r\n \"Large\" = "
      "cannot display, value type - 11\r\n\r\n[HKLM\\Software\\Morwick\\Empty]\r\n");
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(m_rows.Shown(StatusText::Registry), "Software\\Morwick;Software\\Morwick\\Empty;");
}

TEST_F(RegistryDumpTest, AValueTooLargeToReadEndsItsKeysListingAndACancelEndsEveryLevel) {
  auto& machine = Registry::Machine();
  ASSERT_TRUE(machine.Set("Software\\Morwick", "Big", QByteArray(1025, 'x')));
  ASSERT_TRUE(machine.Set("Software\\Morwick\\Sub", "Small", QString("s")));
  bool cancelled = false;
  // The error ends the listing of this key before its subkeys, so Sub does not appear.
  EXPECT_EQ(
      Dump(cancelled),
      "\r\n[HKLM\\Software\\Morwick]\r\n ERROR: Cannot enumerate registry key: \"Software\\Morwick\"\r\n  - Win32 "
      "Error = \"0x800700ea More data is available.\"\r\n");

  ASSERT_TRUE(machine.DeleteValue("Software\\Morwick", "Big"));
  ASSERT_TRUE(machine.Set("Software\\Morwick\\Sub\\Deeper", "Last", QString("d")));
  // Cancel is raised as the status text names Sub. Its heading is still written, but neither its
  // value Small nor the key Deeper follows.
  test::RecordingRows cancelling("Software\\Morwick\\Sub");
  CReportBuilder report(&cancelling, ReportMode::Detailed);
  EXPECT_EQ(DumpRegistryKey(report, RegistryRoot::LocalMachine, "HKLM\\", "Software\\Morwick", cancelled),
            "\r\n[HKLM\\Software\\Morwick]\r\n\r\n[HKLM\\Software\\Morwick\\Sub]\r\n");
  EXPECT_TRUE(cancelled);
}

}  // namespace
}  // namespace diagreport
