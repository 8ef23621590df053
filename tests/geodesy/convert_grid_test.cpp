// The build's grid converter, run as the build runs it, on sources made by hand.
#include <cmath>
#include <limits>
#include <optional>

#include <QDir>
#include <QProcess>
#include <QtEndian>

#include "platform/files/home.h"
#include "support/test_kit.h"

namespace geodesy {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// An exit code of -1 stands for a converter that did not end normally, so a crash passes neither
// for success nor for a refusal, which is 1.
struct Outcome {
  int exitCode = -1;
  QString errors;
};

Outcome ConvertGrid(const QStringList& arguments) {
  QProcess process;
  process.start(platform::LibraryFolder() + "/../bin/convert_grid", arguments);
  EXPECT_TRUE(process.waitForFinished(20'000));
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardError())};
}

// The bytes are set out by qToBigEndian, so the file comes out the same on any machine, and no
// alignment is needed in the buffer.
template <typename T>
void AppendBigEndian(QByteArray& bytes, T value) {
  char field[sizeof(T)];
  qToBigEndian(value, field);
  bytes.append(field, sizeof(T));
}

// The defaults make a sound grid of 3 by 3 nodes, from 45 to 45.5 degrees north and 5 to 5.5 east,
// so a case need name only the fields it spoils.
struct Gtx {
  double south = 45;
  double west = 5;
  double rowSpacing = 0.25;
  double columnSpacing = 0.25;
  std::int32_t rows = 3;
  std::int32_t columns = 3;
  float node = 47.5F;
};

QByteArray GtxBytes(const Gtx& gtx) {
  QByteArray bytes;
  for (const double field : {gtx.south, gtx.west, gtx.rowSpacing, gtx.columnSpacing}) AppendBigEndian(bytes, field);
  AppendBigEndian(bytes, gtx.rows);
  AppendBigEndian(bytes, gtx.columns);
  // Node 4 is the middle one of the nine. A bad value there is found only by reading past the
  // first row.
  for (int node = 0; node < gtx.rows * gtx.columns; ++node) AppendBigEndian(bytes, node == 4 ? gtx.node : 47.0F);
  return bytes;
}

struct Ntv2 {
  double south = 45;
  double north = 46;
  /// The count of nodes that the header gives, and the latitude spacing, when they are not the grid's own.
  std::int32_t nodeCount = 9;
  std::optional<double> rowStepDegrees;
  /// The western edge, and the longitude spacing that reaches it in two steps, when they are not the grid's own.
  std::optional<double> westDegrees;
  QByteArray unit = "SECONDS ";
  /// What follows the nodes.
  QByteArray behind;
};

/// One sub-grid of 3 by 3 nodes in arc-seconds, little-endian, its corners in degrees.
QByteArray Ntv2Bytes(const Ntv2& grid) {
  const double southDegrees = grid.south;
  const double northDegrees = grid.north;
  // A record is an 8-byte label and an 8-byte value. The labels of these 22 records, 11 for the
  // overview and 11 for the sub-grid, stay zero, so the converter has to go by position.
  constexpr int kRecordSize = 16;
  QByteArray bytes(22 * kRecordSize, '\0');
  const auto put = [&bytes](int record, auto value) {
    qToLittleEndian(value, bytes.data() + record * kRecordSize + 8);
  };
  // Record 0 holds the number of overview records and record 2 the number of sub-grids; a case
  // below puts a second sub-grid behind this count of 1.
  put(0, std::int32_t{11});
  put(2, std::int32_t{1});
  bytes.replace(3 * kRecordSize + 8, 8, grid.unit);
  const double step = (northDegrees - southDegrees) / 2 * 3600;
  put(15, southDegrees * 3600);
  put(16, northDegrees * 3600);
  put(17, -5.0 * 3600);
  // Longitudes count positive to the west, so the eastern edge at 5 degrees east is -18000 seconds
  // and the western edge is the larger number. By default the step is 1800 seconds and the west is
  // -14400. With westDegrees at 360 the edges lie 365 degrees apart, and the spacing in record 20
  // becomes 182.5 degrees.
  const double west = grid.westDegrees ? *grid.westDegrees * 3600 : -5.0 * 3600 + 2 * step;
  put(18, west);
  put(19, grid.rowStepDegrees ? *grid.rowStepDegrees * 3600 : step);
  put(20, (west + 5.0 * 3600) / 2);
  put(21, grid.nodeCount);
  for (int node = 0; node < 9; ++node) {
    // Each node is four floats: the latitude shift, the longitude shift and the accuracy of both.
    for (const float value : {1.5F, -2.5F, 0.01F, 0.01F}) {
      char field[sizeof(float)];
      qToLittleEndian(value, field);
      bytes.append(field, sizeof(float));
    }
  }
  return bytes + grid.behind;
}

TEST(ConvertGrid, WritesASoundGridAndRefusesOneOfNoSpacingExtentOrNumbers) {
  const QString target = QDir(platform::HomeFolder()).filePath("GEOID.GGF");
  // The sound grid must pass first, or the refusals below would prove nothing. Its output is
  // removed because each later case checks that no target appears.
  ASSERT_EQ(ConvertGrid({test::WriteFile("good.gtx", GtxBytes({})), "Good", target}).exitCode, 0);
  EXPECT_TRUE(QFile::remove(target));

  // The rows from 89.75 reach 89.75 + 2 * 0.25 = 90.25 degrees, and three columns 270 degrees
  // apart span 540. NaN needs a check of its own, since it compares false with any bound.
  const struct {
    const char* what;
    Gtx gtx;
  } cases[] = {
      {"a row spacing of 0", {.rowSpacing = 0}},
      {"a negative column spacing", {.columnSpacing = -0.25}},
      {"a spacing of NaN", {.rowSpacing = kNaN}},
      {"an infinite spacing", {.columnSpacing = kInfinity}},
      {"a south of NaN", {.south = kNaN}},
      {"a north past the pole", {.south = 89.75}},
      {"columns round the earth one and a half times", {.west = -180, .columnSpacing = 270}},
      {"a node of NaN", {.node = std::numeric_limits<float>::quiet_NaN()}},
      {"a node of 3e38", {.node = 3e38F}},
  };
  for (const auto& [what, gtx] : cases) {
    SCOPED_TRACE(what);
    const Outcome run = ConvertGrid({test::WriteFile("bad.gtx", GtxBytes(gtx)), "Bad", target});
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("convert_grid: ")) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(target));
  }

  // A header that counts fewer nodes than the file holds would read its rows out of step.
  QByteArray oneRowMore = GtxBytes({});
  // The header still says three rows of three, and the file now holds twelve nodes.
  oneRowMore.append(oneRowMore.right(3 * sizeof(float)));
  const Outcome overlong = ConvertGrid({test::WriteFile("long.gtx", oneRowMore), "Long", target});
  EXPECT_EQ(overlong.exitCode, 1) << overlong.errors.toStdString();
  EXPECT_FALSE(QFile::exists(target));

  const QString latitudes = QDir(platform::HomeFolder()).filePath("LAT.DGF");
  const QString longitudes = QDir(platform::HomeFolder()).filePath("LON.DGF");
  EXPECT_EQ(ConvertGrid({test::WriteFile("good.gsb", Ntv2Bytes({})), "Good", latitudes, longitudes}).exitCode, 0);
  EXPECT_TRUE(QFile::remove(latitudes) && QFile::remove(longitudes));
  const QByteArray endRecord = QByteArray("END     ").append(8, '\0');
  EXPECT_EQ(ConvertGrid({test::WriteFile("end.gsb", Ntv2Bytes({.behind = endRecord})), "End", latitudes, longitudes})
                .exitCode,
            0);
  EXPECT_TRUE(QFile::remove(latitudes) && QFile::remove(longitudes));
  // The length of 8 takes in the literal's closing NUL, so the unit is padded with a NUL instead
  // of a space.
  const QByteArray secondsPaddedWithNul("SECONDS", 8);
  EXPECT_EQ(
      ConvertGrid({test::WriteFile("nul.gsb", Ntv2Bytes({.unit = secondsPaddedWithNul})), "Nul", latitudes, longitudes})
          .exitCode,
      0);
  EXPECT_TRUE(QFile::remove(latitudes) && QFile::remove(longitudes));
  // Each case breaks one agreement within the file: 8 nodes are counted where the corners give 9,
  // and a spacing of 0.4 degrees goes two and a half times into the one degree between south and
  // north. Cutting off the first 11 records leaves a sub-grid without an overview, which is then
  // put behind the first one.
  const struct {
    const char* what;
    Ntv2 grid;
  } ntv2Cases[] = {
      {"a north past the pole", {.south = 89, .north = 91}},
      {"columns round the earth more than once", {.westDegrees = 360}},
      {"a count of nodes that its corners do not give", {.nodeCount = 8}},
      {"corners two and a half spacings apart", {.rowStepDegrees = 0.4}},
      // 2^32 + 2 rows, which a count of 32 bits took for 3.
      {"a spacing that gives more rows than any grid", {.rowStepDegrees = 1 / 4294967298.0}},
      {"shifts in minutes", {.unit = "MINUTES "}},
      {"a unit that is not seconds", {.unit = "SECONDSX"}},
      {"a second sub-grid that the overview does not count", {.behind = Ntv2Bytes({}).mid(11 * 16)}},
      {"a record behind the nodes that is not the end", {.behind = QByteArray("SUB_NAME").append(8, '\0')}},
  };
  for (const auto& [what, grid] : ntv2Cases) {
    SCOPED_TRACE(what);
    const Outcome run = ConvertGrid({test::WriteFile("bad.gsb", Ntv2Bytes(grid)), "Bad", latitudes, longitudes});
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(latitudes));
  }
}

TEST(ConvertGrid, RefusesADeviceAndASourceThatIsItsOwnTarget) {
  // Reading /dev/zero never comes to an end, so the converter has to turn it down before it tries
  // to load the whole source.
  const Outcome device = ConvertGrid({"/dev/zero", "Zero", QDir(platform::HomeFolder()).filePath("ZERO.GGF")});
  EXPECT_EQ(device.exitCode, 1) << "no abort for want of memory";
  EXPECT_TRUE(device.errors.contains("is no grid file")) << device.errors.toStdString();

  const QByteArray bytes = GtxBytes({});
  const QString source = test::WriteFile("self.gtx", bytes);
  const Outcome self = ConvertGrid({source, "Self", source});
  EXPECT_EQ(self.exitCode, 1);
  EXPECT_TRUE(self.errors.contains("is the source itself")) << self.errors.toStdString();
  // The refusal has to come before the target is opened for writing, which would already have
  // emptied the source.
  EXPECT_EQ(test::ReadFile(source), bytes);

  // A folder as the target, and one file named for both grids of a datum shift.
  const QString folder = QDir(platform::HomeFolder()).filePath("GRIDS");
  ASSERT_TRUE(QDir().mkpath(folder));
  const Outcome intoFolder = ConvertGrid({source, "Folder", folder});
  EXPECT_EQ(intoFolder.exitCode, 1);
  EXPECT_TRUE(intoFolder.errors.contains("is no file to write")) << intoFolder.errors.toStdString();
  const QString both = QDir(platform::HomeFolder()).filePath("BOTH.DGF");
  const Outcome twice = ConvertGrid({test::WriteFile("good.gsb", Ntv2Bytes({})), "Twice", both, both});
  EXPECT_EQ(twice.exitCode, 1);
  EXPECT_TRUE(twice.errors.contains("is named twice")) << twice.errors.toStdString();
  EXPECT_FALSE(QFile::exists(both));
  // The same file spelt another way, or reached through a link to its folder.
  const QString link = QDir(platform::HomeFolder()).filePath("LINKED");
  ASSERT_TRUE(QFile::link(folder, link));
  for (const QString& other :
       {QDir(platform::HomeFolder()).filePath("./BOTH.DGF"), link + "/../BOTH.DGF", link + "/BOTH.DGF"}) {
    // LINKED leads to GRIDS, so "LINKED/../BOTH.DGF" is the file in the home folder, while
    // "LINKED/BOTH.DGF" is the one in GRIDS and needs that as its partner. Neither file exists
    // yet, so the two names can be told to be one only by resolving their folders.
    const QString first = other.endsWith("LINKED/BOTH.DGF") ? folder + "/BOTH.DGF" : both;
    const Outcome spelt = ConvertGrid({test::WriteFile("good.gsb", Ntv2Bytes({})), "Twice", first, other});
    EXPECT_EQ(spelt.exitCode, 1) << other.toStdString();
    EXPECT_TRUE(spelt.errors.contains("is named twice")) << spelt.errors.toStdString();
    EXPECT_FALSE(QFile::exists(first));
  }
}

}  // namespace
}  // namespace geodesy
