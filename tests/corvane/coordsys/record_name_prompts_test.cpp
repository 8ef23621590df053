/*
 * Plays the prompts in which a surveyor names a new zone, its group, a datum or a localisation,
 * and checks which names are refused and how the accepted ones are stored. The fixture fills the
 * program-wide database with two groups and opens the coordinate system screen through a scripted
 * surveyor. Scripts are nested: what a dialog is to be answered with is handed over by Expect or
 * ExpectMessage before the click that brings it up. A refused name leaves the prompt open for the
 * next attempt.
 */
#include "branding/branding_info.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/setup/current_setup.h"
#include "support/program/coordinate_system_screen.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kProjectionWizard{20576};
constexpr ControlId kKeyIn{580};
constexpr DialogId kTypesPage{267};
constexpr DialogId kSummaryPage{274};
constexpr ControlId kDatumKind{1616};
constexpr int kSevenParameters = 2;
constexpr ControlId kShiftX{1642};
constexpr ControlId kShiftY{1643};
constexpr ControlId kShiftZ{1636};
constexpr ControlId kRotationX{1650};
constexpr ControlId kRotationY{1651};
constexpr ControlId kRotationZ{1652};
constexpr ControlId kScalePpm{1645};
constexpr DialogId kSavePrompt{2152};
constexpr DialogId kNamePrompt{2168};
constexpr ControlId kRecordName{1596};
constexpr ControlId kZoneGroups{1597};
constexpr ControlId kNewGroup{1592};
constexpr ControlId kNewGroupName{1594};
constexpr ControlId kName{1719};

constexpr TextId kNameMissing{3502};
constexpr TextId kInvalidName{2308};
constexpr TextId kZoneExists{1442};
constexpr TextId kDatumExists{3754};

class RecordNamePrompts : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
    // Both zones share one projection but sit in different groups under different names, so the
    // tests can tell a clash within a group from the same name in another one.
    for (const char* group : {"UTM", "Local"}) {
      CMorwickProjectionRecord zone = test::RecordsOf(test::Utm32());
      // Wrapping one side in a QString compares the text; two bare character pointers would
      // compare addresses.
      ASSERT_EQ(zone.SetZoneGroupName(group == QString("UTM") ? "Zone 32" : "Yard", group), ResultCode::Ok);
      ASSERT_EQ(database.AddRecordToDatabase(zone.GetRecord()), ResultCode::Ok);
    }
    ASSERT_EQ(database.SaveDatabase(), ResultCode::Ok);
    // The job starts on a map projection; the localisation test switches the mode itself.
    job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
        static_cast<int>(HorizontalProjectionMode::MapProjection));
  }

  /// Keys in a zone from the one chosen on the projection wizard of the coordinate system screen, with a datum of its
  /// own, and finishes it under `prompts`, which meets the prompts for its names.
  void KeyInAZone(const test::Surveyor::Script& prompts) {
    test::OpenFromTheCoordinateSystemScreen(surveyor, test::kChooseZone, kProjectionWizard, [&] {
      // Given before the click on kKeyIn below, which opens the page this script answers.
      surveyor.Expect(kTypesPage, [&] {
        surveyor.Choose(kDatumKind, kSevenParameters);
        // The types, zone and ellipsoid pages keep what the zone chosen gave them; the datum's shifts are typed.
        for (int page = 0; page < 3; ++page) surveyor.Next();
        // Shifts of 1 with zero rotations and scale give the zone a datum of its own, which is why
        // a datum name is asked for after the zone name.
        for (const ControlId field : {kShiftX, kShiftY, kShiftZ}) surveyor.Type(field, "1");
        surveyor.Next();
        for (const ControlId field : {kRotationX, kRotationY, kRotationZ, kScalePpm}) surveyor.Type(field, "0");
        surveyor.Next();
        ASSERT_TRUE(surveyor.IsOpen(kSummaryPage));
        // Has to run before Finish, since finishing brings up the name prompts.
        prompts();
        surveyor.Finish();
      });
      surveyor.Click(kKeyIn);
      surveyor.Cancel();
    });
  }

  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  test::Surveyor surveyor;
  JobBuilder job;
};

// The zone keyed in starts in the group of the zone chosen, and then the datum keyed in is named.
TEST_F(RecordNamePrompts, AZoneNameMustBeValidAndNewToItsGroupAndADatumNeedsANameOfItsOwn) {
  KeyInAZone([&] {
    surveyor.Expect(kSavePrompt, [&] {
      EXPECT_EQ(surveyor.Text(kZoneGroups), "UTM");
      // Blanks alone count as no name, and an accented letter is invalid. " zone 32 " meets the
      // stored "Zone 32" because outer blanks and case are ignored.
      for (const auto& [name, refusal] :
           {std::pair{"   ", kNameMissing}, {"Zone é", kInvalidName}, {" zone 32 ", kZoneExists}}) {
        surveyor.Type(kRecordName, name);
        surveyor.ExpectMessage(refusal);
        surveyor.Ok();
      }
      surveyor.Check(kNewGroup);
      surveyor.Type(kNewGroupName, "Grüne");
      surveyor.ExpectMessage(kInvalidName);
      surveyor.Ok();
      // Back to the existing groups, so that one can be chosen from the list.
      surveyor.Check(kNewGroup, false);
      // The name field still holds " zone 32 ". In this group there is just "Yard", so the name
      // refused under UTM is now accepted.
      surveyor.Choose(kZoneGroups, "Local");
      surveyor.Ok();
    });
    surveyor.Expect(kNamePrompt, [&] {
      // Nothing has been typed yet, so the prompt opens without a usable suggestion.
      surveyor.ExpectMessage(kNameMissing);
      surveyor.Ok();
      // Datum names ignore case too: this one collides with the "WGS 1984" already in the
      // database.
      surveyor.Type(kName, "wgs 1984");
      surveyor.ExpectMessage(kDatumExists);
      surveyor.Ok();
      surveyor.Type(kName, "Site datum");
      surveyor.Ok();
    });
  });
  // The name is stored without its outer blanks but in the case that was typed.
  EXPECT_THAT(database.ListZonesOfGroup("Local"), testing::UnorderedElementsAre("Yard", "zone 32"));
  EXPECT_THAT(database.ListDatums(), testing::Contains("Site datum"));
}

// A localisation is named in the group kept for localisations, which the surveyor neither chooses nor makes.
TEST_F(RecordNamePrompts, ALocalisationIsNamedInItsFixedGroup) {
  constexpr DialogId kLocalizationSetup{2154};
  constexpr ControlId kOriginHeight{328};
  constexpr ControlId kAccept{398};
  constexpr ControlId kFixedGroup{1684};
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
  // The setup dialog needs an existing site to work on, so one is made before the screen is
  // opened.
  ASSERT_TRUE(engine.CreateSiteFromPosition({0.82, 0.15, 420}, {5000, 2000}, "Site", false));
  test::OpenFromTheCoordinateSystemScreen(surveyor, test::kLocalizationSetup, kLocalizationSetup, [&] {
    surveyor.Type(kOriginHeight, "450");
    surveyor.Expect(kSavePrompt, [&] {
      // The controls for choosing or making a group are hidden, and a fixed text shows the group
      // instead.
      EXPECT_FALSE(surveyor.IsVisible(kZoneGroups));
      EXPECT_FALSE(surveyor.IsVisible(kNewGroup));
      EXPECT_FALSE(surveyor.IsVisible(kNewGroupName));
      // Read from the branding information, so the test holds whatever name the group has there.
      EXPECT_EQ(surveyor.Text(kFixedGroup),
                branding::CHvnBrandingInfo::Instance()->GetHvnLocalizationModeZoneGroupName());
      surveyor.Type(kRecordName, "   ");
      surveyor.ExpectMessage(kNameMissing);
      surveyor.Ok();
      // The outer blanks are dropped here as well: the engine ends up with "Bridge".
      surveyor.Type(kRecordName, " Bridge ");
      surveyor.Ok();
    });
    // Accepting the setup brings up the save prompt scripted above.
    surveyor.Click(kAccept);
  });
  EXPECT_EQ(engine.GetRecordName(), "Bridge");
}

}  // namespace
}  // namespace corvane
