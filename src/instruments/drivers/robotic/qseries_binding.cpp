// The Q-Series driver's side of the outside packet-link server: creating and releasing it, registering the program's
// function interface on the instrument's node, the requests that go through it and what it calls back with.

#include <QtEndian>

#include "instruments/drivers/packetlink/fi_vocabulary.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"
#include "platform/system/components.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

// Upper bound on waiting for the server's unregister notice. WaitFor passes its limits through
// RealWait first, so these constants are in the program's clock and not necessarily in wall time.
constexpr auto kUnregisterWait = 10'000ms;
constexpr auto kRegisterWait = 1000ms;
constexpr auto kLocalInitializeWait = 3000ms;
constexpr auto kNetworkInitializeWait = 20'000ms;
constexpr auto kRequestTimeout = 3000ms;
// A request over the radio gets more time than one over another link. With kDisconnectAfterTimeout
// added, an unanswered request holds its thread for up to 3000 + 5000 = 8000 ms, or 11'000 + 5000
// = 16'000 ms over the radio.
constexpr auto kRadioRequestTimeout = 11'000ms;
constexpr auto kDisconnectAfterTimeout = 5000ms;
constexpr auto kReleasePause = 1000ms;
// Attempts that the server takes but does not answer cost kRegisterWait apiece, so 5 of them take
// about 5 seconds.
constexpr int kRegisterAttempts = 5;

constexpr int kSendFlag = 1;
constexpr int kSendPriority = 3;
/// A status that some firmware sends in place of TS_OK.
constexpr std::uint8_t kAlsoOk = 210;

// The server's notices.
enum Notification : int {
  // The numbers are compared directly with the code that the server passes, so they must stay as
  // they are. 20 and 21 have no name here and end in the default branch of OnSNPNotification,
  // which only logs them.
  kInstrumentMasterFound = 2,
  kRodMasterFound = 3,
  kHandheldMasterFound = 4,
  kDesktopMasterFound = 5,
  kLocalRegistered = 6,
  kLocalRegistrationFailed = 7,
  kLocalAlreadyRegistered = 8,
  kLocalWrongSerial = 9,
  kLocalUnregistered = 10,
  kLocalUnregistrationFailed = 11,
  kNetworkFIRegistered = 12,
  kNetworkFIUnregistered = 13,
  kDebugMessage = 14,
  kNodeFound = 15,
  kNodeRemoved = 16,
  kNetworkFIInitialized = 17,
  kNodeRestored = 18,
  kNodeTemporarilyRemoved = 19,
  kLocalInitialized = 22,
  kLocalInitializationFailed = 23,
};

// The closing tag belongs to the search text: without it, interface 1 would also be found in a
// notice about interface 12.
QString Tag(int fi) {
  return QStringLiteral("<FI>%1</FI>").arg(fi);
}

bool Names(const QString& text, int fi) {
  return text.contains(Tag(fi));
}

QString Name(std::uint16_t function) {
  return FunctionName(FIDriver::QSeries, kInstrumentFI, function);
}

// The cast brings whatever unit Clock::RealTime answers in back to milliseconds, which is what the
// event wait is given.
std::chrono::milliseconds RealWait(std::chrono::milliseconds wait) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(wait));
}

/// The first of the events to be signalled; an auto-reset one is reset by the caller that takes it.
std::optional<std::size_t> WaitFor(std::initializer_list<const ManualEvent*> events, std::chrono::milliseconds limit) {
  // The result is the position of the event in the caller's list, counted from 0, and is empty
  // when the limit passes. Callers compare it with 0u, 1u and 2u, so reordering a list means
  // changing its comparisons too.
  return WaitForFirstEvent(events, RealWait(limit));
}

/// Takes an auto-reset event that a wait found signalled.
bool Take(ManualEvent& event) {
  // The constant true lets the reset stand inside a condition: in "!WaitFor(...) || !Take(...)"
  // the event is reset only after a wait that succeeded.
  event.reset();
  return true;
}

QString ErrorText(const char* format, SNPResult result) {
  return QString::asprintf(format, SNPErrorWord(result));
}

}  // namespace

// Reads the name and the link layer out of a node notice. From "<N>QX1</N><LL>2</LL>" the name
// starts at 0 + 3 and is 6 - 0 - 3 = 3 characters long, "QX1"; the layer starts at 10 + 4 and is
// 15 - 10 - 4 = 1 character long, 2. A part whose tags are absent keeps the descriptor's default.
NodeDescriptor ParseNodeDescriptor(const QString& text) {
  NodeDescriptor node;
  const qsizetype nameStart = text.indexOf("<N>");
  const qsizetype nameEnd = text.indexOf("</N>");
  // indexOf gives -1 for a tag that is absent. The last test, with 3 as the length of the opening
  // tag, refuses a closing tag that comes first, which would make the length below negative.
  if (nameStart >= 0 && nameEnd >= 0 && nameEnd >= nameStart + 3) {
    node.m_name = text.mid(nameStart + 3, nameEnd - nameStart - 3);
  }
  const qsizetype layerStart = text.indexOf("<LL>");
  const qsizetype layerEnd = text.indexOf("</LL>");
  if (layerStart >= 0 && layerEnd >= 0) {
    bool ok = false;
    // A closing tag ahead of the opening one gives length 0 here; the empty text then fails to
    // convert, and the layer becomes -1 like any other text that is not a number.
    const int layer = text.mid(layerStart + 4, std::max<qsizetype>(layerEnd - layerStart - 4, 0)).trimmed().toInt(&ok);
    node.m_linkLayer = ok ? layer : -1;
  }
  return node;
}

// The callback objects that the server holds. Each forwards to the driver until the driver lets it go; the server may
// still call one that it has not released yet, which then does nothing.

class CMorwickQx::CSNPCallback : public ISNPCallback {
 public:
  // Both notices are ignored at this level; the derived class forwards them.
  void OnNotification(int /*code*/, const QString& /*text*/) override {}
  void OnInternalError(int /*code*/, const QString& /*text*/) override {}
};

class CMorwickQx::CMqxSNPCallback final : public CSNPCallback {
 public:
  explicit CMqxSNPCallback(CMorwickQx* driver) : m_driver(driver) {}

  // The mutex is held for the whole call into the driver. Detach therefore waits for a notice in
  // progress, and once it has returned no further notice reaches the driver. For the same reason,
  // driver code run from here must not wait for a thread that is in Detach.
  void OnNotification(int code, const QString& text) override {
    const std::scoped_lock lock(m_mutex);
    if (m_driver) m_driver->OnSNPNotification(code, text);
  }
  void OnInternalError(int code, const QString& text) override {
    const std::scoped_lock lock(m_mutex);
    if (m_driver) m_driver->OnInternalComponentError(code, text);
  }
  void Detach() {
    const std::scoped_lock lock(m_mutex);
    m_driver = nullptr;
  }

 private:
  // Recursive, so that a notice whose handling leads back into this sink on the same thread, to
  // Detach for instance, does not lock itself out.
  std::recursive_mutex m_mutex;
  // Not owned; null once detached, which turns later calls into no-ops.
  CMorwickQx* m_driver;
};

class CMorwickQx::CFICallback : public IFICallback {
 public:
  void OnData(QByteArrayView /*bytes*/, std::uint8_t /*sourceFI*/) override {}
};

// Receives the data for the interface registered as kProgramFI, under the same locking rule as the
// notification sink: a call in progress holds off Detach, and a detached sink drops what it is
// given.
class CMorwickQx::CMqxNonCameraFICallback final : public CFICallback {
 public:
  explicit CMqxNonCameraFICallback(CMorwickQx* driver) : m_driver(driver) {}

  void OnData(QByteArrayView bytes, std::uint8_t sourceFI) override {
    const std::scoped_lock lock(m_mutex);
    if (m_driver) m_driver->OnFIData(bytes, sourceFI);
  }
  void Detach() {
    const std::scoped_lock lock(m_mutex);
    m_driver = nullptr;
  }

 private:
  std::recursive_mutex m_mutex;
  CMorwickQx* m_driver;
};

// An empty pointer is a valid answer here: InitializeSNP logs it as kSNPNoServer and reports
// failure.
std::shared_ptr<ISNPSlave> CMorwickQx::CreateServer() {
  return platform::CreateComponent<ISNPSlave>(kSNPServerProgramId);
}

// Makes sure there is an unlock code, creates the server, and registers the application with a
// fresh notification sink. Calling it again while a server exists changes nothing and succeeds.
// After a failure Server() is empty, so a later call starts from the beginning.
bool CMorwickQx::InitializeSNP() {
  // Zero stands for no code yet. The new one is the low 32 bits of the clock's count, and the same
  // value goes into RegisterApplication, RegisterFI, InitializeFI and UnregisterFI, so it must not
  // change while the program is registered.
  if (Settings().m_link.m_unlockCode == 0) {
    const auto serial = static_cast<std::uint32_t>(Clock::now().time_since_epoch().count());
    m_settings.Update([serial](QSeriesSettings& settings) { settings.m_link.m_unlockCode = serial; });
    // Stored as a signed number, so a code in the upper half of the range is written as a negative
    // one: 4294967295 becomes -1, with the same 32 bits.
    Section().WriteInt("UnlockCode", static_cast<int>(serial));
    // The link uses the code held in memory; one that cannot be saved is made anew at the next start, as at the first.
    (void)Section().SaveFile();
  }
  if (Server()) {
    WriteTrafficLog("SNP slave pointer already initialized.");
    return true;
  }
  std::shared_ptr<ISNPSlave> server = CreateServer();
  if (!server) {
    WriteTrafficLog(ErrorText("SNP slave pointer: Failed to create instance: 0x%04x", kSNPNoServer));
    return false;
  }

  auto sink = std::make_shared<CMqxSNPCallback>(this);
  {
    const std::scoped_lock lock(m_sinkLock);
    // The server may still hold the earlier sink. Detaching it before it is replaced keeps its
    // late notices from reaching the driver beside those of the new one.
    if (m_notificationSink) m_notificationSink->Detach();
    m_notificationSink = sink;
  }
  server->SetOwningInstrument(this);
  // Published before the registration, so that code running on a notice during the call below
  // already gets this server from Server().
  m_SNPSlavePtr.Set(server);
  const SNPResult result = server->RegisterApplication(sink, Settings().m_link.m_unlockCode);
  if (SNPFailed(result)) {
    WriteTrafficLog(ErrorText("SNP slave pointer: Failed to register the application: 0x%04x", result));
    // Without this, the next call would find a server, take the early return and report success
    // for one that never accepted the application.
    m_SNPSlavePtr.Set(nullptr);
    return false;
  }
  WriteTrafficLog("SNP slave pointer initialization successful.");
  return true;
}

// Releases the server in an order that matters. The link layers are closed while the server and
// the notification sink still work, because unregistering waits for a notice that arrives through
// that sink. Only then is the server let go and are the sinks detached. The caller can be held for
// the unregister wait of up to 10 seconds plus the pause at the end.
bool CMorwickQx::CleanUpSNP() {
  if (!Server()) return true;
  CloseLinkLayers();
  m_SNPSlavePtr.Set(nullptr);
  WriteTrafficLog("SNP slave pointer de-initialization successful.");
  {
    const std::scoped_lock lock(m_sinkLock);
    // Detach waits for a callback in progress while m_sinkLock is held here, so nothing that runs
    // inside a callback may take m_sinkLock: the two threads would wait for each other.
    if (m_notificationSink) m_notificationSink->Detach();
    if (m_dataSink) m_dataSink->Detach();
    m_notificationSink.reset();
    m_dataSink.reset();
  }
  // Holds the caller after the release, so that ResetSNP does not ask for a new server straight
  // away.
  Clock::Sleep(kReleasePause);
  return true;
}

// Replaces the server with a new one. Where there was a server, the four layer flags are false
// afterwards: CloseLinkLayers clears them and InitializeSNP enables no layer, so enabling them
// again is left to other code. If the second step fails, the driver is left without a server.
bool CMorwickQx::ResetSNP() {
  WriteTrafficLog("ResetSNP(): Resetting SNP COM...\n");
  if (!CleanUpSNP()) {
    WriteTrafficLog("ResetSNP() Failed to CleanUpSNP()!\n");
    return false;
  }
  if (!InitializeSNP()) {
    WriteTrafficLog("ResetSNP() Failed to InitializeSNP()!\n");
    return false;
  }
  WriteTrafficLog("ResetSNP(): SNP COM has successfully been reset.\n");
  return true;
}

// The flag is cleared whatever the server answers, and also when there is no server: a failure is
// logged, and the layer counts as off from then on.
void CMorwickQx::DisableLayer(int layer, std::atomic<bool>& flag, const char* text) {
  WriteTrafficLog(text);
  const std::shared_ptr<ISNPSlave> server = Server();
  const SNPResult result = server ? server->DisableLinkLayer(layer) : kSNPNoServer;
  if (SNPFailed(result)) WriteTrafficLog(ErrorText("SNP slave pointer: failed to disable: 0x%04x", result));
  flag = false;
}

// Works from the inside out: the program's interface is unregistered, then the node closed, then
// the layers disabled. A step that fails is logged and the next one is still taken, so one refusal
// does not leave the rest open.
void CMorwickQx::CloseLinkLayers() {
  WriteTrafficLog("Close link layers...");
  (void)UnregisterFIOnNode();
  // One copy serves the whole method, so the decision about the wireless layers agrees with
  // whether the node was closed, even if a notice changes the active node meanwhile.
  const NodeDescriptor node = ActiveNode();
  const bool active = !node.m_name.isEmpty();
  if (active) {
    WriteTrafficLog("SNP slave pointer: closing node %s ( link layer type: %d ).", node.m_name, node.m_linkLayer);
    const std::shared_ptr<ISNPSlave> server = Server();
    const SNPResult result = server ? server->CloseNode(node.m_linkLayer, node.m_name) : kSNPNoServer;
    if (SNPFailed(result)) WriteTrafficLog(ErrorText("SNP slave pointer: failed to close the node: 0x%04x", result));
  }
  // USB and serial are disabled through the server with or without an active node, unlike the
  // wireless layers below.
  if (m_usbEnabled) DisableLayer(LL_USB, m_usbEnabled, "SNP slave pointer: Disabling USB link layer.");
  if (m_serialEnabled) DisableLayer(LL_SERIAL, m_serialEnabled, "SNP slave pointer: Disabling serial link layer.");
  // Without a node the server has nothing open on these layers.
  const auto closeWireless = [&](int layer, std::atomic<bool>& flag, const char* text) {
    if (!flag) return;
    if (active) {
      DisableLayer(layer, flag, text);
    } else {
      WriteTrafficLog("No active node, so don't call DisableLinkLayer.");
      // The layer still has to count as off, though the server was not called.
      flag = false;
    }
  };
  closeWireless(LL_BLUETOOTH, m_bluetoothEnabled, "SNP slave pointer: Disabling bluetooth link layer.");
  closeWireless(LL_RADIO, m_radioEnabled, "SNP slave pointer: Disabling radio link layer.");
}

// Takes the program's interface off the active node and waits for the server to confirm it. Having
// no active node is success, as there is nothing to take off.
bool CMorwickQx::UnregisterFIOnNode() {
  // Reset before the request goes out: a signal left from an earlier round would end the wait at
  // once, and a reset after the call could wipe out a quick answer.
  m_FIUnregisteredEvent.reset();
  const NodeDescriptor node = ActiveNode();
  if (node.m_name.isEmpty()) {
    WriteTrafficLog("No active node, so don't call UnregisterFI.");
    return true;
  }
  WriteTrafficLog("SNP slave pointer: attempting to unregister on node %s ( link layer type: %d ).", node.m_name,
                  node.m_linkLayer);
  const std::shared_ptr<ISNPSlave> server = Server();
  const SNPResult result = server ? server->UnregisterFI(kProgramFI, Settings().m_link.m_unlockCode) : kSNPNoServer;
  if (SNPFailed(result)) {
    WriteTrafficLog(ErrorText("SNP slave pointer: failed to unregister FI: 0x%04x", result));
    return false;
  }
  if (!WaitFor({&m_FIUnregisteredEvent}, kUnregisterWait) || !Take(m_FIUnregisteredEvent)) {
    WriteTrafficLog("SNP slave pointer: failed to receive unregister FI event!");
    return false;
  }
  return true;
}

// Brings the program's interface up on the active node: open the node, make its network active,
// register, initialize, then enumerate until the instrument's interface is reported. It blocks its
// thread; the waits alone can add up to 5 x 1 + 3 + 20 = 28 seconds. On failure the connection
// state is left to the caller, except after a real disconnect, which resets the connection here.
bool CMorwickQx::RegisterFIOnNode() {
  const NodeDescriptor node = ActiveNode();
  if (node.m_name.isEmpty()) {
    WriteTrafficLog("Trying to register on an invalid node!");
    return false;
  }
  for (ManualEvent* event : {&m_FIRegisteredEvent, &m_FIAlreadyRegisteredEvent, &m_localFIInitializedEvent,
                             &m_driverFIInitializedEvent, &m_instrumentFIInitializedEvent, &m_FIUnregisteredEvent}) {
    // Signals from an earlier registration would pass for answers to this one.
    // m_connectionLostEvent is deliberately not among them: a loss already signalled must end this
    // attempt.
    event->reset();
  }
  const std::uint32_t serial = Settings().m_link.m_unlockCode;
  // Takes the server afresh for each step, as another thread may have released it in between; the
  // step then yields kSNPNoServer. The local pointer keeps the server alive for the length of the
  // call.
  const auto call = [this](auto operation) {
    const std::shared_ptr<ISNPSlave> server = Server();
    return server ? operation(*server) : kSNPNoServer;
  };
  // Ends the registration after a loss. A temporary one leaves the state alone, so that the node
  // can still be restored; any other resets the connection. It returns false so that callers can
  // return its result directly.
  const auto aborted = [this] {
    if (IsTemporarilyDisconnected()) {
      WriteTrafficLog("Got temporary disconnect while registering the FI. Don't panic.");
    } else {
      WriteTrafficLog("Whoa! Disconnected while registering the FI!");
      ResetConnection(QSeriesConnectionState::MQX_CON_UNKNOWN);
    }
    return false;
  };

  // Read once, because the state can change while the registration runs, below or from a notice,
  // and the later branches must agree on it. When reconnecting, opening the node and setting the
  // active network are skipped.
  const bool reconnecting = IsReConnecting();
  if (!reconnecting) {
    WriteTrafficLog("SNP slave pointer: opening node %s", node.m_name);
    SNPResult result = call([&](ISNPSlave& server) { return server.OpenNode(node.m_linkLayer, node.m_name); });
    if (SNPFailed(result)) {
      WriteTrafficLog(ErrorText("SNP slave pointer: failed to open the node: 0x%04x", result));
      return false;
    }
    // A server call can take long enough for the node to go meanwhile, so the loss is looked for
    // again before the next step.
    if (ConnectionLost()) return aborted();
    WriteTrafficLog("SNP slave pointer: setting active network.");
    result = call([&](ISNPSlave& server) { return server.SetActiveNetwork(node.m_linkLayer, node.m_name); });
    if (SNPFailed(result)) {
      WriteTrafficLog(ErrorText("SNP slave pointer: failed to set the active network: 0x%04x", result));
      return false;
    }
    if (ConnectionLost()) return aborted();
  }

  bool registered = false;
  // A call that the server refuses uses up an attempt and is repeated without a pause; one that it
  // takes is given kRegisterWait for its notice.
  for (int attempt = 0; attempt < kRegisterAttempts && !registered; ++attempt) {
    WriteTrafficLog("SNP slave pointer: attempting to register on node %s ( link layer type: %d ).", node.m_name,
                    node.m_linkLayer);
    if (ConnectionLost()) return aborted();
    std::shared_ptr<CMqxNonCameraFICallback> sink;
    {
      const std::scoped_lock lock(m_sinkLock);
      // The sink is made once and reused by later attempts and registrations until CleanUpSNP
      // drops it. The copy taken here lets RegisterFI run without m_sinkLock held.
      if (!m_dataSink) m_dataSink = std::make_shared<CMqxNonCameraFICallback>(this);
      sink = m_dataSink;
    }
    const SNPResult result = call([&](ISNPSlave& server) { return server.RegisterFI(sink, kProgramFI, serial); });
    if (SNPFailed(result)) {
      WriteTrafficLog(ErrorText("SNP slave pointer: failed to register FI: 0x%04x", result));
      continue;
    }
    const auto answer =
        WaitFor({&m_FIRegisteredEvent, &m_FIAlreadyRegisteredEvent, &m_connectionLostEvent}, kRegisterWait);
    if (answer == 0u && Take(m_FIRegisteredEvent)) {
      if (reconnecting) {
        WriteTrafficLog("We thought we were reconnecting, but we've ended up with a new connection...");
        // Only radio and Bluetooth nodes come back; each is connected anew on its own link.
        SetConnectionState(node.m_linkLayer == LL_BLUETOOTH ? QSeriesConnectionState::MQX_CON_BLUETOOTH_CONNECTING
                                                            : QSeriesConnectionState::MQX_CON_RADIO_CONNECTING);
      }
      WriteTrafficLog("SNP slave pointer: registered!");
      registered = true;
    } else if (answer == 1u) {
      // An interface that is already registered serves as well as a new one. Its event stays set
      // here and is cleared by the resets at the start of the next registration.
      WriteTrafficLog("SNP slave pointer: re-registered!");
      if (!reconnecting) WriteTrafficLog("Hmm, we weren't expecting a re-connect...");
      registered = true;
    } else if (answer == 2u) {
      return aborted();
    } else {
      WriteTrafficLog("Failed to get a registration successful notification back in time.");
    }
  }
  if (!registered) return false;

  WriteTrafficLog("SNP slave pointer: initializing the FI.");
  SNPResult result = call([&](ISNPSlave& server) { return server.InitializeFI(kProgramFI, serial); });
  if (SNPFailed(result)) {
    WriteTrafficLog(ErrorText("SNP slave pointer: failed to initialize the FI: 0x%04x", result));
    return false;
  }
  if (ConnectionLost()) return aborted();
  // This wait does not watch for a loss, hence the check that follows it.
  if (!WaitFor({&m_localFIInitializedEvent}, kLocalInitializeWait) || !Take(m_localFIInitializedEvent)) {
    WriteTrafficLog("Failed to get an initialization successful notification back in time.");
    return false;
  }
  if (ConnectionLost()) return aborted();

  WriteTrafficLog("SNP slave pointer: enumerating the FIs.");
  result = call([](ISNPSlave& server) { return server.EnumerateFIs(); });
  if (SNPFailed(result)) {
    WriteTrafficLog(ErrorText("SNP slave pointer: failed to enumerate FIs: 0x%04x", result));
    return false;
  }
  // The first event needs two reports from the server, the one for kProgramFI and then the one for
  // kInstrumentFI; see kNetworkFIInitialized in OnSNPNotification.
  const auto network = WaitFor({&m_instrumentFIInitializedEvent, &m_connectionLostEvent}, kNetworkInitializeWait);
  // Take answers true, which is the success of the whole registration.
  if (network == 0u) return Take(m_instrumentFIInitializedEvent);
  if (network == 1u) return aborted();
  WriteTrafficLog("Failed to get a network initialization successful notification back within 20 seconds.");
  // The state stays as it is: a reset from the state of no connection would be taken as one already done, and the
  // node would be kept and never watched for again. The failed registration resets it, as every other one does.
  return false;
}

// Turns the server's notices into events and node changes. It runs on a server thread with the
// sink's mutex held, so the next notice waits until this one is done; the threads blocked in
// RegisterFIOnNode and UnregisterFIOnNode are woken through the events set here.
void CMorwickQx::OnSNPNotification(int code, const QString& text) {
  switch (code) {
    case kInstrumentMasterFound:
      WriteTrafficLog("SNP COM: Network SNP Instrument Master found. Param: %s", text);
      break;
    case kRodMasterFound:
      WriteTrafficLog("SNP COM: Network SNP Rod Master found. Param: %s", text);
      break;
    case kHandheldMasterFound:
      WriteTrafficLog("SNP COM: Network SNP WINCE Master found. Param: %s", text);
      break;
    case kDesktopMasterFound:
      WriteTrafficLog("SNP COM: Network SNP WIN32 Master found. Param: %s", text);
      break;
    case kLocalRegistered:
      // Notices about other interfaces must not wake the registration, which waits for the
      // program's own.
      if (Names(text, kProgramFI)) {
        WriteTrafficLog("SNP COM: Local FI Registration succeeded. Param: %s", text);
        WriteTrafficLog("m_FIRegisteredEvent set!");
        m_FIRegisteredEvent.set();
      }
      break;
    // Failures are logged and signal nothing: the waiting registration runs out its 1000 ms and
    // tries again. A wrong serial number and a failed unregistration are handled the same way, the
    // latter ending with the 10-second limit.
    case kLocalRegistrationFailed:
      WriteTrafficLog("SNP COM: Local FI Registration FAILED. Param: %s", text);
      break;
    case kLocalAlreadyRegistered:
      if (Names(text, kProgramFI)) {
        WriteTrafficLog("SNP COM: Local FI Registration succeeded, FI already registered. Param: %s", text);
        WriteTrafficLog("m_FIAlreadyRegisteredEvent set!");
        m_FIAlreadyRegisteredEvent.set();
      }
      break;
    case kLocalWrongSerial:
      WriteTrafficLog(
          "SNP COM: Local FI Registration FAILED, FI already registered, registration serial number was wrong. "
          "Param: %s",
          text);
      break;
    case kLocalUnregistered:
      if (Names(text, kProgramFI)) {
        WriteTrafficLog("SNP COM: Local FI Unregistration succeeded. Param: %s", text);
        m_FIUnregisteredEvent.set();
      }
      break;
    case kLocalUnregistrationFailed:
      WriteTrafficLog("SNP COM: Local FI Unregistration FAILED - wrong serial number. Param: %s", text);
      break;
    case kNetworkFIRegistered:
      if (Names(text, kInstrumentFI)) {
        WriteTrafficLog("SNP COM: Network FI Registered. Param: %s", text);
      } else if (Names(text, kCameraFI)) {
        WriteTrafficLog("SNP COM: Network FI Camera Registered. Param: %s", text);
        WriteTrafficLog(QString(91, QLatin1Char('*')));
      }
      break;
    case kNetworkFIUnregistered:
      WriteTrafficLog("SNP COM: Network FI Unregistered. Param: %s", text);
      break;
    case kDebugMessage:
      WriteTrafficLog("SNP COM: Debug Message: Param: %s", text);
      break;
    case kNodeFound:
      WriteTrafficLog("SNP COM: Node found. Param: %s", text);
      OnNodeFound(ParseNodeDescriptor(text));
      break;
    case kNodeRemoved:
      WriteTrafficLog("SNP COM: Node Removed. Param: %s", text);
      OnNodeRemoved(ParseNodeDescriptor(text));
      break;
    case kNetworkFIInitialized:
      // This test and the next are separate, so a text that names both interfaces sets the
      // driver's event and satisfies the instrument's test in the same call.
      if (Names(text, kProgramFI)) {
        WriteTrafficLog("SNP COM: Network FI_IM_DRV_XML Initialized. Param: %s", text);
        m_driverFIInitializedEvent.set();
      }
      // The instrument's interface counts once the driver's interface has been reported.
      if (Names(text, kInstrumentFI) && m_driverFIInitializedEvent.isSet()) {
        // Used up by this report: the next one for the instrument's interface counts only after
        // the driver's has been reported again.
        m_driverFIInitializedEvent.reset();
        WriteTrafficLog("SNP COM: Network FI_IM_XML Initialized. Param: %s", text);
        m_instrumentFIInitializedEvent.set();
      } else if (Names(text, kCameraFI)) {
        WriteTrafficLog("SNP COM: Network FI_IM_CAMERA_XML Initialized. Param: %s", text);
        m_cameraFIInitializedEvent.set();
      }
      break;
    case kNodeRestored:
      WriteTrafficLog("SNP COM: Node restored. Param: %s", text);
      OnNodeRestored(ParseNodeDescriptor(text));
      break;
    case kNodeTemporarilyRemoved:
      WriteTrafficLog("SNP COM: Node Temporarily removed. Param: %s", text);
      OnNodeTemporarilyRemoved(ParseNodeDescriptor(text));
      break;
    case kLocalInitialized:
      WriteTrafficLog("SNP COM: Local FI Initialization succeeded. Param: %s", text);
      // Either camera interface counts as the camera's. Any other name ends the wait of
      // RegisterFIOnNode for the local initialization.
      if (Names(text, kCameraFI) || Names(text, kProgramCameraFI)) {
        m_cameraFIInitializedEvent.set();
      } else {
        m_localFIInitializedEvent.set();
      }
      break;
    case kLocalInitializationFailed:
      WriteTrafficLog("SNP COM: Local FI Initialization FAILED. Param: %s", text);
      break;
    default:
      WriteTrafficLog("SNP COM: An unrecognised notification [%d] event was delivered. Param: %s", code, text);
      break;
  }
}

// Only logs. The code is an index into the names, so their order is fixed: 0 is
// LINK_E_INTERNAL_QUEUE and 4 is NETWORK_ROUTING_ERROR, while -1 or 5 is written as unrecognised.
void CMorwickQx::OnInternalComponentError(int code, const QString& text) {
  static constexpr std::array kNames{"LINK_E_INTERNAL_QUEUE", "LINK_E_WRITE_NODE", "LINK_E_READ_NODE",
                                     "NETWORK_FI_ADDRESS_UNKNOWN", "NETWORK_ROUTING_ERROR"};
  if (code < 0 || code >= static_cast<int>(kNames.size())) {
    WriteTrafficLog("Unrecognised Internal Component Error.  Info: %s", text);
    return;
  }
  WriteTrafficLog("Internal Component Error: %s Info: %s", QString::fromLatin1(kNames[static_cast<std::size_t>(code)]),
                  text);
}

// Sorts the instrument's messages into responses, which go to the waiting request, and events,
// which go to the event handling. It runs on a server thread inside the data sink's mutex.
void CMorwickQx::OnFIData(QByteArrayView bytes, std::uint8_t sourceFI) {
  if (sourceFI != kInstrumentFI) return;
  FIMessage message;
  message.SetBytes(bytes);
  // The kind and the identifier are read from the header, so bytes too short to hold one are
  // dropped first.
  if (!message.HasHeader()) return;
  switch (message.GetKind()) {
    case FIKind::Request:
      WriteTrafficLog("Invalid SNP Message type MSG_REQUEST.");
      break;
    case FIKind::Response:
      // Display traffic is left out of the log in both directions, here and in SendFIRequest; the
      // response is delivered all the same.
      if (!IsDisplayFunction(kInstrumentFI, message.GetIdentifier())) {
        WriteTrafficLog(TrafficDump(FIDirection::Received, kProgramFI, kInstrumentFI, message));
      }
      OnFIResponse(message);
      break;
    case FIKind::Event:
      // EventTrace decides only whether the event is logged. One without a trace text is still
      // handled below.
      if (const std::optional<QString> trace = EventTrace(FIDriver::QSeries, kInstrumentFI, message.GetIdentifier())) {
        WriteTrafficLog(*trace);
        WriteTrafficLog(TrafficDump(FIDirection::Received, kProgramFI, kInstrumentFI, message));
      }
      OnFIEvent(message);
      break;
    default:
      WriteTrafficLog("Unknown SNP Message type %d.", static_cast<int>(message.GetKind()));
      break;
  }
}

// Hands a response to the request in flight. The lock is held throughout because the pointer leads
// to the sender's own message: SendFIRequest clears it under the same lock before that message can
// go away. A response that comes after its request gave up finds no request, or one with another
// identifier, and is logged and dropped.
void CMorwickQx::OnFIResponse(const FIMessage& message) {
  const std::scoped_lock pending(m_pendingLock);
  if (!m_pendingRequest) {
    WriteTrafficLog("Received an unexpected response ( %s )!", Name(message.GetIdentifier()));
    return;
  }
  if (m_pendingRequest->GetIdentifier() != message.GetIdentifier()) {
    WriteTrafficLog("Received a response ( %s ) that is not from the current request ( %s )!",
                    Name(message.GetIdentifier()), Name(m_pendingRequest->GetIdentifier()));
    return;
  }
  // The response overwrites the request in the sender's message. The event is set afterwards, so
  // the sender wakes to complete bytes.
  m_pendingRequest->SetBytes(message);
  m_responseEvent.set();
}

// Sends one message and blocks until its response, a lost connection or the time limit. On true
// the caller's message holds the response; on false it may hold the request or a response that
// carries an error status. It must not be called from within OnFIData: the data sink's mutex would
// keep the response from another thread out until the wait ran out.
bool CMorwickQx::SendFIRequest(FIMessage& message, int fi) {
  // A driver that is still connecting may send as well. Otherwise the message is refused
  // untouched.
  if (!IsConnected() && !IsConnecting()) return false;

  // Held until the response is in or given up, which keeps a single request in flight. The mutex
  // is not recursive, so a thread must not send a second request from within the first.
  const std::scoped_lock request(m_requestLock);
  message.SetKind(FIKind::Request);
  message.SetSubField(0);
  message.SetReplyExpected(true);
  {
    const std::scoped_lock pending(m_pendingLock);
    // The request is announced and the event reset before SendData, since the response can arrive
    // on a server thread before that call returns.
    m_pendingRequest = &message;
    m_responseEvent.reset();
  }
  const bool camera = fi == kCameraFI;
  // Any value other than kCameraFI goes to the instrument's interface. The source changes along
  // with the destination, so camera requests are sent in the name of kProgramCameraFI.
  const int destination = camera ? kCameraFI : kInstrumentFI;
  const int source = camera ? kProgramCameraFI : kProgramFI;
  if (!IsDisplayFunction(destination, message.GetIdentifier())) {
    WriteTrafficLog(TrafficDump(FIDirection::Sent, destination, source, message));
  }
  const std::shared_ptr<ISNPSlave> server = Server();
  const SNPResult sent =
      server ? server->SendData(destination, source, message.GetData(), kSendFlag, kSendPriority) : kSNPNoServer;

  bool accepted = false;
  if (SNPFailed(sent)) {
    WriteTrafficLog("COM Error sending msg: " + ServerResultName(static_cast<std::uint32_t>(sent)));
  } else {
    // The loss is among the events so that a request does not sit out its whole limit on a link
    // that has gone.
    const auto first = WaitFor({&m_connectionLostEvent, &m_responseEvent},
                               IsRadioConnected() ? kRadioRequestTimeout : kRequestTimeout);
    if (first == 0u) {
      WriteTrafficLog("We're disconnected...");
    } else if (first == 1u) {
      std::uint8_t status = message.ReadStatus(FIDriver::QSeries);
      // Status 210 is turned into TS_OK ahead of the tests, so such a response counts as accepted.
      if (status == kAlsoOk) status = TS_OK;
      accepted = status == TS_OK;
      if (status == TS_ACCESS_DENIED) {
        WriteTrafficLog("Got a serious error, so we're going to start over...");
        ResetConnection(QSeriesConnectionState::MQX_CON_UNKNOWN);
      } else if (status == TS_UNEXPECTED_REQUEST) {
        WriteTrafficLog("Unexpected request, something must be out of sync.");
      }
    } else {
      // The request stays unaccepted; this may block for another 5 seconds, still with
      // m_requestLock held.
      OnFIRequestTimeout(message);
    }
  }

  const std::scoped_lock pending(m_pendingLock);
  // The pointer leads to the caller's message, often a local as in SendFICommand, so it must be
  // cleared before returning. The locks are released in reverse order, so the next request cannot
  // begin until this is done.
  m_pendingRequest = nullptr;
  return accepted;
}

// The response goes away with the local message; the caller learns only whether the request was
// accepted. A function whose reply matters needs SendFIRequest with a message of the caller's own.
bool CMorwickQx::SendFICommand(std::uint16_t function, int fi) {
  FIMessage request(function);
  return SendFIRequest(request, fi);
}

// The three variants differ in how many bytes the value takes in the message, so the choice must
// match the function's parameter. A larger number is cut on the way in: 300 passed here becomes
// 300 - 256 = 44.
bool CMorwickQx::SendFICommand8(std::uint16_t function, std::uint8_t value, int fi) {
  FIMessage request(function);
  request.AppendU8(value);
  return SendFIRequest(request, fi);
}

bool CMorwickQx::SendFICommand16(std::uint16_t function, std::uint16_t value, int fi) {
  FIMessage request(function);
  request.AppendU16(value);
  return SendFIRequest(request, fi);
}

bool CMorwickQx::SendFICommand32(std::uint16_t function, std::uint32_t value, int fi) {
  FIMessage request(function);
  request.AppendU32(value);
  return SendFIRequest(request, fi);
}

// Gives the server time to report a disconnect after an unanswered request, so that the sender
// returns once the loss is known. It waits and logs, and changes no connection state itself.
void CMorwickQx::OnFIRequestTimeout(const FIMessage& message) {
  WriteTrafficLog("Command request timed out, waiting for a disconnect message.");
  if (WaitFor({&m_connectionLostEvent}, kDisconnectAfterTimeout)) {
    WriteTrafficLog(IsTemporarilyDisconnected() ? "Temporarily disconnected." : "Disconnected!");
    return;
  }
  WriteTrafficLog("ERROR: SNP comms problem encountered, assuming connection has gone.");
  // SendFIRequest must not hold m_pendingLock when it calls this, as the mutex is not recursive.
  // The request is still announced at this point, since it is cleared only after this returns.
  const std::scoped_lock pending(m_pendingLock);
  if (m_pendingRequest) WriteTrafficLog("Command that timed out: %s", Name(m_pendingRequest->GetIdentifier()));
  WriteTrafficLog("Expected response:      %s", Name(message.GetIdentifier()));
}

}  // namespace instruments
