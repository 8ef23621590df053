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

}  // namespace
}  // namespace basemaps
