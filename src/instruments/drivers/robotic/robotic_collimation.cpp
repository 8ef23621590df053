#include <algorithm>
#include <numbers>
#include <span>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/robotic/robotic_instrument.h"
#include "instruments/library_settings.h"
#include "instruments/logs.h"
#include "instruments/units.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr double kPi = std::numbers::pi;

// The correction procedures that F_START_CORRECTION starts.
constexpr std::uint8_t kMarlinOpticalCorrection = 1;
constexpr std::uint8_t kMarlinTrunnionCorrection = 2;
constexpr std::uint8_t kQSeriesOpticalCorrection = 1;

/// How long the instrument is given for each step of a collimation: the start, a pointing and the result.
struct CollimationWaits {
  std::chrono::milliseconds m_start;
  std::chrono::milliseconds m_measure;
  std::chrono::milliseconds m_result;
};
constexpr CollimationWaits kMarlinWaits{30'000ms, 60'000ms, 60'000ms};
constexpr CollimationWaits kQSeriesWaits{20'000ms, 30'000ms, 30'000ms};
constexpr auto kBeforePointing = 2000ms;

/// The first pointing of a collimation on a target nearer than this asks whether to go on.
constexpr double kNearestSureTarget = 100;
constexpr double kShortestDistance = 0.01;

constexpr TextId kInstrumentBusy{1419};
constexpr TextId kCompensatorOff{1418};
constexpr TextId kNearTarget{1641};
constexpr TextId kPointingFailed{1450};
constexpr TextId kTrunnionPointingFailed{1421};
constexpr TextId kHorizonLimitDegrees{1713};
constexpr TextId kHorizonLimitGons{1714};
constexpr TextId kMetresUnit{1047};
constexpr TextId kFeetUnit{1049};

// The levelling data.
constexpr int kFarOffLevel = 4;
constexpr int kOverTiltLevel = 3;
constexpr int kOverTiltLevelWithCompensator = 2;
constexpr double kGonsPerRadian = 200 / kPi;
constexpr double kMarlinBubbleRange = 0.5;
constexpr double kQSeriesBubbleRange = 0.4;
// The record's tilts, by their place.
constexpr std::size_t kTrunnionTilt = 3;
constexpr std::size_t kSightingTilt = 2;

/// Waits for an event that stands for one happening, and takes it.
/// Waits for the instrument's event; a link that is gone brings none, and ends the wait at once.
bool TakeEvent(ManualEvent& event, const ManualEvent& linkGone, std::chrono::milliseconds limit) {
  const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(limit));
  if (WaitForFirstEvent({&event, &linkGone}, real) != 0u) return false;
  event.reset();
  return true;
}

/// The errors that the instrument reports as a step starts are its own only once it has reported them for that step:
/// those of an earlier step, perhaps since replaced by its stored result, must not be shown as the ones it holds.
void ForgetStartErrors(CRoboticInstrument::CollimationValues& values) {
  values.m_BeginCollErrorH = kUnset;
  values.m_BeginCollErrorV = kUnset;
  values.m_BeginTrunnionErr = kUnset;
}

bool UsesFeet() {
  return GetLibrarySettings().m_distanceUnit != DistanceUnit::Metres;
}

/// "100 m", or "330 ft" where the program works in feet.
QString NearTargetText() {
  return UsesFeet() ? QStringLiteral("330 ") + LoadResourceString(kFeetUnit)
                    : QStringLiteral("100 ") + LoadResourceString(kMetresUnit);
}

}  // namespace

std::optional<bool> CRoboticInstrument::IsCompensatorEnabled() {
  if (!IsConnected() || !m_commands.qxStop()) return {};
  FIMessage request(F_GET_COMPENSATOR_ON_OFF);
  if (!SendFIRequest(request)) {
    WriteTrafficLog("Failed to get the compensator status!");
    return {};
  }
  const int state = request.ReadU8();
  if (request.IsOverrun()) {
    WriteTrafficLog("Failed to get the compensator status!");
    return {};
  }
  m_compensatorState = state;
  return state != 0;
}

bool CRoboticInstrument::EnableCompensator() {
  if (IsMarlinDriver()) {
    WriteTrafficLog("CCvMarlin::InitializeCompensator()...");
    WriteTrafficLog("CCvMarlin::InitializeCompensator()  stop anything in progress");
  }
  if (!IsConnected() || !m_commands.qxStop()) return false;
  FIMessage request(F_SET_COMPENSATOR_ON_OFF);
  request.AppendU8(1);
  if (!SendFIRequest(request)) {
    WriteTrafficLog("Failed to init the compensator!");
    return false;
  }
  m_compensatorState = 1;
  if (IsMarlinDriver()) WriteTrafficLog("CCvMarlin::InitializeCompensator()  returns true.");
  return true;
}

bool CRoboticInstrument::DisableCompensator() {
  if (!IsConnected() || !m_commands.qxStop()) return false;
  FIMessage request(F_SET_COMPENSATOR_ON_OFF);
  request.AppendU8(0);
  if (!SendFIRequest(request)) {
    WriteTrafficLog("Failed to disable the compensator!");
    return false;
  }
  m_compensatorState = 0;
  return true;
}

std::optional<Tilts> CRoboticInstrument::GetLevelingData() {
  if (!IsConnected()) {
    if (IsMarlinDriver()) WriteTrafficLog("CCvMarlin::GetLevelingData()...  not connected, return false...");
    return {};
  }
  std::optional<RoboticDataRecord> record;
  if (IsMarlinDriver()) {
    record = WaitForShotData(m_levellingFirstFailure, "GetLevelingData");
    if (!record) return {};
  } else {
    record = GetLatestDataRecord();
    // An instrument that has sent no record since it was connected has told no tilt: the zeros of an empty record, or
    // the tilts read before its node went, would show it level.
    if (record->m_noData) return {};
  }
  const auto setOverTilt = [this](bool overTilt) {
    m_status.Update([overTilt](CStatusData& status) {
      status.m_tiltState = overTilt ? TiltState::OutOfRange : TiltState::InRange;
    });
  };
  if (record->m_tiltLevel >= kFarOffLevel) {
    setOverTilt(true);
    return Tilts{};
  }
  const int threshold = m_compensatorState == 1 ? kOverTiltLevelWithCompensator : kOverTiltLevel;
  bool overTilt = record->m_tiltLevel >= threshold;
  Tilts tilts{.m_trunnion = record->m_tilts[kTrunnionTilt] * kGonsPerRadian,
              .m_sighting = record->m_tilts[kSightingTilt] * kGonsPerRadian};
  if (!IsMarlinDriver()) {
    // Beyond the bubble's range the Q-Series instruments' tilts are not given.
    setOverTilt(overTilt);
    const auto within = [](double tilt) { return std::abs(tilt) <= kQSeriesBubbleRange; };
    if (within(tilts.m_trunnion) && within(tilts.m_sighting)) return tilts;
    return Tilts{};
  }
  // A tilt beyond the bubble's range is held at its edge, on its own side; the other axis keeps its reading, so that
  // the surveyor still sees which way, and how far, each foot screw has to go.
  for (double* tilt : {&tilts.m_trunnion, &tilts.m_sighting}) {
    if (std::abs(*tilt) <= kMarlinBubbleRange) continue;
    *tilt = std::clamp(*tilt, -kMarlinBubbleRange, kMarlinBubbleRange);
    overTilt = true;
  }
  setOverTilt(overTilt);
  return tilts;
}

bool CRoboticInstrument::CancelCollimation() {
  if (IsMarlinDriver())
    WriteTrafficLog("CCvMarlin::qxCancelCollimationProcess       reset all collimation events first.");
  m_CollimationEvent.reset();
  m_FinishCollimationEvent.reset();
  WriteTrafficLog(IsMarlinDriver() ? "CCvMarlin::qxCancelCollimationProcess  Stop()..."
                                   : "CMorwickQx::CancelCollimationProcess  Stop()...");
  FIMessage request(F_STOP);
  const bool stopped = SendFIRequest(request);
  if (!stopped) {
    WriteTrafficLog("Failed to stop the current operation.");
    WriteTrafficLog("Failed to cancel collimation.");
  }
  if (IsMarlinDriver()) m_collimationKind = CollimationKind::None;
  return stopped;
}

bool CRoboticInstrument::qxStartCollimation(std::uint8_t type) {
  FIMessage request(F_START_CORRECTION);
  request.AppendU8(type);
  // The instrument may take half a minute to begin, while the screen takes no input.
  const CWaitCursor waitCursor;
  if (!SendFIRequest(request)) {
    WriteTrafficLog("qxStartCollimation failed.");
    return false;
  }
  return TakeEvent(m_CollimationEvent, LinkGoneEvent(), (IsMarlinDriver() ? kMarlinWaits : kQSeriesWaits).m_start);
}

bool CRoboticInstrument::qxMeasureCollimation(std::chrono::milliseconds wait) {
  FIMessage request(F_MEASURE_CORRECTION);
  if (!SendFIRequest(request)) {
    if (!IsMarlinDriver()) {
      WriteTrafficLog("Your gun's vertical angle is greater than 5 degrees from the horizon in optical collimation!");
    }
    return false;
  }
  return TakeEvent(m_CollimationEvent, LinkGoneEvent(), wait);
}

bool CRoboticInstrument::StartHVCollimation() {
  if (!IsConnected()) return false;
  if (!IsMarlinDriver()) {
    const std::optional<bool> compensator = Exchanging([this] { return IsCompensatorEnabled(); });
    if (!compensator) return false;
    if (!*compensator) {
      PlayFeedbackSound(FeedbackSound::Warning);
      MessageBoxById(kCompensatorOff);
    }
  }
  m_distanceWarningPending = IsMarlinDriver();
  m_collimation.Update([](CollimationValues& values) {
    ForgetStartErrors(values);
    values.m_FinalCollErrorH = kUnset;
    values.m_FinalCollErrorV = kUnset;
  });
  const RoboticDataRecord record = GetLatestDataRecord();
  (void)Exchanging([this] { return CancelCollimation(); });
  m_collimationKind = CollimationKind::Optical;
  if (record.m_instrumentState > IMSTATE_IDLE) {
    PlayFeedbackSound(FeedbackSound::Warning);
    MessageBoxById(kInstrumentBusy);
  }
  SetLastError(InstError::None);
  (void)Exchanging(
      [this] { return qxStartCollimation(IsMarlinDriver() ? kMarlinOpticalCorrection : kQSeriesOpticalCorrection); });
  return true;
}

std::optional<Face> CRoboticInstrument::MeasurePointing(bool warnOfNearTarget, TextId failure) {
  // A pointing without the instrument fails as one that it would not measure, and is told so.
  bool measured = false;
  if (IsConnected()) {
    Clock::Sleep(kBeforePointing);
    const CWaitCursor waitCursor;
    measured = Exchanging(
        [this] { return qxMeasureCollimation((IsMarlinDriver() ? kMarlinWaits : kQSeriesWaits).m_measure); });
  }
  if (!measured) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxText(
        Format(LoadResourceString(failure), LoadResourceString(UsesGons() ? kHorizonLimitGons : kHorizonLimitDegrees)));
    return {};
  }
  const RoboticDataRecord record = GetLatestDataRecord();
  // Only a pointing that measured a distance settles the warning: one without leaves it for the next pointing.
  const double distance = record.m_slopeDistance;
  if (warnOfNearTarget && m_distanceWarningPending && distance > kShortestDistance) {
    const auto style = MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault;
    if (distance < kNearestSureTarget &&
        MessageBoxTextType(Format(LoadResourceString(kNearTarget), NearTargetText()), style) != DialogResult::Yes) {
      return {};
    }
    m_distanceWarningPending = false;
  }
  return record.m_idleZenithAngle < kPi ? Face::One : Face::Two;
}

std::optional<Face> CRoboticInstrument::MeasureHVCollimation() {
  return MeasurePointing(IsMarlinDriver(), kPointingFailed);
}

bool CRoboticInstrument::WaitHVCollimationResult() {
  if (TakeEvent(m_FinishCollimationEvent, LinkGoneEvent(), (IsMarlinDriver() ? kMarlinWaits : kQSeriesWaits).m_result))
    return true;
  WriteTrafficLog("Failed to get the collimation errors by event.");
  return false;
}

bool CRoboticInstrument::StartTrunnionCollimation() {
  if (!IsConnected()) return false;
  m_collimation.Update([](CollimationValues& values) {
    ForgetStartErrors(values);
    values.m_FinalTrunnionErr = kUnset;
  });
  m_collimationKind = CollimationKind::Optical;
  SetLastError(InstError::None);
  (void)qxStartCollimation(IsMarlinDriver() ? kMarlinTrunnionCorrection : kQSeriesOpticalCorrection);
  return true;
}

std::optional<Face> CRoboticInstrument::MeasureTrunnionCollimation() {
  return MeasurePointing(false, kTrunnionPointingFailed);
}

bool CRoboticInstrument::StoreCollimation() {
  FIMessage request(F_STORE_CORRECTION);
  bool stored = false;
  {
    const CWaitCursor waitCursor;
    stored = SendFIRequest(request);
  }
  if (stored) {
    PlayFeedbackSound(FeedbackSound::Success);
  } else {
    WriteTrafficLog("Failed to store collimation correction!");
    PlayFeedbackSound(FeedbackSound::Error);
  }
  return stored;
}

std::array<double, 3> CRoboticInstrument::GetCollimationStartValues() const {
  const CollimationValues values = m_collimation.Get();
  return {values.m_BeginCollErrorH, values.m_BeginCollErrorV, values.m_BeginTrunnionErr};
}

std::array<double, 3> CRoboticInstrument::GetCollimationEndValues() const {
  const CollimationValues values = m_collimation.Get();
  return {values.m_FinalCollErrorH, values.m_FinalCollErrorV, values.m_FinalTrunnionErr};
}

namespace {

constexpr std::uint8_t kMarlinTrackerCorrection = 3;
constexpr std::uint8_t kQSeriesTrackerCorrection = 2;
/// The tracker is collimated on a target at least this far; nearer ones are refused, or asked about.
constexpr double kNearestTrackerTarget = 20;
constexpr double kNearestSureTrackerTarget = 90;
constexpr double kFeetPerMetre = 3.280839895013123;

constexpr TextId kTrackerNotStarted{1435};
constexpr TextId kTrackerNoResult{1436};
constexpr TextId kTrackerPointingFailed{1439};
constexpr TextId kTrackerAim{1433};
constexpr TextId kTrackerNearTarget{1455};
constexpr TextId kGoOn{1442};
constexpr TextId kTrackerTooNear{1705};
constexpr TextId kTrackerNoDistance{1706};
constexpr TextId kTrackerTooNearForResult{1704};

/// The instrument's warnings on a tracker collimation, by its last error: shown, and whether to go on asked.
struct TrackerWarning {
  int m_error;
  TextId m_text;
};
constexpr std::array kMarlinTrackerWarnings{TrackerWarning{14, TextId{1125}}, TrackerWarning{18, TextId{1444}},
                                            TrackerWarning{37, TextId{1661}}, TrackerWarning{38, TextId{1662}}};
constexpr std::array kQSeriesTrackerWarnings{TrackerWarning{18, TextId{1444}}, TrackerWarning{19, TextId{1443}},
                                             TrackerWarning{20, TextId{1445}}};
/// Errors after which the result is only told of, and the collimation goes on.
constexpr std::array kTrackerNotices{std::pair{46, TextId{1699}}, std::pair{47, TextId{1700}}};
constexpr int kTooNearError = 18;

QString DistanceText(double metres) {
  return UsesFeet() ? Format("%.1f ", metres * kFeetPerMetre) + LoadResourceString(kFeetUnit)
                    : Format("%.1f ", metres) + LoadResourceString(kMetresUnit);
}

QString HorizonLimitText() {
  return LoadResourceString(UsesGons() ? kHorizonLimitGons : kHorizonLimitDegrees);
}

QString NearestTrackerTargetText() {
  return UsesFeet() ? QStringLiteral("66 ") + LoadResourceString(kFeetUnit)
                    : QStringLiteral("20 ") + LoadResourceString(kMetresUnit);
}

bool AskToGoOn(const QString& text) {
  PlayFeedbackSound(FeedbackSound::Warning);
  return MessageBoxTextType(text + "\n\n" + LoadResourceString(kGoOn), MessageStyle::YesNo | MessageStyle::Warning) ==
         DialogResult::Yes;
}

bool Refuse(const QString& text) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(text, MessageStyle::Error);
  return false;
}

}  // namespace

bool CRoboticInstrument::StartTrackerCollimation() {
  if (!IsConnected()) return false;
  if (IsMarlinDriver()) {
    m_collimation.Update([](CollimationValues& values) {
      values.m_BeginTrackerMPixelX = values.m_BeginTrackerMPixelY = kUnset;
      values.m_EndTrackerMPixelX = values.m_EndTrackerMPixelY = kUnset;
    });
  }
  for (std::atomic<int>& mark : m_collimationMarks) mark = 0;
  SetLastError(InstError::None);
  (void)Exchanging([this] { return CancelCollimation(); });
  m_collimationKind = CollimationKind::Tracker;
  if (!Exchanging([this] {
        return Stop() && qxStartCollimation(IsMarlinDriver() ? kMarlinTrackerCorrection : kQSeriesTrackerCorrection);
      })) {
    m_collimationKind = CollimationKind::None;
    return Refuse(LoadResourceString(kTrackerNotStarted));
  }
  return true;
}

QString CRoboticInstrument::TargetAdviceText() {
  return Format(LoadResourceString(kTrackerAim), NearTargetText(), HorizonLimitText());
}

QString CRoboticInstrument::TrackerPointingFailedText() {
  return Format(LoadResourceString(kTrackerPointingFailed), HorizonLimitText(), NearTargetText());
}

bool CRoboticInstrument::AcceptTrackerTarget(double distance) {
  // A pointing whose distance never came has no target to judge, with either driver.
  if (!IsSet(distance)) return Refuse(LoadResourceString(kTrackerNoDistance));
  if (IsMarlinDriver()) {
    if (distance <= kShortestDistance) return Refuse(LoadResourceString(kTrackerNoDistance));
    if (distance < kNearestTrackerTarget) {
      return Refuse(Format(LoadResourceString(kTrackerTooNear), DistanceText(distance), NearestTrackerTargetText()));
    }
  }
  if (distance < kNearestSureTrackerTarget) {
    return AskToGoOn(Format(LoadResourceString(kTrackerNearTarget), DistanceText(distance)));
  }
  return true;
}

bool CRoboticInstrument::ConfirmTrackerVerdict(double distance) {
  const int error = static_cast<int>(GetLastErrorCode());
  if (IsMarlinDriver()) {
    for (const auto& [notice, text] : kTrackerNotices) {
      if (error != notice) continue;
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxByIdType(text, MessageStyle::Information);
      return true;
    }
  }
  const std::span<const TrackerWarning> warnings =
      IsMarlinDriver() ? std::span<const TrackerWarning>(kMarlinTrackerWarnings) : kQSeriesTrackerWarnings;
  for (const TrackerWarning& warning : warnings) {
    if (error != warning.m_error) continue;
    if (IsMarlinDriver() && error == kTooNearError && distance >= kShortestDistance &&
        distance < kNearestTrackerTarget) {
      return Refuse(Format(LoadResourceString(kTrackerTooNearForResult), NearestTrackerTargetText()));
    }
    return AskToGoOn(LoadResourceString(warning.m_text));
  }
  return true;
}

bool CRoboticInstrument::AwaitTrackerVerdict() {
  // The instrument is held while it works out its result.
  if (!Exchanging([this] {
        return TakeEvent(m_FinishCollimationEvent, LinkGoneEvent(),
                         (IsMarlinDriver() ? kMarlinWaits : kQSeriesWaits).m_result);
      })) {
    return Refuse(LoadResourceString(kTrackerNoResult));
  }
  if (!ConfirmTrackerVerdict(m_collimation.Get().m_measureCorrectionDistance)) return false;
  if (GetLastErrorCode() == InstError::None && GetLatestDataRecord().m_idleZenithAngle >= kPi) {
    // The instrument goes back to face one, where the surveyor began.
    PlayFeedbackSound(FeedbackSound::SecondError);
    (void)Exchanging([this] { return ChangeFaceForCorrection(true); });
  }
  return true;
}

}  // namespace instruments
