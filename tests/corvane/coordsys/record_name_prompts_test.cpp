#include "corvane/coordsys/ui/record_name_prompts.h"

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "support/program/coordinate_systems.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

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
    for (const char* group : {"UTM", "Local"}) {
      CMorwickProjectionRecord zone = test::RecordsOf(test::Utm32());
      ASSERT_EQ(zone.SetZoneGroupName(group == QString("UTM") ? "Zone 32" : "Yard", group), ResultCode::Ok);
      ASSERT_EQ(database.AddRecordToDatabase(zone.GetRecord()), ResultCode::Ok);
    }
  }

  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  test::Surveyor surveyor;
};

TEST_F(RecordNamePrompts, AZoneNameMustBeValidAndNewToItsGroup) {
  CProjectionSaveRecordPrompt prompt;
  prompt.m_presetZoneGroup = "UTM";
  const DialogResult result = surveyor.Run(prompt, [&] {
    EXPECT_EQ(surveyor.Text(kZoneGroups), "UTM");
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
    surveyor.Check(kNewGroup, false);
    surveyor.Choose(kZoneGroups, "Local");
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(prompt.GetNames().record, "zone 32");
  EXPECT_EQ(prompt.GetNames().zoneGroup, "Local");
}

TEST_F(RecordNamePrompts, AFixedGroupIsTakenAsANewOne) {
  CProjectionSaveRecordPrompt prompt;
  prompt.m_presetZoneGroup = "Project";
  prompt.m_chooseGroup = false;
  surveyor.Run(prompt, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kZoneGroups));
    surveyor.Type(kRecordName, "Zone 32");
    surveyor.Ok();
  });
  EXPECT_EQ(prompt.GetNames().zoneGroup, "Project");
  EXPECT_TRUE(prompt.m_newGroup);
}

TEST_F(RecordNamePrompts, ADatumNeedsANameOfItsOwn) {
  CProjectionDatumEllipseNamePrompt prompt(CProjectionDatumEllipseNamePrompt::Kind::Datum);
  const DialogResult result = surveyor.Run(prompt, [&] {
    surveyor.ExpectMessage(kNameMissing);
    surveyor.Ok();
    surveyor.Type(kName, "wgs 1984");
    surveyor.ExpectMessage(kDatumExists);
    surveyor.Ok();
    surveyor.Type(kName, "Site datum");
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(prompt.GetName(), "Site datum");
}

}  // namespace
}  // namespace corvane
