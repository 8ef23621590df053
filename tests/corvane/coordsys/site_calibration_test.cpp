#include "corvane/coordsys/calibration/site_calibration.h"

#include <cmath>

#include "corvane/coordsys/projection_engine.h"
#include "support/program/coordinate_systems.h"

namespace corvane {
namespace {

using enum components::CoordinateKind;
using geodesy::ToRadians;
using test::RecordsOf;

constexpr double kTenthOfAMillimetre = 1e-4;
constexpr double kMillimetre = 0.001;
constexpr double kEarthRadius = 6371000;
constexpr double kCentreLatitude = ToRadians(50);
constexpr double kCentreLongitude = ToRadians(10);

/// A measured place so many metres north and east of the site's centre, at an ellipsoidal height.
struct Place {
  const char* name;
  double north;
  double east;
  double height;
};

/// Spread over a few kilometres and up to 1,500 m high, so that a height left out shows on a shifted datum.
constexpr Place kSite[] = {
    {"P1", 0, 0, 300},      {"P2", 2000, 0, 800},     {"P3", 1000, 1700, 1500}, {"P4", -1000, 1700, 200},
    {"P5", -2000, 0, 1200}, {"P6", -1000, -1700, 50}, {"P7", 1000, -1700, 650},
};

Coordinates WgsOf(const Place& place) {
  return {kCentreLatitude + place.north / kEarthRadius,
          kCentreLongitude + place.east / (kEarthRadius * std::cos(kCentreLatitude)), place.height};
}

/// A copy of the record without its adjustments, keeping its ground setup.
CMorwickProjectionRecord WithoutAdjustments(const CMorwickProjectionRecord& original) {
  CMorwickProjectionRecord record = original.GetZoneRecord();
  EXPECT_EQ(record.ClearHorizontalAdjustment(), ResultCode::Ok);
  EXPECT_EQ(record.ClearVerticalAdjustment(), ResultCode::Ok);
  return record;
}

CMorwickProjectionRecord WithoutGround(const CMorwickProjectionRecord& original) {
  CMorwickProjectionRecord record = original.GetZoneRecord();
  EXPECT_EQ(record.ClearGroundSetup(), ResultCode::Ok);
  return record;
}

/// Pairs whose known coordinates are those that the reference system gives the measured places.
std::vector<CCalibrationPoint> PairsThrough(const CMorwickProjectionRecord& reference,
                                            std::span<const Place> places = kSite) {
  CProjectionTransformer transformer;
  EXPECT_EQ(transformer.Initialize(reference.GetZoneRecord()), ResultCode::Ok);
  std::vector<CCalibrationPoint> pairs;
  for (const auto& place : places) {
    const Coordinates wgs = WgsOf(place);
    const auto grid = transformer.Convert(Wgs84, wgs, Grid).value();
    pairs.emplace_back(place.name, wgs.first, wgs.second, wgs.third, grid.first, grid.second, grid.third, true, true);
  }
  return pairs;
}

/// Pairs measured where the system puts the grid points, at an elevation of 100 m.
std::vector<CCalibrationPoint> PairsFromGrid(const CMorwickProjectionRecord& system,
                                             std::span<const geodesy::GridPoint> points) {
  CProjectionTransformer transformer;
  EXPECT_EQ(transformer.Initialize(system.GetZoneRecord()), ResultCode::Ok);
  std::vector<CCalibrationPoint> pairs;
  for (const auto& point : points) {
    const auto wgs = transformer.Convert(Grid, {point.northing, point.easting, 100}, Wgs84).value();
    pairs.emplace_back(QString("G%1").arg(pairs.size() + 1), wgs.first, wgs.second, wgs.third, point.northing,
                       point.easting, 100.0, true, true);
  }
  return pairs;
}

CHvnLocalizer CalibrationOn(const CMorwickProjectionRecord& record, std::vector<CCalibrationPoint> pairs) {
  CHvnLocalizer calibration;
  for (auto& pair : pairs) calibration.AddPair(std::move(pair));
  EXPECT_EQ(calibration.LoadFromRecord(record), ResultCode::Ok);
  return calibration;
}

/// The calibration's system and the reference agree on a place that is no pair.
void ExpectSameSystem(CHvnLocalizer& calibration, const CMorwickProjectionRecord& reference,
                      bool withElevation = true) {
  CProjectionTransformer transformer;
  ASSERT_EQ(transformer.Initialize(reference.GetZoneRecord()), ResultCode::Ok);
  const Coordinates place = WgsOf({"Q", 700, -400, 900});
  const auto expected = transformer.Convert(Wgs84, place, Grid).value();
  double north = 0, east = 0, elevation = 0;
  ASSERT_TRUE(calibration.ConvertToGrid(place.first, place.second, place.third, north, east, elevation));
  EXPECT_NEAR(north, expected.first, kTenthOfAMillimetre);
  EXPECT_NEAR(east, expected.second, kTenthOfAMillimetre);
  if (withElevation) EXPECT_NEAR(elevation, expected.third, kTenthOfAMillimetre);
}

struct KnownSite {
  const char* description;
  CMorwickProjectionRecord reference;
};

TEST(SiteCalibration, RecoversAKnownSimilarityAndPlaneOnAShiftedDatum) {
  // The reference is a site on a seven-parameter datum with a rotation of 1e-4, a scale of 1.00002 and slopes of
  // 1e-5 north and -2e-5 east, with and without a ground setup about a project point.
  auto southWest = test::WithSite(test::Utm32OnBessel());
  southWest.m_bSouthGrid = southWest.m_bWestGrid = southWest.m_bSouthAzimuth = true;
  const KnownSite sites[] = {
      {"with a ground setup", RecordsOf(test::WithSite(test::Utm32OnBessel()))},
      {"on a south-west grid", RecordsOf(southWest)},
      {"without a ground setup", WithoutGround(RecordsOf(test::WithSite(test::Utm32OnBessel())))},
  };
  for (const auto& [description, reference] : sites) {
    SCOPED_TRACE(description);
    const auto pairs = PairsThrough(reference);
    // A south-west grid counts northings to the south of the equator's false origin.
    EXPECT_EQ(pairs.front().northing < 0, reference.GetOrientationFlags()->southGrid);
    CHvnLocalizer calibration = CalibrationOn(WithoutAdjustments(reference), pairs);
    ASSERT_TRUE(calibration.SolveHorizontal()) << calibration.GetErrorText().toStdString();
    ASSERT_TRUE(calibration.SolveVertical()) << calibration.GetErrorText().toStdString();

    const auto& horizontal = calibration.GetHorizontal();
    EXPECT_NEAR(horizontal.rotation, 1e-4, 1e-10);
    EXPECT_NEAR(horizontal.scale, 1.00002, 1e-10);
    const auto& vertical = calibration.GetVertical();
    EXPECT_NEAR(vertical.slopeNorth, 1e-5, 1e-10);
    EXPECT_NEAR(vertical.slopeEast, -2e-5, 1e-10);
    for (const auto& pair : calibration.GetPairs()) {
      EXPECT_NEAR(pair.GetHorizontalResidual(), 0, kTenthOfAMillimetre) << pair.name.toStdString();
      EXPECT_NEAR(pair.residualVertical, 0, kTenthOfAMillimetre) << pair.name.toStdString();
    }
    EXPECT_LT(calibration.GetHorizontalRms(), kTenthOfAMillimetre);
    EXPECT_LT(calibration.GetVerticalRms(), kTenthOfAMillimetre);
    ExpectSameSystem(calibration, reference);

    // The solution written into a site gives the same system.
    auto site = WithoutAdjustments(reference);
    ASSERT_EQ(site.SetHorizontalAdjustment(*calibration.GetHorizontalAdjustment()), ResultCode::Ok);
    ASSERT_EQ(site.SetVerticalAdjustment(*calibration.GetVerticalAdjustment()), ResultCode::Ok);
    CHvnLocalizer reread = CalibrationOn(site, {});
    ASSERT_EQ(reread.ApplyAdjustments(), ResultCode::Ok);
    ExpectSameSystem(reread, reference);
  }
}

TEST(SiteCalibration, MinimalSolutionsLeaveTheirOwnPairsWithoutResiduals) {
  const auto bare = RecordsOf(test::Utm32OnBessel());
  struct Case {
    int horizontalPairs;
    bool usedHaveResiduals;
  };
  for (const auto [used, usedHaveResiduals] : {Case{1, false}, Case{2, false}, Case{3, true}}) {
    SCOPED_TRACE(used);
    auto pairs = PairsThrough(bare);
    for (auto& pair : pairs) pair.northing += 0.25;  // one common shift
    for (std::size_t index = 0; index < pairs.size(); ++index) pairs[index].useHorizontal = index < std::size_t(used);
    CHvnLocalizer calibration = CalibrationOn(bare, pairs);
    ASSERT_TRUE(calibration.SolveHorizontal());
    const auto& horizontal = calibration.GetHorizontal();
    if (used == 1) {
      EXPECT_EQ(horizontal.scale, 1.0);
      EXPECT_EQ(horizontal.rotation, 0.0);
    }
    EXPECT_NEAR(horizontal.translationNorth, 0.25, kTenthOfAMillimetre);
    for (const auto& pair : calibration.GetPairs()) {
      // Pairs not used are checked while the used ones cannot be, and only then.
      const bool expected = pair.useHorizontal ? usedHaveResiduals : !usedHaveResiduals;
      EXPECT_EQ(pair.HasHorizontalResidual(), expected) << pair.name.toStdString();
      if (pair.HasHorizontalResidual()) EXPECT_NEAR(pair.GetHorizontalResidual(), 0, kTenthOfAMillimetre);
    }
  }
}

TEST(SiteCalibration, AnOriginPointThatIsNoHorizontalPairGivesTheCentroid) {
  const auto reference = RecordsOf(test::WithSite(test::Utm32OnBessel()));
  const auto bare = WithoutAdjustments(reference);
  CHvnLocalizer byCentroid = CalibrationOn(bare, PairsThrough(reference));
  ASSERT_TRUE(byCentroid.SolveHorizontal());

  for (const char* name : {"Nowhere", "p3"}) {
    SCOPED_TRACE(name);
    CHvnLocalizer calibration = CalibrationOn(bare, PairsThrough(reference));
    calibration.FindPair("P3")->useHorizontal = false;
    calibration.SetOriginPointName(name);
    ASSERT_TRUE(calibration.SolveHorizontal());
    EXPECT_NEAR(calibration.GetHorizontal().rotation, byCentroid.GetHorizontal().rotation, 1e-10);
    EXPECT_NEAR(calibration.GetHorizontal().scale, byCentroid.GetHorizontal().scale, 1e-10);
    ExpectSameSystem(calibration, reference, false);
  }

  // A horizontal pair named as origin, in any case, fixes origin and translation on itself.
  CHvnLocalizer onPoint = CalibrationOn(bare, PairsThrough(reference));
  onPoint.SetOriginPointName("p3");
  ASSERT_TRUE(onPoint.SolveHorizontal());
  const auto* p3 = onPoint.FindPair("P3");
  EXPECT_NEAR(onPoint.GetHorizontalOriginNorth(true) + onPoint.GetHorizontal().translationNorth, p3->northing,
              kTenthOfAMillimetre);
}

TEST(SiteCalibration, RefusesPairsThatGiveNoSolution) {
  const auto bare = RecordsOf(test::Utm32OnBessel());
  auto pairs = PairsThrough(bare);

  CHvnLocalizer none = CalibrationOn(bare, pairs);
  for (auto& pair : none.GetPairs()) pair.useHorizontal = pair.useVertical = false;
  EXPECT_FALSE(none.SolveHorizontal());
  EXPECT_EQ(none.GetError().kind, ProjectionErrorKind::NoHorizontalPairs);
  EXPECT_FALSE(none.SolveVertical());
  EXPECT_EQ(none.GetError().kind, ProjectionErrorKind::NoVerticalPairs);
  EXPECT_EQ(none.GetHorizontalRms(), kUnset);

  // Two pairs at one place.
  CHvnLocalizer samePlace = CalibrationOn(bare, {pairs[0], pairs[0]});
  EXPECT_FALSE(samePlace.SolveHorizontal());
  EXPECT_EQ(samePlace.GetError().kind, ProjectionErrorKind::NoRotationAndScale);
  EXPECT_FALSE(samePlace.IsHorizontalComplete());

  // Three pairs on one line of the grid, along grid north and across the grid: no plane, whatever the rounding.
  const geodesy::GridPoint alongNorth[] = {{5539000, 571000}, {5540000, 571000}, {5541500, 571000}};
  const geodesy::GridPoint diagonal[] = {{5539000, 571000}, {5540234.5, 571987.6}, {5542703.5, 573962.8}};
  for (std::span<const geodesy::GridPoint> line : {std::span(alongNorth), std::span(diagonal)}) {
    CHvnLocalizer calibration = CalibrationOn(bare, PairsFromGrid(bare, line));
    ASSERT_TRUE(calibration.SolveHorizontal());
    EXPECT_FALSE(calibration.SolveVertical());
    EXPECT_EQ(calibration.GetError().kind, ProjectionErrorKind::NoInclinedPlane);
  }
}

TEST(SiteCalibration, FixedScaleAndConstantOnlyVertical) {
  const auto reference = RecordsOf(test::WithSite(test::Utm32OnBessel()));
  CHvnLocalizer calibration = CalibrationOn(WithoutAdjustments(reference), PairsThrough(reference));
  calibration.SetFixedScale(true);
  ASSERT_TRUE(calibration.SolveHorizontal());
  EXPECT_EQ(calibration.GetHorizontal().scale, 1.0);
  EXPECT_NEAR(calibration.GetHorizontal().rotation, 1e-4, 1e-9);
  // Held at 1, the scale of 1.00002 shows in the residuals.
  EXPECT_GT(calibration.GetHorizontalRms(), 0.01);

  // Two vertical pairs give their mean difference, with no residuals for themselves.
  for (auto& pair : calibration.GetPairs()) pair.useVertical = false;
  calibration.FindPair("P1")->useVertical = true;
  calibration.FindPair("P2")->useVertical = true;
  calibration.FindPair("P1")->elevation += 0.02;
  ASSERT_TRUE(calibration.SolveVertical());
  EXPECT_EQ(calibration.GetVertical().slopeNorth, 0.0);
  EXPECT_EQ(calibration.GetVertical().slopeEast, 0.0);
  EXPECT_FALSE(calibration.FindPair("P1")->HasVerticalResidual());
  EXPECT_TRUE(calibration.FindPair("P3")->HasVerticalResidual());
}

TEST(SiteCalibration, OnePointAdjustmentPutsThePointOnItsCoordinates) {
  // On a ground setup the translation must be taken against the projected place, not the raw origin.
  const auto bare = WithoutAdjustments(RecordsOf(test::WithSite(test::Utm32OnBessel())));
  CHvnLocalizer calibration = CalibrationOn(bare, {});
  const Coordinates place = WgsOf(kSite[2]);
  constexpr double kNorth = 5541000.5, kEast = 573100.25, kElevation = 1234.5;
  ASSERT_TRUE(
      calibration.SetOnePointAdjustment(kNorth, kEast, kElevation, place.first, place.second, place.third, true, true));
  ASSERT_EQ(calibration.ApplyAdjustments(), ResultCode::Ok);
  double north = 0, east = 0, elevation = 0;
  ASSERT_TRUE(calibration.ConvertToGrid(place.first, place.second, place.third, north, east, elevation));
  EXPECT_NEAR(north, kNorth, kMillimetre);
  EXPECT_NEAR(east, kEast, kMillimetre);
  EXPECT_NEAR(elevation, kElevation, kMillimetre);
}

TEST(SiteCalibration, ReadsASiteAndCopiesWithoutResiduals) {
  const auto reference = RecordsOf(test::WithSite(test::Utm32OnBessel()));
  CProjectionEngine engine;
  engine.SetRecord(reference);
  CHvnLocalizer calibration;
  for (auto pair : PairsThrough(reference)) calibration.AddPair(pair);
  ASSERT_EQ(engine.ReadLocalizerRecord(calibration), ResultCode::Ok);
  EXPECT_EQ(calibration.GetRecord().GetName(), "Calibration Record");
  EXPECT_EQ(calibration.GetRecord().GetZoneGroupName(), "CalibrationGroup");
  EXPECT_EQ(reference.GetName(), "Quarry");  // the engine's record is left alone

  // The site's adjustments come raw; their grid form is the record's reduced one.
  const auto raw = reference.GetHorizontalAdjustment().value();
  std::optional<geodesy::HorizontalAdjustment> reduced;
  ASSERT_EQ(reference.GetHorizontalAdjustment(reduced, OriginForm::Reduced), ResultCode::Ok);
  EXPECT_EQ(calibration.GetHorizontalOriginNorth(false), raw.origin.northing);
  EXPECT_NEAR(calibration.GetHorizontalOriginNorth(true), reduced->origin.northing, 1e-6);
  EXPECT_NEAR(calibration.GetHorizontalOriginEast(true), reduced->origin.easting, 1e-6);
  EXPECT_EQ(calibration.GetVertical().constant, 0.5);
  ASSERT_EQ(calibration.ApplyAdjustments(), ResultCode::Ok);
  ExpectSameSystem(calibration, reference);

  // Without a record there is nothing to read, and that is a failure.
  CHvnLocalizer empty;
  EXPECT_EQ(CProjectionEngine().ReadSecondaryLocalizerRecord(empty), ResultCode::Fail);

  // A copy takes the pairs without their residuals and solves again what was complete.
  ASSERT_TRUE(calibration.SolveHorizontal());
  calibration.ClearVertical();
  calibration.FindPair("P2")->residualVertical = 1;
  calibration.SetOriginPointName("P1");
  const CHvnLocalizer copy = calibration;
  EXPECT_EQ(copy.GetPairs().size(), calibration.GetPairs().size());
  EXPECT_EQ(copy.GetOriginPointName(), "P1");
  EXPECT_TRUE(copy.IsHorizontalComplete());
  EXPECT_FALSE(copy.IsVerticalComplete());
  EXPECT_FALSE(copy.GetPairs()[1].HasVerticalResidual());
  EXPECT_NEAR(copy.GetHorizontal().rotation, calibration.GetHorizontal().rotation, 1e-12);
}

TEST(SiteCalibration, MeasuresTheLargestResidualAgainstTheOthers) {
  const auto bare = RecordsOf(test::Utm32OnBessel());
  auto pairs = PairsThrough(bare);
  pairs[3].northing += 0.05;
  CHvnLocalizer calibration = CalibrationOn(bare, pairs);
  ASSERT_TRUE(calibration.SolveHorizontal());
  const CCalibrationPoint* largest = calibration.FindLargestHorizontalResidual();
  ASSERT_TRUE(largest);
  EXPECT_EQ(largest->name, "P4");
  const double ratio = calibration.GetHorizontalResidualRatio(*largest).value();
  EXPECT_GT(ratio, 2);
  // The east and north parts make the whole.
  EXPECT_NEAR(std::hypot(calibration.GetNorthRms(), calibration.GetEastRms()), calibration.GetHorizontalRms(), 1e-12);
  EXPECT_FALSE(calibration.FindLargestVerticalResidual());  // nothing solved vertically
}

}  // namespace
}  // namespace corvane
