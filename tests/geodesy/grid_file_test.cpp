/*
 * Builds small grids, byte by byte or from a formula, and reads them back from files and images to
 * check parsing, refusal and interpolation. GridOfHundredths fixes the byte layout on which the
 * patched offsets of the refusal test rely, so neither can change without the other. Both byte
 * orders must come out as the same little-endian image. Expected values are worked out by hand
 * from the nodes, and a place without a value has to show in the status.
 */
#include "geodesy/grid_file.h"

#include <limits>

#include "platform/files/bytes.h"
#include "support/geodesy/geodesy_kit.h"

namespace geodesy {
namespace {

tGridFile::Shared Open(const Bytes& image) {
  const auto grid = tGridFile::Open({"", image}, test::LocateInHome);
  EXPECT_EQ(grid.GetStatus(), Status::Ok);
  return *grid;
}

Result<double> ValueAt(const tGridFile::Shared& grid, double latitude, double longitude) {
  return grid->Interpolate(ToRadians(latitude), ToRadians(longitude));
}

/// Hundredths in 16-bit integers from 10° to 11° and from 180° to 200°, with nulls of -99.
QByteArray GridOfHundredths(std::endian order, std::int32_t rows, std::int32_t columns, char rowFlags,
                            std::initializer_list<int> values) {
  platform::ByteWriter writer(order);
  writer.Write<std::int16_t>(1);
  writer.WritePadded("MWK GRID FILE", 14 + 32);
  // South, north, west, east and the two spacings, from byte 48 on. The counts follow at 96 and
  // 100, the null value at 120 and the divisor of 100 at 128, which makes 500 a value of 5 and
  // -9900 the null.
  for (const double value : {10, 11, 180, 200, 1, 10}) writer.Write<double>(value);
  for (const std::int32_t count : {rows, columns}) writer.Write<std::int32_t>(count);
  for (const double value : {0, 0, -99, 100}) writer.Write<double>(value);
  writer.Write<std::int16_t>(2);
  // The fourth of these bytes is at 141, where the refusal test sets an unsupported value type.
  // The row flag is at 142, and the values start at 146.
  writer.WritePadded(QByteArray::fromHex("06 00 02 02") + rowFlags, 8);
  for (const int value : values) writer.Write<std::int16_t>(static_cast<std::int16_t>(value));
  return writer.Bytes();
}

/// Two rows from the north by three columns, with a gap in the south-east corner.
QByteArray HandWrittenGrid(std::endian order) {
  return GridOfHundredths(order, 2, 3, 0x02, {500, 700, 900, 100, 300, -9900});
}

TEST(GridFile, ReadsEitherByteOrderFromAFileOrAnImage) {
  for (const std::endian order : {std::endian::little, std::endian::big}) {
    const QByteArray bytes = HandWrittenGrid(order);
    const auto file =
        tGridFile::OpenFile(test::WriteFile(order == std::endian::big ? "big" : "little", bytes).toStdString());
    const auto image = CopyGridImage(Bytes(bytes.begin(), bytes.end()));
    ASSERT_TRUE(file && image);
    EXPECT_EQ(test::ToByteArray(*image), HandWrittenGrid(std::endian::little));

    for (const tGridFile::Shared& grid : {*file, Open(*image)}) {
      // Longitude -175 is 185, half way between the first two columns: the north row gives 6, the
      // south row 2, and a quarter of the way north makes 3.
      EXPECT_NEAR(*ValueAt(grid, 10.25, -175), 3, 1e-12);
      EXPECT_NEAR(*ValueAt(grid, 11, 180), 5, 1e-12);
      // Longitude -165 is 195, in the cell whose south-east corner is the gap, so there is no
      // value to give.
      EXPECT_EQ(ValueAt(grid, 10.5, -165).GetStatus(), Status::OutsideGrid);
      EXPECT_EQ(ValueAt(grid, 11.001, -175).GetStatus(), Status::OutsideGrid);
      EXPECT_EQ(ValueAt(grid, std::nan(""), -175).GetStatus(), Status::OutsideGrid);
    }
  }
}

TEST(GridFile, RefusesTruncatedAndImpossibleFiles) {
  const QByteArray whole = HandWrittenGrid(std::endian::little);
  const auto statusOf = [](const QByteArray& bytes) {
    return CopyGridImage(Bytes(bytes.begin(), bytes.end())).GetStatus();
  };
  for (qsizetype size = 0; size < whole.size(); ++size) EXPECT_EQ(statusOf(whole.first(size)), Status::NotAGridFile);
  EXPECT_EQ(tGridFile::OpenFile(test::WriteFile("short", whole.chopped(1)).toStdString()).GetStatus(),
            Status::NotAGridFile);
  EXPECT_EQ(tGridFile::Open({"missing"}, test::LocateInHome).GetStatus(), Status::GridFileUnreadable);

  // Overwrites in a copy as many bytes as it is given, so the length and all later offsets stay.
  const auto patched = [&whole](qsizetype offset, const QByteArray& bytes) {
    return QByteArray(whole).replace(offset, bytes.size(), bytes);
  };
  EXPECT_EQ(statusOf(patched(2, "mwk")), Status::NotAGridFile);
  EXPECT_EQ(statusOf(patched(80, QByteArray(8, 0))), Status::NotAGridFile) << "no row spacing";
  EXPECT_EQ(statusOf(patched(100, "\x02")), Status::NotAGridFile) << "too few columns for the limits";
  // Two rows of 2147483647 columns exceed a signed 32-bit count, so the comparison with the data
  // has to hold beyond that range.
  EXPECT_EQ(statusOf(patched(100, "\xFF\xFF\xFF\x7F")), Status::NotAGridFile) << "more columns than data";
  EXPECT_EQ(statusOf(patched(141, "\x40")), Status::UnsupportedGridValueType);

  // Limits nearer each other than half a spacing take in a single row or column, which nothing can be interpolated in.
  const auto limitAt = [&](qsizetype offset, double value) {
    platform::ByteWriter writer(std::endian::little);
    writer.Write<double>(value);
    return patched(offset, writer.Bytes());
  };
  // 0.4 of a spacing rounds to no step and leaves a single row; the 0.6 tried below rounds to one
  // step, hence two rows.
  EXPECT_EQ(statusOf(limitAt(56, 10.4)), Status::NotAGridFile) << "a north limit 0.4 spacings from the south";
  EXPECT_EQ(statusOf(limitAt(72, 184)), Status::NotAGridFile) << "an east limit 0.4 spacings from the west";
  EXPECT_EQ(statusOf(limitAt(56, 10.6)), Status::Ok) << "a north limit nearer its second row than its first";
  // The gap's node of -99 would be read as a value of -99 m.
  EXPECT_EQ(statusOf(limitAt(120, std::numeric_limits<double>::quiet_NaN())), Status::NotAGridFile)
      << "a null value that is no number";
}

/// A file may hold more rows and columns than its limits take in: the rows of a grid stored from the north are
/// placed from the north limit down, and the nodes beyond the limits are not looked at.
TEST(GridFile, PlacesTheRowsOfAFileThatHoldsMoreThanItsLimits) {
  struct Case {
    const char* name;
    char rowFlags;
    std::initializer_list<int> values;  // three rows by four columns, in the file's order
  };
  // Either way the limits take in two rows and three columns: 500, 700, 900 at 11° and 100, 300,
  // 500 at 10°. The row of 1, 2, 3 and the column of -1 lie beyond them and must not touch a
  // result.
  const Case cases[] = {
      {"from the north", 0x02, {500, 700, 900, -1, 100, 300, 500, -1, 1, 2, 3, -1}},
      {"from the south", 0x01, {100, 300, 500, -1, 500, 700, 900, -1, 1, 2, 3, -1}},
  };
  for (const Case& each : cases) {
    const QByteArray bytes = GridOfHundredths(std::endian::little, 3, 4, each.rowFlags, each.values);
    const auto file = tGridFile::OpenFile(test::WriteFile("wide", bytes).toStdString());
    ASSERT_TRUE(file) << each.name;
    EXPECT_NEAR(*ValueAt(*file, 10.5, -175), 4, 1e-12) << each.name;
    EXPECT_NEAR(*ValueAt(*file, 11, -160), 9, 1e-12) << each.name;
    EXPECT_NEAR(*ValueAt(*file, 10, -160), 5, 1e-12) << each.name;
  }
}

TEST(GridFile, InterpolatesByTheMethodOfItsHeader) {
  const auto gridOf = [](std::uint8_t method, std::int16_t window) {
    const GridHeader header{.north = 60,
                            .east = 60,
                            .rowSpacing = 1,
                            .columnSpacing = 1,
                            .nullValue = -1,
                            .windowSize = window,
                            .valueFlags = GridHeader::kHasNulls | GridHeader::kInGridUnits,
                            .methodFlags = method};
    // Squaring north makes the methods differ along it, while the value is linear in east. The
    // node at 30, 30 holds the null value and is the gap beside which the last case lies.
    return Open(test::MakeGrid(
        header, [](double north, double east) { return north == 30 && east == 30 ? -1 : north * north + east; }));
  };
  struct Case {
    std::uint8_t method;
    std::int16_t window;
    double north;
    double east;
    double expected;
  };
  // The natural spline through 81, 100, 121, 144 has the curvature 2.4 at both inner nodes.
  const Case cases[] = {{GridHeader::kBilinear, 4, 10.25, 50.5, 105.25 + 50.5},
                        {GridHeader::kQuadratic, 3, 10.25, 50.5, 10.25 * 10.25 + 50.5},
                        {GridHeader::kSpline, 4, 10.5, 50.5, 110.5 - 2.4 / 8 + 50.5},
                        {GridHeader::kSmoothBilinear, 4, 10.25, 50.5, 100 + 21 * 0.15625 + 50.5},
                        {GridHeader::kSpline, 2, 10.5, 50.5, 110.5 + 50.5},   // too small a window
                        {GridHeader::kSpline, 4, 0.5, 50.5, 0.5 + 50.5},      // at the edge
                        {GridHeader::kSpline, 4, 31.5, 30.5, 992.5 + 30.5}};  // beside the gap
  // Bilinear at 10.25 gives 100 + 21 / 4 = 105.25, the quadratic the square itself, 105.0625. The
  // smooth weight at a quarter is 3 / 16 - 2 / 64 = 0.15625. The spline at 10.5 lies 2.4 / 8 = 0.3
  // below the mean of 110.5. Where its window is too small, passes the edge or takes in the gap,
  // the bilinear value is expected, such as (961 + 1024) / 2 = 992.5.
  for (const Case& each : cases) {
    EXPECT_NEAR(*gridOf(each.method, each.window)->Interpolate(each.north, each.east), each.expected, 1e-9);
  }

  const auto grid = gridOf(GridHeader::kQuadratic, 3);
  for (double along = 1; along < 59; along += 0.7) {
    // A quadratic reproduces the square wherever its window lies. The path keeps clear of the gap,
    // as east is 49.5 where north is 30.
    EXPECT_NEAR(*grid->Interpolate(along, 59.5 - along / 3), along * along + 59.5 - along / 3, 1e-9)
        << "as the window moves";
  }
}

TEST(GridFile, IsSharedUntilTheFileChanges) {
  const GridHeader header{.south = 80,
                          .north = 90,
                          .east = 10,
                          .rowSpacing = 5,
                          .columnSpacing = 5,
                          .northPoleValue = 13,
                          .valueFlags = GridHeader::kHasNorthPole};
  const QByteArray contents = test::ToByteArray(test::MakeGrid(header, [](double, double) { return 1; }));
  const std::string path = test::WriteFile("grid", contents).toStdString();
  const auto grid = *tGridFile::OpenFile(path);
  // The nodes are all 1, so 13 can only be the header's value for the pole, used this close to it.
  EXPECT_EQ(*ValueAt(grid, 89.99995, 5), 13);
  // The handles themselves are compared: an unchanged file gives the same grid again, and one with
  // bytes added gives another, although its nodes are the same.
  EXPECT_EQ(*tGridFile::OpenFile(path), grid);
  test::WriteFile("grid", contents + "more");
  EXPECT_NE(*tGridFile::OpenFile(path), grid);
}

}  // namespace
}  // namespace geodesy
