/*
 * Feeds a fake compass with a known heading to the compass functions and checks the angles they
 * return, in radians and in the conventions of the job's grid. The fixture switches the compass on
 * in the shared settings and registers the fake, and its destructor undoes both. A test sets the
 * fake's heading, asks for an angle and compares, or withdraws the setting or the compass and
 * expects no answer.
 */
#include "corvane/format/compass_heading.h"

#include "corvane/format/controller_compass.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "framework/system/compass.h"
#include "support/program/job_units.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

double Degrees(double degrees) {
  return degrees * kRadiansPerDegree;
}

/// Points wherever the test says.
class PointedCompass final : public framework::CDataCollectorCompass {
 public:
  void Reset() override { m_heading = 0; }
  bool Open() override { return m_open = true; }
  bool Read() override {
    m_heading = pointing;
    return true;
  }
  bool SetMode(std::int32_t) override { return true; }
  bool SetCorrection(double) override { return true; }

  double pointing = 0;
};

class CompassHeading : public testing::Test {
 protected:
  CompassHeading() {
    SetControllerCompass(&compass);
    GetSettings().m_compass.enabled = true;
  }
  // This body runs before the members are destroyed, so the registration is cleared while the
  // compass still exists.
  ~CompassHeading() override {
    GetSettings().m_compass.enabled = false;
    SetControllerCompass(nullptr);
  }

  test::JobUnitsScope job;
  PointedCompass compass;
};

TEST_F(CompassHeading, IsTurnedIntoTheConventionsOfTheGrid) {
  compass.pointing = Degrees(30);
  EXPECT_NEAR(*GetCompassHeading(GetSettings().m_compass, false), Degrees(30), 1e-12);
  // The direction is counted anticlockwise from east, 90 - 30 = 60, and the rotation is the
  // heading negated within a turn, 360 - 30 = 330.
  EXPECT_NEAR(*GetCompassDirection(GetSettings().m_compass, false), Degrees(60), 1e-12);
  EXPECT_NEAR(*GetCompassRotation(GetSettings().m_compass, false), Degrees(330), 1e-12);
  EXPECT_NEAR(*GetCompassGridHeading(GetSettings().m_compass, false), Degrees(30), 1e-12);

  // A grid growing south and west is turned by half a circle: 60 becomes 240, 330 becomes 510 -
  // 360 = 150 and the grid heading 30 becomes 210, while the plain heading stays 30.
  job.orientation = {.growsSouth = true, .growsWest = true};
  EXPECT_NEAR(*GetCompassHeading(GetSettings().m_compass, false), Degrees(30), 1e-12);
  EXPECT_NEAR(*GetCompassDirection(GetSettings().m_compass, false), Degrees(240), 1e-12);
  EXPECT_NEAR(*GetCompassRotation(GetSettings().m_compass, false), Degrees(150), 1e-12);
  EXPECT_NEAR(*GetCompassGridHeading(GetSettings().m_compass, false), Degrees(210), 1e-12);
}

TEST_F(CompassHeading, SmoothsOnlyWhenAskedAndIsSilentWhenSwitchedOffOrMissing) {
  compass.pointing = Degrees(90);
  // The smoothed answer lies halfway between 0 and the new 90.
  EXPECT_NEAR(*GetCompassHeading(GetSettings().m_compass, true), Degrees(45), 1e-12);
  EXPECT_NEAR(*GetCompassHeading(GetSettings().m_compass, false), Degrees(90), 1e-12);

  GetSettings().m_compass.enabled = false;
  EXPECT_FALSE(GetCompassHeading(GetSettings().m_compass, false));
  EXPECT_FALSE(GetCompassDirection(GetSettings().m_compass, false));
  // Switched on again, so that only the missing compass can explain the silence.
  GetSettings().m_compass.enabled = true;
  SetControllerCompass(nullptr);
  EXPECT_FALSE(GetCompassRotation(GetSettings().m_compass, false));
  EXPECT_FALSE(GetCompassGridHeading(GetSettings().m_compass, false));
}

}  // namespace
}  // namespace corvane
