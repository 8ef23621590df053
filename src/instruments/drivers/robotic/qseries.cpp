#include "instruments/drivers/robotic/qseries.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/logs.h"
#include "instruments/worker.h"
#include "platform/files/bytes.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

constexpr TextId kStandardModeName{1155};
constexpr TextId kPreciseModeName{1345};
constexpr TextId kTrackingModeName{1156};
constexpr TextId kApplyingSettings{1281};

/// The one model of the list, with its number.
constexpr auto kModelName = "Q-Series";
constexpr int kModelNumber = 0;

/// Less than this is no distance at all.
constexpr double kShortestDistance = 0.001;
constexpr int kLastTargetType = 2;
/// The instrument's own name among the texts of its configuration record.
constexpr std::size_t kConfigurationName = 2;

}  // namespace

CMorwickQx::CMorwickQx(int brand, const QString& name)
    : CRoboticInstrument(brand, name, {kModelName}, FIDriver::QSeries) {
  SetType(InstType::TotalStation);
  m_edmModes = {{LoadResourceString(kStandardModeName), false},
                {LoadResourceString(kPreciseModeName), true},
                {LoadResourceString(kTrackingModeName), true}};
  SetConnectionState(QSeriesConnectionState::MQX_CON_UNKNOWN);
  m_lock.m_lastShotTime = Clock::now().time_since_epoch().count();
  SetLastError(InstError::PortNotOpen);
}

CMorwickQx::~CMorwickQx() {
  // Always true: the link and its threads end whatever the instrument answers, and the communications log has what it
  // met.
  (void)SafeShutdown();
  StopThreads();
}

std::vector<ModelChoice> CMorwickQx::GetModelChoices() const {
  return {{kModelName, kModelNumber}};
}

void CMorwickQx::LoadSettings() {
  m_settings.Set(QSeriesSettings::Load(Section(), Settings()));
}

void CMorwickQx::StoreSettings(const QSeriesSettings& settings) {
  m_settings.Set(settings);
  settings.Save(Section());
}

void CMorwickQx::WriteProfile(ByteWriter& out) const {
  WriteSettingsProfile(out, QSeriesSettings::kProfileVersion, Settings());
}

bool CMorwickQx::ReadProfile(ByteReader& in) {
  // An imported profile is kept as the surveyor's settings, whether or not the instrument is connected.
  return ReadSettingsProfile(in, QSeriesSettings::kProfileVersion, Settings(),
                             [this](const QSeriesSettings& settings) { StoreSettings(settings); });
}

bool CMorwickQx::CheckOpenCom() {
  // The packet-link server is the connection; there is no port to open here. The worker looks before it takes up a
  // request, which was posted with the cancel cleared: a cancel given since is the surveyor's for that request.
  if (!Worker().IsCurrentThread()) ResetCancelWait();
  return true;
}

bool CMorwickQx::CancelWait() {
  m_cancelEvent.set();
  return CInstrument::CancelWait();
}

// The cancel event outlives the command that it ended: without this, every wait of the next command, on data or on a
// long command's result, would end at once. One asked for beside a request that the worker carries out, as whether the
// instrument is connected, leaves it to that request.
void CMorwickQx::ClearCancel() {
  if (!IsWorkerBusyElsewhere()) m_cancelEvent.reset();
  CInstrument::ClearCancel();
}

bool CMorwickQx::SetEdmType(TargetTypes type) {
  const int targetType = static_cast<int>(type);
  if (targetType < 0 || targetType > kLastTargetType) return false;
  // A type that the instrument did not take, as when it would not stop, is sent again when it is asked for again.
  if (Settings().m_edm.m_targetType == targetType && InstrumentRunsTargetType(targetType)) return true;

  m_settings.Update([targetType](QSeriesSettings& settings) { settings.m_edm.m_targetType = targetType; });
  if (!IsConnected()) {
    m_modesPending = true;
    return true;
  }
  const bool sent = m_commands.qxStop() && ApplyInstrumentModes();
  if (IsConnected()) return sent;
  // A link that went while the type went is like one that was away when it was chosen: the type goes when it is
  // back.
  WriteTrafficLog("The link went while the target type went; it goes again when the link is back.");
  m_modesPending = true;
  return true;
}

bool CMorwickQx::InstrumentRunsTargetType(int targetType) const {
  if (!IsConnected()) return true;
  const RoboticDataRecord record = GetLatestDataRecord();
  return record.m_noData || TargetTypeOfMode(record.m_targetMode) == targetType;
}

std::optional<TargetTypes> CMorwickQx::GetEdmType() {
  const int targetType = Settings().m_edm.m_targetType;
  if (targetType < 0 || targetType > kLastTargetType) return {};
  return static_cast<TargetTypes>(targetType);
}

bool CMorwickQx::CheckOnDRData(const CShotData& shot) {
  if (!shot.Wants(kShotDistances)) return true;
  const int targetType = Settings().m_edm.m_targetType;
  if (targetType != 1 && targetType != 2) return true;
  const std::optional<ReflectorlessRange> range = GetDRMinMaxScanRange();
  if (!range) return true;
  const double distance = shot.m_slopeDistance;
  return IsSet(distance) && distance >= kShortestDistance && distance >= range->m_minimum &&
         distance <= range->m_maximum;
}

bool CMorwickQx::ApplyUserSettings(const QString& instrumentName) {
  if (SendUserSettings(instrumentName)) return true;
  // The pages have kept their values: an instrument whose link went, before they went or while they went, is given
  // them when the link is back. Its new name is not: the surveyor, told that nothing went, gives it again.
  if (!IsConnected()) m_modesPending = true;
  return false;
}

bool CMorwickQx::SendUserSettings(const QString& instrumentName) {
  if (!IsConnected()) return false;
  const CWaitDialog wait(kApplyingSettings);
  if (!m_commands.qxStop()) return false;
  if (instrumentName != InstrumentName()) {
    if (!m_commands.qxSetInstrumentName(instrumentName)) return false;
    m_instrumentName.Set(instrumentName);
    // The general page shows the name from the record: opened again, it would show the old one and send it back.
    m_configuration.Update(
        [&](FIConfiguration& configuration) { configuration.texts[kConfigurationName] = instrumentName; });
  }
  if (!ApplyInstrumentModes()) return false;
  Settings().Save(Section());
  // Each setting that the instrument does not take is only logged; but a link that went while they went has given
  // it none of those that followed, and the settings were not sent.
  return IsConnected();
}

}  // namespace instruments
