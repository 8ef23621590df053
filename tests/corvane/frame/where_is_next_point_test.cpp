#include "corvane/frame/dialogs/where_is_next_point.h"

#include "corvane/controls/rows/point_or_direction_row.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "geodesy/positions.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

using geodesy::ToRadians;

constexpr ControlId kWhereIsNextPointCommand{32870};
constexpr DialogId kSetupPage{1994};
constexpr DialogId kSolvedPage{1995};
constexpr ControlId kCurrentPoint{604};
constexpr ControlId kNextPoint{605};
constexpr ControlId kReference{1026};
constexpr ControlId kIncrement{897};
constexpr ControlId kNextPair{879};
constexpr ControlId kClockText{1027};
constexpr ControlId kDistance{401};
constexpr ControlId kDirectionLabel{1018};
constexpr ControlId kDirection{395};
constexpr ControlId kMap{578};

constexpr TextId kHourText{2480};
constexpr TextId kNoSuchPoint{2162};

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

/// From the Stakeout menu's command. Standing on 1 and facing R to the north, 3 lies 100 m to the east; 2 and 4 are
/// 100 m north of 1 and 3.
class WhereIsNextPoint : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob();  // whose point 1 is at 5000, 5000, 100
    for (const auto& [name, location] : std::initializer_list<std::pair<QString, CLocation>>{
             {"2", {5000, 5100, 100}},
             {"3", {5100, 5000, 100}},
             {"4", {5100, 5100, 100}},
             {"6", {5200, 5000, 100}},
             {"R", {5000, 6000, 100}},
             {"Here", {5000, 5000, 110}},
         }) {
      ASSERT_TRUE(JobPointStore(*GetJobDocument()).StorePoint(CNewKeyinPoint(*GetJobDocument(), name, {}, location)));
    }
    ASSERT_TRUE(JobPointStore(*GetJobDocument())
                    .StorePoint(CNewKeyinPoint(*GetJobDocument(), "Far", {}, {ToRadians(50), ToRadians(10), 300},
                                               CoordinateKind::Geodetic)));
  }

  /// Runs the command with the script on its first page, which must close the wizard.
  void Open(const test::Surveyor::Script& script) {
    program.Expect(kSetupPage, script);
    program.RunCommand(kWhereIsNextPointCommand);
  }

  /// Types the three names of the first page.
  void TypeNames(const QString& current, const QString& next, const QString& reference) {
    program.Type(kCurrentPoint, current);
    program.Type(kNextPoint, next);
    program.Type(kReference, reference);
  }

  QString Hour(int hour) const { return FormatResourceStringValue(kHourText, hour); }

  test::RunningProgram program;
};

TEST_F(WhereIsNextPoint, ShowsTheHourDistanceAndDirectionOfTheNextPoint) {
  GetSettings().m_units.direction = DirectionStyle::Bearing;
  Open([&] {
    EXPECT_TRUE(program.Text(kCurrentPoint).isEmpty());
    EXPECT_TRUE(program.Text(kNextPoint).isEmpty());
    TypeNames("1", "3", "R");
    program.Next();
    ASSERT_TRUE(program.IsOpen(kSolvedPage));
    EXPECT_EQ(program.Text(kClockText), Hour(3));
    EXPECT_EQ(program.Text(kDistance), FormatDistance(100));
    EXPECT_EQ(program.Text(kDirectionLabel), "Bearing");
    EXPECT_EQ(program.Text(kDirection), FormatBearing(0));
    auto& map = dynamic_cast<CMapCtrl&>(*program.Find(kMap));
    map.update();
    ASSERT_TRUE(test::Surveyor::WaitUntil([&] { return map.IsUpToDate(); }));
    program.Picture("where_is_next_point");
    program.Finish();
  });
  EXPECT_FALSE(program.IsOpen(kSolvedPage));
  EXPECT_EQ(StakeMemoryOfTheRun().lastStakedPointName, "1");
  EXPECT_EQ(StakeMemoryOfTheRun().nextStakePointName, "3");
  GetSettings().m_units.direction = DirectionStyle::Azimuth;

  // The next run starts from the pair that was found, facing the same reference.
  Open([&] {
    EXPECT_EQ(program.Text(kCurrentPoint), "1");
    EXPECT_EQ(program.Text(kNextPoint), "3");
    EXPECT_EQ(program.Text(kReference), "R");
    program.Next();
    EXPECT_EQ(program.Text(kDirectionLabel), "Azimuth");
    EXPECT_EQ(program.Text(kDirection), FormatAzimuth(0));
    program.Cancel();
  });
}

TEST_F(WhereIsNextPoint, RefusesPointsWithoutAPlaceAndPointsInOnePlace) {
  const struct {
    const char* current;
    const char* next;
    const char* reference;
    QString message;
  } cases[] = {
      {"1", "9", "2", FormatResourceStringValue(kNoSuchPoint, QString("9"))},
      {"1", "3", "9", FormatResourceStringValue(kNoSuchPoint, QString("9"))},
      {"1", "Far", "2", FormatResourceStringValue(TextId{7455}, QString("Far"))},
      {"Far", "3", "2", FormatResourceStringValue(TextId{7455}, QString("Far"))},
      {"1", "3", "Far", FormatResourceStringValue(TextId{7455}, QString("Far"))},
      {"1", "3", "Here", LoadResourceString(TextId{2013})},
      {"1", "Here", "2", LoadResourceString(TextId{1889})},
  };
  Open([&] {
    for (const auto& c : cases) {
      TypeNames(c.current, c.next, c.reference);
      if (!c.message.isEmpty()) program.ExpectMessage(c.message);
      program.Next();
      EXPECT_FALSE(program.IsOpen(kSolvedPage)) << c.current << " " << c.next << " " << c.reference;
    }
    program.Cancel();
  });
  EXPECT_TRUE(StakeMemoryOfTheRun().nextStakePointName.isEmpty()) << "nothing is remembered from a refused pair";

  // A direction typed in is faced as it is, here grid north.
  Open([&] {
    TypeNames("1", "3", {});
    program.Click({kReference, kRowOptionButton});
    program.Type({kReference, PointOrDirectionRow::kDirectionEdit}, FormatAzimuth(kHalfPi));
    program.Next();
    ASSERT_TRUE(program.IsOpen(kSolvedPage));
    EXPECT_EQ(program.Text(kClockText), Hour(3));
    program.Cancel();
  });
}

TEST_F(WhereIsNextPoint, TheNextPairStepsBothNames) {
  Open([&] {
    TypeNames("1", "3", "R");
    program.Picture("where_is_next_point_setup");
    program.Click(kNextPair);
    ASSERT_TRUE(program.IsOpen(kSolvedPage));
    EXPECT_EQ(program.Text(kClockText), Hour(3));
    program.Back();
    EXPECT_EQ(program.Text(kCurrentPoint), "2");
    EXPECT_EQ(program.Text(kNextPoint), "4");

    program.Type(kIncrement, "10");
    program.ExpectMessage(FormatResourceStringValue(TextId{2005}, QString("12")));
    program.Click(kNextPair);
    EXPECT_EQ(program.Text(kCurrentPoint), "2");
    program.Type(kIncrement, "1001");
    program.ExpectMessage(QString("1000"));
    program.Click(kNextPair);
    program.Cancel();
  });
}

// Run after the tests that faced R: the reference and the increment are the program's memory of its own run, so a new
// start without a station faces nothing and steps by one.
TEST_F(WhereIsNextPoint, ANewStartFacesNoReferenceAndStepsByOne) {
  Open([&] {
    EXPECT_TRUE(program.Text(kReference).isEmpty()) << program.Text(kReference).toStdString();
    EXPECT_EQ(program.Text(kIncrement), "1");
    program.Cancel();
  });
}

}  // namespace
}  // namespace corvane
