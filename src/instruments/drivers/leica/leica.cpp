#include "instruments/drivers/leica/leica.h"

#include <array>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/library_settings.h"
#include "instruments/messages.h"
#include "instruments/model_names.h"
#include "instruments/port_io.h"
#include "instruments/reply_parsing.h"
#include "instruments/units.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr TextId kTotalStationName{1599};
constexpr TextId kLevelName{1600};
constexpr int kRetiredModels = 4;

constexpr TextId kRecordModeInstructions{1309};
constexpr TextId kReflectorlessName{1619};
constexpr TextId kBattery{1179};
constexpr std::array kStatusByLock{TextId{1235}, TextId{1236}, TextId{1237}, TextId{1238}, TextId{1239}};
constexpr TextId kLockNotKnown{1240};

constexpr std::int32_t kProfileVersion = 3;
constexpr int kDefaultBaudRate = 9600;
constexpr int kRetiredBaudRate = 2400;
constexpr int kRetiredParity = 2;
constexpr std::uint32_t kDistanceDisplayIntervalMs = 500;
constexpr std::uint32_t kStatusIntervalMs = 1000;
constexpr std::uint32_t kBatteryIntervalMs = 60'000;
constexpr auto kBatteryRereadAfter = 120'000ms;
constexpr auto kSilenceAllowingOneTry = 30'000ms;

/// A distance-meter mode, and how each protocol selects it. No program is sent for the last one.
struct EdmModeEntry {
  TextId m_name;
  bool m_fast;
  TargetTypes m_target;
  int m_geoComProgram;
  int m_gsiProgram;
};

constexpr std::array<EdmModeEntry, 11> kEdmModes{{
    {TextId{1275}, false, TargetTypes::Prism, 0, 0},
    {TextId{1276}, false, TargetTypes::Prism, 1, 1},
    {TextId{1170}, true, TargetTypes::Prism, 4, 4},
    {TextId{1348}, false, TargetTypes::Prism, 5, 5},
    {TextId{1269}, false, TargetTypes::Reflectorless, 2, 6},
    {TextId{1270}, false, TargetTypes::Reflectorless, 3, 7},
    {TextId{1271}, true, TargetTypes::Reflectorless, 6, 9},
    {TextId{1272}, false, TargetTypes::Prism, 3, 10},
    {TextId{1273}, false, TargetTypes::Prism, 7, 2},
    {TextId{1274}, false, TargetTypes::Prism, 8, 3},
    {TextId{1349}, false, TargetTypes::LongRangeReflectorless, -1, -1},
}};
constexpr int kFastPrismMode = 2;
constexpr int kFastReflectorlessMode = 6;

CEdmMode ToEdmMode(const EdmModeEntry& entry) {
  return {LoadResourceString(entry.m_name), entry.m_fast};
}

bool IsReflectorlessMode(int index) {
  return index >= 4 && index <= 6;
}

QStringList ModelNames() {
  QStringList names{LoadResourceString(kTotalStationName)};
  for (int model = 1; model <= kRetiredModels; ++model) names << kRetiredModelName;
  return names << LoadResourceString(kLevelName);
}

}  // namespace

CLeica::CLeica(int brand, const QString& name) : CInstrument(brand, name, ModelNames()) {}

bool CLeica::IsRetiredModel() const {
  return GetInstModel() >= 1 && GetInstModel() <= kRetiredModels;
}

bool CLeica::IsRobotic() const {
  return IsTotalStation() && Settings().m_remote;
}

bool CLeica::HasMotor() const {
  return IsTotalStation() && Settings().m_motor;
}

std::uint32_t CLeica::GetCaps(InstCaps query) const {
  const bool current = IsTotalStation() || GetInstModel() == kLevel;
  const LeicaSettings settings = Settings();
  switch (query) {
    case InstCaps::DefaultBaudRate:
      return current ? kDefaultBaudRate : kRetiredBaudRate;
    case InstCaps::DefaultParity:
      return current ? 0 : kRetiredParity;
    case InstCaps::CanTurn:
    case InstCaps::ReportsLostLink:
      return HasMotor();
    case InstCaps::Tracks:
    case InstCaps::AutoLock:
    case InstCaps::UpdatesAfterSearch:
    case InstCaps::NeedsNoStop:
    case InstCaps::OperatedFromRod:
    case InstCaps::RemoteControl:
    case InstCaps::ExchangesSettings:
      return IsRobotic();
    case InstCaps::TurnsInShortSteps:
      return IsTotalStation() && settings.m_turnType == LeicaTurnType::MotorSpeed;
    case InstCaps::RecordMode:
    case InstCaps::RecordModeOtherInstructions:
    case InstCaps::Reflectorless:
    case InstCaps::LongRangeReflectorless:
      return 1;
    case InstCaps::PowerSearch:
      return IsTotalStation() && settings.m_powerSearch;
    case InstCaps::LinkStatus:
      return settings.m_remote;
    case InstCaps::ContinuousShotIntervalMs:
      return kDistanceDisplayIntervalMs;
    case InstCaps::KeepAliveIntervalMs:
      return kStatusIntervalMs;
    case InstCaps::BatteryCheckIntervalMs:
      return kBatteryIntervalMs;
    case InstCaps::SettingsUnavailable:
      return GetInstModel() == kLevel;
    default:
      return 0;
  }
}

void CLeica::SelectModel(int model) {
  SetInstModel(model);
  SetType(model == kLevel ? InstType::Level : InstType::TotalStation);
}

std::vector<ModelChoice> CLeica::GetModelChoices() const {
  return {{GetModelName(kTotalStation), kTotalStation}, {GetModelName(kLevel), kLevel}};
}

void CLeica::LoadSettings() {
  m_settings.Set(LeicaSettings::Load(Section()));
  InitCollimationCorrections();
}

void CLeica::StoreSettings(const LeicaSettings& settings) {
  m_settings.Set(settings);
  settings.Save(Section());
  // Changed where the instrument could not be reached, they still go to it before the next shot. The settings screen
  // stores them without the instrument lock, perhaps beside a shot sending the settings before: the next step under
  // the lock takes them up.
  m_settingsStored = true;
}

bool CLeica::SaveSettingsPages() {
  PostEdmType();
  return true;
}

void CLeica::WriteProfile(ByteWriter& out) const {
  out.Write<std::int32_t>(kProfileVersion);
  Settings().Write(out);
}

bool CLeica::ReadProfile(ByteReader& in) {
  const auto version = in.Read<std::int32_t>();
  if (!in.Ok() || version > kProfileVersion) return false;
  LeicaSettings settings = Settings();
  settings.Read(in, version);
  if (!in.Ok()) return false;
  StoreSettings(settings);
  return true;
}

bool CLeica::ApplyConnectionSettings() {
  if (m_settingsJustSent.exchange(false)) return true;
  // The lock shown goes at once. A routine connects without the instrument lock, perhaps beside an exchange under way:
  // what that exchange uses, the settings sent, the motors and the angles and distance last measured, is forgotten by
  // the next one.
  SetLockStatus(Lock::Unknown, LockState::Undetermined);
  SetPendingMessage({});
  HideTheBattery();
  m_connectedAgain = true;
  return true;
}

void CLeica::TakeUpConnection() {
  if (m_settingsStored.exchange(false)) m_settingsPending = true;
  if (!m_connectedAgain.exchange(false)) return;
  m_settingsPending = true;
  // Switched off and on meanwhile, its distance meter may no longer run: a quick shot in a tracking mode measures anew.
  m_lastShotEdmIndex = -1;
  m_motorControllerRunning = false;
  m_lastHorizontalAngle = m_lastZenithAngle = m_lastSlopeDistance = -1;
  m_lastDistanceValid = false;
  ForgetTheBattery();
  ForgetTheMisses();
}

void CLeica::ForgetTheBattery() {
  // Another battery may have been put in meanwhile: the next shot asks for it, as for one never read.
  m_batteryText = "?";
  m_lastBatteryQuery = {};
}

void CLeica::HideTheBattery() {
  // Until the next shot reads it, no battery is shown: the one read before may have been changed meanwhile, or be
  // another instrument's.
  if (!IsRobotic()) return;
  m_status.Update([](CStatusData& status) {
    status.m_batteryLevel = CStatusData::kNoLevel;
    status.SetStatusData_BatteryStatus({});
  });
}

bool CLeica::CheckCommunication() {
  if (!IsRobotic()) return true;
  return UsesGsi() ? SendCommand(ReadMode::UntilMarker, "GET/M/WI21/WI22", 3000ms, nullptr, "21.")
                   : SendCommand(ReadMode::UntilMarker, "%R1Q,17017:1", 3000ms, nullptr, "%R1P,0,0:");
}

bool CLeica::SendSettingsToInstrument() {
  ApplyConnectionSettings();
  const bool sent = SendSettings(/*onlyWhenPending=*/false);
  if (sent) m_settingsJustSent = true;
  return sent;
}

bool CLeica::SendAccessWord(ReadMode mode, std::chrono::milliseconds timeout, int attempts) {
  const QString word = Settings().m_motorAccessWord;
  return SendCommandLoggedAs(mode, word, QString(word.size(), u'*'), timeout, nullptr, "?", attempts);
}

bool CLeica::SendSettings(bool onlyWhenPending) {
  TakeUpConnection();
  if (onlyWhenPending && !m_settingsPending) return true;
  if (!CheckCommunication()) return false;

  const bool gsi = UsesGsi();
  if (HasMotor() && gsi && !SendAccessWord(ReadMode::UntilMarker, 3000ms, 3)) return false;
  if (!IsTotalStation()) {
    m_settingsPending = false;
    return true;
  }

  {
    const CWaitCursor wait;
    if (!SetMeasureProgram(/*forced=*/true)) {
      PostEdmType();
      if (!IsCancelled()) return false;
    }
  }

  if (gsi) {
    const QString angleUnit = UsesGons() ? "0" : "2";
    if (!SendCommand(ReadMode::UntilCr, "SET/40/" + angleUnit, 3000ms) && !IsCancelled()) return false;
    const bool metres = GetLibrarySettings().m_distanceUnit == DistanceUnit::Metres;
    if (!SendCommand(ReadMode::UntilCr, metres ? "SET/41/0" : "SET/41/1", 3000ms) && !IsCancelled()) return false;
  }

  bool wasLocked = false;
  if (IsRobotic()) {
    if (ReadLockStatus() == LockRead::NoAnswer) return false;
    if (m_lock == Lock::Locked) {
      Stop();
      wasLocked = true;
    }
  }
  // The instrument was stopped only for the settings that follow: one that fails them is put back on its prism, else
  // it stays stopped, and the next attempt, finding it not locked, never tracks it again.
  const auto failStopped = [&] {
    if (wasLocked && !IsCancelled() && CommandsCouldGo()) Track();
    return false;
  };

  QString model;
  bool quickModel = false;
  if (gsi) {
    SendCommand(ReadMode::UntilCr, "GET//WI13", 5000ms, &model);
    quickModel = model.contains("1101") || model.contains("1102") || model.contains("1103") || model.contains("1105");
  } else {
    if (!SendCommand(ReadMode::UntilMarker, "%R1Q,5035:", 5000ms, &model, "%R1P,0,0:0", 2) && !IsCancelled()) {
      return failStopped();
    }
    quickModel =
        model.contains(",101,") || model.contains(",102,") || model.contains(",103,") || model.contains("1105");
  }
  // The model that answers now decides: the instrument connected may be another than the quicker one before it.
  m_measurementTimeout = quickModel ? kShortMeasurementTimeout : kLongMeasurementTimeout;

  if (IsRobotic()) {
    const bool light = Settings().m_guideLight;
    if (gsi) {
      SendCommand(ReadMode::UntilCr, light ? "SET/35/1" : "SET/35/0", 3000ms);
    } else {
      const bool switched =
          SendCommand(ReadMode::UntilMarker, "%R1Q,17017:6", 3000ms, nullptr, "%R1P,0,0:0", 3) &&
          SendCommand(ReadMode::UntilMarker, light ? "%R1Q,1059:1" : "%R1Q,1059:0", 3000ms, nullptr, "%R1P,0,0:0\r");
      if (!switched && !IsCancelled()) return failStopped();
    }
  }
  if (wasLocked) Track();

  if (Settings().m_powerSearch && !SendCommand(ReadMode::UntilMarker, "%R1Q,9048:0", 5000ms, nullptr, "%R1P,0,0", 3) &&
      !IsCancelled()) {
    return false;
  }

  bool answered = false;
  if (gsi) {
    Clock::Sleep(300ms);
    answered = SendCommand(ReadMode::UntilMarker, "GET/M/WI21/WI22", 5000ms, nullptr, "21.");
  } else {
    answered = SendCommand(ReadMode::UntilMarker, "%R1Q,17017:1", 3000ms, nullptr, "%R1P,0,0:", 2);
  }
  if (!answered && !IsCancelled()) return false;

  if (m_laserPointer == 1 && (IsReflectorlessMode(EdmIndex()) || EdmIndex() == kNoProgramMode)) {
    SwitchLaserPointer(true);
  }
  m_settingsPending = !answered;
  return answered;
}

bool CLeica::SetMeasureProgram(bool forced) {
  if (!IsTotalStation()) return true;
  int index = EdmIndex();
  if (index < 0 || index >= std::ssize(kEdmModes)) index = 0;
  if (index == m_lastProgram && !forced) return false;
  if (index == kNoProgramMode) {
    m_lastProgram = kNoProgramMode;
    return true;
  }

  const EdmModeEntry& mode = kEdmModes[index];
  bool sent = false;
  if (UsesGsi()) {
    sent = SendCommand(ReadMode::UntilMarker, "c", 1000ms, nullptr, "?", 3);
    PauseUnlessCancelled(1000ms);
    sent = SendCommand(ReadMode::UntilMarker, Format("SET/161/%d", mode.m_gsiProgram), 3000ms, nullptr, "?", 3);
  } else {
    sent = SendCommand(ReadMode::UntilMarker, Format("%%R1Q,17019:%d", mode.m_geoComProgram), 3000ms, nullptr,
                       "%R1P,0,0:0\r", 3);
  }
  if (sent && !IsCancelled()) {
    m_lastProgram = index;
    return true;
  }
  // The page shows what the instrument uses.
  if (m_lastProgram >= 0) SetEdmIndex(m_lastProgram);
  return false;
}

int CLeica::EdmIndex() const {
  return Settings().m_edmMode;
}

void CLeica::SetEdmIndex(int index) {
  m_settings.Update([index](LeicaSettings& settings) { settings.m_edmMode = index; });
}

bool CLeica::IsFastMode() const {
  const int index = EdmIndex();
  return IsTotalStation() && index >= 0 && index < std::ssize(kEdmModes) && kEdmModes[index].m_fast;
}

std::optional<QString> CLeica::GetMessage(InstMsg message) {
  if (message == InstMsg::RecordModeInstructions && IsTotalStation())
    return LoadResourceString(kRecordModeInstructions);
  return {};
}

std::optional<QString> CLeica::GetReflectorlessName() {
  return LoadResourceString(kReflectorlessName);
}

std::vector<CEdmMode> CLeica::GetEdmModes() {
  if (IsTotalStation()) {
    std::vector<CEdmMode> modes;
    for (const EdmModeEntry& entry : kEdmModes) modes.push_back(ToEdmMode(entry));
    return modes;
  }
  return {ToEdmMode(IsRetiredModel() ? kEdmModes.front() : kEdmModes[kNoProgramMode])};
}

std::optional<CEdmMode> CLeica::GetEdmMode() {
  if (!IsTotalStation()) return ToEdmMode(kEdmModes.front());
  const int index = EdmIndex();
  if (index < 0 || index >= std::ssize(kEdmModes)) return {};
  return ToEdmMode(kEdmModes[index]);
}

bool CLeica::SetEdmMode(const CEdmMode& mode) {
  if (IsRetiredModel()) {
    SetEdmIndex(0);
    PostEdmType();
    return true;
  }
  if (!IsTotalStation()) return false;

  const auto found =
      std::ranges::find_if(kEdmModes, [&](const EdmModeEntry& entry) { return ToEdmMode(entry) == mode; });
  if (found == kEdmModes.end()) return false;
  const int chosen = static_cast<int>(found - kEdmModes.begin());
  SetEdmIndex(chosen);

  if (SetMeasureProgram(/*forced=*/false)) {
    const bool locked = IsRobotic() && m_lock == Lock::Locked;
    ClearDistance();
    if (locked && found->m_fast) RestartTrackingMeasurement(/*wait=*/true);
    PostEdmType();
  }
  // A program that did not reach the instrument leaves it measuring in the mode it had, to which the index went back.
  return EdmIndex() == chosen;
}

bool CLeica::SetToFastEdmMode() {
  if (IsRetiredModel()) return true;
  if (!IsTotalStation()) return false;
  const int index = EdmIndex();
  if (index == kNoProgramMode) return true;
  return SetEdmMode(ToEdmMode(kEdmModes[IsReflectorlessMode(index) ? kFastReflectorlessMode : kFastPrismMode]));
}

std::optional<TargetTypes> CLeica::GetEdmType() {
  if (!IsTotalStation()) return TargetTypes::Prism;
  int index = EdmIndex();
  if (index < 0 || index >= std::ssize(kEdmModes)) {
    index = 0;
    SetEdmIndex(index);
  }
  return kEdmModes[index].m_target == TargetTypes::LongRangeReflectorless ? TargetTypes::LongRangeReflectorless
         : IsReflectorlessMode(index)                                     ? TargetTypes::Reflectorless
                                                                          : TargetTypes::Prism;
}

bool CLeica::SetEdmType(TargetTypes type) {
  if (!IsTotalStation()) return false;
  const int index = EdmIndex();
  int chosen = index;
  switch (type) {
    case TargetTypes::Prism:
      if (index == 4 || index == 5 || index == kNoProgramMode) chosen = 0;
      if (index == kFastReflectorlessMode) chosen = kFastPrismMode;
      break;
    case TargetTypes::Reflectorless:
      if (index == 2 || index == 3) chosen = kFastReflectorlessMode;
      if (!IsReflectorlessMode(index) && index != 2 && index != 3) chosen = 5;
      break;
    case TargetTypes::LongRangeReflectorless:
      chosen = kNoProgramMode;
      break;
    default:
      return false;
  }
  if (chosen != index || type == TargetTypes::LongRangeReflectorless) {
    SetEdmIndex(chosen);
    m_settingsPending = true;
  }
  return true;
}

void CLeica::PostEdmType() {
  if (const std::optional<TargetTypes> type = GetEdmType()) {
    PostInstrumentMessage(InstrumentEvent::EdmTypeChanged, static_cast<Param>(*type));
  }
}

void CLeica::SetStatusText(TextId text) {
  m_status.Update([&](CStatusData& status) { status.SetStatusData_Status(LoadResourceString(text)); });
}

void CLeica::SetLockStatus(Lock lock, LockState shown) {
  m_lock = lock;
  m_status.Update([shown](CStatusData& status) { status.m_lockState = shown; });
}

void CLeica::ForgetThePrism() {
  if (m_lock != Lock::Unknown) SetLockStatus(Lock::Unknown, LockState::Undetermined);
  m_lastDistanceValid = false;
}

bool CLeica::CheckOpenCom() {
  // A port that closed under the driver, its cable pulled, opens on an instrument that nobody has read since, also
  // where no status was asked meanwhile: the prism may have moved, and a shot, search or lock wait must ask; nor is its
  // battery known, perhaps changed meanwhile. It is
  // forgotten also where the port does not open now, the cable still out: no closed port is left to tell it later. A
  // level keeps nothing of its instrument between readings: its reading finds the line that hung up, opens it again
  // once the cable is back, and tells of a cable still out.
  if (GetInstModel() != kLevel && PortClosedUnder(*this)) {
    ForgetThePrism();
    HideTheBattery();
    m_portReopened = true;
    StartOnANewLink();
  }
  return CInstrument::CheckOpenCom();
}

void CLeica::RefreshStatus() {
  m_lastStatusQuery = Clock::now();
  // Nothing can be read through a port that has closed, its cable pulled: the lock last read is no longer known, nor
  // is the prism last measured where a search may take it to be.
  if (!IsPortOpen()) ForgetThePrism();
  const QString pending = m_pendingMessage.Update([](QString& message) { return std::exchange(message, {}); });
  if (!pending.isEmpty()) {
    m_status.Update([&](CStatusData& status) { status.SetStatusData_Status(pending); });
    return;
  }
  const auto lock = static_cast<std::size_t>(m_lock.load());
  SetStatusText(lock < kStatusByLock.size() ? kStatusByLock[lock] : kLockNotKnown);
}

QString CLeica::GetBatteryStatus() {
  m_lastBatteryQuery = Clock::now();
  if (!IsRobotic()) return {};
  const bool stale = m_batteryText.endsWith('?') || Clock::now() - m_lastBatteryRead > kBatteryRereadAfter;
  if (stale) ReadBatteryStatus();
  return GetStatusMsgData().GetStatusData_BatteryStatus();
}

bool CLeica::ReadBatteryStatus() {
  const QString gsiWord = "90/";
  std::optional<std::int64_t> level;
  QString text;

  if (UsesGsi()) {
    QString reply;
    if (SendCommand(ReadMode::UntilMarker, "CONF/90", 10'000ms, &reply, gsiWord, 3)) {
      // The charge is the whole four-digit value of the word: read from its third digit on, as "0100" gave 0 % and
      // "9980" 80 %.
      const QString value = reply.mid(reply.indexOf(gsiWord) + gsiWord.size()).section('\r', 0, 0).trimmed();
      if (const auto number = ReadBatteryPercent(value)) {
        level = *number;
        text = Format("%s%ld", LoadResourceString(kBattery), *level);
      }
    }
  } else {
    Clock::Sleep(250ms);
    PurgePort(*this);
    const int tries = SilentFor(kSilenceAllowingOneTry) ? 1 : 3;
    const QString values = "%R1P,0,0:0,";
    for (int attempt = 0; attempt < tries && !level && !IsCancelled(); ++attempt) {
      QString reply;
      if (!SendCommand(ReadMode::UntilMarker, "%R1Q,5039:", 3000ms, &reply, values)) continue;
      const QString rest = reply.mid(reply.indexOf(values) + values.size());
      const qsizetype cr = rest.indexOf('\r');
      if (cr < 5 || cr > 7) continue;
      const QString header = "%R1P,0,0:";
      const qsizetype comma = reply.indexOf(',', reply.indexOf(header) + header.size());
      if (const auto number = ReadBatteryPercent(reply.mid(comma + 1).section(',', 0, 0).section('\r', 0, 0))) {
        level = *number;
        text = Format("%s%ld", LoadResourceString(kBattery), *level);
      }
    }
  }

  if (!level) {
    m_batteryText = LoadResourceString(kBattery) + "?";
    return false;
  }
  m_lastBatteryRead = Clock::now();
  m_batteryText = text;
  m_status.Update([&](CStatusData& status) {
    status.m_batteryLevel = static_cast<int>(*level);
    status.SetStatusData_BatteryStatus(text);
  });
  return true;
}

QString CLeica::GetLinkStatus() {
  return m_linkHistory.Get().StatusText();
}

void CLeica::SwitchLaserPointer(bool on) {
  m_laserPointer = on ? 1 : 0;
  if (!IsPortOpen() && !CheckOpenCom()) {
    PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  SetPortTimeout(*this, 250ms);
  PurgePort(*this);
  Clock::Sleep(50ms);
  // The replies are not examined, as the instrument answers only the form of its protocol; but a pointer that neither
  // form reached, its cable pulled, has not been switched.
  bool sent = false;
  for (const char* command : {on ? "%R1Q,1004:1\r\n" : "%R1Q,1004:0\r\n", on ? "SET/36/1\r\n" : "SET/36/0\r\n"}) {
    if (WriteToPort(*this, command)) {
      sent = true;
      Clock::Sleep(100ms);
      // The answer is only taken off the port, so that it does not stand before the next reply; it is not checked.
      std::ignore = ReadPortUntil(*this, '\r', 2000ms);
    }
  }
  PlayFeedbackSound(sent ? FeedbackSound::Success : FeedbackSound::Error);
  Clock::Sleep(100ms);
}

}  // namespace instruments
