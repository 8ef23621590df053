#include "corvane/exchange/ui/file_transfer_dialog.h"

#include <QFile>

#include "corvane/document/job_document.h"
#include "corvane/editors/ui/rename_file_dialog.h"
#include "corvane/exchange/text_file_reader.h"
#include "corvane/exchange/transfer_line.h"
#include "corvane/exchange/ui/text_file_view_dialog.h"
#include "corvane/settings/settings.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "kermit/transfer.h"
#include "kermit/transfer_run.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21344};
constexpr ControlId kPort{1227};
constexpr ControlId kBaud{697};
constexpr ControlId kParity{513};
constexpr ControlId kSend{4201};
constexpr ControlId kReceive{4202};
constexpr ControlId kServe{4203};
constexpr ControlId kOtherName{4204};
constexpr ControlId kGet{4205};
constexpr ControlId kDelete{4206};
constexpr ControlId kList{4207};
constexpr ControlId kChangeFolder{4208};
constexpr ControlId kPeer{4209};

constexpr TextId kParities[] = {TextId{3700}, TextId{3701}, TextId{3698}};
constexpr TextId kAllFiles{1264};
constexpr TextId kNameNotTaken{2216};
constexpr TextId kSent{6226};
constexpr TextId kReceived{6227};
constexpr TextId kDeleted{6228};
constexpr TextId kFolderChanged{6229};
constexpr TextId kPortNotOpened{6230};
constexpr TextId kTypeOtherName{6231};
constexpr TextId kNoAnswer{6232};
constexpr TextId kFileExistsThere{6233};
constexpr TextId kLineFailed{6234};
constexpr TextId kCannotRead{6235};
constexpr TextId kCannotStore{6236};
constexpr TextId kNothingReceived{6237};
constexpr TextId kChooseFileToSend{6239};
constexpr TextId kNothingArrived{6240};
constexpr TextId kNotWhole{6241};
constexpr TextId kNameTooLong{6242};
constexpr TextId kParityLosesIt{6243};
constexpr TextId kParityLosesTheName{6244};
constexpr TextId kNameCannotGo{6245};

/// The other-end setting of a computer that speaks standard Kermit, which neither is served by this program nor takes
/// its folder commands: the transfer library speaks both in its extended form only for that setting.
constexpr int kStandardKermitPeer = 0;
/// The screen's entry for another data collector of this kind; the settings may also hold the library's other code
/// for it, 3.
constexpr int kCollectorPeer = 2;
constexpr int kAskPeer = 1;

/// The line as the settings keep it, the other end as the screen offers it.
TransferSettings LineOfTheSettings() {
  TransferSettings line = GetSettings().m_transfer;
  if (line.collectorType != kStandardKermitPeer && line.collectorType != kAskPeer) line.collectorType = kCollectorPeer;
  return line;
}

/// What the surveyor is told of a transfer that failed, with the text for a line that failed; nothing for one that the
/// surveyor stopped.
std::optional<TextId> ReasonOf(int code, TextId lineFailed) {
  using kermit::TransferCode;
  switch (static_cast<TransferCode>(code)) {
    case TransferCode::Cancelled:
    case TransferCode::Stopped:
      return std::nullopt;
    case TransferCode::Failed:
      return kNoAnswer;
    case TransferCode::FileExists:
      return kFileExistsThere;
    case TransferCode::CannotOpenToSend:
    case TransferCode::CannotReadToSend:
    case TransferCode::NoFileToSend:
      return kCannotRead;
    case TransferCode::IncomingSizeDiffers:
      return kNotWhole;
    case TransferCode::NameTooLongForPeer:
      return kNameTooLong;
    case TransferCode::EightBitsOverParityLine:
      return kParityLosesIt;
    case TransferCode::NameOverParityLine:
      return kParityLosesTheName;
    case TransferCode::NameOutsideCodePage:
      return kNameCannotGo;
    case TransferCode::BadCoordinateLine:
    case TransferCode::CannotCreateIncoming:
    case TransferCode::CannotWriteIncoming:
    case TransferCode::CannotCloseIncoming:
      return kCannotStore;
    default:
      // The line itself failed: answers lost, out of sequence, or too many retries.
      return lineFailed;
  }
}

void Tell(TextId text, const QString& value) {
  MessageBoxTextType(FormatResourceStringValue(text, value), MessageStyle::Information);
}

/// The reply of the other data collector's last folder command, which the transfer leaves for its caller.
std::optional<QString> TakeReplyFile() {
  QString reply;
  if (!kermit::TransferGetOutputFilename(reply)) return std::nullopt;
  return reply;
}

}  // namespace

CFileTransferDlg::CFileTransferDlg(const JobHandle& job, Window* owner)
    : CDialogCE(kLayout, owner), m_job(job), m_line(LineOfTheSettings()) {
  ShowCloseButton();
  OnClick(kSend, &CFileTransferDlg::OnSend);
  OnClick(kReceive, &CFileTransferDlg::OnReceive);
  OnClick(kServe, &CFileTransferDlg::OnServe);
  OnClick(kGet, &CFileTransferDlg::OnGet);
  OnClick(kDelete, &CFileTransferDlg::OnDelete);
  OnClick(kList, &CFileTransferDlg::OnList);
  OnClick(kChangeFolder, &CFileTransferDlg::OnChangeFolder);
  OnSelect(kPeer, [this] {
    if (UpdateDataWithMode(false)) EnableForThePeer();
  });
}

void CFileTransferDlg::OnInitDialog() {
  auto& parities = Item<CCustomComboBox>(kParity);
  for (const TextId parity : kParities) parities.AddString(parity);
  CDialogCE::OnInitDialog();
  EnableForThePeer();
}

void CFileTransferDlg::EnableForThePeer() {
  EnableDlgItems({kServe, kDelete, kList, kChangeFolder}, m_line.collectorType != kStandardKermitPeer);
}

void CFileTransferDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kPort, m_ports);
  DDX_Control(dx, kBaud, m_bauds);
  DDX_ComPort(dx, kPort, m_line.comPort);
  DDX_BaudRate(dx, kBaud, m_line.baudRate);
  DDX_ComboIndex(dx, kParity, m_line.parity);
  DDX_Choice(dx, kPeer, m_line.collectorType);
  DDX_Text(dx, kOtherName, m_otherName);
}

QString CFileTransferDlg::JobFolder() const {
  return GetFolderFromPath(m_job.Document().GetJobFilePath());
}

bool CFileTransferDlg::RunOverTheLine(const std::function<bool()>& transfer, bool receiving) {
  if (!UpdateData()) return false;
  GetSettings().m_transfer = m_line;
  kermit::TransferSetInitialFolder(JobFolder());
  std::ignore = kermit::TransferSetOtherPlatform(m_line.collectorType);
  if (!kermit::TransferOpenCom(m_line.comPort, m_line.baudRate, m_line.parity, &Widget())) {
    kermit::TransferCloseCom();
    MessageBoxTextType(FormatResourceStringValue(kPortNotOpened, m_line.comPort), MessageStyle::Error);
    return false;
  }
  const bool done = transfer();
  const int code = kermit::TransferGetLastError();
  kermit::TransferCloseCom();
  if (done) return true;
  // A receive whose line failed once the file had begun to come was not begun too late at the other end.
  long bytesDone = 0;
  long bytesTotal = 0;
  std::ignore = kermit::TransferGetStatus(bytesDone, bytesTotal);  // says only that the run is over, as it is
  const bool fileBegan = bytesDone > 0 || bytesTotal > 0;
  if (const std::optional<TextId> reason = ReasonOf(code, receiving && !fileBegan ? kNothingArrived : kLineFailed))
    MessageBoxByIdType(*reason, MessageStyle::Error);
  return false;
}

std::optional<QString> CFileTransferDlg::OtherName() {
  if (!UpdateData()) return std::nullopt;
  const QString name = m_otherName.trimmed();
  if (!name.isEmpty()) return name;
  FocusDlgItem(kOtherName);
  MessageBoxByIdType(kTypeOtherName, MessageStyle::Warning);
  return std::nullopt;
}

void CFileTransferDlg::OnSend() {
  CFileDialogCE chooser(/*open=*/true, {}, {}, FileDialogFlags::FileMustExist | FileDialogFlags::FolderMustExist,
                        LoadResourceString(kAllFiles) + u'|');
  chooser.m_strTitle = LoadResourceString(kChooseFileToSend);
  chooser.m_strInitialFolder = JobFolder();
  if (chooser.DoModal() != DialogResult::Ok) return;
  const QString path = chooser.GetPathName();

  // The other data collector takes only short names: ask for one until the name is one, and names something more
  // than an extension.
  QString name = GetFileNameFromPath(path);
  while (!IsShortPathName(name) || RemoveFileExtension(name).isEmpty()) {
    CRenameFiletoSend rename(this);
    rename.m_message = FormatResourceStringValue(kNameNotTaken, name);
    rename.m_fileName = name;
    if (rename.DoModal() != DialogResult::Ok) return;
    name = RenamedToSend(name, rename.m_fileName);
  }
  if (RunOverTheLine([&] { return kermit::TransferSend(path, name); })) Tell(kSent, name);
}

void CFileTransferDlg::OnReceive() {
  // A receiver that hears nothing gives up as a line that lost its packets does: the other end never began.
  if (!RunOverTheLine([] { return kermit::TransferReceive({}); }, /*receiving=*/true)) return;
  QString stored;
  if (kermit::TransferGetOutputFilename(stored)) {
    Tell(kReceived, GetFileNameFromPath(stored));
  } else {
    MessageBoxByIdType(kNothingReceived, MessageStyle::Warning);
  }
}

void CFileTransferDlg::OnServe() {
  // Serving ends only when the surveyor stops it.
  std::ignore = RunOverTheLine([] { return kermit::TransferServer(); });
}

void CFileTransferDlg::OnGet() {
  const std::optional<QString> name = OtherName();
  if (!name || !RunOverTheLine([&] { return kermit::TransferGet(*name, {}); })) return;
  Tell(kReceived, GetFileNameFromPath(*name));
}

void CFileTransferDlg::OnDelete() {
  const std::optional<QString> name = OtherName();
  if (name && RunOverTheLine([&] { return kermit::TransferDelete(*name); })) Tell(kDeleted, *name);
}

void CFileTransferDlg::OnChangeFolder() {
  const std::optional<QString> folder = OtherName();
  if (folder && RunOverTheLine([&] { return kermit::TransferChangeDirectory(*folder); })) Tell(kFolderChanged, *folder);
}

void CFileTransferDlg::OnList() {
  if (!RunOverTheLine([] { return kermit::TransferDirectory({}); })) return;
  const std::optional<QString> reply = TakeReplyFile();
  if (!reply) return;
  CTextFileReader listing;
  // Its answer is only how the surveyor closed it: the screen keeps or drops its own work, and the caller goes on the
  // same either way.
  if (listing.ReadFile(*reply)) std::ignore = CTextFileViewDlg(listing, this).DoModal();
  QFile::remove(*reply);
}

}  // namespace corvane
