/*
 * Checks how CGpsCriteriaMonitor decides whether a GNSS position may be stored, and how its
 * occupation, status texts and messages follow from that. The monitor reads the caller's position
 * object and the program's settings anew at each question, so a test changes either one and simply
 * asks again. Without a base almost any position passes. The tests of limits therefore first give
 * the job a base and then build their own monitor, named judged. Settings, clock and the running
 * occupation are shared by the whole program, so each test has to leave them usable for the next.
 */
#include "corvane/gnss/survey/gps_criteria_monitor.h"

#include <array>
#include <numbers>

#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "criteria_job.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr TextId kStoreDespiteCriteria{7098};
constexpr TextId kAutonomousRefused{2563};

class CriteriaMonitor : public testing::Test {
 protected:
  CriteriaMonitor() {
    // The settings outlive a test, and several tests change the accepted solutions or switch a
    // criterion on, so every test starts from the defaults.
    GetSettings().m_gnssCriteria = {};
    // The monitor asks by its own message, not by the criteria screen that registering the commands puts in its place.
    SetCriteriaPrompt({});
  }
  ~CriteriaMonitor() override {
    // Only one occupation can run in the program, so one left behind by a test that ended early
    // would make the next test's StartOccupation fail. The members are still alive here, as they
    // are destroyed after this body.
    if (monitor.IsOccupying()) monitor.StopOccupation();
  }

  /// The job gets a GNSS base, so that the monitor judges corrected solutions by the criteria.
  void GiveJobABase() { GiveJobAGnssBase(job); }

  JobBuilder job;
  CRtkPositionOutputData position = FixedPositionAgainstBase();
  int kind = 0;
  // Declared after position because it is bound to it: members are built in this order and
  // destroyed in reverse, so the position outlives the monitor.
  CGpsCriteriaMonitor monitor{position, kind};
};

TEST_F(CriteriaMonitor, WithoutABaseAnyPositionIsAcceptedAtOnce) {
  for (const SolutionType type : {SolutionType::Autonomous, SolutionType::Float, SolutionType::Fixed}) {
    position.m_solutionType = type;
    // With a base this would fail, as even 0.5 does in the flashing test; here the precision is
    // not judged at all.
    position.m_horizontalPrecision = 3;
    EXPECT_TRUE(monitor.MeetsCriteria(true)) << static_cast<int>(type);
    EXPECT_TRUE(monitor.ConfirmAcceptance(false, false));
  }
  // The missing base waives the limits, not the need for a usable position.
  for (const SolutionType type : {SolutionType::NoPosition, SolutionType::Unusable}) {
    position.m_solutionType = type;
    EXPECT_FALSE(monitor.MeetsCriteria(true)) << static_cast<int>(type);
  }
}

TEST_F(CriteriaMonitor, WithABaseTheLimitsDecideAndAValueOnItsLimitPasses) {
  GiveJobABase();
  CGpsCriteriaMonitor judged(position, kind);
  judged.SetCriteriaMode(GnssCriteriaMode::Topo);
  // Taking the limit from the monitor itself puts the value exactly on it, which shows that the
  // comparison includes the limit; 0.0001 more is enough to fail.
  position.m_horizontalPrecision = judged.GetHrmsLimit();
  EXPECT_TRUE(judged.MeetsCriteria(true));
  position.m_horizontalPrecision += 0.0001;
  EXPECT_FALSE(judged.MeetsCriteria(true));
  EXPECT_EQ(judged.GetFailedCriteria(false, true).size(), 1U);

  // Puts the precision back within its limit, so that the solution type alone decides the next
  // answers.
  position = FixedPositionAgainstBase();
  position.m_solutionType = SolutionType::Float;
  EXPECT_FALSE(judged.MeetsCriteria(true)) << "the sets take fixed solutions only";
  // Changed after the monitor was built, yet it counts at the very next call.
  GetSettings().m_gnssCriteria.topo.measureMode = AcceptedSolutions::AnyDifferential;
  EXPECT_TRUE(judged.MeetsCriteria(true));

  // Even the wider setting refuses an autonomous position once there is a base, and the surveyor
  // is told so instead of being asked whether to store it.
  position.m_solutionType = SolutionType::Autonomous;
  EXPECT_FALSE(judged.MeetsCriteria(true));
  test::Surveyor surveyor;
  surveyor.ExpectMessage(kAutonomousRefused);
  EXPECT_FALSE(judged.ConfirmAcceptance(false, false));

  // A position that fails is stored only when the surveyor agrees.
  position = FixedPositionAgainstBase();
  position.m_pdop = 9;
  surveyor.ExpectMessage(kStoreDespiteCriteria, DialogResult::No);
  EXPECT_FALSE(judged.ConfirmAcceptance(false, true));
  surveyor.ExpectMessage(kStoreDespiteCriteria, DialogResult::Yes);
  EXPECT_TRUE(judged.ConfirmAcceptance(false, true));
  // The question quotes the failing value with two decimals, so a PDOP of 9 reads 9.00.
  EXPECT_TRUE(surveyor.Messages().last().contains("9.00"));
}

TEST_F(CriteriaMonitor, FixedOnlyTakesTheCarrierPhaseFixesAndAnyDifferentialEveryCorrectedSolution) {
  GiveJobABase();
  CGpsCriteriaMonitor judged(position, kind);
  judged.SetCriteriaMode(GnssCriteriaMode::Topo);
  struct Accepted {
    bool fixedOnly;
    bool anyDifferential;
  };
  // By solution type, 0 to 14: the wide-lane fix (10) is no fix of every ambiguity, and 6 and 7 are no type of the
  // receiver library, the one taken as differential and the other never.
  constexpr std::array<Accepted, 15> kAccepted{{{false, false},
                                                {false, false},
                                                {false, false},
                                                {false, true},
                                                {false, true},
                                                {true, true},
                                                {false, true},
                                                {false, false},
                                                {false, true},
                                                {true, true},
                                                {false, true},
                                                {false, false},
                                                {false, true},
                                                {false, true},
                                                {false, true}}};
  // A reference into the settings, so that each assignment in the loop changes what the monitor
  // reads next.
  AcceptedSolutions& mode = GetSettings().m_gnssCriteria.topo.measureMode;
  for (std::size_t type = 0; type < kAccepted.size(); ++type) {
    // The cast from the index also reaches 6 and 7, which have no named type. Type 5, for example,
    // passes under both settings, while type 10 passes only as differential.
    position.m_solutionType = static_cast<SolutionType>(type);
    mode = AcceptedSolutions::FixedOnly;
    EXPECT_EQ(judged.MeetsCriteria(false), kAccepted[type].fixedOnly) << "fixed only, type " << type;
    mode = AcceptedSolutions::AnyDifferential;
    EXPECT_EQ(judged.MeetsCriteria(false), kAccepted[type].anyDifferential) << "any differential, type " << type;
  }
}

TEST_F(CriteriaMonitor, AFailingSatelliteCountIsTheOneThatWasCompared) {
  GiveJobABase();
  CGpsCriteriaMonitor judged(position, kind);
  // No mode is set on this monitor, so it judges by the data set, and the limit has to be switched
  // on there.
  GetSettings().m_gnssCriteria.data.useMinSv = true;
  position.m_satellitesUsed = 4;
  const std::vector<FailedCriterion> failed = judged.GetFailedCriteria(false, false);
  ASSERT_EQ(failed.size(), 1U);
  EXPECT_EQ(failed[0].value, "4");
  position.m_satellitesUsed = -1;
  // The list must still hold the failure: an unknown count of -1 is compared as 0, and that 0 is
  // reported, not the raw -1.
  EXPECT_EQ(judged.GetFailedCriteria(false, false)[0].value, "0") << "an unknown count compares as none";
}

TEST_F(CriteriaMonitor, OnlyOneOccupationRunsInTheProgram) {
  EXPECT_EQ(monitor.StartOccupation("7"), 0);
  EXPECT_TRUE(job.IsReservedPointName("7"));
  CRtkPositionOutputData other;
  CGpsCriteriaMonitor second(other, kind);
  // A refused start must leave no trace: the name 8 is not reserved, and the shared state still
  // describes the first occupation.
  EXPECT_EQ(second.StartOccupation("8"), kOccupationAlreadyRunning);
  EXPECT_FALSE(second.IsOccupying());
  EXPECT_FALSE(job.IsReservedPointName("8"));
  EXPECT_EQ(GetGnssOccupationState().mode, GnssCriteriaMode::Data);

  monitor.StopOccupation();
  EXPECT_FALSE(job.IsReservedPointName("7"));
  EXPECT_FALSE(GetGnssOccupationState().occupying);
  // The same monitor that was refused can start once the first has stopped, so the refusal leaves
  // nothing to reset.
  EXPECT_EQ(second.StartOccupation("8"), 0);
  second.StopOccupation();
}

TEST_F(CriteriaMonitor, ADurationCountsTheOccupationsSeconds) {
  GiveJobABase();
  CGpsCriteriaMonitor judged(position, kind);
  GetSettings().m_gnssCriteria.data.useDuration = true;
  GetSettings().m_gnssCriteria.data.duration = 5;
  // With the clock held, time moves only by Advance, so the seconds counted are exact however
  // slowly the test runs.
  Clock::Hold();
  EXPECT_FALSE(judged.MeetsCriteria(true)) << "nothing is counted before the occupation";
  // The argument says whether the duration is judged; with false the position passes on its other
  // values.
  EXPECT_TRUE(judged.MeetsCriteria(false));
  ASSERT_EQ(judged.StartOccupation("1"), 0);
  Clock::Advance(std::chrono::seconds(4));
  // Four of the five seconds have passed, so 5 - 4 = 1 is left, and the accept button's text ends
  // in the same figure.
  EXPECT_EQ(judged.GetEpochsRemaining(), 1);
  EXPECT_EQ(judged.GetAcceptButtonState().text.right(1), "1");
  EXPECT_FALSE(judged.MeetsCriteria(true));
  // Six seconds in all, past the five required: the duration is met and the remainder is reported
  // as -1, not 0.
  Clock::Advance(std::chrono::seconds(2));
  EXPECT_TRUE(judged.MeetsCriteria(true));
  EXPECT_EQ(judged.GetEpochsRemaining(), -1);
  judged.StopOccupation();
  // Lets the shared clock run again at its normal pace for the tests that follow.
  Clock::SetSpeed(1);
}

TEST_F(CriteriaMonitor, ACorrectionServiceMonitorKeepsItsSetAndTopographicPointsHaveNoDuration) {
  GetSettings().m_gnssCriteria.nvq.useDuration = true;
  CGpsCriteriaMonitor monitorOnService(position, kind);
  monitorOnService.SetCriteriaMode(GnssCriteriaMode::CorrectionService);
  // Asking for the data set does not take the monitor off the service's set; asking for Topo below
  // moves it to the service's own topographic set.
  monitorOnService.SetCriteriaMode(GnssCriteriaMode::Data);
  EXPECT_EQ(monitorOnService.GetCriteriaMode(), GnssCriteriaMode::CorrectionService);
  position.m_solutionType = SolutionType::CorrectionService;
  EXPECT_FALSE(monitorOnService.MeetsCriteria(true)) << "mode 6 counts its duration";
  monitorOnService.SetCriteriaMode(GnssCriteriaMode::Topo);
  EXPECT_EQ(monitorOnService.GetCriteriaMode(), GnssCriteriaMode::CorrectionServiceTopo);
  // The same position that failed on its duration passes here with no time elapsed.
  EXPECT_TRUE(monitorOnService.MeetsCriteria(true));
  // There is no base in this test, yet a fixed solution is refused, unlike on a monitor that is
  // not on the service.
  position.m_solutionType = SolutionType::Fixed;
  EXPECT_FALSE(monitorOnService.MeetsCriteria(true)) << "the service takes only its own solutions";
}

TEST_F(CriteriaMonitor, TheLevelBubbleIsWithinThreeQuartersOfADegree) {
  constexpr double kDegree = std::numbers::pi / 180;
  // One axis tilts each way, so the limit of 0.75° has to be applied to the size of the tilt, not
  // its sign.
  position.m_tilt = {0.74 * kDegree, -0.74 * kDegree};
  EXPECT_TRUE(monitor.MeetsCriteriaAndTilt(true));
  position.m_tilt[1] = -0.76 * kDegree;
  EXPECT_FALSE(monitor.MeetsCriteriaAndTilt(true));
  EXPECT_TRUE(monitor.IsAcceptable(false)) << "without a base the tilt is not asked";
  // An unset tilt counts as failing, not as level. With the other axis still at -0.76°, two
  // failures are listed.
  position.m_tilt[0] = kUnset;
  EXPECT_FALSE(monitor.IsAcceptable(true));
  EXPECT_EQ(monitor.GetFailedCriteria(true, true).size(), 2U);
}

TEST_F(CriteriaMonitor, AFailingValueFlashesInTheStatusTexts) {
  GiveJobABase();
  CGpsCriteriaMonitor judged(position, kind);
  position.m_horizontalPrecision = 0.5;
  // The mark comes and goes with time, so the clock is held to read the texts at two known
  // moments: unmarked now, marked 1.5 seconds later.
  Clock::Hold();
  CGpsCriteriaMonitor::StatusTexts texts = judged.GetStatusTexts(true);
  EXPECT_FALSE(texts.hrms.contains('!'));
  Clock::Advance(std::chrono::milliseconds(1500));
  texts = judged.GetStatusTexts(true);
  EXPECT_TRUE(texts.hrms.endsWith(" ! "));
  EXPECT_FALSE(texts.vrms.contains('!'));
  EXPECT_FALSE(texts.solution.contains('!')) << "a fixed solution never flashes";
  Clock::SetSpeed(1);
}

// A value that the receiver does not give, which its library leaves negative, is judged by the solution alone, as a
// receiver of plain NMEA without GST or GSA gives none: it passes and is shown as unset, never as -1.00.
TEST_F(CriteriaMonitor, APrecisionOrPdopThatTheReceiverDoesNotGiveFailsNoLimitAndShowsAsUnset) {
  GiveJobABase();
  CGpsCriteriaMonitor judged(position, kind);
  // Pointers to members let one loop body blank each of the three values in turn.
  double CRtkPositionOutputData::*const values[] = {&CRtkPositionOutputData::m_horizontalPrecision,
                                                    &CRtkPositionOutputData::m_verticalPrecision,
                                                    &CRtkPositionOutputData::m_pdop};
  Clock::Hold();
  // The moment at which the previous test sees the mark, so a value wrongly judged as failing
  // would not read as plain dashes.
  Clock::Advance(std::chrono::milliseconds(1500));
  for (double CRtkPositionOutputData::*const value : values) {
    for (const double unknown : {-1.0, kUnset}) {
      position = FixedPositionAgainstBase();
      position.*value = unknown;
      EXPECT_TRUE(judged.MeetsCriteria(true)) << unknown;
      EXPECT_THAT(judged.GetFailedCriteria(false, true), testing::IsEmpty()) << unknown;
      const CGpsCriteriaMonitor::StatusTexts texts = judged.GetStatusTexts(true);
      EXPECT_EQ(value == &CRtkPositionOutputData::m_pdop                  ? texts.pdop
                : value == &CRtkPositionOutputData::m_horizontalPrecision ? texts.hrms
                                                                          : texts.vrms,
                "---")
          << unknown;
    }
  }
  Clock::SetSpeed(1);
}

TEST_F(CriteriaMonitor, ABaseReportedWithinTwoCentimetresIsTheSameBase) {
  const LatLngHt base{0.9, 0.1, 40};
  // One metre on the ground as an angle in radians, taken on a sphere with the WGS84 equatorial
  // radius.
  const double metre = 1 / 6378137.0;
  EXPECT_TRUE(IsGeodeticWithinTolerance({base.latitude + 0.015 * metre, base.longitude, 40}, base, 0.02));
  EXPECT_FALSE(IsGeodeticWithinTolerance({base.latitude + 0.025 * metre, base.longitude, 40}, base, 0.02));
  // The height counts too: 3 cm of it exceeds the tolerance though latitude and longitude agree.
  EXPECT_FALSE(IsGeodeticWithinTolerance(base, {base.latitude, base.longitude, 40.03}, 0.02));

  // A base on the 180th meridian reported on its other side is the same base, where it was taken for a change of
  // base half a world away.
  const double eastOfTheMeridian = std::numbers::pi - 0.005 * metre / std::cos(base.latitude);
  const LatLngHt onTheMeridian{base.latitude, eastOfTheMeridian, 40};
  const double west = -std::numbers::pi + 0.005 * metre / std::cos(base.latitude);
  // The two points lie 5 mm either side of the meridian, 10 mm apart, though their longitudes
  // differ by almost a full turn. Dividing by the cosine allows for the shorter parallel at this
  // latitude.
  EXPECT_TRUE(IsGeodeticWithinTolerance({base.latitude, west, 40}, onTheMeridian, 0.02));
  EXPECT_TRUE(IsGeodeticWithinTolerance(onTheMeridian, {base.latitude, west, 40}, 0.02));
  // Another 20 mm makes 30 mm, so a real difference across the meridian is still noticed.
  EXPECT_FALSE(IsGeodeticWithinTolerance({base.latitude, west + 0.02 * metre / std::cos(base.latitude), 40},
                                         onTheMeridian, 0.02));
}

}  // namespace
}  // namespace corvane
