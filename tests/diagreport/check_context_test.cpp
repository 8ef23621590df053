/*
 * Checks the text that CCheckContext writes about registered components, from the registry entry
 * through the server file to the attempt to make the class. Each test puts classes into the
 * registry, builds a CReportBuilder that fixes the level of detail, and compares the context's
 * text, mostly to the letter. A context keeps state between calls, such as the expected server
 * path, the expected servers and a cancel. Several tests use the same class names, so the expected
 * texts need a registry without entries from another test.
 */
#include "diagreport/check_context.h"

#include "diagreport/report_text.h"
#include "platform/files/home.h"
#include "report_kit.h"
#include "support/test_kit.h"

namespace diagreport {
namespace {

constexpr char kFirstClass[] = "{8E8975D9-F6C3-11D2-8811-00104B1571AA}";
constexpr char kSecondClass[] = "{8E8975CF-F6C3-11D2-8811-00104B1571AA}";

QString Server(const QString& name) {
  return LibraryFolder() + '/' + name;
}

TEST(CheckContextTest, AComponentOfTwoClassesFromOneServerShowsItsFileOnceAndInDetailBothClassLines) {
  // Stored in lower case, the class identifier still has to appear in capitals in the report.
  test::RegisterClass("Maker.First", QString(kFirstClass).toLower(), Server("libHvnBranding.so"));
  test::RegisterClass("Maker.Second", kSecondClass, Server("libHvnBranding.so"));
  // Both classes come from this file, so this block is expected once, ahead of the class lines.
  const QString file =
      " File: " + Server("libHvnBranding.so") + "\r\n Version: 6.0.0.0   (Product Version: 6.0.0.0)\r\n";

  const CReportBuilder detailed(nullptr, ReportMode::Detailed);
  CCheckContext verbose(detailed);
  EXPECT_EQ(
      verbose.CheckProgIdList("Maker Component", {"Maker.First", "Maker.Second"}, true),
      "Maker Component\r\n" + file + " Maker.First = " + kFirstClass + "\r\n Maker.Second = " + kSecondClass + "\r\n");
  EXPECT_DOUBLE_EQ(verbose.ComponentVersion(), 6.0);

  const CReportBuilder standard(nullptr, ReportMode::Standard);
  CCheckContext quiet(standard);
  // A standard report drops the class lines when nothing is wrong.
  EXPECT_EQ(quiet.CheckProgIdList("Maker Component", {"Maker.First", "Maker.Second"}, true),
            "Maker Component\r\n" + file);
}

TEST(CheckContextTest, AComponentWithoutAnyRegisteredClassIsOnlySaidNotToBeInstalled) {
  const CReportBuilder report(nullptr, ReportMode::Detailed);
  CCheckContext check(report);
  EXPECT_EQ(check.CheckProgIdList("Maker Component", {"Maker.First", "Maker.Second"}, true),
            "Maker Component\r\n is not installed\r\n");
  // With false as the last argument the missing class is named, where true gave one line for the
  // whole component.
  EXPECT_EQ(check.CheckProgIdList("Maker Component", {"Maker.First"}, false),
            "Maker Component\r\n Maker.First\r\n   is not registered\r\n");
}

TEST(CheckContextTest, AClassFromAnotherFileIsReportedAndStillMadeAndAnExpectedServerIsOnlyNamed) {
  test::RegisterClass("Maker.First", kFirstClass, Server("libHvnBranding.so"));
  test::RegisterClass("Maker.Second", kSecondClass, Server("libHvnPlatform.so"));
  const CReportBuilder report(nullptr, ReportMode::Detailed);
  CCheckContext check(report);
  const QString text = check.CheckProgIdList("Maker Component", {"Maker.First", "Maker.Second"}, true);
  // This line is expected twice: before the complaint about the file, and again after it, because
  // the check goes on with the class in spite of the wrong file.
  const QString secondLine = QString(" Maker.Second = ") + kSecondClass + "\r\n";
  EXPECT_THAT(text.toStdString(),
              testing::HasSubstr((secondLine + " Unexpected File Name\r\n  Expected: \"" + Server("libHvnBranding.so") +
                                  "\"\r\n  Found: \"" + Server("libHvnPlatform.so") + "\"\r\n" + secondLine)
                                     .toStdString()));

  // Once the other file is named as expected for this class, the complaint gives way to a single
  // "Redirected to" line, without file or class lines.
  check.AddExpectedServer("Maker.Second", Server("libHvnPlatform.so"));
  EXPECT_EQ(check.CheckProgIdList("Moved Class", {"Maker.Second"}, true),
            "Moved Class\r\n Maker.Second Redirected to " + Server("libHvnPlatform.so") + "\r\n");
  check.ClearExpectedServers();
}

TEST(CheckContextTest, ARegistrationThatLeadsNowhereSaysWhichKeyOrFileFailed) {
  const CReportBuilder report(nullptr, ReportMode::Standard);
  CCheckContext check(report);
  // Only the link from the name to the class identifier is there, so the check fails at the next
  // step, the class's InProcServer32 key.
  ASSERT_TRUE(Registry::Machine().Set("Software\\Classes\\Maker.First\\CLSID", QString(), QString(kFirstClass)));
  // This line is expected although the report is a standard one: a failure brings out the class
  // line that a good component leaves out.
  const QString classLine = QString(" Maker.First = ") + kFirstClass + "\r\n";
  EXPECT_EQ(check.CheckProgId("Maker Component", "Maker.First"),
            "Maker Component\r\n" + classLine +
                " is not installed correctly\r\n  Failed to open registry key \"CLSID\\" + kFirstClass +
                "\\InProcServer32\"\r\n  - Win32 Error = \"0x80070002 No such file or directory.\"\r\n");

  // Now the server key exists but its file does not, so the failure moves on to reading the
  // version.
  test::RegisterClass("Maker.First", kFirstClass, HomePath("gone.so"));
  EXPECT_EQ(check.CheckProgId("Maker Component", "Maker.First"),
            "Maker Component\r\n" + classLine + " File: " + HomePath("gone.so") +
                "\r\n Failed to extract version info from file\r\n  - Win32 Error = \"0x80070002 No such file or "
                "directory.\"\r\n");

  // A file with a version that is no library cannot be loaded.
  const QString fake = ::test::WriteFile("libfake.so.1.0", "not a library");
  // The version can be read this time, and loading is the step that fails. Only the end of the
  // text is compared, as the file and version lines come before it.
  test::RegisterClass("Maker.First", kFirstClass, fake);
  EXPECT_THAT(
      check.CheckProgId("Maker Component", "Maker.First").toStdString(),
      testing::EndsWith((classLine + " is not installed correctly\r\n  Failed to create CLSID\r\n  - Win32 Error = "
                                     "\"0x800700c1 The file is not a program or library that this computer can "
                                     "load.\"\r\n")
                            .toStdString()));
}

TEST(CheckContextTest, AServerProgramIsCheckedByItsFileAndNotStarted) {
  const CReportBuilder report(nullptr, ReportMode::Detailed);
  CCheckContext check(report);
  EXPECT_EQ(check.CheckLocalServerProgId("Manager", "Maker.Editor"),
            "Manager\r\n is not installed\r\n Maker.Editor is not a valid ProgId\r\n");

  auto& machine = Registry::Machine();
  // The plain name has no class of its own. CurVer leads to Maker.Editor.2, whose CLSID is used,
  // while the report goes on naming Maker.Editor.
  ASSERT_TRUE(machine.Set("Software\\Classes\\Maker.Editor\\CurVer", QString(), QString("Maker.Editor.2")));
  ASSERT_TRUE(machine.Set("Software\\Classes\\Maker.Editor.2\\CLSID", QString(), QString(kFirstClass)));
  ASSERT_TRUE(machine.Set(QString("Software\\Classes\\CLSID\\") + kFirstClass + "\\LocalServer32", QString(),
                          Server("libHvnBranding.so")));
  EXPECT_EQ(check.CheckLocalServerProgId("Manager", "Maker.Editor"),
            "Manager\r\n File: " + Server("libHvnBranding.so") +
                "\r\n Version: 6.0.0.0   (Product Version: 6.0.0.0)\r\n Maker.Editor = " + kFirstClass + "\r\n");
  // The context remembers the server file it found.
  EXPECT_EQ(check.ExpectedServerPath(), Server("libHvnBranding.so"));

  // A class without its server's registration is said so, and then that there is no server file to read.
  ASSERT_TRUE(machine.DeleteKey(QString("Software\\Classes\\CLSID\\") + kFirstClass + "\\LocalServer32"));
  const std::string unregistered = check.CheckLocalServerProgId("Manager", "Maker.Editor").toStdString();
  EXPECT_THAT(unregistered, testing::HasSubstr("LocalServer32"));
  EXPECT_THAT(unregistered, testing::HasSubstr("Failed to extract version info from file"));
  // With no server file known, no attempt to make the class is reported.
  EXPECT_THAT(unregistered, testing::Not(testing::HasSubstr("Failed to create CLSID")));

  // A file that may not be run cannot serve.
  const QString notRunnable = ::test::WriteFile("editor.so.2.0", "x");
  // The file's name carries a version, so the check gets past the version and stops at the missing
  // right to execute.
  ASSERT_TRUE(
      machine.Set(QString("Software\\Classes\\CLSID\\") + kFirstClass + "\\LocalServer32", QString(), notRunnable));
  EXPECT_THAT(check.CheckLocalServerProgId("Manager", "Maker.Editor").toStdString(),
              testing::HasSubstr("Failed to create CLSID\r\n  - Win32 Error = \"0x80080005 Server execution failed\""));
}

TEST(CheckContextTest, ACancelStopsTheComponentAtItsNextClass) {
  test::RegisterClass("Maker.First", kFirstClass, Server("libHvnBranding.so"));
  test::RegisterClass("Maker.Second", kSecondClass, Server("libHvnBranding.so"));
  // The rows ask for a cancel as soon as this text is shown as status.
  test::RecordingRows rows("Maker.First");
  const CReportBuilder report(&rows, ReportMode::Detailed);
  CCheckContext check(report);
  // Just the heading is left: the cancel also drops the lines of Maker.First, though it is
  // registered correctly.
  EXPECT_EQ(check.CheckProgIdList("Maker Component", {"Maker.First", "Maker.Second"}, true), "Maker Component\r\n");
  EXPECT_TRUE(check.IsCancelled());
  // Maker.Second was not even shown as status, so the check stopped before reaching it.
  EXPECT_EQ(rows.Shown(StatusText::SharedComponents), "Maker.First;");
}

}  // namespace
}  // namespace diagreport
