/*
 * Checks the blocks of the report that deal with particular components: the coordinate system, the
 * shell extension, data transfer, the products, the site calibration and the device manager. The
 * tests set up a small installation from registry entries, files in the home folder and, for data
 * transfer, a program on the PATH, then look for lines in the text. Some blocks are methods of
 * CCheckContext and others are functions that take a context or a report builder. Real libraries
 * of this system stand as servers where a class must load, and files with a version in their name
 * where a version is enough.
 */
#include <QDir>
#include <QFile>

#include "diagreport/check_context.h"
#include "diagreport/sections.h"
#include "platform/files/home.h"
#include "platform/system/registry.h"
#include "report_kit.h"
#include "support/test_kit.h"

namespace diagreport {
namespace {

constexpr char kManagerClass[] = "{19FC5C60-0C29-11D0-9BAB-0000C0BFB2D1}";

/// The coordinate-system manager program, served by a runnable file with a version.
void RegisterManager() {
  auto& machine = Registry::Machine();
  // ASSERT_TRUE needs a function that returns void. When it fails it leaves this helper, but the
  // calling test runs on.
  ASSERT_TRUE(machine.Set("Software\\Classes\\Morwick.VARNUEditor.2\\CLSID", QString(), QString(kManagerClass)));
  ASSERT_TRUE(machine.Set(QString("Software\\Classes\\CLSID\\") + kManagerClass + "\\LocalServer32", QString(),
                          LibraryFolder() + "/libHvnBranding.so"));
}

TEST(ComponentChecksTest, WithoutTheSharedSettingsTheDatabaseAndTheDataFolderAreSaidToBeUndefined) {
  RegisterManager();
  const CReportBuilder report(nullptr, ReportMode::Standard);
  CCheckContext check(report);
  // Only the end is compared, because the manager's own lines come first.
  EXPECT_THAT(check.CheckCoordinateSystemComponents().toStdString(),
              testing::EndsWith(" Current Coordinate System Database is not defined\r\n GeoData file location is not "
                                "defined\r\n\r\n"));
}

TEST(ComponentChecksTest, AMachinesDataFolderAloneGivesTheDefaultDatabaseInIt) {
  RegisterManager();
  const QString folder = HomePath("GeoData");
  ASSERT_TRUE(QDir().mkpath(folder));
  ::test::WriteFile("GeoData/current.zcf", "records");
  // Just the folder is set and no database, so the path expected below is this folder with
  // current.zcf added.
  ASSERT_TRUE(Registry::Machine().Set("Software\\Morwick\\Share", "CurrentGeoDataDirectory", folder));
  const CReportBuilder report(nullptr, ReportMode::Detailed);
  CCheckContext check(report);
  const QString text = check.CheckCoordinateSystemComponents();
  EXPECT_TRUE(text.contains(" Current Coordinate System Database = " + folder +
                            "/current.zcf\r\n  Permission = READ/WRITE/APPEND,  Attributes = READ/WRITE\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains(" GeoData file location = " + folder + "\r\n"));
  // In detail the data folder's files follow.
  EXPECT_THAT(text.toStdString(), testing::ContainsRegex("  current.zcf +[0-9/]+ [0-9:]+  7 +  READ/WRITE/APPEND"));

  // The user's own setting comes first.
  ASSERT_TRUE(Registry::User().Set("Software\\Morwick\\Share", "CurrentVarnuFile", HomePath("mine.zcf")));
  // A new context reads the settings afresh. The file mine.zcf is not created, as only the path in
  // the line matters here.
  CCheckContext again(report);
  EXPECT_TRUE(again.CheckCoordinateSystemComponents().contains(
      " Current Coordinate System Database = " + HomePath("mine.zcf") + "\r\n"));
}

TEST(ComponentChecksTest, AShellExtensionWhoseClassIsNotRegisteredGetsNoKeyChecks) {
  const CReportBuilder report(nullptr, ReportMode::Detailed);
  CCheckContext check(report);
  EXPECT_EQ(CheckDataCollectorShellExtension(check), "DC File Shell Extension\r\n is not installed\r\n\r\n");
  // The key is created without any class identifier below it, yet the report names one: the check
  // brings its own identifier and takes the key as the sign that the extension is installed. The
  // text then ends at the missing server key, with no checks of further keys.
  ASSERT_TRUE(Registry::Machine().CreateKey("Software\\Classes\\Morwick.DataCollectorFile.1"));
  EXPECT_EQ(
      CheckDataCollectorShellExtension(check),
      "DC File Shell Extension\r\n Morwick.DataCollectorFile.1 = {27416B75-879E-11D1-B0ED-00E0290E444B}\r\n is not "
      "installed correctly\r\n  Failed to open registry key "
      "\"CLSID\\{27416B75-879E-11D1-B0ED-00E0290E444B}\\InProcServer32\"\r\n  - Win32 Error = \"0x80070002 No "
      "such file or directory.\"\r\n\r\n");
}

TEST(ComponentChecksTest, TheDataTransferApplicationIsNotInstalledWithoutItsProgramAndSelections) {
  const CReportBuilder report(nullptr, ReportMode::Standard);
  CCheckContext check(report);
  // This needs a PATH on which no MorwXfer is found, since the program is looked up there.
  EXPECT_EQ(check.CheckDataTransferApplication(), "Morwick Data Transfer\r\n is not installed\r\n\r\n");
}

TEST(ComponentChecksTest, TheProductsSectionShowsTheVersionOfEachProgramThatIsThereAndSaysWhichAreNot) {
  const CReportBuilder report(nullptr, ReportMode::Standard);
  // The section returns its text and tells of a cancel through this argument. Without progress
  // rows there is nothing to ask for one.
  bool cancelled = false;
  const QString text = AppendProductsSection(report, cancelled);
  EXPECT_TRUE(text.startsWith("\r\nMorwick Products\r\n================\r\n"));
  EXPECT_TRUE(text.contains("Morwick Office\r\n is not installed\r\n\r\n"));
  EXPECT_TRUE(text.contains("Morwick Office Tools\r\n is not installed\r\n"));
  EXPECT_FALSE(cancelled);
}

}  // namespace
}  // namespace diagreport

namespace diagreport {
namespace {

/// The site calibration block of a shared-components section whose database component has this version.
QString SiteCalibrationWithDatabaseVersion(const QString& version) {
  // The version comes from the file's name, as its content is a mere "x". Such a file cannot be
  // loaded, but its version is still enough to choose the rule for the calibration pair.
  test::RegisterClass("Morwick.CoordinateSystemDatabase.Database", "{11111111-2222-3333-4444-555555555555}",
                      ::test::WriteFile("libdatabase.so." + version, "x"));
  // The pair is deliberately served by another file than the database, which is allowed or
  // reported depending on the database's version.
  test::RegisterClass("Morwick.CoordinateSystemDatabase.CalibrationPointPair", "{11111111-2222-3333-4444-666666666666}",
                      LibraryFolder() + "/libHvnBranding.so");
  const CReportBuilder report(nullptr, ReportMode::Detailed);
  bool cancelled = false;
  const QString text = AppendSharedComponents(report, cancelled);
  // The block is cut out between two headings, so Projection Grid Component has to follow Site
  // Calibration Component in the section.
  const qsizetype start = text.indexOf("Site Calibration Component\r\n");
  return text.mid(start, text.indexOf("Projection Grid Component") - start);
}

TEST(ComponentChecksTest, FromVersion24TheCalibrationPairMustComeFromTheDatabaseComponentsOwnFile) {
  const QString pair =
      " Morwick.CoordinateSystemDatabase.CalibrationPointPair = {11111111-2222-3333-4444-666666666666}\r\n";
  // Below 2.4 the pair may have a file of its own, which is listed like that of any component.
  const QString older = SiteCalibrationWithDatabaseVersion("2.3");
  EXPECT_TRUE(older.contains(" File: " + LibraryFolder() + "/libHvnBranding.so\r\n")) << older.toStdString();
  EXPECT_FALSE(older.contains("Unexpected File Name"));

  // Registering again replaces the first entries. At 2.4 the same pair is measured against the
  // database's file, libdatabase.so.2.4, and its own file is unexpected.
  const QString newer = SiteCalibrationWithDatabaseVersion("2.4");
  EXPECT_TRUE(newer.startsWith("Site Calibration Component\r\n" + pair + " Unexpected File Name\r\n  Expected: \"" +
                               HomePath("libdatabase.so.2.4") + "\"\r\n"))
      << newer.toStdString();
}

}  // namespace
}  // namespace diagreport

namespace diagreport {
namespace {

/// The device manager with a driver of each kind of library check, all served by one of this system's libraries.
void RegisterDeviceManager() {
  auto& machine = Registry::Machine();
  // The manager is a server program, registered under LocalServer32, while the drivers below are
  // libraries loaded into the process.
  ASSERT_TRUE(machine.Set("Software\\Classes\\Morwick.DeviceManager\\CLSID", QString(),
                          QString("{22222222-0000-0000-0000-000000000001}")));
  ASSERT_TRUE(machine.Set("Software\\Classes\\CLSID\\{22222222-0000-0000-0000-000000000001}\\LocalServer32", QString(),
                          LibraryFolder() + "/libHvnBranding.so"));
  // The manager's identifier ends in 1, so the drivers take 2 to 5. The pattern has room for one
  // digit; a number of 10 or more would make the identifier too long.
  int number = 2;
  for (const char* driver : {"Morwick.Device.TotalStation.2", "Morwick.Device.GnssReceiver",
                             "Morwick.Device.DataCollector", "Morwick.Device.GisLogger"}) {
    test::RegisterClass(driver, QString("{22222222-0000-0000-0000-00000000000%1}").arg(number++),
                        LibraryFolder() + "/libHvnBranding.so");
  }
}

TEST(DeviceManagerCheckTest, EachDriverChecksTheLibrariesOfThisSystemThatItWorksWith) {
  RegisterDeviceManager();
  // A data-transfer program whose library folder lacks the communications library.
  const QString program = ::test::WriteFile("xfer/bin/MorwXfer", "#!/bin/sh\n");
  // Without the right to execute, the script would not count as a program on the PATH.
  ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
  // The library folder sits beside bin and stays empty, so a library looked for there is reported
  // by its full path.
  QDir().mkpath(HomePath("xfer/lib"));
  const QByteArray path = qgetenv("PATH");
  // The folder goes in front, so this program is found before any other of the same name.
  qputenv("PATH", HomePath("xfer/bin").toUtf8() + ":" + path);
  const CReportBuilder report(nullptr, ReportMode::Detailed);

  // Each call makes a new context, so the second check starts without anything the first one
  // remembered, such as an expected server.
  const auto checked = [&report] {
    CCheckContext check(report);
    return CheckDeviceManager(check);
  };
  const QString withoutConverterSetting = checked();
  // The drivers are of version 6, so the newer communications library is wanted.
  EXPECT_TRUE(
      withoutConverterSetting.contains(" Cannot find file: \"" + HomePath("xfer/lib/libHvnInstruments.so") + "\"\r\n"))
      << withoutConverterSetting.toStdString();
  // These two libraries are found in this system's own library folder, not in that of the
  // data-transfer program.
  EXPECT_TRUE(withoutConverterSetting.contains(" File: " + LibraryFolder() + "/libHvnPlatform.so\r\n"));
  EXPECT_TRUE(withoutConverterSetting.contains(" File: " + LibraryFolder() + "/libHvnKermit.so\r\n"));
  // The Converter key has not been written yet, so reading it fails with "no such file", and the
  // check reports this and goes on.
  EXPECT_TRUE(
      withoutConverterSetting.contains(" ERROR: Cannot read registry key \"Software\\Morwick\\Device "
                                       "Manager\\Converter\"\r\n  - Win32 Error = \"0x80070002"));

  // From version 2.3 a driver's converter is in the folder of the device manager's setting; the user's settings may
  // name another file-transfer library.
  ASSERT_TRUE(Registry::Machine().Set("Software\\Morwick\\Device Manager\\Converter", "Directory", LibraryFolder()));
  // The path leads to a missing file on purpose: the complaint about it shows that the user's
  // setting was preferred to the library that was found before.
  ASSERT_TRUE(Registry::User().Set("Software\\Morwick\\Device Manager\\Morwick.Device.GisLogger", "DllPath",
                                   HomePath("gone/libHvnKermit.so")));
  const QString withSettings = checked();
  EXPECT_TRUE(withSettings.contains(" File: " + LibraryFolder() + "/libCVConvertQWF.so\r\n"));
  EXPECT_TRUE(withSettings.contains(" Cannot find libHvnKermit.so: \"" + HomePath("gone/libHvnKermit.so") + "\"\r\n"))
      << withSettings.toStdString();
  // The PATH belongs to the whole process, so it gets back its earlier value for the tests that
  // follow.
  qputenv("PATH", path);
}

}  // namespace
}  // namespace diagreport
