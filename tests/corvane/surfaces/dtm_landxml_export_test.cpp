/*
 * Checks the LandXML written for a surface, both as exact lines of text and by reading the file
 * back through CLandXML. SurfaceOf builds the surface in memory and CollectVertices gathers its
 * corners; the tests pass those on to LandXmlSurfaceText or WriteLandXml only once that has
 * succeeded. Faces name points by number, so the corners must come from the very surface being
 * written.
 */
#include "corvane/surfaces/dtm_landxml_export.h"

#include <QDate>
#include <QProcess>

#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/surfaces/dtm.h"
#include "platform/text/xml_encoding.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

/// A surface of the triangles given corner by corner, normalised and sorted as a job holds them.
std::unique_ptr<CDtm> SurfaceOf(const std::vector<std::array<DtmVertex, 3>>& corners, const QString& name) {
  DTM_HEADER header;
  std::vector<DTM_TRIANGLE> triangles;
  for (const auto& three : corners) {
    DTM_TRIANGLE triangle;
    triangle.vertices = three;
    // Normalising comes before the sort, which reads vertices[0] as the northernmost corner. The
    // one header is passed for every triangle, so that it ends up with the bounds of them all.
    CDtm::NormaliseTriangle(triangle, header);
    triangles.push_back(triangle);
  }
  std::ranges::stable_sort(triangles, {}, [](const DTM_TRIANGLE& t) { return t.vertices[0].northing; });
  auto surface = std::make_unique<CDtm>(CDbId(1));
  surface->SetImportedTriangles(SurfaceSourceType::LandXml, header, std::move(triangles));
  QString error;
  EXPECT_TRUE(surface->BuildImported(error)) << error.toStdString();
  surface->SetName(name);
  return surface;
}

QStringList LinesOf(const QByteArray& text) {
  QStringList lines = QString::fromLatin1(text).split(QStringLiteral("\r\n"));
  // Text that ends in CR LF splits with an empty string last, which is taken off here so that
  // callers see only real lines.
  EXPECT_EQ(lines.takeLast(), QString()) << "every line ends in CR LF";
  return lines;
}

QStringList Matching(const QStringList& lines, const QString& start) {
  QStringList found;
  for (const QString& line : lines) {
    // Trimming serves the comparison only: lines are returned with their tabs, so indentation is
    // tested too. The space that ends a start such as "<P " keeps out elements whose longer names
    // begin alike.
    if (line.trimmed().startsWith(start)) found.append(line);
  }
  return found;
}

bool IsWellFormed(const QString& path) {
  QProcess lint;
  // If xmllint is not installed, waitForFinished gives false and the tests that call this fail. It
  // checks the syntax alone, not the LandXML schema.
  lint.start("xmllint", {"--noout", path});
  return lint.waitForFinished(30000) && lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
}

TEST(SurfaceLandXmlExport, WritesEachCornerOnceInNorthingOrderAndTheFacesThatNameThem) {
  // Two triangles over the square of 10 that share the diagonal from (0, 0) to (10, 10), all below sea level.
  const auto surface =
      SurfaceOf({{DtmVertex{0, 0, -5}, {0, 10, -4}, {10, 10, -3}}, {DtmVertex{0, 0, -5}, {10, 10, -3}, {10, 0, -2.5}}},
                "  Ground <north> & \"east\" ");
  SurfaceCorners corners;
  ASSERT_TRUE(CollectVertices(*surface, corners));
  const QStringList lines = LinesOf(LandXmlSurfaceText(*surface, corners, {}, 1252));

  EXPECT_EQ(lines[0], R"(<?xml version="1.0" encoding="windows-1252"?>)");
  // Six corners become four points, numbered by northing and then easting, so (0, 10) is 2 and
  // (10, 0) is 3.
  EXPECT_EQ(Matching(lines, "<P "), QStringList({"\t\t\t\t\t<P id=\"1\">0.0000000 0.0000000 -5.0000000</P>",
                                                 "\t\t\t\t\t<P id=\"2\">0.0000000 10.0000000 -4.0000000</P>",
                                                 "\t\t\t\t\t<P id=\"3\">10.0000000 0.0000000 -2.5000000</P>",
                                                 "\t\t\t\t\t<P id=\"4\">10.0000000 10.0000000 -3.0000000</P>"}));
  // Each triangle from its most northerly corner, then its most southerly (of two, the later); lines in text order.
  EXPECT_EQ(Matching(lines, "<F>"), QStringList({"\t\t\t\t\t<F>4 1 3</F>", "\t\t\t\t\t<F>4 2 1</F>"}));
  EXPECT_EQ(Matching(lines, "<Definition"),
            QStringList({"\t\t\t<Definition surfType=\"TIN\" elevMax=\"-2.5000000\" elevMin=\"-5.0000000\">"}));
  EXPECT_EQ(Matching(lines, "<Surface "),
            QStringList({"\t\t<Surface name=\"Ground &lt;north&gt; &amp; &quot;east&quot;\">"}));
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  EXPECT_TRUE(lines[1].contains(QStringLiteral("date=\"%1\"").arg(today))) << "no job file: the current date";
  EXPECT_TRUE(Matching(lines, "<Application")[0].contains(QStringLiteral("timeStamp=\"%1T").arg(today)));

  // What is written reads back as the same surface.
  const QString path = test::WriteFile("Site_Ground.xml", {});
  ASSERT_EQ(WriteLandXml(path, *surface, corners, {}), SurfaceFileWrite::Written);
  EXPECT_TRUE(IsWellFormed(path));
  CLandXML document;
  QString error;
  QStringList names;
  ASSERT_TRUE(ListLandXmlSurfaces(document, path, error, names)) << error.toStdString();
  ASSERT_EQ(names.size(), 1);
  CDtm copy{CDbId(1)};
  copy.SetLandXmlSurfaceName(names[0]);
  ASSERT_TRUE(copy.ImportLandXmlSurface(document, path, error)) << error.toStdString();
  ASSERT_EQ(copy.GetTriangleCount(), 2);
  // East of the diagonal z = -5 + 0.1 N + 0.1 E; west of it z = -5 + 0.25 N - 0.05 E.
  double elevation = 0;
  // Easting comes first here, unlike in DtmVertex. The two locations mirror each other across the
  // diagonal, so an import that swapped the axes would give -3.35 for this one instead of -4.1.
  ASSERT_TRUE(copy.GetElevation({7, 2}, &elevation));
  EXPECT_NEAR(elevation, -4.1, 1e-9);
  ASSERT_TRUE(copy.GetElevation({2, 7}, &elevation));
  EXPECT_NEAR(elevation, -3.35, 1e-9);
}

// The file is in the code page of the program's texts, where a letter beyond it was written as "?".
TEST(SurfaceLandXmlExport, KeepsEveryLetterOfTheSurfaceName) {
  const QString name = QStringLiteral("\u0141\u00f3d\u017a ground");
  const auto surface = SurfaceOf({{DtmVertex{0, 0, 1}, {0, 10, 2}, {10, 10, 3}}}, name);
  SurfaceCorners corners;
  ASSERT_TRUE(CollectVertices(*surface, corners));
  const QString path = test::WriteFile("Site_Lodz.xml", {});
  ASSERT_EQ(WriteLandXml(path, *surface, corners, {}), SurfaceFileWrite::Written);
  // Windows-1252 holds the second letter as the byte F3; the first and fourth are beyond it and
  // become character references. The literal is split after \xf3 because the "d" that follows is a
  // hexadecimal digit and would be read into the escape.
  EXPECT_TRUE(test::ReadFile(path).contains(QByteArray("<Surface name=\"&#x141;\xf3") + "d&#x17A; ground\">"));
  EXPECT_TRUE(IsWellFormed(path));
  CLandXML document;
  QString error;
  QStringList names;
  ASSERT_TRUE(ListLandXmlSurfaces(document, path, error, names)) << error.toStdString();
  EXPECT_EQ(names, QStringList{name});
}

TEST(SurfaceLandXmlExport, RefusesCornersThatShareAPositionButNotAnElevation) {
  // Both triangles have a corner at northing 0, easting 10, one at elevation 1 and the other at 2,
  // and a single numbered point cannot stand for both.
  const auto surface = SurfaceOf(
      {{DtmVertex{0, 0, 1}, {0, 10, 1}, {10, 0, 1}}, {DtmVertex{0, 10, 2}, {10, 10, 1}, {10, 0, 1}}}, "Stepped");
  SurfaceCorners corners;
  EXPECT_FALSE(CollectVertices(*surface, corners));
}

TEST(SurfaceLandXmlExport, ListsFaceLinesShortestFirstAndEachOnce) {
  CSortedFaces faces;
  // "5 6 7" is kept once, before the longer "10 11 12". "9 8 7" passes "5 6 7" and then "10 11 12"
  // as well, since "9" sorts after "1", so the result is not purely by length.
  for (const char* line : {"10 11 12", "5 6 7", "9 8 7", "1 2 3", "5 6 7"}) faces.AddFaceLine(line);
  // Among lines of one length the walk passes the lesser ones, also into the longer lines.
  EXPECT_EQ(faces.Lines(), QStringList({"1 2 3", "5 6 7", "10 11 12", "9 8 7"}));
}

TEST(SurfaceLandXmlExport, NamesTheFileAndItsEncoding) {
  // The job's folder and extension are dropped, as are the spaces and the ".dtm" of the surface
  // name; the result carries no extension of its own.
  EXPECT_EQ(SurfaceExportFileName("/jobs/Site.job", " Ground.dtm "), "Site_Ground");
  EXPECT_EQ(SurfaceExportFileName("/jobs/Site", "Ground"), "Site_Ground");
  // Each names the code page that the text is written in, UTF-8 and central Europe's too.
  for (const auto& [codePage, name] :
       {std::pair{1252, "windows-1252"}, std::pair{0, "windows-1252"}, std::pair{949, "windows-949"},
        std::pair{936, "GB2312"}, std::pair{950, "BIG5"}, std::pair{932, "Shift-JIS"}, std::pair{1251, "windows-1251"},
        std::pair{1250, "windows-1250"}, std::pair{65001, "UTF-8"}}) {
    EXPECT_EQ(platform::XmlEncodingName(codePage), name) << codePage;
  }
}

TEST(SurfaceLandXmlExport, DatesTheFileByTheJobFile) {
  const QString job = test::WriteFile("dated.job", "job");
  const auto surface = SurfaceOf({{DtmVertex{0, 0, 1}, {0, 10, 1}, {10, 0, 1}}}, "Flat");
  SurfaceCorners corners;
  ASSERT_TRUE(CollectVertices(*surface, corners));
  const QFileInfo info(job);
  // Some file systems keep no creation time and give an invalid birthTime, so the last change
  // stands in for it. The expected date has to follow the same choice as the export.
  const QDateTime created = (info.birthTime().isValid() ? info.birthTime() : info.lastModified()).toLocalTime();
  const QStringList lines = LinesOf(LandXmlSurfaceText(*surface, corners, job, 1252));
  EXPECT_TRUE(lines[1].contains(created.toString(R"('date="'yyyy-MM-dd'" time="'HH:mm:ss'"')")))
      << lines[1].toStdString();
  EXPECT_EQ(Matching(lines, "<P ").size(), 3);
  // Point 3 at (10, 0) is the northernmost; 1 and 2 share the south, and 2, given later, goes
  // second.
  EXPECT_EQ(Matching(lines, "<F>"), QStringList({"\t\t\t\t\t<F>3 2 1</F>"}));
}

}  // namespace
}  // namespace corvane
