/*
 * Tests how converting a job reads the road files that the job lists under JobLineFiles. A test
 * first puts road files on disk, then passes the File elements naming them to ConvertWith, which
 * splices them into a fixture job, converts it and reads the result back into a record database.
 * The tests then check the records made or the messages returned. The files must be written before
 * ConvertWith runs, because names are resolved against the folder "in" where it writes the job.
 * One polyline text is the base of nearly all the road files, and the failing ones differ from it
 * by small text replacements.
 */
#include "converter/cvqwf.h"
#include "converter/library/converter_paths.h"
#include "converter/namespace.h"
#include "jobfile/record_index.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/road_records.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"
#include "roadfmt/lnx_road_writer.h"
#include "support/test_kit.h"

namespace converter {
namespace {

// Puts the list in just before the closing Environment tag. QByteArray::replace changes nothing
// when its search text is absent, so the fixture must contain that tag or the job would list no
// files at all.
QByteArray WithFiles(const QByteArray& files) {
  QByteArray contents = test::ReadFile(test::FixturePath("converter/data/three-points.qwf"));
  contents.replace("</Environment>",
                   "<AssociatedFiles><JobLineFiles>" + files + "</JobLineFiles></AssociatedFiles></Environment>");
  return contents;
}

// The line runs from 5000/1000 to 5030/1040, so its differences of 30 and 40 give the length of 50
// and the azimuth of 53.13 written here. Both ends also name points, 1 and 2, which the fixture
// job has to hold. The tests search for exact fragments of this text, so a change in its spelling
// or element order must be carried into their replacements.
const QByteArray kPolyline =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MorwickRoad><Name>Fence</Name><StationInterval>10</StationInterval>"
    "<Type>Polyline</Type><HorizontalAlignment><StartStation>0</StartStation><EndStation>50</EndStation><StartPoint>"
    "<KeyinMethod>ExistingPoint</KeyinMethod><StartStation>0</StartStation><StartCoordinate><North>5000</North>"
    "<East>1000</East></StartCoordinate><StartCoordinatesFromPoint>1</StartCoordinatesFromPoint></StartPoint>"
    "<Straight><KeyinMethod>ExistingPoint</KeyinMethod><StartStation>0</StartStation><StartAzimuth>53.13</StartAzimuth>"
    "<StartCoordinate><North>5000</North><East>1000</East></StartCoordinate><Length>50</Length><EndStation>50"
    "</EndStation><EndAzimuth>53.13</EndAzimuth><EndCoordinate><North>5030</North><East>1040</East></EndCoordinate>"
    "<EndCoordinatesFromPoint>2</EndCoordinatesFromPoint></Straight></HorizontalAlignment></MorwickRoad>";

// After a failed conversion job stays empty and messages tells why.
struct Result {
  bool converted = false;
  QStringList messages;
  SurveyFileDatabase job;
};

Result ConvertWith(const QByteArray& files) {
  const QString input = test::WriteFile("in/job.qwf", WithFiles(files));
  const QString output = GetFolder(input) + "job.survey";
  wchar_t** messages = nullptr;
  Result result;
  result.converted = cvqwfConvertFilesWithoutLinework(input.toStdWString().c_str(), output.toStdWString().c_str(),
                                                      nullptr, &messages, nullptr);
  // The messages are an array ended by a null pointer, and the array itself may still be null.
  // They are copied into QStrings here because the next call frees them.
  for (wchar_t** line = messages; line && *line; ++line) result.messages.append(QString::fromWCharArray(*line));
  cvqwfFreeAfterFileConvert(nullptr, messages);
  CSurveyFile file;
  // An output that cannot be opened leaves job empty without failing here, so callers should
  // assert the number of records before indexing into them.
  if (result.converted && file.Open(output, JobFileMode::Read)) {
    // EXPECT is needed here, since the ASSERT macros return without a value and do not compile in
    // a function that returns a Result.
    EXPECT_EQ(SurveyFileReader(file, result.job).Load(), LoadResult::Complete);
    (void)file.Close();
  }
  return result;
}

TEST(QwfRoadFiles, ReadsTheRoadFilesThatCameWithTheJob) {
  test::WriteFile("in/fence.lnx", kPolyline);
  CSurveyFileRecordLnxRoad road;
  road.m_Name = "Main Road";
  road.m_StationInterval = 25;
  road.m_HAL_StartStation = 0;
  road.m_HAL_StartPoint = {5000, 1000};
  // WriteFile creates an empty file and its folder entry first, and the writer then fills the path
  // it returns.
  ASSERT_TRUE(CLnxRoadWriter(road, test::WriteFile("in/roads/main.lnx", {}), false).Write());
  test::WriteFile("in/drawing.dxf", "0\nSECTION\n");

  // The list also holds a Note element and a drawing, and neither may stop the conversion or cause
  // a message. The last name has a backslash, though the file was written as roads/main.lnx, so
  // the separator has to be translated.
  const Result result =
      ConvertWith("<File>fence.lnx</File><Note>between</Note><File>drawing.dxf</File><File>roads\\main.lnx</File>");
  ASSERT_TRUE(result.converted) << result.messages.join('\n').toStdString();
  EXPECT_TRUE(result.messages.isEmpty());

  const auto polylines = result.job.FindAll<CSurveyFileRecordPolyline>();
  ASSERT_EQ(polylines.size(), 1u);
  EXPECT_EQ(polylines[0]->m_Description, "Fence");
  const auto layers = result.job.FindAll<CSurveyFileRecordLayer>();
  EXPECT_EQ(polylines[0]->m_Layer, layers.at(0)->GetId());
  const auto points = result.job.FindAll<CSurveyFileRecordPointMetaData>();
  ASSERT_EQ(polylines[0]->m_segments.size(), 1u);
  // Points 1 and 2 of the road file become links to the job's first two point records. A segment
  // stores only its end point, as the start is kept on the polyline.
  EXPECT_EQ(polylines[0]->m_StartPoint, points.at(0)->GetId());
  EXPECT_EQ(polylines[0]->m_segments[0].m_Point, points.at(1)->GetId());

  const auto roads = result.job.FindAll<CSurveyFileRecordLnxRoad>();
  ASSERT_EQ(roads.size(), 1u);
  EXPECT_EQ(roads[0]->m_Name, "Main Road");
  EXPECT_EQ(roads[0]->m_StationInterval, 25);
  // Ids follow the order of the list, where fence.lnx comes before main.lnx.
  EXPECT_GT(roads[0]->GetId(), polylines[0]->GetId());
}

TEST(QwfRoadFiles, AFileThatIsNotThereStopsTheConversion) {
  // This file does exist one level above the job, so "../outside.lnx" is refused for where it lies
  // and not for being absent.
  test::WriteFile("outside.lnx", kPolyline);
  for (const char* name : {"missing.lnx", "../outside.lnx", "C:\\outside.lnx", "/etc/hostname"}) {
    const Result result = ConvertWith(QByteArray("<File>") + name + "</File>");
    EXPECT_FALSE(result.converted) << name;
    EXPECT_EQ(result.messages, (QStringList{"Associated file not found!", "Error reading JobLineFiles!"})) << name;
  }
}

TEST(QwfRoadFiles, ARoadFileThatFailsToImportNamesItself) {
  QByteArray unknownPoint = kPolyline;
  // No point 99 is in the job. The messages run from the innermost cause outwards: the element,
  // then the file, then the list.
  unknownPoint.replace("<EndCoordinatesFromPoint>2<", "<EndCoordinatesFromPoint>99<");
  test::WriteFile("in/broken.lnx", unknownPoint);
  const Result result = ConvertWith("<File>broken.lnx</File>");
  EXPECT_FALSE(result.converted);
  EXPECT_EQ(result.messages, (QStringList{"HorizontalAlignment:Straight:End point 99 does not exist",
                                          "Failed to read file broken.lnx", "Error reading JobLineFiles!"}));
}

// Of the job's road files, the one that cannot be read is named, where the surveyor was told only what was wrong in
// one of them.
TEST(QwfRoadFiles, ARoadThatCannotBeReadNamesItsFile) {
  QByteArray road = kPolyline;
  road.replace("<Type>Polyline</Type>", "<Type>Road</Type>");
  road.replace("<Straight>", "<Arc>").replace("</Straight>", "</Arc>");
  // Only the message with the file name is checked, so the wording of the cause may change without
  // breaking this test. The good file comes first in the list to show that the name given is that
  // of the failing one.
  road.replace("<Length>50</Length>",
               "<Direction>Right</Direction><Length>50</Length><Radius>100</Radius><Angle>-400</Angle>");
  test::WriteFile("in/good.lnx", kPolyline);
  test::WriteFile("in/road.lnx", road);
  const Result result = ConvertWith("<File>good.lnx</File><File>road.lnx</File>");
  EXPECT_FALSE(result.converted);
  EXPECT_THAT(result.messages, testing::Contains(QString("Failed to read file road.lnx")))
      << result.messages.join('\n').toStdString();
}

TEST(QwfRoadFiles, AnArcOrLineHoldingWhatNoRoadHasStopsTheConversionNamingIt) {
  QByteArray arc = kPolyline;
  arc.replace("<Straight>", "<Arc>").replace("</Straight>", "</Arc>");
  arc.replace("<Length>50</Length>",
              "<Direction>Right</Direction><Length>50</Length><Radius>100</Radius><Angle>10</Angle>");
  test::WriteFile("in/arc.lnx", arc);
  const Result taken = ConvertWith("<File>arc.lnx</File>");
  // The unedited arc has to convert, or the failures in the table below would prove nothing about
  // their own edits.
  ASSERT_TRUE(taken.converted) << taken.messages.join('\n').toStdString();
  const auto polylines = taken.job.FindAll<CSurveyFileRecordPolyline>();
  ASSERT_EQ(polylines.size(), 1u);
  ASSERT_EQ(polylines[0]->m_segments.size(), 1u);
  // A radius of 100 right of 53.13 from 5000/1000 has its centre at 143.13.
  EXPECT_NEAR(polylines[0]->m_segments[0].m_RadiusNorthing, 4920, 0.01);
  // Turning right adds 90 to 53.13. At azimuth 143.13 a distance of 100 is -80 north and 60 east,
  // which gives 4920/1060.
  EXPECT_NEAR(polylines[0]->m_segments[0].m_RadiusEasting, 1060, 0.01);

  // A half circle's radius reaches just to the middle of its chord.
  QByteArray halfCircle = arc;
  // The chord is 50 long, so 25 is the smallest radius that can join its ends. The limit itself is
  // accepted, while 24.9 in the table is not.
  halfCircle.replace("<Radius>100<", "<Radius>25<");
  test::WriteFile("in/arc.lnx", halfCircle);
  EXPECT_TRUE(ConvertWith("<File>arc.lnx</File>").converted);

  // Each case makes one edit to the arc and gives the exact first message. 1e300 and 1e308 still
  // fit in a double, so they reach the range check as numbers. A radius of -24.9 is within the
  // range and fails on its size without the sign. Messages repeat a value as the file spells it,
  // such as -2e8.
  const struct {
    // Must match one place only, because replace changes every occurrence. A start station of 0
    // appears three times in the file, so that case includes the following EndStation tag to pick
    // the alignment's own.
    const char* from;
    const char* to;
    const char* message;
  } kCases[] = {
      {"<Radius>100<", "<Radius>1e300<",
       "HorizontalAlignment:Arc:Radius 1e300 is out of range: it must be from -99000000 to 99000000"},
      {"<StartAzimuth>53.13<", "<StartAzimuth>1e300<",
       "HorizontalAlignment:Arc:StartAzimuth 1e300 is out of range: it must be from -360 to 360"},
      {"<Angle>10<", "<Angle>-400<", "HorizontalAlignment:Arc:Angle -400 is out of range: it must be from -360 to 360"},
      {"</StartCoordinate><Direction>",
       "</StartCoordinate><StartCoordinate><North>0</North><East>0</East></StartCoordinate><Direction>",
       "HorizontalAlignment:Arc:StartCoordinate element is there more than once"},
      {"<North>5030<", "<North>-2e8<",
       "HorizontalAlignment:Arc:North -2e8 is out of range: it must be from -99000000 to 99000000"},
      {"<StartStation>0</StartStation><EndStation>", "<StartStation>1e308</StartStation><EndStation>",
       "HorizontalAlignment:StartStation 1e308 is out of range: it must be from -99000000 to 99000000"},
      {"<Radius>100<", "<Radius>-24.9<",
       "HorizontalAlignment:Arc:Radius -24.9 is shorter than half the 50.000 between the arc's start and end, so no "
       "arc "
       "of it joins them"},
      {"<Radius>100<", "<Radius>0.001<",
       "HorizontalAlignment:Arc:Radius 0.001 is shorter than half the 50.000 between the arc's start and end, so no "
       "arc of it joins them"},
      {"<Direction>Right<", "<Direction>Sideways<",
       "HorizontalAlignment:Arc:Direction element holds \"Sideways\", which it cannot"},
      {"<Radius>100</Radius>", "<Radius>100</Radius><Radius>5</Radius>",
       "HorizontalAlignment:Arc:Radius element is there more than once"},
      {"<Name>Fence</Name>", "<Name>Fence</Name><Name>Gate</Name>", "MorwickRoad:Name element is there more than once"},
      {"<Type>Polyline</Type>", "<Type>Polyline</Type><Type>Road</Type>", "Type element is there more than once"},
      {"</HorizontalAlignment>", "</HorizontalAlignment><HorizontalAlignment/>",
       "HorizontalAlignment element is there more than once"},
  };
  for (const auto& kase : kCases) {
    // A fresh copy for each case keeps the edits from adding up.
    QByteArray file = arc;
    // Without this check a fragment that no longer matches would leave the arc valid, and the case
    // would fail with a misleading result.
    ASSERT_TRUE(file.contains(kase.from)) << kase.from;
    file.replace(kase.from, kase.to);
    test::WriteFile("in/arc.lnx", file);
    const Result result = ConvertWith("<File>arc.lnx</File>");
    EXPECT_FALSE(result.converted) << kase.to;
    EXPECT_EQ(result.messages,
              (QStringList{kase.message, "Failed to read file arc.lnx", "Error reading JobLineFiles!"}))
        << kase.to;
  }
}

}  // namespace
}  // namespace converter
