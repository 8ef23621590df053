#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QtEndian>

#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/exchange/arithmetic_packer.h"
#include "corvane/exchange/backup_file.h"
#include "corvane/exchange/job_backup.h"
#include "corvane/exchange/ui/backup_snapshot_dialog.h"
#include "corvane/frame/command_ids.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/map/ui/map_ctrl.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "platform/ui/theme.h"
#include "support/job_file_records.h"
#include "support/program/running_program.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr DialogId kEntriesPage{2142};
constexpr DialogId kBackupContents{2144};
constexpr ControlId kEntries{1554};
constexpr ControlId kBackupMode{1548};
constexpr ControlId kRestoreMode{1549};
constexpr ControlId kNewEntry{1547};
constexpr ControlId kDeleteEntry{1553};
constexpr ControlId kEntryContents{1531};
constexpr ControlId kWarning{1242};
constexpr ControlId kWithSnapshot{1560};

class BackupWizard : public testing::Test {
 protected:
  void SetUp() override { program.StartWithNewJob("Backed"); }

  void RunWizard(const test::Surveyor::Script& script) {
    program.Expect(kEntriesPage, script);
    program.RunCommand(commands::kBackup);
  }

  void AddEntry(const QString& name) {
    program.Expect(CPrompter::kLayout, [&] {
      program.Type(CPrompter::kValue, name);
      program.Ok();
    });
    program.Click(kNewEntry);
  }

  /// A backup "Morning" of the job as it is, without a picture, and then a point more.
  void BackUpAndMeasureOn() {
    RunWizard([&] {
      AddEntry("Morning");
      program.Check(kBackupMode);
      program.Next();
      program.Check(kWithSnapshot, false);
      program.Finish();
    });
    CNewKeyinPoint later(*GetJobDocument(), "2", {}, {1, 2, 3});
    ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(later));
  }

  static QString PointNames() {
    QStringList names;
    for (const CPointRecord* point : GetJobDocument()->GetPointDatabase().Points()) names.append(point->GetName());
    return names.join(' ');
  }

  test::RunningProgram program;
};

TEST_F(BackupWizard, BacksUpIntoANewEntryAndRestoresIt) {
  RunWizard([&] {
    program.Check(kBackupMode);
    program.ExpectMessage(TextId{1685});
    program.Next();
    AddEntry("Morning");
    program.Picture("backup_entries");
    program.Next();
    EXPECT_FALSE(program.IsVisible(kWarning));
    // The page keeps an earlier backup's choice for the run.
    program.Check(kWithSnapshot, false);
    program.Picture("backup_action");
    program.Finish();
  });
  CNewKeyinPoint later(*GetJobDocument(), "2", {}, {1, 2, 3});
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(later));
  EXPECT_EQ(PointNames(), "1 2");

  RunWizard([&] {
    EXPECT_EQ(program.Entries(kEntries), QStringList({"Morning"}));
    program.Expect(kBackupContents, [&] {
      program.Picture("backup_contents");
      EXPECT_EQ(program.Entries(ControlId{1712}).size(), 1);
      program.Cancel();
    });
    program.Click(kEntryContents);
    program.Check(kRestoreMode);
    program.Next();
    EXPECT_TRUE(program.IsVisible(kWarning));
    program.Picture("backup_restore");
    program.Expect(DialogId{158}, [&] {
      EXPECT_EQ(program.Entries(ControlId{489}), QStringList({"General"}));
      program.Cancel();
    });
    program.Click(kIdSettings);
    program.Finish();
  });
  EXPECT_EQ(PointNames(), "1");
  EXPECT_TRUE(GetJobDocument()->HasJob());
}

// A feature library that the settings name with another extension, as "Codes.xml", stays out of the backup, as a file
// of no type that a backup keeps, and the job restores, where the backup held it as a library and every restore of the
// backup was refused for it.
TEST_F(BackupWizard, RestoresAJobWhoseLibraryHasAnotherExtension) {
  const QString folder = QFileInfo(GetJobDocument()->GetJobFilePath()).path() + '/';
  test::WriteFile(folder + "Codes.xml",
                  R"(<FeatureLibrary><Features><Feature code="TREE"/></Features></FeatureLibrary>)");
  ASSERT_TRUE(GetJobDocument()->FeatureRecords().LoadFeatureLibrary("Codes.xml"));
  ASSERT_TRUE(GetJobDocument()->HasFeatureLibrary());
  BackUpAndMeasureOn();
  RunWizard([&] {
    program.Check(kRestoreMode);
    program.Next();
    program.Finish();
  });
  EXPECT_EQ(PointNames(), "1");
}

// A job from a device whose file names have no case names its library "Codes.kdl" where the folder holds
// "CODES.KDL": the job opened without its library and its backups left the library out, without a word.
TEST_F(BackupWizard, AJobsLibraryNamedInOtherCapitalsIsReadBackedUpAndRestored) {
  const QString job = GetJobDocument()->GetJobFilePath();
  const QString folder = QFileInfo(job).path() + '/';
  test::WriteFile(folder + "Codes.kdl",
                  R"(<FeatureLibrary><Features><Feature code="TREE"/></Features></FeatureLibrary>)");
  ASSERT_TRUE(GetJobDocument()->FeatureRecords().LoadFeatureLibrary("Codes.kdl"));
  ASSERT_TRUE(QFile::rename(folder + "Codes.kdl", folder + "CODES.KDL"));
  ASSERT_TRUE(JobLifeCycle(*GetJobDocument()).OpenJob(job));
  EXPECT_TRUE(GetJobDocument()->HasFeatureLibrary());

  BackUpAndMeasureOn();
  test::WriteFile(folder + "CODES.KDL",
                  R"(<FeatureLibrary><Features><Feature code="CHANGED"/></Features></FeatureLibrary>)");
  RunWizard([&] {
    program.Expect(kBackupContents, [&] {
      EXPECT_EQ(program.Entries(ControlId{1712}).size(), 2);
      program.Cancel();
    });
    program.Click(kEntryContents);
    program.Check(kRestoreMode);
    program.Next();
    program.Finish();
  });
  EXPECT_EQ(PointNames(), "1");
  EXPECT_TRUE(GetJobDocument()->HasFeatureLibrary());
  EXPECT_TRUE(test::ReadFile(folder + "CODES.KDL").contains("TREE"));
  EXPECT_EQ(QDir(folder).entryList({"*.kdl"}, QDir::Files), QStringList{"CODES.KDL"});
}

// The job file as records: each record's bytes, in the order of the file.
QList<QByteArray> JobRecords() {
  const QByteArray bytes = test::ReadFile(GetJobDocument()->GetJobFilePath());
  QList<QByteArray> records;
  const std::vector<qsizetype> starts = test::RecordStarts(bytes);
  for (std::size_t index = 0; index < starts.size(); ++index) {
    const qsizetype end = index + 1 < starts.size() ? starts[index + 1] : bytes.size();
    records.append(bytes.mid(starts[index], end - starts[index]));
  }
  return records;
}

TEST_F(BackupWizard, ARestoredJobHoldsEveryRecordItWasBackedUpWith) {
  CNewKeyinPoint second(*GetJobDocument(), "2", "fence, east side", {10, 20, 3});
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(second));
  ASSERT_TRUE(GetJobDocument()->AddNote(NoteType::User, "rain from 11:00"));
  ASSERT_TRUE(GetJobDocument()->DeletePoint(GetJobDocument()->GetPointDatabase().FindPointByName("1")));
  RunWizard([&] {
    AddEntry("Noon");
    program.Check(kBackupMode);
    program.Next();
    program.Check(kWithSnapshot, false);
    program.Finish();
  });
  const QList<QByteArray> backedUp = JobRecords();
  ASSERT_GT(backedUp.size(), 4);

  CNewKeyinPoint later(*GetJobDocument(), "3", {}, {1, 2, 3});
  ASSERT_TRUE(JobPointStore(*GetJobDocument()).StoreKeyinPoint(later));
  RunWizard([&] {
    program.Check(kRestoreMode);
    program.Next();
    program.Finish();
  });

  // Record for record and byte for byte, with only the notes of the reopening and the restore after them.
  const QList<QByteArray> restored = JobRecords();
  ASSERT_GE(restored.size(), backedUp.size());
  EXPECT_EQ(restored.mid(0, backedUp.size()), backedUp);
  for (const QByteArray& record : restored.mid(backedUp.size()))
    EXPECT_EQ(jobfile::DecodeRecordHead(record)->type, RecordType::Note);
  EXPECT_EQ(PointNames(), "2");
}

// A backup that lost its end, or whose bytes changed on the card, is refused, and the job stays as it is.
TEST_F(BackupWizard, RefusesABackupThatIsCutShortOrDamaged) {
  BackUpAndMeasureOn();
  const QByteArray jobBefore = test::ReadFile(GetJobDocument()->GetJobFilePath());
  const QByteArray backup = test::ReadFile(GetJobBackupPath(*GetJobDocument()));
  CBackupFile::Entry entry;
  {
    CBackupFile file;
    ASSERT_TRUE(file.OpenExisting(GetJobBackupPath(*GetJobDocument())));
    entry = file.Entries().at(0);
    ASSERT_TRUE(file.Close());
  }

  const auto refuseRestore = [&](const QByteArray& damaged, TextId message) {
    QFile file(GetJobBackupPath(*GetJobDocument()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(damaged), damaged.size());
    file.close();
    RunWizard([&] {
      // Its contents are not shown as if it held no files.
      if (message == TextId{7991}) {
        program.ExpectMessage(FormatResourceStringValue(message, "Morning"));
        program.Click(kEntryContents);
      }
      program.Check(kRestoreMode);
      program.Next();
      // A backup that does not read whole is said to be damaged before the surveyor finishes.
      if (message == TextId{7991}) EXPECT_EQ(program.Text(kWarning), FormatResourceStringValue(message, "Morning"));
      program.ExpectMessage(message);
      program.Finish();
      program.Cancel();
    });
    EXPECT_EQ(PointNames(), "1 2");
    EXPECT_EQ(test::ReadFile(GetJobDocument()->GetJobFilePath()), jobBefore);
  };
  refuseRestore(backup.left(backup.size() - 10), TextId{7991});
  // A record's type and two lengths come before its packed bytes, which begin with the unpacked length. A change in
  // the first coded byte still decodes to as many bytes, which are no job.
  constexpr qsizetype kFirstCodedByte = 16;
  for (const qsizetype at : {qsizetype{entry.offset} + kFirstCodedByte, qsizetype{entry.offset + entry.length / 2}}) {
    QByteArray flipped = backup;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
    refuseRestore(flipped, TextId{7992});
  }

  // A file cut within its directory is not opened at all, and is kept for whoever can mend it.
  const QByteArray header = backup.left(1000);
  QFile cut(GetJobBackupPath(*GetJobDocument()));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(cut.write(header), header.size());
  cut.close();
  program.ExpectMessage(TextId{1347});
  program.RunCommand(commands::kBackup);
  EXPECT_EQ(test::ReadFile(GetJobBackupPath(*GetJobDocument())), header);
  EXPECT_EQ(PointNames(), "1 2");
}

// A backup whose job a later version of the program made, as one brought from another device can be, is refused in
// those words and replaces nothing, where the job was put in place, refused as it opened and put back, and the restore
// said that the job could not be replaced, as if it were in use or the disk full.
TEST_F(BackupWizard, RefusesABackupWhoseJobALaterVersionMade) {
  BackUpAndMeasureOn();
  const QString jobPath = GetJobDocument()->GetJobFilePath();
  const QByteArray jobBefore = test::ReadFile(jobPath);
  {
    CBackupFile file;
    ASSERT_TRUE(file.OpenExisting(GetJobBackupPath(*GetJobDocument())));
    const CBackupArchive archive = file.ReadArchive(file.Entries().at(0)).value();
    QByteArray job = CArithmeticPacker::Unpack(archive.at(0).packed).value();
    constexpr qsizetype kVersionAt = 30;
    constexpr std::uint16_t kLaterVersion = 701;
    qToLittleEndian(kLaterVersion, job.data() + kVersionAt);
    // A later version may keep records of a kind that this one does not know, which it reads past as damage: the job
    // is still refused as a later version's, not as a damaged backup.
    constexpr qsizetype kFirstRecordTimeAt = 48;
    const QByteArray time = job.mid(kFirstRecordTimeAt, sizeof(std::uint64_t));
    job += QByteArray::fromHex("38000000") + time + QByteArray::fromHex("63000000 0000 04000000 00000000");
    ASSERT_TRUE(
        file.WriteArchive(0, {{BackupRecordType::Job, archive.at(0).name, CArithmeticPacker::Pack(job).value()}}));
    ASSERT_TRUE(file.Close());
  }
  RunWizard([&] {
    program.Check(kRestoreMode);
    program.Next();
    program.ExpectMessage(FormatResourceStringValue(TextId{3684}, "Backed.survey", "Corvane"));
    program.Finish();
    program.Cancel();
  });
  EXPECT_EQ(PointNames(), "1 2");
  EXPECT_EQ(test::ReadFile(jobPath), jobBefore);
}

// A backup file whose count of entries damage lowered is not opened, and is kept as it is for whoever can mend it:
// with a count of none the wizard deleted it as it closed, and a backup into it took the hidden entries' data for space
// that no entry names.
TEST_F(BackupWizard, KeepsABackupFileWhoseCountOfEntriesIsTooLow) {
  BackUpAndMeasureOn();
  const QString backupPath = GetJobBackupPath(*GetJobDocument());
  constexpr qsizetype kCountAt = 36;
  for (const char count : {0, 1}) {
    SCOPED_TRACE(int{count});
    if (count == 1) {
      RunWizard([&] {
        AddEntry("Noon");
        program.Check(kBackupMode);
        program.Next();
        program.Finish();
      });
    }
    QByteArray damaged = test::ReadFile(backupPath);
    damaged[kCountAt] = count;
    test::WriteFile(backupPath, damaged);
    program.ExpectMessage(TextId{1347});
    program.RunCommand(commands::kBackup);
    EXPECT_EQ(test::ReadFile(backupPath), damaged);
    damaged[kCountAt] = static_cast<char>(count + 1);
    test::WriteFile(backupPath, damaged);
  }
}

// A backup whose second record would take the job's place is refused on the page, before the surveyor finishes, and
// again when the surveyor finishes anyway; the job and the backup stay as they were.
TEST_F(BackupWizard, SaysWhichFilesARestoreReplacesAndRefusesOneThatWouldOverwriteTheJob) {
  BackUpAndMeasureOn();
  const QString jobName = QFileInfo(GetJobDocument()->GetJobFilePath()).fileName();
  RunWizard([&] {
    program.Check(kRestoreMode);
    program.Next();
    EXPECT_EQ(program.Text(kWarning),
              "Files of the job will be replaced by those of the backup. Replaced: " + jobName + ".");
    program.Cancel();
  });

  CBackupArchive archive;
  {
    CBackupFile file;
    ASSERT_TRUE(file.OpenExisting(GetJobBackupPath(*GetJobDocument())));
    const CBackupArchive backup = file.ReadArchive(file.Entries().at(0)).value();
    for (const CBackupFileRecord& record : backup) archive.AddRecord(record);
    archive.AddRecord({BackupRecordType::FeatureLibrary, jobName, archive.front().packed});
    ASSERT_TRUE(file.WriteArchive(0, archive));
    ASSERT_TRUE(file.Close());
  }
  const QByteArray jobBefore = test::ReadFile(GetJobDocument()->GetJobFilePath());
  const QByteArray backupBefore = test::ReadFile(GetJobBackupPath(*GetJobDocument()));
  RunWizard([&] {
    program.Check(kRestoreMode);
    program.Next();
    EXPECT_TRUE(program.Text(kWarning).startsWith("The backup holds " + jobName + ", which is not a file"))
        << program.Text(kWarning).toStdString();
    for (const QSize size : {platform::kUsualWindow, platform::kSmallestWindow}) {
      program.Resize(size);
      program.Picture(QString("backup_refused_restore_%1").arg(size.width()));
      EXPECT_EQ(program.CutTexts(), QStringList()) << size.width();
    }
    program.Resize(platform::kUsualWindow);
    program.ExpectMessage(TextId{7975});
    program.Finish();
    program.Cancel();
  });
  EXPECT_EQ(PointNames(), "1 2");
  EXPECT_EQ(test::ReadFile(GetJobDocument()->GetJobFilePath()), jobBefore);
  EXPECT_EQ(test::ReadFile(GetJobBackupPath(*GetJobDocument())), backupBefore);
}

TEST_F(BackupWizard, TheEntriesFitTheWindowAtEachSize) {
  RunWizard([&] {
    program.Check(kBackupMode);
    program.ExpectMessage(TextId{1685});
    program.Next();
    AddEntry("Before the boundary survey");
    program.Next();
    program.Finish();
  });
  RunWizard([&] {
    const auto& entries = dynamic_cast<const QAbstractScrollArea&>(program.Find(kEntries)->Widget());
    for (const QSize size : {platform::kUsualWindow, platform::kSmallestWindow}) {
      program.Resize(size);
      program.Picture(QString("backup_entries_%1").arg(size.width()));
      EXPECT_EQ(entries.horizontalScrollBar()->maximum(), 0) << "scrolls sideways at " << size.width();
      EXPECT_EQ(program.CutTexts(), QStringList()) << size.width();
    }
    program.Resize(platform::kUsualWindow);
    program.Cancel();
  });
}

TEST_F(BackupWizard, RefusesNamesThatAreTakenAndDeletesEntries) {
  RunWizard([&] {
    AddEntry("Noon");
    program.Expect(CPrompter::kLayout, [&] {
      program.Type(CPrompter::kValue, "Noon");
      program.Ok();
    });
    program.ExpectMessage(TextId{3304}, DialogResult::Cancel);
    program.Click(kNewEntry);
    program.Check(kRestoreMode);
    program.ExpectMessage(TextId{1881});
    program.Next();
    program.ExpectMessage(TextId{2046}, DialogResult::Yes);
    program.Click(kDeleteEntry);
    EXPECT_EQ(program.Entries(kEntries), QStringList());
    EXPECT_FALSE(program.IsEnabled(kDeleteEntry));
    program.Cancel();
  });
  // A backup file left without entries is not kept.
  EXPECT_FALSE(QFileInfo::exists(GetJobBackupPath(*GetJobDocument())));
}

// The picture is of the map's drawing area, without its strip of tools, and as wide as a whole number of bytes of
// eight pixels; the contents list heads the kind of each file as its type.
TEST_F(BackupWizard, KeepsAPictureOfTheMapWithABackup) {
  constexpr ControlId kPicture{536};
  QRect drawingArea;
  int mapWidth = 0;
  RunWizard([&] {
    AddEntry("Pictured");
    program.Check(kBackupMode);
    program.Next();
    program.Check(kWithSnapshot);
    program.Expect(DialogId{2145}, [&] {
      const auto* map = dynamic_cast<const CMapCtrl*>(program.Front().GetDlgItem(kPicture));
      ASSERT_NE(map, nullptr);
      drawingArea = map->GetMapRect();
      mapWidth = map->width();
      program.Picture("backup_snapshot_capture");
      program.Ok();
    });
    program.Finish();
  });
  ASSERT_LT(drawingArea.width(), mapWidth) << "the map shows its tools";
  RunWizard([&] {
    program.Expect(kBackupContents, [&] {
      const auto* header = dynamic_cast<QWidget&>(program.Front()).findChild<QHeaderView*>();
      ASSERT_NE(header, nullptr);
      EXPECT_EQ(header->model()->headerData(1, Qt::Horizontal).toString(), LoadResourceString(TextId{4648}));
      program.Expect(DialogId{2145}, [&] {
        const auto* shown = dynamic_cast<const CSnapshot*>(program.Front().GetDlgItem(kPicture));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->minimumSize(), QSize(drawingArea.width() / 8 * 8, drawingArea.height()));
        program.Picture("backup_snapshot");
        program.Resize({480, 560});
        program.Picture("backup_snapshot_480");
        program.Cancel();
      });
      program.Click(ControlId{1566});
      program.Cancel();
    });
    program.Click(kEntryContents);
    program.Cancel();
  });
  CBackupFile file;
  ASSERT_TRUE(file.OpenExisting(GetJobBackupPath(*GetJobDocument())));
  EXPECT_TRUE(file.Entries().at(0).hasSnapshot);
  EXPECT_EQ(file.Entries().at(0).fileCount, 1u);
  ASSERT_TRUE(file.Close());
}

}  // namespace
}  // namespace corvane
