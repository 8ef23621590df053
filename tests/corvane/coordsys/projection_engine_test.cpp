#include "corvane/coordsys/projection_engine.h"

#include "corvane/coordsys/files/rtd_file.h"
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
constexpr Coordinates kPlace{ToRadians(50), ToRadians(10), 400};
/// That place in UTM zone 32, from `proj -V`.
constexpr geodesy::GridPoint kOnUtm{5539109.8153, 571666.4475};
constexpr double kScaleOnUtm = 0.99966308;

void MakeMapProjection(CProjectionEngine& engine, const CMorwickProjectionRecord& record) {
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  engine.SetRecord(record);
  ASSERT_TRUE(engine.InitTransformer());
}

/// The site's ground setup alone, without its adjustments.
CMorwickProjectionRecord GroundSite() {
  auto record = RecordsOf(test::WithSite(Utm32()));
  EXPECT_EQ(record.ClearHorizontalAdjustment(), ResultCode::Ok);
  EXPECT_EQ(record.ClearVerticalAdjustment(), ResultCode::Ok);
  return record;
}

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
  CTemporaryPointRecord point("G", {}, CLocation::InitNull(), {kPlace.first, kPlace.second, kPlace.third});
  CProjectionEngine engine;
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
  constexpr double kRadius = 6372000;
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
  EXPECT_FALSE(engine.GetFixedScaleFactor());
  EXPECT_NEAR(engine.GetScaleFactor().value(), kScaleOnUtm, 1e-8);
  const CLocation elsewhere(kOnUtm.easting + 50'000, kOnUtm.northing, 400);
  EXPECT_GT(engine.GetScaleFactor(elsewhere).value(), kScaleOnUtm + 1e-4);
  EXPECT_EQ(engine.GetReductionHeight(CLocation(kOnUtm.easting, kOnUtm.northing)), kPlace.third);
  const double combined = engine.GetCombinedScaleFactor().value();
  EXPECT_NEAR(combined, kScaleOnUtm * 6372000 / (6372000 + kPlace.third), 1e-8);
}

TEST(ProjectionEngine, GroundCoordinatesAreTrueAtTheProjectPoint) {
  CProjectionEngine engine;
  engine.SetScaleMode(static_cast<int>(ScaleMode::Projection), 1, kPlace);
  MakeMapProjection(engine, GroundSite());
  ASSERT_TRUE(engine.UsesGroundCoordinates());
  EXPECT_NEAR(engine.GetGridScaleFactor().value(), 1, 1e-12);
  // At the project height the ground scale and the elevation factor cancel.
  EXPECT_NEAR(engine.GetCombinedScaleFactor().value(), 1, 2e-6);

  // A place some kilometres away, on the ground and on the bare zone.
  const Coordinates away{kPlace.first + ToRadians(0.05), kPlace.second + ToRadians(0.08), 400};
  const auto ground = engine.Convert(LocalGeodetic, away, Grid).value();
  CProjectionEngine bare;
  MakeMapProjection(bare, RecordsOf(Utm32()));
  const auto grid = bare.Convert(LocalGeodetic, away, Grid).value();

  const CLocation onGround(ground.second, ground.first, 400);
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
  EXPECT_TRUE(reread.IsSameCoordinateSystem(engine.GetRecord()));

  // A localization's zone group is marked, and the screens' record always holds a map projection.
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
  CCvanProjectionRecord job;
  ASSERT_TRUE(engine.FillJobProjectionRecord(job));
  EXPECT_EQ(job.m_strZoneGroupName, Utm32().m_strZoneGroupName + "_5");
  EXPECT_EQ(job.m_wHvnProjectionH, HorizontalProjectionMode::MapProjection);
  EXPECT_EQ(job.m_wHvnProjectionV, VerticalProjectionMode::EllipsoidHeights);

  // Without a record the orientation of the job goes into the flags.
  engine.Reset();
  ASSERT_TRUE(engine.SetGridOrientation(false, true, true));
  CSurveyFileRecordProjection bare;
  ASSERT_TRUE(engine.StoreToProjectionRecord(bare));
  EXPECT_EQ(bare.m_flags, ProjectionFlag::SouthGrid | ProjectionFlag::WestGrid);
}

TEST(ProjectionEngine, RefusesARecordThatNoJobRecordCanHold) {
  CProjectionEngine engine;
  auto withRtd = RecordsOf(Utm32());
  ASSERT_EQ(withRtd.SetRtdReference("Broadcast.rtd"), ResultCode::Ok);
  engine.SetRecord(withRtd);
  CCvanProjectionRecord job;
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
  engine.SetRecord(RecordsOf(Utm32()));
  EXPECT_TRUE(engine.HasLocalization());
  EXPECT_FALSE(engine.HasLocalizationAdjustment());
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
  EXPECT_FALSE(engine.DropVerticalAdjustment());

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
  ASSERT_EQ(record.SetGeoid("Valley", "valley.ggf"), ResultCode::Ok);
  MakeMapProjection(engine, record);
  EXPECT_EQ(engine.ListGridFiles(), QStringList{"Valley"});
  engine.Fail(ProjectionErrorKind::BlockRefused);
  EXPECT_TRUE(engine.GetErrorText().endsWith(" \\ Valley")) << engine.GetErrorText().toStdString();
  EXPECT_TRUE(CProjectionEngine::IsGridFileZoneKind(ZoneType::UnitedKingdomNationalGrid));
  EXPECT_FALSE(CProjectionEngine::IsGridFileZoneKind(ZoneType::TransverseMercator));
}

TEST(ProjectionEngine, KeepsReceivedTransformationsInTheGeodataFolder) {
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
  EXPECT_FALSE(engine.RegisterRtdFile(name, std::make_shared<CRTDFile>()));
  EXPECT_FALSE(engine.AttachRtdFile(received));
  ASSERT_TRUE(engine.RegisterRtdFile(name, received));
  EXPECT_EQ(engine.GetRtdFile(name), received);

  // Another job finds it in the folder.
  CProjectionEngine later;
  const auto loaded = later.GetRtdFile(name);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetName(), name);
  EXPECT_EQ(later.GetRtdFile(name), loaded);
  later.SetRecord(RecordsOf(Utm32()));
  ASSERT_TRUE(later.AttachRtdFile(loaded));
  EXPECT_TRUE(later.ListGridFiles().contains(later.GetRecord().GetRtdFileName()));
}

TEST(ProjectionEngine, EarthCentredCoordinatesComeBackAsTheyWent) {
  const auto onEquator = CProjectionEngine::GeodeticToEarthCentred(0, 0, 0);
  EXPECT_NEAR(onEquator.x, 6378137, 1e-6);
  EXPECT_NEAR(CProjectionEngine::GeodeticToEarthCentred(ToRadians(90), 0, 0).z, 6356752.3142, 1e-3);
  for (const double latitude : {-80.0, -33.5, 0.5, 47.25, 89.0}) {
    for (const double height : {0.0, 1500.0, 5000.0}) {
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
