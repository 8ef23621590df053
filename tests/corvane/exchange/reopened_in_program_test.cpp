/*
 * Builds a job with points, a polyline, a surface and a road, then drives the program's own
 * commands and wizards in a chain where each stage works on the result of the one before. Contents
 * takes a snapshot of the job, so that two moments can be compared with one equality.
 * ExportEveryWay runs the export wizard once for each row of kExports and returns the bytes in row
 * order, which lets two rounds be compared index by index. The program is stopped and started
 * between the rounds, so the second exports the job as read back from its file.
 */
#include <functional>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/exchange/design_files.h"
#include "corvane/exchange/job_contents.h"
#include "corvane/frame/command_ids.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/roads/job_roads.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/job_surfaces.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/survey_file.h"
#include "support/program/running_program.h"

// A job saved under another name, backed up and restored from the backup wizard and exported every way the export
// wizard offers, opens again in the program without a word, with every record, and exports the same files again.
namespace corvane {
namespace {

constexpr ControlId kSaveAs{57604};
constexpr ControlId kExport{32855};
constexpr DialogId kFileChooser{15000};
constexpr ControlId kFileName{15003};
constexpr DialogId kFormatPage{1970};
constexpr ControlId kFormat{3989};
constexpr DialogId kEntriesPage{2142};
constexpr ControlId kBackupMode{1548};
constexpr ControlId kRestoreMode{1549};
constexpr ControlId kNewEntry{1547};
constexpr ControlId kWithSnapshot{1560};

/// The job's records but its notes, which each opening and backup adds to, its points and what its roads and
/// surfaces give.
struct Contents {
  explicit Contents(const CCorvaneDoc& job) : designs(test_jobs::DesignsOf(job)) {
    std::ranges::copy_if(test_jobs::RecordsOf(job), std::back_inserter(records),
                         [](const test_jobs::RecordKey& key) { return std::get<1>(key) != RecordType::Note; });
    // Kept in the database's order, so points that come back in another order also count as a
    // difference.
    for (const CPointRecord* point : job.GetPointDatabase().Points()) points.append(point->GetName());
  }
  bool operator==(const Contents&) const = default;

  std::vector<test_jobs::RecordKey> records;
  QStringList designs;
  QStringList points;
};

/// An export the wizard offers: its format's name, the pages that follow the first, and the extension it writes.
struct Export {
  const char* format;
  int pagesAfterTheFirst;
  const char* extension;
};
// The row number is the index that ties a file of the first round to its counterpart in the
// second. The extension also begins the file's name, so a row that reused one would export onto an
// earlier row's file.
constexpr Export kExports[] = {
    {"Job file", 0, "survey"},
    {"Exchange XML job", 0, "QWF"},
    {"Text file", 2, "txt"},
    {"CSV file", 2, "csv"},
    {"LandXML file", 1, "xml"},
    {"RAW data file", 0, "RAW"},
    {"Legacy coordinate file", 1, "cr5"},
    {"DXF drawing", 1, "dxf"},
};

class ReopenedInTheProgram : public testing::Test {
 protected:
  void SetUp() override {
    program.StartWithNewJob("Site");
    CCorvaneDoc& job = Job();
    const CDbId ground = JobLayers(job).AddLayer("Ground");
    // Set before any point is stored, so that the points fall on Ground, the layer the surface is
    // built from.
    ASSERT_TRUE(JobLayers(job).SetDefaultLayer(ground));
    for (const auto& [name, east, north] :
         {std::tuple{"G1", 1000.0, 3000.0}, {"G2", 1040.0, 3000.0}, {"G3", 1040.0, 3040.0}, {"G4", 1010.0, 3030.0}}) {
      // The heights lie on one plane that starts at 50 in G1: G3, 40 east and 40 north of it, gets
      // 50 + 8 + 4 = 62.
      CNewKeyinPoint point(job, name, "ground", {east, north, 50 + 0.2 * (east - 1000) + 0.1 * (north - 3000)});
      ASSERT_TRUE(JobPointStore(job).StoreKeyinPoint(point));
    }
    CPolyRecord fence(PolyKind::Polyline);
    fence.SetName("Fence");
    for (const char* name : {"G1", "G2", "G3"})
      ASSERT_TRUE(fence.AppendPoint(*job.GetPointDatabase().FindPointByName(name)));
    ASSERT_TRUE(job.Polylines().SavePolyline(fence));
    // Owned here until it is built, and handed to the job only once that has succeeded.
    auto surface = std::make_unique<CDtm>(ground);
    surface->SetName("Ground");
    QString error;
    ASSERT_TRUE(surface->BuildFromLayer(job, ground, error)) << error.toStdString();
    ASSERT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
    ASSERT_TRUE(
        GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(design::RoadXmlRoad("Bypass")), true));
  }

  // Asked for on each call, so that no reference to the document is held across the restart of the
  // program.
  static CCorvaneDoc& Job() { return *GetJobDocument(); }
  static QString JobFolder() { return QFileInfo(Job().GetJobFilePath()).path() + "/"; }

  // Only announces the answer: the caller must go on to do what opens the chooser.
  void ChooseFile(const QString& name) {
    // The name is captured by value because the script runs after this function has returned, when
    // a temporary passed by the caller may be gone.
    program.Expect(kFileChooser, [&, name] {
      program.Type(kFileName, name);
      program.Ok();
    });
  }

  void RunBackupWizard(const test::Surveyor::Script& script) {
    program.Expect(kEntriesPage, script);
    program.RunCommand(commands::kBackup);
  }

  /// Exports the job in every format under names that end in `suffix`: the files' bytes by format.
  std::vector<QByteArray> ExportEveryWay(const QString& suffix) {
    std::vector<QByteArray> files;
    for (const Export& each : kExports) {
      SCOPED_TRACE(each.format);
      const QString name = QString("%1-%2").arg(each.extension, suffix);
      program.Expect(kFormatPage, [&] {
        program.Choose(kFormat, each.format);
        // Brings the wizard to its last page before the file is written: two steps for "Text
        // file", none for "Job file".
        for (int page = 0; page < each.pagesAfterTheFirst; ++page) program.Next();
        ChooseFile(name);
        program.ExpectMessage("exported to");
        // The chooser and the message announced above come up on the last press, which is Next for
        // this format and Finish for the others.
        if (QString(each.format) == "RAW data file") {
          program.Next();
        } else {
          program.Finish();
        }
      });
      program.RunCommand(kExport);
      // The name was typed without folder or extension; the file is looked for beside the job, as
      // txt-before.txt for example.
      files.push_back(test::ReadFile(JobFolder() + name + '.' + each.extension));
    }
    return files;
  }

  test::RunningProgram program;
};

TEST_F(ReopenedInTheProgram, AJobSavedAsRestoredAndExportedOpensWithEveryRecordAndExportsTheSame) {
  ChooseFile(JobFolder() + "Copy");
  program.RunCommand(kSaveAs);
  // From here on the open job is the copy, and the backup, the exports and the restart all work on
  // it.
  ASSERT_EQ(QFileInfo(Job().GetJobFilePath()).completeBaseName(), "Copy");

  RunBackupWizard([&] {
    // Announced before the click on kNewEntry, which asks for the entry's name.
    program.Expect(CPrompter::kLayout, [&] {
      program.Type(CPrompter::kValue, "Noon");
      program.Ok();
    });
    program.Click(kNewEntry);
    program.Check(kBackupMode);
    program.Next();
    program.Check(kWithSnapshot, false);
    program.Finish();
  });
  const Contents backedUp(Job());
  // Gives the restore something to undo: without this point the comparison below would pass even
  // if the restore did nothing.
  CNewKeyinPoint later(Job(), "After", {}, {1, 2, 3});
  ASSERT_TRUE(JobPointStore(Job()).StoreKeyinPoint(later));
  RunBackupWizard([&] {
    program.Check(kRestoreMode);
    program.Next();
    program.Finish();
  });
  const Contents restored(Job());
  // Asserted, since the restored contents are the measure for the job after the restart.
  ASSERT_EQ(restored, backedUp);

  const std::vector<QByteArray> before = ExportEveryWay("before");
  // Copied while the job is still open, because Job() needs an open document.
  const QString path = Job().GetJobFilePath();
  program.Exit();
  // Opened as from the command line: any message as it opens fails the test.
  ASSERT_TRUE(program.Start({path}));
  ASSERT_EQ(Job().GetJobFilePath(), path);
  EXPECT_EQ(Contents(Job()), restored);
  const std::vector<QByteArray> after = ExportEveryWay("after");
  // The loop indexes both rounds and kExports by the same number, so the sizes must agree first.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t format = 0; format < before.size(); ++format) {
    SCOPED_TRACE(kExports[format].format);
    // Two empty files would compare as equal, so emptiness is checked on its own.
    EXPECT_FALSE(before[format].isEmpty());
    const bool isJobFile = QString(kExports[format].extension) == "survey";
    // The rounds write under different names, so each file's suffix goes along with its bytes
    // instead of the bytes being compared directly.
    EXPECT_EQ(test_jobs::ExportedContents(after[format], "after", isJobFile),
              test_jobs::ExportedContents(before[format], "before", isJobFile));
  }
}

}  // namespace
}  // namespace corvane
