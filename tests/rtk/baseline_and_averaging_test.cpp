/*
 * Checks how a rover turns a reported phase-centre position into a ground mark and a baseline
 * vector, and how it averages successive fixed solutions. The baseline tests build a report from a
 * wrongly placed base plus a known vector, give the rover the true base, and compare the result
 * with the same sum worked out in earth-centred coordinates. The averaging tests queue solutions
 * and step a held clock, since the rover asks for a new one at most once a second. Both halves
 * meet at the end, where the mean replaces a reported position and the vector is computed from it.
 * Positions are in radians and metres throughout.
 */
#include <GeographicLib/Geocentric.hpp>

#include <cmath>
#include <deque>
#include <numbers>

#include "support/rtk/test_receiver.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;

// Semi-major axis and flattening of the ellipsoid. GeographicLib works in degrees, so the two
// helpers below convert on the way in and out.
const GeographicLib::Geocentric kGrs80(6378137, 1 / 298.257222101);
/// Radians of latitude to metres, near enough for a tolerance.
constexpr double kMetresPerRadian = 6.37e6;
constexpr double kTenthMillimetre = 1e-4;

Vector3 ToEcef(const LatLngHt& p) {
  Vector3 v;
  kGrs80.Forward(RadiansToDegrees(p.latitude), RadiansToDegrees(p.longitude), p.height, v.x, v.y, v.z);
  return v;
}

LatLngHt ToGeodetic(const Vector3& v) {
  LatLngHt p;
  kGrs80.Reverse(v.x, v.y, v.z, p.latitude, p.longitude, p.height);
  return {DegreesToRadians(p.latitude), DegreesToRadians(p.longitude), p.height};
}

Vector3 Plus(const Vector3& a, const Vector3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vector3 Minus(const Vector3& a, const Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

LatLngHt Raised(LatLngHt p, double by) {
  p.height += by;
  return p;
}

void ExpectNear(const LatLngHt& actual, const LatLngHt& expected, double metres = kTenthMillimetre) {
  // Longitude is scaled like latitude, without the cosine of the latitude. That makes the check
  // stricter than its name: at 47.25 degrees, 0.1 mm here is about 0.07 mm on the ground.
  EXPECT_NEAR(actual.latitude * kMetresPerRadian, expected.latitude * kMetresPerRadian, metres);
  EXPECT_NEAR(actual.longitude * kMetresPerRadian, expected.longitude * kMetresPerRadian, metres);
  EXPECT_NEAR(actual.height, expected.height, metres);
}

void ExpectNear(const Vector3& actual, const Vector3& expected, double metres = kTenthMillimetre) {
  EXPECT_NEAR(actual.x, expected.x, metres);
  EXPECT_NEAR(actual.y, expected.y, metres);
  EXPECT_NEAR(actual.z, expected.z, metres);
}

/// 2.000 m slant to a mark 0.100 m from the axis, and 0.050 m from that mark up to the phase centre.
CAntenna SlantAntenna() {
  CAntenna antenna;
  antenna.m_name = "Manual";
  antenna.m_measuredHeight = 2.0;
  antenna.m_slantRadius = 0.1;
  antenna.m_verticalOffset = 0.05;
  return antenna;
}
// sqrt(4 - 0.01) + 0.05 = 2.047498.
const double kSlantHeight = std::sqrt(2.0 * 2.0 - 0.1 * 0.1) + 0.05;

CAntenna PoleAntenna(double height) {
  CAntenna antenna;
  antenna.m_name = "Manual";
  antenna.m_measuredHeight = height;
  antenna.m_verticalOffset = 0;
  return antenna;
}
constexpr double kRoverPole = 1.8;

// The two bases differ by about 33 m north, 15 m east and 25 m in height. A result laid off from
// the wrong one therefore misses the 0.1 mm tolerance by a wide margin.
const LatLngHt kTrueBase{DegreesToRadians(47.25), DegreesToRadians(8.5), 480.0};
/// Where the base says it stands: 30 m and more away from the truth.
const LatLngHt kBroadcastBase{DegreesToRadians(47.2503), DegreesToRadians(8.5002), 505.0};
const Vector3 kVector{1200.123, -350.5, 800.25};

/// A receiver that reports a known vector from the broadcast base, as its own phase centre.
struct Rover : TestReceiver {
  explicit Rover(bool morwick = false) : TestReceiver("Rover"), m_morwick(morwick) {
    // The rover starts with a vertical pole and a zero offset, so its phase centre is exactly 1.8
    // m above its mark.
    EXPECT_EQ(SetReceiverAntenna(PoleAntenna(kRoverPole)), rtkReceiverError::Ok);
  }
  [[nodiscard]] bool IsMorwick() const override { return m_morwick; }

  [[nodiscard]] static CRtkPositionOutputData Reported(SolutionType type = SolutionType::Fixed) {
    CRtkPositionOutputData data;
    data.m_error = rtkReceiverError::Ok;
    data.m_solutionType = type;
    data.m_basePosition = kBroadcastBase;
    // The vector is added in earth-centred coordinates and converted back, so m_position is the
    // phase centre as seen from the broadcast base, with no pole height taken off yet.
    data.m_position = ToGeodetic(Plus(ToEcef(kBroadcastBase), kVector));
    return data;
  }

  // Takes the ground mark. The rover reduces the antenna itself, and GetBasePosition afterwards
  // returns the phase centre.
  void SetBase(const LatLngHt& mark, const CAntenna& antenna) {
    CRtkInputData input;
    input.m_basePosition = mark;
    input.m_baseAntenna = antenna;
    rtkRoverReceiverSetVariables(this, input);
  }

  bool m_morwick;
};

TEST(Baseline, AVectorFromAWronglyBroadcastBaseIsLaidOffFromTheKnownBase) {
  Rover rover;
  rover.SetBase(kTrueBase, SlantAntenna());
  ExpectNear(rover.GetBasePosition().GetLatLngHt(), Raised(kTrueBase, kSlantHeight));

  CRtkPositionOutputData data = Rover::Reported();
  ASSERT_EQ(rover.ComputeBaseline(data), rtkReceiverError::Ok);
  EXPECT_EQ(data.m_error, rtkReceiverError::Ok);
  // The expected path is true mark, up 2.047498 m to the base's phase centre, along the vector,
  // then down the 1.8 m pole. The broadcast base has to cancel out, while the vector itself stays
  // as reported.
  const LatLngHt antennaPhaseCentre = ToGeodetic(Plus(ToEcef(Raised(kTrueBase, kSlantHeight)), kVector));
  ExpectNear(data.m_position, Raised(antennaPhaseCentre, -kRoverPole));
  ExpectNear(data.m_baseline.m_delta, kVector);
}

TEST(Baseline, WithoutABaseOnlyTheAntennaHeightComesOff) {
  struct Case {
    const char* what;
    SolutionType type;
    bool receiverHasBase;
    bool dataHasBase;
  };
  const Case cases[] = {
      {"an autonomous solution", SolutionType::Autonomous, true, true},
      {"no base in the receiver", SolutionType::Fixed, false, true},
      {"no base in the solution", SolutionType::Fixed, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rover rover;
    if (c.receiverHasBase) rover.SetBase(kTrueBase, SlantAntenna());
    CRtkPositionOutputData data = Rover::Reported(c.type);
    // An old vector is put in first, to show that the call clears it and does not merely leave it
    // empty.
    data.m_baseline.m_delta = kVector;
    if (!c.dataHasBase) data.m_basePosition = {};
    const LatLngHt reported = data.m_position;
    ASSERT_EQ(rover.ComputeBaseline(data), rtkReceiverError::Ok);
    EXPECT_FALSE(data.m_baseline.IsBaselineValid());
    // Exact equality is possible because just the height changes; a trip through earth-centred
    // coordinates would leave rounding behind.
    EXPECT_EQ(data.m_position, Raised(reported, -kRoverPole));
  }

  Rover rover;
  rover.SetBase(kTrueBase, SlantAntenna());
  CRtkPositionOutputData none;
  none.m_error = rtkReceiverError::Failed;
  // The call itself succeeds even though the record carries an error, and that error must survive.
  ASSERT_EQ(rover.ComputeBaseline(none), rtkReceiverError::Ok);
  EXPECT_EQ(none.m_error, rtkReceiverError::Failed) << "a record without a position is left alone";
  EXPECT_FALSE(none.m_baseline.IsBaselineValid());
}

TEST(Baseline, TheVectorRunsBetweenThePhaseCentresAsTheFileOffsetsPlaceThem) {
  struct Case {
    const char* what;
    bool morwick;
    double phaseCentreOffset;
    double baseFileOffset;
    double roverFileOffset;
    /// How far the base and the rover end of the vector are lowered.
    double baseLowered;
    double roverLowered;
  };
  // The base's phase-centre offset of 0.12 wins over its file offset of 0.03; without it the file
  // offset counts. With IsMorwick true the file offset wins although both are set. The rover end
  // uses its file offset, and unset means no lowering.
  const Case cases[] = {
      {"no offsets", false, kUnset, kUnset, kUnset, 0, 0},
      {"the base's phase-centre offset", false, 0.12, 0.03, kUnset, 0.12, 0},
      {"the base's file offset without a phase-centre offset", false, kUnset, 0.03, 0.02, 0.03, 0.02},
      {"the maker's own receivers take the file offset", true, 0.12, 0.03, kUnset, 0.03, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rover rover(c.morwick);
    CAntenna base = PoleAntenna(1.5);
    base.m_phaseCentreOffset = c.phaseCentreOffset;
    base.m_fileOffset = c.baseFileOffset;
    // Working on a copy of the current antenna keeps the 1.8 m pole, so the file offset is the
    // single change.
    CAntenna own = rover.GetReceiverAntenna();
    own.m_fileOffset = c.roverFileOffset;
    ASSERT_EQ(rover.SetReceiverAntenna(own), rtkReceiverError::Ok);
    rover.SetBase(kTrueBase, base);
    const LatLngHt baseEnd = rover.GetBasePosition().GetLatLngHt();

    CRtkPositionOutputData data = Rover::Reported();
    const LatLngHt roverEnd = ToGeodetic(Plus(ToEcef(kTrueBase), kVector));
    // ComputeBaselineVector takes m_position as the rover's end of the vector, so no pole height
    // appears in the expectation. In the second case the base end is 1.5 - 0.12 = 1.38 m above its
    // mark.
    data.m_position = roverEnd;
    ASSERT_EQ(rover.ComputeBaselineVector(data), rtkReceiverError::Ok);
    ExpectNear(data.m_baseline.m_delta,
               Minus(ToEcef(Raised(roverEnd, -c.roverLowered)), ToEcef(Raised(baseEnd, -c.baseLowered))));
  }
}

TEST(Baseline, ABaseChangedAfterTheFactMovesTheRoverAndRecalculatingKeepsItsMark) {
  Rover rover;
  CRtkPositionOutputData data = Rover::Reported();
  // ComputeBaseline rewrites its argument, so the attempt without a base runs on a copy and the
  // original report stays usable for the next step.
  CRtkPositionOutputData before = data;
  ASSERT_EQ(rover.ComputeBaseline(before), rtkReceiverError::Ok);
  EXPECT_FALSE(before.m_baseline.IsBaselineValid()) << "no base is known yet";

  // Once the surveyor gives the base, the same report lands on the known base's vector.
  const CAntenna basePole = PoleAntenna(2.0);
  rover.SetBase(kTrueBase, basePole);
  ASSERT_EQ(rover.ComputeBaseline(data), rtkReceiverError::Ok);
  const LatLngHt mark = Raised(ToGeodetic(Plus(ToEcef(Raised(kTrueBase, 2.0)), kVector)), -kRoverPole);
  ExpectNear(data.m_position, mark);

  // The base set up again elsewhere: a stored mark keeps its place and gets the vector from the new base.
  const LatLngHt otherBase{DegreesToRadians(47.26), DegreesToRadians(8.49), 470.0};
  rover.SetBase(otherBase, basePole);
  // The record now holds a mark and no longer a phase centre. Recalculating must add the pole back
  // for the vector but leave the position alone; running ComputeBaseline again would take off
  // another 1.8 m.
  ASSERT_EQ(rtkRecalculateBaseline(&rover, data), rtkReceiverError::Ok);
  ExpectNear(data.m_position, mark);
  // The stored base is the new phase centre, 470 + 2 = 472 m high, not the mark that was given.
  ExpectNear(data.m_basePosition, Raised(otherBase, 2.0));
  ExpectNear(data.m_baseline.m_delta, Minus(ToEcef(Raised(mark, kRoverPole)), ToEcef(Raised(otherBase, 2.0))));

  EXPECT_EQ(rtkRecalculateBaseline(nullptr, data), rtkReceiverError::Failed);
}

TEST(Baseline, ABaseAntennaThatCannotBeReducedLeavesNoBase) {
  Rover rover;
  // A valid base goes in first, so the test shows that a failed reduction discards it and does not
  // keep the earlier one.
  rover.SetBase(kTrueBase, SlantAntenna());
  CAntenna unmeasured = SlantAntenna();
  unmeasured.m_measuredHeight = kUnset;
  rover.SetBase(kTrueBase, unmeasured);
  EXPECT_FALSE(rover.GetBasePosition().IsValid());
  rover.SetBase(kTrueBase, SlantAntenna());
  rover.ClearBasePosition();
  EXPECT_FALSE(rover.GetBasePosition().IsValid());
  // Clearing the base also takes away its height correction, which would otherwise outlive the
  // position it belonged to.
  EXPECT_EQ(rover.GetBaseHeightCorrection(), 0);
}

/// A rover that reports one queued solution after another, each at its mark as drivers give them.
struct AveragingRover : Rover {
  rtkReceiverError ReturnGpsPosition(CRtkPositionOutputData& position) override {
    // An empty queue reports missing data, so a test has to queue one solution for each update.
    if (m_samples.empty()) return rtkReceiverError::NotEnoughData;
    position = m_samples.front();
    m_samples.pop_front();
    return position.m_error;
  }

  void Queue(double latitude, double longitude, double height, double horizontal, double vertical,
             SolutionType type = SolutionType::Fixed) {
    CRtkPositionOutputData sample;
    sample.m_error = rtkReceiverError::Ok;
    sample.m_solutionType = type;
    // These are marks with the antenna height already off, unlike the phase centres that Reported
    // gives.
    sample.m_position = {latitude, longitude, height};
    sample.m_horizontalPrecision = horizontal;
    sample.m_verticalPrecision = vertical;
    m_samples.push_back(sample);
  }

  /// One update cycle a second later.
  void Update(const ::test::HeldClock& clock) {
    // The clock moves first, because an update within the same second does not ask the receiver. A
    // failed assertion here leaves this function but not the calling test.
    clock.Advance(1000ms);
    ASSERT_EQ(UpdatePositionAverage(), rtkReceiverError::Ok);
  }

  std::deque<CRtkPositionOutputData> m_samples;
};

TEST(Averaging, TheMeanAndItsConfidenceFollowTheFixedSolutions) {
  const ::test::HeldClock clock;
  AveragingRover rover;
  rover.StartAveraging();
  // After the start the mean is unset, whereas a restart caused by a poor solution leaves it at 0.
  EXPECT_FALSE(IsSet(rover.GetPositionAverage().average.latitude));

  // Ten solutions whose worst horizontal precision is 0.02 and vertical 0.03.
  const double heights[] = {100.01, 100.03, 99.98, 100.00, 100.02, 99.99, 100.04, 99.97, 100.01, 100.05};
  double latitudeSum = 0;
  double heightSum = 0;
  for (int i = 0; i < 10; ++i) {
    const double latitude = 0.8 + i * 1e-9;
    latitudeSum += latitude;
    heightSum += heights[i];
    // One horizontal and one vertical outlier, in different solutions, tell the worst value from
    // an average and show that the two are tracked separately.
    rover.Queue(latitude, 0.15, heights[i], i == 4 ? 0.02 : 0.01, i == 7 ? 0.03 : 0.02);
    rover.Update(clock);
    const PositionAverage average = rover.GetPositionAverage();
    ASSERT_EQ(average.count, i + 1);
    EXPECT_DOUBLE_EQ(average.average.latitude, latitudeSum / (i + 1));
    EXPECT_DOUBLE_EQ(average.average.longitude, 0.15);
    EXPECT_NEAR(average.average.height, heightSum / (i + 1), 1e-9);
    // Three solutions in, the outliers have not come yet, so the worst values are 0.01 and 0.02
    // and are taken as they are, without division or factor.
    if (i == 2) {
      EXPECT_DOUBLE_EQ(average.horizontalConfidence, 0.01) << "below seven solutions, the worst precision";
      EXPECT_DOUBLE_EQ(average.verticalConfidence, 0.02);
    }
  }
  const PositionAverage ten = rover.GetPositionAverage();
  // 0.02 / 3.1623 x 2.262 = 0.0143, and for the vertical 0.03 gives 0.0215. The worst precision
  // seen is what gets scaled, not the latest one.
  EXPECT_NEAR(ten.horizontalConfidence, 0.02 / std::sqrt(10.0) * 2.262, 1e-12);
  EXPECT_NEAR(ten.verticalConfidence, 0.03 / std::sqrt(10.0) * 2.262, 1e-12);

  // Within the second, the receiver is not asked.
  rover.Queue(0.9, 0.15, 100, 0.01, 0.01);
  clock.Advance(500ms);
  ASSERT_EQ(rover.UpdatePositionAverage(), rtkReceiverError::Ok);
  EXPECT_EQ(rover.m_samples.size(), 1U);
  EXPECT_EQ(rover.GetPositionAverage().count, 10);
}

TEST(Averaging, ManySolutionsUseTheNormalFactorAndTheConfidenceHasAFloor) {
  const ::test::HeldClock clock;
  AveragingRover rover;
  rover.StartAveraging();
  for (int i = 0; i < 40; ++i) {
    rover.Queue(0.8, 0.15, 100, 0.003, 0.01);
    rover.Update(clock);
  }
  const PositionAverage average = rover.GetPositionAverage();
  // 0.01 / 6.3246 x 1.96 = 0.0031. The horizontal value would come to 0.00093 and is raised to
  // 0.001.
  EXPECT_NEAR(average.verticalConfidence, 0.01 / std::sqrt(40.0) * 1.96, 1e-12);
  EXPECT_DOUBLE_EQ(average.horizontalConfidence, 0.001) << "0.003 / sqrt(40) x 1.96 is below the floor";
}

TEST(Averaging, AnImpreciseOrUnfixedSolutionStartsTheMeanAgain) {
  const ::test::HeldClock clock;
  struct Case {
    const char* what;
    double horizontal;
    double vertical;
    SolutionType type;
  };
  const Case cases[] = {
      {"horizontal precision 0.06", 0.06, 0.02, SolutionType::Fixed},
      {"vertical precision 0.08", 0.01, 0.08, SolutionType::Fixed},
      {"a float solution", 0.01, 0.02, SolutionType::Float},
      {"a precision that the receiver does not know", -1, 0.02, SolutionType::Fixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AveragingRover rover;
    rover.StartAveraging();
    // Five good solutions come first, so that a count of 0 afterwards proves a restart and not a
    // mean that had yet to begin.
    for (int i = 0; i < 5; ++i) {
      rover.Queue(0.8, 0.15, 100, 0.01, 0.02);
      rover.Update(clock);
    }
    ASSERT_EQ(rover.GetPositionAverage().count, 5);
    rover.Queue(0.8, 0.15, 100, c.horizontal, c.vertical, c.type);
    rover.Update(clock);
    const PositionAverage reset = rover.GetPositionAverage();
    EXPECT_EQ(reset.count, 0);
    EXPECT_EQ(reset.average.latitude, 0);
    EXPECT_EQ(reset.horizontalConfidence, 0);
    // Repeating the poor solution shows that it is not taken as the first of a new mean either.
    for (int i = 0; i < 3; ++i) {
      rover.Queue(0.8, 0.15, 100, c.horizontal, c.vertical, c.type);
      rover.Update(clock);
    }
    EXPECT_EQ(rover.GetPositionAverage().count, 0) << "never accumulates";
  }
}

TEST(Averaging, SolutionsOnBothSidesOfThe180thMeridianAverageOnIt) {
  const ::test::HeldClock clock;
  AveragingRover rover;
  rover.StartAveraging();
  // A millimetre either side of it, alternately, and the last one on it.
  constexpr double kMillimetre = 1e-3 / kMetresPerRadian;
  // A plain mean of these five values is pi / 5, or 36 degrees, far from where they were taken.
  // Measured from the meridian, the offsets of one millimetre cancel out.
  const double longitudes[] = {std::numbers::pi - kMillimetre, -std::numbers::pi + kMillimetre,
                               std::numbers::pi - kMillimetre, -std::numbers::pi + kMillimetre, std::numbers::pi};
  for (const double longitude : longitudes) {
    rover.Queue(0.3, longitude, 10, 0.01, 0.02);
    rover.Update(clock);
  }
  const PositionAverage average = rover.GetPositionAverage();
  ASSERT_EQ(average.count, 5);
  // The remainder treats pi and -pi as the same place, so a mean on either side of the sign change
  // passes. The range check after it catches one that was left beyond pi.
  EXPECT_NEAR(std::remainder(average.average.longitude - std::numbers::pi, 2 * std::numbers::pi) * kMetresPerRadian, 0,
              kTenthMillimetre);
  EXPECT_LE(std::abs(average.average.longitude), std::numbers::pi) << "within -180 to 180 degrees";
}

TEST(Averaging, TheMeanReplacesAFixedSolutionOnlyFromTheFourthOn) {
  const ::test::HeldClock clock;
  AveragingRover rover;
  rover.SetBase(kTrueBase, PoleAntenna(2.0));
  const LatLngHt mark{DegreesToRadians(47.26), DegreesToRadians(8.51), 430.0};

  CRtkPositionOutputData data = Rover::Reported();
  // A precision far from the queued 0.01 shows whether the report or the mean supplied the value.
  data.m_horizontalPrecision = 0.5;
  const CRtkPositionOutputData reported = data;
  ASSERT_EQ(rover.ApplyPositionAverage(data), rtkReceiverError::Ok);
  EXPECT_EQ(data.m_position, reported.m_position) << "not averaging";

  rover.StartAveraging();
  for (int count = 1; count <= 4; ++count) {
    // Heights alternate 1 cm below and above the mark, so after the fourth solution they average
    // out to the mark itself.
    rover.Queue(mark.latitude, mark.longitude, mark.height + (count % 2 == 0 ? 0.01 : -0.01), 0.01, 0.02);
    rover.Update(clock);
    // Applying the mean may overwrite the record, so each pass starts from the untouched report.
    data = reported;
    ASSERT_EQ(rover.ApplyPositionAverage(data), rtkReceiverError::Ok);
    if (count < 4) {
      EXPECT_EQ(data.m_position, reported.m_position) << count;
      EXPECT_EQ(data.m_horizontalPrecision, 0.5);
    }
  }
  // The tolerance leaves room for about one rounding step: scaled to metres the latitude is near
  // 5.25 million, where neighbouring doubles are 0.93 nm apart.
  ExpectNear(data.m_position, mark, 1e-9);
  // Four solutions are fewer than seven, so the precisions are the worst ones queued, unscaled.
  EXPECT_DOUBLE_EQ(data.m_horizontalPrecision, 0.01);
  EXPECT_DOUBLE_EQ(data.m_verticalPrecision, 0.02);
  // The vector follows the mean: from the base's phase centre 2 m above its mark to the rover's
  // 1.8 m above the averaged one.
  ExpectNear(data.m_baseline.m_delta, Minus(ToEcef(Raised(mark, kRoverPole)), ToEcef(Raised(kTrueBase, 2.0))));

  CRtkPositionOutputData floating = reported;
  floating.m_solutionType = SolutionType::Float;
  ASSERT_EQ(rover.ApplyPositionAverage(floating), rtkReceiverError::Ok);
  EXPECT_EQ(floating.m_position, reported.m_position) << "only a fixed solution takes the mean";

  // A change of base that the program has dealt with starts the mean again.
  rtkResetAfterDcob(&rover);
  EXPECT_EQ(rover.GetPositionAverage().count, 0);
  data = reported;
  // With the count back at 0 the report passes through unchanged, as it did before the fourth
  // solution.
  ASSERT_EQ(rover.ApplyPositionAverage(data), rtkReceiverError::Ok);
  EXPECT_EQ(data.m_position, reported.m_position);
}

}  // namespace
}  // namespace rtk::test
