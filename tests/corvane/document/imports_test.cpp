#include <optional>

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include "corvane/document/dc_file_import.h"
#include "corvane/document/exchange_xml_import.h"
#include "corvane/document/job_file_merge.h"
#include "corvane/document/job_file_readers.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/legacy_job_import.h"
#include "corvane/document/reference_file.h"
#include "corvane/exchange/ascii_import.h"
#include "corvane/exchange/exchange_xml_export.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "framework/files/legacy_job_file.h"
#include "framework/files/path_names.h"
#include "framework/ui/cancel_dialog.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/survey_file_reader.h"
#include "platform/files/file.h"
#include "support/program/job_builder.h"
#include "support/program/level_run_records.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct SummaryScreens : JobScreens {
  void ShowResults(TextId, const QStringList& lines) override { results.push_back(lines); }
  /// Overwrites the job's point, and notes each that it was asked about.
  ExistingPointReply AskAboutExistingPoint(const CPointRecord& existing, const ImportedPoint&, bool,
                                           const QString&) override {
    asked.append(existing.GetName());
    return {ExistingPointAnswer::Overwrite, {}};
  }
  std::vector<QStringList> results;
  QStringList asked;
};

/// A DC file of key-in records: name, northing, easting, elevation.
QString WriteDcFile(const QString& name, const std::vector<std::tuple<QString, double, double, double>>& points) {
  QByteArray contents;
  for (const auto& [point, north, east, elevation] : points) {
    contents += QString("69KI%1%2%3%4\r\n")
                    .arg(point, -16)
                    .arg(north, 16, 'f', 3)
                    .arg(east, 16, 'f', 3)
                    .arg(elevation, 16, 'f', 3)
                    .toLatin1();
  }
  return test::WriteFile(name, contents);
}

/// While it lives the system's temporary folder is one of its own, so that what it holds is the import's alone: the
/// programs that run beside the test use the shared one.
class OwnTemporaryFolder {
 public:
  OwnTemporaryFolder() { qputenv("TMPDIR", m_folder.path().toUtf8()); }
  ~OwnTemporaryFolder() {
    if (m_old) {
      qputenv("TMPDIR", *m_old);
    } else {
      qunsetenv("TMPDIR");
    }
  }
  OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
  OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

  /// The files named as the temporary ones of the program.
  [[nodiscard]] QStringList TemporaryFiles() const { return QDir(m_folder.path()).entryList({"temp[0-9]*"}); }

 private:
  std::optional<QByteArray> m_old =
      qEnvironmentVariableIsSet("TMPDIR") ? std::optional(qgetenv("TMPDIR")) : std::nullopt;
  QTemporaryDir m_folder;
};

class JobImports : public testing::Test {
 protected:
  JobImports() { job.SetScreens(&screens); }

  void MakeOtherJob(auto fill) {
    job.StartJob("Other");
    fill();
    job.StartJob("Test");
  }

  /// The job remembers the reference file as the new-job code leaves it.
  void LinkOtherJob(const QString& storedName) {
    ASSERT_TRUE(JobReferenceFile(job).LinkReferenceFile(JobBuilder::PathOf("Other"), true, false));
    ASSERT_TRUE(job.AddExternalFileRecord(storedName, ExternalFileType::ReferenceLink));
  }

  int ReferencePoints() const { return job.GetPointDatabase().CountExternalReferencePoints(); }
  bool IsLoaded() {
    return JobReferenceFile(job).GetReferenceLinkRecord()->m_fileFlags.testFlag(ExternalFileFlag::InUse);
  }

  JobBuilder job;
  SummaryScreens screens;
};

TEST_F(JobImports, AReferenceFileIsLinkedAgainByItsNameAloneWhenTheJobIsOpened) {
  MakeOtherJob([&] { job.AddPoint("R1", {10, 20, 30}); });
  LinkOtherJob(JobBuilder::PathOf("Other"));
  ASSERT_EQ(ReferencePoints(), 1);

  job.Reopen();

  EXPECT_EQ(ReferencePoints(), 1);
  EXPECT_EQ(JobReferenceFile(job).GetReferenceLinkRecord()->m_fileName, "Other.survey");
  EXPECT_TRUE(job.Notes().contains("Linked to reference file Other.survey"));
  const qsizetype notes = job.Notes().size();
  job.Reopen();
  EXPECT_EQ(job.Notes().size(), notes + 1);  // Only the note of the opening.
  EXPECT_EQ(ReferencePoints(), 1);
}

TEST_F(JobImports, UnloadedReferencePointsStayUnloadedUntilTheyAreReloaded) {
  MakeOtherJob([&] { job.AddPoint("R1", {10, 20, 30}); });
  LinkOtherJob("Other.survey");

  JobReferenceFile(job).UnloadReferencePoints();
  EXPECT_EQ(ReferencePoints(), 0);
  EXPECT_FALSE(IsLoaded());
  job.Reopen();
  EXPECT_EQ(ReferencePoints(), 0);

  ASSERT_TRUE(JobReferenceFile(job).ReloadReferenceFile());
  EXPECT_EQ(ReferencePoints(), 1);
  EXPECT_FALSE(JobReferenceFile(job).ReloadReferenceFile());
  EXPECT_EQ(ReferencePoints(), 1);
  job.Reopen();
  EXPECT_TRUE(IsLoaded());
  EXPECT_EQ(ReferencePoints(), 1);
}

TEST_F(JobImports, TheLastOfTwoLinksCountsAndUnlinkingForgetsBoth) {
  MakeOtherJob([&] { job.AddPoint("R1", {10, 20, 30}); });
  ASSERT_TRUE(job.AddExternalFileRecord("First.survey", ExternalFileType::ReferenceLink));
  LinkOtherJob("Other.survey");
  EXPECT_EQ(JobReferenceFile(job).GetReferenceLinkRecord()->m_fileName, "Other.survey");

  EXPECT_TRUE(JobReferenceFile(job).UnlinkReferenceFile());

  EXPECT_EQ(JobReferenceFile(job).GetReferenceLinkRecord(), nullptr);
  EXPECT_EQ(ReferencePoints(), 0);
  job.Reopen();
  EXPECT_EQ(JobReferenceFile(job).GetReferenceLinkRecord(), nullptr);
  EXPECT_FALSE(JobReferenceFile(job).RelinkReferenceFile());
}

TEST_F(JobImports, AnUnlinkThatTheJobCannotWriteIsNoSuccess) {
  MakeOtherJob([&] { job.AddPoint("R1", {10, 20, 30}); });
  LinkOtherJob("Other.survey");
  {
    const test::FullDisk disk(0);
    EXPECT_FALSE(JobReferenceFile(job).UnlinkReferenceFile());
  }
  EXPECT_EQ(ReferencePoints(), 0) << "the points go all the same";
  job.Reopen();
  ASSERT_NE(JobReferenceFile(job).GetReferenceLinkRecord(), nullptr);
  EXPECT_EQ(JobReferenceFile(job).GetReferenceLinkRecord()->m_fileName, "Other.survey");
}

TEST_F(JobImports, OnlyFilesOfTheKindsThatCanBeLinkedAreLinked) {
  test::WriteFile("Other.xml", "<x/>");
  EXPECT_FALSE(JobReferenceFile(job).LinkReferenceFile(GetProgramFolder() + "Other.xml", false, true));
  EXPECT_FALSE(JobReferenceFile(job).LinkReferenceFile(GetProgramFolder() + "Missing.SURVEY", true, false));
  EXPECT_THAT(screens.results, IsEmpty());
}

TEST_F(JobImports, ADcFileLinkedAsReferenceWritesNothingToTheJob) {
  const QString path = WriteDcFile("control.dc", {{"10", 100, 200, 5}, {"11", 110, 210, 6}});
  job.AddPoint("10", {1, 1, 1});
  const qsizetype notes = job.Notes().size();

  ASSERT_TRUE(JobReferenceFile(job).LinkReferenceFile(path, false, false));

  EXPECT_EQ(job.PointNames(), "10 10_REF 11");
  EXPECT_THAT(job.Point("10_REF").GetGridLocation(), IsAt({200, 100, 5}));
  EXPECT_EQ(job.Notes().size(), notes);
  ASSERT_EQ(screens.results.size(), 1U);
  EXPECT_THAT(screens.results[0],
              ElementsAre("Reference file: control.dc", "Points linked: 2", "Points stored under a new name: 1"));
}

// New points are stored together, but one whose name came before in the file meets the point stored for it.
TEST_F(JobImports, APointWhoseNameCameBeforeInTheFileIsAskedAboutOnceTheFirstIsStored) {
  QByteArray twice = test::ReadFile(test::FixturePath("converter/data/three-points.qwf"));
  twice.replace("<Name>3</Name>", "<Name>2</Name>");
  const QString path = test::WriteFile("twice.qwf", twice);
  ASSERT_TRUE(ExchangeXmlImport(job, {.mode = ImportMode::Merge, .report = true}).Import(path, "twice.qwf"));
  job.Reopen();

  EXPECT_THAT(screens.asked, ElementsAre("2"));
  EXPECT_EQ(job.PointNames(), "1 2");
  EXPECT_DOUBLE_EQ(job.Point("2").GetGridLocation().y, 5000);
}

// The converter renames a point whose name came before in the file and says so; the import dropped what it said, and
// the second K1 was found as K101 without a word.
TEST_F(JobImports, ADcFilesPointRenamedForANameThatCameBeforeIsNamedInTheSummary) {
  const QString path = WriteDcFile("twice.dc", {{"K1", 100, 200, 5}, {"K1", 110, 210, 6}});
  ASSERT_TRUE(DcFileImport(job, {.mode = ImportMode::Merge, .report = true}).Import(path));
  job.Reopen();

  EXPECT_EQ(job.PointNames(), "K1 K101");
  EXPECT_THAT(job.Point("K101").GetGridLocation(), IsAt({210, 110, 6}));
  ASSERT_EQ(screens.results.size(), 1U);
  EXPECT_THAT(screens.results[0], ElementsAre("File: twice.dc", "Points stored: 2", "Point K1 renamed to K101"));
}

TEST_F(JobImports, ADcFileStartsANewJobWithControlPoints) {
  const QString path = WriteDcFile("control.dc", {{"10", 100, 200, 5}});

  ASSERT_TRUE(DcFileImport(job, {.mode = ImportMode::NewJob, .offerSystem = true, .report = true}).Import(path));
  job.Reopen();

  EXPECT_EQ(job.Point("10").GetLayerId(), job.GetLayerDatabase().GetControlLayerId());
  EXPECT_TRUE(job.Notes().contains("Imported from control.dc"));
}

TEST_F(JobImports, AnExchangeXmlJobIsMergedThroughTheConverterAndLeavesNoTemporaryFile) {
  const QString exchange = GetProgramFolder() + "Other.qwf";
  MakeOtherJob([&] {
    job.AddPoint("X1", {500, 600, 70}, "PEG");
    ASSERT_EQ(ExportExchangeXml(job, exchange), ConverterExportResult::Written);
  });
  const OwnTemporaryFolder temporary;

  ASSERT_TRUE(ExchangeXmlImport(job, {.mode = ImportMode::Merge, .report = true}).Import(exchange, "Other.qwf"));
  job.Reopen();

  EXPECT_THAT(job.Point("X1").GetGridLocation(), IsAt({500, 600, 70}));
  EXPECT_EQ(job.Point("X1").GetDescription(), "PEG");
  EXPECT_THAT(temporary.TemporaryFiles(), IsEmpty());
  EXPECT_TRUE(job.Notes().contains("Imported from Other.qwf"));
}

/// What the job's file holds: every copy of a record that was ever written to it and not compacted away, the copies of
/// point records among them, and the records that are live.
struct FileCopies {
  int records = 0;
  int points = 0;
  int live = 0;
};

FileCopies CopiesInFile(const QString& path) {
  CSurveyFile file;
  if (!file.Open(path, JobFileMode::Read)) return {};
  SurveyFileDatabase records;
  SurveyFileReader reader(file, records);
  const RecordCounts copies = reader.PreScan();
  const bool loaded = reader.Load() == LoadResult::Complete;
  const FileCopies found{copies.records, copies.points, loaded ? static_cast<int>(records.GetCount()) : -1};
  records.DeleteAllRecords();
  std::ignore = file.Close();
  return found;
}

// The points come straight from the converter into the open job, each written once, and the rest of the job is left
// where it lies: the earlier copy of a record changed before stays in the file, which only a compaction would drop.
TEST_F(JobImports, AnExchangeXmlImportWritesEachPointOnceAndLeavesTheRestOfTheJob) {
  const QString exchange = GetProgramFolder() + "Other.qwf";
  MakeOtherJob([&] {
    for (const char* name : {"X1", "X2", "X3"}) job.AddPoint(name, {500, 600, 70});
    ASSERT_EQ(ExportExchangeXml(job, exchange), ConverterExportResult::Written);
  });
  job.AddPoint("P1", {10, 20, 30});
  auto& note = job.Add(CSurveyFileRecordNote(NoteType::Program, CDbId(), "First"));
  note.m_text = "Second";
  ASSERT_TRUE(job.WriteRecords({&note}));
  const FileCopies before = CopiesInFile(job.GetJobFilePath());
  ASSERT_GT(before.records, before.live) << "no earlier copy of a record is left in the file";

  ASSERT_TRUE(ExchangeXmlImport(job, {.mode = ImportMode::Merge}).Import(exchange, "Other.qwf"));

  const FileCopies after = CopiesInFile(job.GetJobFilePath());
  EXPECT_EQ(after.points, before.points + 3);
  EXPECT_EQ(after.records - after.live, before.records - before.live);
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "P1 X1 X2 X3");
}

// An import that only adds points under new names places each as it stores it: the job stands as it does once opened
// again, and what is worked out from the job's own points stays where it was.
TEST_F(JobImports, AnExchangeXmlImportOfNewPointsPlacesThemAsItStoresThem) {
  const QString exchange = GetProgramFolder() + "Other.qwf";
  MakeOtherJob([&] {
    job.AddPoint("9", {7000, 7000, 7}, "PEG");
    ASSERT_EQ(ExportExchangeXml(job, exchange), ConverterExportResult::Written);
  });
  job.AddPoint("1", {5000, 2000, 100});
  CNewPointInDirection beside(job, "2");
  beside.m_sourcePoint = &job.Point("1");
  beside.m_azimuth = 0;
  beside.m_horizontalDistance = 10;
  beside.m_vdElevation = -1;
  ASSERT_TRUE(JobPointStore(job).StorePoint(beside));

  ASSERT_TRUE(ExchangeXmlImport(job, {.mode = ImportMode::Merge}).Import(exchange, "Other.qwf"));

  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "reopened" : "as imported");
    EXPECT_EQ(job.PointNames(), "1 2 9");
    EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({5010, 2000, 99}));
    EXPECT_THAT(job.Point("9").GetGridLocation(), IsAt({7000, 7000, 7}));
    EXPECT_EQ(job.Point("9").GetDescription(), "PEG");
  }
}

/// A road XML alignment 300 m due north whose profile is `vertical`, the elements of its vertical alignment.
QByteArray AlignmentFile(const QByteArray& name, const QByteArray& vertical) {
  return "<MorwickRoad><Name>" + name +
         "</Name><Type>Alignment</Type><HorizontalAlignment><StartStation>0</StartStation><StartPoint><KeyinMethod>"
         "UserDefinedCoordinates</KeyinMethod><StartStation>0</StartStation><StartCoordinate><North>1000</North><East>"
         "500</East></StartCoordinate></StartPoint><Straight><KeyinMethod>AzimuthAndLength</KeyinMethod><StartStation>0"
         "</StartStation><StartAzimuth>0</StartAzimuth><StartCoordinate><North>1000</North><East>500</East>"
         "</StartCoordinate><Length>300</Length><EndStation>300</EndStation><EndAzimuth>0</EndAzimuth><EndCoordinate>"
         "<North>1300</North><East>500</East></EndCoordinate></Straight></HorizontalAlignment><VerticalAlignment>"
         "<StartStation>0</StartStation>" +
         vertical + "</VerticalAlignment></MorwickRoad>";
}

QByteArray ProfileXml(const char* element, double station, double elevation) {
  return QByteArray("<") + element + "><Station>" + QByteArray::number(station) + "</Station><Elevation>" +
         QByteArray::number(elevation) + "</Elevation></" + element + ">";
}

// A profile may open on a vertical curve, with no intersection point before it: the alignment comes in with the curve
// from its first station on. A parabola from 102 at 0 with grades 0 and -4 % over 40 m falls g x^2 / 2L below it; an
// unequal-tangent curve of 60 and 40 m with grades 2 and -1 % bends at 60 to (L1 g1 + L2 g2) / (L1 + L2) = 0.8 %.
TEST_F(JobImports, AnExchangeXmlAlignmentWhoseProfileOpensOnACurveKeepsItsProfile) {
  test::WriteFile("in/crest.lnx",
                  AlignmentFile("Crest", "<VerticalParabola><KeyinMethod>VPI</KeyinMethod>" +
                                             ProfileXml("IntersectionPoint", 20, 102) + "<Length>40</Length>" +
                                             ProfileXml("StartPoint", 0, 102) + ProfileXml("EndPoint", 40, 101.2) +
                                             "<GradeIn>0</GradeIn><GradeOut>-4</GradeOut><KFactor/>"
                                             "</VerticalParabola>"));
  test::WriteFile(
      "in/ramp.lnx",
      AlignmentFile("Ramp", "<VerticalAsymmetricParabola><KeyinMethod>VPI</KeyinMethod>" +
                                ProfileXml("IntersectionPoint", 60, 101.2) +
                                "<LengthIn>60</LengthIn><LengthOut>40</LengthOut>" + ProfileXml("StartPoint", 0, 100) +
                                ProfileXml("EndPoint", 100, 100.8) + ProfileXml("SagSummitPoint", 66.67, 100.84) +
                                "<GradeIn>2</GradeIn><GradeOut>-1</GradeOut><KFactor/>"
                                "</VerticalAsymmetricParabola>"));
  QByteArray exchange = test::ReadFile(test::FixturePath("converter/data/three-points.qwf"));
  exchange.replace("</Environment>",
                   "<AssociatedFiles><JobLineFiles><File>crest.lnx</File><File>ramp.lnx</File></JobLineFiles>"
                   "</AssociatedFiles></Environment>");
  const QString path = test::WriteFile("in/roads.qwf", exchange);
  ASSERT_TRUE(ExchangeXmlImport(job, {.mode = ImportMode::Merge, .report = true}).Import(path, "roads.qwf"));
  job.Reopen();

  const auto elevation = [&](const QString& name, double station) {
    for (CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
      const auto* line = static_cast<const CPolyRecord*>(record);
      if (line->GetName() != name) continue;
      const std::optional<ProfilePoint> level = line->ElevationAtStation(station);
      return level && IsSet(level->elevation) ? level->elevation : kUnset;
    }
    ADD_FAILURE() << name.toStdString() << " was not imported";
    return kUnset;
  };
  const struct {
    const char* line;
    double station;
    double expected;
  } cases[] = {
      {"Crest", 0, 102},
      {"Crest", 20, 102 - 0.04 * 20 * 20 / 80},
      {"Crest", 40, 101.2},
      {"Ramp", 0, 100},
      {"Ramp", 30, 100 + 0.02 * 30 - 0.012 * 30 * 30 / 120},
      {"Ramp", 60, 100.84},
      {"Ramp", 100, 100.8},
  };
  for (const auto& c : cases) EXPECT_NEAR(elevation(c.line, c.station), c.expected, 1e-6) << c.line << " " << c.station;
}

/// While it lives, exchange-XML jobs are read by another reader.
class ExchangeReaderInPlace {
 public:
  using Reader = decltype(JobFileReaders::readExchangeJob);
  explicit ExchangeReaderInPlace(Reader reader) {
    JobFileReaders readers = m_former;
    readers.readExchangeJob = std::move(reader);
    RegisterJobFileReaders(std::move(readers));
  }
  ~ExchangeReaderInPlace() { RegisterJobFileReaders(m_former); }
  ExchangeReaderInPlace(const ExchangeReaderInPlace&) = delete;
  ExchangeReaderInPlace& operator=(const ExchangeReaderInPlace&) = delete;

  [[nodiscard]] const Reader& Former() const { return m_former.readExchangeJob; }

 private:
  JobFileReaders m_former = GetJobFileReaders();
};

// The records are decoded while the converter reads on, so that a cut block that it hands over last is found out only
// once it has finished and said that all went well: the import still refuses the file, and loads nothing of it.
TEST_F(JobImports, AnExchangeXmlImportWhoseLastBlockIsCutLoadsNothing) {
  const QString exchange = GetProgramFolder() + "Other.qwf";
  MakeOtherJob([&] {
    job.AddPoint("X1", {500, 600, 70});
    ASSERT_EQ(ExportExchangeXml(job, exchange), ConverterExportResult::Written);
  });
  ExchangeReaderInPlace* place = nullptr;
  ExchangeReaderInPlace cutting([&place](const QString& path, const QString& caption, const RecordReceiver& receive) {
    QByteArray last;
    ConverterRun run = place->Former()(path, caption, [&](QByteArrayView block) {
      last = block.toByteArray();
      return receive(block);
    });
    std::ignore = receive(last.chopped(1));
    return run;
  });
  place = &cutting;

  EXPECT_FALSE(ExchangeXmlImport(job, {.mode = ImportMode::Merge}).Import(exchange, "Other.qwf"));
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("X1"), nullptr);
  EXPECT_FALSE(job.Notes().contains("Imported from Other.qwf"));
}

// The surveyor cancels the progress box as soon as the converter opens it; nothing of the file reaches the job.
TEST_F(JobImports, ACancelledExchangeXmlImportLoadsNothingAndLeavesNoTemporaryFile) {
  constexpr int kPoints = 200;  // enough for the converter to report its progress at least once
  const QString exchange = GetProgramFolder() + "Other.qwf";
  MakeOtherJob([&] {
    for (int i = 1; i <= kPoints; ++i) job.AddPoint(QString("X%1").arg(i), {500.0 + i, 600, 70});
    ASSERT_EQ(ExportExchangeXml(job, exchange), ConverterExportResult::Written);
  });
  const OwnTemporaryFolder temporary;

  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{3812});
  QString shownText;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    const auto& open = framework::CDialogCEShared::GetDialogStack();
    if (open.empty() || !dynamic_cast<const framework::CCancelDialog*>(open.back())) return;
    shownText = static_cast<const framework::CCancelDialog*>(open.back())->GetStatusText();
    surveyor.Cancel();
  });
  cancel.start(0);
  {
    // The converter reports at most every 200 ms; a fast clock lets a small file reach its first report.
    const test::FastClock fast(1e6);
    EXPECT_FALSE(ExchangeXmlImport(job, {.mode = ImportMode::Merge, .report = true}).Import(exchange, "Other.qwf"));
  }
  cancel.stop();

  EXPECT_EQ(shownText, "Reading the QwfJob file...") << "the converter never showed its progress";
  EXPECT_EQ(job.GetPointDatabase().FindPointByName("X1"), nullptr);
  EXPECT_THAT(temporary.TemporaryFiles(), IsEmpty());
  EXPECT_FALSE(job.Notes().contains("Imported from Other.qwf"));
}

TEST_F(JobImports, AnExchangeXmlFileThatCannotBeConvertedIsReported) {
  const QString path = test::WriteFile("broken.qwf", "<not");
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{1887});
  EXPECT_FALSE(ExchangeXmlImport(job, {.mode = ImportMode::Merge, .report = true}).Import(path, "broken.qwf"));

  // The refusal names the element, so that the surveyor knows what to mend: a North grouped in thousands, and an
  // empty one beside an East, which would store half a position.
  const struct {
    const char* north;
    const char* reason;
  } refused[] = {
      {"<North>5,030.0000</North>", "The North of point 2 is not a number: 5,030.0000!"},
      {"<North></North>", "Point 2 gives its East but not its North: a position needs both!"},
  };
  for (const auto& [north, reason] : refused) {
    SCOPED_TRACE(north);
    QByteArray changed = test::ReadFile(test::FixturePath("converter/data/three-points.qwf"));
    changed.replace("<North>5030.0000</North>", north);
    surveyor.ExpectMessage(QString("could not be converted.\n\n") + reason);
    EXPECT_FALSE(ExchangeXmlImport(job, {.mode = ImportMode::Merge, .report = true})
                     .Import(test::WriteFile("changed.qwf", changed), "changed.qwf"));
    EXPECT_EQ(job.PointNames(), "");
  }
}

// Another program's file may hold a name that no job point may have, or a point with no position.
TEST_F(JobImports, AnExchangeXmlPointThatIsNotTakenIsNamedInTheSummary) {
  QByteArray exchange = test::ReadFile(test::FixturePath("converter/data/three-points.qwf"));
  exchange.replace("<Name>1</Name>", "<Name>CP 1</Name>");
  const qsizetype third = exchange.indexOf("<Name>3</Name>");
  const qsizetype grid = exchange.indexOf("<Grid>", third);
  exchange.remove(grid, exchange.indexOf("</Grid>", grid) + 7 - grid);
  const QString path = test::WriteFile("other.qwf", exchange);

  ASSERT_TRUE(ExchangeXmlImport(job, {.mode = ImportMode::Merge, .report = true}).Import(path, "other.qwf"));
  job.Reopen();

  EXPECT_EQ(job.PointNames(), "2");
  ASSERT_EQ(screens.results.size(), 1U);
  EXPECT_THAT(screens.results[0],
              ElementsAre("File: other.qwf", "Points stored: 1",
                          "Point CP 1 is an invalid name for Corvane. This point will not be converted.",
                          "Point 3 has no Grid, WGS84 or Local position. This point will not be converted."));
}

constexpr std::uint32_t kFixedScale = 0x18 | 0x1 | 0x4;
constexpr std::uint32_t kSouthAzimuth = 0x2;

/// A legacy job of no records in international feet, whose header asks for a fixed scale factor.
QString WriteLegacyJob(const QString& name, std::uint32_t flags = kFixedScale, double scale = 0.9996) {
  const QString path = GetProgramFolder() + name;
  CJobFile file;
  EXPECT_TRUE(file.Create(path));
  LegacyJobInfo info = file.GetInfoBlock();
  info.distanceUnit = 1;
  info.angleUnit = 1;
  info.flags = flags;
  info.scaleFactor = scale;
  EXPECT_TRUE(file.WriteInfoBlock(info));
  EXPECT_TRUE(file.Close());
  return path;
}

TEST_F(JobImports, ANewJobTakesTheUnitsAndTheScaleOfALegacyJob) {
  const QString legacy = WriteLegacyJob("old.job");
  ASSERT_TRUE(LegacyJobImport(job).Import(legacy, false, legacy));
  job.Reopen();

  EXPECT_EQ(job.GetUnits().distance, DistanceUnit::InternationalFeet);
  EXPECT_EQ(job.GetUnits().angle, AngleUnit::Gons);
  const auto projections = job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>();
  ASSERT_FALSE(projections.empty());
  EXPECT_EQ(projections.back()->GetScaleMode(), ScaleMode::Fixed);
  EXPECT_DOUBLE_EQ(projections.back()->m_surveyScaleFactor, 0.9996);
  EXPECT_TRUE(job.Notes().contains("Imported from old.job"));
}

TEST_F(JobImports, ANewJobCountsAzimuthsFromSouthWhenTheLegacyJobDid) {
  for (const bool south : {false, true}) {
    job.StartJob(south ? "South" : "North");
    const QString legacy = WriteLegacyJob("old.job", kFixedScale | (south ? kSouthAzimuth : 0));
    ASSERT_TRUE(LegacyJobImport(job).Import(legacy, false, legacy));
    job.Reopen();

    const GridOrientation orientation = job.GetGridOrientation();
    EXPECT_EQ(orientation.southAzimuth, south);
    EXPECT_FALSE(orientation.growsSouth || orientation.growsWest);
    const auto projections = job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>();
    ASSERT_FALSE(projections.empty());
    EXPECT_EQ(projections.back()->GetScaleMode(), ScaleMode::Fixed);
  }
}

TEST_F(JobImports, ALegacyJobInOtherUnitsIsReportedAndTheJobKeepsItsOwn) {
  const QString legacy = WriteLegacyJob("old.job");
  job.SetUnits({DistanceUnit::Metres, AngleUnit::Degrees});
  test::Surveyor surveyor;
  surveyor.ExpectMessage("The job is in Metres and the file is in International feet");
  ASSERT_TRUE(LegacyJobImport(job).Import(legacy, true, legacy));
  EXPECT_EQ(job.GetUnits().distance, DistanceUnit::Metres);
  EXPECT_FALSE(LegacyJobImport(job).Import(GetProgramFolder() + "missing.job", true, "missing.job"));
}

// A fixed scale that no job could be given would multiply every distance of the new job by it: the job is refused it
// before it takes anything of the legacy job, and the surveyor is told the factor.
TEST_F(JobImports, ALegacyJobWhoseFixedScaleNoJobCanHaveIsRefusedAndTheJobKeepsItsOwn) {
  for (const double scale : {0.0, -1.0, 0.05, 1e300, std::nan("")}) {
    job.StartJob("Scaled");
    job.SetUnits({DistanceUnit::Metres, AngleUnit::Degrees});
    const QString legacy = WriteLegacyJob("old.job", kFixedScale, scale);
    const QByteArray before = test::ReadFile(JobBuilder::PathOf("Scaled"));
    test::Surveyor surveyor;
    surveyor.ExpectMessage("old.job gives a scale factor of " + QString::number(scale, 'g', 10) +
                           ", which no job can have: a scale factor lies from 0.1 to 10000. The job cannot be taken "
                           "from it.");
    EXPECT_FALSE(LegacyJobImport(job).Import(legacy, false, legacy)) << scale;
    EXPECT_EQ(job.GetUnits().distance, DistanceUnit::Metres);
    EXPECT_EQ(test::ReadFile(JobBuilder::PathOf("Scaled")), before) << scale;
  }
  // The bounds themselves are scales a job can have.
  for (const double scale : {0.1, 1e4}) {
    job.StartJob("Scaled");
    ASSERT_TRUE(LegacyJobImport(job).Import(WriteLegacyJob("old.job", kFixedScale, scale), false, "old.job"));
    job.Reopen();
    const auto projections = job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>();
    ASSERT_FALSE(projections.empty());
    EXPECT_DOUBLE_EQ(projections.back()->m_surveyScaleFactor, scale);
  }
}

// A version-5 legacy job's head gives the sizes of its two blocks and where its records begin, which is where the
// blocks end. Damage to a size that still lies within the file would read the coordinate-system block from inside
// the information block, or the information block cut short: the job is refused before it takes anything.
TEST_F(JobImports, ALegacyJobWhoseBlockSizesDisagreeWithItsHeadIsRefusedAndTheJobKeepsItsOwn) {
  constexpr qsizetype kInformationSize = 34;
  constexpr qsizetype kCoordinateSystemSize = 38;
  for (const qsizetype at : {kInformationSize, kCoordinateSystemSize}) {
    job.StartJob("Sized");
    job.SetUnits({DistanceUnit::Metres, AngleUnit::Degrees});
    const QString legacy = WriteLegacyJob("old.job");
    QByteArray bytes = test::ReadFile(legacy);
    ASSERT_EQ(bytes.size(), 4618);
    bytes[at] = '\0';  // 558 becomes 512, 4018 becomes 3840
    ASSERT_TRUE(platform::ReplaceFile(legacy, bytes));
    const QByteArray before = test::ReadFile(JobBuilder::PathOf("Sized"));
    EXPECT_FALSE(LegacyJobImport(job).Import(legacy, false, legacy)) << at;
    EXPECT_EQ(job.GetUnits().distance, DistanceUnit::Metres);
    EXPECT_TRUE(test::ReadFile(JobBuilder::PathOf("Sized")) == before) << "the job changed, at " << at;
  }
}

constexpr qsizetype kLegacyDistanceUnitAt = 42 + 28;
constexpr qsizetype kLegacyAngleUnitAt = 42 + 30;

/// A legacy job written as `WriteLegacyJob` writes it, with its unit codes set in its bytes.
QString WriteLegacyJobOfUnitCodes(const QString& name, std::uint16_t distance, std::uint16_t angle) {
  const QString legacy = WriteLegacyJob(name);
  QByteArray bytes = test::ReadFile(legacy);
  for (const auto& [at, code] : {std::pair{kLegacyDistanceUnitAt, distance}, {kLegacyAngleUnitAt, angle}}) {
    bytes[at] = char(code & 0xff);
    bytes[at + 1] = char(code >> 8);
  }
  EXPECT_TRUE(platform::ReplaceFile(legacy, bytes));
  return legacy;
}

// A legacy job's angle unit is degrees for code 0 and gons for any other: every code is a unit the new job takes.
TEST_F(JobImports, ANewJobTakesTheAngleUnitOfEveryLegacyAngleCode) {
  const struct {
    std::uint16_t code;
    AngleUnit unit;
  } codes[] = {{0, AngleUnit::Degrees}, {1, AngleUnit::Gons}, {2, AngleUnit::Gons}, {0xffff, AngleUnit::Gons}};
  for (const auto& [code, unit] : codes) {
    job.StartJob("Angles");
    job.SetUnits({DistanceUnit::Metres, unit == AngleUnit::Gons ? AngleUnit::Degrees : AngleUnit::Gons});
    const QString legacy = WriteLegacyJobOfUnitCodes("old.job", 2, code);
    ASSERT_TRUE(LegacyJobImport(job).Import(legacy, false, legacy)) << code;
    job.Reopen();
    EXPECT_EQ(job.GetUnits().distance, DistanceUnit::UsSurveyFeet) << code;
    EXPECT_EQ(job.GetUnits().angle, unit) << code;
  }
}

// A distance unit code of no unit would set the new job up in a unit the legacy job never had, so the job is refused
// before it takes anything, and the surveyor is told the code, whatever its angle code.
TEST_F(JobImports, ALegacyJobOfADistanceUnitNoJobHasIsRefusedAndTheJobKeepsItsOwn) {
  const struct {
    std::uint16_t distance;
    std::uint16_t angle;
  } codes[] = {{3, 1}, {3, 2}, {0xffff, 0xffff}};
  for (const auto& [distance, angle] : codes) {
    job.StartJob("Units");
    job.SetUnits({DistanceUnit::Metres, AngleUnit::Degrees});
    const QString legacy = WriteLegacyJobOfUnitCodes("old.job", distance, angle);
    const QByteArray before = test::ReadFile(JobBuilder::PathOf("Units"));
    test::Surveyor surveyor;
    surveyor.ExpectMessage(QString("old.job gives a distance unit code of %1, which is no unit").arg(distance));
    EXPECT_FALSE(LegacyJobImport(job).Import(legacy, false, legacy)) << distance << " " << angle;
    EXPECT_EQ(job.GetUnits().distance, DistanceUnit::Metres);
    EXPECT_EQ(job.GetUnits().angle, AngleUnit::Degrees);
    EXPECT_TRUE(test::ReadFile(JobBuilder::PathOf("Units")) == before) << "the job changed";
  }
}

/// Name, north, east, elevation and description, as the CSV import reads them.
AsciiImportOptions OverwritingCsvColumns() {
  AsciiImportOptions options;
  options.columnCount = 5;
  for (int kind = 0; kind < options.columnCount; ++kind) options.columns[kind] = kind + 1;
  return options;
}

ExistingPointReply OverwriteEach(const CPointRecord&, const ImportedPoint&, bool, const QString&) {
  return {ExistingPointAnswer::Overwrite, {}};
}

// A loop opens on BM1, keyed in at 100.000: the backsight 1.500 and the sideshot 1.200 level S2 at 100.300. BM1 then
// comes again at 100.100 from each way into the job, over the job's own BM1: S2 follows it to 100.400, live as in the
// job opened again.
TEST_F(JobImports, ALoopOpenedOnAPointThatAnImportOverwritesLevelsFromItsNewHeight) {
  const QString exchange = GetProgramFolder() + "Other.qwf";
  const CLocation moved{2000, 5000, 100.1};
  const std::pair<const char*, std::function<bool()>> imports[] = {
      {"job file",
       [&] { return JobFileMerge(job, {.mode = ImportMode::Merge}).Merge(JobBuilder::PathOf("Other"), "Other"); }},
      {"exchange XML",
       [&] { return ExchangeXmlImport(job, {.mode = ImportMode::Merge}).Import(exchange, "Other.qwf"); }},
      {"CSV file",
       [&] {
         const QString path = test::WriteFile("control.csv", "BM1,5000,2000,100.1,\n");
         ImportCounts counts;
         return ImportAsciiPoints(job, path, OverwritingCsvColumns(), job.GetLayerDatabase().GetDefaultLayerId(),
                                  OverwriteEach, counts);
       }},
      {"DC file",
       [&] {
         const QString path = WriteDcFile("control.dc", {{"BM1", moved.y, moved.x, moved.z}});
         return DcFileImport(job, {.mode = ImportMode::Merge}).Import(path);
       }},
  };
  for (const auto& [way, import] : imports) {
    SCOPED_TRACE(way);
    MakeOtherJob([&] {
      job.AddPoint("BM1", moved);
      ASSERT_EQ(ExportExchangeXml(job, exchange), ConverterExportResult::Written);
    });
    job.AddPoint("BM1", {2000, 5000, 100});
    LevelSideshotFromBenchmark(job, "BM1", "S2", {2100, 5000}, 1.5, 1.2);
    ASSERT_NEAR(job.Point("S2").GetElevation(), 100.3, 1e-9);

    ASSERT_TRUE(import());
    EXPECT_NEAR(job.Point("BM1").GetElevation(), 100.1, 1e-9);
    EXPECT_NEAR(job.Point("S2").GetElevation(), 100.4, 1e-9);
    job.Reopen();
    EXPECT_NEAR(job.Point("S2").GetElevation(), 100.4, 1e-9) << "opened again";
  }
}

}  // namespace
}  // namespace corvane
