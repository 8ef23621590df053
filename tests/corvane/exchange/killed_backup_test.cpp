#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include "corvane/document/job_file_merge.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/exchange/arithmetic_packer.h"
#include "corvane/exchange/ascii_export.h"
#include "corvane/exchange/ascii_import.h"
#include "corvane/exchange/design_files.h"
#include "corvane/exchange/exchange_xml_export.h"
#include "corvane/exchange/job_backup.h"
#include "corvane/exchange/job_backups.h"
#include "corvane/exchange/job_contents.h"
#include "corvane/format/ui/file_copy.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/roads/job_roads.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/job_surfaces.h"
#include "jobfile/record_index.h"
#include "jobfile/records/job_records.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"
#include "kermit/incoming_file.h"
#include "platform/files/file_changes.h"
#include "platform/files/home.h"
#include "platform/system/registry.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

// Backups and restores killed after each change they make to the disk: whatever moment the program dies at, the job
// opens as it was or as the backup gave it, every backup in the file is whole, and the next opening leaves nothing
// behind.

namespace corvane {
namespace {

/// A child that hangs ends itself, so that the test fails rather than waits.
constexpr unsigned kChildSeconds = 60;
constexpr int kFinishedByItself = 0;
constexpr int kCouldNotStart = 3;
/// No operation here makes nearly so many changes; more means that the child never finished.
constexpr int kMostChanges = 5000;

/// Kills the process just after the numbered change that its files make to the disk, as a kill or a flat battery
/// would: what was written before is in the system's cache, the rest never happens.
class KillAtChange : platform::FileChangeObserver {
 public:
  explicit KillAtChange(int change) : m_change(change) { platform::SetFileChangeObserver(this); }
  ~KillAtChange() override { platform::SetFileChangeObserver(nullptr); }
  KillAtChange(const KillAtChange&) = delete;
  KillAtChange& operator=(const KillAtChange&) = delete;

 private:
  void Count() {
    if (++m_count == m_change) ::raise(SIGKILL);
  }
  void Opened(int, const QByteArray&, bool) override { Count(); }
  void Written(int, std::int64_t, QByteArrayView) override { Count(); }
  void Resized(int, std::int64_t) override { Count(); }
  void Synced(int) override {}
  void Renamed(const QByteArray&, const QByteArray&) override { Count(); }
  void FolderSynced(const QByteArray&) override {}
  void Removed(const QByteArray&) override { Count(); }

  int m_change;
  int m_count = 0;
};

/// What the killed process does, with the job opened as the program opens it: a backup or a restore, a copy of the job
/// and its feature library to a card, an export beside the job, a save of the settings, or the opening itself.
enum class Operation {
  OpenJob,
  BackUpIntoFirstEntry,
  DeleteFirstEntry,
  FirstBackup,
  RestoreSecondEntry,
  CopyJobToCard,
  ExportBesideJob,
  ExportExchangeXmlBesideJob,
  SaveSettings,
  SaveOverOlderCopyOnCard,
  ImportPointsIntoJob,
  MergeJobFromCard,
  ReceiveFileCutOffIntoJobFolder,
  CompactJob,
  UpgradeJob
};

constexpr TextId kUpgradeJob{5622};
constexpr const char* kChangeVariable = "CORVANE_KILL_AT_CHANGE";
constexpr const char* kOperationVariable = "CORVANE_KILLED_OPERATION";
constexpr const char* kJobVariable = "CORVANE_KILLED_JOB";
constexpr const char* kHomeVariable = "CORVANE_KILLED_HOME";
constexpr const char* kCardFolder = "card";
constexpr const char* kExportName = "Export.txt";
constexpr const char* kExchangeName = "Export.jxl";
constexpr const char* kImportName = "Import.csv";
constexpr const char* kReceivedName = "Killed notes.txt";
constexpr int kReceivedBytes = 64 * 1024;
constexpr int kImportedPoints = 2000;
constexpr const char* kSettingsKey = "Software\\Killed";
constexpr int kSettingsValues = 200;

QString CardPathOf(const QString& jobPath) {
  return QFileInfo(jobPath).dir().filePath(QString(kCardFolder) + '/' + QFileInfo(jobPath).fileName());
}

/// The settings as a save leaves them: every value of one save, the saves told apart by `save`.
bool SaveSettings(int save) {
  Registry::Batch batch(Registry::User());
  for (int value = 0; value < kSettingsValues; ++value) {
    if (!Registry::User().Set(kSettingsKey, QString("Value %1").arg(value), std::int64_t{save * 1000 + value})) {
      return false;
    }
  }
  return batch.Commit();
}
constexpr const char* kChildTest = "KilledBackupChild.DISABLED_RunsTheOperationUntilKilled";

bool RunOperation(Operation operation, CCorvaneDoc& job, const QString& jobPath) {
  CBackupFile file;
  const QString backupPath =
      QFileInfo(jobPath).dir().filePath(QFileInfo(jobPath).completeBaseName() + CBackupFile::GetExtension());
  switch (operation) {
    case Operation::OpenJob:
      return JobLifeCycle(job).OpenJob(jobPath) && JobLifeCycle(job).CloseJobFile();
    case Operation::BackUpIntoFirstEntry:
      return JobLifeCycle(job).OpenJob(jobPath) && file.OpenExisting(backupPath) &&
             BackUpJobIntoEntry(job, file, 0).isEmpty() && file.Close();
    case Operation::DeleteFirstEntry:
      return file.OpenExisting(backupPath) && file.DeleteEntry(0) && file.Close();
    case Operation::FirstBackup:
      return JobLifeCycle(job).OpenJob(jobPath) && MakeJobBackup(job, "First").error.isEmpty();
    case Operation::RestoreSecondEntry:
      return JobLifeCycle(job).OpenJob(jobPath) && file.OpenExisting(backupPath) &&
             RestoreJobFromEntry(job, file, 1).isEmpty() && file.Close();
    case Operation::CopyJobToCard: {
      // As the job is saved to another folder: the job, then its feature library.
      const QString card = CardPathOf(jobPath);
      const QDir folder = QFileInfo(jobPath).dir();
      return JobLifeCycle(job).OpenJob(jobPath) && JobLifeCycle(job).SaveAs(card) &&
             CopyFileWithProgress(folder.filePath("Codes.kdl"), QFileInfo(card).dir().filePath("Codes.kdl"),
                                  /*failIfExists=*/false, [](int) { return true; });
    }
    case Operation::ExportBesideJob:
      return JobLifeCycle(job).OpenJob(jobPath) &&
             WriteAsciiFile(job, QFileInfo(jobPath).dir().filePath(kExportName),
                            {.columns = DefaultAsciiExportColumns(AsciiCoordinates::Grid)});
    case Operation::ExportExchangeXmlBesideJob:
      return JobLifeCycle(job).OpenJob(jobPath) &&
             ExportExchangeXml(job, QFileInfo(jobPath).dir().filePath(kExchangeName)) == ConverterExportResult::Written;
    case Operation::SaveOverOlderCopyOnCard:
      return JobLifeCycle(job).OpenJob(jobPath) && JobLifeCycle(job).SaveAs(CardPathOf(jobPath));
    case Operation::ImportPointsIntoJob: {
      AsciiImportOptions options;
      options.columnCount = 4;
      ColumnOf(options.columns, AsciiField::Name) = 1;
      ColumnOf(options.columns, AsciiField::Northing) = 2;
      ColumnOf(options.columns, AsciiField::Easting) = 3;
      ColumnOf(options.columns, AsciiField::Elevation) = 4;
      ImportCounts counts;
      return JobLifeCycle(job).OpenJob(jobPath) &&
             ImportAsciiPoints(job, QFileInfo(jobPath).dir().filePath(kImportName), options,
                               job.GetLayerDatabase().GetDefaultLayerId(), {}, counts);
    }
    case Operation::MergeJobFromCard:
      return JobLifeCycle(job).OpenJob(jobPath) &&
             JobFileMerge(job, ImportOptions{}).Merge(CardPathOf(jobPath), QFileInfo(jobPath).fileName());
    case Operation::ReceiveFileCutOffIntoJobFolder: {
      // A file from another data collector, half of it come when the battery goes.
      kermit::IncomingFile received;
      if (!received.Create(QFileInfo(jobPath).dir().filePath(kReceivedName))) return false;
      const QByteArray half(kReceivedBytes / 2, 'r');
      if (received.Writing().write(half) != half.size() || !received.Writing().flush()) return false;
      ::raise(SIGKILL);
      return false;
    }
    case Operation::CompactJob:
      return JobLifeCycle(job).OpenJob(jobPath) && JobLifeCycle(job).CompactJob();
    case Operation::UpgradeJob: {
      // An older job, which the surveyor lets this program upgrade as it opens.
      test::Surveyor surveyor;
      surveyor.ExpectMessage(kUpgradeJob);
      return JobLifeCycle(job).OpenJob(jobPath);
    }
    case Operation::SaveSettings:
      // The settings of the test's own home.
      qputenv("CORVANE_HOME", qgetenv(kHomeVariable));
      return SaveSettings(2);
  }
  return false;
}

// The killed process: a run of this program of its own, so that it holds no lock that another thread of the test's
// held at a fork.
TEST(KilledBackupChild, DISABLED_RunsTheOperationUntilKilled) {
  const int change = qEnvironmentVariableIntValue(kChangeVariable);
  const auto operation = static_cast<Operation>(qEnvironmentVariableIntValue(kOperationVariable));
  const QString jobPath = qEnvironmentVariable(kJobVariable);
  ::alarm(kChildSeconds);
  JobBuilder job("Child");
  const KillAtChange kill(change);
  _exit(RunOperation(operation, job, jobPath) ? kFinishedByItself : kCouldNotStart);
}

/// Runs its action as it goes out of scope.
class ScopeExit {
 public:
  explicit ScopeExit(std::function<void()> action) : m_action(std::move(action)) {}
  ~ScopeExit() { m_action(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  std::function<void()> m_action;
};

/// Runs the operation in a process of its own, killed at the change; true when it finished before that change came.
bool RunKilledAt(int change, Operation operation, const QString& jobPath) {
  // The killed process cannot remove the home it makes for itself: it goes in a folder that is removed here.
  QDir temporary(QDir(platform::HomeFolder()).filePath("killed"));
  if (!temporary.mkpath(".")) ADD_FAILURE() << "No folder for the process";
  const ScopeExit removeTemporary([&temporary] { temporary.removeRecursively(); });
  std::vector<std::string> variables{
      std::string("TMPDIR=") + temporary.path().toStdString(),
      std::string(kChangeVariable) + '=' + std::to_string(change),
      std::string(kOperationVariable) + '=' + std::to_string(static_cast<int>(operation)),
      std::string(kJobVariable) + '=' + jobPath.toStdString(),
      std::string(kHomeVariable) + '=' + platform::HomeFolder().toStdString(),
  };
  std::vector<char*> environment;
  for (char** variable = environ; *variable; ++variable) environment.push_back(*variable);
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  std::string program = "/proc/self/exe";
  std::string filter = std::string("--gtest_filter=") + kChildTest;
  std::string disabled = "--gtest_also_run_disabled_tests";
  std::array<char*, 4> arguments{program.data(), filter.data(), disabled.data(), nullptr};

  // Its own test's report is of no interest; what it did is looked at here, and its failures end it by themselves.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &quiet, nullptr, arguments.data(), environment.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) {
    ADD_FAILURE() << "The process could not be started";
    return true;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    ADD_FAILURE() << "The process was lost";
    return true;
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return false;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kFinishedByItself)
      << "The operation failed or hung by itself before change " << change;
  return true;
}

QByteArray Unpacked(const CBackupFileRecord& record) {
  return CArithmeticPacker::Unpack(record.packed).value_or(QByteArray());
}

/// Whether the bytes are a job that reads to its end without damage.
bool IsWholeJob(const QByteArray& bytes) {
  const QString path = QDir(QDir::tempPath()).filePath(QString("killed-backup-%1.job").arg(::getpid()));
  test::WriteFile(path, bytes);
  jobfile::CSurveyFile job;
  jobfile::SurveyFileDatabase records;
  const bool isWhole = job.Open(path, jobfile::JobFileMode::Read) &&
                       jobfile::SurveyFileReader(job, records).Load() == jobfile::LoadResult::Complete;
  std::ignore = job.Close();  // read only
  QFile::remove(path);
  return isWhole;
}

/// Each entry of a backup file by name, with its records' names and a digest of their packed bytes, short enough to
/// show in a failure.
using Backups = std::map<QString, std::vector<std::pair<QString, QByteArray>>>;

QByteArray DigestOf(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

/// The backups that the file holds; fails the test for an entry that cannot be read.
Backups ReadBackups(const QString& path) {
  CBackupFile file;
  Backups backups;
  if (!file.OpenExisting(path)) {
    ADD_FAILURE() << "The backup file does not open";
    return backups;
  }
  for (const CBackupFile::Entry& entry : file.Entries()) {
    const std::optional<CBackupArchive> archive = file.ReadArchive(entry);
    if (!archive) {
      ADD_FAILURE() << "The backup " << entry.name.toStdString() << " cannot be read";
      continue;
    }
    auto& records = backups[entry.name];
    for (const CBackupFileRecord& record : *archive) records.emplace_back(record.name, DigestOf(record.packed));
  }
  std::ignore = file.Close();  // read only
  return backups;
}

class KilledBackups : public testing::Test {
 protected:
  static constexpr const char* kJobName = "Killed";

  void SetUp() override {
    // Three backups of differing size, the first the smallest, so that putting one back moves the others.
    job.StartJob(kJobName);
    jobPath = job.GetJobFilePath();
    backupPath = GetJobBackupPath(job);
    folder = QFileInfo(jobPath).dir();
    for (const QString& name : {"One", "Two", "Three"}) {
      for (int point = 0; point < 4 * (1 + static_cast<int>(points.size())); ++point) {
        job.AddPoint(QString("%1-%2").arg(name).arg(point), {1000.0 + point, 2000, 100}, QString(200, u'd'));
      }
      points.append(name);
      ASSERT_TRUE(MakeJobBackup(job, name).error.isEmpty());
      pointsBackedUp[name] = job.PointNames();
    }
    job.AddPoint("After", {5, 6, 7});
    jobPoints = job.PointNames();
    test::WriteFile(folder.filePath("Codes.kdl"), "codes of the job");
    ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
    jobBytes = test::ReadFile(jobPath);
    backupBytes = test::ReadFile(backupPath);
    backups = ReadBackups(backupPath);
    ASSERT_EQ(backups.size(), 3u);
  }

  void TearDown() override {
    std::ignore = JobLifeCycle(job).CloseJobFile();  // the folder is the test's own
  }

  /// Puts the job and its files back as they were before the run.
  void PutBack() {
    for (const QString& name : Listing()) QFile::remove(folder.filePath(name));
    test::WriteFile(jobPath, jobBytes);
    if (hasBackupFile) test::WriteFile(backupPath, backupBytes);
    test::WriteFile(folder.filePath("Codes.kdl"), "codes of the job");
    for (const auto& [name, bytes] : otherFiles) test::WriteFile(folder.filePath(name), bytes);
  }

  /// The files of this job's folder that belong to it or to a program's temporary files.
  [[nodiscard]] QStringList Listing() const {
    QStringList names;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
      const bool isTemporary =
          (name.startsWith("temp") && name.size() > 4 && name.at(4).isDigit()) || name.endsWith(".tmp");
      if (name.startsWith(kJobName) || name.startsWith("Codes") || isTemporary) names.append(name);
    }
    return names;
  }

  /// Kills the operation after each of its changes in turn, and has the check look at what each kill left, and the
  /// second at what the next opening made of it.
  void KillAtEachChange(Operation operation, const std::function<void(int)>& check,
                        const std::function<void()>& checkOpened = {},
                        const std::function<void()>& beforeOpening = {}) {
    const QStringList before = Listing();
    int change = 1;
    for (; change < kMostChanges; ++change) {
      PutBack();
      SCOPED_TRACE("Killed after change " + std::to_string(change));
      const bool finished = RunKilledAt(change, operation, jobPath);
      check(change);
      if (beforeOpening) beforeOpening();
      // The next opening, as the program's, removes what the kill left.
      ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath));
      ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
      if (checkOpened) checkOpened();
      CBackupFile file;
      if (QFileInfo::exists(backupPath)) EXPECT_TRUE(file.OpenExisting(backupPath) && file.Close());
      QStringList after = Listing();
      after.removeAll(QFileInfo(backupPath).fileName());
      QStringList expected = before;
      expected.removeAll(QFileInfo(backupPath).fileName());
      EXPECT_EQ(after, expected);
      if (finished || HasFailure()) break;
    }
    EXPECT_LT(change, kMostChanges);
    EXPECT_GT(change, 3);
  }

  /// Gives the second backup a feature library beside its job, which its restore puts over the job's.
  void AddFeatureLibraryToSecondBackup() {
    CBackupFile file;
    ASSERT_TRUE(file.OpenExisting(backupPath));
    CBackupArchive archive = file.ReadArchive(file.Entries().at(1)).value();
    archive.AddRecord({BackupRecordType::FeatureLibrary, "Codes.kdl",
                       CArithmeticPacker::Pack("<FeatureLibrary>codes backed up</FeatureLibrary>").value()});
    ASSERT_TRUE(file.WriteArchive(1, archive));
    ASSERT_TRUE(file.Close());
    backupBytes = test::ReadFile(backupPath);
    backups = ReadBackups(backupPath);
  }

  /// The job file that the numbered entry holds.
  [[nodiscard]] QByteArray BackedUpJob(std::size_t entry) const {
    CBackupFile file;
    if (!file.OpenExisting(backupPath)) return {};
    const std::optional<CBackupArchive> archive = file.ReadArchive(file.Entries().at(entry));
    std::ignore = file.Close();  // read only
    return archive ? Unpacked(archive->front()) : QByteArray();
  }

  /// The job opens, and holds the points it held or those of the backup.
  void ExpectJobOpens(const QStringList& pointsAllowed) {
    ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath)) << "The job does not open";
    EXPECT_THAT(pointsAllowed, testing::Contains(job.PointNames()));
    ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
  }

  /// The job opens, and holds the points it held and the first of the points added, in the order they were added.
  void ExpectJobOpensWithAFirstPart(const QStringList& added) {
    ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath)) << "The job does not open";
    QStringList found = job.PointNames().split(' ');
    ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
    for (const QString& name : jobPoints.split(' ')) EXPECT_EQ(found.removeAll(name), 1) << name.toStdString();
    const qsizetype count = std::ranges::count_if(added, [&](const QString& name) { return found.contains(name); });
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()), QSet<QString>(added.begin(), added.begin() + count));
  }

  /// Every backup but the one named is as it was, and that one is as it was or holds the job as it now stands.
  void ExpectBackupsWhole(const QString& changed) {
    const Backups found = ReadBackups(backupPath);
    for (const auto& [name, records] : backups) {
      SCOPED_TRACE(name.toStdString());
      ASSERT_TRUE(found.contains(name));
      if (name != changed || found.at(name) == records) {
        EXPECT_EQ(found.at(name), records);
        continue;
      }
      ASSERT_FALSE(found.at(name).empty());
      EXPECT_EQ(found.at(name).front().second, DigestOf(CArithmeticPacker::Pack(test::ReadFile(jobPath)).value()));
    }
  }

  JobBuilder job;
  QString jobPath;
  QString backupPath;
  QDir folder;
  QStringList points;
  std::map<QString, QString> pointsBackedUp;
  QString jobPoints;
  QByteArray jobBytes;
  QByteArray backupBytes;
  Backups backups;
  bool hasBackupFile = true;
  /// Files of the job's folder besides its job, backup and feature library, by name, as they were before each run.
  std::map<QString, QByteArray> otherFiles;
};

TEST_F(KilledBackups, BackingUpIntoTheFirstEntryKeepsEveryBackupWhole) {
  KillAtEachChange(Operation::BackUpIntoFirstEntry, [&](int) {
    ExpectBackupsWhole("One01");
    ExpectJobOpens({jobPoints});
  });
}

TEST_F(KilledBackups, DeletingTheFirstEntryKeepsTheOthersWhole) {
  KillAtEachChange(Operation::DeleteFirstEntry, [&](int) {
    const Backups found = ReadBackups(backupPath);
    for (const auto& [name, records] : found) {
      SCOPED_TRACE(name.toStdString());
      ASSERT_TRUE(backups.contains(name));
      // The deleted one may stand, empty, when the kill came before it went.
      if (name != "One01" || !records.empty()) EXPECT_EQ(records, backups.at(name));
    }
    EXPECT_GE(found.size(), 2u);
  });
}

TEST_F(KilledBackups, TheFirstBackupOfAJobLeavesABackupFileThatOpens) {
  KillAtEachChange((hasBackupFile = false, Operation::FirstBackup), [&](int) {
    ExpectJobOpens({jobPoints});
    if (!QFileInfo::exists(backupPath)) return;
    CBackupFile file;
    ASSERT_TRUE(file.OpenExisting(backupPath)) << "A backup file stands that no backup can open";
    for (const CBackupFile::Entry& entry : file.Entries()) {
      const std::optional<CBackupArchive> archive = file.ReadArchive(entry);
      ASSERT_TRUE(archive && !archive->empty());
      EXPECT_TRUE(IsWholeJob(Unpacked(archive->front())));
    }
    ASSERT_TRUE(file.Close());
  });
}

TEST_F(KilledBackups, ARestoreLeavesTheJobAsItWasOrAsTheBackupGaveIt) {
  // The second backup, with a feature library beside its job, put back over the job and its library.
  AddFeatureLibraryToSecondBackup();
  const QByteArray restored = [&] {
    CBackupFile file;
    EXPECT_TRUE(file.OpenExisting(backupPath));
    const CBackupArchive archive = file.ReadArchive(file.Entries().at(1)).value();
    std::ignore = file.Close();  // read only
    return Unpacked(archive.front());
  }();
  ASSERT_TRUE(IsWholeJob(restored));

  KillAtEachChange(
      Operation::RestoreSecondEntry,
      [&](int) {
        EXPECT_EQ(test::ReadFile(backupPath), backupBytes);
        // Either job may end in the notes of an opening that the kill came after. The old one need not begin as the
        // backup's: a reduction rewritten in its place since the backup took the time of that writing.
        const QByteArray now = test::ReadFile(jobPath);
        EXPECT_TRUE(now.startsWith(jobBytes) || now.startsWith(restored))
            << "The job is neither the old one nor the backup's";
        const QByteArray codes = test::ReadFile(folder.filePath("Codes.kdl"));
        EXPECT_THAT(codes, testing::AnyOf(QByteArray("codes of the job"),
                                          QByteArray("<FeatureLibrary>codes backed up</FeatureLibrary>")));
      },
      [&] {
        // Once opened, the job and its feature library are both the old ones or both the backup's.
        ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath));
        const bool isOld = job.PointNames() == jobPoints;
        EXPECT_EQ(job.PointNames(), isOld ? jobPoints : pointsBackedUp.at("Two"));
        ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
        EXPECT_EQ(test::ReadFile(folder.filePath("Codes.kdl")),
                  QByteArray(isOld ? "codes of the job" : "<FeatureLibrary>codes backed up</FeatureLibrary>"));
      });
}

TEST_F(KilledBackups, ACopyOfTheJobToACardIsWholeOrNotThere) {
  const QString card = CardPathOf(jobPath);
  QDir cardFolder = QFileInfo(card).dir();
  ASSERT_TRUE(QDir().mkpath(cardFolder.path()));
  const auto cardListing = [&] { return cardFolder.entryList(QDir::Files | QDir::Hidden | QDir::System); };
  KillAtEachChange(
      Operation::CopyJobToCard,
      [&](int) {
        ExpectJobOpens({jobPoints});
        if (QFileInfo::exists(cardFolder.filePath("Codes.kdl"))) {
          EXPECT_EQ(test::ReadFile(cardFolder.filePath("Codes.kdl")), "codes of the job");
        }
      },
      [&] {
        // The copy on the card is the job, whole, or is not there; what a kill left beside it goes as a job there
        // is next opened, or the job is next saved there.
        if (QFileInfo::exists(card)) {
          ASSERT_TRUE(JobLifeCycle(job).OpenJob(card)) << "The copy on the card does not open";
          EXPECT_EQ(job.PointNames(), jobPoints);
          ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
        } else {
          ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath));
          ASSERT_TRUE(JobLifeCycle(job).SaveAs(card));
          ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
        }
        QStringList listing = cardListing();
        listing.removeAll("Codes.kdl");
        EXPECT_EQ(listing, QStringList({QFileInfo(card).fileName()}));
        cardFolder.removeRecursively();
        ASSERT_TRUE(QDir().mkpath(cardFolder.path()));
      });
}

// A card that holds an older copy of the job keeps it, or the new copy whole, and the job on the controller is whole.
TEST_F(KilledBackups, ASaveOverAnOlderCopyOnACardKeepsOneOfTheTwoWhole) {
  const QString card = CardPathOf(jobPath);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(card).path()));
  const QByteArray older = BackedUpJob(0);
  test::WriteFile(card, older);
  KillAtEachChange(Operation::SaveOverOlderCopyOnCard, [&](int) {
    ExpectJobOpens({jobPoints});
    JobBuilder copy("Card");
    ASSERT_TRUE(JobLifeCycle(copy).OpenJob(card)) << "The copy on the card does not open";
    EXPECT_THAT(QStringList({pointsBackedUp.at("One"), jobPoints}), testing::Contains(copy.PointNames()));
    ASSERT_TRUE(JobLifeCycle(copy).CloseJobFile());
    // What the kill left beside it went as it was opened.
    EXPECT_EQ(QDir(QFileInfo(card).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(card).fileName()});
    test::WriteFile(card, older);
  });
}

// An import stopped part way leaves the job with the points it had and those imported before the kill, in order.
TEST_F(KilledBackups, AnImportIntoTheJobLeavesItWholeWithThePointsStoredSoFar) {
  QByteArray lines;
  QStringList imported;
  for (int point = 0; point < kImportedPoints; ++point) {
    imported.append(QString("Imported-%1").arg(point));
    lines += QString("%1,%2,%3,%4\n").arg(imported.back()).arg(5000 + point).arg(2000).arg(100).toUtf8();
  }
  test::WriteFile(folder.filePath(kImportName), lines);
  KillAtEachChange(Operation::ImportPointsIntoJob, [&](int) { ExpectJobOpensWithAFirstPart(imported); });
}

// A job merged from a card, with the compaction that follows, leaves the job as it was or with the card's points.
TEST_F(KilledBackups, AJobMergedFromACardLeavesTheJobAsItWasOrWithTheCardsPoints) {
  const QString card = CardPathOf(jobPath);
  {
    JobBuilder other("Card");
    other.StartJob("Card");
    for (int point = 0; point < 10; ++point) other.AddPoint(QString("Card-%1").arg(point), {10.0 + point, 20, 30});
    ASSERT_TRUE(QDir().mkpath(QFileInfo(card).path()));
    ASSERT_TRUE(JobLifeCycle(other).SaveAs(card));
    ASSERT_TRUE(JobLifeCycle(other).CloseJobFile());
  }
  QStringList cardPoints;
  for (int point = 0; point < 10; ++point) cardPoints.append(QString("Card-%1").arg(point));
  KillAtEachChange(Operation::MergeJobFromCard, [&](int) { ExpectJobOpensWithAFirstPart(cardPoints); });
}

TEST_F(KilledBackups, AnExportBesideTheJobIsWholeOrNotThere) {
  const QString exported = folder.filePath(kExportName);
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath));
  ASSERT_TRUE(WriteAsciiFile(job, exported, {.columns = DefaultAsciiExportColumns(AsciiCoordinates::Grid)}));
  ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
  const QByteArray whole = test::ReadFile(exported);
  ASSERT_FALSE(whole.isEmpty());
  QFile::remove(exported);
  KillAtEachChange(Operation::ExportBesideJob, [&](int) {
    ExpectJobOpens({jobPoints});
    if (QFileInfo::exists(exported)) EXPECT_EQ(test::ReadFile(exported), whole);
    QFile::remove(exported);
  });
}

TEST_F(KilledBackups, AnExchangeFileBesideTheJobIsWholeOrNotThere) {
  const QString exported = folder.filePath(kExchangeName);
  KillAtEachChange(
      Operation::ExportExchangeXmlBesideJob,
      [&](int) {
        ExpectJobOpens({jobPoints});
        if (QFileInfo::exists(exported)) EXPECT_TRUE(test::ReadFile(exported).trimmed().endsWith("</JOBFile>"));
        QFile::remove(exported);
      },
      [&] {
        EXPECT_EQ(folder.entryList({"*.jxl", "temp[0-9]*"}, QDir::Files), QStringList());
      });
}

TEST_F(KilledBackups, ASaveOfTheSettingsKeepsTheOldOrTheNewAndLeavesNothing) {
  ASSERT_TRUE(SaveSettings(1));
  const QString settings = platform::HomePath("UserRegistry.json");
  const QByteArray old = test::ReadFile(settings);
  const auto saveOf = [](int value) {
    const std::optional<std::int64_t> number = Registry::User().GetNumber(kSettingsKey, QString("Value %1").arg(value));
    return number ? *number / 1000 : 0;
  };
  // Looked at as the program next starts, before it opens a job, whose folder may be the same.
  KillAtEachChange(Operation::SaveSettings, [&](int) {
    Registry::User().Reload();
    const std::int64_t save = saveOf(0);
    EXPECT_THAT(save, testing::AnyOf(1, 2));
    for (int value = 1; value < kSettingsValues; ++value) ASSERT_EQ(saveOf(value), save) << value;
    EXPECT_EQ(QDir(platform::HomeFolder()).entryList({"UserRegistry*"}, QDir::Files),
              QStringList({"UserRegistry.json"}));
    test::WriteFile(settings, old);
  });
}

// A backup that holds a road and its template beside the job and its feature library, from a controller that kept
// them: the restore puts every one of them back or none, however it is stopped.
TEST_F(KilledBackups, ARestoreOfRoadsAndTemplatesPutsAllOfThemBackOrNone) {
  AddFeatureLibraryToSecondBackup();
  const std::map<QString, std::pair<BackupRecordType, QByteArray>> roadFiles{
      {"Killed Main.RD5", {BackupRecordType::Road, "road backed up"}},
      {"Killed Main.TP5", {BackupRecordType::Template, "template backed up"}}};
  {
    CBackupFile file;
    ASSERT_TRUE(file.OpenExisting(backupPath));
    CBackupArchive archive = file.ReadArchive(file.Entries().at(1)).value();
    for (const auto& [name, record] : roadFiles) {
      archive.AddRecord({record.first, name, CArithmeticPacker::Pack(record.second).value()});
      otherFiles[name] = "of the job " + name.toUtf8();
    }
    ASSERT_TRUE(file.WriteArchive(1, archive));
    ASSERT_TRUE(file.Close());
    backupBytes = test::ReadFile(backupPath);
    backups = ReadBackups(backupPath);
  }
  PutBack();
  // Which of the files hold what the backup gave.
  const auto restoredOnes = [&] {
    std::vector<bool> restored{test::ReadFile(folder.filePath("Codes.kdl")) ==
                               "<FeatureLibrary>codes backed up</FeatureLibrary>"};
    for (const auto& [name, record] : roadFiles)
      restored.push_back(test::ReadFile(folder.filePath(name)) == record.second);
    return restored;
  };
  KillAtEachChange(
      Operation::RestoreSecondEntry,
      [&](int) {
        EXPECT_EQ(test::ReadFile(backupPath), backupBytes);
        for (const auto& [name, record] : roadFiles) {
          EXPECT_THAT(test::ReadFile(folder.filePath(name)), testing::AnyOf(otherFiles.at(name), record.second));
        }
      },
      [&] {
        ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath));
        const bool isOld = job.PointNames() == jobPoints;
        EXPECT_EQ(job.PointNames(), isOld ? jobPoints : pointsBackedUp.at("Two"));
        ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
        EXPECT_EQ(restoredOnes(), std::vector<bool>(1 + roadFiles.size(), !isOld));
      });
}

// A file from another data collector cut off part way leaves the file of its name as it was, and the job's next
// opening takes away what came of it.
TEST_F(KilledBackups, AFileReceivedIntoTheJobFolderAndCutOffLeavesNothingOnceTheJobOpens) {
  otherFiles[kReceivedName] = "notes before";
  PutBack();
  const QStringList before = Listing();
  ASSERT_FALSE(RunKilledAt(kMostChanges, Operation::ReceiveFileCutOffIntoJobFolder, jobPath));
  EXPECT_EQ(test::ReadFile(folder.filePath(kReceivedName)), "notes before");
  ASSERT_NE(Listing(), before) << "The part received was not left beside the file";
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath));
  ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
  EXPECT_EQ(Listing(), before);
  EXPECT_EQ(test::ReadFile(folder.filePath(kReceivedName)), "notes before");
}

// Another job of the folder, opened first as the surveyor may after a flat battery, takes nothing of the restore.
TEST_F(KilledBackups, ARestoreStoppedAmongItsMovesIsFinishedAfterAnotherJobOfTheFolderOpened) {
  AddFeatureLibraryToSecondBackup();
  const QString neighbour = folder.filePath("Neighbour." + QFileInfo(jobPath).suffix());
  test::WriteFile(neighbour, jobBytes);
  const QString restored = pointsBackedUp.at("Two");
  KillAtEachChange(
      Operation::RestoreSecondEntry, [](int) {},
      [&] {
        ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath));
        const bool isOld = job.PointNames() == jobPoints;
        EXPECT_EQ(job.PointNames(), isOld ? jobPoints : restored);
        ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
        EXPECT_EQ(test::ReadFile(folder.filePath("Codes.kdl")),
                  QByteArray(isOld ? "codes of the job" : "<FeatureLibrary>codes backed up</FeatureLibrary>"));
      },
      [&] {
        JobBuilder other("Neighbour");
        ASSERT_TRUE(JobLifeCycle(other).OpenJob(neighbour));
        ASSERT_TRUE(JobLifeCycle(other).CloseJobFile());
      });
}

// The opening that finishes a stopped restore is itself stopped after each of its changes; the one after it finishes.
TEST_F(KilledBackups, AnOpeningStoppedAsItFinishesARestoreLeavesTheRestToTheNext) {
  AddFeatureLibraryToSecondBackup();
  const QStringList before = Listing();
  const auto hasRecord = [&] { return !folder.entryList({"*.moves"}, QDir::Files).isEmpty(); };
  // The restore stopped at its first change that leaves a record of its moves standing.
  int recorded = 1;
  for (; recorded < kMostChanges; ++recorded) {
    PutBack();
    ASSERT_FALSE(RunKilledAt(recorded, Operation::RestoreSecondEntry, jobPath)) << "The restore wrote no record";
    if (hasRecord()) break;
  }
  ASSERT_EQ(test::ReadFile(folder.filePath("Codes.kdl")), "codes of the job") << "A file moved before its record";

  int change = 1;
  for (; change < kMostChanges; ++change) {
    PutBack();
    ASSERT_FALSE(RunKilledAt(recorded, Operation::RestoreSecondEntry, jobPath));
    ASSERT_TRUE(hasRecord());
    SCOPED_TRACE("Opening killed after change " + std::to_string(change));
    const bool finished = RunKilledAt(change, Operation::OpenJob, jobPath);
    ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath)) << "The job does not open";
    EXPECT_EQ(job.PointNames(), pointsBackedUp.at("Two"));
    ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
    EXPECT_EQ(test::ReadFile(folder.filePath("Codes.kdl")), "<FeatureLibrary>codes backed up</FeatureLibrary>");
    EXPECT_EQ(Listing(), before);
    if (finished || HasFailure()) break;
  }
  EXPECT_LT(change, kMostChanges);
  EXPECT_GT(change, 2);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

/// The job with a road and a surface besides its points, and a note purged, so that the compaction, the save that
/// rewrites the whole file, has records of every kind to carry and dead space to leave out.
class KilledSaves : public KilledBackups {
 protected:
  void SetUp() override {
    KilledBackups::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath));
    ASSERT_TRUE(
        GetJobRoads(job).Store(std::make_unique<CSurveyFileRecordLnxRoad>(design::RoadXmlRoad("Bypass")), true));
    const CDbId ground = JobLayers(job).AddLayer("Ground");
    ASSERT_TRUE(JobLayers(job).SetDefaultLayer(ground));
    for (const auto& [name, east, north] :
         {std::tuple{"G1", 1000.0, 3000.0}, {"G2", 1040.0, 3000.0}, {"G3", 1040.0, 3040.0}, {"G4", 1010.0, 3030.0}}) {
      job.AddPoint(name, {east, north, 50 + 0.2 * (east - 1000) + 0.1 * (north - 3000)});
    }
    auto surface = std::make_unique<CDtm>(ground);
    surface->SetName("Ground");
    QString error;
    ASSERT_TRUE(surface->BuildFromLayer(job, ground, error)) << error.toStdString();
    ASSERT_TRUE(GetJobSurfaces(job).Add(std::move(surface)));
    ASSERT_TRUE(job.PurgeRecord(job.AddNoteRecord(NoteType::User, QString(2000, u'x'))));
    jobPoints = job.PointNames();
    saved = SavedContents();
    ASSERT_EQ(saved.designs.size(), 3 + 4u) << "the road at three stations, the surface at three triangles";
    ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
    jobBytes = test::ReadFile(jobPath);
  }

  /// The job's records but its notes, which every opening adds to, with what its roads and surfaces give.
  struct Contents {
    std::vector<test_jobs::RecordKey> records;
    QStringList designs;
    bool operator==(const Contents&) const = default;
  };
  [[nodiscard]] Contents SavedContents() const {
    Contents contents{{}, test_jobs::DesignsOf(job)};
    std::ranges::copy_if(test_jobs::RecordsOf(job), std::back_inserter(contents.records),
                         [](const test_jobs::RecordKey& key) { return std::get<1>(key) != RecordType::Note; });
    return contents;
  }

  Contents saved;
};

// A compaction killed at any moment leaves the job as it was or compacted, and it opens without a word, with every
// record, its road and its surface.
TEST_F(KilledSaves, ACompactionLeavesTheJobWholeWithItsRoadAndSurface) {
  KillAtEachChange(Operation::CompactJob, [&](int) {
    ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath)) << "The job does not open";
    EXPECT_EQ(SavedContents(), saved);
    ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
  });
}

// An older job upgraded as it opens, killed at any moment: the job is the older one, which asks again, or the upgraded
// one, and opens with every record, its road and its surface.
TEST_F(KilledSaves, AnUpgradeOfAnOlderJobLeavesItOlderOrUpgradedWithItsRoadAndSurface) {
  constexpr qsizetype kVersionOffset = 30;
  constexpr std::uint16_t kOlderVersion = 650;
  qToLittleEndian(kOlderVersion, jobBytes.data() + kVersionOffset);
  const auto isOlder = [&] {
    const QByteArray head = test::ReadFile(jobPath).left(kVersionOffset + 2);
    return head.size() == kVersionOffset + 2 &&
           qFromLittleEndian<std::uint16_t>(head.data() + kVersionOffset) == kOlderVersion;
  };
  const QStringList leftBefore = QDir(folder).entryList({"Before version*"}, QDir::Dirs);
  KillAtEachChange(
      Operation::UpgradeJob,
      [&](int) {
        test::Surveyor surveyor;
        if (isOlder()) surveyor.ExpectMessage(kUpgradeJob);
        ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath)) << "The job does not open";
        EXPECT_EQ(job.GetJobFile().GetVersion(), CSurveyFile::kCurrentVersion);
        EXPECT_EQ(SavedContents(), saved);
        ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
      },
      {},
      [&] {
        // The copy kept for the older program is a copy of the older job, whole.
        for (const QString& kept : QDir(folder).entryList({"Before version*"}, QDir::Dirs)) {
          const QString copy = folder.filePath(kept + '/' + QFileInfo(jobPath).fileName());
          if (QFileInfo::exists(copy)) EXPECT_EQ(test::ReadFile(copy), jobBytes);
          EXPECT_THAT(QDir(folder.filePath(kept)).entryList(QDir::Files | QDir::Hidden),
                      testing::IsSubsetOf({QFileInfo(jobPath).fileName()}));
          QDir(folder.filePath(kept)).removeRecursively();
        }
      });
  EXPECT_EQ(QDir(folder).entryList({"Before version*"}, QDir::Dirs), leftBefore);
}

// The job saved to a card under its name, killed at any moment: the job and the copy, where there is one, open without
// a word, with every record, the road and the surface.
TEST_F(KilledSaves, ASaveToACardLeavesBothJobsWholeWithTheirRoadAndSurface) {
  const QString card = CardPathOf(jobPath);
  QDir cardFolder = QFileInfo(card).dir();
  ASSERT_TRUE(QDir().mkpath(cardFolder.path()));
  KillAtEachChange(Operation::CopyJobToCard, [&](int) {
    for (const QString& path : {jobPath, card}) {
      if (!QFileInfo::exists(path)) continue;
      SCOPED_TRACE(path.toStdString());
      ASSERT_TRUE(JobLifeCycle(job).OpenJob(path)) << "The job does not open";
      EXPECT_EQ(SavedContents(), saved);
      ASSERT_TRUE(JobLifeCycle(job).CloseJobFile());
    }
    cardFolder.removeRecursively();
    ASSERT_TRUE(QDir().mkpath(cardFolder.path()));
  });
}

}  // namespace
}  // namespace corvane
