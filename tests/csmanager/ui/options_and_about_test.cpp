/*
 * Scripts a user through the manager's options sheet and about dialog and checks what is shown,
 * refused and stored. A surveyor runs each dialog and calls the lambda while the dialog is open;
 * stored results are read after the run returns, from the app manager and the user's registry. The
 * options tests share a fixture that prepares the manager's key and a known resource directory,
 * while the about test builds its own document.
 */
#include <QDir>

#include "cscore/document/app_manager.h"
#include "csmanager/manager_kit.h"
#include "csmanager/ui/about_dialog.h"
#include "csmanager/ui/options_sheet.h"
#include "support/surveyor.h"

namespace csmanager {
namespace {

constexpr ControlId kTabs{101};
constexpr ControlId kDirectory{1056};
constexpr ControlId kAngleUnits{2184};
constexpr ControlId kDistanceUnits{2182};
constexpr ControlId kDegreesFormatBox{2209};
constexpr ControlId kDecimalDegrees{2185};
constexpr ControlId kLatLongDecimalDegrees{2188};
constexpr ControlId kLatLongSeconds{2190};
constexpr ControlId kProgramVersion{1020};
constexpr ControlId kCoreVersion{1029};
constexpr ControlId kDatabaseVersion{1032};
constexpr ControlId kUpgradeLevel{1033};
constexpr TextId kNotADirectory{158};
constexpr TextId kNoSuchDirectory{159};
constexpr char kManagerKey[] = "Software\\Morwick\\VARNU";

// Empty when the value is not stored, which lets the directory test tell an untouched setting from
// a stored 0.
std::optional<std::int64_t> Setting(const char* name) {
  return platform::Registry::User().GetNumber(kManagerKey, name);
}

class OptionsSheetTest : public testing::Test {
 protected:
  OptionsSheetTest() {
    // The manager's key exists once the program has run.
    EXPECT_TRUE(platform::Registry::User().CreateKey(kManagerKey));
    GetAppManager().SetResourceDirectory(QDir::tempPath());
  }
  test::Surveyor surveyor;
};

TEST_F(OptionsSheetTest, TheDirectoryMustBeAFolderThatIsThere) {
  const QString file = test::WriteFile("geodata/readme.txt", "x");
  const QString folder = QFileInfo(file).absolutePath();
  CToolsOptionsSheet sheet;
  surveyor.Run(sheet, [&] {
    EXPECT_EQ(surveyor.Title(), "Options");
    EXPECT_EQ(surveyor.Text(kDirectory), QDir::tempPath());
    surveyor.Picture("csmanager-options-directory");
    surveyor.Type(kDirectory, "");
    // The message is announced before Ok because Ok is what brings it up. Neither refusal closes
    // the sheet, so the same script can go on to type another path.
    surveyor.ExpectMessage(kNoSuchDirectory);
    surveyor.Ok();
    surveyor.Type(kDirectory, file);
    surveyor.ExpectMessage(kNotADirectory);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.HasFocus(kDirectory));
    surveyor.Type(kDirectory, folder);
    surveyor.Ok();
  });
  EXPECT_EQ(GetAppManager().GetResourceDirectory(), folder);
  EXPECT_EQ(platform::Registry::User().GetText("Software\\Morwick\\Share", "CurrentGeoDataDirectory"), folder);
  // The units page was never opened, so confirming the sheet must not write its settings.
  EXPECT_FALSE(Setting("Distance Units"));
}

TEST_F(OptionsSheetTest, TheUnitsPageGreysTheDegreesFormatForOtherUnitsAndStoresItsChoices) {
  CToolsOptionsSheet sheet;
  surveyor.Run(sheet, [&] {
    surveyor.Choose(kTabs, "Units");
    surveyor.Picture("csmanager-options-units");
    surveyor.Choose(kAngleUnits, "Grads");
    EXPECT_FALSE(surveyor.IsEnabled(kDegreesFormatBox));
    EXPECT_FALSE(surveyor.IsEnabled(kDecimalDegrees));
    // The format of latitudes and longitudes does not depend on the angle unit and stays open to
    // choice.
    EXPECT_TRUE(surveyor.IsEnabled(kLatLongDecimalDegrees));
    surveyor.Choose(kAngleUnits, "Degrees");
    EXPECT_TRUE(surveyor.IsEnabled(kDecimalDegrees));
    surveyor.Choose(kDistanceUnits, "US Survey Feet");
    surveyor.Check(kDecimalDegrees);
    surveyor.Check(kLatLongSeconds);
    surveyor.Ok();
  });
  // The registry holds numbers: 7 for US survey feet, 0 for degrees, 2 for decimal degrees and 0
  // for latitudes in seconds.
  EXPECT_EQ(Setting("Distance Units"), 7);
  EXPECT_EQ(Setting("Angle Units"), 0);
  EXPECT_EQ(Setting("Angle Format"), 2);
  EXPECT_EQ(Setting("Lat/Long Format"), 0);
  EXPECT_EQ(GetAppManager().GetDistanceUnitLabel(), "(US ft)");

  // A second sheet changes a single setting, from the stored 0 to 2, so the last check cannot pass
  // on a value left by the first.
  CToolsOptionsSheet again;
  surveyor.Run(again, [&] {
    surveyor.Choose(kTabs, "Units");
    surveyor.Check(kLatLongDecimalDegrees);
    surveyor.Ok();
  });
  EXPECT_EQ(Setting("Lat/Long Format"), 2);
}

TEST(AboutDialogTest, ShowsTheVersionsAndQuestionMarksWithoutADatabase) {
  test::Surveyor surveyor;
  CVARNUDoc document;
  document.SetDatabase(std::make_unique<tGeolibDatabase>());
  document.GetDatabase()->SetUpgradeLevel(38);
  CAboutDlg about(&document);
  surveyor.Run(about, [&] {
    surveyor.Picture("csmanager-about");
    EXPECT_FALSE(surveyor.Text(kProgramVersion).isEmpty());
    EXPECT_NE(surveyor.Text(kProgramVersion), "?");
    EXPECT_EQ(surveyor.Text(kCoreVersion), "31.06");
    EXPECT_EQ(surveyor.Text(kDatabaseVersion), "0.08");
    EXPECT_EQ(surveyor.Text(kUpgradeLevel), "38");
    surveyor.Ok();
  });
  // Without a document there is no database to ask, and both fields fall back to a question mark.
  CAboutDlg empty(nullptr);
  surveyor.Run(empty, [&] {
    EXPECT_EQ(surveyor.Text(kDatabaseVersion), "?");
    EXPECT_EQ(surveyor.Text(kUpgradeLevel), "?");
    surveyor.Ok();
  });
}

}  // namespace
}  // namespace csmanager
