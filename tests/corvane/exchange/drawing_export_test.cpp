/*
 * Writes a small job to a DXF drawing and judges the file by what independent readers, a Python
 * script using ezdxf and the ogrinfo tool, find in it. The fixture builds the same points, layers
 * and two lines for each test over a file that already holds "old"; a test may add to the job
 * before it exports. Expected positions, bulges and centres are worked out from the geometry
 * rather than taken from the exporter, except the spiral's end. The last two tests check what is
 * on disk after an export that fails, is refused or is cancelled.
 */
#include "corvane/exchange/drawing_export.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "corvane/document/job_layers.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/selection.h"
#include "jobfile/records/point_records.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

/// Reads a drawing with another library, audits it and reports what it found as JSON.
constexpr const char* kReadDrawing = R"(
import sys, json, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
msp = doc.modelspace()
def xy(v): return [round(v[0], 6), round(v[1], 6)]
found = {'errors': len(auditor.errors), 'layers': sorted(l.dxf.name for l in doc.layers),
         'points': [[e.dxf.layer] + list(e.dxf.location) for e in msp.query('POINT')], 'inserts': [], 'lines': []}
for insert in msp.query('INSERT'):
  found['inserts'].append({'layer': insert.dxf.layer, 'at': list(insert.dxf.insert),
                           'attribs': {a.dxf.tag: [a.dxf.text] + xy(a.dxf.insert) for a in insert.attribs}})
for line in msp.query('POLYLINE'):
  arcs = [e for e in line.virtual_entities() if e.dxftype() == 'ARC']
  found['lines'].append({'layer': line.dxf.layer, 'vertices': [list(v.dxf.location) for v in line.vertices],
                         'bulges': [v.dxf.bulge for v in line.vertices],
                         'centres': [xy(a.dxf.center) + [round(a.dxf.radius, 6)] for a in arcs]})
print(json.dumps(found))
)";

// Only /usr/bin is searched for python3, not the PATH. An empty object comes back if it isn't
// there, and also after a script that fails or runs over a minute, which is recorded as a test
// failure first. Callers must therefore test for empty before they look at values.
QJsonObject ReadWithEzdxf(const QString& path) {
  const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
  if (python.isEmpty()) return {};
  QProcess process;
  // The arguments go as a list without a shell, so neither the script nor the path needs quoting.
  // After -c the path is the script's sys.argv[1].
  process.start(python, {"-c", kReadDrawing, path});
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    ADD_FAILURE() << process.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// A missing key or a value that is no array gives an empty list, so a comparison fails instead of
// reading past the end.
QVariantList List(const QJsonValue& value) {
  return value.toArray().toVariantList();
}

class DrawingExport : public testing::Test {
 protected:
  void SetUp() override {
    const CDbId edge = JobLayers(job).AddLayer("Road Edge");
    // Differs from the first layer in letter case and in its outer blanks, so both names come down
    // to the same DXF layer, where case doesn't count.
    const CDbId lowerEdge = JobLayers(job).AddLayer(" road edge ");
    const CDbId defaultLayer = JobLayers(job).AddLayer("0");
    CPointRecord& named = job.AddPoint("100", {100, 200, 10});
    ASSERT_TRUE(JobPointStore(job).SetPointLayer(named, edge));
    AddCode(named, "EP", "st");
    AddCode(named, "TREE", "");
    ASSERT_TRUE(JobPointStore(job).SetPointLayer(job.AddPoint("101", {300, 400}), lowerEdge));
    ASSERT_TRUE(JobPointStore(job).SetPointLayer(job.AddPoint("102", {50, 60, 1}), defaultLayer));

    // Straight 1-2, an arc turning left about C1 and one turning right about C2, each a quarter circle.
    job.AddPoint("1", {1000, 1000, 5});
    // The arcs have radius 10. From 2, south of C1, to 3, east of it, is a quarter turn
    // counter-clockwise; from 3, west of C2, to 4, north of it, is one clockwise. The two
    // therefore need bulges of opposite sign.
    job.AddPoint("2", {1010, 1000, 5});
    job.AddPoint("C1", {1010, 1010});
    job.AddPoint("3", {1020, 1010, 5});
    job.AddPoint("C2", {1030, 1010});
    job.AddPoint("4", {1030, 1020, 5});
    CPolyRecord line(PolyKind::Polyline);
    line.SetName("Kerb");
    line.SetLayerId(edge);
    line.SetColour(0x0000FF);  // red
    ASSERT_TRUE(line.AppendPoint(job.Point("1")));
    ASSERT_TRUE(line.AppendPoint(job.Point("2")));
    ASSERT_TRUE(line.AppendArcAroundCentre(job.Point("2"), job.Point("C1"), job.Point("3"), Turn::Left));
    ASSERT_TRUE(line.AppendArcAroundCentre(job.Point("3"), job.Point("C2"), job.Point("4"), Turn::Right));
    ASSERT_TRUE(job.Polylines().SavePolyline(line));

    CPolyRecord spiral(PolyKind::Alignment);
    spiral.SetName("Transition");
    spiral.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
    spiral.SetStartLocation({5000, 3000});
    spiral.AppendAlignmentSegment(std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, CLocation(5000, 3000), 0.0,
                                                                     60, 200, SpiralSense::Entry, Turn::Left));
    // Kept from the segment itself, to be compared with the last vertex in the drawing.
    m_spiralEnd = spiral.GetLastSegment()->GetEndLocation();
    ASSERT_TRUE(job.Polylines().SavePolyline(spiral));
  }

  // Codes are tied to a point through its metadata id. Several may share one point, and the label
  // joins them in the order added, each followed by its command: "EP" with "st" and then "TREE"
  // with none reads "EP st TREE".
  void AddCode(const CPointRecord& owner, const char* code, const char* command) {
    auto& feature = job.Add<CSurveyFileRecordFeature>();
    feature.m_pointMetadata = owner.GetMetaDataId();
    feature.m_userCodeName = code;
    feature.m_autolineCode = command;
  }

  // The selection is made at the call, so points and lines that a test has added to the job are
  // exported too.
  [[nodiscard]] DrawingExportResult Export(const DrawingExportOptions& options) {
    CSelection selection(&job.GetRecordDatabase());
    selection.SelectAllOfKind(RecordKind::Point | RecordKind::Polyline);
    return WriteDrawingFile(job, path, selection, options);
  }

  JobBuilder job;
  // The old content makes each export replace an existing file, and shows afterwards whether a
  // failed one has touched it.
  QString path = test::WriteFile("drawing.dxf", "old");
  CLocation m_spiralEnd;
};

TEST_F(DrawingExport, AnotherReaderFindsThePointsLayersLabelsAndCurves) {
  ASSERT_EQ(Export({.nameBlocks = true, .descriptions = true, .textHeight = 2, .lineSpacing = 1}),
            DrawingExportResult::Written);
  const QJsonObject found = ReadWithEzdxf(path);
  if (found.isEmpty()) GTEST_SKIP() << "ezdxf is not installed";
  EXPECT_EQ(found["errors"].toInt(), 0);
  // Blanks become "_", "0" is the default layer, and of two names that differ in case only the first is a layer.
  const QStringList layers = found["layers"].toVariant().toStringList();
  EXPECT_TRUE(layers.contains("Road_Edge")) << layers.join(",").toStdString();
  EXPECT_FALSE(layers.contains("road_edge", Qt::CaseSensitive));
  EXPECT_EQ(layers.count("0"), 1);

  const QJsonArray inserts = found["inserts"].toArray();
  ASSERT_GE(inserts.size(), 3);
  const QJsonObject first = inserts[0].toObject();
  EXPECT_EQ(first["layer"].toString(), "Road_Edge");
  EXPECT_EQ(List(first["at"]), (QVariantList{100.0, 200.0, 10.0}));
  const QJsonObject attributes = first["attribs"].toObject();
  EXPECT_EQ(List(attributes["POINT_NUMBER"]), (QVariantList{"100", 101.0, 200.5}));
  // The description stands 3 below the point number, 200.5 against 197.5, which equals the text
  // height of 2 plus the line spacing of 1.
  EXPECT_EQ(List(attributes["DESCRIPTION"]), (QVariantList{"EP st TREE", 101.0, 197.5}));
  const QJsonObject second = inserts[1].toObject();
  EXPECT_EQ(second["layer"].toString(), "road_edge");                // the entity keeps its own letter case
  EXPECT_EQ(List(second["at"]), (QVariantList{300.0, 400.0, 0.0}));  // no elevation
  EXPECT_EQ(inserts[2].toObject()["layer"].toString(), "0");

  const QJsonArray lines = found["lines"].toArray();
  ASSERT_EQ(lines.size(), 2);
  const QJsonObject kerb = lines[0].toObject();
  EXPECT_EQ(kerb["layer"].toString(), "Road_Edge");
  // A bulge is the tangent of a quarter of the arc's angle, positive counter-clockwise: for 90
  // degrees tan(22.5°), about 0.414. It belongs to the vertex where the arc begins, so the arcs
  // from 2 and 3 are at indices 1 and 2.
  const double quarter = std::tan(M_PI / 8);
  const QVariantList bulges = List(kerb["bulges"]);
  // The script takes bulges and vertices from the same list, so this length also covers the vertex
  // read at index 3.
  ASSERT_EQ(bulges.size(), 4);
  EXPECT_NEAR(bulges[1].toDouble(), quarter, 1e-9);
  EXPECT_NEAR(bulges[2].toDouble(), -quarter, 1e-9);
  EXPECT_EQ(List(kerb["vertices"])[3].toList(), (QVariantList{1030.0, 1020.0, 5.0}));
  // The reader works the centres out again from vertices and bulges, so a wrong sign or size would
  // move them. The straight yields no arc, which leaves two.
  const QVariantList centres = List(kerb["centres"]);
  ASSERT_EQ(centres.size(), 2);
  EXPECT_EQ(centres[0].toList(), (QVariantList{1010.0, 1010.0, 10.0}));
  EXPECT_EQ(centres[1].toList(), (QVariantList{1030.0, 1010.0, 10.0}));

  // The spiral, which has no profile, as 20 chords at the unset elevation.
  const QVariantList spiral = List(lines[1].toObject()["vertices"]);
  ASSERT_EQ(spiral.size(), 21);
  EXPECT_EQ(spiral[0].toList(), (QVariantList{5000.0, 3000.0, 0.0}));
  EXPECT_NEAR(spiral[20].toList()[0].toDouble(), m_spiralEnd.x, 1e-6);
  EXPECT_NEAR(spiral[20].toList()[1].toDouble(), m_spiralEnd.y, 1e-6);
  // Halfway along, on the clothoid A² = RL = 12000: x = s - s^5/(40 A^4), y = s^3/(6 A²) - s^7/(336 A^6).
  const double s = 30;
  const double a2 = 200.0 * 60;
  const QVariantList middle = spiral[10].toList();
  // The 20 chords split the length of 60 into steps of 3, so vertex 10 is at s = 30. The formulas
  // give about (5029.9958, 3000.3750); the shortening of 0.0042 in x is well above the tolerance,
  // so leaving it out would fail.
  EXPECT_NEAR(middle[0].toDouble(), 5000 + s - std::pow(s, 5) / (40 * a2 * a2), 1e-4);
  EXPECT_NEAR(middle[1].toDouble(), 3000 + std::pow(s, 3) / (6 * a2) - std::pow(s, 7) / (336 * a2 * a2 * a2), 1e-4);
}

// A round lot's boundary, one arc from its corner round the whole circle back to it, was written as one vertex with a
// bulge of 1.6e16 towards itself, which drawing programs draw as nothing: the lot was gone from the drawing.
TEST_F(DrawingExport, AWholeCircleIsDrawnAsItsTwoHalves) {
  job.AddPoint("R", {2000, 1000, 7});
  for (const Turn turn : {Turn::Left, Turn::Right}) {
    CPolyRecord lot(PolyKind::Polyline);
    lot.SetName("Round lot");
    lot.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
    lot.AppendSegment(std::make_unique<CArcSegment>(job.Point("R"), CLocation(2000, 1010), job.Point("R"), turn));
    ASSERT_TRUE(job.Polylines().SavePolyline(lot));
  }
  ASSERT_EQ(Export({}), DrawingExportResult::Written);
  const QJsonObject found = ReadWithEzdxf(path);
  if (found.isEmpty()) GTEST_SKIP() << "ezdxf is not installed";
  const QJsonArray lines = found["lines"].toArray();
  ASSERT_EQ(lines.size(), 4);
  for (const int index : {2, 3}) {
    SCOPED_TRACE(index);
    const QJsonObject lot = lines[index].toObject();
    const double sense = index == 2 ? 1 : -1;
    const auto numbers = [](const QJsonValue& value) {
      std::vector<double> all;
      for (const QJsonValue& number : value.toArray()) all.push_back(number.toDouble());
      return all;
    };
    // Half a circle has the bulge tan(45°) = 1, while a whole one would need tan(90°). The last
    // vertex starts no arc and has 0. The script doesn't round bulges and the comparison is exact,
    // so a value such as 0.9999999999999999 would fail.
    EXPECT_EQ(numbers(lot["bulges"]), (std::vector{sense, sense, 0.0}));
    const QJsonArray vertices = lot["vertices"].toArray();
    ASSERT_EQ(vertices.size(), 3);
    EXPECT_EQ(numbers(vertices[1]), (std::vector{2000.0, 1020.0, 7.0}));  // across the circle from its corner
    const QJsonArray centres = lot["centres"].toArray();
    ASSERT_EQ(centres.size(), 2);
    for (const QJsonValue& centre : centres) EXPECT_EQ(numbers(centre), (std::vector{2000.0, 1010.0, 10.0}));
  }
}

TEST_F(DrawingExport, PlainPointsNeedNoSizesAndOgrOpensTheDrawing) {
  ASSERT_EQ(Export({}), DrawingExportResult::Written);
  const QJsonObject found = ReadWithEzdxf(path);
  // An empty result leaves out only this half; the check with ogrinfo still runs.
  if (!found.isEmpty()) {
    EXPECT_EQ(found["errors"].toInt(), 0);
    EXPECT_EQ(found["inserts"].toArray().size(), 0);
    const QJsonArray points = found["points"].toArray();
    ASSERT_EQ(points.size(), 9);  // the curve centres are points of the job too
    EXPECT_EQ(points[0].toArray().toVariantList(), (QVariantList{"Road_Edge", 100.0, 200.0, 10.0}));
  }

  const QString ogrinfo = QStandardPaths::findExecutable("ogrinfo");
  if (ogrinfo.isEmpty()) GTEST_SKIP() << "ogrinfo is not installed";
  QProcess process;
  process.start(ogrinfo, {"-ro", "-al", "-so", path});
  ASSERT_TRUE(process.waitForFinished(60000));
  const QByteArray report = process.readAllStandardOutput();
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  // Nine points and two lines, each counted as one feature.
  EXPECT_TRUE(report.contains("Feature Count: 11")) << report.toStdString();
}

TEST_F(DrawingExport, AFailedOrRefusedWriteLeavesTheOldFile) {
  {
    // The block ends the disk's lifetime before the old file is read and the next one is set up.
    const test::FullDisk disk(100);
    EXPECT_EQ(Export({}), DrawingExportResult::Failed);
  }
  EXPECT_EQ(test::ReadFile(path), "old");
  // A file stands where the path needs a folder, so the drawing can't be opened for writing.
  path = test::WriteFile("folder/none", {}) + "/drawing.dxf";
  EXPECT_EQ(Export({}), DrawingExportResult::CannotOpen);
}

TEST_F(DrawingExport, ACancelledDrawingLeavesNoFile) {
  // The fixture's old file must go first, or the last check would find it whatever the export did.
  QFile::remove(path);
  test::Surveyor surveyor;
  // The progress box is pumped between points, though not sooner after the last pump than a moment, which the held
  // clock lets pass: so the tap lands while the drawing is being written, whatever ran before.
  const test::HeldClock clock;
  clock.Advance(1s);
  // The timer can fire only when events are processed, and in this test that happens inside the
  // export, so the tap can't come before it starts.
  QTimer::singleShot(0, [&] { surveyor.Cancel(); });
  EXPECT_EQ(Export({}), DrawingExportResult::Cancelled);
  EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
}  // namespace corvane
