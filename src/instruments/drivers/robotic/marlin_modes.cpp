#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/logs.h"
#include "instruments/messages.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr TextId kApplyingSettings{1281};

constexpr auto kAfterModeChange = 1000ms;
constexpr auto kAfterLaserOff = 500ms;
constexpr auto kAfterLaserOn = 1000ms;

constexpr int kTrackLightOff = 1;
constexpr int kBrightestTrackLight = 4;
/// The track light's modes for the Lights page's speeds 0, 1 and 2.
constexpr std::array kTrackLightOfSpeed{2, 3, 4};
constexpr int kTrackLightOfOtherSpeed = 3;

/// Capability byte 8 says that the instrument has a laser pointer.
constexpr std::size_t kLaserPointerCapability = 7;

constexpr int kLongestLostTrackChoice = 5;
constexpr int kMorwickShortestScan = 1;
constexpr int kMillisecondsPerChoice = 1000;
constexpr int kOtherLostTrackTime = 1;

/// The instrument's name is the third text of its configuration.
constexpr std::size_t kConfigurationName = 2;

constexpr int kSingleModeCode = 100;
constexpr int kTrackingModeCode = 101;
constexpr int kContinuousModeCode = 103;

/// The track light's mode for the Lights page.
int TrackLightMode(const MarlinLightSettings& lights) {
  if (!lights.m_trackLightOn) return kTrackLightOff;
  const int speed = lights.m_trackLightSpeed;
  if (speed < 0 || speed >= static_cast<int>(kTrackLightOfSpeed.size())) return kTrackLightOfOtherSpeed;
  return kTrackLightOfSpeed[static_cast<std::size_t>(speed)];
}

}  // namespace

bool CCvMarlin::FineLock(int targetMode) const {
  return targetMode == TM_IM_PRISM && !Settings().m_edm.m_smartAiming && !m_commands.IsMorwickModel();
}

bool CCvMarlin::qxSetInstrumentMode(int working, int measurement, int target) {
  FIMessage request(F_SET_INSTRUMENT_MODE);
  for (const int mode : {working, measurement, target}) request.AppendU8(static_cast<std::uint8_t>(mode));
  if (m_commands.IsMorwickModel()) request.AppendU8(1);
  if (!SendFIRequest(request)) {
    WriteTrafficLog("Failed to set the instrument mode.  <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<\n");
    return false;
  }
  WriteTrafficLog(">>>>>>>>>>>>>>>>>>>>  Setting instrument to %s %s %s...\n", WorkingModeName(working),
                  GetMeasurementModeName(measurement), TargetModeName(target));
  Clock::Sleep(kAfterModeChange);
  m_lastSentModes.Set({working, measurement, target});
  m_settings.Update([&](MarlinSettings& settings) {
    settings.m_edm.m_measurementMode = static_cast<int>(EdmChoiceOf(measurement));
    settings.m_edm.m_targetType = target == TM_IM_DR ? 1 : 0;
  });
  return true;
}

bool CCvMarlin::qxSetLaserPointer(bool on) {
  const RoboticDataRecord record = GetLatestDataRecord();
  // A record that shows the state asked for answers it, unless the pointer was last sent the other way: the records
  // that left the instrument before it took that command in still show the state from before it, and the pointer
  // switched off for a face change would stay off.
  const int sent = m_pointerSent;
  if (!record.m_noData && record.m_laserPointerOn == on && (sent < 0 || (sent == 1) == on)) {
    WriteTrafficLog(
        "CCvMarlin::qxSetLaserPointer...  just return true because the laser ptr is already in the state to be set to "
        "on/off.");
    // The pointer may have been switched at the instrument's keys, or by a switch whose answer was lost: what is
    // shown follows what the instrument says, else the next switch would ask for this state again.
    bool shownOtherwise = false;
    m_status.Update([on, &shownOtherwise](CStatusData& status) {
      const SwitchState state = on ? SwitchState::On : SwitchState::Off;
      shownOtherwise = status.m_laserPointer != state;
      status.m_laserPointer = state;
    });
    if (shownOtherwise) PostInstrumentMessage(InstrumentEvent::StatusChanged, Param(0));
    return true;
  }
  const auto finish = [](bool result) {
    PostInstrumentMessage(InstrumentEvent::StatusChanged, Param(0));
    return result;
  };
  m_status.Update([](CStatusData& status) { status.m_laserPointer = SwitchState::NotReported; });
  if (!m_capabilities.Get().flags[kLaserPointerCapability]) {
    WriteTrafficLog("Failed to set laser pointer because it is not available.");
    return finish(false);
  }
  const bool restart = m_instrumentState == IMSTATE_MEASURE;
  if (restart && !m_commands.qxStop()) return finish(false);
  // The measurement was only stopped to switch the pointer, and starts again whether or not the pointer switched.
  const auto restartMeasurement = [this, restart] {
    // Whether it does is the measurement's own business.
    if (restart) (void)SendFICommand8(F_START_MEASURE, m_commands.GetMeasureType());
  };
  WriteTrafficLog(on ? "------> CCvMarlin::qxSetLaserPointer on" : "------- CCvMarlin::qxSetLaserPointer off...");
  if (!SendFICommand8(F_SET_LASER_POINTER, on ? 1 : 0)) {
    WriteTrafficLog("Failed to change laser pointer.\n");
    finish(false);
    restartMeasurement();
    return false;
  }
  m_pointerSent = on ? 1 : 0;
  Clock::Sleep(on ? kAfterLaserOn : kAfterLaserOff);
  m_status.Update([on](CStatusData& status) { status.m_laserPointer = on ? SwitchState::On : SwitchState::Off; });
  finish(true);
  restartMeasurement();
  return true;
}

bool CCvMarlin::qxSetTracklightMode(int mode) {
  m_status.Update([](CStatusData& status) { status.m_trackLight = SwitchState::NotReported; });
  if (mode < kTrackLightOff || mode > kBrightestTrackLight) {
    WriteTrafficLog("Failed to set tracklight because value is out-of-range.");
    return false;
  }
  if (!SendFICommand8(F_TRACKLIGHT, static_cast<std::uint8_t>(mode))) {
    WriteTrafficLog("Failed to set the tracklight mode!\n");
    PostInstrumentMessage(InstrumentEvent::StatusChanged, Param(0));
    return false;
  }
  m_status.Update([mode](CStatusData& status) {
    status.m_trackLight = mode == kTrackLightOff ? SwitchState::Off : SwitchState::On;
  });
  if (IsConnected()) PostInstrumentMessage(InstrumentEvent::StatusChanged, Param(0));
  return true;
}

void CCvMarlin::SetTargetLostScanTime() {
  const int choice = Settings().m_search.m_lostTrackTime;
  int milliseconds = kOtherLostTrackTime;
  if (choice == 0) {
    milliseconds = m_commands.IsMorwickModel() ? kMorwickShortestScan : 0;
  } else if (choice >= 1 && choice <= kLongestLostTrackChoice) {
    milliseconds = choice * kMillisecondsPerChoice;
  }
  if (!m_commands.qxSetTargetLostScanTime(milliseconds)) WriteTrafficLog("Failed to qxSetTargetLostScanTime");
}

void CCvMarlin::SendLights() {
  (void)qxSetTracklightMode(TrackLightMode(Settings().m_lights));
  if (!m_commands.qxSetReticleBrightness(Settings().m_lights.m_reticleBrightness)) {
    WriteTrafficLog("Failed to qxSetReticleBrightness.");
  }
}

void CCvMarlin::SendTargetSettings(int targetMode) {
  if (targetMode == TM_IM_DR) {
    if (!qxSetLaserPointer(Settings().m_edm.m_laserPointer)) WriteTrafficLog("Failed to qxSetLaserPointer.");
  } else {
    SetTargetLostScanTime();
  }
  if (!m_commands.qxSetFace2Backlight(Settings().m_lights.m_face2Backlight ? 1 : 0)) {
    WriteTrafficLog("Failed to qxSetFace2Backlight.");
  }
}

int CCvMarlin::SettingsMeasurementMode(int targetMode) const {
  switch (static_cast<MarlinEdmChoice>(Settings().m_edm.m_measurementMode)) {
    case MarlinEdmChoice::Precise:
      return MM_SINGLE_PREC;
    case MarlinEdmChoice::Tracking:
      return MM_TRACKING;
    case MarlinEdmChoice::Standard:
      break;
  }
  return MeasurementModeFor(MarlinEdmChoice::Standard, FineLock(targetMode));
}

bool CCvMarlin::ApplyInstrumentModes() {
  SendLights();
  const RoboticDataRecord record = GetLatestDataRecord();
  const int target = Settings().m_edm.m_targetType == 1 ? TM_IM_DR : TM_IM_PRISM;
  const int measurement = SettingsMeasurementMode(target);

  if (target == TM_IM_PRISM && record.m_laserPointerOn) {
    (void)qxSetLaserPointer(false);
  } else {
    m_status.Update([&record](CStatusData& status) {
      status.m_laserPointer = record.m_laserPointerOn ? SwitchState::On : SwitchState::Off;
    });
  }

  // A direct-reflex target is measured without tracking. An instrument that has sent no record since it was
  // connected is set up as at its first connection: the working mode of the record before, perhaps of an instrument
  // since restarted, would set it following a prism that the program does not take it to follow.
  int working = record.m_noData ? WM_MANUAL : record.m_workingMode;
  if (target == TM_IM_DR) {
    working = WM_MANUAL;
    m_autolockExpected = false;
  }
  if (working < WM_MANUAL || working > WM_SEARCHLOCK) working = WM_MANUAL;
  if (!qxSetInstrumentMode(working, measurement, target)) {
    WriteTrafficLog("Failed to qxSetInstrumentMode     data.workingMode=%d, measurementMode=%d, targetMode=%d", working,
                    measurement, target);
  }
  SendTargetSettings(target);
  return true;
}

bool CCvMarlin::ApplyLightSettings() {
  SendLights();
  SendTargetSettings(m_lastSentModes.Get().m_target);
  return true;
}

bool CCvMarlin::ApplyUserSettings(const QString& instrumentName) {
  if (SendUserSettings(instrumentName)) return true;
  // The pages have kept their values: an instrument whose link went, before they went or while they went, is given
  // them when the link is back. Its new name is not: the surveyor, told that nothing went, gives it again.
  if (!IsConnected()) m_modesPending = true;
  return false;
}

bool CCvMarlin::SendUserSettings(const QString& instrumentName) {
  if (!IsConnected()) return false;
  const CWaitDialog wait(kApplyingSettings);
  if (instrumentName != m_configuration.Get().texts[kConfigurationName]) {
    if (!m_commands.qxSetInstrumentName(instrumentName)) return false;
    m_configuration.Update(
        [&](FIConfiguration& configuration) { configuration.texts[kConfigurationName] = instrumentName; });
  }
  const RoboticDataRecord record = GetLatestDataRecord();
  const int target = Settings().m_edm.m_targetType == 1 ? TM_IM_DR : TM_IM_PRISM;
  const int measurement = SettingsMeasurementMode(target);
  const int working = target == TM_IM_DR ? WM_MANUAL : record.m_workingMode;
  if (MarlinInstrumentModes{working, measurement, target} == m_lastSentModes.Get()) {
    (void)ApplyLightSettings();
  } else {
    if (m_commands.IsMorwickModel() && !m_commands.qxStop()) return false;
    // Always true: each mode the instrument does not take is written to the communications log, and the type it
    // measures to is read back from its records.
    (void)ApplyInstrumentModes();
  }
  // The precision page keeps its own values when the settings screen takes them.
  StoreSettings(Settings());
  // Each setting that the instrument does not take is only logged; but a link that went while they went has given
  // it none of those that followed, and the settings were not sent.
  return IsConnected();
}

std::vector<CEdmMode> CCvMarlin::GetEdmModes() {
  // The precise mode is offered only by instruments that announce it, which this driver has not met.
  return {m_edmModes[kTrackingMode], m_edmModes[kStandardMode]};
}

std::optional<CEdmMode> CCvMarlin::GetEdmMode() {
  if (!IsConnected()) return {};
  switch (GetLatestDataRecord().m_measurementMode) {
    case MM_SINGLE:
    case MM_SINGLE_FINELOCK:
      return m_edmModes[kStandardMode];
    case MM_SINGLE_PREC:
    case MM_SINGLE_PREC_FINELOCK:
      return m_edmModes[kPreciseMode];
    case MM_TRACKING:
    case MM_CONTINUOUS:
    case MM_TRACKING_PREC:
    case MM_CONTINUOUS_PREC:
      return m_edmModes[kTrackingMode];
    default:
      return {};
  }
}

bool CCvMarlin::SetEdmMode(const CEdmMode& mode) {
  const bool fineLock = FineLock(m_lastSentModes.Get().m_target);
  int measurement = 0;
  if (mode == m_edmModes[kStandardMode] && !mode.m_fast) {
    measurement = MeasurementModeFor(MarlinEdmChoice::Standard, fineLock);
  } else if (mode == m_edmModes[kPreciseMode] && !mode.m_fast) {
    measurement = MeasurementModeFor(MarlinEdmChoice::Precise, fineLock);
  } else if (mode == m_edmModes[kTrackingMode] && mode.m_fast) {
    measurement = MM_TRACKING;
  } else {
    return false;
  }
  const RoboticDataRecord record = GetLatestDataRecord();
  if (record.m_measurementMode == measurement) return true;
  if (record.m_instrumentState == IMSTATE_MEASURE && !m_commands.qxStop()) {
    WriteTrafficLog("CCvMarlin::SetEdmMode()...    failed to stop IMSTATE_MEASURE!!!!!");
    return false;
  }
  if (!qxSetInstrumentMode(record.m_workingMode, measurement, record.m_targetMode)) {
    WriteTrafficLog("CCvMarlin::SetEdmMode()...    failed to qxSetInstrumentMode!!!!!");
    return false;
  }
  return true;
}

bool CCvMarlin::SetToFastEdmMode() {
  return SetEdmMode(m_edmModes[kTrackingMode]);
}

std::optional<int> CCvMarlin::GetMeasurementModeCode() {
  if (!IsConnected()) return {};
  switch (GetLatestDataRecord().m_measurementMode) {
    case MM_TRACKING:
    case MM_TRACKING_PREC:
      return kTrackingModeCode;
    case MM_CONTINUOUS:
    case MM_CONTINUOUS_PREC:
      return kContinuousModeCode;
    case MM_SINGLE:
    case MM_SINGLE_FINELOCK:
    case MM_SINGLE_PREC:
    case MM_SINGLE_PREC_FINELOCK:
      return kSingleModeCode;
    default:
      return {};
  }
}

bool CCvMarlin::TrackLight(bool on) {
  if (!on) {
    if (!qxSetTracklightMode(kTrackLightOff)) return false;
    m_settings.Update([](MarlinSettings& settings) { settings.m_lights.m_trackLightOn = false; });
    return true;
  }
  MarlinLightSettings lights = Settings().m_lights;
  lights.m_trackLightOn = true;
  if (!qxSetTracklightMode(TrackLightMode(lights))) return false;
  m_settings.Update([](MarlinSettings& settings) { settings.m_lights.m_trackLightOn = true; });
  // The track light and the laser pointer exclude each other.
  if (GetStatusMsgData().m_laserPointer == SwitchState::On) (void)LaserPointer(ICLaserPointer::Off);
  return true;
}

bool CCvMarlin::LaserPointer(ICLaserPointer mode) {
  if (!IsConnected()) return false;
  switch (mode) {
    case ICLaserPointer::Off:
      if (!qxSetLaserPointer(false)) return false;
      m_settings.Update([](MarlinSettings& settings) { settings.m_edm.m_laserPointer = false; });
      return true;
    case ICLaserPointer::On:
      if (!qxSetLaserPointer(true)) return false;
      m_settings.Update([](MarlinSettings& settings) { settings.m_edm.m_laserPointer = true; });
      if (Settings().m_lights.m_trackLightOn) (void)TrackLight(false);
      return true;
  }
  return false;
}

std::optional<ICLaserPointer> CCvMarlin::GetLaserPointerState() {
  if (!IsConnected()) return {};
  return GetStatusMsgData().m_laserPointer == SwitchState::On ? ICLaserPointer::On : ICLaserPointer::Off;
}

}  // namespace instruments
