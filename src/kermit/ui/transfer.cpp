/*
 * Runs one Kermit transfer at a time over a serial port for callers on the user-interface thread.
 * A public call packs its names into a request; RunTransfer resets the shared state, starts a
 * worker thread and keeps the progress box and pending events going until the worker ends. The
 * worker picks the standard or the extended protocol, if need be by a handshake, and leaves its
 * result and output name in the one shared context. A port has to be opened before a run, and
 * results are read after it, since the next run clears them.
 */
#include "kermit/transfer.h"

#include <atomic>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>
#include <QWidget>

#include "framework/comm/serial_port.h"
#include "framework/system/main_window.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/control_logger.h"
#include "framework/ui/wait_cursor.h"
#include "kermit/extended_kermit.h"
#include "kermit/incoming_names.h"
#include "kermit/remote_folder.h"
#include "kermit/serial_input.h"
#include "kermit/seven_bit_line.h"
#include "kermit/standard_kermit.h"
#include "kermit/transfer_run.h"
#include "kermit/ui/transfer_progress.h"
#include "platform/resources.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace kermit {
namespace {

using namespace std::chrono_literals;
using platform::Clock;
using platform::LoadResource;

constexpr auto kPumpInterval = 250ms;
/// The library's lines in the control trace.
constexpr char kTraceName[] = "KER";
// Counted in characters without the command letter. The length goes as one character: 92 becomes
// 92 + 32 = 124, a '|'.
constexpr qsizetype kLongestCommandArgument = 92;

constexpr TextId kGetting{1005};
constexpr TextId kSending{1007};
constexpr TextId kServing{1016};
constexpr TextId kSendingAs{1021};
constexpr TextId kWaitingForFiles{1027};
constexpr TextId kWaitingForPeer{1029};
constexpr TextId kChangingFolder{1030};
constexpr TextId kListingFolder{1033};
constexpr TextId kDeleting{1034};
constexpr TextId kNoParity{1039};
constexpr TextId kOddParity{1040};
constexpr TextId kEvenParity{1041};
constexpr TextId kAnyFile{1042};
constexpr auto kCancelPoll = 50ms;
constexpr auto kWorkerLinger = 250ms;
/// A port's whole byte; one with parity carries a bit less.
constexpr int kEightDataBits = 8;

// Remote covers the three folder commands, listing, changing and deleting, which the first letter
// of the request's firstName tells apart.
enum class Operation { Receive, Send, Get, Remote, Serve };

/// Which protocol a run speaks, from the other-platform setting.
enum class Variant { Standard, Extended, Handshake };

// Any value but 0, 2 and 3 means a handshake, so the initial setting 1 and an unknown 7 give the
// same variant here. Dispatch still tells those two apart for folder commands.
Variant VariantOf(int platform) {
  switch (platform) {
    case 0:
      return Variant::Standard;
    case 2:
    case 3:
      return Variant::Extended;
    default:
      return Variant::Handshake;
  }
}

struct ErrorText {
  TransferCode code;
  TextId text;
};

// Success, Cancelled, Protocol, Failed and FileExists have no entry, so ErrorPacketText gives an
// empty text for them. A new code that is to reach the peer as text needs its line here.
constexpr std::array kErrorTexts{
    ErrorText{TransferCode::SendInitFailed, TextId{1087}},
    ErrorText{TransferCode::RemoteCommandFailed, TextId{1054}},
    ErrorText{TransferCode::CannotOpenToSend, TextId{1051}},
    ErrorText{TransferCode::CannotSendBreak, TextId{1094}},
    ErrorText{TransferCode::CannotSendEof, TextId{1077}},
    ErrorText{TransferCode::CannotReadToSend, TextId{1046}},
    ErrorText{TransferCode::CannotCreateIncoming, TextId{1055}},
    ErrorText{TransferCode::CannotWriteIncoming, TextId{1052}},
    ErrorText{TransferCode::CannotCloseIncoming, TextId{1072}},
    ErrorText{TransferCode::Stopped, TextId{1096}},
    ErrorText{TransferCode::AheadOfSequence, TextId{1056}},
    ErrorText{TransferCode::TooManyRetries, TextId{1095}},
    ErrorText{TransferCode::NoFileToSend, TextId{1082}},
    ErrorText{TransferCode::BadCoordinateLine, TextId{1037}},
    ErrorText{TransferCode::IncomingSizeDiffers, TextId{1097}},
    ErrorText{TransferCode::NameTooLongForPeer, TextId{1098}},
    ErrorText{TransferCode::EightBitsOverParityLine, TextId{1099}},
    ErrorText{TransferCode::NameOverParityLine, TextId{1100}},
    ErrorText{TransferCode::NameOutsideCodePage, TextId{1101}},
};

/// The library's one transfer state. The counters and the flags cross threads; the rest is written by the
/// user-interface thread before a run and read by the worker, or the other way round after it.
struct TransferContext {
  framework::CSerialPort port;
  QPointer<QWidget> mainWindow;
  // The window that is disabled during a run. The QPointer turns null if the window is destroyed
  // meanwhile, so it is tested again before it is enabled.
  QPointer<QWidget> owner;
  int otherPlatform = 1;
  int lastError = 0;
  // The stored path of a receive, or the reply file of a folder command. It is empty when the run
  // got to neither, and the calls that delete reply files rely on that.
  QString outputName;
  QString initialFolder;
  std::atomic<qint64> bytesDone{0};
  std::atomic<qint64> bytesTotal{0};
  std::atomic<bool> cancel{false};
  // Set before the worker starts and cleared as its last step. The loops that wait for a run watch
  // this flag.
  std::atomic<bool> running{false};
};

// Built on first use and kept until the program ends, so the port and the settings outlast single
// runs.
TransferContext& Context() {
  static TransferContext context;
  return context;
}

// An unset initial folder means the current directory. absolutePath drops a trailing separator, so
// the slash is put back for callers that append a file name directly. A relative folder is
// resolved anew on each call.
QString TransferFolder() {
  const QString folder = Context().initialFolder.isEmpty() ? QDir::currentPath() : Context().initialFolder;
  return QDir(folder).absolutePath() + u'/';
}

/// The save dialog belongs to the user-interface thread, which keeps serving events while the worker waits.
std::optional<QString> AskNewName(const QString& proposed) {
  std::optional<QString> chosen;
  // The call blocks the worker until the dialog has closed, which is why the lambda may write to
  // locals by reference. The user-interface thread must be handling events meanwhile, and calling
  // this from that thread itself would deadlock.
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        const QFileInfo file(proposed);
        framework::CFileDialogCE chooser(/*open=*/false, {}, file.fileName(),
                                         framework::FileDialogFlags::AskBeforeOverwriting, LoadResource(kAnyFile));
        chooser.m_strInitialFolder = file.absolutePath();
        if (chooser.DoModal() == framework::DialogResult::Ok) chosen = chooser.GetPathName();
      },
      Qt::BlockingQueuedConnection);
  return chosen;
}

// Turns the library's own positive failures into the one general code and lets the others through:
// TooManyRetries, 264, becomes -21, while NameTooLongForPeer stays -26.
int ResultOf(TransferCode code) {
  const int value = static_cast<int>(code);
  return value <= 0 ? value : static_cast<int>(TransferCode::Failed);
}

// For a send, firstName is the local file and secondName the name announced. For a get, firstName
// is the local name and secondName the one requested. A folder command has its letter and argument
// joined in firstName, as in "Dabc", so that string is not empty there.
struct RunRequest {
  Operation operation;
  QString firstName;
  QString secondName;
};

/// The reply file of a folder command: a new file of the transfer folder, which the caller may keep.
std::optional<QString> CreateReplyFile() {
  QTemporaryFile reply(TransferFolder() + QStringLiteral("$KTXXXXXX"));
  // Without this the file would vanish when the local object goes out of scope, before the reply
  // is written to it.
  reply.setAutoRemove(false);
  if (!reply.open()) return std::nullopt;
  reply.close();
  Context().outputName = reply.fileName();
  return reply.fileName();
}

int DispatchStandardRemote(const RunRequest& request, StandardKermit& standard) {
  // The packet encoding protects a '#' already, so the length character is not doubled here.
  const QString argument = request.firstName.mid(1);
  // Checked before the length is turned into a character and before anything goes to the peer.
  if (argument.size() > kLongestCommandArgument) return static_cast<int>(TransferCode::Failed);
  const QByteArray command =
      request.firstName.first(1).toLatin1() + ToChar(static_cast<int>(argument.size())) + argument.toLatin1();
  // The peer is probed before the reply file is made, so a peer that does not answer leaves no
  // empty file behind. For "Dabc" the command is 'D', then '#' for the length 3 (3 + 32 = 35),
  // then "abc".
  if (standard.Probe() < 0) return static_cast<int>(TransferCode::Failed);
  const auto reply = CreateReplyFile();
  if (!reply) return static_cast<int>(TransferCode::Failed);
  return ResultOf(standard.RemoteCommand(command, *reply));
}

int DispatchRemote(const RunRequest& request, ExtendedKermit& extended) {
  const auto command = BuildRemoteCommand(request.firstName.at(0).toLatin1(), request.firstName.mid(1));
  if (!command || extended.Probe() < 0) return static_cast<int>(TransferCode::Failed);
  const auto reply = CreateReplyFile();
  if (!reply) return static_cast<int>(TransferCode::Failed);
  return ResultOf(extended.RemoteCommand(*command, *reply));
}

int DispatchExtended(const RunRequest& request, TransferRun& run) {
  // Works on the same run, and so on the same SerialInput, as the StandardKermit that may just
  // have done the handshake.
  ExtendedKermit extended(run);
  switch (request.operation) {
    case Operation::Send:
      return static_cast<int>(extended.SendFile(request.firstName, request.secondName));
    case Operation::Receive: {
      const auto result = static_cast<int>(extended.ReceiveFile(request.firstName));
      // Taken whatever the result was, so the path is also available after a receive that failed.
      Context().outputName = extended.StoredPath();
      return result;
    }
    case Operation::Get:
      return ResultOf(extended.GetFile(request.secondName, request.firstName));
    case Operation::Remote:
      return DispatchRemote(request, extended);
    case Operation::Serve:
      // Reports 0 however serving ends; after a cancel RunTransfer replaces that with -3.
      extended.Serve();
      return 0;
  }
  return static_cast<int>(TransferCode::Failed);
}

/// The name or folder argument that the request types for the other end; nothing for one that names nothing there.
std::optional<QString> NameForTheOtherEnd(const RunRequest& request) {
  switch (request.operation) {
    case Operation::Get:
      return request.secondName;
    case Operation::Remote:
      return request.firstName.mid(1);
    default:
      return std::nullopt;
  }
}

int Dispatch(const RunRequest& request, TransferRun& run) {
  TransferContext& context = Context();
  // A name that would reach the other end as another name fetches or deletes another file there: it does not go.
  if (const auto name = NameForTheOtherEnd(request)) {
    if (const auto refusal = RefusalOfName(run, *name)) return static_cast<int>(*refusal);
  }
  // Done before the first exchange, so that input left from earlier is not taken for the peer's
  // answer.
  run.input.Purge();
  StandardKermit standard(run);
  // With setting 0 a send or receive is standard at once, a get turns to the handshake, and
  // serving is extended. With 2 or 3 a get goes straight to the extended form.
  Variant variant = VariantOf(context.otherPlatform);
  if (request.operation == Operation::Serve) variant = Variant::Extended;
  // A get always asks; a folder command is standard only for a handshake setting of exactly 1.
  if (request.operation == Operation::Get && variant == Variant::Standard) variant = Variant::Handshake;
  if (request.operation == Operation::Remote) {
    // The raw setting decides here, not the variant: 0 and 7 both lead to the extended form,
    // though for files they mean standard and handshake.
    if (context.otherPlatform != 1) return DispatchExtended(request, run);
    return DispatchStandardRemote(request, standard);
  }
  if (variant == Variant::Handshake) {
    // The argument is true for a send or a get and false for a receive; folder commands and
    // serving have left this path by now. An answer of 1 chooses the extended form, 0 or any other
    // positive one the standard.
    const int answer = standard.Handshake(request.operation != Operation::Receive);
    if (answer < 0) return static_cast<int>(TransferCode::Failed);
    variant = answer == 1 ? Variant::Extended : Variant::Standard;
  }
  if (variant == Variant::Extended) return DispatchExtended(request, run);

  switch (request.operation) {
    case Operation::Send:
      return ResultOf(standard.SendFile(request.firstName, request.secondName));
    case Operation::Receive: {
      const int result = ResultOf(standard.ReceiveFiles(request.firstName));
      context.outputName = standard.StoredPath();
      return result;
    }
    case Operation::Get:
      return ResultOf(standard.GetFile(request.secondName, request.firstName));
    case Operation::Remote:
    case Operation::Serve:
      break;
  }
  return static_cast<int>(TransferCode::Failed);
}

void Worker(const RunRequest& request) {
  TransferContext& context = Context();
  SerialInput input(context.port);
  // The references tie the protocol code to the context's atomics, so a cancel or a progress
  // figure crosses threads without a lock. Overwriting is quiet for folder commands because
  // CreateReplyFile has already made the file that the reply goes into.
  TransferRun run{.input = input,
                  .cancel = context.cancel,
                  .bytesDone = context.bytesDone,
                  .bytesTotal = context.bytesTotal,
                  .folder = TransferFolder(),
                  .quietOverwrite = request.operation == Operation::Send || request.operation == Operation::Remote,
                  .sevenBitLine = context.port.GetEffectiveDataBits() < kEightDataBits,
                  .askNewName = qApp ? AskNewName : std::function<std::optional<QString>(const QString&)>{}};
  context.lastError = Dispatch(request, run);
  // The result is already stored, but the run still counts as on during this pause.
  Clock::Sleep(kWorkerLinger);
}

QString ParityText() {
  switch (Context().port.GetParity()) {
    case platform::Parity::None:
      return LoadResource(kNoParity);
    case platform::Parity::Odd:
      return LoadResource(kOddParity);
    case platform::Parity::Even:
      return LoadResource(kEvenParity);
    default:
      return {};
  }
}

/// What the progress box says is being done.
QString MessageOf(const RunRequest& request) {
  using platform::Format;
  switch (request.operation) {
    case Operation::Receive:
      return LoadResource(kWaitingForFiles);
    case Operation::Send: {
      const QString local = FilePartOf(request.firstName);
      const QString remote = FilePartOf(request.secondName);
      QString text = Format(LoadResource(kSending), local);
      // The second name is shown when it differs by more than case: "a.job" sent as "A.JOB" shows
      // one name.
      if (!remote.isEmpty() && local.compare(remote, Qt::CaseInsensitive) != 0) {
        text += LoadResource(kSendingAs) + remote + u'"';
      }
      return text;
    }
    case Operation::Get:
      return Format(LoadResource(kGetting), FilePartOf(request.secondName));
    case Operation::Remote:
      switch (request.firstName.at(0).unicode()) {
        case u'C':
          return Format(LoadResource(kChangingFolder), request.firstName.mid(1));
        case u'D':
          return LoadResource(kListingFolder);
        default:
          return Format(LoadResource(kDeleting), request.firstName.mid(1));
      }
    case Operation::Serve:
      return Format(LoadResource(kServing), Context().port.GetPortNumber(), Context().port.GetBaudRate(), ParityText());
  }
  return {};
}

bool ShowsFigures(Operation operation) {
  return operation == Operation::Receive || operation == Operation::Send || operation == Operation::Get;
}

// Returns true when the final code is 0. The context is reset before the thread exists, as from
// then on the worker writes to it.
bool RunTransfer(const RunRequest& request) {
  TransferContext& context = Context();
  context.lastError = 0;
  context.bytesDone = 0;
  context.bytesTotal = 0;
  context.outputName.clear();
  context.cancel = false;
  // Set here and not in the worker: if the thread started late, the loops below could find the
  // flag false, stop handling events and leave the worker's file question unanswered.
  context.running = true;

  std::thread worker([request] {
    Worker(request);
    // Comes after everything the worker writes, so whoever sees the flag false finds the result
    // and output name complete.
    Context().running = false;
  });

  CTransferProgress progress;
  if (request.operation == Operation::Serve) progress.SetStatus(LoadResource(kWaitingForPeer));
  // Fails only on a layout missing from the resources, which the resource check finds; the transfer goes on.
  std::ignore = progress.Create();
  // Remembered so that an owner which the caller had disabled beforehand stays disabled
  // afterwards.
  const bool ownerWasEnabled = context.owner && context.owner->isEnabled();
  if (context.owner) context.owner->setEnabled(false);
  progress.SetMessage(MessageOf(request));

  const bool figures = ShowsFigures(request.operation);
  // The surveyor's taps and keys reach the box, so that its Cancel stops the run; the screen behind it is disabled.
  while (progress.Update(figures)) {
    progress.PumpDialogMessages();
    Clock::Sleep(kPumpInterval);
  }
  if (progress.CancelRequested()) {
    const CWaitCursor wait;
    TransferCancel();
  }
  // The box may be finished while the worker is still busy. Events are handled until it is done,
  // because a plain join would deadlock with a worker waiting in AskNewName.
  while (context.running) {
    framework::PumpPendingMessages();
    Clock::Sleep(kCancelPoll);
  }
  worker.join();
  // A cancel overrides the worker's own result, even a success reached just as the flag was set.
  // The join above makes this the last write to lastError.
  if (context.cancel) context.lastError = static_cast<int>(TransferCode::Cancelled);
  if (context.owner && ownerWasEnabled) context.owner->setEnabled(true);
  progress.Close();
  return context.lastError == 0;
}

}  // namespace

QByteArray ErrorPacketText(TransferCode code) {
  const auto* entry = std::ranges::find(kErrorTexts, code, &ErrorText::code);
  if (entry == kErrorTexts.end()) return {};
  return platform::LoadResource(entry->text).toLatin1();
}

void TransferInitializeDLL(QWidget* mainWindow) {
  Context().mainWindow = mainWindow;
  StartControlTraceIfSwitchedOn(kTraceName, platform::ResourceModule::Transfer);
}

void TransferShutdownDLL() {
  TransferCloseCom();
  Context().mainWindow = nullptr;
  GetControlLogger()->Stop(platform::ResourceModule::Transfer);
}

int TransferGetLastError() {
  return Context().lastError;
}

bool TransferOpenCom(int portNumber, int baudRate, int parity, QWidget* owner) {
  TransferContext& context = Context();
  context.lastError = 0;
  context.owner = owner;
  context.port.SetPortNumber(portNumber);
  context.port.SetBaudRate(baudRate);
  // A value outside 0 to 2, such as 3, means no parity.
  context.port.SetParity(parity >= 0 && parity <= 2 ? static_cast<platform::Parity>(parity) : platform::Parity::None);
  // A port that is already open counts as success and is not opened again.
  return context.port.IsOpen() || context.port.Open();
}

void TransferCloseCom() {
  // Closing clears the last error, so a caller reads it first.
  Context().lastError = 0;
  Context().port.Close();
}

bool TransferSend(const QString& localFile, const QString& remoteName) {
  return RunTransfer({.operation = Operation::Send, .firstName = localFile, .secondName = remoteName});
}

bool TransferReceive(const QString& name) {
  return RunTransfer({.operation = Operation::Receive, .firstName = name});
}

bool TransferGet(const QString& requestedName, const QString& localName) {
  return RunTransfer({.operation = Operation::Get, .firstName = localName, .secondName = requestedName});
}

bool TransferDirectory(const QString& pattern) {
  // The reply file is left for the caller, who also has to remove it.
  return RunTransfer({.operation = Operation::Remote, .firstName = u'D' + pattern});
}

bool TransferChangeDirectory(const QString& folder) {
  const bool done = RunTransfer({.operation = Operation::Remote, .firstName = u'C' + folder});
  // The reply of this command is of no use to the caller. Since each run starts by clearing the
  // name, one that failed before making its reply file removes nothing, and no earlier listing is
  // deleted by mistake.
  if (!Context().outputName.isEmpty()) QFile::remove(Context().outputName);
  return done;
}

bool TransferDelete(const QString& name) {
  const bool done = RunTransfer({.operation = Operation::Remote, .firstName = u'E' + name});
  if (!Context().outputName.isEmpty()) QFile::remove(Context().outputName);
  return done;
}

bool TransferServer() {
  return RunTransfer({.operation = Operation::Serve});
}

bool TransferGetStatus(long& done, long& total) {
  // The three values are loaded one after another while the worker goes on, so they need not
  // belong to the same moment.
  done = static_cast<long>(Context().bytesDone);
  total = static_cast<long>(Context().bytesTotal);
  return Context().running;
}

bool TransferGetOutputFilename(QString& name) {
  name = Context().outputName;
  return !name.isEmpty();
}

// Returns once the worker has ended, or at once when no run is on; a flag left set is cleared by
// the next run. It must not be called on the worker, which would wait for itself.
bool TransferCancel() {
  TransferContext& context = Context();
  context.cancel = true;
  while (context.running) {
    // On the user-interface thread events have to go on, as the worker may be waiting for its file
    // dialog. Other threads just sleep between looks at the flag.
    if (framework::IsMainThread()) framework::PumpPendingMessages();
    Clock::Sleep(kCancelPoll);
  }
  return true;
}

bool TransferSetOtherPlatform(int platform) {
  Context().otherPlatform = platform;
  return true;
}

void TransferSetInitialFolder(const QString& folder) {
  Context().initialFolder = folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

}  // namespace kermit
