#include "instruments/drivers/robotic/marlin.h"

#include "framework/text/resource_strings.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/packetlink/snp_comm.h"
#include "instruments/library_settings.h"
#include "instruments/logs.h"
#include "instruments/messages.h"
#include "instruments/worker.h"
#include "platform/files/bytes.h"

namespace instruments {
namespace {

constexpr TextId kStandardModeName{1155};
constexpr TextId kPreciseModeName{1693};
constexpr TextId kTrackingModeName{1354};

/// The one model that the list of models offers. Its number is the family's, which chooses this driver.
constexpr int kOfferedModel = aspect::kMarlinModel;

/// Less than this is no distance at all.
constexpr double kShortestDistance = 0.001;

/// Metres, whatever the instrument measures.
constexpr double kDistanceStandardDeviation = 0.003;

constexpr int kPrismTargetType = 0;
constexpr int kReflectorlessTargetType = 1;

std::optional<TargetTypes> TargetFromMode(int mode) {
  if (mode == CCvMarlin::kPrismTargetMode) return TargetTypes::Prism;
  if (mode == CCvMarlin::kReflectorlessTargetMode) return TargetTypes::Reflectorless;
  return {};
}

std::optional<TargetTypes> TargetFromType(int type) {
  if (type == kPrismTargetType) return TargetTypes::Prism;
  if (type == kReflectorlessTargetType) return TargetTypes::Reflectorless;
  return {};
}

}  // namespace

CCvMarlin::CCvMarlin(int brand, const QString& name)
    : CRoboticInstrument(brand, name, AspectModelNames(), FIDriver::Marlin), m_comm(std::make_unique<SNPComm>()) {
  m_edmModes = {{LoadResourceString(kStandardModeName), false},
                {LoadResourceString(kPreciseModeName), false},
                {LoadResourceString(kTrackingModeName), true}};
  MarlinSettings settings;
  settings.m_link.m_bridgePin = GetLibrarySettings().m_defaultBridgePin;
  m_settings.Set(settings);
  m_comm->SetConsumers(this, this, this, this);
  SetConnectionState(MarlinConnectionState::CVM_CON_UNKNOWN);
  SetLastError(InstError::PortNotOpen);
}

CCvMarlin::~CCvMarlin() {
  // Always true: the link and its threads end whatever the instrument answers, and the communications log has what it
  // met.
  (void)SafeShutdown();
}

void CCvMarlin::OnDeactivate() {
  // Always true: the link and its threads end whatever the instrument answers, and the communications log has what it
  // met.
  (void)SafeShutdown();
}

std::vector<ModelChoice> CCvMarlin::GetModelChoices() const {
  return {{GetModelName(kOfferedModel), kOfferedModel}};
}

void CCvMarlin::LoadSettings() {
  m_settings.Set(MarlinSettings::Load(Section(), Settings(), GetLibrarySettings().m_defaultBridgePin));
}

void CCvMarlin::StoreSettings(const MarlinSettings& settings) {
  m_settings.Set(settings);
  settings.Save(Section());
}

void CCvMarlin::WriteProfile(ByteWriter& out) const {
  WriteSettingsProfile(out, MarlinSettings::kProfileVersion, Settings());
}

bool CCvMarlin::ReadProfile(ByteReader& in) {
  // An imported profile is kept as the surveyor's settings, whether or not the instrument is connected.
  return ReadSettingsProfile(in, MarlinSettings::kProfileVersion, Settings(),
                             [this](const MarlinSettings& settings) { StoreSettings(settings); });
}

bool CCvMarlin::CheckOpenCom() {
  // The packet link is the connection; there is no port to open here. The worker looks before it takes up a request,
  // which was posted with the cancel cleared: a cancel given since is the surveyor's for that request.
  if (!Worker().IsCurrentThread()) ResetCancelWait();
  return true;
}

bool CCvMarlin::CancelWait() {
  m_cancelEvent.set();
  return CInstrument::CancelWait();
}

// The cancel event outlives the command that it ended: without this, every wait of the next command, on data or on a
// long command's result, would end at once. One asked for beside a request that the worker carries out, as whether the
// instrument is connected, leaves it to that request.
void CCvMarlin::ClearCancel() {
  if (!IsWorkerBusyElsewhere()) m_cancelEvent.reset();
  CInstrument::ClearCancel();
}

bool CCvMarlin::SetEdmType(TargetTypes type) {
  int targetType = 0;
  int targetMode = 0;
  switch (type) {
    case TargetTypes::Prism:
      targetType = kPrismTargetType;
      targetMode = kPrismTargetMode;
      break;
    case TargetTypes::Reflectorless:
      targetType = kReflectorlessTargetType;
      targetMode = kReflectorlessTargetMode;
      break;
    default:
      return false;
  }

  const RoboticDataRecord record = GetLatestDataRecord();
  if (Settings().m_edm.m_targetType == targetType && !record.m_noData && record.m_targetMode == targetMode) {
    return true;
  }

  m_settings.Update([&](MarlinSettings& settings) {
    settings.m_edm.m_targetType = targetType;
    if (type == TargetTypes::Prism) settings.m_edm.m_laserPointer = false;
  });
  if (IsConnected()) {
    const bool stopped = !m_commands.IsMorwickModel() || m_commands.qxStop();
    // Always true: each mode the instrument does not take is written to the communications log, and the type it
    // measures to is read back from its records.
    if (stopped) (void)ApplyInstrumentModes();
    // A type that the link cut off, before it went or as it went, even at the stop before it, is given to the
    // instrument when the link is back, as one chosen while the link is away: the program takes it as set. Only an
    // instrument still there that would not stop has refused it.
    if (!IsConnected()) {
      m_modesPending = true;
    } else if (!stopped) {
      return false;
    }
  } else {
    // An instrument whose radio link is away for now, and known already when it comes back, is given it then.
    m_modesPending = true;
  }
  PostInstrumentMessage(InstrumentEvent::EdmTypeChanged, Param(static_cast<int>(type)));
  WriteTrafficLog("CCvMarlin::SetEdmType       new type=%d   message posted.", static_cast<int>(type));
  return true;
}

std::optional<TargetTypes> CCvMarlin::GetEdmType() {
  // The record tells what the instrument measures to only while it is linked and has been given what was chosen: the
  // record kept while its link is away is of before, and the type chosen meanwhile is the one it is to be given.
  const RoboticDataRecord record = GetLatestDataRecord();
  if (!record.m_noData && IsConnected() && !m_modesPending) return TargetFromMode(record.m_targetMode);
  return TargetFromType(Settings().m_edm.m_targetType);
}

bool CCvMarlin::CheckOnDRData(const CShotData& shot) {
  if (!shot.Wants(kShotDistances)) return true;
  if (GetEdmType() != TargetTypes::Reflectorless) return true;
  const std::optional<ReflectorlessRange> range = GetDRMinMaxScanRange();
  if (!range) return true;
  const double distance = shot.m_slopeDistance;
  return IsSet(distance) && distance >= kShortestDistance && distance >= range->m_minimum &&
         distance <= range->m_maximum;
}

std::optional<double> CCvMarlin::GetDRStandardDeviation() {
  return kDistanceStandardDeviation;
}

RoboticSearchSettings CCvMarlin::SearchSettings() const {
  const MarlinSearchSettings search = Settings().m_search;
  return {.m_horizontalRange = static_cast<double>(search.m_horizontalRange),
          .m_verticalRange = static_cast<double>(search.m_verticalRange),
          .m_snapToTarget = search.m_snapToTarget,
          .m_autoSearch = search.m_autoSearch,
          .m_joystickSpeed = search.m_joystickSpeed};
}

void CCvMarlin::StoreCircleAdjustment(double adjustment) {
  MarlinSettings settings = Settings();
  settings.m_link.m_circleAdjustment = adjustment;
  StoreSettings(settings);
}

}  // namespace instruments
