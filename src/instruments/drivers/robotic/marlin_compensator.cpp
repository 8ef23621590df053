// The Marlin instrument's levelling data and the calibration of its compensator.

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/logs.h"
#include "instruments/units.h"
#include "instruments/value_format.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kCompensatorCorrection = 4;
constexpr auto kResultWait = 60'000ms;
/// The instrument is too far off level to calibrate its compensator.
constexpr int kTooFarOffLevel = 3;
constexpr int kAngleDecimals = 5;

constexpr TextId kLevelThenCalibrate{1666};
constexpr TextId kInstrumentBusy{1419};
constexpr TextId kCalibrationNotStarted{1435};
constexpr TextId kCompensatorNotMeasured{1675};
constexpr TextId kCalibrating{1664};
constexpr TextId kCalibrationResult{1679};
constexpr TextId kCalibrationStored{1719};
constexpr TextId kCalibrationUnfinished{1683};

/// What the instrument's verdict on a compensator calibration means for the surveyor: the message, whether it is
/// an error, and whether the calibration can go on.
struct Verdict {
  int m_error;
  TextId m_text;
  bool m_isError;
  bool m_goesOn;
};
constexpr std::array kVerdicts{Verdict{39, TextId{1667}, true, false}, Verdict{40, TextId{1668}, true, false},
                               Verdict{41, TextId{1669}, false, true}, Verdict{42, TextId{1670}, false, true},
                               Verdict{43, TextId{1671}, false, true}, Verdict{44, TextId{1672}, true, false},
                               Verdict{45, TextId{1673}, true, false}};

QString AngleText(double radians) {
  return FormatAngleValue(RadiansToSignedAngleUnit(radians), TextStyle::Display, kAngleDecimals, Localize::Yes);
}

bool HasWholeCompensatorResult(const CCvMarlin::CollimationValues& values) {
  const auto set = [](double value) { return IsSet(value); };
  return std::ranges::all_of(values.m_beginCompensator, set) && std::ranges::all_of(values.m_endCompensator, set);
}

}  // namespace

bool CCvMarlin::StartLevelingData() {
  m_levellingDisplay = true;
  // A mode that cannot go, its link gone, is sent as the link is back.
  if (!m_commands.IsMorwickModel() && m_commands.qxSetLevellingMode(1)) m_levellingModeTaken = 1;
  return true;
}

bool CCvMarlin::StopLevelingData() {
  m_levellingDisplay = false;
  // An instrument that keeps its power through a pulled cable would stay in its levelling mode.
  if (!m_commands.IsMorwickModel() && m_commands.qxSetLevellingMode(0)) m_levellingModeTaken = 0;
  return true;
}

bool CCvMarlin::IsLevellingModePending() const {
  return !m_commands.IsMorwickModel() && m_levellingModeTaken != (m_levellingDisplay ? 1 : 0);
}

void CCvMarlin::SendPendingLevellingMode() {
  if (!IsLevellingModePending()) return;
  const int wanted = m_levellingDisplay ? 1 : 0;
  if (m_commands.qxSetLevellingMode(static_cast<std::uint8_t>(wanted))) m_levellingModeTaken = wanted;
}

bool CCvMarlin::CompensatorCollimationHelper() {
  if (!IsConnected()) return false;
  const int error = static_cast<int>(GetLastErrorCode());
  bool goesOn = true;
  if (const auto verdict = std::ranges::find(kVerdicts, error, &Verdict::m_error); verdict != kVerdicts.end()) {
    PlayFeedbackSound(verdict->m_isError ? FeedbackSound::Error : FeedbackSound::Warning);
    MessageBoxByIdType(verdict->m_text, verdict->m_isError ? MessageStyle::Error : MessageStyle::Information);
    goesOn = verdict->m_goesOn;
  } else if (error != 0) {
    WriteTrafficLog("CCvMarlin::CompensatorCollimationHelper   error=%d", error);
  }
  SetLastError(InstError::None);
  return goesOn;
}

bool CCvMarlin::RunCompensatorCollimation() {
  if (!IsConnected()) return false;
  SetLastError(InstError::None);
  (void)Exchanging([this] { return CancelCollimation(); });
  if (MessageBoxByIdType(kLevelThenCalibrate, MessageStyle::OkCancel) != DialogResult::Ok) return false;
  if (GetLatestDataRecord().m_tiltLevel >= kTooFarOffLevel) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kInstrumentBusy);
    return false;
  }
  m_collimation.Update([](CollimationValues& values) {
    values.m_beginCompensator.fill(kUnset);
    values.m_endCompensator.fill(kUnset);
  });
  m_collimationKind = CollimationKind::Compensator;
  const auto failed = [](TextId text) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(text);
    return false;
  };
  if (!Exchanging([this] { return qxStartCollimation(kCompensatorCorrection); })) return failed(kCalibrationNotStarted);

  (void)CompensatorCollimationHelper();
  // The instrument is held from the measurement until its result, which it gives by itself.
  std::optional<CInstrumentLock> measuring(std::in_place, *this);
  FIMessage measure(F_MEASURE_CORRECTION);
  if (!SendFIRequest(measure)) {
    measuring.reset();
    (void)failed(kCompensatorNotMeasured);
    (void)CompensatorCollimationHelper();
    return false;
  }
  bool finished = false;
  {
    const CWaitCursor waitCursor;
    const CWaitDialog wait(kCalibrating);
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(kResultWait));
    // A link that is gone brings no result.
    finished = WaitForFirstEvent({&m_FinishCollimationEvent, &m_disconnectedEvent}, limit) == 0u;
    if (finished) {
      m_FinishCollimationEvent.reset();
      WriteTrafficLog("m_FinishCompensatorCollimationEvent event set.");
    } else {
      WriteTrafficLog("Failed to get the collimation errors by event.");
    }
  }
  measuring.reset();
  const auto toldUnfinished = [] {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kCalibrationUnfinished, MessageStyle::Error);
  };
  // The surveyor waited out the calibration: the end of it without a result is told, not only traced.
  if (!finished) toldUnfinished();
  // A verdict that the calibration failed has been told: its values are not offered for storing.
  const CollimationValues values = m_collimation.Get();
  if (finished && CompensatorCollimationHelper()) {
    // A result cut short leaves tilts unreported: there is nothing to offer, as when no result came.
    if (!HasWholeCompensatorResult(values)) {
      toldUnfinished();
    } else {
      PlayFeedbackSound(FeedbackSound::SecondError);
      const QString result = Format(LoadResourceString(kCalibrationResult), AngleText(values.m_beginCompensator[0]),
                                    AngleText(values.m_beginCompensator[2]), AngleText(values.m_beginCompensator[1]),
                                    AngleText(values.m_beginCompensator[3]), AngleText(values.m_endCompensator[0]),
                                    AngleText(values.m_endCompensator[1]));
      if (MessageBoxTextType(result, MessageStyle::OkCancel | MessageStyle::SecondIsDefault) == DialogResult::Ok &&
          Exchanging([this] { return StoreCollimation(); })) {
        MessageBoxById(kCalibrationStored);
        m_collimationKind = CollimationKind::None;
        return true;
      }
    }
  }
  (void)CompensatorCollimationHelper();
  m_collimationKind = CollimationKind::None;
  return false;
}

}  // namespace instruments
