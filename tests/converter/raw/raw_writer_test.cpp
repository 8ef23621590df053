/*
 * Tests the RAW export as a whole: header lines, points with their names, codes and notes,
 * failures, cancelling, and the function the library exports. Jobs are built as ExchangeJob, saved
 * and then exported through ExportRaw, whose lines or messages are compared. The cancel test
 * drives CRawWriter itself because it passes a progress callback, and the library test calls
 * cvqwfConvertSurveyToRawFile with file paths. The tests of failed and cancelled exports also
 * check that no output file remains.
 */
#include "converter/raw/raw_writer.h"

#include <gmock/gmock.h>

#include <limits>

#include <QFile>

#include "converter/cvqwf.h"
#include "converter/document/survey_file_document.h"
#include "converter/library/converter_paths.h"
#include "jobfile/survey_file.h"
#include "raw_export.h"

namespace converter::test {
namespace {

using testing::ElementsAre;

QString NumberOf(const CSurveyFileRecord& record) {
  return QString::number(record.GetId().GetNumber());
}

void MarkDeleted(CSurveyFileRecord& record) {
  record.SetRecordFlags(RecordFlag::Deleted);
}

/// A job with a point of each kind of name, a coded point, notes on notes and on a point, and a deleted point.
struct NamesAndNotesJob {
  // Pass false to go on adding records and save the job yourself.
  explicit NamesAndNotesJob(bool save = true) {
    job.AddUnits();
    job.AddProjection();
    // Each line of a note gets its own hyphens, so the second one is not taken for a record
    // although it holds SS,PN99.
    job.AddNote("Arrived at 7\nCloudy, SS,PN99 is not a record");
    const JobPoint pin = job.AddKeyinPoint("1", 5000, 1000, 100, "Iron pin");
    // By default the code with its START string takes the place of the description on the SP line,
    // and the description moves to a comment after the first FC and AT lines.
    auto& fence = job.AddFeature(pin, "FENCE", "START");
    fence.m_attributes.push_back({AttributeType::Text, "HEIGHT", "1.2"});
    job.AddFeature(pin, "FENCE");  // the same code again gives no second FC line
    job.AddFeature(pin, "POST");
    // A note tied to a point comes out before the lines of that point.
    job.AddNote("Post leans", pin.Id());
    // PT-1 has to become PT_1, which is the next point's own name, so it is written as PT_1_1. A
    // name that is legal as it stands keeps its form even when its point comes later.
    job.AddKeyinPoint("PT-1", 5001, 1001, 101.5);
    job.AddKeyinPoint("PT_1", 5002, 1002, kUnset);
    // The text after the line break goes to a comment line of its own; without hyphens it would
    // stand in the file like a record.
    job.AddKeyinPoint("CROSS", 5003.25, 1003.5, 102, "SS, fence\ncorner");
    // Names may have 16 characters. This one and the next have 17 and share their first 14, so
    // both are cut there and told apart by _1 and _2. The third has exactly 16 and stays whole.
    job.AddKeyinPoint("ABCDEFGHIJKLMNOPQ", 5004, 1004, 104);
    job.AddKeyinPoint("ABCDEFGHIJKLMNXYZ", 5005, 1005, 105);
    job.AddKeyinPoint("ABCDEFGHIJKLMNOP", 5006, 1006, 106);
    // A name of zeros alone cannot be kept; the point becomes 2, as 1 is in use.
    job.AddKeyinPoint("000", 5007, 1007, 107);
    // A deleted point stays in the file as a commented-out SP line.
    MarkDeleted(*job.AddKeyinPoint("9", 5009, 1009, 109, "Gone").metadata);
    const auto& gate = job.AddNote("Gate locked");
    // A note on a note is written first, so Key at office stands above Gate locked.
    job.AddNote("Key at office", gate.GetId());
    job.AddNote("Only for the program").m_type = NoteType::Hidden;
    if (save) job.Save();
  }

  ExchangeJob job;
};

TEST(RawFile, AHandWorkedJobGivesItsLines) {
  const NamesAndNotesJob small;
  RawExport exported;
  ExportRaw(small.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_TRUE(exported.messages.isEmpty());
  ASSERT_GE(exported.lines.size(), 3);
  EXPECT_TRUE(exported.lines[0].startsWith("JB,NMLot 7,DT")) << exported.lines[0].toStdString();
  EXPECT_EQ(exported.lines[1], "MO,AD0,UN1,SF1.000000000,EC0,EO0.0,AU0");
  EXPECT_EQ(exported.lines[2], "--.Survey to .Raw conversion version:5.7.0.0");
  EXPECT_THAT(
      exported.RecordLines(),
      ElementsAre("--Arrived at 7", "--Cloudy, SS,PN99 is not a record",  //
                  "--Post leans",                                         //
                  "SP,PN1,N 5000.000000,E 1000.000000,EL100.000,--START FENCE", "FC,PN1,FNFENCE", "AT,TNHEIGHT,TV1.2",
                  "--Iron pin", "FC,PN1,FNPOST", "SP,PNPT_1_1,N 5001.000000,E 1001.000000,EL101.500,--",
                  "SP,PNPT_1,N 5002.000000,E 1002.000000,EL,--",
                  "SP,PNCROSS,N 5003.250000,E 1003.500000,EL102.000,--SS, fence", "--corner",
                  "SP,PNABCDEFGHIJKLMN_1,N 5004.000000,E 1004.000000,EL104.000,--",
                  "SP,PNABCDEFGHIJKLMN_2,N 5005.000000,E 1005.000000,EL105.000,--",
                  "SP,PNABCDEFGHIJKLMNOP,N 5006.000000,E 1006.000000,EL106.000,--",
                  "SP,PN2,N 5007.000000,E 1007.000000,EL107.000,--",
                  "--SP,PN9,N 5009.000000,E 1009.000000,EL109.000,--Gone",  //
                  "--Key at office", "--Gate locked"));
}

// With true as the last argument of ExportRaw the description stays on the SP line. The START
// string then goes to a comment above the point, and the FC lines follow. Point 2 has no such
// string and so gets no comment.
TEST(RawFile, FeatureRecordsPutTheCodesAfterTheDescription) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  const JobPoint pin = job.AddKeyinPoint("1", 5000, 1000, 100, "Iron pin");
  job.AddFeature(pin, "FENCE", "START").m_attributes.push_back({AttributeType::Text, "HEIGHT", "1.2"});
  const JobPoint plain = job.AddKeyinPoint("2", 5000, 1000, 100);
  job.AddFeature(plain, "TREE");
  job.Save();
  RawExport exported;
  ExportRaw(job, exported, true);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_THAT(exported.RecordLines(),
              ElementsAre("--START FENCE", "SP,PN1,N 5000.000000,E 1000.000000,EL100.000,--Iron pin", "FC,PN1,FNFENCE",
                          "AT,TNHEIGHT,TV1.2",  //
                          "SP,PN2,N 5000.000000,E 1000.000000,EL100.000,--", "FC,PN2,FNTREE"));
}

TEST(RawFile, DistancesAndModeFollowTheJobsUnits) {
  ExchangeJob job;
  job.AddUnits(DistanceUnit::UsSurveyFeet).m_angleUnit = AngleUnit::Gons;
  auto& projection = job.AddProjection();
  projection.SetSouthAzimuth(true);
  projection.SetScaleMode(ScaleMode::Projection);
  projection.m_surveyScaleFactor = 0.9996;
  // In US survey feet 1200 m is exactly 3937, 600 m is 1968.5 and 12 m is 39.37.
  job.AddKeyinPoint("1", 1200, 600, 12);
  job.Save();
  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_THAT(exported.lines.mid(1),
              ElementsAre("MO,AD1,UN2,SF0.999600000,EC0,EO0.0,AU1,SK3", "--.Survey to .Raw conversion version:5.7.0.0",
                          "SP,PN1,N 3937.000000,E 1968.500000,EL39.370,--"));
}

// Two key-ins share one point: the second refers to it through m_metaData, and SetSource makes
// that key-in the point's source. Each gives an SP line with its own coordinates, in the order
// they were added.
TEST(RawFile, AKeyinThatALaterRecordSupersedesIsNotWritten) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  const JobPoint moved = job.AddKeyinPoint("1", 5000, 1000, 100);
  auto& keyin = job.Add<CSurveyFileRecordKeyinPoint>();
  keyin.m_sourceType = KeyinSourceType::Grid;
  keyin.m_classification = PointClassification::Control;
  keyin.m_metaData = moved.Id();
  keyin.SetGridPosition(5010, 1010, 110);
  ExchangeJob::SetSource(moved, keyin);
  job.Save();
  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  // The first key-in was a normal point, which stays in the file; the control key-in gives the position.
  EXPECT_THAT(exported.RecordLines(), ElementsAre("SP,PN1,N 5000.000000,E 1000.000000,EL100.000,--",
                                                  "SP,PN1,N 5010.000000,E 1010.000000,EL110.000,--"));
}

TEST(RawFile, AGeodeticKeyinWritesItsPositionLines) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  const JobPoint point = job.AddPoint("G1", 5000, 1000, 100, "Mark");
  // Packed degrees turn -33.5° into -33.30 and 151.25° into 151.15, as the fractions are 30 and 15
  // minutes.
  point.reduction->m_currentLatitude = -(33 + 30.0 / 60) * std::numbers::pi / 180;
  point.reduction->m_currentLongitude = 151.25 * std::numbers::pi / 180;
  point.reduction->m_currentHeight = 120.5;
  auto& keyin = job.Add<CSurveyFileRecordKeyinPoint>();
  keyin.m_sourceType = KeyinSourceType::Wgs84;
  keyin.m_classification = PointClassification::Normal;
  keyin.m_metaData = point.Id();
  ExchangeJob::SetSource(point, keyin);
  job.Save();
  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QStringList lines = exported.RecordLines();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "EE,GF0,SG0");
  EXPECT_THAT(lines[1].toStdString(),
              testing::MatchesRegex("EP,TM[0-2][0-9]:[0-5][0-9]:0[0-9],LA-33\\.300000000,LN151\\.150000000,"
                                    "HT120\\.500000,RH0\\.0,RV0\\.0,GM1,CL1"));
  EXPECT_EQ(lines[2], "SP,PNG1,N 5000.000000,E 1000.000000,EL100.000000,--Mark");
}

// The header states the units and the scale factor, so the export stops with a single message when
// the units record is missing, deleted or repeated, or when no live projection is left.
TEST(RawFile, FailuresNameTheRecordAndLeaveNoFile) {
  struct Case {
    const char* what;
    // The message is returned by the function that builds the job because it may hold the number
    // of a record added there.
    std::function<QString(ExchangeJob&)> make;  ///< Gives the message expected.
  };
  const Case cases[] = {
      {"a deleted units record",
       [](ExchangeJob& job) {
         auto& units = job.AddUnits();
         MarkDeleted(units);
         job.AddProjection();
         return "Failed UnitsRecord, cannot be deleted or occurs more than once.: record " + NumberOf(units) + " !";
       }},
      {"two units records",
       [](ExchangeJob& job) {
         job.AddUnits();
         job.AddProjection();
         auto& second = job.AddUnits();
         return "Failed UnitsRecord, cannot be deleted or occurs more than once.: record " + NumberOf(second) + " !";
       }},
      // A damaged job may have lost either record: the failure says which, where it said nothing.
      {"no live projection",
       [](ExchangeJob& job) {
         job.AddUnits();
         MarkDeleted(job.AddProjection());
         return QString(
             "The job has lost its coordinate system record, so the RAW file cannot state its scale factor.");
       }},
      {"no units record",
       [](ExchangeJob& job) {
         job.AddProjection();
         return QString("The job has lost its units record, so the RAW file cannot state its units.");
       }},
      // Damage that made an angle unit of no kind left the whole record out, where AU-2147483648 was written.
      {"a units record of an angle unit of no kind",
       [](ExchangeJob& job) {
         // The cast stores a value that is no AngleUnit. The whole units record then counts as
         // lost, with the same message as when none was added.
         job.AddUnits().m_angleUnit = static_cast<AngleUnit>(std::numeric_limits<std::int32_t>::min());
         job.AddProjection();
         return QString("The job has lost its units record, so the RAW file cannot state its units.");
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ExchangeJob job;
    const QString expected = test.make(job);
    job.Save();
    RawExport exported;
    ExportRaw(job, exported);
    EXPECT_FALSE(exported.written);
    EXPECT_FALSE(exported.fileLeft);
    EXPECT_THAT(exported.messages, ElementsAre(expected));
  }
}

TEST(RawFile, AFullDiskFailsWithAMessageAndLeavesNoFile) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  // 399 lines of nearly 50 characters make over 19000, well past the 8000 given to FullDisk, so
  // writing has to fail partway.
  for (int point = 1; point < 400; ++point) job.AddKeyinPoint(QString::number(point), 5000 + point, 1000, 100);
  job.Save();
  RawExport exported;
  {
    const ::test::FullDisk disk(8000);
    ExportRaw(job, exported);
  }
  EXPECT_FALSE(exported.written);
  EXPECT_FALSE(exported.fileLeft);
  EXPECT_THAT(exported.messages, ElementsAre("Failed to write the RAW file: the disk may be full or the file locked"));
}

// Counts the calls of CancelAtOnce. It is global because the callback is a plain function with no
// argument for context, so a test must reset it first.
int g_reports = 0;

// Checks what the writer reports and then cancels: returning false tells the writer to stop.
bool CancelAtOnce(int stage, int percent, wchar_t** text) {
  ++g_reports;
  EXPECT_TRUE(stage == 2 || stage == 3) << stage;
  EXPECT_GE(percent, 33);
  EXPECT_LE(percent, 100);
  EXPECT_TRUE(QString::fromWCharArray(*text).startsWith("Processing file: Lot 7.survey."));
  return false;
}

TEST(RawFile, ACancelEndsTheExportWithoutAMessageOrAFile) {
  g_reports = 0;
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  for (int point = 1; point < 2000; ++point) job.AddKeyinPoint(QString::number(point), 5000 + point, 1000, 100);
  job.Save();
  CSurveyFileDocument document;
  ASSERT_TRUE(document.Load(job.Path()));
  QStringList messages;
  const QString path = RemoveExtension(job.Path()) + ".raw";
  {
    const ::test::FastClock fast(1000);
    // The writer is destroyed at the end of this block, so the check for a leftover file runs only
    // after its destructor.
    CRawWriter writer(document, false, messages, CancelAtOnce);
    ASSERT_TRUE(writer.Open(path, OpenMode::Create));
    EXPECT_FALSE(writer.Convert());
  }
  EXPECT_EQ(g_reports, 1);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_FALSE(QFile::exists(path));
}

// A hyphen, point, slash or accented letter becomes an underscore. A name with a space or
// brackets, or of zeros only, gives an empty text instead, which means that another name has to be
// found, as for 000 in the job above.
TEST(RawPointNames, IllegalAndLongNamesAreMadeLegal) {
  struct Case {
    const char* name;
    const char* legal;
  };
  const Case cases[] = {
      {"PT-1", "PT_1"}, {"CROSS", "CROSS"}, {"caf\u00e9 3", ""}, {"caf\u00e9", "caf_"},
      {"000", ""},      {"A.B/C", "A_B_C"}, {"x[1]", ""},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(CRawWriter::MakeRawPointName(QString::fromUtf8(test.name)), QString::fromUtf8(test.legal)) << test.name;
  }
}

}  // namespace
}  // namespace converter::test

namespace converter::test {
namespace {

struct LibraryExport {
  bool converted = false;
  QStringList written;
  QStringList messages;
};

QStringList ListOf(wchar_t** array) {
  QStringList list;
  // The array ends with a null pointer, and a null array itself counts as an empty list.
  for (wchar_t** line = array; line && *line; ++line) list.append(QString::fromWCharArray(*line));
  return list;
}

LibraryExport ExportThroughLibrary(const QString& input, const QString& output) {
  LibraryExport result;
  wchar_t** written = nullptr;
  wchar_t** messages = nullptr;
  // The temporary wide strings live until the call returns, so their c_str pointers stay valid
  // throughout it.
  result.converted = cvqwfConvertSurveyToRawFile(input.toStdWString().c_str(), output.toStdWString().c_str(), true,
                                                 &written, &messages, nullptr);
  // Both lists must be copied before cvqwfFreeAfterFileConvert releases the arrays.
  result.written = ListOf(written);
  result.messages = ListOf(messages);
  cvqwfFreeAfterFileConvert(written, messages);
  return result;
}

TEST(RawLibraryExport, WritesIntoANewFolderAndRefusesWhatIsNoJob) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  const JobPoint pin = job.AddKeyinPoint("1", 5000, 1000, 100, "Pin");
  job.AddFeature(pin, "FENCE");
  job.Save();
  // The test does not make the raw folder, so the export has to create it.
  const QString output = GetFolderOrEmpty(job.Path()) + "raw/Lot 7.raw";
  const LibraryExport exported = ExportThroughLibrary(job.Path(), output);
  ASSERT_TRUE(exported.converted) << exported.messages.join('\n').toStdString();
  EXPECT_THAT(exported.written, ElementsAre(output));
  QFile file(output);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The feature-records option reaches the point lines.
  EXPECT_TRUE(file.readAll().contains("SP,PN1,N 5000.000000,E 1000.000000,EL100.000,--Pin\r\nFC,PN1,FNFENCE\r\n"));

  // The RAW file just written serves as input that is no job. The message gives its name without
  // the folder.
  const LibraryExport refused = ExportThroughLibrary(output, output + ".again");
  EXPECT_FALSE(refused.converted);
  EXPECT_TRUE(refused.written.isEmpty());
  EXPECT_THAT(
      refused.messages,
      ElementsAre("Conversion Error:  Invalid file Lot 7.raw. This converter does not convert this file type!"));

  // The job is judged by its release, not by the name of its file: a copy under another name exports, and a job of
  // an older release under the job's own extension does not.
  const QString copy = GetFolderOrEmpty(job.Path()) + "Lot 7 copy.bak";
  ASSERT_TRUE(QFile::copy(job.Path(), copy));
  EXPECT_TRUE(ExportThroughLibrary(copy, output + ".copy").converted);
  const QString older = GetFolderOrEmpty(job.Path()) + "Older.survey";
  CSurveyFile olderJob;
  // The 600 is the release that the converter must refuse. The file is closed before the library
  // opens it, so that an open handle plays no part in the refusal.
  ASSERT_TRUE(olderJob.Create(older, 600));
  ASSERT_TRUE(olderJob.Close());
  const LibraryExport olderRefused = ExportThroughLibrary(older, output + ".older");
  EXPECT_FALSE(olderRefused.converted);
  EXPECT_THAT(
      olderRefused.messages,
      ElementsAre("Conversion Error:  Invalid file Older.survey. This converter does not convert this file type!"));
}

}  // namespace
}  // namespace converter::test
