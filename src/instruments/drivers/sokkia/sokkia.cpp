#include "instruments/drivers/sokkia/sokkia.h"

#include <algorithm>
#include <array>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/model_names.h"
#include "instruments/port_io.h"
#include "instruments/reply_parsing.h"
#include "platform/files/bytes.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr char kAck = 0x06;

constexpr std::int32_t kProfileVersion = 3;
constexpr int kFastBaudRate = 9600;
constexpr int kSlowBaudRate = 1200;
constexpr std::uint32_t kOneHourMs = 3'600'000;
constexpr std::uint32_t kStatusIntervalMs = 5000;
constexpr std::uint32_t kBatteryIntervalMs = 60'000;
/// Queries that every model answers yes to, which the program asks but no driver here gives a name yet: 46 keeps the
/// track buttons off the remote control.
constexpr std::array kUnnamedQueries{InstCaps{46}, InstCaps{60}};
constexpr auto kBatteryInterval = 60'000ms;

constexpr TextId kNoStatus{1168};
constexpr TextId kBattery{1179};

/// The distance-meter modes by the index that the settings keep, with the command that selects each.
struct EdmModeEntry {
  TextId m_name;
  bool m_fast;
  const char* m_command;
};
constexpr std::array<EdmModeEntry, 3> kEdmModes{{
    {TextId{1367}, false, "Xa"},
    {TextId{1369}, false, "Xc"},
    {TextId{1368}, true, "Xe"},
}};
constexpr int kFastEdmMode = 2;

QStringList ModelNames() {
  QStringList names{LoadResourceString(TextId{1603}), LoadResourceString(TextId{1604}), "SET",
                    LoadResourceString(TextId{1606})};
  for (int model = 4; model <= 8; ++model) names << kRetiredModelName;
  return names << LoadResourceString(TextId{1605});
}

CEdmMode ToEdmMode(const EdmModeEntry& entry) {
  return {LoadResourceString(entry.m_name), entry.m_fast};
}

}  // namespace

CSokkia::CSokkia(int brand, const QString& name) : CInstrument(brand, name, ModelNames()) {}

bool CSokkia::IsChecksummed() const {
  return (Model() == kBasic || Model() == kMotorised) && Settings().m_motors == SokkiaMotors::Checksummed;
}

bool CSokkia::HasStatus() const {
  return IsChecksummed();
}

bool CSokkia::IsMotorisedLink() const {
  return Model() == kMotorised && Settings().m_motors == SokkiaMotors::Checksummed;
}

char CSokkia::AcknowledgeCharacter() const {
  constexpr char kDc2 = 0x12;
  return Model() == 6 || Model() == 7 ? ';' : kDc2;
}

std::uint32_t CSokkia::GetCaps(InstCaps query) const {
  const int model = Model();
  const SokkiaSettings settings = Settings();
  const bool currentModel = model == kBasic || model == kMotorised;
  if (std::ranges::count(kUnnamedQueries, query) > 0) return 1;
  switch (query) {
    case InstCaps::DefaultBaudRate:
      return model == kBasic || IsMotorisedLink() ? kFastBaudRate : kSlowBaudRate;
    case InstCaps::CanTurn:
      return currentModel && settings.m_motors != SokkiaMotors::Off;
    case InstCaps::Tracks:
    case InstCaps::OperatedFromRod:
      return HasStatus();
    case InstCaps::TurnsInShortSteps:
    case InstCaps::AutoLock:
    case InstCaps::UpdatesAfterSearch:
    case InstCaps::LinkStatus:
    case InstCaps::SearchesAsynchronously:
    case InstCaps::ReportsLostLink:
    case InstCaps::RemoteControl:
      return IsMotorisedLink();
    case InstCaps::RecordMode:
      return model != kBasic;
    case InstCaps::RecordModeInstructions:
    case InstCaps::Reflectorless:
      return 1;
    case InstCaps::CircleCannotBeSet:
      if (model == kSet || model == kEa) return settings.m_leaveCircleAlone;
      return !currentModel;
    case InstCaps::ContinuousShotIntervalMs:
      return model == kMotorised && settings.m_motors != SokkiaMotors::Off
                 ? static_cast<std::uint32_t>(settings.m_updateRateSeconds) * 1000
                 : kOneHourMs;
    case InstCaps::KeepAliveIntervalMs:
      return HasStatus() ? kStatusIntervalMs : kOneHourMs;
    case InstCaps::BatteryCheckIntervalMs:
      return HasStatus() ? kBatteryIntervalMs : kOneHourMs;
    case InstCaps::SettingsUnavailable:
      return model == kLaserModule;
    default:
      return 0;
  }
}

void CSokkia::SelectModel(int model) {
  SetInstModel(model);
  SetType(model == kLaserModule ? InstType::Level : InstType::TotalStation);
}

std::vector<ModelChoice> CSokkia::GetModelChoices() const {
  std::vector<ModelChoice> choices;
  for (const int model : {kBasic, kMotorised, kSet, kEa, kLaserModule}) choices.push_back({GetModelName(model), model});
  return choices;
}

void CSokkia::LoadSettings() {
  m_settings.Set(SokkiaSettings::Load(Section()));
  InitCollimationCorrections();
}

void CSokkia::StoreSettings(const SokkiaSettings& settings) {
  m_settings.Set(settings);
  settings.Save(Section());
}

void CSokkia::WriteProfile(ByteWriter& out) const {
  WriteSettingsProfile(out, kProfileVersion, Settings());
}

bool CSokkia::ReadProfile(ByteReader& in) {
  return ReadSettingsProfile(in, kProfileVersion, Settings(),
                             [this](const SokkiaSettings& settings) { StoreSettings(settings); });
}

void CSokkia::ForgetWhatWasSent() {
  m_settingsPending = true;
  // The instrument connected now, perhaps switched off and on since or another one on the cable, may measure in
  // another mode than the one last sent: the mode chosen goes with the next measurement again.
  m_lastEdmSent = -1;
  // Nor does the distance measured before say where its prism stands now: quick shots wait for a new measurement.
  ForgetQuickShotValues();
}

bool CSokkia::ApplyConnectionSettings() {
  // A routine connects without the instrument lock, perhaps beside a shot under way: what that shot sends is
  // forgotten by the next step under the lock.
  m_portReopened = true;
  m_newLink = true;
  // The first battery reading waits a minute, so that connecting and the first shots stay short; a battery read
  // before is asked for again with the next shot.
  if (!ForgetTheBattery()) m_lastBatteryRead = Clock::now();
  ForgetTheStatus();
  // One that reports neither says so from the moment it is taken up, also to a screen that reads the battery first.
  if (!HasStatus()) {
    RefreshStatus();
    std::ignore = GetBatteryStatus();
  }
  return true;
}

void CSokkia::ForgetTheStatus() {
  // The instrument, perhaps switched off and on meanwhile or another one, is not known to be busy until it says so.
  m_statusText.Set({});
  m_status.Update([](CStatusData& status) { status.SetStatusData_Status({}); });
}

void CSokkia::TakeUpReopenedPort() {
  if (m_portReopened.exchange(false)) ForgetWhatWasSent();
}

bool CSokkia::ForgetTheBattery() {
  if (!HasStatus()) return false;
  // Another battery may have been put in meanwhile: the one read before is no longer shown, and the next shot asks
  // for it.
  const bool shown = m_status.Update([](CStatusData& status) {
    if (status.GetStatusData_BatteryStatus().isEmpty()) return false;
    status.m_batteryLevel = CStatusData::kNoLevel;
    status.m_externalPowerLevel = CStatusData::kNoLevel;
    status.SetStatusData_BatteryStatus({});
    return true;
  });
  if (shown) m_lastBatteryRead = Clock::time_point{};
  return shown;
}

bool CSokkia::CheckOpenCom() {
  // Nothing connects the instrument again once its cable is back: the port only opens, and the next shot sends what
  // the instrument was sent before. That is noted also where the port does not open now, the cable still out, as no
  // closed port is left then to tell it later.
  if (PortClosedUnder(*this)) {
    m_portReopened = true;
    m_newLink = true;
    ForgetTheBattery();
    ForgetTheStatus();
  }
  return CInstrument::CheckOpenCom();
}

bool CSokkia::ApplyPendingSettings() {
  if (!m_settingsPending) return true;
  // What the instrument did not take is sent again before the next measurement.
  m_settingsPending = (Model() == kBasic || Model() == kMotorised) && !ApplyEdmMode();
  return !m_settingsPending;
}

bool CSokkia::HasFastEdmMode() const {
  const int index = Settings().m_edmMode;
  return (Model() == kBasic || Model() == kMotorised) && index >= 0 && index < std::ssize(kEdmModes) &&
         kEdmModes[index].m_fast;
}

std::vector<CEdmMode> CSokkia::GetEdmModes() {
  if (Model() != kBasic && Model() != kMotorised) return CInstrument::GetEdmModes();
  std::vector<CEdmMode> modes;
  for (const EdmModeEntry& entry : kEdmModes) modes.push_back(ToEdmMode(entry));
  return modes;
}

std::optional<CEdmMode> CSokkia::GetEdmMode() {
  if (Model() != kBasic && Model() != kMotorised) return CInstrument::GetEdmMode();
  const int index = Settings().m_edmMode;
  if (index < 0 || index >= std::ssize(kEdmModes)) return {};
  return ToEdmMode(kEdmModes[index]);
}

bool CSokkia::SetEdmMode(const CEdmMode& mode) {
  if (Model() != kBasic && Model() != kMotorised) return false;
  const auto found =
      std::ranges::find_if(kEdmModes, [&](const EdmModeEntry& entry) { return ToEdmMode(entry) == mode; });
  if (found == kEdmModes.end()) return false;
  const int index = static_cast<int>(found - kEdmModes.begin());
  m_settings.Update([index](SokkiaSettings& settings) { settings.m_edmMode = index; });
  if (ApplyEdmMode()) return true;
  // Before any mode reached the instrument, the one chosen goes with the next measurement.
  if (m_lastEdmSent < 0) {
    m_settingsPending = true;
    return true;
  }
  // One that the instrument did not acknowledge is taken to leave it measuring in the mode it had; as it may have
  // taken the unanswered one all the same, the next measurement sends the mode it had again.
  const int inForce = m_lastEdmSent;
  m_settings.Update([inForce](SokkiaSettings& settings) { settings.m_edmMode = inForce; });
  if (m_edmModeInDoubt) m_settingsPending = true;
  return false;
}

bool CSokkia::SetToFastEdmMode() {
  if (Model() != kBasic && Model() != kMotorised) return true;
  return SetEdmMode(ToEdmMode(kEdmModes[kFastEdmMode]));
}

bool CSokkia::ApplyEdmMode() {
  if (Model() != kBasic && Model() != kMotorised) return true;
  TakeUpReopenedPort();
  const int index = Settings().m_edmMode;
  if (index == m_lastEdmSent && !m_edmModeInDoubt) return true;
  if (index < 0 || index >= std::ssize(kEdmModes)) return false;
  if (m_tracking) StopTracking();
  // Until the instrument acknowledges the mode, the next measurement sends it again. The command may have reached it
  // with only its acknowledgement lost, so the mode chosen next goes out even when it is the one last acknowledged.
  if (!SendCommand(kEdmModes[index].m_command, false, false, "\r\n", QString(QChar(kAck)), true, 3000ms, 3)) {
    m_edmModeInDoubt = true;
    return false;
  }
  m_lastEdmSent = index;
  m_edmModeInDoubt = false;
  return true;
}

void CSokkia::RefreshStatus() {
  const QString text = HasStatus() ? m_statusText.Get() : LoadResourceString(kNoStatus);
  m_status.Update([&](CStatusData& status) { status.SetStatusData_Status(text); });
}

QString CSokkia::GetBatteryStatus() {
  if (!HasStatus()) {
    // The screens read the battery as it is kept: one that the instrument does not report is kept as none.
    const QString text = LoadResourceString(kNoStatus);
    m_status.Update([&](CStatusData& status) { status.SetBatteryNotReported(text); });
    return text;
  }
  if (Clock::now() - m_lastBatteryRead.load() < kBatteryInterval)
    return GetStatusMsgData().GetStatusData_BatteryStatus();

  // At most one reading a minute, answered or not: one that does not come would otherwise hold up every shot by the
  // ten seconds of its reads.
  m_lastBatteryRead = Clock::now();
  const bool wasTracking = m_tracking;
  if (wasTracking) StopTracking();
  const Clock::time_point asked = Clock::now();
  const QString request = "*ST1";
  const QString lineEnd = "\r\n";
  SendCommand(request, false, false, lineEnd, lineEnd, false, 5000ms, 0);

  QString reply;
  bool found = false;
  for (int attempt = 0; attempt < 5 && !found && !IsCancelled(); ++attempt) {
    // A refused request goes again as the line it was: the instrument acts on nothing before its line end.
    found = GetResults(reply, 2000ms, '\n', request + lineEnd) && reply.contains("*ST1 2,");
    if (!found) reply.clear();
  }
  if (!found) {
    // An instrument that answered, but not with its status line, may have gone into its status mode all the same,
    // and would send its status in place of the next shot's values: it is told to end it. One that kept silent is
    // not held up further.
    if (m_lastData >= asked) EndStatusModeAfterBattery();
    return GetStatusMsgData().GetStatusData_BatteryStatus();
  }

  constexpr qsizetype kStatusLength = 32;
  const qsizetype start = reply.indexOf("*ST1 2,");
  const QString status = reply.mid(start, kStatusLength);
  const qsizetype lastComma = status.lastIndexOf(',');
  const bool intact = VerifyChecksum(reply, start, start + lastComma);
  // A status line that came damaged still leaves the instrument sending its status until it is told to stop, and
  // the tracking stream stopped for it is started again either way.
  EndStatusModeAfterBattery();
  // A charge that is not wholly one of 0 to 100 %, as 180 or 8x, is no reading, though the line's sum agrees: a sum
  // is blind to digits that changed places or made up for each other.
  const std::optional<int> charge =
      intact ? ReadBatteryPercent(status.mid(QLatin1StringView("*ST1 2,").size()).section(',', 0, 0)) : std::nullopt;
  QString text;
  if (charge) {
    const int level = *charge;
    text = Format("%s %d", LoadResourceString(kBattery).trimmed(), level);
    m_status.Update([&](CStatusData& data) {
      data.m_batteryLevel = level;
      data.SetStatusData_BatteryStatus(text);
    });
  } else {
    m_status.Update([](CStatusData& data) {
      data.m_batteryLevel = -1;
      data.m_externalPowerLevel = -1;
      data.SetStatusData_BatteryStatus({});
    });
  }
  if (wasTracking) {
    Clock::Sleep(1000ms);
    // The instrument streams again, and the next shots read that stream instead of asking.
    m_tracking = SendCommand("Ea", false, false, "\r\n", "\r\n", false, 5000ms, 0);
    Clock::Sleep(100ms);
  }
  return text;
}

void CSokkia::EndStatusModeAfterBattery() {
  SendCommand("*ST0", false, false, "\r\n", QString(QChar(kAck)), true, 3000ms, 1);
}

bool CSokkia::SwitchGuideLight(bool on) {
  SetPortTimeout(*this, 250ms);
  PurgePort(*this);
  Clock::Sleep(50ms);
  SetPortTimeout(*this, 1000ms);
  const bool acknowledged = WriteToPort(*this, on ? "*GLON\r\n" : "*GLOFF\r\n") && ReadPortUntil(*this, kAck, 1000ms);
  PlayFeedbackSound(acknowledged ? FeedbackSound::Success : FeedbackSound::Error);
  Clock::Sleep(50ms);
  return acknowledged;
}

}  // namespace instruments
