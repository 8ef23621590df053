/*
 * Checks the sorting of a receiver's files and the dialog that downloads them and, if asked,
 * deletes them from the receiver afterwards. The sorting tests work on plain vectors. The dialog
 * tests use a simulated receiver whose static file list shrinks when a deletion succeeds, so the
 * number of files left shows how far the dialog went. File B fails to download and s_undeletable
 * names a file that fails to delete, which lets a test choose the step that breaks.
 */
#include "corvane/gnss/ui/status/rx_file_management.h"

#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "support/program/job_builder.h"
#include "support/rtk/test_receiver.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kLocation{3609};
constexpr ControlId kDownload{2939};
constexpr ControlId kDeleteAfter{2940};
constexpr TextId kTransferFailed{4628};
constexpr TextId kDeleteFailed{4626};
constexpr DialogId kFilesDialog{20694};
constexpr ControlId kReceiverFiles{33125};

CRxFileInfo File(const QString& name, const QString& date, std::uint32_t size) {
  CRxFileInfo file;
  file.m_name = name;
  file.m_dateText = date;
  file.m_sizeBytes = size;
  return file;
}

// Reduces a sorted result to its names, so that a whole order can be compared at once. The
// pointers must not be null.
QStringList NamesOf(const std::vector<const CRxReceiverFileInfo*>& files) {
  QStringList names;
  for (const CRxReceiverFileInfo* file : files) names << file->m_name;
  return names;
}

TEST(RxFileList, FilesSortByTheirColumnAndKeepTheReceiversOrderOtherwise) {
  // The listed order B, A, C differs from each sorted order expected below, so a sort that did
  // nothing would be noticed.
  const std::vector<CRxReceiverFileInfo> files{CRxReceiverFileInfo(File("B", "2026-03-01T10:00:00", 300)),
                                               CRxReceiverFileInfo(File("A", "2026-01-05T10:00:00", 100)),
                                               CRxReceiverFileInfo(File("C", "2026-02-11T10:00:00", 100))};
  EXPECT_EQ(NamesOf(SortRxFiles(files, RxFileColumn::None, true)), (QStringList{"B", "A", "C"}));
  EXPECT_EQ(NamesOf(SortRxFiles(files, RxFileColumn::Date, true)), (QStringList{"A", "C", "B"}));
  EXPECT_EQ(NamesOf(SortRxFiles(files, RxFileColumn::Date, false)), (QStringList{"B", "C", "A"}));
  // Equal sizes keep the order in which the receiver listed them.
  EXPECT_EQ(NamesOf(SortRxFiles(files, RxFileColumn::Size, true)), (QStringList{"A", "C", "B"}));
  EXPECT_EQ(NamesOf(SortRxFiles(files, RxFileColumn::Name, false)), (QStringList{"C", "B", "A"}));
}

// Dates that cannot be read follow those that can, in the order in which the receiver listed them.
TEST(RxFileList, FilesWhoseDatesCannotBeReadFollowTheOthersInTheReceiversOrder) {
  const std::vector<CRxReceiverFileInfo> files{
      CRxReceiverFileInfo(File("X", "sometime", 1)), CRxReceiverFileInfo(File("A", "2026-01-05T10:00:00", 1)),
      CRxReceiverFileInfo(File("Y", "later", 1)),    CRxReceiverFileInfo(File("B", "2026-03-01T10:00:00", 1)),
      CRxReceiverFileInfo(File("Z", "", 1)),         CRxReceiverFileInfo(File("C", "2026-02-11T10:00:00", 1))};
  EXPECT_EQ(NamesOf(SortRxFiles(files, RxFileColumn::Date, true)), (QStringList{"A", "C", "B", "X", "Y", "Z"}));
  // Turning the direction moves the unreadable dates to the front, but among themselves they stay
  // X, Y, Z. The descending list is therefore not simply the ascending one read backwards.
  EXPECT_EQ(NamesOf(SortRxFiles(files, RxFileColumn::Date, false)), (QStringList{"X", "Y", "Z", "B", "C", "A"}));
}

/// A receiver with three files, the second of which does not come down.
class FileReceiver : public rtk::test::TestReceiver {
 public:
  static constexpr int kBrand = 57;
  using TestReceiver::TestReceiver;

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps query) const override {
    return query == rtkReceiverCaps::FileManagement ? 1 : 0;
  }
  rtkReceiverError GetListOfRxFiles(std::vector<CRxFileInfo>& files) override {
    // The caller gets a copy of the list as it stands now, so a listing made after a deletion
    // lacks the deleted file.
    files = s_files;
    return rtkReceiverError::Ok;
  }
  rtkReceiverError DownloadFile(const QString& name) override {
    // Nothing is transferred; the name alone decides the result.
    return name == "B" ? rtkReceiverError::FileTransferFailed : rtkReceiverError::Ok;
  }
  rtkReceiverError DeleteFile(const QString& name) override {
    // A refused deletion leaves the list as it was.
    if (name == s_undeletable) return rtkReceiverError::Failed;
    std::erase_if(s_files, [&](const CRxFileInfo& file) { return file.m_name == name; });
    return rtkReceiverError::Ok;
  }

  static inline std::vector<CRxFileInfo> s_files;
  static inline QString s_undeletable;
};

class ReceiverFiles : public rtk::test::ActiveReceiverTest<FileReceiver> {
 protected:
  ReceiverFiles() {
    // The tests select by row, and rows 0, 1 and 2 are A, B and C in this order.
    FileReceiver::s_files = {File("A", "", 10), File("B", "", 20), File("C", "", 30)};
    FileReceiver::s_undeletable.clear();
    EXPECT_EQ(rtkOpenCom(m_handle), rtkReceiverError::Ok);
  }

  JobBuilder job;
  ::test::Surveyor surveyor;
};

TEST_F(ReceiverFiles, AFailedDownloadDeletesNothing) {
  CommandTable commands;
  RegisterGnssCommands(commands);
  surveyor.Expect(kFilesDialog, [&] {
    EXPECT_EQ(surveyor.Entries(kLocation), (QStringList{"Receiver", "Data collector"}));
    CRxFileListCtrl& files = dynamic_cast<CRxFileManagmentDlg&>(surveyor.Front()).Files();
    ASSERT_EQ(files.GetItemCount(), 3);
    // B is among the selected files, so the download as a whole fails.
    for (int row = 0; row < 3; ++row) files.SetItemSelected(row, true);
    surveyor.Check(kDeleteAfter);
    surveyor.Picture("gnss_receiver_files");
    // The message has to be expected before the click, because it appears while the click is being
    // handled. No question about deleting is expected here.
    surveyor.ExpectMessage(kTransferFailed);
    surveyor.Click(kDownload);
    surveyor.Cancel();
  });
  commands.Run(kReceiverFiles);
  // Even A, which downloads without an error, stays on the receiver.
  EXPECT_EQ(FileReceiver::s_files.size(), 3u);
}

TEST_F(ReceiverFiles, AFailedDeleteAfterTheDownloadIsNoSuccess) {
  FileReceiver::s_undeletable = "A";
  CommandTable commands;
  RegisterGnssCommands(commands);
  // The recorder must exist before the command runs, so that the sounds of the download are
  // counted.
  const ::test::SoundRecorder sounds;
  surveyor.Expect(kFilesDialog, [&] {
    CRxFileListCtrl& files = dynamic_cast<CRxFileManagmentDlg&>(surveyor.Front()).Files();
    ASSERT_EQ(files.GetItemCount(), 3);
    files.SetItemSelected(0, true);
    // Row 1 is left out: without B the download succeeds, and the deletion is the only step that
    // fails.
    files.SetItemSelected(2, true);
    surveyor.Check(kDeleteAfter);
    // The two messages come in this order: first the question, answered with yes, then the
    // failure.
    surveyor.ExpectMessage("Delete them", DialogResult::Yes);
    surveyor.ExpectMessage(kDeleteFailed);
    surveyor.Click(kDownload);
    surveyor.Cancel();
  });
  commands.Run(kReceiverFiles);
  EXPECT_EQ(sounds.Count(FeedbackSound::Success), 1) << "for the download, not for the delete";
  EXPECT_EQ(sounds.Count(FeedbackSound::Error), 1);
  // A is refused first, so C is not tried either; had the deleting gone on, two files would be
  // left.
  EXPECT_EQ(FileReceiver::s_files.size(), 3u) << "the deleting stopped at the first failure";
}

}  // namespace
}  // namespace corvane
