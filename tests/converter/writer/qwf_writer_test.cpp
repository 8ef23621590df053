/*
 * Builds small jobs in memory, exports them and checks the resulting QWF file as raw bytes and as
 * parsed XML. A test fills an ExchangeJob, saves it, and then exports it into an ExportedFile,
 * which holds the outcome, the messages and the path to look at. The save has to come after the
 * last change to the job. The successful cases check the frame around the records, the running IDs
 * and the time zone. The failing ones also check what is left on disk, since a refused, failed or
 * cancelled export must leave no file.
 */
#include "converter/writer/qwf_writer.h"

#include <cmath>
#include <numbers>

#include <QFile>

#include "converter/document/survey_file_document.h"
#include "converter/library/converter_paths.h"
#include "converter/vocabulary/exchange_values.h"
#include "exported_file.h"
#include "platform/files/file.h"

namespace converter::test {
namespace {

/// A job in metres with a scale-only coordinate system and two keyed-in control points.
struct SmallJob {
  // Members are initialised in declaration order, so job has to stay first: the others call it.
  // The units go in before the points because the frame test expects the units record to carry
  // exchange ID 00000001. The two references point at records inside this job, so a copy of the
  // struct would still refer to the original's records.
  ExchangeJob job;
  CSurveyFileRecordUnits& units = job.AddUnits();
  CSurveyFileRecordProjection& projection = job.AddProjection();
  JobPoint station = job.AddKeyinPoint("1", 5000, 1000, 100, "Fence & gate");
  JobPoint backsight = job.AddKeyinPoint("2", 5100, 1000, 101);
};

TEST(QwfFrame, WritesTheDeclarationTheRootAndTheSectionsInOrder) {
  SmallJob small;
  small.job.Save();
  ExportedFile exported;
  ExportJob(small.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_TRUE(exported.messages.isEmpty());
  EXPECT_TRUE(IsWellFormed(exported.path));

  // The start is compared byte for byte, which fixes attribute order and the CR LF after the
  // declaration. It stops inside schemaLocation, whose end is checked next by the schema's file
  // name.
  const QByteArray root =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<JOBFile jobName=\"Lot 7\" version=\"5.57\" "
      "product=\"Corvane\" productVersion=\"570\" productDBVersion=\"\" TimeStamp=\"" +
      FormatTimeStamp(ExchangeJob::kFirstTime).toUtf8() +
      "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"";
  EXPECT_TRUE(exported.bytes.startsWith(root)) << exported.bytes.left(400).toStdString();
  EXPECT_TRUE(
      exported.bytes.contains("QwfJobSchema-5.57.xsd\" >\r\n\r\n\t<FieldBook>\r\n\r\n\t\t<UnitsRecord ID=\"00000001\" "
                              "TimeStamp=\""));
  EXPECT_TRUE(exported.bytes.endsWith("</JOBFile>\r\n"));
  EXPECT_FALSE(exported.bytes.contains("\n\n")) << "every line ends with CR LF";

  std::vector<std::string> sections;
  for (const pugi::xml_node& section : exported.Root().children()) sections.emplace_back(section.name());
  EXPECT_THAT(sections, testing::ElementsAre("FieldBook", "Reductions", "Environment"));

  // The description's "&" is escaped, and the reduced point names the PointRecord that carries it.
  EXPECT_TRUE(exported.bytes.contains("<Description1 Name=\"Description\">Fence &amp; gate</Description1>"));
  const std::vector<pugi::xml_node> records = exported.PointRecords("1");
  // Asserted, not expected, because records[0] is indexed below.
  ASSERT_EQ(records.size(), 1u);
  const pugi::xml_node reduced = exported.Reduction("1");
  EXPECT_EQ(Text(reduced, "ID"), records[0].attribute("ID").value());
  EXPECT_EQ(Text(reduced, "SurveyMethod"), "KeyedIn");
  EXPECT_EQ(Text(reduced, "Grid/North"), "5000.0000");
  EXPECT_EQ(Text(records[0], "Method"), "Coordinates");
  EXPECT_EQ(Text(records[0], "Deleted"), "false");
  EXPECT_EQ(Text(exported.Root(), "Environment/TimeZone/HoursToUTC"), "0.0");
}

// A units record that damage left with a time zone farther from UTC than any gives none, which a reader takes for
// unset, where the exchange file stated the figure.
TEST(QwfFrame, ATimeZoneBeyondAnyOnEarthIsWrittenAsNone) {
  // The cases -12 and 14 are limits that are still written, while 14.5 lies just past one. The
  // last two are finite floats far too large for a time zone, which must not reach the text as
  // long digit strings.
  const struct {
    float hours;
    const char* written;
  } cases[] = {{-5.5F, "-5.5"}, {14.0F, "14.0"}, {-12.0F, "-12.0"}, {14.5F, ""}, {3e38F, ""}, {-1e30F, ""}};
  for (const auto& [hours, written] : cases) {
    SCOPED_TRACE(hours);
    SmallJob small;
    small.units.m_timeZoneOffset = hours;
    small.job.Save();
    ExportedFile exported;
    ExportJob(small.job, exported);
    ASSERT_TRUE(exported.written);
    EXPECT_EQ(Text(exported.Root(), "Environment/TimeZone/HoursToUTC"), written);
  }
}

TEST(QwfFrame, ExchangeIdsRunOnInWritingOrder) {
  SmallJob small;
  // Points 3 to 299 join the two control points, which makes more than 256 records and so carries
  // the IDs past two hexadecimal digits.
  for (int point = 3; point < 300; ++point) small.job.AddKeyinPoint(QString::number(point), 5000 + point, 1000, 100);
  small.job.Save();
  ExportedFile exported;
  ExportJob(small.job, exported);
  ASSERT_TRUE(exported.written);

  // The count starts at 1 and ends one above the last ID, so a final value over 0x100 proves that
  // at least 256 records were compared. A gap or a swap in the numbering fails at the first record
  // it touches.
  std::uint32_t expected = 1;
  for (const pugi::xml_node& record : exported.FieldBook().children()) {
    EXPECT_EQ(record.attribute("ID").value(), FormatExchangeId(expected).toStdString());
    ++expected;
  }
  EXPECT_GT(expected, 0x100u);
  EXPECT_TRUE(exported.bytes.contains("ID=\"00000100\""));
}

TEST(QwfFrame, AJobWithoutUnitsOrCoordinateSystemIsRefused) {
  // In the first pass both records are missing, yet one message is expected and it speaks of the
  // units. In the second pass the units are there, so the coordinate system is the one named.
  for (const bool withUnits : {false, true}) {
    ExchangeJob job(withUnits ? "units only" : "nothing");
    if (withUnits) job.AddUnits();
    job.AddKeyinPoint("1", 5000, 1000, 100);
    job.Save();
    ExportedFile exported;
    ExportJob(job, exported);
    EXPECT_FALSE(exported.written);
    ASSERT_EQ(exported.messages.size(), 1);
    EXPECT_TRUE(exported.messages[0].contains(withUnits ? "coordinate system" : "units"))
        << exported.messages[0].toStdString();
    // Changing the units writes no record where the job lost its own, so the surveyor is not told to.
    EXPECT_FALSE(exported.messages[0].contains("Set the job's units")) << exported.messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(exported.path));
  }
}

TEST(QwfFrame, AFullDiskFailsAndLeavesNoFile) {
  SmallJob small;
  for (int point = 3; point < 200; ++point) small.job.AddKeyinPoint(QString::number(point), 5000 + point, 1000, 100);
  small.job.Save();
  ExportedFile exported;
  {
    // The block bounds the life of the simulated disk. It starts after the save, so the failure
    // falls on the export, and it ends before the checks.
    const ::test::FullDisk disk(20000);
    ExportJob(small.job, exported);
  }
  EXPECT_FALSE(exported.written);
  EXPECT_THAT(exported.messages, testing::ElementsAre("Failed to write to the QWF file!"));
  EXPECT_FALSE(QFile::exists(exported.path));
}

// A shot whose target record was lost, as damage leaves it, cannot be written: its point is left out, and the rest of
// the job is exported. The conversion names it (DamagedJobExport).
TEST(QwfFrame, AShotThatRefersToALostRecordIsLeftOutWithItsPointNamed) {
  SmallJob small;
  auto& instrument = small.job.AddInstrument();
  auto& setup = small.job.AddSetup(small.station, small.backsight, instrument);
  auto& target = small.job.AddTarget();
  auto& shot = small.job.AddShotTo(setup, target, small.job.AddPoint("10", 5010, 1010, 100));
  // The reference leads to the record inside the job, so the change has to come before the save.
  // Point 11 uses the same setup with the valid target and shows that the damage costs one point,
  // not the setup.
  shot.m_targetRecord = CDbId(9999);
  small.job.AddShotTo(setup, target, small.job.AddPoint("11", 5011, 1011, 100));
  small.job.Save();
  ExportedFile exported;
  ExportJob(small.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QByteArray xml = ::test::ReadFile(exported.path);
  EXPECT_TRUE(xml.contains("<Name>11</Name>"));
  EXPECT_FALSE(xml.contains("<Name>10</Name>"));
}

// The callback is a plain function and cannot capture, so its count is kept here and reset at the
// start of the test that uses it.
int g_reports = 0;

// Returning false asks the writer to stop. The checks run inside the callback, so they cover
// whichever report comes first.
bool CancelWriting(int stage, int percent, wchar_t** text) {
  ++g_reports;
  EXPECT_TRUE(stage == 2 || stage == 3) << stage;
  EXPECT_GE(percent, 33);
  EXPECT_LE(percent, 100);
  EXPECT_TRUE(QString::fromWCharArray(*text).startsWith("Processing file: Lot 7.survey."));
  return false;
}

TEST(QwfFrame, ACancelEndsTheExportWithoutAMessageOrAFile) {
  g_reports = 0;
  SmallJob small;
  for (int point = 3; point < 2000; ++point) small.job.AddKeyinPoint(QString::number(point), 5000 + point, 1000, 100);
  small.job.Save();
  CSurveyFileDocument document;
  ASSERT_TRUE(document.Load(small.job.Path()));
  QStringList messages;
  const QString path = RemoveExtension(small.job.Path()) + ".qwf";
  {
    const ::test::FastClock fast(1000);
    // The writer is used directly here so that the callback can be passed in. It is destroyed at
    // the end of the block, before the test looks for the file.
    CQwfJobWriter writer(document, messages, CancelWriting);
    ASSERT_TRUE(writer.Open(path, OpenMode::Create));
    EXPECT_FALSE(writer.Write());
  }
  // One report means that the writer did not call back again after the first refusal, although the
  // job holds about two thousand points.
  EXPECT_EQ(g_reports, 1);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace converter::test
