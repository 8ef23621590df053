/*
 * Drives the DXF writer through whole drawings and judges the result three ways: by the raw bytes
 * on disk, by reading the file back with ReadDxfFile, and by a Python script using ezdxf. The
 * writer takes its calls in a fixed order: open, header, layers, blocks, entities, end of file,
 * close. The target path keeps its former content until Close succeeds on a complete drawing.
 * WriteDrawing supplies one drawing to the read-back test and to the ezdxf test, so a change to
 * its coordinates, layers or texts must be carried into the expectations of both.
 */
#include "basemaps/dxf/dxf_writer.h"

#include <cmath>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "basemaps/dxf/dxf_reader.h"
#include "geometry/elements/block.h"
#include "geometry/elements/shapes.h"
#include "platform/unset.h"
#include "support/test_kit.h"

namespace basemaps {
namespace {

using geometry::CPoint3D;

// The bulge describes the segment that starts at this vertex: it is the tangent of a quarter of
// the arc's angle, positive when the arc turns left. Zero gives a straight line, and 1 a half
// circle, since tan(180° / 4) = 1.
std::unique_ptr<CDxfVertex> Vertex(double x, double y, double z, double bulge = 0) {
  return std::make_unique<CDxfVertex>(CPoint3D(x, y, z), bulge);
}

/// A drawing in the order the coordinate export writes one: two layers, the name block, a point, a named point, a
/// level line with a half circle and a rising one with a quarter circle.
bool WriteDrawing(CDxfFile& file) {
  // The chain stops at the first refused call, and ok carries that failure to the final return, so
  // later sections are not attempted.
  bool ok = file.WriteHeader() && file.WriteBeginLayerSection() && file.WriteDefaultLayer() &&
            file.WriteLayer({"Road Edge", 7}) && file.WriteLayer({"Trees", 3}) && file.WriteEndLayerSection() &&
            file.WriteBeginBlocksSection() &&
            file.WriteBeginBlock({{0, 0, 0}, "POINTNAMEBLOCK", "POINTNAMEBLOCK", 0}) &&
            file.WriteBlockEntity(CDxfPoint(0, 0, 0)) &&
            file.WriteBlockAttribDef({{0, 0, 0}, 5.0, "POINT_NUMBER", "1", "POINT_NUMBER"}) && file.WriteEndBlock() &&
            file.WriteEndBlocksSection() && file.WriteBeginEntities();

  CDxfPoint point(100.5, 200.25, platform::kUnset);
  point.SetLayer("Trees");
  ok = ok && file.WriteEntity(point);

  // The insert refers to the block by the name defined above, and its attribute carries the tag of
  // that block's attribute definition. The attribute has to come between WriteInsertEntity and
  // WriteEndInsert.
  CDxfInsert insert({300, 400, 12.5}, "POINTNAMEBLOCK", true);
  insert.SetLayer("Trees");
  // DXF puts each value on a line of its own, so a raw line break in the text would throw the
  // following group codes out of step. Both users of this drawing expect "17 A".
  CDxfAttrib name({301, 399, 12.5}, 2, "POINT_NUMBER", "17\nA");
  name.SetLayer("Trees");
  ok = ok && file.WriteInsertEntity(insert) && file.WriteInsertAttrib(name) && file.WriteEndInsert("Trees");

  CDxfPolyline level;
  level.SetLayer("Road Edge");
  level.SetColor(CDxfEntity::GetNearestColorIndex(platform::MakeColor(255, 0, 0)));
  level.AddVertex(Vertex(0, 0, 5, 1));  // a half circle to the left, centre (5, 0)
  level.AddVertex(Vertex(10, 0, 5));
  // The two ends differ in height, 0 and 9, unlike the level line, whose vertices are both at 5.
  CDxfPolyline rising;
  rising.SetLayer("Road Edge");
  // A quarter of 90° is 22.5°, or π/8, which makes the bulge about 0.414.
  rising.AddVertex(Vertex(0, 0, 0, std::tan(M_PI / 8)));  // a quarter circle about (0, 10)
  rising.AddVertex(Vertex(10, 10, 9));
  return ok && file.WriteEntity(level) && file.WriteEntity(rising) && file.WriteEndEntities() && file.WriteEndFile();
}

TEST(DxfWriter, WritesWhatTheReaderFinds) {
  // With a decimal comma in force, a number formatted by the locale would come out as 100,5, which
  // a DXF reader cannot take as a number.
  const test::DecimalCommaLocale comma;
  const QString path = test::WriteFile("export.dxf", "old");
  CDxfFile file;
  ASSERT_TRUE(file.Open(path, CDxfFile::kModeWrite, true));
  ASSERT_TRUE(WriteDrawing(file));
  EXPECT_EQ(test::ReadFile(path), "old");  // nothing is written before the drawing is complete
  ASSERT_TRUE(file.Close());
  const QByteArray text = test::ReadFile(path);
  EXPECT_TRUE(text.contains("\r\n100.5\r\n"));
  EXPECT_FALSE(text.contains("100,5"));

  Drawing drawing;
  VectorError error;
  ASSERT_TRUE(ReadDxfFile(path, drawing, error));
  // Layers and the block definition are not elements of their own, and the named point counts once
  // together with its attribute.
  ASSERT_EQ(drawing.size(), 4u);
  const auto& point = dynamic_cast<const geometry::CCADPoint&>(*drawing[0]);
  EXPECT_EQ(point.m_Point, CPoint3D(100.5, 200.25, platform::kUnset));  // written in plan, read without a height
  EXPECT_EQ(point.GetLayerName(), "Trees");
  // The point was given no colour, so it shows that of its layer: Trees has index 3, which is
  // green.
  EXPECT_EQ(point.GetFgColor(), platform::MakeColor(0, 255, 0));

  const auto& named = dynamic_cast<const geometry::CCADBlock&>(*drawing[1]);
  // The block's own point comes first and the attribute's text second; the attribute definition
  // adds no third element.
  ASSERT_EQ(named.GetNumElements(), 2);
  EXPECT_EQ(named.GetElement(1)->GetText(), "17 A");  // one line

  const geometry::CPolyline& level = *drawing[2]->GetPoints();
  ASSERT_EQ(level.GetNumPoints(), 2);
  // Both ends lie at the same height, so the arc survives as a bulge instead of being split into
  // chords.
  EXPECT_EQ(level.GetPointBulgeFactor(0), 1);
  EXPECT_EQ(level.GetPoint(1).z(), 5);
  EXPECT_EQ(drawing[2]->GetLayerName(), "Road Edge");
  EXPECT_EQ(drawing[2]->GetFgColor(), platform::MakeColor(255, 0, 0));

  // Rising, the quarter circle becomes chords of at most five degrees that keep to the arc.
  const geometry::CPolyline& rising = *drawing[3]->GetPoints();
  ASSERT_EQ(rising.GetNumPoints(), 90 / 5 + 1);
  for (int i = 0; i < rising.GetNumPoints(); ++i) {
    EXPECT_NEAR(std::hypot(rising.GetPointX(i), rising.GetPointY(i) - 10), 10, 1e-9) << i;
    // The height grows evenly over the 18 chords: point 6, for instance, lies at 9 * 6 / 18 = 3.
    EXPECT_NEAR(rising.GetPointZ(i), 9.0 * i / 18, 1e-9);
    EXPECT_EQ(rising.GetPointBulgeFactor(i), 0);
  }
}

// A release 12 drawing is in the code page that its header names: a letter of it is its byte there, and any other
// letter the drawing format's "\U+hhhh", which the reader gives back as the letter, in a name as in a text.
TEST(DxfWriter, KeepsEveryLetterInTheCodePageThatItsHeaderNames) {
  // The first and fourth letters exist in code page 1250 but not in 1252, while the two o's with
  // accents exist in both, so one name exercises both ways of writing a letter.
  const QString layer = QStringLiteral("\u0141\u00f3d\u017a B\u00f6schung");
  const QString label = QStringLiteral("\u00dc1 \U0001F333");
  // 65001 is UTF-8, for which the header and bytes expected below are the same as for 1252.
  for (const int codePage : {1252, 1250, 65001}) {
    SCOPED_TRACE(codePage);
    const QString path = test::WriteFile("letters.dxf", {});
    CDxfFile file;
    file.SetCodePage(codePage);
    ASSERT_TRUE(file.Open(path, CDxfFile::kModeWrite, true));
    CDxfInsert insert({300, 400, 12.5}, "POINTNAMEBLOCK", true);
    insert.SetLayer(layer);
    CDxfAttrib name({301, 399, 12.5}, 2, "POINT_NUMBER", label);
    name.SetLayer(layer);
    ASSERT_TRUE(file.WriteHeader() && file.WriteBeginLayerSection() && file.WriteDefaultLayer() &&
                file.WriteLayer({layer, 7}) && file.WriteEndLayerSection() && file.WriteBeginBlocksSection() &&
                file.WriteBeginBlock({{0, 0, 0}, "POINTNAMEBLOCK", "POINTNAMEBLOCK", 0}) &&
                file.WriteBlockEntity(CDxfPoint(0, 0, 0)) &&
                file.WriteBlockAttribDef({{0, 0, 0}, 5.0, "POINT_NUMBER", "1", "POINT_NUMBER"}) &&
                file.WriteEndBlock() && file.WriteEndBlocksSection() && file.WriteBeginEntities() &&
                file.WriteInsertEntity(insert) && file.WriteInsertAttrib(name) && file.WriteEndInsert(layer) &&
                file.WriteEndEntities() && file.WriteEndFile() && file.Close());
    const QByteArray text = test::ReadFile(path);
    const bool isCentralEuropean = codePage == 1250;
    EXPECT_TRUE(
        text.contains(isCentralEuropean ? "$DWGCODEPAGE\r\n3\r\nANSI_1250\r\n" : "$DWGCODEPAGE\r\n3\r\nANSI_1252\r\n"));
    // The literals are split because a hex escape takes in every hex digit that follows: "\xf3d"
    // would be read as one escape, not as a byte and the letter d.
    EXPECT_TRUE(text.contains(isCentralEuropean ? "\xa3\xf3"
                                                  "d\x9f"
                                                : "\\U+0141\xf3"
                                                  "d\\U+017A"))
        << text.toStdString();
    // The tree lies beyond U+FFFF, so it is written as its two UTF-16 halves, D83C and DF33. The
    // reader has to join them again for the label to compare equal below.
    EXPECT_TRUE(
        text.contains("\xdc"
                      "1 \\U+D83C\\U+DF33"))
        << text.toStdString();

    Drawing drawing;
    VectorError error;
    ASSERT_TRUE(ReadDxfFile(path, drawing, error));
    ASSERT_EQ(drawing.size(), 1u);
    EXPECT_EQ(drawing[0]->GetLayerName(), layer);
    const auto& named = dynamic_cast<const geometry::CCADBlock&>(*drawing[0]);
    ASSERT_EQ(named.GetNumElements(), 2);
    EXPECT_EQ(named.GetElement(1)->GetText(), label);
  }
}

TEST(DxfWriter, RefusesWritesOutOfPlaceAndKeepsTheOldFileUntilTheEnd) {
  const QString path = test::WriteFile("export.dxf", "old");
  CDxfFile file;
  // No file is open yet, so even the first call of the sequence is refused.
  EXPECT_FALSE(file.WriteHeader());
  // The first path treats an existing file as a folder, and the second lies in a folder that does
  // not exist. The same object can still open a good path afterwards.
  EXPECT_FALSE(file.Open(path + "/inside.dxf", CDxfFile::kModeWrite, true));
  EXPECT_FALSE(file.Open(test::WriteFile("x", {}) + "-folder/none/export.dxf", CDxfFile::kModeWrite, true));
  ASSERT_TRUE(file.Open(path, CDxfFile::kModeWrite, true));
  EXPECT_TRUE(file.WriteHeader());
  // Only the header has been written, so neither an entity nor the end of the file is in place
  // here.
  EXPECT_FALSE(file.WriteEntity(CDxfPoint(0, 0, 0)));
  EXPECT_FALSE(file.WriteEndFile());
  // Close reports the incomplete drawing and leaves the old content alone. It also ends the
  // writing, so the WriteHeader after it is refused.
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(test::ReadFile(path), "old");
  EXPECT_FALSE(file.WriteHeader());
}

TEST(DxfWriter, CleansLayerNames) {
  EXPECT_EQ(CDxfFile::CleanLayerName("Road Edge"), "Road Edge");
  // Slash, colon, asterisk and tab each become one underscore, whereas the space in the name above
  // stays. An empty name becomes "0", the default layer of DXF.
  EXPECT_EQ(CDxfFile::CleanLayerName("a/b:c*d\te"), "a_b_c_d_e");
  EXPECT_EQ(CDxfFile::CleanLayerName(""), "0");
  EXPECT_EQ(CDxfEntity::GetNearestColorIndex(platform::MakeColor(0, 0, 255)), 5);
  EXPECT_EQ(CDxfEntity::GetNearestColorIndex(platform::MakeColor(255, 255, 255)), 255);
}

TEST(DxfWriter, WritesADrawingThatAnotherReaderAudits) {
  // Given a list of folders, findExecutable searches only those and not the PATH.
  const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  const QString path = test::WriteFile("export.dxf", {});
  CDxfFile file;
  ASSERT_TRUE(file.Open(path, CDxfFile::kModeWrite, true));
  ASSERT_TRUE(WriteDrawing(file));
  ASSERT_TRUE(file.Close());

  // The script prints a single JSON object. virtual_entities turns the polyline's bulges into
  // arcs, so the centre is worked out by ezdxf independently of this code; without an arc it is
  // null and the last expectation fails.
  const char* script = R"(
import sys, json, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
msp = doc.modelspace()
inserts = msp.query('INSERT')
level = msp.query('POLYLINE')[0]
arcs = [e for e in level.virtual_entities() if e.dxftype() == 'ARC']
print(json.dumps({
  'errors': len(auditor.errors),
  'layers': sorted(layer.dxf.name for layer in doc.layers),
  'point': list(msp.query('POINT')[0].dxf.location)[:2],
  'attribute': inserts[0].get_attrib_text('POINT_NUMBER'),
  'centre': list(arcs[0].dxf.center)[:2] if arcs else None,
}))
)";
  QProcess process;
  process.start(python, {"-c", script, path});
  // False if python did not start or is still running after 60 seconds, so the exit code is read
  // only from a finished process.
  ASSERT_TRUE(process.waitForFinished(60000));
  // An absent ezdxf skips the test, as an absent python3 does.
  if (process.exitCode() != 0 && process.readAllStandardError().contains("No module named")) GTEST_SKIP();
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QJsonObject found = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
  EXPECT_EQ(found["errors"].toInt(), 0);
  const QStringList layers = found["layers"].toVariant().toStringList();
  // Checked by containment because the list also holds layers other than these two, such as the
  // default one.
  EXPECT_TRUE(layers.contains("Road Edge") && layers.contains("Trees")) << layers.join(",").toStdString();
  EXPECT_EQ(found["point"].toVariant().toList(), (QVariantList{100.5, 200.25}));
  EXPECT_EQ(found["attribute"].toString(), "17 A");
  // A half circle has its centre in the middle of its chord, here from (0, 0) to (10, 0).
  EXPECT_EQ(found["centre"].toVariant().toList(), (QVariantList{5.0, 0.0}));
}

}  // namespace
}  // namespace basemaps
