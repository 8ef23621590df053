/*
 * Tests the job file through its whole life: creation, opening, upgrade, repair, compaction,
 * saving under another name, conversion of legacy jobs and dumps. The fixture opens a job on disk,
 * and the tests then compare the file's bytes, or the points and notes of the reopened job, with
 * what they were before. Failures are provoked by a disk that fills at a chosen size, a progress
 * display that cancels, a second handle on the file or altered bytes. Expected messages are queued
 * with their answers before the step that shows them. Two tests at the end check which document
 * settings are remembered in the profile.
 */
#include <tuple>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/job_units_record.h"
#include "corvane/document/ui/cancellable_job_progress.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/legacy_job_file.h"
#include "framework/files/path_names.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/map_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/setup_records.h"
#include "platform/files/file_changes.h"
#include "support/job_file_records.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::Contains;
using testing::IsEmpty;
using testing::Truly;

// The texts the document shows the surveyor. A test names the ones it expects, in order, so two
// failures that both return false can still be told apart by their message.
constexpr TextId kMakeWritable{1392};
constexpr TextId kReplaceExistingFile{2126};
constexpr TextId kCannotImport{3385};
constexpr TextId kLegacyJobIsConverted{7007};
constexpr TextId kCannotCreate{2217};
constexpr TextId kFirstPointNotStored{2817};
constexpr TextId kControlFileNotImported{4638};
constexpr TextId kBackUpBeforeLeaving{2494};
constexpr TextId kJobIsNewer{3684};
constexpr TextId kUpgradeJob{5622};
constexpr TextId kCannotOpen{5623};
constexpr TextId kJobWasDamaged{7061};
constexpr TextId kOpenedUncompacted{9460};
constexpr TextId kJobIsReadOnly{9461};
constexpr TextId kJobIsLocked{9462};
constexpr TextId kUnfinishedChange{9463};
constexpr TextId kPointsNotBuilt{9794};

// Where the file header holds its version, as a 16-bit little-endian number; SetFileVersion
// overwrites it there.
constexpr qsizetype kVersionOffset = 30;

/// Answers the document from its members, and counts what it was asked.
struct ScriptedScreens : JobScreens {
  struct CancellingProgress : JobProgressDisplay {
    explicit CancellingProgress(int records) : cancelAt(records) {}
    // A false asks the copying to stop. With cancelAt at 2, reports of 0 and 1 records let it go
    // on and the report of 2 stops it.
    bool SetDone(const RecordCounts& done, std::int64_t) override { return done.records < cancelAt; }
    int cancelAt;
  };

  // Left empty, newJob stands for a wizard the surveyor cancelled.
  std::optional<NewJobOptions> AskForNewJob() override { return newJob; }
  void RequestJobChoice() override { ++jobChoices; }
  void RunBackup() override { ++backups; }
  /// The card fills as soon as the job is copied.
  struct FillingProgress : CancellableJobProgress {
    using CancellableJobProgress::CancellableJobProgress;
    // Held as a member so that the disk is full for just as long as the progress display exists,
    // which confines the failure to the copying.
    test::FullDisk disk{0};
  };

  std::unique_ptr<JobProgressDisplay> OpenCancellableProgress(int records) override {
    // cancelAt wins over fillsWhileCopying, so a test that wants the full disk has to leave
    // cancelAt empty.
    if (cancelAt) return std::make_unique<CancellingProgress>(*cancelAt);
    if (fillsWhileCopying) return std::make_unique<FillingProgress>(records);
    return std::make_unique<CancellableJobProgress>(records);
  }

  std::optional<NewJobOptions> newJob;
  std::optional<int> cancelAt;
  bool fillsWhileCopying = false;
  int jobChoices = 0;
  int backups = 0;
};

class JobFile : public testing::Test {
 protected:
  JobFile() { job.SetScreens(&screens); }

  /// Closes the job and lets `change` work on the bytes of its file.
  void TamperWith(auto change) {
    // The job is closed first, so that its file is complete on disk and no open document goes on
    // working with bytes that are about to change.
    job.DeleteContents();
    QByteArray bytes = test::ReadFile(path);
    change(bytes);
    test::WriteFile(GetFileNameFromPath(path), bytes);
  }
  void SetFileVersion(std::uint16_t version) {
    TamperWith([version](QByteArray& bytes) { qToLittleEndian(version, bytes.data() + kVersionOffset); });
  }
  void LeaveDeadSpace(qsizetype characters) {
    // Purging a record leaves its bytes in the file as dead space. Text is stored as UTF-16, so
    // 400 characters leave a little over 800 dead bytes.
    ASSERT_TRUE(job.PurgeRecord(job.AddNoteRecord(NoteType::User, QString(characters, u'x'))));
  }
  static QStringList TemporaryFiles() { return QDir(GetProgramFolder()).entryList({"temp[0-9]*"}); }
  static auto Mentioning(const QString& words) {
    return Truly([words](const QString& text) { return text.contains(words); });
  }

  test::Surveyor surveyor;
  // Declared before the job, which is given a pointer to it: members are destroyed in reverse
  // order, so the screens outlive the document that asks them.
  ScriptedScreens screens;
  JobBuilder job;
  // Taken while the job is open and kept as a copy, because the document's own path is empty once
  // it has no job. It must follow `job`, from which it is initialised.
  const QString path = job.GetJobFilePath();
};

TEST_F(JobFile, AJobComesBackWithItsPointsUnitsAndCurvature) {
  job.AddPoint("7", {5000, 2000, 100}, "IP");
  CSurveyFileRecordStationSetup setup;
  setup.m_setupFlags = SetupFlag::EarthCurvature;
  setup.m_earthRefractionCorrectionFactor = 0.2;
  job.Add(setup);
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Gons});
  ASSERT_EQ(job.UnitsRecord().UpdateUnitsRecord(), UnitsUpdate::Written);
  // Puts the document back to default units, so that the feet and gons seen after reopening can
  // only have come from the record in the file.
  job.SetUnits({});
  job.Reopen();

  EXPECT_THAT(job.Point("7").GetGridLocation(), IsAt({5000, 2000, 100}));
  EXPECT_EQ(job.Point("7").GetDescription(), "IP");
  EXPECT_EQ(job.GetUnits().distance, DistanceUnit::UsSurveyFeet);
  EXPECT_EQ(job.GetUnits().angle, AngleUnit::Gons);
  // The curvature setting is not stored with the units above: it follows from the setup record,
  // whose correction factor of 0.2 gives Coefficient02.
  EXPECT_EQ(job.GetUnits().curvature, CurvatureRefraction::Coefficient02);
  // Opening works out the name last used from the points, and holds it already advanced: after "7"
  // it is "8".
  EXPECT_EQ(job.m_lastPointName, "8");
  EXPECT_THAT(job.Notes(), testing::ElementsAre(Mentioning("created"), Mentioning("opened")));
  EXPECT_FALSE(job.IsBusy());
}

TEST_F(JobFile, AUnitsRecordThatCannotBeWrittenIsToldApartFromAJobWithoutOne) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Gons});
  {
    // The limit is the file's present size, so that not one more byte can be appended.
    const test::FullDisk disk(GetJobFileStats(job).size);
    EXPECT_EQ(job.UnitsRecord().UpdateUnitsRecord(), UnitsUpdate::NotWritten);
  }
  job.SetUnits({});
  job.Reopen();
  // The failed update left the earlier record in the file, and that is what reopening reads.
  EXPECT_NE(job.GetUnits().distance, DistanceUnit::UsSurveyFeet);

  const auto units = job.GetRecordIndex().FindAll<CSurveyFileRecordUnits>();
  ASSERT_EQ(units.size(), 1U);
  ASSERT_TRUE(job.PurgeRecord(units.front()));
  // A job without one gets a new one; on a full disk it keeps none, and the failure is not taken for a record that
  // holds the units already.
  {
    const test::FullDisk disk(GetJobFileStats(job).size);
    EXPECT_EQ(job.UnitsRecord().UpdateUnitsRecord(), UnitsUpdate::NotWritten);
  }
  EXPECT_FALSE(job.UnitsRecord().UnitsRecordIsUpToDate());
  EXPECT_TRUE(job.GetRecordIndex().FindAll<CSurveyFileRecordUnits>().empty());
  // With no job open there is nothing to write to, which is reported as NoRecord and not as a
  // failed write.
  job.DeleteContents();
  EXPECT_EQ(job.UnitsRecord().UpdateUnitsRecord(), UnitsUpdate::NoRecord);
}

TEST_F(JobFile, TheWizardMakesAJobAndCancellingItKeepsTheOpenOne) {
  job.AddPoint("OLD", {1, 2, 3});
  // newJob is still empty here, so the wizard counts as cancelled: the open job stays, and no
  // other job is asked for.
  EXPECT_FALSE(JobLifeCycle(job).NewJob());
  EXPECT_EQ(job.PointNames(), "OLD");
  EXPECT_EQ(screens.jobChoices, 0);

  // Only the height is given. A first point with both horizontal coordinates unset is stored as a
  // vertical key-in and keeps them unset.
  screens.newJob = NewJobOptions{.jobPath = JobBuilder::PathOf("Levels"),
                                 .enterFirstPoint = true,
                                 .firstPointName = "BM",
                                 .firstPointPosition = {kUnset, kUnset, 12.5}};
  ASSERT_TRUE(JobLifeCycle(job).NewJob());
  EXPECT_EQ(job.PointNames(), "BM");
  EXPECT_TRUE(job.Point("BM").IsFromVerticalKeyin());
  EXPECT_THAT(job.Point("BM").GetGridLocation(), IsAt({kUnset, kUnset, 12.5}));

  // The folder does not exist, so creation fails after the wizard was confirmed. Unlike a
  // cancelled wizard, this leaves no job open, and the surveyor is asked to choose one.
  screens.newJob->jobPath = JobBuilder::PathOf("no/such/folder");
  surveyor.ExpectMessage(kCannotCreate);
  EXPECT_FALSE(JobLifeCycle(job).NewJob());
  EXPECT_FALSE(job.HasJob());
  EXPECT_EQ(screens.jobChoices, 1);
}

// The surveyor gives the new job the open job's own name, on a disk that fills at each write in turn: until the new
// job is whole, the old one stays as it was.
TEST_F(JobFile, ANewJobThatFailsAnywhereSparesTheJobOfItsName) {
  job.AddPoint("OLD1", {1, 2, 3});
  job.AddPoint("OLD2", {4, 5, 6});
  const QByteArray before = test::ReadFile(path);
  const NewJobOptions withoutPoint{.jobPath = path};
  const NewJobOptions withPoint{
      .jobPath = path, .enterFirstPoint = true, .firstPointName = "1", .firstPointPosition = {100, 200, 30}};

  // The size of a new job up to its first point, on a disk with room for it.
  ASSERT_TRUE(JobLifeCycle(job).CreateNewJob(withoutPoint));
  const std::int64_t sizeWithoutPoint = GetJobFileStats(job).size;
  ASSERT_TRUE(JobLifeCycle(job).CreateNewJob(withPoint));
  const std::int64_t sizeWithPoint = GetJobFileStats(job).size;
  // The loop below needs both ranges of sizes: under the first the job itself cannot be made, and
  // between the two only its first point fails.
  ASSERT_GT(sizeWithPoint, sizeWithoutPoint);
  job.DeleteContents();
  // The two trial creations replaced the old job under its name, so its bytes are put back before
  // the failures begin.
  test::WriteFile(GetFileNameFromPath(path), before);

  // Steps of 19 bytes let the disk fill at varied places inside the records without a pass for
  // each byte. The last pass still lacks some room for the point, so each pass has to fail.
  for (std::int64_t room = 0; room < sizeWithPoint; room += 19) {
    surveyor.ExpectMessage(room < sizeWithoutPoint ? kCannotCreate : kFirstPointNotStored);
    const test::FullDisk disk(room);
    EXPECT_FALSE(JobLifeCycle(job).CreateNewJob(withPoint)) << room;
    EXPECT_FALSE(job.HasJob());
    // An ASSERT, because once the old job is altered the later passes would compare against a file
    // that is already wrong.
    ASSERT_EQ(test::ReadFile(path), before) << room;
  }
  EXPECT_THAT(TemporaryFiles(), IsEmpty());

  // Beyond equal bytes, the spared job must still open; then the same creation succeeds with room
  // on the disk, which shows that the disk alone made it fail.
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(path));
  EXPECT_EQ(job.PointNames(), "OLD1 OLD2");
  ASSERT_TRUE(JobLifeCycle(job).CreateNewJob(withPoint));
  EXPECT_EQ(job.GetJobFilePath(), path);
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "1");
  EXPECT_THAT(TemporaryFiles(), IsEmpty());
}

// A control file that cannot be read ends the creation, and the job that had the new job's name keeps it.
TEST_F(JobFile, ANewJobWhoseControlFileFailsSparesTheJobOfItsName) {
  const QString other = JobBuilder::PathOf("Other");
  ASSERT_TRUE(JobLifeCycle(job).CreateNewJob({.jobPath = other}));
  job.AddPoint("KEEP", {1, 2, 3});
  job.DeleteContents();
  const QByteArray before = test::ReadFile(other);
  // A lone "?" is no readable control file, so the import fails after the new job has been begun.
  const QString control = GetFileNameFromPath(test::WriteFile(GetFileNameFromPath(JobBuilder::PathOf("Bad")), "?"));

  surveyor.ExpectMessage(kControlFileNotImported);
  EXPECT_FALSE(JobLifeCycle(job).CreateNewJob(
      {.jobPath = other, .controlFileUse = ControlFileUse::Import, .controlFile = control}));
  EXPECT_EQ(test::ReadFile(other), before);
  EXPECT_THAT(TemporaryFiles(), IsEmpty());

  // A second handle holds the file open. The new job can then not take over its name, and the
  // creation is refused with its file unchanged.
  CSurveyFile theirs;
  ASSERT_TRUE(theirs.Open(other, JobFileMode::ReadWrite));
  surveyor.ExpectMessage(kCannotCreate);
  EXPECT_FALSE(JobLifeCycle(job).CreateNewJob({.jobPath = other}));
  EXPECT_EQ(test::ReadFile(other), before);
  EXPECT_THAT(TemporaryFiles(), IsEmpty());
}

TEST_F(JobFile, ANewJobHoldsAProjectionRecordWhoseScaleChangesKeepItsId) {
  // Looks the records up anew at each call, since reopening reads the job again and pointers from
  // before it must not be used.
  const auto projections = [&] { return job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>(); };
  ASSERT_EQ(projections().size(), 1u);
  const CSurveyFileRecordProjection& fresh = *projections().front();
  EXPECT_EQ(fresh.m_projectionType, CSurveyFileRecordProjection::kNoProjection);
  EXPECT_EQ(fresh.GetScaleMode(), ScaleMode::None);
  EXPECT_EQ(fresh.m_surveyScaleFactor, 1.0);
  EXPECT_TRUE(fresh.HasGroundWithoutProjectPoint());
  // Copied out of the record, because `fresh` refers to a record that reopening replaces.
  const CDbId id = fresh.GetId();

  ASSERT_TRUE(job.CoordinateSystem().StoreScaleFactor(ScaleMode::Projection, 0.9996, 0.7, 0.1, 25, false));
  job.Reopen();
  ASSERT_EQ(projections().size(), 1u);
  const CSurveyFileRecordProjection& changed = *projections().front();
  EXPECT_EQ(changed.GetId(), id);
  EXPECT_EQ(changed.GetScaleMode(), ScaleMode::Projection);
  // In projection mode the survey scale factor is unset, where the new job had 1.0; the ground
  // height of 25 is stored beside it.
  EXPECT_FALSE(IsSet(changed.m_surveyScaleFactor));
  EXPECT_FALSE(changed.HasGroundWithoutProjectPoint());
  EXPECT_EQ(changed.m_groundProjectHeight, 25);
}

TEST_F(JobFile, AFailedOpenLeavesNoJobAndAsksForAnother) {
  // A file that exists but holds 100 letters instead of a job has to fail just as a file that is
  // not there: same message, no job, empty path.
  test::WriteFile(GetFileNameFromPath(JobBuilder::PathOf("Letter")), QByteArray(100, 'a'));
  for (const char* name : {"Missing", "Letter"}) {
    surveyor.ExpectMessage(kCannotOpen);
    EXPECT_FALSE(JobLifeCycle(job).OpenOrOfferAnother(JobBuilder::PathOf(name)));
    EXPECT_FALSE(job.HasJob());
    EXPECT_EQ(job.GetJobFilePath(), "");
  }
  EXPECT_EQ(screens.jobChoices, 2);
  EXPECT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(GetProgramFolder() + "Test.txt"));
}

TEST_F(JobFile, ALegacyJobThatCannotBeConvertedSparesTheJobOfItsName) {
  job.AddPoint("1", {1, 2, 3});
  const QByteArray before = test::ReadFile(path);
  surveyor.ExpectMessage(kLegacyJobIsConverted);
  // The surveyor agrees to replace the job of that name, yet the conversion fails afterwards. The
  // consent alone must not cost the old job: it may be replaced only once the converted one is
  // complete.
  surveyor.ExpectMessage(kReplaceExistingFile, DialogResult::Yes);
  surveyor.ExpectMessage(kCannotImport);
  EXPECT_FALSE(JobLifeCycle(job).OpenOrOfferAnother(test::WriteFile("Test.JOB", "not a legacy job")));
  EXPECT_EQ(test::ReadFile(path), before);
  EXPECT_THAT(TemporaryFiles(), IsEmpty());
}

TEST_F(JobFile, AnOlderJobIsBackedUpBeforeItsUpgradeAndANewerOneRefused) {
  job.AddPoint("1", {1, 2, 3});
  // Marks the file as version 650, older than the 700 that the program writes, so opening it has
  // to offer an upgrade.
  SetFileVersion(650);
  const QByteArray older = test::ReadFile(path);
  surveyor.ExpectMessage(kUpgradeJob, DialogResult::Cancel);
  surveyor.ExpectMessage(kCannotOpen);
  EXPECT_FALSE(JobLifeCycle(job).OpenOrOfferAnother(path));
  // Declining the upgrade leaves the file as it was, to the byte, so that an older program can
  // still read it.
  EXPECT_EQ(test::ReadFile(path), older);

  surveyor.ExpectMessage(kUpgradeJob);
  ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
  EXPECT_EQ(job.GetJobFile().GetVersion(), 700);
  EXPECT_EQ(job.PointNames(), "1");
  EXPECT_THAT(job.Notes(), Contains(Mentioning("upgraded")));
  const QStringList backups = QDir(GetProgramFolder()).entryList({"Before version *"});
  ASSERT_EQ(backups.size(), 1);
  // The backup holds the bytes from before the upgrade, under the job's own file name in a folder
  // of its own.
  EXPECT_EQ(test::ReadFile(backups[0] + u'/' + GetFileNameFromPath(path)), older);

  // One above the current 700 is enough for a refusal, and here the surveyor is offered no choice.
  SetFileVersion(701);
  surveyor.ExpectMessage(kJobIsNewer);
  surveyor.ExpectMessage(kCannotOpen);
  EXPECT_FALSE(JobLifeCycle(job).OpenOrOfferAnother(path));
}

TEST_F(JobFile, AReadOnlyJobIsOpenedOnlyWithConsent) {
  job.DeleteContents();
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
  surveyor.ExpectMessage(kMakeWritable, DialogResult::No);
  // Refusing to make the file writable ends in a message of its own rather than the general one
  // that the job cannot be opened.
  surveyor.ExpectMessage(kJobIsReadOnly);
  EXPECT_FALSE(JobLifeCycle(job).OpenOrOfferAnother(path));
  surveyor.ExpectMessage(kMakeWritable, DialogResult::Yes);
  EXPECT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
}

TEST_F(JobFile, AJobThatAnotherProgramHasOpenIsRefusedAsSuch) {
  job.DeleteContents();
  CSurveyFile otherProgram;
  // This handle stands in for the other program: while it is open the job is refused as locked,
  // and after Close the same call succeeds.
  ASSERT_TRUE(otherProgram.Open(path, JobFileMode::ReadWrite));
  surveyor.ExpectMessage(kJobIsLocked);
  EXPECT_FALSE(JobLifeCycle(job).OpenOrOfferAnother(path));
  ASSERT_TRUE(otherProgram.Close());
  EXPECT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
}

TEST_F(JobFile, OpeningAJobRemovesTheCopiesThatStoppedCompactionsLeftBesideIt) {
  job.DeleteContents();
  const QString folder = GetFolderFromPath(path);
  const auto makeJobFile = [&](const QString& name) {
    CSurveyFile file;
    ASSERT_TRUE(file.Create(folder + name));
    ASSERT_TRUE(file.Close());
  };
  // Only lower-case "temp" followed by nothing but digits is the name of a compaction's copy.
  // 4294967296 is 2 to the power of 32, so the number in the name may exceed 32 bits. The other
  // three names differ in case, in a trailing letter or in having no number.
  for (const char* name : {"temp17", "temp4294967296", "temp12x", "Temp18", "temp"}) makeJobFile(name);
  // A fitting name is not enough: temp19 holds no job, and temp20 below is a job still held open,
  // so both must stay.
  test::WriteFile("temp19", "an export on its way");
  CSurveyFile compacting;
  ASSERT_TRUE(compacting.Create(folder + "temp20"));

  ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
  const QStringList kept = {"Temp18", "temp", "temp12x", "temp19", "temp20"};
  for (const QString& name : kept) EXPECT_TRUE(QFileInfo::exists(folder + name)) << name.toStdString();
  for (const char* name : {"temp17", "temp4294967296"}) EXPECT_FALSE(QFileInfo::exists(folder + name)) << name;
}

TEST_F(JobFile, AJobDamagedInsideIsKeptForSupportAndRepaired) {
  job.AddPoint("1", {1, 2, 3});
  const QString note = "The battery died here";
  ASSERT_TRUE(job.AddNote(NoteType::User, note));
  job.AddPoint("2", {4, 5, 6});
  TamperWith([&](QByteArray& bytes) {
    // Finds the note by its UTF-16 bytes, two to a character; the four bytes before them hold the
    // length of the text.
    const qsizetype text = bytes.indexOf(QByteArrayView(reinterpret_cast<const char*>(note.utf16()), note.size() * 2));
    ASSERT_GT(text, 0);
    // Read little-endian, these bytes give 2147483647 characters, far more than the file holds, so
    // the record cannot be read although the records after it are intact.
    bytes.replace(text - 4, 4, QByteArray::fromHex("ffffff7f"));  // its count of characters
  });
  const QByteArray damaged = test::ReadFile(path);
  // The plain .support name is taken, so the damaged file has to be kept under the next free one,
  // .1.support, without overwriting the earlier copy.
  test::WriteFile(GetFileNameFromPath(path) + ".support", "an earlier copy");

  surveyor.ExpectMessage(kJobWasDamaged);
  ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
  EXPECT_EQ(test::ReadFile(path + ".1.support"), damaged);
  job.AddPoint("3", {7, 8, 9});
  job.Reopen();
  // Point 2 lies behind the damaged note and point 3 was added after the repair, so the list shows
  // that neither the tail nor later writes were lost.
  EXPECT_EQ(job.PointNames(), "1 2 3");
  EXPECT_THAT(job.Notes(), Contains(Mentioning(".1.support")));
}

// The program may be killed at any byte of a point's write: what opens is the job as it was, with the surveyor told
// that a change was lost, or with the point whole.
TEST_F(JobFile, AJobCutAnywhereInItsLastPointOpensWithEverythingBeforeIt) {
  job.AddPoint("1", {1, 2, 3}, "fence");
  job.AddPoint("2", {4, 5, 6});
  job.DeleteContents();
  const QByteArray before = test::ReadFile(path);
  ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
  job.AddPoint("3", {7, 8, 9}, "kerb");
  job.DeleteContents();
  const QByteArray whole = test::ReadFile(path);
  // The offsets at which records begin in the whole file; a cut at one of them leaves only whole
  // records before it.
  const std::vector<qsizetype> starts = test::RecordStarts(whole);
  ASSERT_LT(before.size(), whole.size());

  const auto openCutAt = [&](qsizetype size) {
    SCOPED_TRACE(size);
    test::WriteFile(GetFileNameFromPath(path), whole.left(size));
    // A cut at a record's start leaves nothing by which the loss could be noticed, so no message
    // is expected. At any other size the file ends within a record, and the unfinished change is
    // reported.
    const bool isUnfinished = std::ranges::find(starts, size) == starts.end();
    if (isUnfinished) surveyor.ExpectMessage(kUnfinishedChange);
    // Cut between the point's records, the job cannot tell it was cut, and names the point it holds in part.
    if (!isUnfinished && test::HoldsPointInPart(whole.left(size), before.size(), "3", RecordType::KeyinPoint))
      surveyor.ExpectMessage(FormatResourceStringValue(kPointsNotBuilt, "3"));
    ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
    const QString names = job.PointNames();
    EXPECT_TRUE(names == "1 2" || names == "1 2 3") << names.toStdString();
    EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({1, 2, 3}));
    EXPECT_EQ(job.Point("1").GetDescription(), "fence");
    EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({4, 5, 6}));
    if (names.endsWith("3")) EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt({7, 8, 9}));
    // The loss is also noted in the job itself, once, and only when a record was cut.
    EXPECT_EQ(std::ranges::count_if(job.Notes(), [](const QString& note) { return note.contains("stopped"); }),
              isUnfinished ? 1 : 0);
    // A cut tail is an interrupted write and not damage inside the file, so no copy is kept for
    // support.
    EXPECT_THAT(QDir(GetProgramFolder()).entryList({"*.support"}), IsEmpty());
    job.DeleteContents();
  };
  for (qsizetype size = before.size(); size < whole.size(); ++size) openCutAt(size);
  openCutAt(before.size() + QRandomGenerator::global()->bounded(whole.size() - before.size()));

  // Cut back to its last whole record, the job takes the next point after it.
  surveyor.ExpectMessage(kUnfinishedChange);
  // Without its last nine bytes the file ends inside a record, which opening drops before point 4
  // is appended.
  test::WriteFile(GetFileNameFromPath(path), whole.chopped(9));
  ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
  job.AddPoint("4", {1, 1, 1});
  // What the cut left of point 3 no longer ends the file, and is named at the next opening.
  if (test::HoldsPointInPart(whole.chopped(9), before.size(), "3", RecordType::KeyinPoint))
    surveyor.ExpectMessage(FormatResourceStringValue(kPointsNotBuilt, "3"));
  job.Reopen();
  EXPECT_THAT(job.Point("4").GetGridLocation(), IsAt({1, 1, 1}));
}

TEST_F(JobFile, OpeningCompactsOnlyAFileWithMuchDeadSpace) {
  // About 8000 bytes of live text, against which the dead space is weighed.
  ASSERT_TRUE(job.AddNote(NoteType::User, QString(4000, u'y')));
  LeaveDeadSpace(400);
  job.Reopen();
  EXPECT_GT(GetJobFileStats(job).deadBytes, 0);

  // Brings the dead text from about 800 bytes to about 2800, which is enough for opening to
  // compact the file.
  LeaveDeadSpace(1000);
  const std::int64_t sizeBefore = GetJobFileStats(job).size;
  job.Reopen();
  EXPECT_EQ(GetJobFileStats(job).deadBytes, 0);
  // The margin is well below the 2800 dead bytes, because reopening also writes to the file, such
  // as its note that the job was opened.
  EXPECT_LT(QFileInfo(path).size(), sizeBefore - 1000);
}

// The card fills while the job is compacted on opening, or the surveyor stops it: the job opens as it is, takes what
// is measured, and is compacted on a later opening.
TEST_F(JobFile, AJobThatCannotBeCompactedOnOpeningOpensAsItIs) {
  job.AddPoint("1", {1, 2, 3});
  LeaveDeadSpace(2000);
  job.DeleteContents();
  const QByteArray before = test::ReadFile(path);

  for (const char* name : {"2", "3"}) {
    screens.fillsWhileCopying = name == std::string_view("2");
    // The first pass runs out of disk and the second is stopped at its first record. cancelAt must
    // be empty in the first, as it would otherwise take precedence.
    screens.cancelAt = screens.fillsWhileCopying ? std::nullopt : std::optional(1);
    surveyor.ExpectMessage(kOpenedUncompacted);
    ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path)) << name;
    EXPECT_TRUE(job.m_isCompactionDue);
    EXPECT_GT(GetJobFileStats(job).deadBytes, 0);
    // What was in the file before stays in front unchanged; opening may only append to it.
    EXPECT_TRUE(test::ReadFile(path).startsWith(before));
    EXPECT_THAT(TemporaryFiles(), IsEmpty());
    job.AddPoint(name, {4, 5, 6});
    job.DeleteContents();
  }
  // With both obstacles gone the next opening does the compaction that was due, and the points
  // added in between come through it.
  screens.fillsWhileCopying = false;
  screens.cancelAt.reset();
  ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
  EXPECT_EQ(GetJobFileStats(job).deadBytes, 0);
  EXPECT_FALSE(job.m_isCompactionDue);
  EXPECT_EQ(job.PointNames(), "1 2 3");
  EXPECT_EQ(screens.jobChoices, 0);
}

// Another program that opens the job just as the compacted copy takes its name, or a saved copy its own, finds it in
// use: the job is never without its lock.
TEST_F(JobFile, AJobBeingCompactedOrSavedIsNeverFreeForAnotherProgram) {
  struct OtherProgram : platform::FileChangeObserver {
    void Opened(int, const QByteArray&, bool) override {}
    void Written(int, std::int64_t, QByteArrayView) override {}
    void Resized(int, std::int64_t) override {}
    void Synced(int) override {}
    void Renamed(const QByteArray&, const QByteArray& target) override { TryToOpen(target); }
    void FolderSynced(const QByteArray&) override {}
    void Removed(const QByteArray&) override {}
    void TryToOpen(const QByteArray& path) {
      // Renames to other names are passed over: only a file that takes the name of a job counts as
      // a try.
      if (!QString::fromUtf8(path).endsWith(".survey")) return;
      ++tries;
      CSurveyFile file;
      if (file.Open(QString::fromUtf8(path), JobFileMode::ReadWrite)) ++openedInBetween;
    }
    int tries = 0;
    int openedInBetween = 0;
  } other;

  job.AddPoint("1", {1, 2, 3});
  LeaveDeadSpace(500);
  // From here the observer tries to open each job file at the moment it gets its name. It is a
  // local object, so it is withdrawn again before the results are judged.
  platform::SetFileChangeObserver(&other);
  const bool compacted = JobLifeCycle(job).CompactJob();
  const bool saved = JobLifeCycle(job).SaveAs(JobBuilder::PathOf("Copy"));
  platform::SetFileChangeObserver(nullptr);
  EXPECT_TRUE(compacted);
  EXPECT_TRUE(saved);
  // One rename for the compaction and one for the saved copy. Without this count, the zero below
  // could also mean that nothing was ever tried.
  EXPECT_EQ(other.tries, 2);
  EXPECT_EQ(other.openedInBetween, 0);
  job.AddPoint("2", {4, 5, 6});
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "1 2");
}

TEST_F(JobFile, CompactionKeepsHistorySurfacesAndTheCreationTime) {
  constexpr TimeStamp kCreated = 1'700'000'000;
  // A fixed time in the past, so that a copy stamped with the time of its own creation would be
  // noticed at the end.
  ASSERT_TRUE(job.GetJobFile().SetHeaderTime(kCreated));
  LeaveDeadSpace(50);
  CNewKeyinPoint moved(job, "1", {}, {10, 20, 30});
  // Updating the point leaves its first position in the job as an earlier version, which the
  // compacted copy must carry over with its link.
  ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.AddPoint("1", {1, 2, 3}), moved));
  job.AddPoint("2", {4, 5, 6});
  // A surface of the job's points that too few points leave unbuilt, whose record the job keeps.
  CSurveyFileRecordDtm ground;
  ground.m_SurfaceName = "Ground";
  ground.m_SourceType = SurfaceSourceType::Layer;
  ground.m_Layer = job.GetLayerDatabase().GetDefaultLayerId();
  const CDbId surface = job.Add(ground).GetId();
  job.Recalculate();

  ASSERT_TRUE(JobLifeCycle(job).CompactJob());
  // Deleting after the compaction marks a record in the new file, so it works only if the records
  // know their places there.
  ASSERT_TRUE(job.DeletePoint(&job.Point("2")));
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "1");
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({10, 20, 30}));
  const auto* earlier =
      RecordCast<CSurveyFileRecordKeyinPoint>(job.Point("1").GetHorizontalSourceRecord()->GetPreviousVersion());
  ASSERT_TRUE(earlier);
  // The earlier version still has its east of 1, where the current one has 10.
  EXPECT_EQ(earlier->GetEast(), 1);
  EXPECT_TRUE(job.FindRecord(surface));
  EXPECT_EQ(GetJobFileStats(job).created, kCreated);
}

TEST_F(JobFile, ACompactionThatFailsAnywhereOrIsCancelledChangesNothing) {
  LeaveDeadSpace(50);
  for (const char* name : {"1", "2", "3"}) job.AddPoint(name, {1, 2, 3});
  const QByteArray before = test::ReadFile(path);
  const JobFileStats stats = GetJobFileStats(job);

  // Far more records than the job has, so in this loop it is the full disk that ends each attempt
  // and not a cancellation.
  screens.cancelAt = 1000;
  // The live bytes are what the copy needs at least, so with any smaller room the compaction has
  // to fail, whether at its first bytes or close to its end.
  for (std::int64_t room = 0; room < stats.size - stats.deadBytes; room += 23) {
    const test::FullDisk disk(room);
    EXPECT_FALSE(JobLifeCycle(job).CompactJob()) << room;
  }
  // Now there is room on the disk, and the copying is stopped at its ninth record, with part of
  // the copy already written.
  screens.cancelAt = 9;
  EXPECT_FALSE(JobLifeCycle(job).CompactJob());
  EXPECT_EQ(test::ReadFile(path), before);
  EXPECT_THAT(TemporaryFiles(), IsEmpty());

  // Had the records taken their places in the abandoned copy, this mark would miss.
  ASSERT_TRUE(job.DeletePoint(&job.Point("1")));
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "2 3");
}

TEST_F(JobFile, SavingCarriesOnInTheCopyAndAFailureSparesTheTarget) {
  job.AddPoint("1", {1, 2, 3});
  const QString target = test::WriteFile(GetFileNameFromPath(JobBuilder::PathOf("Copy")), "last week's job");
  // Stopped at the second record, the saving must leave the file that already has the target's
  // name as it was.
  screens.cancelAt = 2;
  EXPECT_FALSE(JobLifeCycle(job).SaveAs(target));
  EXPECT_EQ(test::ReadFile(target), "last week's job");
  screens.cancelAt.reset();

  CSurveyFile inUse;
  ASSERT_TRUE(inUse.Create(JobBuilder::PathOf("Theirs")));
  // A target that is held open elsewhere is refused, and the job stays in its own file.
  EXPECT_FALSE(JobLifeCycle(job).SaveAs(inUse.GetFilePath()));

  ASSERT_TRUE(JobLifeCycle(job).SaveAs(target));
  job.AddPoint("2", {4, 5, 6});
  // The document now works in the target, so this saves the job onto its own open file, and point
  // 2 has to survive that.
  ASSERT_TRUE(JobLifeCycle(job).SaveAs(target));
  job.Reopen();
  EXPECT_EQ(job.GetJobFilePath(), target);
  EXPECT_EQ(job.PointNames(), "1 2");
  // The original was left behind at the first successful save, so it holds point 1 but not the
  // point added afterwards.
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(path));
  EXPECT_EQ(job.PointNames(), "1");
}

TEST_F(JobFile, ALegacyJobIsNotConvertedOverAJobThatIsInUse) {
  const QString legacy = GetFolderFromPath(JobBuilder::PathOf("Old")) + "Old.job";
  {
    CJobFile file;
    ASSERT_TRUE(file.Create(legacy));
    ASSERT_TRUE(file.Close());
  }
  CSurveyFile inUse;
  // Holds the name that the converted job would take. Even with consent to replace it, the
  // conversion fails and the file in use keeps its bytes.
  ASSERT_TRUE(inUse.Create(JobBuilder::PathOf("Old")));
  const QByteArray before = test::ReadFile(inUse.GetFilePath());
  surveyor.ExpectMessage(TextId{7007});
  surveyor.ExpectMessage(TextId{2126}, DialogResult::Yes);
  surveyor.ExpectMessage(TextId{3385});
  EXPECT_FALSE(JobLifeCycle(job).OpenJob(legacy));
  EXPECT_EQ(test::ReadFile(inUse.GetFilePath()), before);
}

// Opened, a legacy job becomes a job of its units: angle code 0 is degrees and every other code gons, while a
// distance code of no unit refuses it, with the code named.
TEST_F(JobFile, OpeningALegacyJobTakesItsAngleCodeAndRefusesADistanceCodeOfNoUnit) {
  const QString legacy = GetFolderFromPath(JobBuilder::PathOf("Old")) + "Old.job";
  const auto writeLegacy = [&](std::uint16_t distance, std::uint16_t angle) {
    CJobFile file;
    ASSERT_TRUE(file.Create(legacy));
    // Starts from the info block of the new file and changes only the two unit codes, so that the
    // other values stay as Create wrote them.
    LegacyJobInfo info = file.GetInfoBlock();
    info.distanceUnit = distance;
    info.angleUnit = angle;
    ASSERT_TRUE(file.WriteInfoBlock(info));
    ASSERT_TRUE(file.Close());
    // Removes the job converted in the pass before. Left there, it would bring up the question
    // whether to replace it, which these passes do not expect.
    ASSERT_TRUE(!FileExists(JobBuilder::PathOf("Old")) || RemoveFile(JobBuilder::PathOf("Old")));
  };
  const struct {
    std::uint16_t code;
    AngleUnit unit;
  } angles[] = {{0, AngleUnit::Degrees}, {1, AngleUnit::Gons}, {2, AngleUnit::Gons}, {7, AngleUnit::Gons}};
  for (const auto& [code, unit] : angles) {
    writeLegacy(1, code);
    surveyor.ExpectMessage(kLegacyJobIsConverted);
    ASSERT_TRUE(JobLifeCycle(job).OpenJob(legacy)) << code;
    EXPECT_EQ(job.GetJobFilePath(), JobBuilder::PathOf("Old"));
    EXPECT_EQ(job.GetUnits().distance, DistanceUnit::InternationalFeet) << code;
    EXPECT_EQ(job.GetUnits().angle, unit) << code;
    // Closed so that the next writeLegacy can remove the converted file.
    job.DeleteContents();
  }

  // The angle code 2 was accepted above, so the refusal can only come from the distance code 3.
  // The surveyor is told the code first and then that the import failed, and no job file is left.
  writeLegacy(3, 2);
  surveyor.ExpectMessage(kLegacyJobIsConverted);
  surveyor.ExpectMessage(QString("Old.job gives a distance unit code of 3, which is no unit"));
  surveyor.ExpectMessage(kCannotImport);
  EXPECT_FALSE(JobLifeCycle(job).OpenJob(legacy));
  EXPECT_FALSE(FileExists(JobBuilder::PathOf("Old")));
}

TEST_F(JobFile, APointThatDoesNotFitOnTheDiskIsNotInTheJob) {
  for (std::int64_t room : {0, 100, 150}) {
    // The limit is taken from the file's size at each pass, so the point gets exactly 0, 100 or
    // 150 bytes beyond what is there, too few for all of its records.
    const test::FullDisk disk(GetJobFileStats(job).size + room);
    EXPECT_FALSE(JobPointStore(job).StorePoint(CNewKeyinPoint(job, "1", {}, {1, 2, 3}))) << room;
  }
  // Rebuilds the points from the records, which would bring to light any part of the refused point
  // that had stayed behind.
  job.Recalculate();
  EXPECT_EQ(job.PointNames(), "");
  // The name is still free, and the point stored now must read back well after the failed writes.
  job.AddPoint("1", {4, 5, 6});
  job.Reopen();
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({4, 5, 6}));
}

TEST_F(JobFile, OnlyTheFileDumpHoldsPurgedRecords) {
  // The purged note leaves the index of records but its bytes stay in the file, which is why the
  // two dumps differ.
  ASSERT_TRUE(job.PurgeRecord(job.AddNoteRecord(NoteType::User, "Purged")));
  job.Add<CSurveyFileRecordResectionPoint>();
  ASSERT_TRUE(job.AddNote(NoteType::User, "Höhe"));
  ASSERT_TRUE(JobLifeCycle(job).DumpJob());

  const QByteArray index = test::ReadFile("Test_DatabaseDump.xml");
  const QByteArray file = test::ReadFile("Test_FileDump.xml");
  for (const QByteArray& dump : {index, file}) {
    EXPECT_TRUE(dump.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<SurveyFile>\r\n"));
    // The two bytes are the UTF-8 form of "ö", so the text stored as UTF-16 was converted as the
    // XML heading declares.
    EXPECT_TRUE(dump.contains("H\xC3\xB6he"));
    EXPECT_TRUE(dump.endsWith("</SurveyFile>\r\n"));
  }
  EXPECT_FALSE(index.contains("Purged"));
  EXPECT_TRUE(file.contains("Purged"));
}

TEST_F(JobFile, ABackupIsOfferedOnlyForAnOpenJob) {
  GetSettings().m_general.promptBackup = true;
  surveyor.ExpectMessage(kBackUpBeforeLeaving, DialogResult::Yes);
  EXPECT_TRUE(job.SaveModified());
  job.DeleteContents();
  // With no job open the question is not asked, and leaving is still allowed; the count of backups
  // stays at the one made above.
  EXPECT_TRUE(job.SaveModified());
  EXPECT_EQ(screens.backups, 1);
}

TEST(JobDocument, UnitsAndMapSwitchesAreRememberedForTheNextRun) {
  {
    CCorvaneDoc first(GetGlobals(), GetSettings());
    EXPECT_EQ(first.GetUnits().distance, DistanceUnit::Metres);
    first.SetUnits({DistanceUnit::InternationalFeet, AngleUnit::Gons});
    first.m_mapSwitches.showPointCoordinates = false;
    // Closing the document is what writes its units and map switches to the profile, where the
    // second document finds them.
    first.OnCloseDocument();
  }
  EXPECT_EQ(GetProfileInt("Map", "Show Point Coordinate...", -1), 0);
  // 77 is the code of no angle unit. The second document falls back to degrees instead of the
  // remembered gons, while the distance beside it is still taken over.
  ASSERT_TRUE(WriteProfileInt("Units", "Angle", 77));

  const CCorvaneDoc second(GetGlobals(), GetSettings());
  EXPECT_EQ(second.GetUnits().distance, DistanceUnit::InternationalFeet);
  EXPECT_EQ(second.GetUnits().angle, AngleUnit::Degrees);
  EXPECT_FALSE(second.m_mapSwitches.showPointCoordinates);
  EXPECT_TRUE(second.m_mapSwitches.showPoints);
}

TEST(JobDocument, TheAzimuthFormatRememberedIsTheOneTheGridGivesItsFlag) {
  struct Case {
    OrientationFlags grid;
    int fromSouth;
  };
  // The flag counts from the grid's own north: on a south-west grid a clear flag means azimuths from south, and a grid
  // that grows only south or only west counts none from south.
  for (const auto [grid, fromSouth] :
       {Case{{false, false, false}, 0}, Case{{true, false, false}, 1}, Case{{false, true, true}, 1},
        Case{{true, true, true}, 0}, Case{{true, false, true}, 0}}) {
    {
      // A document for each case, closed before the profile is read, because the format is written
      // on closing.
      CCorvaneDoc job(GetGlobals(), GetSettings());
      job.GetCurrentSetup().GetProjectionEngine().StoreOrientation(grid);
      job.OnCloseDocument();
    }
    // The default of -1 matches neither expected value, so a format that was not written at all
    // fails as well.
    EXPECT_EQ(GetProfileInt("Units", "AzimuthFormat", -1), fromSouth)
        << grid.southAzimuth << grid.southGrid << grid.westGrid;
  }
}

}  // namespace
}  // namespace corvane
