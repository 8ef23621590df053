/*
 * Checks how raw readings become reduced angles and distances, and how repeated sets of them are
 * averaged. A reduction brings a sight to face 1, corrects its slope distance and zenith angle,
 * and derives the height and the horizontal distance, which is scaled to the grid when a scaling
 * is given. The tests hold it against a spherical model, worked values and its own inverse. The
 * set tests build on such shots: a set means its two faces, and lists of sets are then averaged or
 * summarised, often across zero, where a plain mean of circle readings would fail.
 */
#include <random>

#include "corvane/settings/settings.h"
#include "corvane/setup/backsight_set_summary.h"
#include "corvane/setup/field_work.h"
#include "corvane/setup/grid_scaling.h"

namespace corvane {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// Takes the shot by value, so the caller's copy keeps its readings and the reduced one comes back
// as the result.
CShotData Reduced(const ObservationReduction& reduction, CShotData shot) {
  EXPECT_TRUE(reduction.ReduceObservation(shot));
  return shot;
}

/// Remembers how it was asked, and answers with its factor.
struct FixedScale : GridScaling {
  std::optional<double> GetGroundToGridFactor(const CLocation&, double direction, double groundDistance,
                                              double heightDifference) const override {
    asked = {direction, groundDistance, heightDifference};
    return factor;
  }
  std::optional<double> GridToGroundDistance(const CLocation&, double grid, double) const override {
    // The factor must be set when this is called.
    return grid / *factor;
  }

  // Resetting it makes a scaling that has no answer for the line.
  std::optional<double> factor = 0.9996;
  // Mutable because a const override writes it; it holds the latest question only.
  mutable std::array<double, 3> asked{};
};

TEST(Reduction, CorrectsForCurvatureAtmosphereAndPrismConstant) {
  const ObservationReduction curved{.m_prismConstant = 0, .m_applyCurvature = true, .m_refractionCoefficient = 0.14};
  // A level sight over 500 m ends above the level surface by (1 - 0.14) * 500² / 2R, about 16.8 mm
  // for R near 6,380 km.
  EXPECT_NEAR(Reduced(curved, RawShot(0, 90 * kDegree, 500)).m_verticalDistance, 0.0168, 5e-5);

  const ObservationReduction measured{.m_prismConstant = -0.030, .m_ppm = 10};
  // The ppm apply to the distance as read, before the constant: 1000 + 0.010 - 0.030 = 999.980.
  // Taking them after the constant would give 0.3 micrometres less, which the tolerance of 1e-9
  // tells apart.
  EXPECT_NEAR(Reduced(measured, RawShot(0, 90 * kDegree, 1000)).m_horizontalDistance, 999.980, 1e-9);
}

/// A sight worked on a sphere: the station on the level surface through its elevation, the target at a central angle
/// and height from it, and a line of sight that bends with the horizontal part of the atmosphere's density gradient.
struct SphereSight {
  SphereSight(double stationElevation, double centralAngle, double rise, double refraction) {
    // WGS 84's radius of curvature in the prime vertical at 30 degrees, from the ellipsoid itself.
    constexpr double kMajorAxis = 6378137.0;
    constexpr double kFlattening = 1 / 298.257223563;
    const double eccentricitySquared = kFlattening * (2 - kFlattening);
    const double radius = kMajorAxis / std::sqrt(1 - eccentricitySquared * 0.25) + stationElevation;
    // The target in the station's own horizon: the radius to the target is projected on the
    // horizontal and the vertical, and the station's radius is taken off the latter. The slope
    // distance is then the straight chord between the two.
    const double east = (radius + rise) * std::sin(centralAngle);
    const double up = (radius + rise) * std::cos(centralAngle) - radius;
    slope = std::hypot(east, up);
    const double geometricZenith = std::atan2(east, up);
    const double rayCurvature = refraction * std::sin(geometricZenith) / radius;
    // An arc leaves its chord at half the angle it turns through, so the ray arrives higher by
    // curvature * slope / 2 and the zenith angle reads smaller. With a coefficient of 0.14 that is
    // about 1.1e-5 radians over 1 km.
    zenith = geometricZenith - rayCurvature * slope / 2;
    horizontal = (radius + rise / 2) * centralAngle;
  }

  double slope;
  double zenith;      ///< As read, lifted by refraction.
  double horizontal;  ///< The arc at mean height.
};

TEST(Reduction, GivesHeightsAndDistancesOnTheSphereOverLongAndSteepSights) {
  // A fixed seed repeats the same sights on each run, so a failure can be reproduced.
  std::mt19937 random(115);
  std::uniform_real_distribution<double> length(50, 12000), steepness(-0.35, 0.35), elevation(0, 2500),
      coefficient(0, 0.2);
  double worstHeight = 0, worstDistance = 0;
  for (int run = 0; run < 20000; ++run) {
    const double stationElevation = elevation(random), refraction = coefficient(random);
    const double distance = length(random), rise = distance * std::tan(steepness(random));
    // The radius of 6.4e6 only turns the length into a plausible central angle. The true arc comes
    // from the sight itself, and that is what the result is compared with.
    const SphereSight sight(stationElevation, distance / 6.4e6, rise, refraction);
    ObservationReduction reduction{
        .m_prismConstant = 0, .m_applyCurvature = true, .m_refractionCoefficient = refraction};
    reduction.m_station = {100, 200, stationElevation};
    const bool face2 = run % 2 == 1;
    // Odd runs observe on face 2, where the zenith angle reads as the full turn less its face 1
    // value and the circle is half a turn on.
    const double zenith = face2 ? 2 * kHalfTurn - sight.zenith : sight.zenith;
    CShotData shot = Reduced(reduction, RawShot(face2 ? kHalfTurn : 0, zenith, sight.slope));
    // Only the worst deviations are kept, so that the limits are checked once, after all runs.
    worstHeight = std::max(worstHeight, std::abs(shot.m_verticalDistance - rise));
    worstDistance = std::max(worstDistance, std::abs(shot.m_groundHorizontalDistance - sight.horizontal));

    reduction.UnreduceObservation(shot);
    ASSERT_NEAR(shot.m_zenithAngle, sight.zenith, 1e-12);  // brought to face 1
  }
  EXPECT_LT(worstHeight, 0.0002);
  EXPECT_LT(worstDistance, 0.0002);
}

TEST(Reduction, TreatsBothFacesAlikeAndCanBeUndone) {
  const ObservationReduction reduction{
      .m_prismConstant = -0.03, .m_applyCurvature = true, .m_refractionCoefficient = 0.2, .m_ppm = 25};
  CShotData face1 = Reduced(reduction, RawShot(190 * kDegree, 80 * kDegree, 800));
  // The same sight on face 2: 10 + 180 = 190 degrees on the circle and 360 - 280 = 80 degrees of
  // zenith angle.
  const CShotData face2 = Reduced(reduction, RawShot(10 * kDegree, 280 * kDegree, 800));
  EXPECT_NEAR(face2.m_reducedHorizontalAngle, 190 * kDegree, 1e-12);
  EXPECT_NEAR(face2.m_verticalDistance, face1.m_verticalDistance, 1e-9);

  // The readings are wiped first, so the undoing has to rebuild them from the reduced values and
  // cannot just leave them in place.
  face1.m_zenithAngle = face1.m_slopeDistance = kUnset;
  reduction.UnreduceObservation(face1);
  EXPECT_NEAR(face1.m_zenithAngle, 80 * kDegree, 1e-12);
  EXPECT_NEAR(face1.m_slopeDistance, 800, 1e-9);
}

TEST(Reduction, LeavesUnsetWhatWasNotMeasured) {
  const ObservationReduction reduction{.m_prismConstant = 0.034};
  // A distance of zero counts as not measured, just like an unset one; otherwise the prism
  // constant would turn it into 34 mm.
  for (const double none : {kUnset, 0.0}) {
    const CShotData angles = Reduced(reduction, RawShot(kUnset, 270 * kDegree, none));
    EXPECT_NEAR(angles.m_reducedZenithAngle, 90 * kDegree, 1e-12);
    EXPECT_FALSE(IsSet(angles.m_reducedHorizontalAngle) || IsSet(angles.m_reducedSlopeDistance) ||
                 IsSet(angles.m_horizontalDistance));
  }
  // The constant can be added without a zenith angle, but the horizontal distance cannot be
  // derived.
  const CShotData distance = Reduced(reduction, RawShot(0, kUnset, 10));
  EXPECT_DOUBLE_EQ(distance.m_reducedSlopeDistance, 10.034);
  EXPECT_FALSE(IsSet(distance.m_horizontalDistance));
}

TEST(Reduction, AppliesEachPrismsOwnCorrection) {
  // The calibration polynomials worked out by hand for a zenith angle of 1 radian, 50 m and a constant of 2 mm.
  const struct {
    PrismType kind;
    double distance;
    // A custom prism gets its constant alone, 50 + 0.002 m, and keeps its zenith angle; the other
    // kinds change both.
    double zenith;
  } cases[] = {{PrismType::Custom, 50.002, 1.0},
               {PrismType::TrackingPassive, 49.996947, 1.0002377},
               {PrismType::TrackingActive, 49.998053, 1.0001621},
               {PrismType::Prism360, 49.998127, 1.0001978}};
  for (const auto& [kind, distance, zenith] : cases) {
    const CShotData shot = Reduced({.m_prismKind = kind, .m_prismConstant = 0.002}, RawShot(0, 1, 50));
    EXPECT_NEAR(shot.m_reducedSlopeDistance, distance, 2e-6);
    EXPECT_NEAR(shot.m_reducedZenithAngle, zenith, 2e-7);
  }
}

TEST(Reduction, ScalesOnlyTheHorizontalDistanceAlongItsCourseAndFailsWithoutAScale) {
  FixedScale scale;
  ObservationReduction reduction{.m_prismConstant = 0, .m_scaling = &scale};
  // A target 1000 m away and 10 m up, so the expected ground distance and height difference are
  // round numbers.
  CShotData shot = RawShot(30 * kDegree, std::atan2(1000, 10), std::hypot(1000, 10));
  shot = Reduced(reduction, shot);
  EXPECT_NEAR(shot.m_horizontalDistance, 999.6, 1e-9);
  EXPECT_NEAR(shot.m_groundHorizontalDistance, 1000, 1e-9);
  // Not oriented: the factor at the station, at the line's mean height.
  EXPECT_FALSE(IsSet(scale.asked[0]));
  EXPECT_NEAR(scale.asked[1], 1000, 1e-9);
  EXPECT_NEAR(scale.asked[2], 10, 1e-9);

  // Oriented with circle zero due north, a reading of 30 degrees runs 60 degrees from east.
  reduction.m_circleZeroDirection = 90 * kDegree;
  shot = Reduced(reduction, shot);
  EXPECT_NEAR(scale.asked[0], 60 * kDegree, 1e-12);

  scale.factor.reset();
  // The shot still carries the results of the reduction before, so failing has to clear them too,
  // even the zenith angle, which needs no scale.
  EXPECT_FALSE(reduction.ReduceObservation(shot));
  EXPECT_FALSE(IsSet(shot.m_horizontalDistance) || IsSet(shot.m_reducedZenithAngle));
}

TEST(SetupValues, DeriveHeightsAndConvertTheWeather) {
  // The 1.6 m are measured aslant to a notch 0.1 m off the axis: sqrt(1.6² - 0.1²) + 0.15 =
  // 1.74687.
  EXPECT_NEAR(HeightOfInstrument(1.6, HeightMethod::BottomNotch, 0.1, 0.15).GetHeight(), 1.74687, 1e-5);
  // A slant of 0.05 m is shorter than the 0.1 m offset, so no triangle exists and the height stays
  // unset.
  EXPECT_FALSE(IsSet(HeightOfInstrument(0.05, HeightMethod::BottomNotch, 0.1, 0.15).GetHeight()));
  EXPECT_DOUBLE_EQ(HeightOfTarget(1.3, 0.1, 0.5).GetHeight(), 1.3);
  EXPECT_FALSE(IsSet(HeightOfTarget(1.3, kUnset, kUnset).GetHeight()));

  PpmCorrection weather;
  weather.SetTemperature(68, TemperatureUnit::Fahrenheit);
  weather.SetPressure(760, PressureUnit::MillimetresOfMercury);
  EXPECT_NEAR(weather.GetTemperature(TemperatureUnit::Celsius), 20, 1e-12);
  EXPECT_NEAR(weather.GetPressure(PressureUnit::Millibars), 1013.25, 1e-3);
  EXPECT_NEAR(weather.GetPressure(PressureUnit::InchesOfMercury), 29.921, 1e-3);
}

/// The angles turned are 359°59'50" and 0°00'10"; the zenith angles disagree by 40" and the distances by 4 mm.
CRepSet SetAcrossZero() {
  CRepSet set(GetSettings().m_repetition);
  set.m_measureMask = RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;
  set.m_backsightFace1 = RawShot(30 * kDegree, 90 * kDegree);
  set.m_backsightFace2 = RawShot(210 * kDegree, 270 * kDegree);
  set.m_foresightFace1 = RawShot(30 * kDegree - 10 * kSecond, 80 * kDegree, 100.000);
  // Brought to face 1, this zenith angle is 360° - (280° - 40") = 80°00'40", against 80° on the
  // other face.
  set.m_foresightFace2 = RawShot(210 * kDegree + 10 * kSecond, 280 * kDegree - 40 * kSecond, 100.004);
  return set;
}

TEST(RepSet, MeansTheFacesAndAsksOnlyAboutWhatExceedsItsTolerance) {
  CRepSet set = SetAcrossZero();
  QString asked;
  const auto measureAgain = [&](const QString& text) {
    asked = text;
    return RepSetVerdict::MeasureAgain;
  };
  // The means are worked out even when the verdict is to measure again, as the checks below rely
  // on them.
  EXPECT_EQ(set.ReduceRepSet(0, RepSetCheck{GetSettings().m_repetition, measureAgain}), RepSetVerdict::MeasureAgain);
  EXPECT_THAT(asked.toStdString(),
              AllOf(HasSubstr("Zenith"), Not(HasSubstr("Horizontal")), Not(HasSubstr("Distance"))));
  // Compared as a signed angle, because a mean a hair below zero may be held as almost a full
  // turn.
  EXPECT_NEAR(SignedAngle(set.m_meanHorizontal), 0, 1e-12);
  EXPECT_NEAR(set.m_horizontalDifference, 20 * kSecond, 1e-12);
  EXPECT_NEAR(set.m_meanZenith, 80 * kDegree + 20 * kSecond, 1e-12);
  EXPECT_NEAR(set.m_meanDistance, 100.002, 1e-12);

  set.m_foresightFace2.m_slopeDistance = 0;
  // Given no check, the reduction accepts the set although the zenith angles still disagree by
  // 40". It takes no backsight off, so the mean is the plain direction of 30°, and the zero
  // distance leaves that of face 1 alone.
  EXPECT_EQ(set.ReduceForesightSet(), RepSetVerdict::Accept);
  EXPECT_NEAR(set.m_meanHorizontal, 30 * kDegree, 1e-12);
  EXPECT_EQ(set.m_meanDistance, 100.000);

  set.m_orderType = CRepSet::kHorizontalOnlyOrder;
  // With horizontal angles only, the zenith disagreement no longer raises a question. The first
  // argument is the backsight's direction, to which the mean angle of zero is added.
  EXPECT_EQ(set.ReduceRepSet(5 * kDegree, RepSetCheck{GetSettings().m_repetition, measureAgain}),
            RepSetVerdict::Accept);
  EXPECT_NEAR(set.m_meanHorizontal, 5 * kDegree, 1e-12);
}

TEST(RepSet, NeedsBacksightDistancesOnlyWithoutAForesight) {
  CRepSet set = SetAcrossZero();
  // The backsight shots have no distance although the mask asks for distances: that is enough
  // beside a foresight, but not for a backsight on its own.
  EXPECT_TRUE(set.IsComplete(RepSetSlot::BacksightFace1 | RepSetSlot::ForesightFace1, GetSettings().m_repetition));
  EXPECT_FALSE(set.IsComplete(RepSetSlot::BacksightFace1, GetSettings().m_repetition));
  set.m_foresightFace2.m_slopeDistance = kUnset;
  EXPECT_FALSE(set.IsComplete(RepSetSlot::ForesightFace2, GetSettings().m_repetition));
  // With this setting off, face 2 is complete without a distance.
  GetSettings().m_repetition.reverseDistance = false;
  EXPECT_TRUE(set.IsComplete(RepSetSlot::ForesightFace2, GetSettings().m_repetition));
}

TEST(RepSet, TheMeanOfAListTakesAcceptedSetsAcrossZero) {
  CRepSetList sets;
  // The mean is (-4 + 10) / 2 = 3 seconds; counting the rejected set would give 302. Since -4" is
  // stored as 359°59'56", averaging the stored values directly would land near 180°.
  for (const auto& [seconds, status] :
       {std::pair{-4, RepSetStatus::Accepted}, {900, RepSetStatus::Rejected}, {10, RepSetStatus::Accepted}}) {
    CRepSet& set = sets.emplace_back(GetSettings().m_repetition);
    set.m_status = status;
    set.m_measureMask = RepetitionFlag::HorizontalAngles;
    set.m_meanHorizontal = WithinTurn(seconds * kSecond);
  }
  CShotData mean;
  ASSERT_TRUE(MeanOfRepSets(sets, mean));
  EXPECT_NEAR(mean.m_horizontalAngle, 3 * kSecond, 1e-12);
  EXPECT_FALSE(IsSet(mean.m_slopeDistance));
}

TEST(RepSet, TheBacksightSummaryPairsSingleFacesAndMarksTheSetThatStraysMost) {
  const auto addSet = [](CRepSetList& sets, int seconds, bool face1, bool face2) {
    CRepSet& set = sets.emplace_back(GetSettings().m_repetition);
    set.m_meanHorizontal = WithinTurn(seconds * kSecond);
    if (face1) set.m_backsightFace1 = RawShot(set.m_meanHorizontal, 90 * kDegree);
    if (face2) set.m_backsightFace2 = RawShot(WithinTurn(set.m_meanHorizontal + kHalfTurn), 270 * kDegree);
    // Both faces get the flags, even one that was not observed, so the flags alone do not tell
    // which faces a set has.
    set.m_backsightFace1.m_flags = set.m_backsightFace2.m_flags = kShotAngles;
  };
  CRepSetList sets;
  addSet(sets, -6, true, true);
  addSet(sets, 4, true, false);
  const auto two = SummariseBacksightSets(sets);
  ASSERT_TRUE(two);
  // A single face without a partner counts as a set of its own: (-6 + 4) / 2 = -1.
  EXPECT_NEAR(SignedAngle(two->meanDirection), -1 * kSecond, 1e-12);
  EXPECT_EQ(two->face1Observations, 2);
  // Both sets lie 5" from the mean, so neither strays more than the other.
  EXPECT_FALSE(two->farthestSet);

  // 4" and 8" on single faces pair into 6", which with -6" puts the mean at zero, across the turn.
  addSet(sets, 8, false, true);
  const auto three = SummariseBacksightSets(sets);
  EXPECT_NEAR(SignedAngle(three->meanDirection), 0, 1e-12);
  // Each set is judged by its own direction and not by its pair's: 8" is farther from zero than
  // -6" or 4".
  EXPECT_EQ(three->farthestSet, 2u);
  addSet(sets, 40, true, true);
  // The mean is now (-6 + 6 + 40) / 3, about 13.3", from which the last set is 26.7" away and the
  // first 19.3".
  EXPECT_EQ(SummariseBacksightSets(sets)->farthestSet, 3u);
  for (CRepSet& set : sets) set.m_included = false;
  // With no set included there is nothing to average, and the result is empty.
  EXPECT_FALSE(SummariseBacksightSets(sets));
}

}  // namespace
}  // namespace corvane
