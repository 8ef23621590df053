/*
 * Fills the registry with settings, starts a CVARNUAppManager and looks at the converters, labels,
 * fonts and paths it derives from them. The values have to be stored before Initialise, which is
 * where the manager reads them. Later changes go through setters that may write back to the user's
 * part of the registry. The last test needs no manager, since labels and unit indexes come from
 * static functions.
 */
#include "cscore/document/app_manager.h"

#include "platform/system/registry.h"
#include "support/test_kit.h"

namespace cscore {
namespace {

using platform::Registry;

// Returns nothing because ASSERT_TRUE needs a void function; a failure leaves only this helper,
// and the calling test goes on.
void SetNumber(Registry& root, const QString& name, std::int64_t value) {
  ASSERT_TRUE(root.Set(kManagerSettingsKey, name, value));
}

TEST(AppManagerTest, TheUsersSettingsWinAndValuesOutOfRangeLeaveTheMachinesOrTheDefault) {
  SetNumber(Registry::Machine(), "Distance Units", 1);
  // 13 is one above the highest unit, so the machine's 1 stays in force and gives feet. The user's
  // height unit 7 is valid and beats the machine's 1.
  SetNumber(Registry::User(), "Distance Units", 13);
  SetNumber(Registry::Machine(), "Height Units", 1);
  SetNumber(Registry::User(), "Height Units", 7);
  SetNumber(Registry::User(), "Angle Units", 8);
  ASSERT_TRUE(Registry::User().Set(kShareSettingsKey, "CurrentGeoDataDirectory", QString("/data/geo")));

  CVARNUAppManager manager;
  ASSERT_TRUE(manager.Initialise());

  EXPECT_EQ(manager.GetDistanceConverter().m_Unit, 1);
  EXPECT_EQ(manager.GetDistanceUnitLabel(), "(ft)");
  EXPECT_EQ(manager.GetHeightConverter().m_Unit, 7);
  EXPECT_EQ(manager.GetHeightUnitLabel(), "(US ft)");
  EXPECT_EQ(manager.GetAngleConverter().GetFormat(), tAngleConverter::kArcSeconds);
  EXPECT_EQ(manager.GetAngleUnitLabel(), "(secs)");
  EXPECT_EQ(manager.GetResourceDirectory(), "/data/geo");
  EXPECT_EQ(manager.GetResourceFilePath("uk.pgf"), "/data/geo/uk.pgf");
  EXPECT_FALSE(manager.GetDisplayFont());
}

TEST(AppManagerTest, FormatsGoWithTheirDigitsAndAreStoredOnlyUnderAnExistingKey) {
  CVARNUAppManager manager;
  ASSERT_TRUE(manager.Initialise());
  // The format brings its number of decimals along: 10 for format 1 here, 12 for format 2 below.
  // Passing true asks for storing, yet a missing key is not created for it.
  manager.SetAngleFormat(1, true);
  EXPECT_EQ(manager.GetAngleConverter().m_DmsStyle, 1);
  EXPECT_EQ(manager.GetAngleConverter().m_Decimals, 10);
  EXPECT_FALSE(Registry::User().HasKey(kManagerSettingsKey));

  ASSERT_TRUE(Registry::User().CreateKey(kManagerSettingsKey));
  // One call sets both the latitude and the longitude converter, and now that the key exists the
  // number is stored.
  manager.SetLatLongFormat(2, true);
  EXPECT_EQ(manager.GetLatitudeConverter().m_Decimals, 12);
  EXPECT_EQ(manager.GetLongitudeConverter().m_DmsStyle, 2);
  EXPECT_EQ(Registry::User().GetNumber(kManagerSettingsKey, "Lat/Long Format"), 2);
}

TEST(AppManagerTest, AUserKeyWithoutTheValueTurnsFlatToolBarsOnAndFontsAreMadeByName) {
  // Storing the font also creates the key, which leaves the tool bar value missing under an
  // existing key.
  ASSERT_TRUE(Registry::User().Set(kManagerSettingsKey, "Default Font", QString("Inter")));
  CVARNUAppManager manager;
  ASSERT_TRUE(manager.Initialise());
  EXPECT_TRUE(manager.GetFlatToolBars());
  ASSERT_TRUE(manager.GetDisplayFont());
  EXPECT_EQ(manager.GetDisplayFont()->family(), "Inter");
  EXPECT_FALSE(manager.GetAsciiFont());
}

TEST(AppManagerTest, LabelsAndUnitIndexes) {
  // The unit goes in front of a final colon, which ends up with one blank before it whether or not
  // the label had one.
  EXPECT_EQ(CVARNUAppManager::AppendUnitLabel("Height:", "(m)"), "Height (m) :");
  EXPECT_EQ(CVARNUAppManager::AppendUnitLabel("Translation X :", "(m)"), "Translation X (m) :");
  EXPECT_EQ(CVARNUAppManager::AppendUnitLabel("Height", "(m)"), "Height (m)");
  EXPECT_EQ(CVARNUAppManager::LoadLabel(TextId{273}, 12), "(cm)");
  EXPECT_EQ(CVARNUAppManager::LoadLabel(TextId{273}, 13), "");
  // The list offers four of the angle units, so index and unit differ: index 2 stands for unit 6.
  // An index or unit outside this list falls back to 0 in both directions.
  for (const auto& [index, unit] : {std::pair{0, 0}, {1, 3}, {2, 6}, {3, 7}}) {
    EXPECT_EQ(CVARNUAppManager::AngleIndexToUnit(index), unit);
    EXPECT_EQ(CVARNUAppManager::AngleUnitToIndex(unit), index);
  }
  EXPECT_EQ(CVARNUAppManager::AngleIndexToUnit(9), 0);
  EXPECT_EQ(CVARNUAppManager::AngleUnitToIndex(5), 0);
}

}  // namespace
}  // namespace cscore
