/*
 * Builds RTD files from a datum message and a block of residuals, saves them to the geodata folder
 * and checks their bytes, their reopening and merging, their names and the heights a transformer
 * gets from them. Parameters() and Residuals() are the common input, which tests copy and alter.
 * Save() files the result under a name formed from that input, so a test saves first and then
 * opens the file or refers a record to it by that name. The last tests check how .ggf grids treat
 * longitudes and take a new name.
 */
#include "corvane/coordsys/files/geodata_files.h"

#include "corvane/coordsys/files/grid_files.h"
#include "corvane/coordsys/files/rtd_file.h"
#include "corvane/coordsys/projection_transformer.h"
#include "platform/files/bytes.h"
#include "rtk/records/datum_messages.h"
#include "support/program/coordinate_systems.h"

namespace corvane {

using components::CoordinateKind;
namespace {

using geodesy::kRadiansPerArcSecond;
using geodesy::ToRadians;
using enum CRTDFile::Merge;

/// The datum of test::Utm32OnBessel(), from 49 to 51 north and from 9 to 11 east.
CDatumRTCMParameters Parameters() {
  // The origin is the middle of the area and the extensions are its full widths: 50 degrees with
  // an extension of 2 gives 49 to 51.
  return {.m_messageNumber = 1021,
          .m_sourceName = "ETRS89",
          .m_targetName = "Potsdam",
          .m_systemIdentification = 7,
          .m_transformationMessages = 1,
          .m_computationIndicator = 1,
          .m_originLatitude = ToRadians(50),
          .m_originLongitude = ToRadians(10),
          .m_latitudeExtension = ToRadians(2),
          .m_longitudeExtension = ToRadians(2),
          .m_translation = {-590, -70, -415},
          .m_rotation = {kRadiansPerArcSecond, -0.5 * kRadiansPerArcSecond, 2 * kRadiansPerArcSecond},
          .m_scale = 1 - 7e-6,
          .m_targetSemiMajorAxis = 6377397.155,
          .m_targetSemiMinorAxis = 6356078.9628,
          .m_verticalQuality = 2};
}

/// Heights alone, a degree apart from 48 north and 8 east: a row and a column lie outside the area. Each is the number
/// of its point.
CDatumRTCMResGrid Residuals() {
  // The origin is the middle of the four by four points: 49.5 less one and a half spacings gives
  // 48, the southernmost row.
  CDatumRTCMResGrid grid{.m_systemIdentification = 7,
                         .m_verticalShift = true,
                         .m_originLatitude = ToRadians(49.5),
                         .m_originLongitude = ToRadians(9.5),
                         .m_latitudeSpacing = ToRadians(1),
                         .m_longitudeSpacing = ToRadians(1),
                         .m_modifiedJulianDay = 0xEA60};
  // The points run eastward along each row, and the rows southward: 6 lies at 50 north 10 east, 9
  // at 49 north 9 east, and 12 at 48 north 8 east, the south-west corner.
  std::iota(grid.m_heightResiduals.begin(), grid.m_heightResiduals.end(), 0);
  return grid;
}

// The code forms this name from the target datum, the system identification, the edges of the area
// and, last, the day of the residuals in hexadecimal, so a change of those inputs above needs a
// change here.
const QString kRtdName = "Potsdam-7-049N0-051N0-009E0-011E0-BAAC-EA60.RTD";

// A failed ASSERT leaves only this helper; the calling test goes on and fails at its own first use
// of the file.
void SaveRtdFile() {
  CRTDFile file;
  ASSERT_TRUE(file.CreateFromRtcm(Parameters(), Residuals()));
  ASSERT_TRUE(file.Save());
}

TEST(RtdFile, ReopensWithRowsAndColumnsOutsideTheArea) {
  SaveRtdFile();
  const QByteArray bytes = test::ReadFile("GeoData/" + kRtdName);
  ASSERT_EQ(bytes.size(), 300 + 4 * 64 + 32);
  // The length is given because the text holds zero bytes, at the first of which a plain literal
  // would end: 20 characters and three bytes after them.
  EXPECT_EQ(bytes.left(23), QByteArray("RTCM Trafo Data File\0\1\0", 23));
  ByteReader reader(bytes);
  reader.Seek(273);
  EXPECT_EQ(reader.Read<std::int32_t>(), 0xEA60);
  reader.Seek(300);
  for (const double value : {3.5, -0.5, 2.5, -0.5, 12.0}) EXPECT_EQ(reader.Read<double>(), value);

  CRTDFile file;
  // The lower-case path requires that the check of the name against the contents ignores case.
  ASSERT_TRUE(file.Open(GetGeodataFolder() + kRtdName.toLower()));
  EXPECT_EQ(file.FindGrid(RtdComponent::Latitude), nullptr);
  // Rows and columns count from the south-west corner of the area, 49 north 9 east, so the points
  // outside it have negative indices: (-1, -1) is 48 north 8 east.
  EXPECT_EQ(file.FindGrid(RtdComponent::Height)->GetValue(-1, -1), 12);
  EXPECT_EQ(file.FindGrid(RtdComponent::Height)->GetValue(0, 0), 9);
  // A merge returns whether it brought anything new, so the data that the file was made from gives
  // false.
  EXPECT_FALSE(file.MergeParameters(Parameters(), Apply));
  EXPECT_FALSE(file.MergeResidualGrid(Residuals(), Apply));
}

TEST(RtdFile, MergingTellsOfNewsAndTakesItOnlyWhenAsked) {
  CRTDFile file;
  ASSERT_TRUE(file.CreateFromRtcm(Parameters(), Residuals()));
  auto further = Residuals();
  // Moves the block to 13 to 16 east, which are columns 4 to 7. Column 3, at 12 east, is covered
  // by neither block and must read as unset, while (0, 4) is point 8 of the new block.
  further.m_originLongitude += ToRadians(5);
  EXPECT_TRUE(file.MergeResidualGrid(further, CompareOnly));
  // Still news after the comparison, which shows that CompareOnly left the file as it was.
  EXPECT_TRUE(file.MergeResidualGrid(further, Apply));
  ASSERT_TRUE(file.Save());
  ASSERT_TRUE(file.Open(GetGeodataFolder() + kRtdName));
  EXPECT_FALSE(IsSet(file.FindGrid(RtdComponent::Height)->GetValue(0, 3)));
  EXPECT_EQ(file.FindGrid(RtdComponent::Height)->GetValue(0, 4), 8);

  // The tiny spacing is positive, so a test of the sign alone would let it through; NaN fails
  // every comparison and needs a condition written with that in mind.
  for (const double spacing : {0.0, -0.01, 1e-12, std::nan("")}) {
    further.m_latitudeSpacing = spacing;
    EXPECT_FALSE(file.MergeResidualGrid(further, Apply));
    EXPECT_FALSE(CRTDFile().CreateFromRtcm(Parameters(), further));
  }
}

TEST(RtdFile, RefusesDamageAndAnotherName) {
  SaveRtdFile();
  const QByteArray bytes = test::ReadFile("GeoData/" + kRtdName);
  CRTDFile file;
  EXPECT_FALSE(file.Open(test::WriteFile("Renamed.RTD", bytes)));
  // Eight bytes of 0x7F make a finite double of about 1.4e306, which a check for infinity or NaN
  // does not catch.
  const QByteArray wildColumn = QByteArray(bytes).replace(316, 8, QByteArray(8, '\x7F'));
  for (const QByteArray& damaged :
       {bytes.left(299), bytes.left(300), bytes.chopped(32), bytes.chopped(1), wildColumn}) {
    // The name is the right one here, so the refusal comes from the contents. One object serves
    // for all of them and must be unloaded after each failure.
    EXPECT_FALSE(file.Open(test::WriteFile(kRtdName, damaged))) << damaged.size();
    EXPECT_FALSE(file.IsLoaded());
  }
}

TEST(RtdFile, ItsNameCannotLeaveTheFolder) {
  auto parameters = Parameters();
  // Separators, the comma and the colon each become an underscore. The dots stay, harmless without
  // a separator after them.
  parameters.m_targetName = "../a\\b,c:";
  parameters.m_transformationMessages = 0;
  // The edges are -122.4 and -120.4, yet the name has 122W3 and 120W3: the last digit is not the
  // rounded tenth.
  parameters.m_originLongitude = ToRadians(-121.4);
  CRTDFile file;
  ASSERT_TRUE(file.CreateFromRtcm(parameters, {}));
  EXPECT_EQ(file.GetName(), ".._a_b_c_-7-049N0-051N0-122W3-120W3-BAAC.RTD");
  ASSERT_TRUE(file.Save());
  EXPECT_NE(FindRtdFile(file.GetName()), nullptr);

  parameters.m_latitudeExtension = kUnset;
  EXPECT_FALSE(file.CreateFromRtcm(parameters, {}));
}

TEST(RtdFile, GivesARecordItsDatumWithinTheArea) {
  SaveRtdFile();
  auto record = test::RecordsOf(test::Utm32());
  ASSERT_EQ(record.SetRtdReference(kRtdName), ResultCode::Ok);
  EXPECT_EQ(record.GetEllipsoidName(), "Potsdam");
  EXPECT_EQ(record.GetSevenParameters()->translation.x, -590);

  CProjectionTransformer transformer;
  ASSERT_EQ(transformer.Initialize(record), ResultCode::Ok);
  const auto grid =
      transformer.Convert(CoordinateKind::Wgs84, {ToRadians(50), ToRadians(10), 400}, CoordinateKind::Grid);
  ASSERT_TRUE(grid);
  // From `cct`, with the residual of point 6.
  EXPECT_NEAR(grid->first, 5538644.3586, 0.001);
  EXPECT_NEAR(grid->second, 571671.1995, 0.001);
  EXPECT_NEAR(grid->third, 357.044 + 6, 0.01);
  // 48.5 north lies between rows of the residual grid but south of the area, and it is the area
  // that decides.
  EXPECT_FALSE(transformer.Convert(CoordinateKind::Wgs84, {ToRadians(48.5), ToRadians(10), 0}, CoordinateKind::Grid));
  EXPECT_EQ(transformer.GetError().kind, ProjectionErrorKind::OutsideGrid);

  // A reference to a file that is not there is accepted; the record then shows it by axes without
  // values.
  ASSERT_EQ(record.SetRtdReference("Other.RTD"), ResultCode::Ok);
  EXPECT_FALSE(IsSet(record.GetEllipsoidAxes()->semiMajorAxis));
}

TEST(RtdFile, AGridBlockOverTheAntimeridianLiesInItsArea) {
  // A network from 178 E to 179 W, whose block of residual heights from 179.5 E to 179 W is given, as RTCM gives every
  // longitude, west of Greenwich.
  auto parameters = Parameters();
  parameters.m_originLongitude = ToRadians(179.5);
  parameters.m_longitudeExtension = ToRadians(3);
  auto residuals = Residuals();
  // The points reach three quarters of a degree either side of the origin: 49 to 50.5 north, and
  // 179.5 to 181 east, which is 179 west.
  residuals.m_originLatitude = ToRadians(49.75);
  residuals.m_originLongitude = ToRadians(180.25 - 360);
  residuals.m_latitudeSpacing = residuals.m_longitudeSpacing = ToRadians(0.5);
  // One value everywhere makes the expected difference 5 whatever the interpolation between
  // points.
  residuals.m_heightResiduals.fill(5);
  CRTDFile withGrid;
  ASSERT_TRUE(withGrid.CreateFromRtcm(parameters, residuals));
  ASSERT_TRUE(withGrid.Save());
  parameters.m_transformationMessages = 0;
  CRTDFile withoutGrid;
  ASSERT_TRUE(withoutGrid.CreateFromRtcm(parameters, {}));
  ASSERT_TRUE(withoutGrid.Save());

  auto job = test::Utm32();
  // Puts the central meridian near the point, whose longitude of -179.8 is 180.2 east.
  job.m_dOriginLng = ToRadians(177);
  // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value; a
  // refused conversion comes back as no height.
  const auto heightThrough = [&job](const QString& rtdName) -> std::optional<double> {
    auto record = test::RecordsOf(job);
    EXPECT_EQ(record.SetRtdReference(rtdName), ResultCode::Ok);
    CProjectionTransformer transformer;
    EXPECT_EQ(transformer.Initialize(record), ResultCode::Ok);
    const auto grid =
        transformer.Convert(CoordinateKind::Wgs84, {ToRadians(49.6), ToRadians(-179.8), 400}, CoordinateKind::Grid);
    if (!grid) return std::nullopt;
    return grid->third;
  };
  const auto plain = heightThrough(withoutGrid.GetName());
  const auto shifted = heightThrough(withGrid.GetName());
  ASSERT_TRUE(plain);
  ASSERT_TRUE(shifted) << "the block was not where the network put it";
  EXPECT_NEAR(*shifted - *plain, 5, 1e-6);
}

TEST(GridFile, ContainsWhicheverWayItsLongitudesAreGiven) {
  // Each case is west, east, longitude and whether it lies inside. Longitudes count modulo 360 and
  // edges belong to the grid: -175 is 185, within 170 to 190, but -169 is 191; -130 is 230, the
  // very edge. A west above the east, as in 350 to 10, spans Greenwich.
  const std::tuple<double, double, double, bool> cases[] = {
      {0, 360, -100, true},    {0, 360, 100, true},     {-180, 180, 180, true}, {170, 190, -175, true},
      {170, 190, -169, false}, {350, 10, 0, true},      {350, 10, 20, false},   {230, 300, -130, true},
      {230, 300, -60, true},   {230, 300, -131, false},
  };
  for (const auto& [west, east, longitude, inside] : cases) {
    CMorwickGridFile grid;
    ASSERT_TRUE(grid.Open(test::WriteGeoidFile("g.ggf", "G", {24, west, 53, east}, 0)));
    EXPECT_EQ(grid.Contains(ToRadians(53), ToRadians(longitude)), inside) << west << ' ' << longitude;
    EXPECT_FALSE(grid.Contains(ToRadians(53.001), ToRadians(longitude)));
  }
}

TEST(GridFile, OnlyAGridIsRenamed) {
  const QString path = test::WriteGeoidFile("g.ggf", "G", {0, 0, 1, 1}, 5);
  const QByteArray before = test::ReadFile(path);
  // Of the 40 characters 31 are kept, and the bytes from 139 on must stay as they were.
  ASSERT_TRUE(CMorwickGridFile().SetName(path, QString(40, u'n')));
  EXPECT_EQ(ReadGridName<CMorwickGridFile>(path), QString(31, u'n'));
  EXPECT_EQ(test::ReadFile(path).mid(139), before.mid(139));

  const QString other = test::WriteFile("notes.ggf", "no grid");
  EXPECT_FALSE(CMorwickGridFile().SetName(other, "Name"));
  EXPECT_EQ(test::ReadFile(other), "no grid");
}

}  // namespace
}  // namespace corvane
