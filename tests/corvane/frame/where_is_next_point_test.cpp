#include "corvane/frame/dialogs/where_is_next_point.h"

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "geodesy/positions.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using geodesy::ToRadians;
using Refusal = CWhereIsNextPointSetup::Refusal;

constexpr DialogId kSolvedPage{1995};
constexpr ControlId kCurrentPoint{604};
constexpr ControlId kNextPoint{605};
constexpr ControlId kIncrement{897};
constexpr ControlId kNextPair{879};
constexpr ControlId kClock{583};
constexpr ControlId kClockText{1027};
constexpr ControlId kDistance{401};
constexpr ControlId kDirectionLabel{1018};
constexpr ControlId kDirection{395};
constexpr ControlId kMap{578};

constexpr TextId kHourText{2480};

TEST(ClockHour, CountsClockwiseFromTheReferenceAtTwelve) {
  const struct {
    double degrees;
    int hour;
  } cases[] = {
      {0, 12},   {90, 3},    {180, 6},    {270, 9},  // straight ahead is 12, a right angle to the right 3
      {359, 12}, {345, 12},  {344.9, 11},            // from half past eleven on it is 12
      {15, 1},   {14.9, 12}, {-90, 9},               // half an hour rounds up; angles are taken round the face
  };
  for (const auto& c : cases) EXPECT_EQ(ClockHour(ToRadians(c.degrees)), c.hour) << c.degrees;
}

/// Standing on 1 and facing R to the north, 3 lies 100 m to the east; 2 and 4 are 100 m north of 1 and 3.
class WhereIsNextPoint : public testing::Test {
 protected:
  void SetUp() override {
    job.AddPoint("1", {1000, 1000, 50});
    job.AddPoint("2", {1000, 1100, 50});
    job.AddPoint("3", {1100, 1000, 50});
    job.AddPoint("4", {1100, 1100, 50});
    job.AddPoint("6", {1200, 1000, 50});
    job.AddPoint("R", {1000, 2000, 50});
    job.AddPoint("Here", {1000, 1000, 60});
    job.AddGeodeticPoint("Far", {ToRadians(50), ToRadians(10), 300});
    GetGlobals().m_lastStakedPointName.clear();
    GetGlobals().m_nextStakePointName.clear();
  }

  QString Hour(int hour) const { return FormatResourceStringValue(kHourText, hour); }

  test::Surveyor surveyor;
  JobBuilder job;
};

TEST_F(WhereIsNextPoint, ShowsTheHourDistanceAndDirectionOfTheNextPoint) {
  GetSettings().m_units.direction = DirectionStyle::Bearing;
  CWhereIsNextPointWizard wizard("1", "3", "R");
  const DialogResult result = surveyor.Run(wizard, [&] {
    surveyor.Next();
    ASSERT_TRUE(surveyor.IsOpen(kSolvedPage));
    EXPECT_EQ(surveyor.Text(kClockText), Hour(3));
    EXPECT_EQ(surveyor.Text(kDistance), FormatDistance(100));
    EXPECT_EQ(surveyor.Text(kDirectionLabel), "Bearing");
    EXPECT_EQ(surveyor.Text(kDirection), FormatBearing(0));
    auto& map = dynamic_cast<CMapCtrl&>(*surveyor.Find(kMap));
    map.update();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return map.IsUpToDate(); }));
    surveyor.Picture("where_is_next_point");
    surveyor.Finish();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(GetGlobals().m_lastStakedPointName, "1");
  EXPECT_EQ(GetGlobals().m_nextStakePointName, "3");
  GetSettings().m_units.direction = DirectionStyle::Azimuth;

  // The next run starts from the pair that was found, facing the same reference.
  CWhereIsNextPointWizard again;
  surveyor.Run(again, [&] {
    EXPECT_EQ(surveyor.Text(kCurrentPoint), "1");
    EXPECT_EQ(surveyor.Text(kNextPoint), "3");
    surveyor.Next();
    EXPECT_EQ(surveyor.Text(kDirectionLabel), "Azimuth");
    EXPECT_EQ(surveyor.Text(kDirection), FormatAzimuth(0));
    surveyor.Cancel();
  });
}

TEST_F(WhereIsNextPoint, RefusesPointsWithoutAPlaceAndPointsInOnePlace) {
  const struct {
    const char* current;
    const char* next;
    const char* reference;
    QString message;
    Refusal refusal;
  } cases[] = {
      {"1", "9", "2", {}, Refusal::PointMissing},
      {"1", "3", "9", {}, Refusal::ReferenceMissing},
      {"1", "Far", "2", FormatResourceStringValue(TextId{7455}, QString("Far")), Refusal::NextPointWithoutPosition},
      {"Far", "3", "2", FormatResourceStringValue(TextId{7455}, QString("Far")), Refusal::CurrentPointWithoutPosition},
      {"1", "3", "Far", FormatResourceStringValue(TextId{7455}, QString("Far")), Refusal::ReferenceWithoutPosition},
      {"1", "3", "Here", LoadResourceString(TextId{2013}), Refusal::ReferenceHere},
      {"1", "Here", "2", LoadResourceString(TextId{1889}), Refusal::NextPointHere},
  };
  for (const auto& c : cases) {
    CWhereIsNextPointSetup setup(c.current, c.next, c.reference);
    if (!c.message.isEmpty()) surveyor.ExpectMessage(c.message);
    EXPECT_EQ(setup.Validate(), c.refusal) << c.current << " " << c.next << " " << c.reference;
  }
  EXPECT_TRUE(GetGlobals().m_nextStakePointName.isEmpty()) << "nothing is remembered from a refused pair";

  // A direction typed in is faced as it is, here grid north.
  CWhereIsNextPointSetup facingNorth("1", "3", {});
  facingNorth.m_referenceIsPoint = false;
  facingNorth.m_referenceDirection = kHalfPi;
  ASSERT_EQ(facingNorth.Validate(), Refusal::None);
  EXPECT_EQ(ClockHour(facingNorth.m_referenceDirection - facingNorth.m_nextDirection), 3);
}

TEST_F(WhereIsNextPoint, TheNextPairStepsBothNames) {
  CWhereIsNextPointWizard wizard("1", "3", "R");
  surveyor.Run(wizard, [&] {
    surveyor.Picture("where_is_next_point_setup");
    surveyor.Click(kNextPair);
    ASSERT_TRUE(surveyor.IsOpen(kSolvedPage));
    EXPECT_EQ(surveyor.Text(kClockText), Hour(3));
    surveyor.Back();
    EXPECT_EQ(surveyor.Text(kCurrentPoint), "2");
    EXPECT_EQ(surveyor.Text(kNextPoint), "4");

    surveyor.Type(kIncrement, "10");
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{2005}, QString("12")));
    surveyor.Click(kNextPair);
    EXPECT_EQ(surveyor.Text(kCurrentPoint), "2");
    surveyor.Type(kIncrement, "1001");
    surveyor.ExpectMessage(QString("1000"));
    surveyor.Click(kNextPair);
    surveyor.Cancel();
  });
}

TEST_F(WhereIsNextPoint, ACallerWithAValidPairOpensOnTheSolution) {
  // The face shows the reference at 12 even where the staking screens turn theirs round.
  for (const bool turnedForStaking : {false, true}) {
    GetSettings().m_stake.referenceFromGunToRodNonRemote = turnedForStaking;
    CWhereIsNextPointWizard wizard("1", "6", "2");
    wizard.StartOnSolutionWhenValid();
    surveyor.Run(wizard, [&] {
      EXPECT_TRUE(surveyor.IsOpen(kSolvedPage));
      EXPECT_EQ(surveyor.Text(kClockText), Hour(3));
      EXPECT_EQ(surveyor.Text(kDistance), FormatDistance(200));
      const auto* clock = dynamic_cast<CClockDirectionCtrl*>(surveyor.Find(kClock));
      ASSERT_TRUE(clock);
      EXPECT_NEAR(clock->GetArrowDirection(), kHalfPi, 1e-12);
      EXPECT_NEAR(clock->GetLineDirection(), 0, 1e-12);
      surveyor.Finish();
    });
  }
  GetSettings().m_stake.referenceFromGunToRodNonRemote = true;
}

}  // namespace
}  // namespace corvane
