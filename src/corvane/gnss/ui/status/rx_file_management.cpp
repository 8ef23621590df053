/*
 * Lets the surveyor list, download, copy, delete and restore the files stored on a receiver.
 * RunReceiverFiles settles whether the receiver can be used and where to look first, then opens
 * the dialog. There m_nLocation steers the work: ListFiles selects the matching store, Transfer
 * chooses between copying and downloading, and OnAction between copying everything, deleting and
 * restoring. Refresh empties and refills both pages, so file pointers taken from them must not be
 * used after it. A file still being logged is handled through StopLogging before it is transferred
 * or deleted.
 */
#include "corvane/gnss/ui/status/rx_file_management.h"

#include <algorithm>

#include "corvane/document/job_document.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/postprocess/gps_post_process_sessions.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20694};
constexpr ControlId kAction{2938};
constexpr ControlId kDownload{2939};
constexpr ControlId kDeleteAfter{2940};
constexpr ControlId kTabs{2941};
constexpr ControlId kLocation{3609};

constexpr TextId kFilesTab{4624};
constexpr TextId kDeletedTab{4625};
constexpr TextId kDelete{4629};
constexpr TextId kUndelete{4630};
constexpr TextId kDownloadCaption{7785};
constexpr TextId kDeleteCaption{7786};
constexpr TextId kCopyCaption{7787};
constexpr TextId kCopyAllCaption{7788};
constexpr TextId kNoCollectorListing{6172};
constexpr TextId kListingFailed{1411};
constexpr TextId kTryAgain{3591};
constexpr TextId kCloseLabel{3563};
constexpr TextId kNoReceiver{6171};
constexpr TextId kNoFileManagement{4025};
constexpr TextId kDownloadedFirst{7457};
constexpr TextId kDeleteFrom{7458};
constexpr TextId kCannotUndo{6174};
constexpr TextId kStopLoggingFirst{4217};
constexpr TextId kLoggingStopped{4220};
constexpr TextId kStillLogged{7970};
constexpr TextId kTransferFailed{4628};
constexpr TextId kDeleteFailed{4626};
constexpr TextId kUndeleteFailed{4627};
constexpr TextId kDeleteLoggedFile{7022};
constexpr TextId kLoggingNotStopped{7021};
constexpr TextId kLoggingText{7971};
constexpr TextId kReceiverWord{3595};
constexpr TextId kCollectorWord{7540};
constexpr TextId kReceiverUnreadable{6201};
constexpr TextId kLookOnCollector{6170};
constexpr TextId kNoFileManagementHere{7001};
constexpr TextId kNoIdentityToStop{5498};

/// The receiver keeps its files on the data collector, where they are looked at without a connection.
constexpr auto kFilesOnCollector = static_cast<rtkReceiverCaps>(43);

struct LocationEntry {
  RxFileLocation location;
  TextId text;
};
constexpr LocationEntry kStores[] = {{RxFileLocation::FirstStore, TextId{7479}},
                                     {RxFileLocation::SecondStore, TextId{6169}},
                                     {RxFileLocation::ThirdStore, TextId{2082}}};

// Locations other than the second and third store give store 0. That includes InternalToExternal,
// so in that mode ListFiles lists store 0.
RtkFileStoreLocation StoreOf(RxFileLocation location) {
  switch (location) {
    case RxFileLocation::SecondStore:
      return RtkFileStoreLocation{1};
    case RxFileLocation::ThirdStore:
      return RtkFileStoreLocation{2};
    default:
      return RtkFileStoreLocation{0};
  }
}

// Asks the receiver library at each call, so the answer belongs to the receiver that is active at
// that moment.
bool Has(rtkReceiverCaps capability) {
  return rtkGetCaps(ActiveReceiver(), capability) != 0;
}

}  // namespace

CRxFileManagmentDlg::CRxFileManagmentDlg(const JobHandle& job, RxFileLocation location, Window* parent)
    : CDialogCE(kLayout, parent), m_job(job), m_nLocation(location) {
  ShowCloseButton();
  OnSelect(kLocation, [this] { OnLocationChanged(); });
  OnSelect(kTabs, [this] { OnTabChanged(); });
  OnClick(kDownload, [this] { OnDownload(); });
  OnClick(kAction, [this] { OnAction(); });
}

// Decides whether the second page exists, whether Refresh fills it and whether ConfirmDelete warns
// that there is no way back. These must agree, or deleted files would be promised a page that is
// not there.
bool CRxFileManagmentDlg::CanUndelete() const {
  return rtkReceiverSupportsFileUndelete(ActiveReceiver());
}

// The location travels as the item data of the combo box, so a value can be selected only if
// FillLocations has added an entry for it.
void CRxFileManagmentDlg::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabs, m_tabCtrl);
  DDX_Check(dx, kDeleteAfter, m_bDeleteAfter);
  DDX_ComboItemData(dx, kLocation, m_nLocation);
}

void CRxFileManagmentDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_tabCtrl.AddPage(LoadResourceString(kFilesTab), m_pageFiles);
  if (CanUndelete()) m_tabCtrl.AddPage(LoadResourceString(kDeletedTab), m_pageDeleted);
  // Before the first Refresh, because it may change m_nLocation to the store that the receiver is
  // using.
  FillLocations();
  // Repeats until a listing succeeds or the surveyor gives up, in which case the dialog closes
  // before its controls are set up.
  while (!Refresh()) {
    const TextId question = m_nLocation == RxFileLocation::DataCollector ? kNoCollectorListing : kListingFailed;
    if (MessageBoxByIds(question, MessageStyle::YesNo | MessageStyle::Warning, kTryAgain, kCloseLabel) !=
        DialogResult::Yes) {
      CloseDialog(DialogResult::Ok);
      return;
    }
  }
  const bool downloads = !Has(rtkReceiverCaps::NoFileDownload);
  ShowDlgItems({kDownload, kDeleteAfter}, downloads);
  SetDlgItemText(kDownload, kDownloadCaption);
  SetDlgItemText(kAction, kDeleteCaption);
  // Selects the combo entry for the location that FillLocations has settled on.
  UpdateData(false);
}

void CRxFileManagmentDlg::FillLocations() {
  auto& combo = Item<CCustomComboBox>(kLocation);
  const ReceiverHandle receiver = ActiveReceiver();
  if (Has(rtkReceiverCaps::StoreLocations)) {
    std::vector<RtkFileStoreLocation> stores;
    // Without the receiver's list only the first store is offered.
    std::ignore = rtkGetListOfStoreLocations(receiver, stores);
    for (const LocationEntry& entry : kStores) {
      // The first store is offered even if the receiver does not list it; the others need an entry
      // in the list.
      const bool listed = entry.location == RxFileLocation::FirstStore ||
                          std::ranges::find(stores, StoreOf(entry.location)) != stores.end();
      if (listed) combo.AddStringWithData(entry.text, entry.location);
    }
    RtkFileStoreLocation current{};
    // Numbers 0 to 2 are the stores that StoreOf can name. With another number, or if the query
    // fails, the first store is shown and m_nOriginalStore stays empty, so OnCancel has nothing to
    // put back.
    if (rtkGetFileStoreLocation(receiver, current) == rtkReceiverError::Ok && static_cast<int>(current) >= 0 &&
        static_cast<int>(current) <= 2) {
      // Remembered because listing another location changes the receiver's setting; OnCancel
      // restores it.
      m_nOriginalStore = current;
      // The reverse of StoreOf: 0 gives FirstStore and 1 the value after it. This relies on the
      // three stores following one another in RxFileLocation.
      m_nLocation =
          static_cast<RxFileLocation>(static_cast<int>(RxFileLocation::FirstStore) + static_cast<int>(current));
    } else {
      m_nLocation = RxFileLocation::FirstStore;
    }
  } else {
    combo.AddStringWithData(kReceiverWord, RxFileLocation::Receiver);
  }
  if (Has(rtkReceiverCaps::CopiesToExternalStore)) {
    combo.AddStringWithData(TextId{7784}, RxFileLocation::InternalToExternal);
  }
  combo.AddStringWithData(kCollectorWord, RxFileLocation::DataCollector);
}

bool CRxFileManagmentDlg::ListFiles(std::vector<CRxFileInfo>& files) {
  const ReceiverHandle receiver = ActiveReceiver();
  // The data collector's own copies of receiver files have no listing.
  if (m_nLocation == RxFileLocation::DataCollector) return false;
  // The listing call takes no store, so the store has to be selected on the receiver first. A
  // receiver without separate stores uses the Receiver location and skips this step.
  if (m_nLocation != RxFileLocation::Receiver &&
      !CheckRtkResult(rtkSetFileStoreLocation(receiver, StoreOf(m_nLocation)))) {
    return false;
  }
  return CheckRtkResult(rtkGetListOfRxFiles(receiver, files));
}

// Both pages are emptied before the listing, so after a failure they show no files from the
// previous location. The result tells only whether the listing succeeded; an empty store also
// gives true.
bool CRxFileManagmentDlg::Refresh() {
  m_pageFiles.Files().ClearFiles();
  m_pageDeleted.Files().ClearFiles();
  std::vector<CRxFileInfo> files;
  const bool listed = ListFiles(files);
  const bool undeletes = CanUndelete();
  for (const CRxFileInfo& file : files) {
    if (!file.m_deleted) {
      // A deleted file is dropped when the receiver cannot restore it, since there is no page to
      // show it on.
      m_pageFiles.Files().AddFile(file);
    } else if (undeletes) {
      m_pageDeleted.Files().AddFile(file);
    }
  }
  m_pageFiles.Files().Fill();
  if (undeletes) m_pageDeleted.Files().Fill();
  return listed;
}

void CRxFileManagmentDlg::OnLocationChanged() {
  // UpdateData overwrites m_nLocation, so the former value must be kept first to be able to go
  // back.
  const RxFileLocation old = m_nLocation;
  if (!UpdateData(true)) return;
  if (m_nLocation != RxFileLocation::DataCollector) {
    CRtkReceiverInfo info;
    // Reaching the receiver is tested apart from its capabilities, so the message can tell a
    // missing connection from a receiver without file management. The data collector needs neither
    // and skips the test.
    const bool reached = rtkGetReceiverInfo(ActiveReceiver(), info) == rtkReceiverError::Ok;
    if (!reached || !Has(rtkReceiverCaps::FileManagement)) {
      MessageBoxByIdType(reached ? kNoFileManagement : kNoReceiver, MessageStyle::Error);
      // Puts the former location back into the member and the combo box; the lists were not
      // touched and still belong to it.
      m_nLocation = old;
      UpdateData(false);
      return;
    }
  }
  // When copying between stores, the action button copies all shown files instead of deleting, and
  // deleting after the transfer is not offered.
  const bool copying = m_nLocation == RxFileLocation::InternalToExternal;
  SetDlgItemText(kDownload, copying ? kCopyCaption : kDownloadCaption);
  SetDlgItemText(kAction, copying ? kCopyAllCaption : kDeleteCaption);
  ShowDlgItem(kDeleteAfter, !copying);
  // A list that cannot be read is told by CheckRtkResult, and the pages show the files that were read.
  std::ignore = Refresh();
}

void CRxFileManagmentDlg::OnTabChanged() {
  // Downloading works on the first page only, so its button and check box are hidden while the
  // deleted files are shown.
  const bool files = m_tabCtrl.GetActivePage() == &m_pageFiles;
  SetDlgItemText(kAction, files ? kDelete : kUndelete);
  ShowDlgItems({kDownload, kDeleteAfter}, files && !Has(rtkReceiverCaps::NoFileDownload));
}

// The question is put together from up to three parts: that the files were downloaded, where they
// are deleted, and that this cannot be undone if the receiver has no undelete. The second button
// is the default, so a hasty Enter does not delete.
bool CRxFileManagmentDlg::ConfirmDelete(bool afterDownload) const {
  const QString place =
      LoadResourceString(m_nLocation == RxFileLocation::DataCollector ? kCollectorWord : kReceiverWord);
  QString question = afterDownload ? LoadResourceString(kDownloadedFirst) : QString();
  question += FormatResourceStringValue(kDeleteFrom, place);
  if (!CanUndelete()) question += LoadResourceString(kCannotUndo);
  return MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault) ==
         DialogResult::Yes;
}

// The session that is ended is the receiver's own, so the receiver must say who it is first.
CRxFileManagmentDlg::LoggingStop CRxFileManagmentDlg::StopLogging() {
  // NoIdentity has already been explained to the surveyor when this returns; for Refused the
  // message is left to the caller.
  CRtkReceiverInfo info;
  if (rtkGetReceiverInfo(ActiveReceiver(), info) != rtkReceiverError::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNoIdentityToStop, MessageStyle::Error);
    return LoggingStop::NoIdentity;
  }
  // Ending the session needs to know whether this receiver is the base or not, which the job's
  // setup tells from the instrument's name.
  const GnssReceiverRole role = m_job.Setup().GetGnssSetup().CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName());
  return StopPostProcessLogging(m_job.Document(), role == GnssReceiverRole::Base) ? LoggingStop::Stopped
                                                                                  : LoggingStop::Refused;
}

// Offers to stop logging to the file and ends the transfer either way: the callers return straight
// after it, and the surveyor starts again from the refreshed list. The file may belong to the list
// that Refresh clears, so it must not be read after that.
bool CRxFileManagmentDlg::ReleaseLoggedFile(const CRxReceiverFileInfo& file) {
  const QString logging = FormatResourceStringValue(kLoggingText, file.m_name);
  if (MessageBoxTextType(FormatResourceStringValue(kStopLoggingFirst, logging), MessageStyle::YesNo) ==
      DialogResult::Yes) {
    if (StopLogging() == LoggingStop::Stopped) {
      MessageBoxById(kLoggingStopped);
      // A list that cannot be read is told by CheckRtkResult, and the pages show the files that were read.
      std::ignore = Refresh();
    }
  } else {
    MessageBoxText(FormatResourceStringValue(kStillLogged, file.m_name));
  }
  return false;
}

// Handles one file and returns false when the run should end, after a failure as well as after a
// cancel.
bool CRxFileManagmentDlg::Transfer(const CRxReceiverFileInfo& file) {
  const ReceiverHandle receiver = ActiveReceiver();
  rtkReceiverError result = rtkReceiverError::Ok;
  if (m_nLocation == RxFileLocation::InternalToExternal) {
    result = rtkCopyFileFromInternalToExternal(receiver, file.m_name);
  } else {
    result = rtkDownloadFile(receiver, file.m_name);
    // Only a successful download is recorded in the job; a copy from one store to the other is
    // not.
    if (result == rtkReceiverError::Ok) RecordPostProcessingFile(m_job.Document(), file.m_name);
  }
  if (result == rtkReceiverError::Ok) return true;
  // The surveyor stopped it, so there is neither a sound nor a message.
  if (result == rtkReceiverError::Cancelled || result == rtkReceiverError::DialogCancelled) return false;
  PlayFeedbackSound(FeedbackSound::Error);
  if (result == rtkReceiverError::FileTransferFailed) {
    MessageBoxText(FormatResourceStringValue(kTransferFailed, file.m_name));
  } else {
    MessageBoxTextType(rtkGetErrorString(result), MessageStyle::Error);
  }
  return false;
}

void CRxFileManagmentDlg::OnDownload() {
  if (!UpdateData(true)) return;
  const std::vector<const CRxReceiverFileInfo*> selected = m_pageFiles.Files().GetSelectedFiles();
  // The whole selection is checked before the first transfer. If the third of three files is still
  // being logged, the first two are not downloaded either.
  for (const CRxReceiverFileInfo* file : selected) {
    if (file->m_nState != 0) {
      std::ignore = ReleaseLoggedFile(*file);
      return;
    }
  }
  {
    const CWaitCursor wait;
    for (const CRxReceiverFileInfo* file : selected) {
      // The first file that fails or is cancelled ends the run before the deletion below, so
      // nothing is deleted unless the whole selection has arrived.
      if (!Transfer(*file)) return;
    }
  }
  PlayFeedbackSound(FeedbackSound::Success);
  // Copying between stores is left out because the check box is hidden then and may still hold an
  // earlier tick.
  if (m_bDeleteAfter && m_nLocation != RxFileLocation::InternalToExternal) DeleteDownloaded(selected);
}

void CRxFileManagmentDlg::DeleteDownloaded(const std::vector<const CRxReceiverFileInfo*>& files) {
  if (!files.empty() && !ConfirmDelete(true)) return;
  // The list is refilled afterwards, so the names are taken first.
  QStringList names;
  for (const CRxReceiverFileInfo* file : files) names << file->m_name;
  // The search does the deleting: the predicate deletes each name as it is visited and is true on
  // failure, so the walk stops there. If the second of three names fails, the first is gone, the
  // third is untouched and failed points to the second.
  const auto failed = std::ranges::find_if(
      names, [](const QString& name) { return !CheckRtkResult(rtkDeleteFile(ActiveReceiver(), name), true); });
  if (failed == names.end()) {
    PlayFeedbackSound(FeedbackSound::Success);
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxText(FormatResourceStringValue(kDeleteFailed, *failed));
  }
  // A list that cannot be read is told by CheckRtkResult, and the pages show the files that were read.
  std::ignore = Refresh();
}

// The button has three meanings: copy all shown files to the external store, delete the selected
// ones, or restore the selected deleted ones. The location is tested first, so in copy mode the
// active page does not matter.
void CRxFileManagmentDlg::OnAction() {
  if (!UpdateData(true)) return;
  const ReceiverHandle receiver = ActiveReceiver();
  if (m_nLocation == RxFileLocation::InternalToExternal) {
    // A reference to the list's own vector, good until Refresh changes it; both loops below are
    // finished by then.
    const std::vector<const CRxReceiverFileInfo*>& all = m_pageFiles.Files().GetShownFiles();
    // As in OnDownload, one logged file stops the run before anything is copied.
    for (const CRxReceiverFileInfo* file : all) {
      if (file->m_nState != 0) {
        std::ignore = ReleaseLoggedFile(*file);
        return;
      }
    }
    for (const CRxReceiverFileInfo* file : all) {
      if (!Transfer(*file)) return;
    }
    PlayFeedbackSound(FeedbackSound::Success);
    // A list that cannot be read is told by CheckRtkResult, and the pages show the files that were read.
    std::ignore = Refresh();
    return;
  }
  // Counts what succeeded, so the sound at the end is played even if a later file failed.
  int done = 0;
  if (m_tabCtrl.GetActivePage() == &m_pageFiles) {
    const std::vector<const CRxReceiverFileInfo*> selected = m_pageFiles.Files().GetSelectedFiles();
    if (!selected.empty() && !ConfirmDelete(false)) return;
    // The names and logging flags are copied out side by side, with the same index for the same
    // file, so the deletion does not depend on the list's entries.
    QStringList names;
    std::vector<bool> logged;
    for (const CRxReceiverFileInfo* file : selected) {
      names << file->m_name;
      logged.push_back(file->m_nState != 0);
    }
    for (qsizetype index = 0; index < names.size(); ++index) {
      if (logged[index]) {
        if (MessageBoxTextType(FormatResourceStringValue(kDeleteLoggedFile, names[index]), MessageStyle::YesNo) !=
            DialogResult::Yes) {
          // Declining keeps this one file; the rest of the selection is still worked through.
          continue;
        }
        switch (StopLogging()) {
          case LoggingStop::Stopped:
            // Leaves only the switch: the file is no longer being logged and is deleted below.
            break;
          case LoggingStop::NoIdentity:
            // StopLogging has already shown why, so no second message follows.
            return;
          case LoggingStop::Refused:
            MessageBoxById(kLoggingNotStopped);
            // A list that cannot be read is told by CheckRtkResult, and the pages show the files that were read.
            std::ignore = Refresh();
            return;
        }
      }
      if (rtkDeleteFile(receiver, names[index]) != rtkReceiverError::Ok) {
        PlayFeedbackSound(FeedbackSound::Error);
        MessageBoxText(FormatResourceStringValue(kDeleteFailed, names[index]));
        // A failed deletion ends the loop, and the names after it are not tried. If the third of
        // four fails, two are deleted and done is 2.
        break;
      }
      ++done;
    }
  } else {
    for (const CRxReceiverFileInfo* file : m_pageDeleted.Files().GetSelectedFiles()) {
      if (rtkUndeleteFile(receiver, file->m_name) != rtkReceiverError::Ok) {
        MessageBoxText(FormatResourceStringValue(kUndeleteFailed, file->m_name));
        // Unlike deleting, restoring goes on with the next file after a failure.
        continue;
      }
      ++done;
    }
  }
  // A list that cannot be read is told by CheckRtkResult, and the pages show the files that were read.
  std::ignore = Refresh();
  if (done > 0) PlayFeedbackSound(FeedbackSound::Success);
}

void CRxFileManagmentDlg::OnCancel() {
  // Has to happen while the dialog still stands for this receiver, so it comes before the base
  // class closes it. Without a remembered store the receiver's setting is left alone.
  if (m_nOriginalStore)
    std::ignore = rtkSetFileStoreLocation(ActiveReceiver(), *m_nOriginalStore);  // a choice of where to log only
  CDialogCE::OnCancel();
}

// A receiver that does not answer leaves the data collector's copies to look at; so does one whose files are kept
// there.
void RunReceiverFiles(const JobHandle& job) {
  const ReceiverHandle receiver = ActiveReceiver();
  // The result is not needed, because the query for the receiver's information below fails if the
  // port did not open.
  if (!rtkPortIsOpen(receiver)) std::ignore = OpenReceiverPort(GetSettings(), false);
  CRtkReceiverInfo info;
  bool offline = false;
  if (rtkGetReceiverInfo(receiver, info) != rtkReceiverError::Ok) {
    const QString question = FormatResourceStringValue(kReceiverUnreadable, rtkGetActiveInstrumentName()) + u' ' +
                             LoadResourceString(kLookOnCollector);
    // Without a receiver the data collector is the only place left to look, and declining that
    // opens nothing.
    if (MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) return;
    offline = true;
  } else if (rtkGetCaps(receiver, kFilesOnCollector) != 0) {
    // Tested before the file management capability, so a receiver that keeps its files on the
    // collector is not turned away for lacking it.
    offline = true;
  } else if (rtkGetCaps(receiver, rtkReceiverCaps::FileManagement) == 0) {
    MessageBoxByIdType(kNoFileManagementHere, MessageStyle::Error);
    return;
  }
  const bool stores = rtkGetCaps(receiver, rtkReceiverCaps::StoreLocations) != 0;
  // Offline goes before the stores. With separate stores FirstStore is only a starting value,
  // which FillLocations replaces by the store in use if the receiver reports one.
  const RxFileLocation location =
      offline ? RxFileLocation::DataCollector : (stores ? RxFileLocation::FirstStore : RxFileLocation::Receiver);
  CRxFileManagmentDlg files(job, location);
  (void)files.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
