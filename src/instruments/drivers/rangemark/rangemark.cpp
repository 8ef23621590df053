#include "instruments/drivers/rangemark/rangemark.h"

#include <numbers>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"
#include "instruments/model_names.h"
#include "instruments/worker.h"
#include "platform/files/bytes.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kProfileVersion = 1;
constexpr int kFastBaudRate = 9600;
constexpr int kSlowBaudRate = 1200;
constexpr int kNoParity = 0;
constexpr int kEvenParity = 2;
constexpr std::uint32_t kOneHourMs = 3'600'000;
constexpr std::uint32_t kTrackingIntervalMs = 1000;
constexpr std::uint32_t kStatusIntervalMs = 5000;
constexpr std::uint32_t kBatteryIntervalMs = 30'000;

constexpr TextId kRecordModeInstructions{1219};

/// The distance-meter modes, by their index in the driver's table, with the code that the driver keeps for each.
struct EdmModeEntry {
  TextId m_name;
  bool m_tracking;
};
constexpr std::array<EdmModeEntry, CRangemark::kEdmModeCount> kEdmModeEntries{{
    {TextId{1155}, false},
    {TextId{1156}, true},
    {TextId{1344}, false},
    {TextId{1158}, false},
    {TextId{1345}, false},
    {TextId{1084}, false},
    {TextId{1085}, true},
}};

QStringList ModelNames() {
  return {LoadResourceString(TextId{1339}),
          LoadResourceString(TextId{1260}),
          kRetiredModelName,
          LoadResourceString(TextId{1262}),
          kRetiredModelName,
          kRetiredModelName};
}

}  // namespace

CRangemark::CRangemark(int brand, const QString& name) : CInstrument(brand, name, ModelNames()) {
  for (std::size_t index = 0; index < kEdmModeEntries.size(); ++index) {
    m_edmModes[index] = {LoadResourceString(kEdmModeEntries[index].m_name), kEdmModeEntries[index].m_tracking};
  }
  m_linkHistory.Reset();
}

bool CRangemark::IsParameterModel() const {
  return Model() == kDirectReflexModel || Model() == kParameterModel;
}

std::uint32_t CRangemark::GetCaps(InstCaps query) const {
  const bool parameters = IsParameterModel();
  const int model = Model();
  const RangemarkSettings settings = Settings();
  // Queries that the program asks, which no driver here has given a name yet.
  switch (static_cast<int>(query)) {
    case 19:
      return parameters;
    case 24:
      return parameters && m_faceTwo;
    case 34:
      return parameters && iGetRepStatus() != InstRepetition::None;
    case 35:
      return m_locked;
    case 60:
      return model == kLabelModel;
    case 62:
      return !parameters;
    default:
      break;
  }
  switch (query) {
    case InstCaps::DefaultBaudRate:
      return parameters ? kFastBaudRate : kSlowBaudRate;
    case InstCaps::DefaultParity:
      return parameters ? kNoParity : kEvenParity;
    case InstCaps::CanTurn:
      if (parameters) return 1;
      return (model == 2 || model == kLabelModel) && settings.m_turnMotor;
    case InstCaps::Tracks:
    case InstCaps::AutoLock:
    case InstCaps::UpdatesAfterSearch:
    case InstCaps::NeedsNoStop:
    case InstCaps::RadioSettings:
    case InstCaps::ExchangesSettings:
    case InstCaps::ZenithNotCompared:
    case InstCaps::LinkStatus:
    case InstCaps::TracksWithSecondNotice:
    case InstCaps::SearchesAsynchronously:
    case InstCaps::ReportsLostLink:
    case InstCaps::OperatedFromRod:
    case InstCaps::RemoteTarget:
    case InstCaps::RemoteControl:
      return parameters;
    case InstCaps::RecordMode:
    case InstCaps::PreparesRecordMode:
    case InstCaps::TurnsWhileKeyHeld:
      return 1;
    case InstCaps::TrackLight:
      return parameters && settings.m_trackLight == RangemarkSettings::kAutomaticTrackLight;
    case InstCaps::ContinuousShotIntervalMs:
      return parameters || ((model == 2 || model == kLabelModel) && settings.m_turnMotor) ? kTrackingIntervalMs
                                                                                          : kOneHourMs;
    case InstCaps::KeepAliveIntervalMs:
      return parameters ? kStatusIntervalMs : kOneHourMs;
    case InstCaps::BatteryCheckIntervalMs:
      return parameters ? kBatteryIntervalMs : kOneHourMs;
    case InstCaps::Reflectorless:
    case InstCaps::EdmModesChange:
    case InstCaps::ReflectorlessScanRange:
      return model == kDirectReflexModel;
    case InstCaps::KeepsEdmModeForStaking:
      return !parameters;
    default:
      return 0;
  }
}

std::vector<ModelChoice> CRangemark::GetModelChoices() const {
  std::vector<ModelChoice> choices;
  for (const int model : {kDirectReflexModel, kParameterModel, kLabelModel}) {
    choices.push_back({GetModelName(model), model});
  }
  return choices;
}

void CRangemark::LoadSettings() {
  RangemarkSettings settings = RangemarkSettings::Load(Section());
  // Each start begins in the first distance-meter mode, with a prism.
  settings.m_edmMode2 = 0;
  settings.m_prismDRMode2 = 0;
  m_settings.Set(settings);
  InitCollimationCorrections();
}

void CRangemark::StoreSettings(const RangemarkSettings& settings) {
  m_settings.Set(settings);
  settings.Save(Section());
}

void CRangemark::WriteProfile(ByteWriter& out) const {
  WriteSettingsProfile(out, kProfileVersion, Settings());
}

bool CRangemark::ReadProfile(ByteReader& in) {
  return ReadSettingsProfile(in, kProfileVersion, Settings(),
                             [this](const RangemarkSettings& settings) { StoreSettings(settings); });
}

bool CRangemark::SaveSettingsPages() {
  // The direct-reflex values accepted here reach the instrument with the settings sent next, or before the next shot.
  if (Model() == kDirectReflexModel) {
    m_drSettingsDue = true;
    m_settingsDirty = true;
  }
  if (const std::optional<TargetTypes> type = GetEdmType()) {
    PostInstrumentMessage(InstrumentEvent::EdmTypeChanged, Param(static_cast<int>(*type)));
  }
  return true;
}

bool CRangemark::ApplyConnectionSettings() {
  if (!IsParameterModel()) {
    const int mode = Settings().m_edmMode2;
    if (mode == 0) m_modeCode = 800;
    if (mode == 1) m_modeCode = 801;
  }
  m_settingsDirty = true;
  // Nor has the link connected now kept silent yet.
  m_newLink = true;
  return true;
}

bool CRangemark::SmartConnect() {
  if (IsParameterModel()) return ApplyConnectionSettings();
  // The label model is sent no settings, and its mode is the program's: a screen that connects it again, as after a
  // pulled cable, leaves the mode as it was chosen. Taking the instrument up, or its settings page, gives it theirs.
  m_newLink = true;
  return true;
}

bool CRangemark::SendSettingsToInstrument() {
  if (Model() == kLabelModel) {
    m_settingsDirty = true;
    return true;
  }
  return ConnectAndSendSettings(false);
}

void CRangemark::OnDeactivate() {
  if (Model() == kDirectReflexModel && m_drState != 0) {
    m_drState = 0;
    // Nobody is left to tell as the instrument is put away.
    std::ignore = SettingsSendCommand(QString("PV,8=10") + QChar(0x04), false);
  }
  // Taken up again, perhaps on another cable or after being switched off, it tells its status and battery anew.
  ForgetWhatTheInstrumentTold();
  m_newLink = true;
  m_status.Update([](CStatusData& status) {
    status.SetStatusData_Status({});
    status.m_lockState = LockState::Undetermined;
  });
}

std::optional<QString> CRangemark::GetMessage(InstMsg message) {
  if (message != InstMsg::RecordModeInstructions) return {};
  return LoadResourceString(kRecordModeInstructions);
}

void CRangemark::Trace(const QString& text, LogKind kind) const {
  LogCommTraffic(IsCommLogging(), text, kind);
}

bool CRangemark::InRecordMode() const {
  return Worker().IsOperationRunning(AsyncOperation::RecordMode);
}

}  // namespace instruments
