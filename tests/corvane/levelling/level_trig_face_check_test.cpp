#include "corvane/levelling/ui/level_trig_face_check.h"

#include <cmath>

#include "level_screens_kit.h"

namespace corvane::test_levelling {
namespace {

constexpr DialogId kFacesDisagree{20692};
constexpr ControlId kReadingComparison{2922};
constexpr ControlId kDistanceComparison{2923};
constexpr ControlId kReadingDifference{2924};
constexpr ControlId kReadAgain{598};
constexpr ControlId kAccept{832};

/// A backsight of 50 m pointed on face 1 at 0.0100 rad above the horizontal and on face 2 at the given angle above
/// it: each face reads the staff-reading equivalent −50 sin(angle), so 0.0100 and 0.0110 rad part by 0.050 m, beyond
/// the tolerance of 0.020 m, while the horizontal distances part by 0.5 mm only.
LevelShotRecord Backsight(double face2Elevation) {
  LevelShotRecord record;
  record.backsight.face1Zenith = kHalfPi - 0.0100;
  record.backsight.face1SlopeDistance = 50;
  record.backsight.face2Zenith = 3 * kHalfPi + face2Elevation;
  record.backsight.face2SlopeDistance = 50;
  return record;
}

class TrigFaceCheck : public LevelScreensTest {
 protected:
  TrigFaceCheck() {
    GetSettings().m_level.method = LevelMethod::Trigonometric;
    LevelReadingPosition() = 1;
  }
};

TEST_F(TrigFaceCheck, FacesThatAgreePass) {
  EXPECT_EQ(CheckLevelFaceAgreement(job.GetCurrentSetup(), Backsight(0.0101)), 1);
}

TEST_F(TrigFaceCheck, FacesThatDisagreeAreShownSideBySide) {
  const LevelShotRecord record = Backsight(0.0110);
  surveyor.Expect(kFacesDisagree, [&] {
    EXPECT_EQ(surveyor.Text(kReadingComparison), ">");
    EXPECT_EQ(surveyor.Text(kDistanceComparison), "<");
    EXPECT_EQ(surveyor.Text(kReadingDifference), "0.050");
    surveyor.Click(kAccept);
  });
  EXPECT_EQ(CheckLevelFaceAgreement(job.GetCurrentSetup(), record), 1);

  surveyor.Expect(kFacesDisagree, [&] { surveyor.Click(kReadAgain); });
  EXPECT_EQ(CheckLevelFaceAgreement(job.GetCurrentSetup(), record), 6);
  surveyor.Expect(kFacesDisagree, [&] { surveyor.Cancel(); });
  EXPECT_EQ(CheckLevelFaceAgreement(job.GetCurrentSetup(), record), 2);
}

// Face 2 measured 10 mm longer, against 5 mm allowed, and pointed so that the readings part by 0.0500004 m: shown as
// 0.050, the tolerance itself, the readings agree as the dialog compares them, and 0.0506 is beyond it.
TEST_F(TrigFaceCheck, AReadingDifferenceShownAsItsToleranceAgrees) {
  GetSettings().m_level.verticalDistanceTolerance = 0.050;
  GetSettings().m_level.horizontalDistanceTolerance = 0.005;
  GetSettings().m_repetition.reverseDistance = true;
  constexpr double kFace2Distance = 50.01;
  const auto pointedFor = [](double readingDifference) {
    LevelShotRecord record = Backsight(0);
    const double face1Rise = record.backsight.face1SlopeDistance * std::sin(kHalfPi - record.backsight.face1Zenith);
    record.backsight.face2SlopeDistance = kFace2Distance;
    record.backsight.face2Zenith = 3 * kHalfPi + std::asin((face1Rise + readingDifference) / kFace2Distance);
    return record;
  };
  const struct {
    double readingDifference;
    const char* comparison;
  } cases[] = {{0.0500004, "<"}, {0.0506, ">"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readingDifference);
    surveyor.Expect(kFacesDisagree, [&] {
      EXPECT_EQ(surveyor.Text(kReadingComparison), c.comparison);
      EXPECT_EQ(surveyor.Text(kDistanceComparison), ">");
      surveyor.Click(kAccept);
    });
    EXPECT_EQ(CheckLevelFaceAgreement(job.GetCurrentSetup(), pointedFor(c.readingDifference)), 1);
  }
  GetSettings().m_level.horizontalDistanceTolerance = 0.010;
  EXPECT_EQ(CheckLevelFaceAgreement(job.GetCurrentSetup(), pointedFor(0.0500004)), 1);  // no dialog
}

TEST_F(TrigFaceCheck, OnlyTheSecondFaceOfATotalStationIsChecked) {
  LevelReadingPosition() = 0;
  EXPECT_EQ(CheckLevelFaceAgreement(job.GetCurrentSetup(), Backsight(0.02)), 1);
  LevelReadingPosition() = 1;
  GetSettings().m_level.method = LevelMethod::ElectronicLevel;
  EXPECT_EQ(CheckLevelFaceAgreement(job.GetCurrentSetup(), Backsight(0.02)), 1);
}

}  // namespace
}  // namespace corvane::test_levelling
