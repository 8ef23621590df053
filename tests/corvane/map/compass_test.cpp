#include "framework/system/compass.h"

#include "corvane/map/controller_compass.h"
#include "corvane/map/ui/compass_view.h"
#include "corvane/settings/settings.h"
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

TEST(CompassView, ReadsNothingWithoutACompass) {
  SetControllerCompass(nullptr);
  EXPECT_FALSE(ReadControllerHeading());
}

}  // namespace
}  // namespace corvane
