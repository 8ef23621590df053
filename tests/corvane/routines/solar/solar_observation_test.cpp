#include "corvane/routines/ui/solar_observation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "corvane/routines/remembered_routines.h"
#include "corvane/routines/routine_fixture.h"
#include "corvane/routines/solar/sun_azimuth.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/settings.h"
#include "framework/angles.h"
#include "framework/ui/controls/list_ctrl.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr ControlId kTabs{597};
constexpr DialogId kShotDialog{1925};
constexpr ControlId kMeasure{753};
constexpr ControlId kShotMeasure{606};
constexpr ControlId kMonth{863};
constexpr ControlId kDay{864};
constexpr ControlId kYear{865};
constexpr ControlId kHour{860};
constexpr ControlId kMinute{861};
constexpr ControlId kSecond{862};
constexpr ControlId kMillisecond{868};
constexpr ControlId kShots{751};
constexpr ControlId kLatitude{744};
constexpr ControlId kZone{866};
constexpr ControlId kSecondsOffset{870};
constexpr double kArcSecond = 4.84813681109536e-6;

/// Zurich on the morning of 10 March 2026 at 07:30 universal time, where an ephemeris (PyEphem 4.1) puts the sun's
/// centre at an azimuth of 1.996797084808 rad.
class SolarObservationRoutine : public RoutineFixture {
 protected:
  SolarObservationRoutine() {
    SolarObservation& observation = run.observation;
    // The latitude is typed on the input page.
    observation.latitude = 0;
    observation.longitude = DegreesToRadians(8.5);
    observation.almanac = {3.096421460080, 3.097547420710, -0.073107411589, -0.066261834721, 0.004685015531};
    observation.edge = SunEdge::Centre;
    observation.corrections.declinationCurvature = true;
  }

  /// The clock's reading of a shot: hour, minute, second and millisecond.
  using ClockReading = std::array<const char*, 4>;

  /// The shot dialog of the next line, measured with the reading and, for a sun line, timed by the clock.
  void MeasureLine(double reading, bool timed, ClockReading clock = {"7", "30", "0", "0"},
                   const std::function<void()>& inTheDialog = {}) {
    surveyor.Expect(kShotDialog, [this, reading, timed, clock, inTheDialog] {
      if (timed) {
        for (const auto& [field, text] :
             {std::pair{kMonth, "3"}, std::pair{kDay, "10"}, std::pair{kYear, "2026"}, std::pair{kHour, clock[0]},
              std::pair{kMinute, clock[1]}, std::pair{kSecond, clock[2]}, std::pair{kMillisecond, clock[3]}}) {
          surveyor.Type(field, text);
        }
      }
      if (inTheDialog) inTheDialog();
      instrument.QueueShot({reading, std::numbers::pi / 2, kUnset});
      surveyor.Click(kShotMeasure);
      if (timed) surveyor.Picture("solar_shot");
      surveyor.Ok();
    });
    surveyor.Click(kMeasure);
  }

  SolarObservationRun run;
};

TEST_F(SolarObservationRoutine, TheBacksightAzimuthFollowsFromATimedSunShotAndIsNoted) {
  const double sunAzimuth = 1.996797084808;
  const double backsightAzimuth = DegreesToRadians(30);
  const double backsightReading = DegreesToRadians(10);
  const std::size_t notesBefore = job.GetRecordIndex().FindAll<CSurveyFileRecordNote>().size();
  CSolarObservationInput input(run);
  CSolarObservationShots shots({job, GetSettings()}, run);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kLatitude, "47 30 00");
    surveyor.Choose(kTabs, "Shots");
    EXPECT_EQ(surveyor.Entries(kShots).size(), 2u);
    MeasureLine(backsightReading, false);
    // The circle turned from the backsight to the sun by the difference of their azimuths.
    MeasureLine(mod2PI(backsightReading + sunAzimuth - backsightAzimuth), true);
    EXPECT_FALSE(surveyor.IsEnabled(kMeasure));
    surveyor.Picture("solar_observation");
    surveyor.Cancel();
  });
  RunSolutionShotsPages(input, shots);
  ASSERT_TRUE(IsSet(run.results.meanAzimuth));
  EXPECT_LT(std::abs(std::remainder(run.results.meanAzimuth - backsightAzimuth, 2 * std::numbers::pi)), 5 * kArcSecond);
  // Almanac, site, date, the backsight's angle, the sun's time and angle, its azimuth and the mean.
  EXPECT_EQ(job.GetRecordIndex().FindAll<CSurveyFileRecordNote>().size(), notesBefore + 8);
}

TEST_F(SolarObservationRoutine, AShotIsTimedWithTheClockCorrectionOfTheSettingsAndTheZoneLastChosen) {
  // The date and time page corrects the clock by 0.8 s; the last sun shot was read an hour ahead of universal time.
  RememberedSunShot().dut = 0.8;
  RememberedSunShot().hoursToGmt = -1;
  CSolarObservationInput input(run);
  CSolarObservationShots shots({job, GetSettings()}, run);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kLatitude, "47 30 00");
    surveyor.Choose(kTabs, "Shots");
    MeasureLine(DegreesToRadians(10), false);
    MeasureLine(DegreesToRadians(100), true, {"8", "29", "59", "200"}, [&] {
      EXPECT_EQ(surveyor.Text(kSecondsOffset), "0.8");
      EXPECT_EQ(surveyor.Text(kZone), "-1");
    });
    surveyor.Cancel();
  });
  RunSolutionShotsPages(input, shots);
  ASSERT_EQ(run.shots.size(), 2u);
  EXPECT_NEAR(UniversalHours(run.observation, run.shots[1]), 7.5, 1e-9) << "8:29:59.2 less an hour, plus 0.8 s";

  // A zone chosen in the shot dialog is the one the next shot starts from, and the profile keeps it.
  CSolarObservationShots again({job, GetSettings()}, run);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Choose(kTabs, "Shots");
    MeasureLine(DegreesToRadians(10), false, {}, [&] { surveyor.Choose(kZone, "-2"); });
    surveyor.Cancel();
  });
  RunSolutionShotsPages(input, again);
  EXPECT_EQ(RememberedSunShot().hoursToGmt, -2);
}

// The list shows the clock corrected to the whole millisecond toward zero, as the computation takes it, and a new shot
// starts at the beginning of the next minute.
TEST_F(SolarObservationRoutine, TheListShowsTheShotsTimeWithTheCorrectionCutToTheMillisecond) {
  RememberedSunShot().dut = -0.0015;
  RememberedSunShot().hoursToGmt = 0;
  CSolarObservationInput input(run);
  CSolarObservationShots shots({job, GetSettings()}, run);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Type(kLatitude, "47 30 00");
    surveyor.Choose(kTabs, "Shots");
    MeasureLine(DegreesToRadians(10), false, {}, [&] {
      EXPECT_EQ(surveyor.Text(kSecond), "0") << "the dialog opened on a whole minute";
      EXPECT_EQ(surveyor.Text(kMillisecond), "0");
    });
    MeasureLine(DegreesToRadians(100), true, {"7", "30", "0", "200"});
    auto* list = dynamic_cast<CEasyListCtrl*>(surveyor.Find(kShots));
    ASSERT_NE(list, nullptr);
    constexpr int kTimeColumn = 3;
    // In the regional time format, which may drop the hour's leading zero.
    EXPECT_TRUE(list->GetItemText(1, kTimeColumn).endsWith("7:30:00.199"))
        << list->GetItemText(1, kTimeColumn).toStdString();
    surveyor.Cancel();
  });
  RunSolutionShotsPages(input, shots);
}

TEST_F(SolarObservationRoutine, LeavingWithNothingMeasuredLeavesTheJobUnchanged) {
  const std::size_t recordsBefore = job.GetRecordIndex().GetCount();
  CSolarObservationInput input(run);
  CSolarObservationShots shots({job, GetSettings()}, run);
  surveyor.Expect(kSolutionDialog, [&] {
    surveyor.Choose(kTabs, "Shots");
    ASSERT_FALSE(surveyor.Entries(kShots).empty());
    surveyor.Cancel();
  });
  RunSolutionShotsPages(input, shots);
  EXPECT_EQ(job.GetRecordIndex().GetCount(), recordsBefore);
}

}  // namespace
}  // namespace corvane
