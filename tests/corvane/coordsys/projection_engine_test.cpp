/*
 * Exercises a projection engine from its empty state through conversions, scale factors, ground
 * coordinates, job records and datum grid files. The tests first choose modes and a record and
 * have the transformer built; positions then go in as radians and metres and come back as
 * northing, easting and height. Conversions and factors are held against fixed values,
 * GeographicLib or a second engine, while refusals are checked by the return value and often by
 * the error kept after it. The place and UTM constants and the radius helpers at the top are
 * shared, and the engines are made afresh in each test.
 */
#include "corvane/coordsys/projection_engine.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>

#include <random>

#include "corvane/coordsys/files/rtd_file.h"
#include "corvane/coordsys/point_factors.h"
#include "corvane/coordsys/records/job_record_conversion.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "rtk/records/datum_messages.h"
#include "support/program/coordinate_systems.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using enum components::CoordinateKind;
using geodesy::ToRadians;
using test::RecordsOf;
using test::Utm32;

constexpr double kMillimetre = 0.001;
// Latitude and longitude in radians and a height in metres. Besides being the place to convert, it
// is the project position given to SetScaleMode, so its 400 m is also the height that reductions
// use when a location brings none.
constexpr Coordinates kPlace{ToRadians(50), ToRadians(10), 400};
/// That place in UTM zone 32, from `proj -V`.
constexpr geodesy::GridPoint kOnUtm{5539109.8153, 571666.4475};
// The place lies 1° east of the zone's meridian at 9°. With Δλ·cos φ = 0.0174533 · 0.642788 =
// 0.0112188, the factor is about 0.9996 · (1 + 0.0112188² / 2 · 1.0028) = 0.99966308.
constexpr double kScaleOnUtm = 0.99966308;

/// The ellipsoid of the test's zone, for GeographicLib.
constexpr double kFlattening = 1 / kWgs84InverseFlattening;

// The ellipsoid's two principal radii of curvature at a latitude, in metres: along the meridian,
// and at right angles to it.
struct Radii {
  double meridian;
  double primeVertical;
};

// Takes the latitude in radians. On the equator w2 is 1, which gives 6,335,439 m along the
// meridian and 6,378,137 m across it; at a pole both become 6,399,594 m, so the azimuth no longer
// matters there.
Radii RadiiAt(double latitude) {
  const double e2 = kFlattening * (2 - kFlattening);
  const double w2 = 1 - e2 * std::sin(latitude) * std::sin(latitude);
  return {kWgs84SemiMajorAxis * (1 - e2) / std::pow(w2, 1.5), kWgs84SemiMajorAxis / std::sqrt(w2)};
}

/// The Gaussian mean radius, and Euler's radius in an azimuth.
double MeanRadius(double latitude) {
  const Radii radii = RadiiAt(latitude);
  // The geometric mean of the two radii, which belongs to no direction. At 50° they are about
  // 6,372,955 m and 6,390,702 m, and the mean is about 6,381,820 m.
  return std::sqrt(radii.meridian * radii.primeVertical);
}

// Curvatures are averaged here, not radii, with the weights cos² and sin² of an azimuth counted
// from north in radians. Azimuth 0 therefore returns the meridian radius and 90° the prime
// vertical one.
double RadiusInAzimuth(double latitude, double azimuth) {
  const Radii radii = RadiiAt(latitude);
  return 1 / (std::pow(std::cos(azimuth), 2) / radii.meridian + std::pow(std::sin(azimuth), 2) / radii.primeVertical);
}

// Any scale mode must be set separately; this touches only the horizontal mode, the record and the
// transformer. A failing ASSERT leaves just this helper, so the calling test runs on with an
// engine that is not ready.
void MakeMapProjection(CProjectionEngine& engine, const CMorwickProjectionRecord& record) {
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  engine.SetRecord(record);
  ASSERT_TRUE(engine.InitTransformer());
}

/// The site's ground setup alone, without its adjustments.
CMorwickProjectionRecord GroundSite() {
  // WithSite supplies adjustments along with the ground setup. They are cleared so that ground and
  // grid coordinates differ by the ground setup alone, which the comparison with a bare zone
  // relies on. EXPECT is used because ASSERT cannot stand in a function that returns a value.
  auto record = RecordsOf(test::WithSite(Utm32()));
  EXPECT_EQ(record.ClearHorizontalAdjustment(), ResultCode::Ok);
  EXPECT_EQ(record.ClearVerticalAdjustment(), ResultCode::Ok);
  return record;
}

// An engine without a record still answers queries with neutral values: no orientation flags,
// scale mode None with a fixed factor of 1, empty names. Only what needs a projection comes back
// empty, and the reason is then found in GetError.
TEST(ProjectionEngine, WithoutACoordinateSystemNothingConverts) {
  CProjectionEngine engine;
  EXPECT_FALSE(engine.HasProjection());
  EXPECT_FALSE(engine.IsTransformerReady());
  EXPECT_FALSE(engine.GetAzimuthFormat());
  EXPECT_EQ(engine.GetGridOrientation(), OrientationFlags{});
  EXPECT_EQ(engine.GetScaleMode(), static_cast<int>(ScaleMode::None));
  EXPECT_EQ(engine.GetFixedScaleFactor(), 1.0);
  EXPECT_TRUE(engine.GetRecordName().isEmpty());
  EXPECT_TRUE(engine.GetZoneName().isEmpty());
  EXPECT_FALSE(engine.Convert(Wgs84, kPlace, Grid));
  EXPECT_EQ(engine.GetError().kind, ProjectionErrorKind::TransformerNotSetUp);
  EXPECT_FALSE(engine.GetGridScaleFactorAt(kPlace.first, kPlace.second));

  // A mode that is neither a localization nor a map projection holds no projection, whatever the record.
  engine.SetHorizontalMode(2);
  engine.SetRecord(RecordsOf(Utm32()));
  // Success here does not mean that anything can be converted: with this mode there is simply
  // nothing to set up. Callers have to ask IsTransformerReady as well.
  EXPECT_TRUE(engine.InitTransformer());
  EXPECT_FALSE(engine.HasProjection());
  EXPECT_FALSE(engine.HasMapProjection());
  EXPECT_FALSE(engine.IsTransformerReady());
}

TEST(ProjectionEngine, ConvertsThroughTheMapProjectionOrTheStandIn) {
  CProjectionEngine engine;
  MakeMapProjection(engine, RecordsOf(Utm32()));
  EXPECT_TRUE(engine.HasMapProjection());
  EXPECT_TRUE(engine.IsTransformerReady());
  EXPECT_TRUE(engine.IsCoordinateSystemDefined());
  // Grid results carry the northing first and the easting second, whereas CLocation takes the
  // easting first. The tests that build a CLocation from a conversion therefore swap the two.
  const auto grid = engine.Convert(LocalGeodetic, kPlace, Grid);
  ASSERT_TRUE(grid);
  EXPECT_NEAR(grid->first, kOnUtm.northing, kMillimetre);
  EXPECT_NEAR(grid->second, kOnUtm.easting, kMillimetre);
  EXPECT_NEAR(engine.GetGridScaleFactorAt(kPlace.first, kPlace.second)->scale, kScaleOnUtm, 1e-8);

  CProjectionEngine standIn;
  ASSERT_TRUE(standIn.SetSecondaryRecord(RecordsOf(Utm32())));
  EXPECT_FALSE(standIn.IsTransformerReady());
  const auto throughSecondary = standIn.Convert(LocalGeodetic, kPlace, Grid);
  ASSERT_TRUE(throughSecondary);
  EXPECT_NEAR(throughSecondary->first, kOnUtm.northing, kMillimetre);
  EXPECT_TRUE(standIn.ConvertWgs84ToGrid(kPlace));

  engine.Reset();
  EXPECT_FALSE(engine.HasRecord());
  EXPECT_FALSE(engine.Convert(LocalGeodetic, kPlace, Grid));
}

TEST(ProjectionEngine, APointThatIsNotStoredGetsTheGridPlaceOfItsGnssPosition) {
  test::Surveyor surveyor;
  // The point starts with a null grid location and a GNSS position in radians and metres, so a
  // horizontal place can only come from the computation under test.
  CTemporaryPointRecord point("G", {}, CLocation::InitNull(), {kPlace.first, kPlace.second, kPlace.third});
  CProjectionEngine engine;
  // The expectation has to be in place before the call that raises the message. The failed
  // computation must also leave the point without a horizontal place, and not with a partial one.
  surveyor.ExpectMessage(TextId{17015});
  EXPECT_FALSE(engine.ComputeGridFromGnss(point));
  EXPECT_FALSE(point.HasHorizontal());

  MakeMapProjection(engine, RecordsOf(Utm32()));
  ASSERT_TRUE(engine.ComputeGridFromGnss(point));
  EXPECT_NEAR(point.GetNorthing(), kOnUtm.northing, kMillimetre);
  EXPECT_NEAR(point.GetEasting(), kOnUtm.easting, kMillimetre);
  EXPECT_NEAR(point.GetGridLocation().z, kPlace.third, kMillimetre) << "no geoid";
}

TEST(ProjectionEngine, AzimuthsCountFromSouthOnlyWhereTheGridAgrees) {
  struct Case {
    OrientationFlags stored;
    bool fromSouth;
  };
  // The flags are south azimuth, south grid, west grid. Where the two grid flags are equal, the
  // answer is true exactly when the azimuth flag differs from them: {false, true, true} and {true,
  // false, false} count from south. On a grid that is west but not south the answer is false for
  // either azimuth flag.
  for (const auto& [stored, fromSouth] :
       {Case{{false, true, true}, true}, Case{{true, true, true}, false}, Case{{true, false, false}, true},
        Case{{false, false, false}, false}, Case{{true, false, true}, false}, Case{{false, false, true}, false}}) {
    CProjectionEngine engine;
    ASSERT_TRUE(engine.SetGridOrientation(stored.southAzimuth, stored.southGrid, stored.westGrid));
    EXPECT_EQ(engine.GetAzimuthFormat(), fromSouth) << stored.southAzimuth << stored.southGrid << stored.westGrid;
  }
}

TEST(ProjectionEngine, RefusesAnOrientationThatContradictsTheRecord) {
  auto job = Utm32();
  job.m_bSouthGrid = job.m_bWestGrid = true;
  CProjectionEngine engine;
  MakeMapProjection(engine, RecordsOf(job));
  EXPECT_TRUE(engine.IsSouthWestGrid());
  // While a record with a south-west grid is set, flags that deny it are refused. After
  // ResetRecords the orientation is back at its default and nothing contradicts a new one, so the
  // same setter accepts a south grid without west, which does not count as a south-west grid.
  EXPECT_FALSE(engine.SetGridOrientation(false, false, false));
  EXPECT_EQ(engine.GetError().kind, ProjectionErrorKind::OrientationConflict);
  engine.ResetRecords();
  EXPECT_EQ(engine.GetGridOrientation(), OrientationFlags{});
  EXPECT_TRUE(engine.SetGridOrientation(false, true, false));
  EXPECT_FALSE(engine.IsSouthWestGrid());
}

TEST(ProjectionEngine, ReducesDistancesByTheScaleMode) {
  struct Case {
    ScaleMode mode;
    double scale;
    double originHeight;
    double heightDifference;
    double combined;
  };
  // These modes use one fixed radius for the elevation factor. A height of 637.2 m is a
  // ten-thousandth of it, so the factor is 1 / 1.0001 = 0.99990001.
  constexpr double kRadius = 6372000;
  // None ignores the scale it is given, and Fixed ignores heights. FixedWithElevation multiplies
  // the scale by R / (R + h), where h is the origin's height plus half the height difference:
  // 637.2 + 10 / 2 = 642.2 m. An unset difference adds nothing.
  for (const auto& [mode, scale, originHeight, heightDifference, combined] :
       {Case{ScaleMode::None, 0.9996, 500, kUnset, 1}, Case{ScaleMode::Fixed, 0.9996, 500, 10, 0.9996},
        Case{ScaleMode::FixedWithElevation, 1, 637.2, kUnset, kRadius / (kRadius + 637.2)},
        Case{ScaleMode::FixedWithElevation, 0.9996, 637.2, 10, 0.9996 * kRadius / (kRadius + 642.2)}}) {
    CProjectionEngine engine;
    engine.SetScaleMode(static_cast<int>(mode), scale, {0, 0, originHeight});
    EXPECT_EQ(engine.UsesProjection(), mode != ScaleMode::None);
    EXPECT_NEAR(engine.GetCombinedScaleFactor(std::nullopt, heightDifference).value(), combined, 1e-15);
    double distance = 1000;
    ASSERT_TRUE(engine.GroundToGridDistance(distance, std::nullopt, heightDifference));
    EXPECT_NEAR(distance, 1000 * combined, 1e-9);
    // The distance is changed in place, so it enters here as the grid length from the step before,
    // and the way back must restore the 1000 m with the same height difference.
    ASSERT_TRUE(engine.GridToGroundDistance(distance, std::nullopt, heightDifference));
    EXPECT_NEAR(distance, 1000, 1e-9);
  }
}

TEST(ProjectionEngine, TakesTheScaleFromTheProjection) {
  CProjectionEngine engine;
  engine.SetScaleMode(static_cast<int>(ScaleMode::Projection), 1, kPlace);
  EXPECT_TRUE(engine.UsesProjection());
  // Without a coordinate system there is no factor, and a distance is left as it was.
  double distance = 1000;
  EXPECT_FALSE(engine.GroundToGridDistance(distance));
  EXPECT_EQ(distance, 1000);

  MakeMapProjection(engine, RecordsOf(Utm32()));
  // With the scale taken from the projection there is no single fixed factor, so this is empty.
  // GetScaleFactor without a location answers for the project position instead.
  EXPECT_FALSE(engine.GetFixedScaleFactor());
  EXPECT_NEAR(engine.GetScaleFactor().value(), kScaleOnUtm, 1e-8);
  const CLocation elsewhere(kOnUtm.easting + 50'000, kOnUtm.northing, 400);
  // Moving 50 km east takes the place from about 71.7 km to 121.7 km off the central meridian. The
  // factor grows with the square of that distance, here by (121.7² − 71.7²) / (2 · 6380²), about
  // 1.2e-4.
  EXPECT_GT(engine.GetScaleFactor(elsewhere).value(), kScaleOnUtm + 1e-4);
  // This location has no height, so the project height of 400 m stands in for it.
  EXPECT_EQ(engine.GetReductionHeight(CLocation(kOnUtm.easting, kOnUtm.northing)), kPlace.third);
  // The elevation factor takes the ellipsoid's own mean radius there, not a fixed one.
  const double radius = MeanRadius(kPlace.first);
  // The tolerance is tight enough to tell the radii apart: at 400 m, a radius of 6,372,000 m in
  // place of some 6,381,820 m would move the factor by about 1e-7, ten times what is allowed.
  EXPECT_NEAR(engine.GetCombinedScaleFactor().value(), kScaleOnUtm * radius / (radius + kPlace.third), 1e-8);
}

// A line's factor from first principles: GeographicLib's geodesic between its ends and their exact transverse Mercator
// places. The ground distance at the line's mean height is the geodesic's length times (R + h) / R, R being Euler's
// radius in the line's azimuth at its middle.
TEST(ProjectionEngine, AMeasuredLineIsReducedWithItsOwnFactor) {
  CProjectionEngine engine;
  engine.SetScaleMode(static_cast<int>(ScaleMode::Projection), 1, kPlace);
  MakeMapProjection(engine, RecordsOf(Utm32()));
  const GeographicLib::Geodesic geodesic(kWgs84SemiMajorAxis, kFlattening);
  // The scale of 0.9996, the meridian at 9° and the false easting of 500,000 m must match the zone
  // in the engine's record, or the expected lengths would belong to another grid.
  const GeographicLib::TransverseMercatorExact utm(kWgs84SemiMajorAxis, kFlattening, 0.9996);
  constexpr double kCentralMeridian = 9;
  const auto gridOf = [&](double latitude, double longitude, double height) {
    double x = 0, y = 0;
    utm.Forward(kCentralMeridian, latitude, longitude, x, y);
    // GeographicLib counts x from the central meridian, so the false easting is added here.
    return CLocation(500000 + x, y, height);
  };
  constexpr double kPpm = 1e-6;

  // The fixed seed repeats the same trials from run to run, so a failure can be reproduced; the
  // trace names the line that failed.
  std::mt19937 random(117);
  std::uniform_real_distribution<double> latitudes(-70, 70), longitudes(kCentralMeridian - 4, kCentralMeridian + 4),
      azimuths(-180, 180), lengths(10, 12000), heights(-100, 3500), rises(-800, 800);
  double worstAtStation = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const double latitude = latitudes(random), longitude = longitudes(random), azimuth = azimuths(random);
    const double length = lengths(random), height = heights(random), rise = rises(random);
    double endLatitude = 0, endLongitude = 0, midLatitude = 0, midLongitude = 0, midAzimuth = 0;
    geodesic.Direct(latitude, longitude, azimuth, length, endLatitude, endLongitude);
    // The azimuth turns along a geodesic, so the half-length solution supplies the latitude and
    // the azimuth at the middle, where the radius is taken.
    geodesic.Direct(latitude, longitude, azimuth, length / 2, midLatitude, midLongitude, midAzimuth);
    const CLocation start = gridOf(latitude, longitude, height);
    const CLocation end = gridOf(endLatitude, endLongitude, height + rise);
    const double radius = RadiusInAzimuth(ToRadians(midLatitude), ToRadians(midAzimuth));
    // The mean height is the start's height plus half the rise. With 1000 m, a rise of 200 m and a
    // radius of 6,380,000 m, the ground length is 1,100 / 6,380,000, or about 172 ppm, longer than
    // the geodesic.
    const double ground = length * (radius + height + rise / 2) / radius;
    const double expected = start.HorizontalDistanceTo(end) / ground;
    SCOPED_TRACE(testing::Message() << latitude << " " << longitude << " " << azimuth << " " << length);

    EXPECT_NEAR(engine.GetLineCombinedScaleFactor(start, end).value(), expected, 0.1 * kPpm);
    // This angle is counted from the easting axis towards north, in radians, and is no azimuth.
    // The engine gets it with the ground length and the rise but without the end point, and must
    // still arrive at the factor found from both ends.
    const double direction = std::atan2(end.y - start.y, end.x - start.x);
    EXPECT_NEAR(engine.GetMeasuredLineScaleFactor(start, direction, ground, rise).value(), expected, 0.1 * kPpm);
    worstAtStation = std::max(worstAtStation, std::abs(engine.GetCombinedScaleFactor(start, rise).value() - expected));
  }
  // What the station's factor alone would have made of the long lines far from the meridian.
  EXPECT_GT(worstAtStation, 20 * kPpm);

  // A line without length, or without a direction, has the factor of its start.
  const CLocation station = gridOf(47, 11, 800);
  const double atStation = engine.GetCombinedScaleFactor(station).value();
  // Start and end coincide, so a quotient of grid and ground length would be 0 / 0. The factor
  // must fall back to the station's, as it must for a direction that is unset.
  EXPECT_NEAR(engine.GetLineCombinedScaleFactor(station, station).value(), atStation, 1e-12);
  EXPECT_NEAR(engine.GetMeasuredLineScaleFactor(station, kUnset, 5000, kUnset).value(), atStation, 1e-12);
}

// The point factors that the coordinate-system screens show are the ones that reduce distances.
TEST(ProjectionEngine, TheStationsFactorIsThePointFactorsScreens) {
  CProjectionEngine engine;
  engine.SetScaleMode(static_cast<int>(ScaleMode::Projection), 1, kPlace);
  MakeMapProjection(engine, RecordsOf(Utm32()));
  CProjectionTransformer transformer;
  ASSERT_EQ(transformer.Initialize(RecordsOf(Utm32())), ResultCode::Ok);
  for (const Coordinates& place :
       {kPlace, Coordinates{ToRadians(-35), ToRadians(6), 2900}, Coordinates{ToRadians(68), ToRadians(12.5), -30}}) {
    // The engine starts from the grid place and has to find latitude and longitude itself, while
    // the screens' computation starts from the geodetic position. Agreement within 1e-12 thus
    // covers the way back from the grid too. The third place lies 30 m below the ellipsoid, where
    // the elevation factor exceeds 1.
    const auto grid = engine.Convert(LocalGeodetic, place, Grid).value();
    const CLocation station(grid.second, grid.first, grid.third);
    const auto screen = ComputeScaleFactors(transformer, place, place.third).value();
    EXPECT_NEAR(engine.GetCombinedScaleFactor(station).value(), screen.combined, 1e-12);
    const double radius = MeanRadius(place.first);
    EXPECT_NEAR(screen.elevation, radius / (radius + place.third), 1e-12);
  }
}

TEST(ProjectionEngine, GroundCoordinatesAreTrueAtTheProjectPoint) {
  CProjectionEngine engine;
  engine.SetScaleMode(static_cast<int>(ScaleMode::Projection), 1, kPlace);
  MakeMapProjection(engine, GroundSite());
  ASSERT_TRUE(engine.UsesGroundCoordinates());
  // The ground setup scales the zone so that its own factor at the project point becomes 1.
  EXPECT_NEAR(engine.GetGridScaleFactor().value(), 1, 1e-12);
  // At the project height the ground scale and the elevation factor cancel.
  EXPECT_NEAR(engine.GetCombinedScaleFactor().value(), 1, 2e-6);

  // A place some kilometres away, on the ground and on the bare zone.
  const Coordinates away{kPlace.first + ToRadians(0.05), kPlace.second + ToRadians(0.08), 400};
  // With a ground setup, Convert to Grid returns ground coordinates. The place is about 5.6 km
  // north and 5.7 km east of the project point, far enough for a wrong scale or origin to show.
  const auto ground = engine.Convert(LocalGeodetic, away, Grid).value();
  CProjectionEngine bare;
  MakeMapProjection(bare, RecordsOf(Utm32()));
  const auto grid = bare.Convert(LocalGeodetic, away, Grid).value();

  const CLocation onGround(ground.second, ground.first, 400);
  // GroundToGrid must undo the ground setup and land on what an engine with the bare zone computes
  // for the same position. An engine without a ground setup returns its input unchanged, as the
  // last check shows.
  const CLocation onGrid = engine.GroundToGrid(onGround);
  EXPECT_NEAR(onGrid.x, grid.second, kMillimetre);
  EXPECT_NEAR(onGrid.y, grid.first, kMillimetre);
  const CLocation back = engine.GridToGround(onGrid);
  EXPECT_NEAR(back.x, onGround.x, 1e-6);
  EXPECT_NEAR(back.y, onGround.y, 1e-6);
  EXPECT_EQ(bare.GroundToGrid(onGround).x, onGround.x);
}

TEST(ProjectionEngine, WritesItsCoordinateSystemIntoTheJobsRecords) {
  CProjectionEngine engine;
  MakeMapProjection(engine, RecordsOf(Utm32()));
  engine.SetVerticalMode(static_cast<int>(VerticalProjectionMode::EllipsoidHeights));
  CSurveyFileRecordProjection file;
  ASSERT_TRUE(engine.StoreToProjectionRecord(file));
  EXPECT_EQ(file.m_horizontalProjectionMode, HorizontalProjectionMode::MapProjection);
  EXPECT_EQ(file.m_verticalProjectionMode, VerticalProjectionMode::EllipsoidHeights);
  CMorwickProjectionRecord reread;
  ASSERT_EQ(BuildFromJobFileRecord(file, reread), ResultCode::Ok);
  // The record is rebuilt from the job file's form and compared as a coordinate system, so a
  // parameter lost on either way would count as a difference.
  EXPECT_TRUE(reread.IsSameCoordinateSystem(engine.GetRecord()));

  // A localization's zone group is marked, and the screens' record always holds a map projection.
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
  CCvanProjectionRecord job;
  ASSERT_TRUE(engine.FillJobProjectionRecord(job));
  // The suffix comes from the localization mode alone, since the record is unchanged. It goes only
  // into the job record's zone group name; the horizontal mode written there is still
  // MapProjection.
  EXPECT_EQ(job.m_strZoneGroupName, Utm32().m_strZoneGroupName + "_5");
  EXPECT_EQ(job.m_wHvnProjectionH, HorizontalProjectionMode::MapProjection);
  EXPECT_EQ(job.m_wHvnProjectionV, VerticalProjectionMode::EllipsoidHeights);

  // Without a record the orientation of the job goes into the flags.
  engine.Reset();
  ASSERT_TRUE(engine.SetGridOrientation(false, true, true));
  CSurveyFileRecordProjection bare;
  // Storing succeeds without a record. The azimuth flag was given as false, so just the two grid
  // flags are expected in the file.
  ASSERT_TRUE(engine.StoreToProjectionRecord(bare));
  EXPECT_EQ(bare.m_flags, ProjectionFlag::SouthGrid | ProjectionFlag::WestGrid);
}

TEST(ProjectionEngine, RefusesARecordThatNoJobRecordCanHold) {
  CProjectionEngine engine;
  auto withRtd = RecordsOf(Utm32());
  ASSERT_EQ(withRtd.SetRtdReference("Broadcast.rtd"), ResultCode::Ok);
  engine.SetRecord(withRtd);
  CCvanProjectionRecord job;
  // The two refusals leave the engine in different states. A record with an RTD reference cannot
  // be copied to the job but stays set; a record built from a datum alone cannot be built into a
  // job record, and the engine drops it.
  EXPECT_FALSE(engine.FillJobProjectionRecord(job));
  EXPECT_EQ(engine.GetError().kind, ProjectionErrorKind::RecordNotCopiedToJob);
  EXPECT_TRUE(engine.HasRecord());

  engine.SetRecord(CMorwickProjectionRecord(RecordsOf(Utm32()).GetDatum()));
  EXPECT_FALSE(engine.FillJobProjectionRecord(job));
  EXPECT_EQ(engine.GetError().kind, ProjectionErrorKind::RecordNotBuilt);
  EXPECT_FALSE(engine.HasRecord());
}

TEST(ProjectionEngine, ALocalizationOffersItsRecordOnlyWithAnAdjustment) {
  CProjectionEngine engine;
  // No horizontal mode has been set: a new engine's mode counts as a localization once it holds a
  // record.
  engine.SetRecord(RecordsOf(Utm32()));
  EXPECT_TRUE(engine.HasLocalization());
  EXPECT_FALSE(engine.HasLocalizationAdjustment());
  // With true, the record is handed out only if it has an adjustment; with false, it is handed out
  // as it is.
  EXPECT_FALSE(engine.GetProjectionRecord(true).HasRecord());
  EXPECT_TRUE(engine.GetProjectionRecord(false).HasRecord());
  EXPECT_FALSE(engine.SetGroundParameters({.scale = 1.0001}));
  // On the equator the zone's scale of 0.9996 is cancelled 2551 m below the ellipsoid.
  EXPECT_NEAR(engine.GetLocalizationOrigin().value().third, -0.0004 * 6378137, kMillimetre);

  engine.SetRecord(RecordsOf(test::WithSite(Utm32())));
  EXPECT_TRUE(engine.HasLocalizationAdjustment());
  EXPECT_TRUE(engine.GetProjectionRecord(true).HasRecord());
  EXPECT_TRUE(engine.DropVerticalAdjustment());
  EXPECT_FALSE(engine.HasVerticalAdjustment());
  // The return value tells whether there was an adjustment to drop, so a second call yields false.
  EXPECT_FALSE(engine.DropVerticalAdjustment());

  // The record stays the same; the change of mode alone takes the localization origin away. Ground
  // parameters can then be removed.
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  EXPECT_FALSE(engine.GetLocalizationOrigin());
  ASSERT_TRUE(engine.RemoveGroundParameters());
  EXPECT_FALSE(engine.UsesGroundCoordinates());
}

/// Lets a test put the engine into a failure of its choice.
struct EngineWithFailure : CProjectionEngine {
  using CProjectionEngine::Fail;
};

TEST(ProjectionEngine, NamesTheFilesThatTheCoordinateSystemReads) {
  EngineWithFailure engine;
  auto record = RecordsOf(Utm32());
  // The first argument is the geoid's name and the second its file. ListGridFiles and the error
  // text give the name, not the file.
  ASSERT_EQ(record.SetGeoid("Valley", "valley.ggf"), ResultCode::Ok);
  MakeMapProjection(engine, record);
  EXPECT_EQ(engine.ListGridFiles(), QStringList{"Valley"});
  // The failure is set directly, so no conversion has to go wrong to get an error text that ends
  // with the list of grid files.
  engine.Fail(ProjectionErrorKind::BlockRefused);
  EXPECT_TRUE(engine.GetErrorText().endsWith(" \\ Valley")) << engine.GetErrorText().toStdString();
  EXPECT_TRUE(CProjectionEngine::IsGridFileZoneKind(ZoneType::UnitedKingdomNationalGrid));
  EXPECT_FALSE(CProjectionEngine::IsGridFileZoneKind(ZoneType::TransverseMercator));
}

TEST(ProjectionEngine, KeepsReceivedTransformationsInTheGeodataFolder) {
  // Angles are in radians and the scale is a whole factor, here 7 ppm below 1, not a correction in
  // ppm.
  const CDatumRTCMParameters parameters{.m_messageNumber = 1021,
                                        .m_sourceName = "ETRS89",
                                        .m_targetName = "Potsdam",
                                        .m_systemIdentification = 7,
                                        .m_transformationMessages = 0,
                                        .m_computationIndicator = 1,
                                        .m_originLatitude = ToRadians(50),
                                        .m_originLongitude = ToRadians(10),
                                        .m_latitudeExtension = ToRadians(2),
                                        .m_longitudeExtension = ToRadians(2),
                                        .m_translation = {-590, -70, -415},
                                        .m_scale = 1 - 7e-6,
                                        .m_targetSemiMajorAxis = 6377397.155,
                                        .m_targetSemiMinorAxis = 6356078.9628,
                                        .m_verticalQuality = 2};
  auto received = std::make_shared<CRTDFile>();
  ASSERT_TRUE(received->CreateFromRtcm(parameters, {}));
  const QString name = received->GetName();

  CProjectionEngine engine;
  EXPECT_FALSE(engine.GetRtdFile(""));
  EXPECT_FALSE(engine.GetRtdFile(name));
  // A name is not enough: a file that was never filled is refused. Attaching is refused too while
  // the engine has no record.
  EXPECT_FALSE(engine.RegisterRtdFile(name, std::make_shared<CRTDFile>()));
  EXPECT_FALSE(engine.AttachRtdFile(received));
  ASSERT_TRUE(engine.RegisterRtdFile(name, received));
  EXPECT_EQ(engine.GetRtdFile(name), received);

  // Another job finds it in the folder.
  CProjectionEngine later;
  // This engine never saw the registration, so the file must have been written to the folder. The
  // second request returns the same object, so a loaded file is kept and shared and not read
  // again.
  const auto loaded = later.GetRtdFile(name);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetName(), name);
  EXPECT_EQ(later.GetRtdFile(name), loaded);
  later.SetRecord(RecordsOf(Utm32()));
  ASSERT_TRUE(later.AttachRtdFile(loaded));
  EXPECT_TRUE(later.ListGridFiles().contains(later.GetRecord().GetRtdFileName()));
}

// GeographicLib's conversion on the ellipsoid of the earth-centred conversions, whose b is GRS 1980's; the prime
// vertical of the way there uses an e² that differs by 2e-11, which moves a height by some 0.06 mm.
TEST(ProjectionEngine, EarthCentredPositionsAgreeWithGeographicLibEverywhere) {
  constexpr double kA = 6378137.0;
  constexpr double kB = 6356752.314140356;
  const GeographicLib::Geocentric earth(kA, (kA - kB) / kA);
  // The checks for one point. A failing ASSERT leaves only this lambda, and the remaining points
  // are still tried.
  const auto check = [&](const geodesy::Vector3& point) {
    double latitude = 0, longitude = 0, height = 0;
    earth.Reverse(point.x, point.y, point.z, latitude, longitude, height);
    const Coordinates found = CProjectionEngine::EarthCentredToGeodetic(point);
    SCOPED_TRACE(testing::Message() << std::setprecision(17) << point.x << " " << point.y << " " << point.z);
    ASSERT_TRUE(std::isfinite(found.first) && std::isfinite(found.second) && std::isfinite(found.third));
    // On the earth's surface 2e-11 rad is about 0.13 mm, in keeping with the 0.1 mm allowed for
    // the height.
    EXPECT_NEAR(found.first, ToRadians(latitude), 2e-11);
    EXPECT_NEAR(found.third, height, 1e-4);
    // The longitude counts by the distance it moves the point along its parallel.
    const double fromAxis = std::hypot(point.x, point.y);
    // Folding makes −π and π the same longitude, so either end passes on the antimeridian. At 0.76
    // m from the axis, 0.1 mm allows 1.3e-4 rad, and on the axis itself any longitude passes.
    EXPECT_NEAR(geodesy::FoldLongitude(found.second - ToRadians(longitude)) * fromAxis, 0, 1e-4);
    EXPECT_GE(found.second, -kPi);
    EXPECT_LE(found.second, kPi);
  };
  // On the axis, within a metre of it, and on the antimeridian.
  for (const geodesy::Vector3& point : std::initializer_list<geodesy::Vector3>{{0, 0, kB},
                                                                               {0, 0, -kB},
                                                                               {0, 0, kB + 1200},
                                                                               {0, 0, -kB - 35},
                                                                               {0.3, -0.7, kB + 15},
                                                                               {-0.9, 0.2, -kB + 3},
                                                                               {-kA, 0, 0},
                                                                               {-kA - 500, -0.0, 1000},
                                                                               {-4e6, 1e-9, 4.9e6},
                                                                               {kA, 0, 0}}) {
    check(point);
  }
  // The comparison above leaves the longitude open on the axis; here it is pinned to 0.
  EXPECT_EQ(CProjectionEngine::EarthCentredToGeodetic({0, 0, kB}).second, 0);
  EXPECT_NEAR(CProjectionEngine::EarthCentredToGeodetic({0, 0, kB}).first, ToRadians(90), 1e-15);
  // Heights count outwards at the south pole as well: a z of −b − 35 lies 35 m above the
  // ellipsoid.
  EXPECT_NEAR(CProjectionEngine::EarthCentredToGeodetic({0, 0, -kB - 35}).third, 35, 1e-4);
  EXPECT_NEAR(CProjectionEngine::EarthCentredToGeodetic({-kA, 0, 0}).second, kPi, 1e-15);

  // Near the poles and everywhere, from 500 m below the ellipsoid to 20 km above it.
  std::mt19937 random(117);
  std::uniform_real_distribution<double> anywhere(-90, 90), nearPole(89.99, 90), longitudes(-180, 180),
      heights(-500, 20000);
  for (int trial = 0; trial < 4000; ++trial) {
    // Odd trials fall anywhere. Even ones lie within 0.01°, about 1.1 km, of a pole: north when
    // the number leaves 2 on division by 4, south when it is a multiple of 4, which makes 1000
    // trials at each pole.
    const double latitude = trial % 2 ? anywhere(random) : (trial % 4 ? 1 : -1) * nearPole(random);
    double x = 0, y = 0, z = 0;
    earth.Forward(latitude, longitudes(random), heights(random), x, y, z);
    check({x, y, z});
  }
}

TEST(ProjectionEngine, EarthCentredCoordinatesComeBackAsTheyWent) {
  const auto onEquator = CProjectionEngine::GeodeticToEarthCentred(0, 0, 0);
  EXPECT_NEAR(onEquator.x, 6378137, 1e-6);
  EXPECT_NEAR(CProjectionEngine::GeodeticToEarthCentred(ToRadians(90), 0, 0).z, 6356752.3142, 1e-3);
  for (const double latitude : {-80.0, -33.5, 0.5, 47.25, 89.0}) {
    for (const double height : {0.0, 1500.0, 5000.0}) {
      // Doubling the latitude gives each case its own longitude, from −160° to 178°, which stays
      // inside ±180° and so needs no folding before the comparison.
      const double longitude = ToRadians(latitude * 2);
      const auto xyz = CProjectionEngine::GeodeticToEarthCentred(ToRadians(latitude), longitude, height);
      const auto back = CProjectionEngine::EarthCentredToGeodetic(xyz);
      EXPECT_NEAR(back.first, ToRadians(latitude), 1e-12) << latitude << " " << height;
      EXPECT_NEAR(back.second, longitude, 1e-12);
      EXPECT_NEAR(back.third, height, 1e-6);
    }
  }
}

}  // namespace
}  // namespace corvane
