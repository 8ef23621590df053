#include "framework/system/compass.h"

#include "corvane/map/controller_compass.h"
#include "corvane/map/ui/compass_view.h"
#include "corvane/map/ui/track_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "map_fixture.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr platform::ControlId kHeading{3996};
constexpr TextId kCompassOff{7515};

TEST(CompassView, ShowsTheHeadingAndTurnsTheRose) {
  JobBuilder job;
  framework::CDemoDataCollectorCompass compass;
  SetControllerCompass(&compass);
  CViewCompassDlg view(/*test=*/true);
  test::Surveyor surveyor;
  surveyor.Run(view, [&] {
    EXPECT_EQ(surveyor.Text(kHeading), "---");
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return surveyor.Text(kHeading) != "---"; }));
    EXPECT_TRUE(surveyor.Text(kHeading).endsWith(QChar(0xB0))) << surveyor.Text(kHeading).toStdString();
    surveyor.Picture("compass");
    surveyor.Ok();
  });
  SetControllerCompass(nullptr);
}

TEST(CompassView, SaysWhenTheCompassIsSwitchedOff) {
  JobBuilder job;
  GetSettings().m_compass.enabled = false;
  test::Surveyor surveyor;
  surveyor.ExpectMessage(kCompassOff);
  RunCompassView();
}

TEST(CompassView, GivesATrackingMapWithoutASourceTheHeadingAlone) {
  JobBuilder job;
  framework::CDemoDataCollectorCompass compass;
  SetControllerCompass(&compass);
  GetSettings().m_compass.enabled = true;
  CTrackMapCtrl map;
  test_map::Show(map);
  EXPECT_FALSE(map.StartTracking()) << "no source started";
  EXPECT_TRUE(map.IsTracking()) << "but the compass is read";
  map.repaint();
  const QImage picture = test_map::PictureOf(map, "map_compass_heading");
  EXPECT_TRUE(test_map::HasInk(picture, QRect(300, 2, 96, 24)));
  map.StopTracking();
  GetSettings().m_compass.enabled = false;
  SetControllerCompass(nullptr);
}

TEST(CompassView, ReadsNothingWithoutACompass) {
  SetControllerCompass(nullptr);
  EXPECT_FALSE(ReadControllerHeading());
}

}  // namespace
}  // namespace corvane
