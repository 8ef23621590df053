/*
 * Checks the import of surface files against bytes assembled in memory. SurfaceFile takes the
 * count and bounds from its caller, so either can contradict the triangles that follow. The
 * damaged cases mostly spoil one thing in the valid two-triangle kSquare and expect a refusal with
 * a message and no ground left in the surface.
 */
#include <cmath>
#include <limits>

#include "corvane/surfaces/dtm.h"
#include "framework/text/resource_strings.h"
#include "platform/files/bytes.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

/// A surface file written by hand: the header, then each triangle's corners (northing, easting, elevation) and its
/// least and greatest easting index.
QByteArray SurfaceFile(std::int32_t count, const std::vector<DTM_TRIANGLE>& triangles, double north, double east,
                       double south, double west) {
  // The header comes to 4 + 2 + 4 * 8 + 38 = 76 bytes; a change of order or width here shifts
  // everything after it.
  platform::ByteWriter writer;
  writer.Write<std::int32_t>(count);
  writer.Write<std::int16_t>(76);
  for (const double bound : {north, east, south, west}) writer.Write<double>(bound);
  writer.WriteBytes(QByteArray(38, '\0'));
  writer.WriteBytes(WriteDtmTriangles(triangles));
  return writer.Bytes();
}

// The bounds that NormaliseTriangle gathers are dropped: each test gives SurfaceFile its own,
// which may be wrong on purpose.
DTM_TRIANGLE Normalised(DtmVertex a, DtmVertex b, DtmVertex c) {
  DTM_TRIANGLE triangle;
  triangle.vertices = {a, b, c};
  DTM_HEADER ignored;
  CDtm::NormaliseTriangle(triangle, ignored);
  return triangle;
}

// A square of 10 by 10 feet in two triangles, sorted by their northern corners, rising 1 foot a foot eastwards.
const std::vector<DTM_TRIANGLE> kSquare{Normalised({0, 0, 0}, {0, 10, 10}, {10, 0, 0}),
                                        Normalised({10, 10, 10}, {10, 0, 0}, {0, 10, 10})};

TEST(SurfaceFileImport, ReadsTrianglesInTheFileUnit) {
  CDtm surface{CDbId(1)};
  QString error;
  ASSERT_TRUE(surface.ImportDtmBytes(SurfaceFile(2, kSquare, 10, 10, 0, 0), "site.dtm",
                                     SurfaceFileUnit::InternationalFeet, error))
      << error.toStdString();
  EXPECT_EQ(surface.GetName(), "site.dtm");
  EXPECT_EQ(surface.GetSourceType(), SurfaceSourceType::SurfaceFile);
  EXPECT_EQ(surface.GetTriangleCount(), 2);
  // Two triangles have six sides, and the shared diagonal counts once.
  EXPECT_EQ(surface.GetEdgeCount(), 5);
  double elevation = 0;
  // GetElevation takes easting first, in metres. A point 7 ft east and 2 ft north lies in the
  // first triangle, as 7 + 2 < 10, and its ground is 7 ft = 2.1336 m high.
  ASSERT_TRUE(surface.GetElevation({7 * 0.3048, 2 * 0.3048}, &elevation));
  EXPECT_NEAR(elevation, 7 * 0.3048, 1e-9);
  EXPECT_DOUBLE_EQ(surface.GetHeader().eastBound, 3.048);
}

TEST(SurfaceFileImport, DamagedFilesFailWithAMessage) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The northern corners stand at 10 and then 5, which breaks the ascending order; each triangle
  // is sound by itself.
  std::vector<DTM_TRIANGLE> unsorted{kSquare[0], Normalised({0, 0, 0}, {0, 10, 0}, {5, 5, 0})};
  std::vector<DTM_TRIANGLE> notANumber = kSquare;
  notANumber[1].vertices[2].elevation = nan;
  std::vector<DTM_TRIANGLE> badIndex = kSquare;
  badIndex[0].eastIndex = 7;
  std::vector<DTM_TRIANGLE> highCorner = kSquare;
  highCorner[1].vertices[0].elevation = 1e300;
  std::vector<DTM_TRIANGLE> noElevation = kSquare;
  noElevation[0].vertices[2].elevation = -9.99e27;
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // A cut at 60 bytes ends inside the 76-byte header. The infinite north bound still encloses
  // every corner, so comparing corners with bounds would not catch it.
  const std::vector<Case> cases{
      {"empty", {}},
      {"header cut short", SurfaceFile(2, kSquare, 10, 10, 0, 0).left(60)},
      {"triangles cut short", SurfaceFile(2, kSquare, 10, 10, 0, 0).chopped(1)},
      {"count beyond the file", SurfaceFile(std::numeric_limits<std::int32_t>::max(), kSquare, 10, 10, 0, 0)},
      {"negative count", SurfaceFile(-2, kSquare, 10, 10, 0, 0)},
      {"no triangles", SurfaceFile(0, {}, 10, 10, 0, 0)},
      {"unsorted", SurfaceFile(2, unsorted, 10, 10, 0, 0)},
      {"outside the bounds", SurfaceFile(2, kSquare, 9, 10, 0, 0)},
      {"infinite bound", SurfaceFile(2, kSquare, std::numeric_limits<double>::infinity(), 10, 0, 0)},
      {"not a number", SurfaceFile(2, notANumber, 10, 10, 0, 0)},
      {"easting index out of range", SurfaceFile(2, badIndex, 10, 10, 0, 0)},
      // Corners far beyond the earth, or without an elevation: the ground stood at 1e300 m or at -9.99e27 m.
      {"an elevation of 1e300", SurfaceFile(2, highCorner, 10, 10, 0, 0)},
      {"no elevation", SurfaceFile(2, noElevation, 10, 10, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDtm surface{CDbId(1)};
    QString error;
    EXPECT_FALSE(surface.ImportDtmBytes(c.bytes, "site.dtm", SurfaceFileUnit::Metres, error));
    EXPECT_FALSE(error.isEmpty());
    // (5, 5) lies on the square's diagonal, so it would have an elevation had the refused square
    // been kept.
    EXPECT_FALSE(surface.GetElevation({5, 5}, nullptr));
  }
}

TEST(SurfaceFileImport, MissingFileIsReported) {
  CDtm surface{CDbId(1)};
  QString error;
  // WriteFile creates here.dtm, so adding "-gone" names a missing file in a folder that exists.
  EXPECT_FALSE(surface.ImportDtmFile(test::WriteFile("here.dtm", {}) + "-gone", SurfaceFileUnit::Metres, error));
  // Named as gone, not as a file that would not open.
  EXPECT_EQ(error, FormatResourceStringValue(TextId{9481}, QString("here.dtm-gone")));
  ASSERT_TRUE(surface.ImportDtmFile(test::WriteFile("there.dtm", SurfaceFile(2, kSquare, 10, 10, 0, 0)),
                                    SurfaceFileUnit::Metres, error));
  EXPECT_EQ(surface.GetName(), "there.dtm");
}

}  // namespace
}  // namespace corvane
