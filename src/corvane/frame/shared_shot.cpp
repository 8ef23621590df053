#include "corvane/frame/shared_shot.h"

#include <array>
#include <cmath>

#include "corvane/controls/action_dialog.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/levelling_method.h"
#include "corvane/frame/application.h"
#include "corvane/frame/command_ids.h"
#include "corvane/frame/operating_modes.h"
#include "corvane/frame/preconditions.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/levelling/ui/level_manual_shot.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/routines/ui/manual_shot.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "devices/inst_header.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 10ms;
constexpr double kOneArcSecond = 4.84813681109536e-6;
constexpr double kShortestDistance = 0.001;

constexpr TextId kPortUnavailable{1308};
constexpr TextId kReplyTooShort{3457};
constexpr TextId kAnnouncedByDriver{4715};
constexpr TextId kMeasurementRefused{2495};
constexpr TextId kShotFailed{3540};
constexpr TextId kValueMissing{2968};
constexpr TextId kNeedsDistances{3090};
constexpr TextId kNoInstrument{2079};

/// By InstError, from 1 to 14.
constexpr std::array<TextId, 15> kErrorTexts{TextId{},     kNoInstrument, TextId{1909}, TextId{2496}, TextId{2819},
                                             TextId{1707}, TextId{1706},  TextId{3111}, TextId{3458}, TextId{2350},
                                             TextId{1223}, TextId{1908},  TextId{3325}, TextId{3459}, TextId{1559}};

bool IsSurveyingWithInstrument() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  return mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly;
}

bool ReduceWithCurrentSetup(CShotData& shot) {
  const CCorvaneDoc* document = GetJobDocument();
  return document && document->GetCurrentSetup().ReduceShot(shot);
}

/// The turn to a backsight announces no driver failures of its own, so such a failure is reported as any other.
enum class DriverAnnouncement { Reported, AsAnyFailure };

void ReportRefusal(InstrumentHandle instrument, bool showErrors,
                   DriverAnnouncement announcement = DriverAnnouncement::Reported) {
  InstError error = iGetLastError(instrument);
  if (error == InstError::AnnouncedByDriver && announcement == DriverAnnouncement::AsAnyFailure)
    error = InstError::None;
  if (error == InstError::SettingsNotSent) {
    MessageBoxByIdType(kPortUnavailable, MessageStyle::Error);
    return;
  }
  if (!showErrors) return;
  if (iGetCaps(instrument, InstCaps::ExplainsShotErrors)) return CCorvaneApp::ShowInstrumentError();
  switch (error) {
    case InstError::ReplyTooShort:
      MessageBoxByIdType(kReplyTooShort, MessageStyle::Error);
      break;
    case InstError::AnnouncedByDriver:
      MessageBoxByIdType(kAnnouncedByDriver, MessageStyle::Error);
      break;
    case InstError::MeasurementRefused:
      MessageBoxByIdType(kMeasurementRefused, MessageStyle::Error);
      break;
    case InstError::NoUsableValue:
      // A reply with a value outside what the instrument measures, named in the communications log.
      MessageBoxByIdType(kErrorTexts[static_cast<std::size_t>(error)], MessageStyle::Error);
      break;
    default:
      MessageBoxByIdType(kShotFailed, MessageStyle::Error);
      break;
  }
}

void CancelAndWait(InstrumentHandle instrument) {
  iCancelWait(instrument);
  while (iWaitingForAsyncOp(instrument)) Clock::Sleep(kPollInterval);
}

bool IsPartialShotInstrument(InstrumentHandle instrument) {
  // Laser rangefinders may leave out a value, which the surveyor then keys in.
  constexpr std::array kPartialShots{InstCaps{28}, InstCaps{29}, InstCaps{30}};
  return std::ranges::any_of(kPartialShots, [&](InstCaps caps) { return iGetCaps(instrument, caps) != 0; });
}

bool LacksWantedValue(const CShotData& shot) {
  return (shot.Wants(kShotHorizontalAngle) && std::abs(shot.m_horizontalAngle) < kOneArcSecond) ||
         (shot.Wants(kShotZenithAngle) && std::abs(shot.m_zenithAngle) < kOneArcSecond) ||
         (shot.Wants(kShotSlopeDistance) && std::abs(shot.m_slopeDistance) < kShortestDistance);
}

bool KeyIn(CShotData& shot) {
  CManualShot dialog;
  dialog.m_shot = shot;
  if (dialog.DoModal() != DialogResult::Ok) return false;
  shot = dialog.m_shot;
  return true;
}

bool IsLevelling() {
  return GetSettings().m_general.operatingMode == OperatingMode::Levelling;
}

/// In the levelling mode a manual instrument's shot is a keyed level reading: a staff reading and a distance, which
/// the shot carries as its vertical and horizontal distance and asks nothing more of.
bool KeyInLevelReading(CShotData& shot, const QString& prompt) {
  CLevelManualShot dialog(prompt);
  dialog.m_shot = shot;
  if (dialog.DoModal() != DialogResult::Ok) return false;
  shot = dialog.m_shot;
  shot.m_flags = 0;
  return true;
}

/// A level's or a total station's shot in the levelling mode becomes the last level reading.
void RecordLevelReading(const CShotData& shot) {
  const LevelMethod method = GetLevellingMethod(GetSettings());
  if (method == LevelMethod::ElectronicLevel) {
    CLevelManualShot::RecordElectronicReading(shot.m_verticalDistance, shot.m_horizontalDistance);
  } else if (method == LevelMethod::Trigonometric || method == LevelMethod::TrigonometricAlternating) {
    CLevelManualShot::RecordTrigReading(shot.m_zenithAngle, shot.m_slopeDistance, shot.m_verticalDistance,
                                        shot.m_horizontalDistance);
  }
}

/// What the caller does while the instrument measures: its dialog, or its point prompt. False when the prompt was
/// cancelled.
bool RunCallersPart(const ShotOptions& options) {
  if (options.callerDialog) {
    const DialogResult result = options.callerDialog->DoModal();
    if (options.callerResult) *options.callerResult = result;
    return true;
  }
  return !options.point || JobPointStore(*GetJobDocument()).PromptForPointData(*options.point);
}

/// The remote control measures, and returns when the surveyor has measured; false when it was closed without.
bool MeasureByRemoteControl(CShotData& shot, const ShotOptions& options) {
  if (!CheckOperatingMode(commands::kRemoteControl)) return false;
  const CCorvaneDoc* document = GetJobDocument();
  const bool toOwnTarget = options.variant && document && document->GetCurrentSetup().GetCurrentTarget();
  CRemoteControl dialog(JobHandle::OpenJob(), options.point ? options.point->m_name : options.pointName, toOwnTarget,
                        options.remoteOption);
  dialog.m_measuringAllowed = true;
  dialog.m_closeAfterMeasuring = true;
  dialog.m_resultShot = shot;
  dialog.m_caption = options.caption;
  if (dialog.DoModal() != DialogResult::Ok) return false;
  shot = dialog.m_resultShot;
  return true;
}

/// False when the surveyor cancelled the measurement or it failed.
bool WaitForShot(InstrumentHandle instrument, CShotData& shot, const ShotOptions& options) {
  CActionDialog progress;
  // Only the progress window: without one, for want of a window or of a current target, the action goes on to its end
  // unwatched, and its outcome is checked as ever.
  std::ignore = progress.RunAction(
      options.variant ? InstrumentAction::MeasuringWithBacksightHeight : InstrumentAction::Measuring, true);
  // Without a window the pump never reports a close, and the measurement runs to its end.
  while (iWaitingForAsyncOp(instrument)) {
    if (progress.PumpAndCheckClosed()) {
      CancelAndWait(instrument);
      return false;
    }
    Clock::Sleep(kPollInterval);
  }
  progress.Close();
  if (!CCorvaneApp::GetShotData(shot)) {
    ReportRefusal(instrument, options.showErrors);
    return false;
  }
  if (!shot.IsValid()) {
    MessageBoxByIdType(kValueMissing, MessageStyle::Error);
    return false;
  }
  return true;
}

}  // namespace

bool CCorvaneApp::TakeShotCore(CShotData& shot, const ShotOptions& options) {
  const InstrumentHandle instrument = iGetInstrument();
  AutoStopEdmByDestruct distanceMeter;
  bool keptOnRemoteControl = false;
  if (!SmartConnectActiveInstrument()) return false;
  if (iGetCaps(instrument, InstCaps::KeyedIn) && IsLevelling()) {
    if (!KeyInLevelReading(shot, options.caption) || !RunCallersPart(options)) return false;
  } else if (iGetCaps(instrument, InstCaps::KeyedIn)) {
    // The point prompt follows the keyed-in shot, as it would follow the start of a measurement.
    if (!KeyIn(shot) || !RunCallersPart(options)) return false;
  } else if (iGetCaps(instrument, InstCaps::RemoteControl) && !options.noRemote) {
    if (!MeasureByRemoteControl(shot, options) || !RunCallersPart(options)) return false;
    // A level run measured from the pole books its reading as any other measured one.
    if (IsLevelling()) RecordLevelReading(shot);
    keptOnRemoteControl = true;
  } else {
    if (shot.Wants(kShotDistances)) {
      StartDistanceMeter();
      distanceMeter.Arm();
    }
    if (!iShotAsync(instrument, shot.m_flags)) {
      ReportRefusal(instrument, options.showErrors);
      return false;
    }
    const bool partial = IsPartialShotInstrument(instrument);
    if (!partial && !RunCallersPart(options)) {
      CancelAndWait(instrument);
      return false;
    }
    if (!WaitForShot(instrument, shot, options)) return false;
    if (partial && ((LacksWantedValue(shot) && !KeyIn(shot)) || !RunCallersPart(options))) return false;
    if (IsLevelling()) RecordLevelReading(shot);
  }
  if (!shot.IsValid()) {
    MessageBoxByIdType(kValueMissing, MessageStyle::Error);
    return false;
  }
  // The remote control hands over only a shot that the surveyor kept there: he is not asked about it again.
  return keptOnRemoteControl ? HasValuesForMode(shot) : CheckShotForMode(shot);
}

bool CCorvaneApp::TakeShot(CShotData& shot, bool variant, bool showErrors, bool noRemote, bool remoteOption,
                           const QString& pointName) {
  return TakeShotCore(shot, {.showErrors = showErrors,
                             .noRemote = noRemote,
                             .variant = variant,
                             .remoteOption = remoteOption,
                             .pointName = pointName});
}

bool CCorvaneApp::TakeShotWithDialog(CShotData& shot, CDialogCE& dialog, DialogResult* result, bool variant,
                                     bool showErrors, bool remoteOption, const QString& pointName) {
  return TakeShotCore(shot, {.callerDialog = &dialog,
                             .callerResult = result,
                             .showErrors = showErrors,
                             .variant = variant,
                             .remoteOption = remoteOption,
                             .pointName = pointName});
}

bool CCorvaneApp::TakeShotWithNote(CShotData& shot, const QString& note, bool secondTarget, bool foresight,
                                   const QString& targetName) {
  return TakeShotCore(shot,
                      {.variant = secondTarget, .remoteOption = foresight, .pointName = targetName, .caption = note});
}

bool CCorvaneApp::TakeTraverseShot(CNewTrssPoint& point, bool variant, bool remoteOption, bool noRemote) {
  return TakeShotCore(point.m_shot, {.point = &point,
                                     .noRemote = noRemote,
                                     .variant = variant,
                                     .remoteOption = remoteOption,
                                     .pointName = point.m_name});
}

bool CCorvaneApp::TakeBacksightPointShot(double horizontalAngle, double zenithAngle, CShotData& shot, bool showErrors) {
  const InstrumentHandle instrument = iGetInstrument();
  if (iGetCaps(instrument, InstCaps::KeyedIn)) {
    if (!KeyIn(shot)) return false;
  } else if (!iGetCaps(instrument, InstCaps::RemoteLink)) {
    return false;
  } else if (!iTakeBackSightPointShot(instrument, horizontalAngle, zenithAngle, shot)) {
    ReportRefusal(instrument, showErrors, DriverAnnouncement::AsAnyFailure);
    return false;
  }
  // A shot that the grid cannot scale is left without its reduced values, which the backsight check shows unset; the
  // check shot it stores is reduced again from the raw one.
  std::ignore = ReduceWithCurrentSetup(shot);
  return true;
}

bool CCorvaneApp::GetShotData(CShotData& shot) {
  const InstrumentHandle instrument = iGetInstrument();
  if (!iGetShotData(instrument, shot)) return false;
  const CInstHeader* header = iGetInstrumentHeader(-1);
  // A shot that the grid cannot scale is left without its reduced values: the callers that take a shot refuse one
  // without a reduced distance with their message, and what is stored is reduced again from the raw shot.
  if (!header || header->GetType() != InstType::Level) std::ignore = ReduceWithCurrentSetup(shot);
  return true;
}

bool CCorvaneApp::GetShotDataContinuous(CShotData& shot) {
  const InstrumentHandle instrument = iGetInstrument();
  if (!iGetShotDataContinuous(instrument, shot)) return false;
  const CInstHeader* header = iGetInstrumentHeader(-1);
  // As for a single shot: one that the grid cannot scale has no reduced values, the live screens show it unset, and the
  // store reduces the raw shot again.
  if (!header || header->GetType() != InstType::Level) std::ignore = ReduceWithCurrentSetup(shot);
  return true;
}

void CCorvaneApp::ShowInstrumentError() {
  const auto code = static_cast<std::size_t>(iGetLastError(iGetInstrument()));
  if (code == 0) return;
  MessageBoxByIdType(code < kErrorTexts.size() ? kErrorTexts[code] : kNoInstrument, MessageStyle::Error);
}

bool CCorvaneApp::CheckShotForMode(CShotData shot) {
  return HasValuesForMode(shot) && AcceptShot(shot);
}

bool CCorvaneApp::HasValuesForMode(const CShotData& shot) {
  const InstrumentHandle instrument = iGetInstrument();
  if (IsSurveyingWithInstrument()) {
    const bool keyedIn = iGetCaps(instrument, InstCaps::KeyedIn) != 0;
    std::vector<double> needed;
    if (keyedIn && shot.Wants(kShotDistances)) {
      needed = {shot.m_reducedSlopeDistance, shot.m_slopeDistance, shot.m_horizontalDistance, shot.m_verticalDistance};
    } else if (!keyedIn && (shot.m_flags & kShotEverything) == kShotEverything) {
      needed = {shot.m_reducedSlopeDistance, shot.m_slopeDistance,      shot.m_reducedHorizontalAngle,
                shot.m_horizontalAngle,      shot.m_reducedZenithAngle, shot.m_zenithAngle,
                shot.m_horizontalDistance,   shot.m_verticalDistance};
    }
    if (!std::ranges::all_of(needed, [](double value) { return IsSet(value); })) {
      PlayFeedbackSound(FeedbackSound::Warning);
      MessageBoxByIdType(kNeedsDistances, MessageStyle::Error);
      return false;
    }
  }
  return true;
}

bool CCorvaneApp::AcceptShot(const CShotData& shot) {
  const InstrumentHandle instrument = iGetInstrument();
  return iCheckOnDRData(instrument, shot) || iPromptToKeepDRShot(instrument, shot);
}

}  // namespace corvane
