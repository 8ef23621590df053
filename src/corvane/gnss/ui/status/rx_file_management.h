#pragma once

#include <optional>

#include "corvane/document/job_handle.h"
#include "corvane/gnss/ui/status/rx_file_list.h"
#include "framework/ui/dialog.h"
#include "rtk/receiver/rtk_receiver.h"

namespace corvane {

/// Where the receiver file screen lists files from. The data collector's own copies have no listing here.
enum class RxFileLocation {
  Receiver = 0,
  DataCollector = 1,
  FirstStore = 2,
  SecondStore = 3,
  ThirdStore = 4,
  InternalToExternal = 5,
};

/// The files that a GNSS receiver has logged: chosen by storage place, downloaded into the job, deleted (also right
/// after a download), undeleted where the receiver keeps deleted files, and copied from its internal to its external
/// store. A file that the receiver still logs to is touched only after the surveyor agrees to stop the logging.
class CRxFileManagmentDlg : public CDialogCE {
 public:
  CRxFileManagmentDlg(const JobHandle& job, RxFileLocation location, Window* parent = nullptr);

  [[nodiscard]] CRxFileListCtrl& Files() { return m_pageFiles.Files(); }
  [[nodiscard]] RxFileLocation GetLocation() const { return m_nLocation; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnCancel() override;

 private:
  [[nodiscard]] bool CanUndelete() const;
  void FillLocations();
  [[nodiscard]] bool Refresh();
  [[nodiscard]] bool ListFiles(std::vector<CRxFileInfo>& files);
  void OnLocationChanged();
  void OnTabChanged();
  void OnDownload();
  void OnAction();
  /// Asks before a delete; the text says whether the files were downloaded first.
  [[nodiscard]] bool ConfirmDelete(bool afterDownload) const;
  /// A file still being logged: false, after saying so, unless the surveyor stops the logging.
  [[nodiscard]] bool ReleaseLoggedFile(const CRxReceiverFileInfo& file);
  enum class LoggingStop { Stopped, NoIdentity, Refused };
  /// Says itself why it did not stop, but for a refusal, which the callers word.
  [[nodiscard]] LoggingStop StopLogging();
  /// Copies or downloads one file; false, having said why, ends the command.
  [[nodiscard]] bool Transfer(const CRxReceiverFileInfo& file);
  void DeleteDownloaded(const std::vector<const CRxReceiverFileInfo*>& files);

  JobHandle m_job;
  CEasyTab m_tabCtrl;
  CRxFileManagmentTab m_pageFiles;
  CRxFileManagmentTab m_pageDeleted;
  RxFileLocation m_nLocation;
  bool m_bDeleteAfter = false;
  /// The receiver's store when the screen opened, put back on Cancel; none when it was not known.
  std::optional<RtkFileStoreLocation> m_nOriginalStore;
};

/// The main menu's receiver files.
void RunReceiverFiles(const JobHandle& job);

}  // namespace corvane
