/*
 * Exports polylines, alignments and roads to the separate .lnx files that stand beside a QWF file,
 * and checks their geometry. LineworkJob supplies lines whose lengths, azimuths and grades can be
 * worked out by hand, apart from the spiral's end, which is integrated numerically here so that
 * the expected value does not come from the code under test. One test reads the written files,
 * another converts the export back into a survey file and compares the stored segments. The
 * remaining two check the folder when a line fails and when no road files were asked for.
 */
#include <cmath>
#include <numbers>

#include <QDir>
#include <QFile>

#include "converter/cvqwf.h"
#include "converter/document/survey_file_document.h"
#include "exported_file.h"

namespace converter::test {
namespace {

using std::numbers::pi;

// Allows for values that are written with a limited number of decimals and then read back and
// compared with computed ones.
constexpr double kTolerance = 1e-6;
// The name holds a letter outside ASCII and a slash. In the file name the slash has to become an
// underscore, while inside the XML the name stays as it is.
const QString kAccentedName = QString::fromUtf8("B\u00e4ckweg/Ost");

// Hands back the raw bytes through the parameter as well, for checks on encoding and layout that
// parsing would hide. load_buffer works on its own copy, so a caller may reuse the same byte array
// for the next file while the earlier document is still in use.
pugi::xml_document ReadRoadFile(const QString& path, QByteArray& bytes) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  bytes = file.readAll();
  pugi::xml_document document;
  EXPECT_TRUE(document.load_buffer(bytes.constData(), bytes.size(), pugi::parse_default, pugi::encoding_utf8));
  return document;
}

/// The end of a clothoid of length `length` that ends in `radius`, in its own axes, by Simpson's rule on its
/// Fresnel integrals.
std::pair<double, double> ClothoidEnd(double length, double radius) {
  // Simpson's rule needs an even number of steps, since its weights run 1, 4, 2, 4 and so on to 4,
  // 1.
  constexpr int kSteps = 2000;
  double x = 0;
  double y = 0;
  for (int step = 0; step <= kSteps; ++step) {
    const double s = length * step / kSteps;
    const double weight = step == 0 || step == kSteps ? 1 : (step % 2 == 1 ? 4 : 2);
    // The curvature grows evenly from zero, so the heading at s is s² / 2RL. At the end that is L
    // / 2R, or 0.125 radians for 50 m and a radius of 200 m.
    const double angle = s * s / (2 * radius * length);
    x += weight * std::cos(angle);
    y += weight * std::sin(angle);
  }
  const double h = length / kSteps / 3;
  // The first value runs along the starting tangent and the second is the offset from it.
  return {x * h, y * h};
}

/// A job with a polyline through three points, with an arc, and an alignment with a straight, a spiral, an arc and a
/// profile of a grade, a parabola and a vertical circle.
struct LineworkJob {
  explicit LineworkJob(bool withRoad = true) {
    job.AddUnits();
    job.AddProjection();
    const JobPoint start = job.AddKeyinPoint("P0", 5000, 1000, 100);
    const JobPoint middle = job.AddKeyinPoint("P1", 5010, 1000, 101);
    const JobPoint end = job.AddKeyinPoint("P2", 5020, 1010, 100);
    CSurveyFileRecordPolyline polyline;
    polyline.m_Description = kAccentedName;
    polyline.m_StartStation = 0;
    polyline.m_StartPoint = start.Id();
    CSurveyFilePolylineSegment straight;
    straight.m_Flags.SetKind(StoredSegmentKind::Line);
    straight.m_Point = middle.Id();
    CSurveyFilePolylineSegment arc;
    arc.m_Flags.SetKind(StoredSegmentKind::Arc);
    arc.m_Point = end.Id();
    // These two fields hold the centre of the arc. It lies 10 m from both P1 and P2, so the arc is
    // a quarter circle of radius 10 that starts north and ends east.
    arc.m_RadiusEasting = 1010;
    arc.m_RadiusNorthing = 5010;
    polyline.m_segments = {straight, arc};
    job.Add(polyline);

    CSurveyFileRecordAlignment alignment;
    alignment.m_Description = "Main Street";
    alignment.m_StartStation = 1000;
    alignment.m_StartEasting = 2000;
    alignment.m_StartNorthing = 6000;
    alignment.m_StartElevation = 50;
    // Gives a segment its kind and its end point. Where a segment begins is left to the one before
    // it.
    const auto segment = [](StoredSegmentKind kind, double east, double north) {
      CSurveyFileAlignmentSegment item;
      item.m_Flags.SetKind(kind);
      item.m_Easting = east;
      item.m_Northing = north;
      return item;
    };
    // The straight before the spiral runs north to 6100, so the distance along the tangent adds to
    // the northing and the offset to the easting. The positive offset makes it a turn to the
    // right.
    auto spiral = segment(StoredSegmentKind::ClothoidSpiral, 2000 + spiralEnd.second, 6100 + spiralEnd.first);
    spiral.m_Flags.SetLeavesTangent(true);
    spiral.m_Flags.SetTangentToPrevious(true);
    spiral.m_ParamB = kSpiralLength;
    spiral.m_ParamC = kSpiralRadius;
    // Builds a profile segment, with the start station and elevation in the two parameters and the
    // end elevation in its own field. Grades are ratios, so 0.05 is 5 percent.
    const auto vertical = [&](StoredSegmentKind kind, double fromStation, double fromElevation, double toStation,
                              double toElevation, double gradeIn, double gradeOut) {
      // The end station is kept as an easting counted from the alignment's start: station 1060
      // becomes 2000 + 60 = 2060. The northing has no part in a profile and stays 0.
      auto item = segment(kind, 2000 + toStation - 1000, 0);
      item.m_Elevation = toElevation;
      item.m_ParamA = fromStation;
      item.m_ParamB = fromElevation;
      item.m_StartGrade = gradeIn;
      item.m_EndGrade = gradeOut;
      return item;
    };
    // The figures have to agree with each other. A radius of 1200 and a grade change of 0.05 cover
    // 60 m, and the mean grade of -0.005 lowers the elevation by 0.3, from 53.8 to 53.5.
    auto circle = vertical(StoredSegmentKind::VerticalCircle, 1140, 53.8, 1200, 53.5, -0.03, 0.02);
    circle.m_ParamC = 1200;
    // Horizontal and vertical segments share one list and are told apart by their kind. The
    // vertical line has no grades set, so its 5 percent must be derived from the rise of 3 m over
    // 60 m.
    alignment.m_segments = {segment(StoredSegmentKind::Line, 2000, 6100), spiral,
                            vertical(StoredSegmentKind::VerticalLine, 1000, 50, 1060, 53, kUnset, kUnset),
                            vertical(StoredSegmentKind::VerticalParabola, 1060, 53, 1140, 53.8, 0.05, -0.03), circle};
    job.Add(alignment);
    if (!withRoad) return;
    CSurveyFileRecordLnxRoad road;
    road.m_Name = "Ring Road";
    road.m_StationInterval = 10;
    job.Add(road);
  }

  static constexpr double kSpiralLength = 50;
  static constexpr double kSpiralRadius = 200;
  // Default member initialisers run before the body of the constructor, so the value is ready when
  // the spiral is built from it.
  const std::pair<double, double> spiralEnd = ClothoidEnd(kSpiralLength, kSpiralRadius);
  ExchangeJob job;
};

TEST(QwfRoadFileWriter, PolylinesAndAlignmentsAreWrittenBesideTheFileAndListed) {
  LineworkJob linework;
  linework.job.Save();
  // A file of the polyline's name is there already, so its road file takes the next name.
  const QString folder = GetFolderOrEmptyOf(linework.job.Path());
  ::test::WriteFile("Lot 7-B\u00e4ckweg_Ost.lnx", "taken");
  ExportedFile exported;
  ExportJob(linework.job, exported, true);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QString polylineName = QString::fromUtf8("Lot 7-B\u00e4ckweg_Ost_1.lnx");
  // The associated files come in the order in which the records were added, and the polyline has
  // moved to the suffix _1 because its first choice was taken.
  EXPECT_EQ(exported.associatedFiles, QStringList({polylineName, "Lot 7-Main Street.lnx", "Lot 7-Ring Road.lnx"}));
  QStringList listed;
  for (const pugi::xml_node& file :
       exported.Root().child("Environment").child("AssociatedFiles").child("JobLineFiles")) {
    listed.append(QString::fromUtf8(file.text().get()));
  }
  EXPECT_EQ(listed, exported.associatedFiles);

  QByteArray bytes;
  const pugi::xml_document polyline = ReadRoadFile(folder + polylineName, bytes);
  EXPECT_TRUE(bytes.startsWith("<MorwickRoad version=\"570\" product=\"Corvane\" productVersion=\"\" "));
  // The literal is split after the accented letter because a hexadecimal escape takes in as many
  // hex digits as follow, and the next letter, c, is one.
  EXPECT_TRUE(
      bytes.contains("B\xc3\xa4"
                     "ckweg/Ost"))
      << "the name is UTF-8";
  EXPECT_TRUE(IsWellFormed(folder + polylineName));
  const pugi::xml_node road = polyline.child("MorwickRoad");
  EXPECT_EQ(Text(road, "Name"), kAccentedName);
  EXPECT_EQ(Text(road, "Type"), "Polyline");
  const pugi::xml_node straight = road.first_element_by_path("HorizontalAlignment/Straight");
  EXPECT_EQ(Text(straight, "Length"), "10.0000000000");
  EXPECT_EQ(Text(straight, "StartAzimuth"), "0.00000000000");
  EXPECT_EQ(Text(straight, "EndCoordinatesFromPoint"), "P1");
  const pugi::xml_node arc = road.first_element_by_path("HorizontalAlignment/Arc");
  EXPECT_EQ(Text(arc, "Direction"), "Right");
  EXPECT_NEAR(Number(arc, "Radius"), 10, kTolerance);
  // A quarter of a circle of radius 10 is 10 · π / 2 long, so the line ends at station 10 + 5π.
  EXPECT_NEAR(Number(arc, "Length"), 5 * pi, kTolerance);
  EXPECT_NEAR(Number(arc, "Angle"), 90, kTolerance);
  EXPECT_NEAR(Number(arc, "StartAzimuth"), 0, kTolerance);
  EXPECT_NEAR(Number(arc, "EndAzimuth"), 90, kTolerance);
  EXPECT_EQ(Text(arc, "LargeArc"), "false");
  EXPECT_NEAR(Number(road, "HorizontalAlignment/EndStation"), 10 + 5 * pi, kTolerance);

  // The profile runs through the points' elevations, with the grades of the segments on either side of each point.
  std::vector<std::array<std::string, 4>> points;
  for (const pugi::xml_node& point : road.child("VerticalAlignment").children("VerticalPoint")) {
    points.push_back({point.first_element_by_path("IntersectionPoint/Station").text().get(),
                      point.first_element_by_path("IntersectionPoint/ElevationFromPoint").text().get(),
                      point.child("GradeIn").text().get(), point.child("GradeOut").text().get()});
  }
  // The first segment climbs 1 m in 10, which is 10 percent. The arc falls 1 m over its length of
  // 15.708 m, which is -6.366 percent. The two ends have no grade on the side where no segment
  // joins them.
  EXPECT_THAT(points,
              testing::ElementsAre(std::array<std::string, 4>{"0.0000000000", "", "", "10.0000000000"},
                                   std::array<std::string, 4>{"10.0000000000", "P1", "10.0000000000", "-6.3661977237"},
                                   std::array<std::string, 4>{"25.7079632679", "P2", "-6.3661977237", ""}));

  const pugi::xml_document alignmentFile = ReadRoadFile(folder + "Lot 7-Main Street.lnx", bytes);
  const pugi::xml_node alignment = alignmentFile.child("MorwickRoad");
  EXPECT_EQ(Text(alignment, "Type"), "Alignment");
  const pugi::xml_node spiral = alignment.first_element_by_path("HorizontalAlignment/EntrySpiral");
  ASSERT_TRUE(spiral);
  // The spiral leaves the straight along it, and reaches its radius turned by L / 2R.
  EXPECT_NEAR(Number(spiral, "StartAzimuth"), 0, 1e-6);
  EXPECT_NEAR(Number(spiral, "EndAzimuth"), LineworkJob::kSpiralLength / 2 / LineworkJob::kSpiralRadius * 180 / pi,
              1e-6);
  EXPECT_EQ(Text(spiral, "Direction"), "Right");
  EXPECT_EQ(Text(spiral, "StartRadius"), "");
  EXPECT_EQ(Text(spiral, "EndRadius"), "200.0000000000");
  // The straight covers 100 m from station 1000, and the spiral adds its 50 m.
  EXPECT_EQ(Text(spiral, "StartStation"), "1100.0000000000");
  EXPECT_EQ(Text(spiral, "EndStation"), "1150.0000000000");
  EXPECT_EQ(Text(spiral, "TangentialToPrevious"), "true");

  const pugi::xml_node profile = alignment.child("VerticalAlignment");
  // The second point of the profile ends the vertical line and begins the parabola, so its two
  // grades come from different segments.
  const pugi::xml_node grade = profile.child("VerticalPoint").next_sibling("VerticalPoint");
  EXPECT_EQ(Text(grade, "IntersectionPoint/Station"), "1060.0000000000");
  EXPECT_EQ(Text(grade, "GradeIn"), "5.0000000000");
  EXPECT_EQ(Text(grade, "GradeOut"), "5.0000000000");
  const pugi::xml_node parabola = profile.child("VerticalParabola");
  // The tangents of a parabola meet halfway between its ends, at (1060 + 1140) / 2 = 1100.
  // Climbing 40 m at 5 percent from 53 leads to 55 there. K is the length per percent of grade
  // change, 80 / 8 = 10.
  EXPECT_NEAR(Number(parabola, "IntersectionPoint/Station"), 1100, kTolerance);
  EXPECT_NEAR(Number(parabola, "IntersectionPoint/Elevation"), 55, kTolerance);
  EXPECT_NEAR(Number(parabola, "EndPoint/Station"), 1140, kTolerance);
  EXPECT_NEAR(Number(parabola, "KFactor"), 10, kTolerance);
  const pugi::xml_node circle = profile.child("VerticalArc");
  EXPECT_EQ(Text(circle, "Radius"), "1200.0000000000");
  // The length is the difference of the stations, 1200 - 1140. Measured along the curve it would
  // be slightly different and fall outside the tolerance.
  EXPECT_NEAR(Number(circle, "Length"), 60, kTolerance);
  EXPECT_EQ(Text(circle, "CentrePoint/Station"), "");
  EXPECT_EQ(Text(profile, "EndStation"), "1200.0000000000");

  const pugi::xml_document roadFile = ReadRoadFile(folder + "Lot 7-Ring Road.lnx", bytes);
  EXPECT_EQ(Text(roadFile.child("MorwickRoad"), "Name"), "Ring Road");
}

TEST(QwfRoadFileWriter, TheReaderTakesTheLinesBackWithTheirGeometry) {
  // The road is left out, because this test compares just the polyline and the alignment.
  LineworkJob linework(false);
  linework.job.Save();
  ExportedFile exported;
  ExportJob(linework.job, exported, true);
  ASSERT_TRUE(exported.written);

  const QString imported = GetFolderOrEmptyOf(linework.job.Path()) + "Imported.survey";
  wchar_t** files = nullptr;
  wchar_t** messages = nullptr;
  const bool converted = cvqwfConvertFiles(exported.path.toStdWString().c_str(), imported.toStdWString().c_str(),
                                           &files, &messages, nullptr);
  QStringList said;
  // The list ends with a null pointer, and the pointer itself is still null if nothing was set.
  // The texts are copied here because the next call frees them, which in turn comes before the
  // assertion so that a failure does not skip it.
  for (wchar_t** line = messages; line && *line; ++line) said.append(QString::fromWCharArray(*line));
  cvqwfFreeAfterFileConvert(files, messages);
  ASSERT_TRUE(converted) << said.join('\n').toStdString();

  CSurveyFileDocument document;
  ASSERT_TRUE(document.Load(imported));
  const auto polylines = document.GetRecords().FindAll<CSurveyFileRecordPolyline>();
  ASSERT_EQ(polylines.size(), 1u);
  EXPECT_EQ(polylines[0]->m_Description, kAccentedName);
  ASSERT_EQ(polylines[0]->m_segments.size(), 2u);
  EXPECT_EQ(polylines[0]->m_segments[1].m_Flags.GetKind(), StoredSegmentKind::Arc);
  // The arc's centre must come back to where the original record had it, on the right of the line
  // from P1.
  EXPECT_NEAR(polylines[0]->m_segments[1].m_RadiusEasting, 1010, 1e-6);
  EXPECT_NEAR(polylines[0]->m_segments[1].m_RadiusNorthing, 5010, 1e-6);

  const auto alignments = document.GetRecords().FindAll<CSurveyFileRecordAlignment>();
  ASSERT_EQ(alignments.size(), 1u);
  const CSurveyFileRecordAlignment& alignment = *alignments[0];
  EXPECT_NEAR(alignment.m_StartStation, 1000, 1e-6);
  // The reader also puts horizontal and vertical segments into one list, so the two curves of
  // interest are picked out by kind. The pointers lead into the loaded document and are valid as
  // long as it is.
  std::vector<const CSurveyFileAlignmentSegment*> spirals;
  std::vector<const CSurveyFileAlignmentSegment*> circles;
  for (const CSurveyFileAlignmentSegment& segment : alignment.m_segments) {
    if (segment.m_Flags.IsSpiral()) spirals.push_back(&segment);
    if (segment.m_Flags.GetKind() == StoredSegmentKind::VerticalCircle) circles.push_back(&segment);
  }
  ASSERT_EQ(spirals.size(), 1u);
  // Compared with the integrated end point, so an error made the same way in writing and reading
  // would still show up.
  EXPECT_NEAR(spirals[0]->m_Easting, 2000 + linework.spiralEnd.second, 1e-6);
  EXPECT_NEAR(spirals[0]->m_Northing, 6100 + linework.spiralEnd.first, 1e-6);
  EXPECT_NEAR(spirals[0]->m_ParamB, LineworkJob::kSpiralLength, 1e-6);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(circles[0]->m_ParamC, 1200, 1e-6);
  EXPECT_NEAR(circles[0]->m_Elevation, 53.5, 1e-6);
}

TEST(QwfRoadFileWriter, AFailedLineLeavesNoFileBehind) {
  LineworkJob linework;
  // An alignment without segments cannot be converted. It is added after the valid lines, whose
  // files may already be written when it fails, so the clean-up has to cover those as well.
  auto& empty = linework.job.Add<CSurveyFileRecordAlignment>();
  empty.m_Description = "Empty";
  linework.job.Save();
  ExportedFile exported;
  ExportJob(linework.job, exported, true);
  EXPECT_FALSE(exported.written);
  // The message names the record by its number in the job, which is known once the record has been
  // added.
  EXPECT_THAT(exported.messages,
              testing::ElementsAre("Failed to convert record " + QString::number(empty.GetId().GetNumber()) + " !"));
  EXPECT_THAT(QDir(GetFolderOrEmptyOf(linework.job.Path())).entryList({"*.lnx", "*.qwf"}), testing::IsEmpty());
}

TEST(QwfRoadFileWriter, WithoutLineworkNoRoadFileIsWritten) {
  LineworkJob linework;
  linework.job.Save();
  ExportedFile exported;
  // The job has the same lines and the same road as in the first test, so the last argument alone
  // decides that none are written. The AssociatedFiles element is then absent, not empty.
  ExportJob(linework.job, exported, false);
  ASSERT_TRUE(exported.written);
  EXPECT_TRUE(exported.associatedFiles.isEmpty());
  EXPECT_FALSE(exported.Root().child("Environment").child("AssociatedFiles"));
  EXPECT_THAT(QDir(GetFolderOrEmptyOf(linework.job.Path())).entryList({"*.lnx"}), testing::IsEmpty());
}

}  // namespace
}  // namespace converter::test
