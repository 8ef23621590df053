/*
 * Surveys two points from the map with a GNSS rover, one by an occupation and one by storing the
 * current position, then reopens the map to see the point name carry on. Names run from 40, typed
 * by hand, to 41 after the occupation and 42 on reopening.
 */
#include "corvane/document/gnss_observation.h"
#include "corvane/frame/command_ids.h"
#include "corvane/frame/command_table.h"
#include "corvane/map/remembered_map_mode.h"
#include "corvane/map/ui/map_commands.h"
#include "gnss_survey_fixture.h"

namespace corvane {
namespace {

constexpr DialogId kMapScreen{146};
constexpr TextId kAboutMapScreen{6970};
constexpr DialogId kOccupation{1932};
constexpr ControlId kSurveyMode{3819};
constexpr ControlId kMeasure{606};
constexpr TextId kAboutSurveyMode{6971};
// Name and code are reached through the same outer control, 3816, the survey row.
const ::test::ControlPath kSurveyName{ControlId{3816}, ControlId{446}};
const ::test::ControlPath kSurveyCode{ControlId{3816}, ControlId{456}};
const ::test::ControlPath kStorePosition{ControlId{536}, ControlId{33264}};

using MapGnssSurvey = GnssSurvey;

TEST_F(MapGnssSurvey, TheMapOccupiesThePointOfItsSurveyRowAndStoresWhereTheRoverStands) {
  // This state outlives the map screen, so it is cleared first; the script then switches the mode
  // on itself and meets its message.
  RememberedMapSurveyMode() = false;
  GetSettings().m_surveying.activeMapEnterButtonTopoShot = true;
  CommandTable commands;
  RegisterMapCommands(commands);
  surveyor.ExpectMessage(kAboutMapScreen);
  surveyor.Expect(kMapScreen, [&] {
    surveyor.ExpectMessage(kAboutSurveyMode);
    surveyor.Check(kSurveyMode);
    surveyor.Type(kSurveyName, "40");
    surveyor.Type(kSurveyCode, "hydrant");
    surveyor.Expect(kOccupation, [&] {
      WaitForPosition();
      surveyor.Click(kOccupationAccept);
    });
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kSurveyName), "41") << "the name moves on";
    surveyor.Click(kStorePosition);
    // Storing opens no occupation, and the point may appear only some time after the click, hence
    // the wait.
    ASSERT_TRUE(::test::Surveyor::WaitUntil([&] { return job.GetPointDatabase().FindPointByName("41"); }));
    surveyor.Picture("map_gnss_survey");
    surveyor.CloseWindow();
  });
  commands.Run(commands::kMap);
  // The map goes on from its own last point, though a GNSS one, as any routine would from it.
  surveyor.ExpectMessage(kAboutMapScreen);
  surveyor.Expect(kMapScreen, [&] {
    EXPECT_EQ(surveyor.Text(kSurveyName), "42") << "opened again";
    surveyor.CloseWindow();
  });
  commands.Run(commands::kMap);
  // The code was typed once, before point 40, so finding it on 41 shows that the row keeps it.
  // Both ways of measuring must leave a GNSS observation as the point's horizontal source.
  for (const QString name : {"40", "41"}) {
    const CPointRecord& point = job.Point(name);
    EXPECT_EQ(point.GetDescription(), "hydrant");
    EXPECT_NE(dynamic_cast<const GnssObservationRecord*>(point.GetHorizontalSourceRecord()), nullptr);
  }
}

}  // namespace
}  // namespace corvane
