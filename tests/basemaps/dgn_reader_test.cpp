#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "geometry/elements/shapes.h"
#include "plugin_module.h"

namespace basemaps {
namespace {

using geometry::CAD_TYPE;
using geometry::CPoint3D;

constexpr int kNotUnderstood = 8;
constexpr int kLineStringType = 4;

std::uint16_t WordAt(const QByteArray& design, qsizetype at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(design[at]) | static_cast<std::uint8_t>(design[at + 1])
                                                                                << 8);
}

/// The offset of the first element of the type.
qsizetype FindElement(const QByteArray& design, int type) {
  qsizetype at = 0;
  while (at + 4 <= design.size() && (design[at + 1] & 0x7F) != type) at += (WordAt(design, at + 2) + 2) * 2;
  return at;
}

std::int32_t Int32At(const QByteArray& design, qsizetype at) {
  return static_cast<std::int32_t>(std::uint32_t{WordAt(design, at)} << 16 | WordAt(design, at + 2));
}

void AppendWord(QByteArray& bytes, std::uint16_t word) {
  bytes.append(static_cast<char>(word & 0xFF));
  bytes.append(static_cast<char>(word >> 8));
}

/// The high word first, each word little-endian.
void AppendInt32(QByteArray& bytes, std::uint32_t value) {
  AppendWord(bytes, static_cast<std::uint16_t>(value >> 16));
  AppendWord(bytes, static_cast<std::uint16_t>(value));
}

/// A VAX D-float, (0.5 + fraction / 2^56) 2^(exponent - 128), of a value other than 0.
void AppendReal(QByteArray& bytes, double value) {
  int exponent = 0;
  const double mantissa = std::frexp(std::abs(value), &exponent);
  const auto fraction = static_cast<std::uint64_t>(std::ldexp(mantissa - 0.5, 56));
  AppendWord(bytes, static_cast<std::uint16_t>((value < 0 ? 0x8000 : 0) | (exponent + 128) << 7 | fraction >> 48));
  for (const int shift : {32, 16, 0}) AppendWord(bytes, static_cast<std::uint16_t>(fraction >> shift));
}

class DgnReader : public testing::Test {
 protected:
  void SetUp() override {
    const QString converter = QStandardPaths::findExecutable("ogr2ogr");
    if (converter.isEmpty()) GTEST_SKIP() << "ogr2ogr is not installed";
    const QString source = ::test::WriteFile("plan.geojson", R"({"type":"FeatureCollection","features":[
      {"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[0,0],[10,0],[10,10]]}},
      {"type":"Feature","properties":{},"geometry":{"type":"LineString","coordinates":[[100.5,200.25],[150,250]]}},
      {"type":"Feature","properties":{},"geometry":{"type":"Point","coordinates":[5,5]}},
      {"type":"Feature","properties":{},"geometry":{"type":"Polygon","coordinates":[[[0,0],[0,20],[20,20],[20,0],[0,0]]]}}
    ]})");
    m_path = QFileInfo(source).absolutePath() + "/Plan.dgn";
    QProcess process;
    process.start(converter, {m_path, source});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  }

  test::PluginModule m_plugin{"HvnDgn"};
  QString m_path;
};

TEST_F(DgnReader, ReadsWhatTheConverterWrote) {
  EXPECT_TRUE(m_plugin.FF().fileFilter().text.contains("|*.dgn|"));
  const test::PluginModule::Read read = m_plugin.ReadAll(QString(m_path).toUpper());
  ASSERT_GE(read.handle, 0) << read.error;
  ASSERT_EQ(read.elements.size(), 4u);
  EXPECT_EQ(read.elements[0]->GetType(), CAD_TYPE::CAD_POLYLINE);
  EXPECT_EQ(read.elements[0]->GetPoints()->GetPoint(2), CPoint3D(10, 10, 0));
  const geometry::CPolyline& second = *read.elements[1]->GetPoints();
  EXPECT_NEAR(second.GetPointX(0), 100.5, 1e-6);
  EXPECT_NEAR(second.GetPointY(0), 200.25, 1e-6);
  EXPECT_EQ(read.elements[2]->GetType(), CAD_TYPE::CAD_POINT);
  EXPECT_EQ(dynamic_cast<const geometry::CCADPoint&>(*read.elements[2]).m_Point, CPoint3D(5, 5, 0));
  EXPECT_EQ(read.elements[3]->GetNumPoints(), 5);
  EXPECT_EQ(read.elements[3]->GetExtents(), geometry::CRect2D(0, 20, 0, 20));
  EXPECT_EQ(read.elements[3]->GetLayerName(), "0");
}

TEST_F(DgnReader, RefusesACutOffFileAndTheLaterVersion) {
  const QByteArray design = ::test::ReadFile(m_path);
  for (qsizetype length = 0; length < design.size() - 1; length += 97) {
    const test::PluginModule::Read read = m_plugin.ReadAll(::test::WriteFile("cut.dgn", design.left(length)));
    ASSERT_EQ(read.handle, imaging::kNoFile) << length;
    EXPECT_EQ(read.error, kNotUnderstood);
  }
  QByteArray later("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  later += QByteArray(4000, '\0');
  EXPECT_EQ(m_plugin.ReadAll(::test::WriteFile("v8.dgn", later)).error, kNotUnderstood);
  // The first line string claims more words than the file holds.
  qsizetype at = 0;
  while (at + 4 <= design.size() && (design[at + 1] & 0x7F) != 4) {
    at += ((static_cast<std::uint8_t>(design[at + 2]) | static_cast<std::uint8_t>(design[at + 3]) << 8) + 2) * 2;
  }
  ASSERT_LT(at + 4, design.size());
  QByteArray tooLong = design;
  tooLong[at + 2] = '\xff';
  tooLong[at + 3] = '\x7f';
  EXPECT_EQ(m_plugin.ReadAll(::test::WriteFile("long.dgn", tooLong)).error, kNotUnderstood);
}

// An arc's sweep is kept as a sign bit over its size: a clockwise quarter drew as a star across its circle, and an arc
// whose sweep is none, the whole circle, as a dot. One swept beyond a whole turn is the whole circle, where its line
// in the job ran only over the part beyond whole turns, 40° of 400°.
TEST_F(DgnReader, DrawsArcsOfEverySweep) {
  const QByteArray design = ::test::ReadFile(m_path);
  // The first line string runs from (0, 0) to (10, 0): its vertices give the origin and the units a metre.
  const qsizetype line = FindElement(design, kLineStringType);
  ASSERT_LT(line + 52, design.size());
  const double originX = Int32At(design, line + 38);
  const double originY = Int32At(design, line + 42);
  const double perMetre = (Int32At(design, line + 46) - originX) / 10;
  ASSERT_GT(perMetre, 0);
  const qsizetype end = design.lastIndexOf(QByteArray("\xff\xff", 2));

  constexpr std::uint32_t kClockwise = 0x80000000;
  constexpr std::uint32_t kQuarter = 90 * 360000;
  constexpr std::uint32_t kEighth = 45 * 360000;
  const struct {
    std::uint32_t start, sweep;
    geometry::CRect2D extents;  // west, east, south, north about the centre (100, 50)
  } cases[] = {
      {0, kQuarter, {100, 110, 50, 60}},
      {0, kClockwise | kQuarter, {100, 110, 40, 50}},
      {kEighth,
       kClockwise | kQuarter,
       {100 + 10 * std::sqrt(0.5), 110, 50 - 10 * std::sqrt(0.5), 50 + 10 * std::sqrt(0.5)}},
      {0, 0, {90, 110, 40, 60}},
      // Beyond a whole turn, which the ends' angles alone would give as the part beyond it: 40° of 400°.
      {0, 360 * 360000, {90, 110, 40, 60}},
      {0, 400 * 360000, {90, 110, 40, 60}},
      {0, kClockwise | 400 * 360000, {90, 110, 40, 60}},
      {0, 5000 * 360000, {90, 110, 40, 60}},
  };
  for (const auto& test : cases) {
    QByteArray arc;
    AppendWord(arc, 1 | 16 << 8);  // level 1, an arc
    AppendWord(arc, (80 - 4) / 2);
    arc.append(26, '\0');            // the range and the graphic group
    AppendWord(arc, (80 - 32) / 2);  // no attributes
    arc.append(4, '\0');
    AppendInt32(arc, test.start);
    AppendInt32(arc, test.sweep);
    AppendReal(arc, 10 * perMetre);
    AppendReal(arc, 10 * perMetre);
    AppendInt32(arc, 0);
    AppendReal(arc, originX + 100 * perMetre);
    AppendReal(arc, originY + 50 * perMetre);
    ASSERT_EQ(arc.size(), 80);
    QByteArray withArc = design;
    withArc.insert(end, arc);
    const test::PluginModule::Read read = m_plugin.ReadAll(::test::WriteFile("arc.dgn", withArc));
    ASSERT_EQ(read.elements.size(), 5u) << read.error;
    const geometry::CRect2D extents = read.elements.back()->GetExtents();
    SCOPED_TRACE(testing::Message() << "start " << test.start << " sweep " << test.sweep);
    const auto* drawn = dynamic_cast<const geometry::CCADArc*>(read.elements.back().get());
    ASSERT_TRUE(drawn);
    const double turned = (test.sweep & ~kClockwise) / 360000.0;
    EXPECT_NEAR(drawn->GetEndAngle() - drawn->GetStartAngle(), test.sweep == 0 ? 360 : std::min(turned, 360.0), 1e-9)
        << "the angles of the arc's ends, from which its line in the job is made";
    EXPECT_NEAR(extents.minX, test.extents.minX, 1e-6);
    EXPECT_NEAR(extents.maxX, test.extents.maxX, 1e-6);
    EXPECT_NEAR(extents.minY, test.extents.minY, 1e-6);
    EXPECT_NEAR(extents.maxY, test.extents.maxY, 1e-6);
  }
}

}  // namespace
}  // namespace basemaps
