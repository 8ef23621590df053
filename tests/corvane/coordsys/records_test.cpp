/*
 * Checks that a coordinate system keeps its meaning as it moves between the job's record, the
 * record of the job file, the component's CMorwickProjectionRecord and the coordinate system
 * database. The cases are small jobs built by Changed, OfKind and WithShifts, which RecordsOf
 * turns into component records that are then converted, edited or compared. SystemsOfEveryShape
 * feeds the full round trip, while the other tests pin down tolerances, refusals, the bytes of the
 * exported block and the error texts. The database instance and the geodata folder hold state
 * outside the test objects, so the order of writing and looking up matters.
 */
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "platform/files/bytes.h"
#include "platform/files/file.h"
#include "platform/resources.h"
#include "support/program/coordinate_systems.h"

namespace corvane {
namespace {

using geodesy::ToRadians;
using test::RecordsOf;
using test::Utm32;
using test::Utm32OnBessel;
using test::WithSite;
using Job = CCvanProjectionRecord;

// Works on its own copy, so the job passed in stays as it was and a variant can be written as one
// expression.
Job Changed(Job job, const std::function<void(Job&)>& change) {
  change(job);
  return job;
}

// The change runs before the two type fields are set, so it can't override the kind. Both fields
// must be filled: a job whose m_wProjectionRecordType is 0 is refused by BuildFromJobRecord.
Job OfKind(
    ZoneType kind, const std::function<void(Job&)>& change = [](Job&) {}) {
  Job job = Changed(Utm32OnBessel(), change);
  job.m_wZoneType = kind;
  job.m_wProjectionRecordType = static_cast<std::uint16_t>(kind);
  return job;
}

Job WithShifts(double shift) {
  Job job = Utm32();
  job.m_wDatumType = DatumType::ThreeParameter;
  job.m_strDatumName = "Shifted";
  job.m_dTranslateX = job.m_dTranslateY = job.m_dTranslateZ = shift;
  return job;
}

// Varies datum, site, axis directions, grid files and projection kind, so that a field dropped by
// a conversion shows up in at least one round trip. A newly supported kind belongs in this list.
std::vector<Job> SystemsOfEveryShape() {
  const auto twoParallels = [](Job& job) {
    job.m_dOrientationOne = ToRadians(53);
    job.m_dOrientationTwo = ToRadians(48);
    // Two standard parallels already fix the scale of a conic projection, so there is no separate
    // factor to give.
    job.m_dScaleFactor = kUnset;
  };
  return {
      Utm32(),
      WithShifts(87),
      WithSite(Utm32OnBessel()),
      Changed(WithSite(Utm32()), [](Job& job) { job.m_bSouthAzimuth = job.m_bSouthGrid = job.m_bWestGrid = true; }),
      Changed(Utm32(),
              [](Job& job) {
                job.m_wDatumType = DatumType::Grid;
                job.m_strDatumName = "Gridded";
                job.m_strLatFile = "lat.dgf";
                job.m_strLngFile = "lon.dgf";
                job.m_strVertFile = "up.dgf";
                job.m_strUkFileTwo = "shift.sgf";
                job.m_strGeoidName = "Regional";
              }),
      OfKind(ZoneType::AlbersEqualAreaConic, twoParallels),
      OfKind(ZoneType::Lambert2Parallel, twoParallels),
      OfKind(ZoneType::Lambert1Parallel),
      OfKind(ZoneType::Mercator),
      OfKind(ZoneType::ObliqueConformalCylindrical),
      OfKind(ZoneType::PolarStereographic),
      OfKind(ZoneType::StereographicDouble),
      OfKind(ZoneType::Plane,
             [](Job& job) {
               job.m_dOrientationOne = 0.1;
               job.m_dOriginHeight = 450;
               job.m_dOriginElevation = 400;
             }),
      OfKind(ZoneType::ObliqueMercatorAngle,
             [](Job& job) {
               job.m_dOrientationOne = 0.9;
               // These three options are set along with the angle so that the round trip has to
               // carry them as well.
               job.m_wOriginCenter = OriginAt::ProjectionCentre;
               job.m_wAzimuthFormat = AzimuthAt::ProjectionCentre;
               job.m_wRectify = Rectify::Yes;
             }),
  };
}

TEST(JobProjectionRecord, EqualityHeedsWhatMovesPointsAndNothingElse) {
  const Job site = WithSite(Utm32OnBessel());
  const std::pair<std::function<void(Job&)>, bool> cases[] = {
      {[](Job& job) { job.m_dOriginEast += 0.0009; }, true},
      {[](Job& job) { job.m_dOriginEast += 0.0011; }, false},
      {[](Job& job) { job.m_strZoneGroupName = "utm"; }, true},
      {[](Job& job) { job.m_strDatumName = job.m_strZoneName = "Other"; }, true},
      {[](Job& job) { job.SetOptionLowByte(9); }, true},
      {[](Job& job) { job.m_dRotateZ += 3e-11; }, false},
      {[](Job& job) { job.m_dScalePpm += 2e-10; }, false},
      {[](Job& job) { job.m_dGroundProjectHeight += 1; }, false},
      {[](Job& job) { job.m_dVertSlopeEast += 2e-9; }, false},
      {[](Job& job) { job.m_dLocalVConstant = 1; }, false},
      {[](Job& job) { job.m_bSouthAzimuth = true; }, false},
  };
  for (const auto& [change, equal] : cases) EXPECT_EQ(Changed(site, change) == site, equal);

  // A three-parameter datum uses no rotation, and this job has no ground setup, so values left in
  // those fields must not make two jobs differ.
  EXPECT_EQ(Changed(WithShifts(1), [](Job& job) { job.m_dRotateX = job.m_dGroundProjectLat = 1; }), WithShifts(1));
  // Clearing the site has to lead back to the plain zone on which WithSite built it.
  EXPECT_EQ(Changed(site,
                    [](Job& job) {
                      job.ClearSiteParameters();
                      job.m_strRecordName = "Zone 32";
                    }),
            Utm32OnBessel());
}

// Sends a job through the component records, the saved and reopened database, the job file record
// and back into a job. A value lost at one of these steps makes the final comparison fail, and the
// trace number tells which system it was.
TEST(JobRecordConversion, EveryShapeSurvivesTheDatabaseFileAndTheJobFile) {
  auto& database = CCoordinateSystemSelect::Instance();
  ASSERT_EQ(database.LoadDatabase(CCoordinateSystemSelect::Messages::Quiet), ResultCode::Ok);
  int number = 0;
  for (Job job : SystemsOfEveryShape()) {
    // The database keeps the systems added earlier in the loop, so a fresh name such as "System 3"
    // makes sure the lookup finds this one.
    job.m_strRecordName = job.m_strZoneName = QString("System %1").arg(++number);
    SCOPED_TRACE(number);
    const auto built = RecordsOf(job);
    ASSERT_EQ(database.AddRecordToDatabase(built.GetRecord()), ResultCode::Ok);
    // Reopening after the save makes the lookup below read what the file holds and not what was
    // still in memory.
    ASSERT_EQ(database.SaveDatabase(CCoordinateSystemSelect::Reopen::Yes), ResultCode::Ok);
    // A system with a site is looked up among the sites by its own name; one without is looked up
    // as a zone in its group.
    ASSERT_EQ(built.IsZoneBasedSite() ? database.FindSite(job.m_strRecordName)
                                      : database.FindZoneInGroup("UTM", job.m_strRecordName),
              ResultCode::Ok);

    CSurveyFileRecordProjection file;
    CMorwickProjectionRecord rebuilt;
    ASSERT_EQ(CopyToJobFileRecord(CMorwickProjectionRecord(database.GetAddRefInterface()), file), ResultCode::Ok);
    ASSERT_EQ(BuildFromJobFileRecord(file, rebuilt), ResultCode::Ok);
    // The group name is handed over from the file record in a separate step, before the names are
    // compared at the end.
    ASSERT_EQ(rebuilt.SetZoneGroupName(file.m_recordName, file.m_zoneGroupName), ResultCode::Ok);
    Job back;
    // This field is copied straight from the job, so the comparison says nothing about whether a
    // conversion keeps it.
    back.m_wHvnProjectionH = job.m_wHvnProjectionH;
    ASSERT_EQ(CopyToJobRecord(rebuilt, back), ResultCode::Ok);
    EXPECT_EQ(back, job);
    // Compared by itself in addition to the job equality. The Plane system is the one given a
    // distinct value here, 400 beside an origin height of 450.
    EXPECT_EQ(back.m_dOriginElevation, job.m_dOriginElevation);
    EXPECT_TRUE(rebuilt.IsEquivalent(built, {.names = true, .geoid = true}));
  }
}

// Some national grids have a fixed definition. The job's origin or scale gives way to it, while
// file names and the orientation still come from the job.
TEST(JobRecordConversion, ANationalGridKeepsItsOwnOriginAndTakesTheRest) {
  Job back;
  const auto withFiles = [](Job& job) {
    job.m_strUkFileOne = "north.pgf";
    job.m_strUkFileTwo = "east.pgf";
  };
  const auto british = RecordsOf(OfKind(ZoneType::UnitedKingdomNationalGrid, withFiles));
  ASSERT_EQ(CopyToJobRecord(british, back), ResultCode::Ok);
  // The job was derived from a UTM zone, yet the false easting that comes back is the 400 km of
  // the British grid.
  EXPECT_EQ(back.m_dOriginEast, 400'000);
  EXPECT_EQ(back.m_strUkFileOne + back.m_strUkFileTwo, "north.pgfeast.pgf");
  // The second file belongs to the national grid's own pair, so it must not be reported as a shift
  // grid.
  EXPECT_EQ(british.GetShiftGridFileName(), "");

  const auto krovak = RecordsOf(OfKind(ZoneType::Krovak, [](Job& job) { job.m_dOrientationOne = 0.3; }));
  ASSERT_EQ(CopyToJobRecord(krovak, back), ResultCode::Ok);
  EXPECT_EQ(back.m_dScaleFactor, 0.9999);
  EXPECT_EQ(back.m_dOrientationOne, 0.3);
}

TEST(JobRecordConversion, RefusesWhatItCannotBuild) {
  // Covers kinds without a conversion, a number that is no known kind, a missing record type and
  // two datum types. South grid alone is refused too, although SystemsOfEveryShape shows that
  // south and west together convert.
  for (Job job : {OfKind(ZoneType::CassiniSoldner), OfKind(ZoneType::Denmark), OfKind(ZoneType{2061}),
                  Changed(Utm32(), [](Job& changed) { changed.m_bSouthGrid = true; }),
                  Changed(Utm32(), [](Job& changed) { changed.m_wProjectionRecordType = 0; }),
                  Changed(Utm32OnBessel(), [](Job& changed) { changed.m_wDatumType = DatumType::MultipleRegression; }),
                  Changed(Utm32OnBessel(), [](Job& changed) { changed.m_wDatumType = DatumType::RtcmGrid; })}) {
    CMorwickProjectionRecord record;
    EXPECT_EQ(BuildFromJobRecord(job, record), ResultCode::Fail);
  }
}

TEST(JobRecordConversion, OnlyTheJobFileHoldsABroadcastDatum) {
  CSurveyFileRecordProjection file;
  // Fills the whole file record first; the datum type and file name set next must come after it or
  // they would be overwritten.
  CopyCoordinateSystem(Utm32OnBessel(), file);
  file.m_datumType = DatumType::RtcmGrid;
  // The two dots matter: just the last extension is cut for the notes, giving "Net.v2", and it has
  // to be put back on the way out.
  file.m_datumLatitudeFile = "Net.v2.RTD";
  CMorwickProjectionRecord record;
  ASSERT_EQ(BuildFromJobFileRecord(file, record), ResultCode::Ok);
  // The notes carry the name of the broadcast datum, so a ground setup made afterwards must leave
  // them intact.
  ASSERT_EQ(record.SetGroundSetup({.scale = 1.0001}), ResultCode::Ok);
  EXPECT_EQ(record.GetNotes(), "RTDFile,Net.v2");

  CSurveyFileRecordProjection back;
  ASSERT_EQ(CopyToJobFileRecord(record, back), ResultCode::Ok);
  EXPECT_EQ(back.m_datumType, DatumType::RtcmGrid);
  EXPECT_EQ(back.m_datumLatitudeFile, "Net.v2.RTD");
  Job job;
  EXPECT_EQ(CopyToJobRecord(record, job), ResultCode::Fail);
  GridDatumFiles names;
  // The check fails for want of the file but still reports the name it looked for.
  EXPECT_FALSE(record.CheckDatumFiles(GetGeodataFolder(), names));
  EXPECT_EQ(names.latitude, "Net.v2.RTD");
}

// A valid grid file is known by the name in its header, "Valley" here. With a wrong identification
// the record keeps the stored file name and the GridFileTwo flag stays off.
TEST(ProjectionRecord, AGridFileGoesByItsHeaderUnlessThatIsInvalid) {
  const auto record = RecordsOf(Changed(Utm32(), [](Job& job) { job.m_strUkFileTwo = "shift.sgf"; }));
  const auto checkedName = [&record](const QByteArray& identification) {
    // Four bytes come first, then the title filled up to 40 bytes, the identification, a zero byte
    // and the name. The zeros are added as separate characters because a string literal would end
    // at them.
    const QByteArray header = QByteArray(4, '\0') +
                              QByteArray("Morwick Projection Shift Grid").leftJustified(40, '\0') + identification +
                              '\0' + "Valley";
    // The record says "shift.sgf" and the file is written in capitals, so finding it depends on a
    // lookup that ignores case.
    EXPECT_TRUE(ReplaceFile(GetGeodataFolder() + "SHIFT.SGF", header));
    const ZoneValues zone = *record.GetZoneParameters(GridFileCheck::On);
    return std::pair(zone.gridFileTwo, zone.mask.testFlag(ZoneField::GridFileTwo));
  };
  ZoneGridFiles names;
  // Has to run before checkedName, which creates the file. The same check at the end passes
  // although the second header was rejected, since it asks for the file and not for its contents.
  EXPECT_FALSE(record.CheckZoneFiles(GetGeodataFolder(), names));
  EXPECT_EQ(checkedName("MWK GRID FILE"), std::pair(QString("Valley"), true));
  EXPECT_EQ(checkedName("mwk grid file"), std::pair(QString("shift.sgf"), false));
  EXPECT_TRUE(record.CheckZoneFiles(GetGeodataFolder(), names));
}

// A datum equals WGS84 when its shifts are negligible, whichever datum type expresses them. A
// different ellipsoid counts even with zero shifts, and so do a scale factor off by 2e-8 and a
// south azimuth.
TEST(ProjectionRecord, Wgs84EqualsOnlyADatumThatChangesNothingFromEitherSide) {
  const auto identity = [](Job& job) {
    job.m_wDatumType = DatumType::SevenParameter;
    job.m_dScalePpm = 0;
  };
  const std::pair<Job, bool> cases[] = {
      {WithShifts(0.0005), true},
      {Changed(WithShifts(0), identity), true},
      {WithShifts(87), false},
      {Utm32OnBessel(), false},
      {Changed(WithShifts(0), [](Job& job) { job.m_dEllipseA = 6378388; }), false},
      {Changed(Utm32(), [](Job& job) { job.m_dScaleFactor += 2e-8; }), false},
      {Changed(Utm32(), [](Job& job) { job.m_bSouthAzimuth = true; }), false},
  };
  const auto wgs84 = RecordsOf(Utm32());
  for (const auto& [job, same] : cases) {
    // Compared in both directions because the two datums may be of different types, and the answer
    // must not depend on which record is asked.
    EXPECT_EQ(wgs84.IsSameCoordinateSystem(RecordsOf(job)), same);
    EXPECT_EQ(RecordsOf(job).IsSameCoordinateSystem(wgs84), same);
  }
}

TEST(ProjectionRecord, ChangingACopyOrAGeoidLeavesTheOriginalAlone) {
  auto record = RecordsOf(WithSite(Utm32OnBessel()));
  const auto stored = MakeGridGeoid("First", "first.ggf");
  ASSERT_EQ(record.SetGeoidObject(stored), ResultCode::Ok);

  auto copy = record.GetZoneRecord();
  ASSERT_EQ(copy.UpdateDatum({DatumType::SevenParameter, "Moved", {.translation = {1, 2, 3}}}), ResultCode::Ok);
  ASSERT_EQ(copy.UpdateZone("Other", *RecordsOf(OfKind(ZoneType::ObliqueStereographic)).GetZoneParameters({}), {}),
            ResultCode::Ok);
  EXPECT_EQ(copy.GetZoneKind(), ZoneType::ObliqueStereographic);
  EXPECT_EQ(copy.GetDatumName(), "Moved");
  // The record still has its site here, but this comparison looks at the coordinate system alone,
  // so it equals the plain zone.
  EXPECT_TRUE(record.IsSameCoordinateSystem(RecordsOf(Utm32OnBessel())));

  // Must give the record a new geoid object and leave the one held by stored unchanged, since
  // others may hold it too.
  ASSERT_EQ(record.SetGeoid("Second", "second.ggf"), ResultCode::Ok);
  EXPECT_EQ(record.GetGeoidFileName(), "second.ggf");
  EXPECT_EQ(stored->GetGridFile(), "first.ggf");
}

TEST(ProjectionRecord, SiteComparisonsTellTheAdjustmentsAndTheGroundScaleApart) {
  const auto zone = RecordsOf(Utm32());
  auto tilted = zone.GetZoneRecord();
  // Tilts heights alone, so the comparison passes once vertical is switched off and fails with the
  // default options.
  ASSERT_EQ(tilted.SetVerticalAdjustment({{5'539'000, 571'000}, 0.5, 1e-5, 0}), ResultCode::Ok);
  EXPECT_TRUE(zone.IsEquivalent(tilted, {.vertical = false}));
  EXPECT_FALSE(zone.IsEquivalent(tilted));
  EXPECT_TRUE(tilted.DiffersOnlyInAdjustment(zone));
  EXPECT_FALSE(tilted.DiffersOnlyInHorizontalAdjustment(zone));
  EXPECT_TRUE(tilted.IsEquivalentSite(zone).heightsAffected);

  auto moved = zone.GetZoneRecord();
  ASSERT_EQ(moved.SetHorizontalAdjustment({{5'000'000, 600'000}, {10, 20}, 0.01, 1}), ResultCode::Ok);
  // A different horizontal adjustment still leaves the sites equivalent in this comparison.
  EXPECT_TRUE(moved.IsEquivalentSite(zone).equivalent);

  auto ground = zone.GetZoneRecord();
  ASSERT_EQ(ground.SetGroundSetup({.scale = 1.001}), ResultCode::Ok);
  EXPECT_FALSE(ground.DiffersOnlyInGroundScale(moved));
  // Adopting converts the adjustment to the ground scale 1.001, measured from the false origin.
  // The northing becomes 5'000'000 * 1.001 = 5'005'000, the easting 500'000 + 100'000 * 1.001 =
  // 600'100, and the translation 20 * 1.001 = 20.02.
  ASSERT_EQ(ground.AdoptSiteAdjustment(moved), ResultCode::Ok);
  EXPECT_NEAR(ground.GetHorizontalAdjustment()->origin.northing, 5'005'000, 1e-6);
  EXPECT_NEAR(ground.GetHorizontalAdjustment()->origin.easting, 600'100, 1e-6);
  EXPECT_NEAR(ground.GetHorizontalAdjustment()->translation.easting, 20.02, 1e-9);
  EXPECT_TRUE(ground.DiffersOnlyInGroundScale(moved));
}

// Follows a localization from its base position to a usable record. It is complete once a
// horizontal adjustment with no unset value has been stored.
TEST(ProjectionRecord, ALocalizationRemembersItsBaseAndIsCompleteOnceAdjusted) {
  CMorwickProjectionRecord record;
  ASSERT_TRUE(record.CreateDefaultLocalizationZone({ToRadians(50), ToRadians(10), 400}, "Yard\t1", {}, {}));
  EXPECT_FALSE(record.IsComplete());
  Job job;
  ASSERT_TRUE(record.CopyLocalizationToJobRecord(job));
  EXPECT_TRUE(job.HasLocalization());
  // The tab in the name is replaced by an underscore in the job.
  EXPECT_EQ(job.m_strLocalizeRecordName, "Yard_1");
  EXPECT_NEAR(job.m_dLocalBaseHt, 400, 1e-6);

  // An unset value is accepted here without an error, so callers learn from IsComplete, not from
  // the result code, that the adjustment isn't finished.
  ASSERT_EQ(record.SetHorizontalAdjustment({{1, 2}, {3, 4}, kUnset, 1}), ResultCode::Ok);
  EXPECT_FALSE(record.IsComplete());
  ASSERT_EQ(record.SetHorizontalAdjustment({{1, 2}, {3, 4}, 0.5, 1}), ResultCode::Ok);
  EXPECT_TRUE(record.IsComplete());
  ASSERT_TRUE(record.CopyLocalizationToJobRecord(job));
  EXPECT_EQ(job.m_dLocalHTranslationEast, 4);
}

// Writes the expected block field by field, in order, and compares it with BuildCsib. A change in
// size, order or sign breaks the match from that byte on.
TEST(ProjectionRecord, TheBlockHasTheFieldProgramsLayout) {
  Job job = WithShifts(5);
  job.m_strEllipseName = "E";
  job.m_bSouthGrid = job.m_bWestGrid = true;
  job.m_strGeoidName = "G";
  job.m_strGeoidFileName = "g.ggf";
  auto record = RecordsOf(job);
  ASSERT_EQ(record.SetHorizontalAdjustment({{100, 500'200}, {1, 2}, 0.25, 1.5}), ResultCode::Ok);
  ASSERT_EQ(record.SetName("S"), ResultCode::Ok);

  ByteWriter expected;
  const auto bytes = [&](std::initializer_list<char> values) { expected.WriteBytes(std::string(values)); };
  const auto numbers = [&](std::initializer_list<double> values) {
    for (const double value : values) expected.Write<double>(value);
  };
  const auto names = [&](std::initializer_list<QByteArray> texts) {
    // The field is two bytes longer than its text. The geoid file name below gets one extra byte
    // instead, 6 for "g.ggf", and is therefore written separately.
    for (const QByteArray& text : texts) expected.WritePadded(text, text.size() + 2);
  };
  expected.WriteBytes("MWK CSIB");
  numbers({10.5});
  names({"UTM", "Zone 32", "S"});
  numbers({0, 0, 0});
  bytes({1, 1, 0, 0});
  names({"Shifted", "E"});
  // The block holds the datum shifts with the opposite sign: 5 in the job becomes -5.
  numbers({6378137, record.GetEllipsoid()->GetSemiMinorAxis(), -5, -5, -5});
  bytes({14});
  names({"Transverse Mercator"});
  numbers({0, ToRadians(9), 0, 500'000, 0.9996, 1, 0, 0});
  bytes({0, 0, 0});
  numbers({0});
  bytes({1});
  names({"Geoid Grid", "G"});
  expected.WritePadded("g.ggf", 6);
  bytes({1});
  names({"S"});
  // South and west grids mirror the adjustment. The northing 100 becomes -100, the easting 500'200
  // is mirrored about the false easting to 2 * 500'000 - 500'200 = 499'800, and the translation
  // changes sign. The last two values stay as they are.
  numbers({-100, 499'800, -1, -2, 0.25, 1.5});
  bytes({0, 0, 0});
  numbers({-geodesy::kHalfPi, -geodesy::kPi, geodesy::kHalfPi, geodesy::kPi});
  bytes({1, 1, 4, 2, 2, 1, 3});
  expected.WritePadded({}, 26);
  // Hexadecimal text makes a mismatch readable, and the empty fallback turns a missing block into
  // an ordinary failure.
  EXPECT_EQ(record.BuildCsib().value_or(QByteArray()).toHex(' '), expected.Bytes().toHex(' '));

  EXPECT_FALSE(RecordsOf(OfKind(ZoneType::Plane)).BuildCsib());
}

// The message is what failed, a space and the component's reason. A declined geoid file gets no
// reason, and an unknown kind falls back to a general text joined without a space.
TEST(CoordinateSystemErrors, JoinWhatFailedToWhatTheComponentSaid) {
  const auto text = [](unsigned id) { return LoadResource(TextId(id)); };
  using enum ProjectionErrorKind;
  EXPECT_EQ(FormatCoordinateSystemError(DatumNotFound, ResultCode::FileDamaged), text(17092) + ' ' + text(17096));
  EXPECT_EQ(FormatCoordinateSystemError(GeoidFileDeclined, ResultCode::FileDamaged), text(17091));
  EXPECT_EQ(FormatCoordinateSystemError(ProjectionErrorKind{40}, ResultCode::CannotConvert), text(17005) + text(17190));

  // Only the first text of each run is named in the code, so this is what finds one that is missing.
  int known = 0;
  for (const std::uint32_t facility : {0x8111U, 0x0111U, 0x8115U, 0x0115U, 0x8116U, 0x8120U, 0x8004U}) {
    for (std::uint32_t code = 0; code < 0x30; ++code) {
      // The facility fills the upper 16 bits and the code the lower, so 0x8111 and 5 give
      // 0x81110005. Codes without a text return an empty string and aren't counted, so the total
      // below changes when a text is added or lost.
      known += GetCoordinateSystemErrorText(ResultCode{facility << 16 | code}).isEmpty() ? 0 : 1;
    }
  }
  EXPECT_EQ(known, 75);
}

}  // namespace
}  // namespace corvane
