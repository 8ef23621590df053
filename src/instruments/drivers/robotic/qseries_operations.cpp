// What the Q-Series driver gives the robotic operations that it shares with the Marlin driver, and the instrument
// modes, distance meter and active targets of its own instruments.

#include "instruments/drivers/robotic/marlin_instrument_modes.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/logs.h"
#include "instruments/messages.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kInstrumentModeTimeout = 11'000ms;
constexpr auto kTrackerChannelWait = 10'000ms;
/// A distance this recent still goes with a shot of angles.
constexpr auto kRecentDistance = 5000ms;

// The Q-Series target modes beside the Marlin ones: the second reflectorless kind and the active targets.
constexpr int kSecondReflectorless = 5;
constexpr int kActiveTarget = 3;
constexpr int kSplitVisionTarget = 6;
constexpr int kTrackingPrismTarget = 8;

// The Q-Series measurement modes.
constexpr int kStandardMeasurement = 1;
constexpr int kTrackingMeasurement = 2;
constexpr int kPreciseMeasurement = 3;

constexpr int kSingleModeCode = 100;
constexpr int kTrackingModeCode = 101;
constexpr int kPreciseModeCode = 103;

constexpr std::size_t kStandardMode = 0;
constexpr std::size_t kPreciseMode = 1;
constexpr std::size_t kTrackingMode = 2;

constexpr int kFirstTargetId = 1;
constexpr int kLastTargetId = 8;

// The capability bytes, counted from 1, and the bits of the capability words that the modes depend on.
constexpr int kLaserPointerByte = 8;
constexpr int kSearchRangeByte = 9;
constexpr int kWeakSignalByte = 10;
constexpr std::uint32_t kOffersPrecise = 0x4;
constexpr std::uint32_t kKnobModeFlag = 0x10;
constexpr std::uint32_t kFastTrackLightFlag = 0x20;
constexpr std::uint32_t kLostScanTimeFlag = 0x2000;
constexpr std::uint32_t kNoBacklightCommand = 1u << 20;

constexpr int kTrackLightOff = 1;
constexpr int kBrightestTrackLight = 4;

bool IsReflectorless(int target) {
  return target == TM_IM_DR || target == kSecondReflectorless;
}

/// The EDM page's choice for a measurement mode; the scan modes are none of its choices.
std::optional<int> EdmModeIndexOf(int measurement) {
  switch (measurement) {
    case kStandardMeasurement:
      return static_cast<int>(kStandardMode);
    case kPreciseMeasurement:
      return static_cast<int>(kPreciseMode);
    case kTrackingMeasurement:
      return static_cast<int>(kTrackingMode);
    default:
      return {};
  }
}

}  // namespace

bool CMorwickQx::qxSetInstrumentMode(int working, int measurement, int target) {
  FIMessage request(F_SET_INSTRUMENT_MODE);
  for (const int mode : {working, measurement, target}) request.AppendU8(static_cast<std::uint8_t>(mode));
  int id = m_targetId;
  if (id < kFirstTargetId || id > kLastTargetId) {
    WriteTrafficLog("We are not using any target ID, so we are setting the ID to just '1'");
    id = kFirstTargetId;
  }
  request.AppendU8(static_cast<std::uint8_t>(id));
  if (!SendFIRequest(request)) {
    WriteTrafficLog("Failed to set the instrument mode.");
    return false;
  }
  TakeModesUntilTheFirstRecord(working, measurement, target);
  if (WaitForLongCommandResult(kInstrumentModeTimeout, false) == TS_OK) return true;
  (void)m_commands.qxStop();
  return false;
}

void CMorwickQx::TakeModesUntilTheFirstRecord(int working, int measurement, int target) {
  // An instrument connected anew is taken to run the modes it was given, as it is taken to stand in the manual mode
  // until it is set up: the modes of the record before, perhaps of an instrument since restarted or switched by hand,
  // would have an EDM mode chosen meanwhile taken as running already, or sent beside a target it was not set up with.
  const std::scoped_lock lock(m_dataLock);
  if (!m_currentRecord.m_noData) return;
  m_currentRecord.m_workingMode = working;
  m_currentRecord.m_measurementMode = measurement;
  m_currentRecord.m_targetMode = target;
}

bool CMorwickQx::qxSetLaserPointer(bool on) {
  m_status.Update([](CStatusData& status) { status.m_laserPointer = SwitchState::NotReported; });
  const auto finish = [](bool result) {
    PostInstrumentMessage(InstrumentEvent::StatusChanged, Param(0));
    return result;
  };
  if (!m_capabilities.Get().Has(kLaserPointerByte)) {
    WriteTrafficLog("Failed to set laser pointer because it is not available.");
    return finish(false);
  }
  if (!SendFICommand8(F_SET_LASER_POINTER, on ? 1 : 0)) {
    WriteTrafficLog("Failed to change laser pointer.");
    return finish(false);
  }
  m_status.Update([on](CStatusData& status) { status.m_laserPointer = on ? SwitchState::On : SwitchState::Off; });
  return finish(true);
}

RoboticSearchSettings CMorwickQx::SearchSettings() const {
  const QSeriesSearchSettings search = Settings().m_search;
  return {.m_horizontalRange = static_cast<double>(search.m_horizontalRange),
          .m_verticalRange = static_cast<double>(search.m_verticalRange),
          .m_snapToTarget = !search.m_snapToTargetOff,
          .m_autoSearch = search.m_autoSearch};
}

void CMorwickQx::StoreCircleAdjustment(double adjustment) {
  QSeriesSettings settings = Settings();
  settings.m_link.m_circleAdjustment = adjustment;
  StoreSettings(settings);
}

int CMorwickQx::SearchTargetMode() const {
  if (!HasTargetId()) return TM_IM_PRISM;
  if (m_prismType == static_cast<int>(PrismTypes::Tracking)) return kTrackingPrismTarget;
  // Split vision kept while the instrument was away goes only to one that offers it.
  return m_splitVision && OffersSplitVision() ? kSplitVisionTarget : kActiveTarget;
}

bool CMorwickQx::HasRecentDistance() const {
  return Clock::now().time_since_epoch().count() - m_lastDistanceTick < kRecentDistance.count();
}

void CMorwickQx::HoldLostSoundFor(std::chrono::milliseconds time) {
  const std::scoped_lock lock(m_lockBookkeepingMutex);
  m_lock.m_lostSoundTime = Clock::now().time_since_epoch().count() + time.count();
}

int CMorwickQx::TargetModeOfSettings() const {
  switch (Settings().m_edm.m_targetType) {
    case 0:
      return SearchTargetMode();
    case 1:
      return TM_IM_DR;
    case 2:
      return kSecondReflectorless;
    default:
      return TM_IM_PRISM;
  }
}

int CMorwickQx::TargetTypeOfMode(int targetMode) {
  if (targetMode == TM_IM_DR) return 1;
  if (targetMode == kSecondReflectorless) return 2;
  return 0;
}

int CMorwickQx::TrackLightMode() const {
  const QSeriesEdmSettings edm = Settings().m_edm;
  if (!edm.m_trackLightOn) return kTrackLightOff;
  switch (edm.m_trackLightSpeed) {
    case 0:
      return 2;
    case 1:
      return 3;
    case 2:
      return (m_capabilities.Get().capabilityFlags & kFastTrackLightFlag) != 0 ? 4 : 3;
    default:
      return kTrackLightOff;
  }
}

bool CMorwickQx::qxSetTracklightMode(int mode) {
  m_status.Update([](CStatusData& status) { status.m_trackLight = SwitchState::NotReported; });
  const auto finish = [](bool result) {
    PostInstrumentMessage(InstrumentEvent::StatusChanged, Param(0));
    return result;
  };
  if (mode < kTrackLightOff || mode > kBrightestTrackLight) return finish(false);
  if (CapabilityRecord().light != 0) return true;
  if (!SendFICommand8(F_TRACKLIGHT, static_cast<std::uint8_t>(mode))) {
    WriteTrafficLog("Failed to set the tracklight mode!");
    return finish(false);
  }
  m_status.Update([mode](CStatusData& status) {
    status.m_trackLight = mode == kTrackLightOff ? SwitchState::Off : SwitchState::On;
  });
  return finish(true);
}

bool CMorwickQx::ApplyInstrumentModes() {
  const QSeriesSettings settings = Settings();
  const FICapabilities capabilities = CapabilityRecord();
  if (capabilities.light == 0) {
    if (!qxSetTracklightMode(TrackLightMode())) WriteTrafficLog("Failed to qxSetTracklightMode.");
    if (!m_commands.qxSetReticleBrightness(settings.m_edm.m_reticleBrightness)) {
      WriteTrafficLog("Failed to qxSetReticleBrightness.");
    }
  }
  const RoboticDataRecord record = GetLatestDataRecord();
  const int target = TargetModeOfSettings();
  int measurement = kStandardMeasurement;
  if (settings.m_edm.m_edmMode == 1) measurement = kPreciseMeasurement;
  if (settings.m_edm.m_edmMode == 2) measurement = kTrackingMeasurement;

  // An instrument that has sent no record since it was connected runs no working mode known here: it is set up in
  // the manual one, not in that of the record before, perhaps of an instrument since restarted.
  int working = record.m_noData ? WM_MANUAL : record.m_workingMode;
  if (IsReflectorless(target)) {
    working = WM_MANUAL;
    m_autolockExpected = false;
  } else {
    (void)qxSetLaserPointer(false);
  }
  if (!qxSetInstrumentMode(working, measurement, target)) WriteTrafficLog("Failed to qxSetInstrumentMode.");
  if (IsReflectorless(target) && !qxSetLaserPointer(settings.m_directReflex.m_laserPointer)) {
    WriteTrafficLog("Failed to qxSetLaserPointer.");
  }
  if ((capabilities.extendedFlags & kNoBacklightCommand) == 0 &&
      !m_commands.qxSetFace2Backlight(settings.m_edm.m_face2Backlight ? 1 : 0)) {
    WriteTrafficLog("Failed to qxSetFace2Backlight.");
  }
  if (!m_commands.qxSetStdDeviation(settings.m_directReflex.m_standardDeviation)) {
    WriteTrafficLog("Failed to qxSetStdDeviation.");
  }
  if (capabilities.Has(kWeakSignalByte) &&
      !m_commands.qxSetWeakSignalCheck(!settings.m_directReflex.m_weakSignalCompensation)) {
    WriteTrafficLog("Failed to qxSetWeakSignalCheck.");
  }
  if (capabilities.Has(kSearchRangeByte) && !m_commands.qxSetDRSearchRange(settings.m_directReflex.m_minimumDistance,
                                                                           settings.m_directReflex.m_maximumDistance)) {
    WriteTrafficLog("Failed to qxSetDRSearchRange.");
  }
  if ((capabilities.capabilityFlags & kKnobModeFlag) != 0) {
    bool sent = true;
    if (settings.m_search.m_servoKnobSpeed == 0) sent = m_commands.qxSetKnobMode(1, 500, 1000);
    if (settings.m_search.m_servoKnobSpeed == 1) sent = m_commands.qxSetKnobMode(2, 280, 280);
    if (!sent) WriteTrafficLog("Failed to qxSetKnobMode.");
  }
  if ((capabilities.capabilityFlags & kLostScanTimeFlag) != 0) {
    static constexpr std::array kScanTimeOfChoice{1, 1000, 2000, 3000};
    const int choice = settings.m_search.m_lostTrackTime;
    const int milliseconds =
        choice >= 0 && choice < static_cast<int>(kScanTimeOfChoice.size()) ? kScanTimeOfChoice[choice] : 0;
    if (!m_commands.qxSetTargetLostScanTime(milliseconds)) WriteTrafficLog("Failed to qxSetTargetLostScanTime");
  }
  return true;
}

std::vector<CEdmMode> CMorwickQx::GetEdmModes() {
  std::vector<CEdmMode> modes{m_edmModes[kStandardMode]};
  if ((m_capabilities.Get().wordB & kOffersPrecise) != 0) modes.push_back(m_edmModes[kPreciseMode]);
  modes.push_back(m_edmModes[kTrackingMode]);
  return modes;
}

std::optional<CEdmMode> CMorwickQx::GetEdmMode() {
  if (!IsConnected()) return {};
  switch (GetLatestDataRecord().m_measurementMode) {
    case kStandardMeasurement:
      return m_edmModes[kStandardMode];
    case kTrackingMeasurement:
      return m_edmModes[kTrackingMode];
    case kPreciseMeasurement:
      return m_edmModes[kPreciseMode];
    default:
      return {};
  }
}

bool CMorwickQx::SetEdmMode(const CEdmMode& mode) {
  if (!IsConnected()) return false;
  int measurement = 0;
  if (mode.m_name == m_edmModes[kStandardMode].m_name) {
    measurement = kStandardMeasurement;
  } else if (mode.m_name == m_edmModes[kPreciseMode].m_name) {
    measurement = kPreciseMeasurement;
  } else if (mode.m_name == m_edmModes[kTrackingMode].m_name) {
    measurement = kTrackingMeasurement;
  } else {
    return false;
  }
  const RoboticDataRecord record = GetLatestDataRecord();
  if (record.m_measurementMode == measurement) return true;
  if (!m_commands.qxStop() || !qxSetInstrumentMode(record.m_workingMode, measurement, record.m_targetMode)) {
    return false;
  }
  // The mode taken is the one the instrument is given when it is connected again, as the EDM page would show it:
  // a cable pulled and plugged in again would otherwise put it back in the mode of the settings.
  m_settings.Update([index = EdmModeIndexOf(measurement)](QSeriesSettings& settings) {
    if (index) settings.m_edm.m_edmMode = *index;
  });
  return true;
}

bool CMorwickQx::SetToFastEdmMode() {
  return SetEdmMode(m_edmModes[kTrackingMode]);
}

std::optional<int> CMorwickQx::GetMeasurementModeCode() {
  if (!IsConnected()) return {};
  switch (GetLatestDataRecord().m_measurementMode) {
    case kStandardMeasurement:
      return kSingleModeCode;
    case kTrackingMeasurement:
      return kTrackingModeCode;
    case kPreciseMeasurement:
      return kPreciseModeCode;
    default:
      return {};
  }
}

std::optional<double> CMorwickQx::GetDRStandardDeviation() {
  return Settings().m_directReflex.m_standardDeviation;
}

std::optional<ReflectorlessRange> CMorwickQx::GetDRMinMaxScanRange() {
  if (!m_capabilities.Get().Has(kSearchRangeByte)) return {};
  const QSeriesDirectReflexSettings reflex = Settings().m_directReflex;
  return ReflectorlessRange{.m_minimum = reflex.m_minimumDistance, .m_maximum = reflex.m_maximumDistance};
}

bool CMorwickQx::SetTargetID(int id) {
  m_targetId = id;
  return true;
}

std::optional<int> CMorwickQx::GetCurrentLockedTargetID() {
  if (!GetLatestDataRecord().m_locked) return {};
  m_trackerChannelEvent.reset();
  (void)Stop();
  const auto scan = [this]() -> std::optional<int> {
    if (!m_commands.qxScanTrackerChannel()) {
      WriteTrafficLog("Failed to issue scan tracker channel.");
      return {};
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(kTrackerChannelWait));
    // An instrument that goes names no channel: the question ends with its link.
    if (WaitForFirstEvent({&m_trackerChannelEvent, &m_connectionLostEvent}, wait) != 0u) return {};
    const int channel = m_trackerChannel.load();
    return channel == kNoTrackerChannel ? std::nullopt : std::optional(channel);
  };
  const std::optional<int> channel = scan();
  // The instrument was stopped only to scan the channel: it tracks its target again whether or not it named one,
  // unless its link has gone.
  if (IsConnected()) (void)Track();
  return channel;
}

bool CMorwickQx::SetSplitVision(bool on, PrismTypes kind) {
  if (GetEdmType() == TargetTypes::Reflectorless || (on && !HasTargetId())) return false;
  if (!IsConnected()) return KeepSplitVision(on);
  if (!Has(InstCaps::SplitVision)) return false;
  // The flag stands for the target mode that the instrument runs: one that it did not take leaves the one before,
  // which the searches and tracking go on using.
  const bool before = m_splitVision.exchange(on);
  int target = SearchTargetMode();
  if (on) target = kind == PrismTypes::Tracking ? kTrackingPrismTarget : kSplitVisionTarget;
  const RoboticDataRecord record = GetLatestDataRecord();
  const auto notTaken = [&] {
    // A link that went while the choice went is like one that was away when it was made: it goes when it is back.
    if (!IsConnected()) return KeepSplitVision(on);
    m_splitVision = before;
    return false;
  };
  if (!m_commands.qxStop()) return notTaken();
  if (!qxSetInstrumentMode(record.m_workingMode, record.m_measurementMode, target)) {
    WriteTrafficLog("[CMorwickQx::SetSplitVision] Failed to qxSetInstrumentMode.");
    return notTaken();
  }
  return true;
}

bool CMorwickQx::KeepSplitVision(bool on) {
  // Chosen while the radio link is away, or before the instrument is reached, split vision goes with the modes that
  // the instrument is given as it connects or comes back; the smart target that chose it would stand without it.
  m_splitVision = on;
  m_modesPending = true;
  return true;
}

std::optional<bool> CMorwickQx::GetSplitVision() {
  return Has(InstCaps::SplitVision) && m_splitVision;
}

bool CMorwickQx::SetPrismType(PrismTypes type) {
  m_prismType = static_cast<int>(type);
  return true;
}

}  // namespace instruments
