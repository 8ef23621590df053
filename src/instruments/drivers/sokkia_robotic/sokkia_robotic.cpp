#include "instruments/drivers/sokkia_robotic/sokkia_robotic.h"

#include <algorithm>
#include <array>

#include <QRegularExpression>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/logs.h"
#include "instruments/messages.h"
#include "platform/files/bytes.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kProfileVersion = 1;
constexpr int kBaudRate = 9600;
constexpr std::uint32_t kMeasureIntervalMs = 500;
constexpr std::uint32_t kStatusIntervalMs = 1000;
constexpr qsizetype kReplyQueueBytes = 2048;
constexpr auto kStreamStopTimeout = 2000ms;
constexpr auto kFreshBatteryWait = 2000ms;
/// Queries that the instrument answers yes to, which the program asks but no driver here gives a name yet: 70 is the
/// search to the left and to the right in place of one search.
constexpr std::array kUnnamedQueries{InstCaps{40}, InstCaps{60}, InstCaps{70}};

constexpr std::array<std::pair<TextId, bool>, CSokkiaRobotic::kEdmModeCount> kEdmModeNames{{
    {TextId{1367}, false},
    {TextId{1474}, true},
    {TextId{1369}, false},
    {TextId{1475}, true},
    {TextId{1368}, true},
}};
constexpr std::array kEdmModeCommands{"Xa", "Xb", "Xc", "Xd", "Xe"};
constexpr TextId kSettingsNotSent{1476};

}  // namespace

CSokkiaRobotic::CSokkiaRobotic(int brand, const QString& name)
    : CInstrument(brand, name, {"SRX"}),
      m_replies(kReplyQueueBytes, framework::CCircularBuffer::WhenFull::OverwriteOldest) {
  for (std::size_t mode = 0; mode < kEdmModeNames.size(); ++mode) {
    m_edmModes[mode] = {LoadResourceString(kEdmModeNames[mode].first), kEdmModeNames[mode].second};
  }
  SetLastError(InstError::PortNotOpen);
}

CSokkiaRobotic::~CSokkiaRobotic() {
  StopConnectionThread();
  StopReader();
  ShowRelinkWaitCursor(true);
}

std::uint32_t CSokkiaRobotic::GetCaps(InstCaps query) const {
  if (std::ranges::count(kUnnamedQueries, query) > 0) return 1;
  switch (query) {
    case InstCaps::DefaultBaudRate:
      return kBaudRate;
    case InstCaps::CanTurn:
    case InstCaps::Tracks:
    case InstCaps::AutoLock:
    case InstCaps::UpdatesAfterSearch:
    case InstCaps::NeedsNoStop:
    case InstCaps::LinkStatus:
    case InstCaps::SearchesAsynchronously:
    case InstCaps::ReportsLostLink:
    case InstCaps::SmartConnection:
    case InstCaps::Reflectorless:
    case InstCaps::TurnsWhileKeyHeld:
    case InstCaps::RemoteControl:
    case InstCaps::SerialPageDespiteSmartConnection:
    case InstCaps::SearchesAfterTurn:
      return 1;
    case InstCaps::ContinuousShotIntervalMs:
      return kMeasureIntervalMs;
    case InstCaps::KeepAliveIntervalMs:
    case InstCaps::BatteryCheckIntervalMs:
      return kStatusIntervalMs;
    case InstCaps::OperatedFromRod:
      return Settings().m_dcConnect == 0;
    default:
      return 0;
  }
}

void CSokkiaRobotic::SelectModel(int model) {
  SetInstModel(model);
  SetType(InstType::TotalStation);
}

void CSokkiaRobotic::LoadSettings() {
  m_settings.Set(SokkiaRoboticSettings::Load(Section()));
  InitCollimationCorrections();
}

void CSokkiaRobotic::StoreSettings(const SokkiaRoboticSettings& settings) {
  m_settings.Set(settings);
  settings.Save(Section());
  m_settingsPending = true;
}

bool CSokkiaRobotic::SaveSettingsPages() {
  const CWaitCursor wait;
  bool sent = false;
  {
    // The lock is let go before the message: held while it is up, it would stop the shots and the worker behind it.
    const CInstrumentLock lock(*this);
    ClearCancel();
    sent = SendPendingSettings();
  }
  if (sent) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxById(kSettingsNotSent);
  return false;
}

void CSokkiaRobotic::WriteProfile(ByteWriter& out) const {
  out.Write<std::int32_t>(kProfileVersion);
  Settings().Write(out);
}

bool CSokkiaRobotic::ReadProfile(ByteReader& in) {
  if (in.Read<std::int32_t>() != kProfileVersion || !in.Ok()) return false;
  SokkiaRoboticSettings settings = Settings();
  settings.Read(in);
  if (!in.Ok()) return false;
  StoreSettings(settings);
  return true;
}

bool CSokkiaRobotic::IsLinkAvailable() const {
  return GetLastErrorCode() != InstError::PortNotOpen || m_connectionThread.load() == std::this_thread::get_id();
}

std::vector<CEdmMode> CSokkiaRobotic::GetEdmModes() {
  return {m_edmModes.begin(), m_edmModes.end()};
}

std::optional<CEdmMode> CSokkiaRobotic::GetEdmMode() {
  const int index = Settings().m_edmMode;
  if (index < 0 || index >= kEdmModeCount) return {};
  return m_edmModes[index];
}

bool CSokkiaRobotic::SetEdmMode(const CEdmMode& mode) {
  const CWaitCursor wait;
  const auto found = std::ranges::find(m_edmModes, mode);
  if (found == m_edmModes.end()) return false;
  return ChooseEdmMode(static_cast<int>(found - m_edmModes.begin()), /*sounds=*/true);
}

bool CSokkiaRobotic::SetToFastEdmMode() {
  return ChooseEdmMode(kFastEdmMode, /*sounds=*/false);
}

bool CSokkiaRobotic::ChooseEdmMode(int index, bool sounds) {
  m_settings.Update([index](SokkiaRoboticSettings& settings) { settings.m_edmMode = index; });
  const bool stopped = StopStatusStream(kStreamStopTimeout);
  const bool sent = stopped && SendEdmModeSetting();
  if (sent) {
    if (sounds) PlayFeedbackSound(FeedbackSound::Success);
    // The mode is in force; a stream that does not start again is started by the next shot.
    StartStatusStream(false);
    return true;
  }
  if (stopped) StartStatusStream(false);
  // Before any mode reached the instrument, or while it is still connecting, the one chosen goes with the settings:
  // with those of the connecting or, where they have gone already, before the next shot. Nothing was refused.
  if (m_confirmedEdmMode < 0 || !IsLinkAvailable()) {
    m_settingsPending = true;
    return true;
  }
  // One that did not reach it leaves it measuring in the mode it had; one left unanswered, which may have reached it
  // all the same, has that mode sent again before the next shot.
  if (stopped && sounds) PlayFeedbackSound(FeedbackSound::Error);
  const int inForce = m_confirmedEdmMode;
  m_settings.Update([inForce](SokkiaRoboticSettings& settings) { settings.m_edmMode = inForce; });
  return false;
}

void CSokkiaRobotic::ConfirmEdmModeInDoubt() {
  if (!m_edmModeInDoubt || !IsLinkAvailable()) return;
  // Sent alone, without the other settings, so that an instrument holding its prism is not stopped for it. Should it
  // go unanswered again, the shot goes on and the next one sends it.
  if (StopStatusStream(kStreamStopTimeout) && SendEdmModeSetting()) StartStatusStream(false);
}

bool CSokkiaRobotic::IsTrackingEdmMode() const {
  const int mode = m_confirmedEdmMode;
  return mode == 1 || mode == 3 || mode == 4;
}

bool CSokkiaRobotic::SendEdmModeSetting() {
  if (!IsLinkAvailable()) return false;
  int index = Settings().m_edmMode;
  if (index == m_confirmedEdmMode && !m_edmModeInDoubt) return true;
  if (index < 0 || index >= kEdmModeCount) {
    index = 0;
    m_settings.Update([](SokkiaRoboticSettings& settings) { settings.m_edmMode = 0; });
  }
  if (!SendCommand(kEdmModeCommands[index], false, false, true, 3000ms, 3)) {
    // The command may have reached the instrument with only its acknowledgement lost on the way back, so the mode
    // chosen next goes out even when it is the one last confirmed.
    m_edmModeInDoubt = true;
    StartStatusStream(false);
    return false;
  }
  m_confirmedEdmMode = index;
  m_edmModeInDoubt = false;
  return true;
}

bool CSokkiaRobotic::SendEdmType(TargetTypes type) {
  if (!IsLinkAvailable()) return false;
  if (type == TargetTypes::LongRangeReflectorless) return true;
  if (type != TargetTypes::Prism && type != TargetTypes::Reflectorless) return false;
  const int code = type == TargetTypes::Prism ? 0 : 2;
  if (!SendCommand(Format("/C %d", code), true, true, true, 3000ms, 3)) {
    PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }
  PostInstrumentMessage(InstrumentEvent::EdmTypeChanged, static_cast<Param>(type));
  return true;
}

bool CSokkiaRobotic::QueryEdmType() {
  // Only an answer changes the type the driver knows. A query that went unanswered leaves the instrument with the one
  // last sent to it, and taking that for unknown would refuse every search until the target was chosen again.
  if (!IsLinkAvailable()) return false;
  const std::optional<QString> reply = AskForLine("C", 1000ms);
  if (!reply) return false;
  const QStringList fields = reply->trimmed().split(QRegularExpression("[ ,]"), Qt::SkipEmptyParts);
  if (fields.size() < 2 || fields[0] != "C") return false;
  const std::optional<std::int64_t> code = ReadWholeInteger(fields[1]);
  m_edmType = !code || *code < 0 || *code > 2 ? TargetTypes::Unknown
              : *code <= 1                    ? TargetTypes::Prism
                                              : TargetTypes::Reflectorless;
  return true;
}

bool CSokkiaRobotic::SetEdmType(TargetTypes type) {
  if (type == m_edmType) return true;
  const TargetTypes previous = m_edmType.exchange(type);
  if (!IsLinkAvailable()) {
    m_settingsPending = true;
    return true;
  }
  const bool wasLocked = IsLocked();
  // A type that did not reach the instrument is not the one it holds, so the same type asked again is sent again.
  if (!Stop()) {
    m_edmType = previous;
    return false;
  }
  if (!StopStatusStream(kStreamStopTimeout)) {
    m_edmType = previous;
    // Stopped on the prism it was locked to, the instrument finds it again rather than stay stopped by the change; the
    // search ends the stream, which then runs again.
    if (wasLocked) {
      SearchAfterTurn();
      StartStatusStream(false);
    }
    return false;
  }
  if (!SendEdmType(type)) {
    m_edmType = previous;
    // Still on the prism it was locked to, the instrument finds it again rather than stay stopped by the change.
    if (wasLocked) SearchAfterTurn();
    // The angles keep coming whether or not the instrument took the type: the shots and the display wait on them.
    StartStatusStream(false);
    return false;
  }
  if (wasLocked && type == TargetTypes::Prism) SearchAfterTurn();
  return StartStatusStream(false);
}

std::optional<TargetTypes> CSokkiaRobotic::GetEdmType() {
  // The program asks without the instrument lock. A query sent while a command holds the instrument, as a search
  // waiting for its prism, would go out in the middle of that command, and each would take the other's acknowledgement
  // or answer: meanwhile the type last sent or read is the answer.
  if (!IsLinkAvailable() || IsLockHeld()) return m_edmType.load();
  const CInstrumentLock lock(*this);
  if (!StopStatusStream(kStreamStopTimeout)) return {};
  // A query left unanswered stops nothing else: the angles keep coming.
  const bool read = QueryEdmType();
  const TargetTypes type = m_edmType;
  StartStatusStream(false);
  if (!read) return {};
  return type;
}

bool CSokkiaRobotic::SendSearchParameters(int first) {
  if (!IsLinkAvailable()) return false;
  const SokkiaRoboticSettings settings = Settings();
  const QString command = Format("*/PA %d,%d,%.4lf,%.4lf", first, settings.m_searchMethod,
                                 double(settings.m_horizontalRangeDegrees), double(settings.m_verticalRangeDegrees));
  return SendCommand(command, true, true, true, 5000ms, 2);
}

bool CSokkiaRobotic::SwitchGuideLight(bool on) {
  if (!IsLinkAvailable() || !StopStatusStream(kStreamStopTimeout)) return false;
  if (!SendCommand(on ? "*GLON" : "*GLOFF", false, false, true, 5000ms, 0)) {
    // A refused light stops nothing else: the shots and the display wait on the angles.
    StartStatusStream(false);
    return false;
  }
  return StartStatusStream(false);
}

bool CSokkiaRobotic::SendPendingSettings() {
  // The mark is taken before the values are read: values that the settings screen stores while these go, which takes
  // seconds over a slow radio, leave it set again and go with the next download instead of being taken as sent.
  if (!m_settingsPending.exchange(false)) return true;
  if (SendSettings()) return StartStatusStream(false);
  m_settingsPending = true;
  return false;
}

bool CSokkiaRobotic::SendSettings() {
  Note("Sending Settings to Instrument");
  if (!IsLinkAvailable()) return false;
  // Stopped for its settings, an instrument that was locked on its prism finds it again, as after a turn, whether or
  // not they all went; one that is still connecting holds no lock yet.
  const bool wasLocked = m_connectionThread.load() != std::this_thread::get_id() && IsLocked();
  if (!Stop()) return false;
  // A type that a query left unknown is none to send: the instrument keeps the one it has.
  const TargetTypes type = m_edmType;
  const bool sent = StopStatusStream(kStreamStopTimeout) && SendEdmModeSetting() &&
                    (type == TargetTypes::Unknown || SendEdmType(type)) && SendSearchParameters(0);
  if (wasLocked) SearchAfterTurn();
  if (!sent) StartStatusStream(false);
  return sent;
}

void CSokkiaRobotic::RefreshStatus() {
  // The reader keeps the status text and the battery as the instrument streams them. Nothing streams through a port
  // that has closed, its cable pulled: the lock last read is no longer known, nor shown.
  if (!IsPortOpen()) ForgetTheLock();
}

CStatusData CSokkiaRobotic::GetStatusMsgData() const {
  CStatusData status = CInstrument::GetStatusMsgData();
  if (HasStreamStopped()) {
    status.m_lockState = LockState::Undetermined;
    status.SetStatusData_Status({});
  }
  return status;
}

void CSokkiaRobotic::ForgetTheLock() {
  m_status.Update([](CStatusData& status) {
    status.m_lockState = LockState::Undetermined;
    status.SetStatusData_Status({});
  });
}

QString CSokkiaRobotic::GetBatteryStatus() {
  const Clock::time_point asked = Clock::now();
  m_lastBatteryQuery = asked;
  // The battery comes with every status line, so asking for it is starting the stream and waiting for a line.
  StartStatusStream(false);
  const Deadline deadline(kFreshBatteryWait);
  while (m_stream.Get().m_stamp < asked && !deadline.HasPassed()) Clock::Sleep(1ms);
  return GetStatusMsgData().GetStatusData_BatteryStatus();
}

bool CSokkiaRobotic::IsBatteryCheckDue() const {
  return Clock::now() - m_lastBatteryQuery.load() >
         std::chrono::milliseconds(GetCaps(InstCaps::BatteryCheckIntervalMs));
}

void CSokkiaRobotic::Note(const QString& text) const {
  LogCommTraffic(IsCommLogging(), text, LogKind::Note);
}

}  // namespace instruments
