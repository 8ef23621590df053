/*
 * Runs the adjustments of a robotic instrument from a settings page, with a dialog for the two
 * steps of the telescope's collimation. A page handler prepares the instrument, runs the procedure
 * and finishes through EndProcedure or EndProcedureWithoutTurning, which set the collimation kind
 * back to none. In the dialog, continuous angle shots run between the steps; Interrupt stops them,
 * runs Measure or ChangeFace and starts them again unless the dialog has ended. Once both faces
 * have equally many measurements, Result fetches the outcome and asks the surveyor, and the
 * dialog's answer tells RunOpticalCollimation whether to open the second step.
 */
#include "instruments/drivers/robotic/ui/robotic_collimation_pages.h"

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/exports/commands.h"
#include "instruments/instruments.h"
#include "instruments/library_settings.h"
#include "instruments/units.h"
#include "instruments/value_format.h"
#include "instruments/worker.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kQSeriesPage{20192};
constexpr DialogId kMarlinPage{20236};
constexpr ControlId kOptical{5172};
constexpr ControlId kTrunnionOnly{5170};
constexpr ControlId kTracker{5173};
constexpr ControlId kCompensatorCalibration{5169};
constexpr ControlId kCompensator{5282};

constexpr DialogId kDialog{20193};
constexpr ControlId kMeasure{5095};
constexpr ControlId kChangeFace{5096};
constexpr ControlId kFaceOneCount{5093};
constexpr ControlId kFaceTwoCount{5094};
// Paired by index with m_current: horizontal, vertical and trunnion axis error. Changing the order
// here would put the old values in the wrong fields.
constexpr std::array kCurrentValues{ControlId{5097}, ControlId{5100}, ControlId{5174}};
constexpr ControlId kInstruction{5130};

constexpr TextId kCollimationTitle{1063};
constexpr TextId kTrunnionTitle{1454};
constexpr TextId kCollimationInstruction{1447};
constexpr TextId kTrunnionInstruction{1451};
constexpr TextId kCollimationResult{1448};
constexpr TextId kTrunnionResult{1449};
constexpr TextId kGoOnToTrunnion{1452};
constexpr TextId kStoreAndEnd{1453};
constexpr TextId kAbandonQuestion{1432};
constexpr TextId kNoResult{1411};
constexpr TextId kPointingOff{1412};
constexpr TextId kCollimationFailed{1413};
constexpr TextId kTrunnionFailed{1414};
constexpr TextId kStored{1437};
constexpr TextId kNotStored{1446};
constexpr TextId kAngleDegrees{1713};
constexpr TextId kAngleGons{1714};
constexpr TextId kCancelQuestion{1640};
constexpr TextId kCollimationOutOfRange{1659};
constexpr TextId kTrunnionOutOfRange{1660};
constexpr TextId kMeasuring{1025};
constexpr TextId kChangingFace{1239};

// The outcomes that the instrument reports through the last error.
constexpr InstError kPointingError{18};
constexpr InstError kCollimationError{19};
constexpr InstError kTrunnionError{20};
constexpr InstError kOutOfRangeError{36};

constexpr FeedbackSound kStepSound{5};

constexpr TextId kCalibrationQuestion{1682};
constexpr TextId kCalibrating{1681};
constexpr TextId kCalibrated{1680};
constexpr TextId kCalibrationUnfinished{1683};
/// The tilt offset that the calibration finds.
constexpr std::uint8_t kTiltOffsetKind = 8;

/// What the instrument's failure of the compensator calibration means to the surveyor.
TextId CalibrationFailureText(int result) {
  // The caller comes here with results below 1. So 0 gets the default text 1667, as do negative
  // codes without a case, while -11 shares text 1673 with -2.
  switch (result) {
    case -1:
      return TextId{1672};
    case -2:
    case -11:
      return TextId{1673};
    case -3:
      return TextId{1684};
    case -4:
      return TextId{1683};
    default:
      return TextId{1667};
  }
}
// Added at the end of StopContinuousShots, so a measurement or a change of face begins at least
// one second after the key was pressed.
constexpr auto kSettleTime = 1s;

bool InGons() {
  return GetLibrarySettings().m_angleUnit == AngleUnit::Gons;
}

QString LimitAngle() {
  return LoadResourceString(InGons() ? kAngleGons : kAngleDegrees);
}

/// Runs one of the robotic operations under the instrument's lock.
template <class Operation>
auto RunRobotic(CRoboticInstrument& instrument, Operation operation) {
  // The downcast holds because the object handed to Run is the CRoboticInstrument that came in;
  // Run merely passes it on as its base class.
  return Run(&instrument, [&](CInstrument& locked) { return operation(static_cast<CRoboticInstrument&>(locked)); });
}

}  // namespace

// The page.

RoboticCollimationPage::RoboticCollimationPage(DialogId layout, CRoboticInstrument& instrument, bool collimating)
    : InstrumentSettingsPage(layout), m_robotic(instrument), m_collimating(collimating) {
  OnClick(kOptical, [this] { RunOpticalCollimation(true); });
  OnClick(kTracker, [this] { RunTrackerCollimation(); });
}

void RoboticCollimationPage::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  // The buttons serve only a screen opened for the collimation.
  EnableDlgItems({kOptical, kTrunnionOnly, kCompensator}, m_collimating);
  EnableDlgItem(kTracker, m_collimating && m_robotic.Has(InstCaps::AutoLock));
}

void RoboticCollimationPage::RunTrackerCollimation() {
  // The handlers check the flag themselves as well, so a procedure cannot start from a screen that
  // was opened for ordinary settings, whatever state its buttons are in.
  if (!m_collimating) return;
  PrepareTrackerCollimation();
  // The collimation takes the instrument for its exchanges only, and leaves it free while it asks the surveyor.
  m_robotic.ClearCancel();
  (void)m_robotic.RunTrackerCollimation();
  EndProcedure();
}

void RoboticCollimationPage::RunOpticalCollimation(bool bothSteps) {
  if (!m_collimating) return;
  PrepareOpticalCollimation(bothSteps);
  // Whatever is not a CCvMarlin is cast to CMorwickQx without a check. A further kind of robotic
  // instrument would need its own branch here before it could use this page.
  const bool marlin = dynamic_cast<CCvMarlin*>(&m_robotic) != nullptr;
  const auto runStep = [&](bool collimationStep) {
    if (marlin) return CCvMarlinCollimationsDlg(static_cast<CCvMarlin&>(m_robotic), collimationStep).DoModal();
    return CMorwickQxCollimationsDlg(static_cast<CMorwickQx&>(m_robotic), collimationStep).DoModal();
  };
  // With bothSteps true, the trunnion dialog opens only after the first one returned Ok; Cancel or
  // kAbandoned skips it. With bothSteps false, the first operand already decides, so the trunnion
  // dialog opens directly. In each case EndProcedure follows.
  if (!bothSteps || runStep(true) == DialogResult::Ok) (void)runStep(false);
  EndProcedure();
}

// For the compensator calibration, which turns the telescope back to its earlier pointing itself;
// a change of face would be a needless extra turn.
void RoboticCollimationPage::EndProcedureWithoutTurning() {
  (void)RunRobotic(m_robotic, [](CRoboticInstrument& instrument) {
    instrument.SetCollimationKind(CRoboticInstrument::CollimationKind::None);
    return instrument.CancelCollimation();
  });
}

// The answer to the cancel is dropped on purpose of the sequence: the kind is reset and the
// telescope turned even if there was nothing left to cancel.
void RoboticCollimationPage::EndProcedure() {
  (void)RunRobotic(m_robotic, [](CRoboticInstrument& instrument) {
    (void)instrument.CancelCollimation();
    instrument.SetCollimationKind(CRoboticInstrument::CollimationKind::None);
    return instrument.ChangeFaceForCorrection(true);
  });
}

CMorwickQxSettingsCollimation::CMorwickQxSettingsCollimation(CMorwickQx& instrument, bool collimating)
    : RoboticCollimationPage(kQSeriesPage, instrument, collimating), m_qseries(instrument) {
  OnClick(kCompensatorCalibration, [this] { OnCompensatorCalibration(); });
}

void CMorwickQxSettingsCollimation::OnInitDialog() {
  RoboticCollimationPage::OnInitDialog();
  EnableDlgItem(kCompensatorCalibration, m_collimating);
}

void CMorwickQxSettingsCollimation::OnCompensatorCalibration() {
  if (!m_collimating) return;
  // The instrument has to stop what it is doing first; if it does not, the calibration ends before
  // the surveyor is asked.
  if (!Run(&m_qseries, &CInstrument::Stop)) return;
  if (MessageBoxByIdType(kCalibrationQuestion, MessageStyle::OkCancel | MessageStyle::SecondIsDefault) !=
      DialogResult::Ok) {
    return;
  }
  // Where the telescope points, to point it there again afterwards.
  const RoboticDataRecord record = m_qseries.GetLatestDataRecord();
  std::optional<std::pair<double, double>> pointing;
  // Freshly measured angles come first, then the idle ones. If the record has neither, pointing
  // stays empty and pointBack leaves the telescope where the calibration ended.
  if (record.m_newAngles) pointing.emplace(record.m_horizontalAngle, record.m_zenithAngle);
  if (!pointing && record.m_newIdleAngles) pointing.emplace(record.m_idleHorizontalAngle, record.m_idleZenithAngle);
  const auto pointBack = [&] {
    if (pointing) (void)Run(&m_qseries, &CInstrument::TurnTo, pointing->first, pointing->second, 0);
  };

  std::optional<CWaitDialog> wait(std::in_place, kCalibrating);
  const int result = Run(&m_qseries, [](CInstrument& qseries) {
    return static_cast<CMorwickQx&>(qseries).qxStartCompensatorCollimation();
  });
  // A result of 1 or more counts as success. Below that the tilt offset is not tried, and the code
  // itself picks the message.
  if (result < 1) {
    EndProcedureWithoutTurning();
    pointBack();
    wait.reset();
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(CalibrationFailureText(result), MessageStyle::Error);
    return;
  }
  const bool offsetFound = Run(&m_qseries, [](CInstrument& qseries) {
    return static_cast<CMorwickQx&>(qseries).qxStartCompensatorTiltOffset(kTiltOffsetKind);
  });
  // Both outcomes of the tilt offset need the procedure ended and the telescope turned back, so
  // this comes before offsetFound is looked at.
  EndProcedureWithoutTurning();
  wait.reset();
  pointBack();
  // A tilt offset that the instrument refused, failed or never reported leaves the compensator uncalibrated.
  if (!offsetFound) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kCalibrationUnfinished, MessageStyle::Error);
    return;
  }
  MessageBoxById(kCalibrated);
}

CCvMarlinSettingsCollimation::CCvMarlinSettingsCollimation(CCvMarlin& instrument, bool collimating)
    : RoboticCollimationPage(kMarlinPage, instrument, collimating), m_marlin(instrument) {
  OnClick(kTrunnionOnly, [this] { RunOpticalCollimation(false); });
  OnClick(kCompensator, [this] { OnCompensatorCollimation(); });
}

// The track light goes off before the kind is set. The advice on the target is shown for the full
// collimation and left out when the trunnion axis is adjusted alone.
void CCvMarlinSettingsCollimation::PrepareOpticalCollimation(bool bothSteps) {
  (void)Run(&m_marlin, &CInstrument::TrackLight, false);
  m_marlin.SetCollimationKind(CRoboticInstrument::CollimationKind::Optical);
  if (bothSteps) MessageBoxTextType(CRoboticInstrument::TargetAdviceText(), MessageStyle::Information);
}

void CCvMarlinSettingsCollimation::PrepareTrackerCollimation() {
  m_marlin.SetCollimationKind(CRoboticInstrument::CollimationKind::Tracker);
  SwitchLaserPointerOff();
}

void CCvMarlinSettingsCollimation::SwitchLaserPointerOff() {
  // Changes the stored settings along with the pointer itself, so that the two agree. If the
  // settings already have it off, nothing is sent. This class does not switch it on again after
  // the procedure.
  MarlinSettings settings = m_marlin.Settings();
  if (!settings.m_edm.m_laserPointer) return;
  settings.m_edm.m_laserPointer = false;
  m_marlin.StoreSettings(settings);
  (void)Run(&m_marlin, &CInstrument::LaserPointer, ICLaserPointer::Off);
}

void CCvMarlinSettingsCollimation::OnCompensatorCollimation() {
  if (!m_collimating) return;
  (void)Run(&m_marlin, &CInstrument::TrackLight, false);
  m_marlin.SetCollimationKind(CRoboticInstrument::CollimationKind::Compensator);
  SwitchLaserPointerOff();
  // The calibration takes the instrument for its exchanges only, and leaves it free while it asks the surveyor.
  m_marlin.ClearCancel();
  (void)m_marlin.RunCompensatorCollimation();
  EndProcedure();
}

// The collimations dialog.

RoboticCollimationsDlg::RoboticCollimationsDlg(CRoboticInstrument& instrument, bool collimationStep)
    : CDialogCEShared(kDialog), m_instrument(instrument), m_collimationStep(collimationStep) {
  // The buttons go through Interrupt, as the instrument's keys do in OnInstrumentKey, because a
  // step must not run while the continuous shots have the instrument.
  OnClick(kMeasure, [this] { Interrupt(&RoboticCollimationsDlg::Measure); });
  OnClick(kChangeFace, [this] { Interrupt(&RoboticCollimationsDlg::ChangeFace); });
  OnMessage(InstrumentAutoMessage(), &RoboticCollimationsDlg::OnInstrumentKey);
  // The two steps are separate dialogs that count from zero, so the marks from the step before are
  // cleared here.
  if (IsMarlin()) m_instrument.SetCollimationMarks(0, 0);
}

bool RoboticCollimationsDlg::IsMarlin() const {
  return dynamic_cast<const CCvMarlin*>(&m_instrument) != nullptr;
}

QString RoboticCollimationsDlg::AngleText(double radians) const {
  constexpr int kQSeriesDecimals = 4;
  // A Marlin's errors are shown with one decimal more than a Q-Series's, in the old values and the
  // new result alike.
  constexpr int kMarlinDecimals = 5;
  return FormatAngleValue(RadiansToSignedAngleUnit(radians), TextStyle::Display,
                          IsMarlin() ? kMarlinDecimals : kQSeriesDecimals, Localize::Yes);
}

void RoboticCollimationsDlg::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  // The laser pointer would be measured instead of the target.
  if (auto* marlin = dynamic_cast<CCvMarlin*>(&m_instrument)) {
    MarlinSettings settings = marlin->Settings();
    if (settings.m_edm.m_laserPointer) {
      settings.m_edm.m_laserPointer = false;
      marlin->StoreSettings(settings);
      (void)Run(marlin, &CInstrument::LaserPointer, ICLaserPointer::Off);
    }
    (void)Run(marlin, &CInstrument::SetEdmType, TargetTypes::Prism);
  } else if (auto* qseries = dynamic_cast<CMorwickQx*>(&m_instrument)) {
    // The Q-Series page has no preparation of its own, so this is where its pointer is switched
    // off before the first measurement.
    QSeriesSettings settings = qseries->Settings();
    if (settings.m_directReflex.m_laserPointer) {
      settings.m_directReflex.m_laserPointer = false;
      qseries->StoreSettings(settings);
      (void)RunRobotic(*qseries, [](CRoboticInstrument& robotic) { return robotic.SwitchLaserPointerOff(); });
    }
  }
  SetWindowText(LoadResourceString(m_collimationStep ? kCollimationTitle : kTrunnionTitle));
  if (m_collimationStep) {
    // The start takes the instrument for its exchanges only, and leaves it free while it tells the surveyor.
    m_instrument.ClearCancel();
    (void)m_instrument.StartHVCollimation();
  } else if (IsMarlin()) {
    (void)RunRobotic(m_instrument, [](CRoboticInstrument& robotic) { return robotic.StartTrunnionCollimation(); });
  }
  // Read after the start above. These are the old errors that Result later shows beside the new
  // ones, so they must not be overwritten while the dialog is open.
  m_current = m_instrument.GetCollimationStartValues();
  for (std::size_t i = 0; i < m_current.size(); ++i) {
    // An error that the instrument has not reported is shown as zero, here and in the result text.
    if (!IsSet(m_current[i])) m_current[i] = 0;
    SetDlgItemText(kCurrentValues[i], AngleText(m_current[i]));
  }
  SetDlgItemText(kInstruction, FormatResourceStringValue(
                                   m_collimationStep ? kCollimationInstruction : kTrunnionInstruction, LimitAngle()));
  EnableDlgItem(kChangeFace, m_instrument.Has(InstCaps::CanTurn));
  // The claim needs the window's handle, so it is made here and not in the constructor. It is in
  // place before the shots start.
  m_eventClaim.emplace(GetHandle());
  StartContinuousShots();
}

void RoboticCollimationsDlg::OnDestroy() {
  // If the dialog ended inside a step, Interrupt had already stopped the shots and not started
  // them again. The flag is then false, and the stop with its one-second pause is not repeated.
  if (m_shooting) StopContinuousShots();
  m_eventClaim.reset();
  CDialogCEShared::OnDestroy();
}

void RoboticCollimationsDlg::OnCancel() {
  if (IsMarlin()) {
    // One measurement in either face is enough for the question: counts of 1 and 0 ask, 0 and 0
    // close at once. The Q-Series closes without asking.
    if (m_faceOneCount + m_faceTwoCount > 0) {
      PlayFeedbackSound(kStepSound);
      if (MessageBoxByIdType(kCancelQuestion, MessageStyle::YesNo | MessageStyle::SecondIsDefault) !=
          DialogResult::Yes) {
        return;
      }
    }
    (void)Run(&m_instrument, &CInstrument::SetEdmType, TargetTypes::Prism);
  }
  CDialogCEShared::OnCancel();
}

void RoboticCollimationsDlg::OnInstrumentKey(Param event, Param) {
  // Events other than these two keys are ignored.
  if (event == InstrumentEvent::MeasureKey) Interrupt(&RoboticCollimationsDlg::Measure);
  if (event == InstrumentEvent::ChangeFaceKey) Interrupt(&RoboticCollimationsDlg::ChangeFace);
}

// Runs a step with the instrument to itself. A press that comes while the shots are stopped is
// dropped, not queued, so steps cannot nest. HasEnded is checked afterwards because Measure may
// have ended the dialog, and shots started then would outlive their purpose.
void RoboticCollimationsDlg::Interrupt(void (RoboticCollimationsDlg::*step)()) {
  if (!m_shooting) return;  // A key was pressed in the middle of a step.
  StopContinuousShots();
  (this->*step)();
  if (!HasEnded()) StartContinuousShots();
}

void RoboticCollimationsDlg::StartContinuousShots() {
  // The result of the start becomes the flag that Interrupt and OnDestroy go by.
  m_shooting = iTakeAsyncShotContinuous(&m_instrument, kShotAngles);
}

void RoboticCollimationsDlg::StopContinuousShots() {
  const CWaitCursor waitCursor;
  // Cleared before the waits, so that a key handled from here on is turned away by Interrupt. The
  // order below matters too: the wait is cancelled, the worker runs out, and only then is the
  // operation reported as stopped.
  m_shooting = false;
  iCancelWait(&m_instrument);
  m_instrument.Worker().WaitUntilIdle();
  iAsyncOpStopped(&m_instrument);
  Clock::Sleep(kSettleTime);
}

void RoboticCollimationsDlg::ChangeFace() {
  // The button is disabled for an instrument that cannot turn, but the key event can still lead
  // here.
  if (!m_instrument.Has(InstCaps::CanTurn)) return PlayFeedbackSound(FeedbackSound::Error);
  const CWaitDialog wait(kChangingFace);
  const bool turned =
      RunRobotic(m_instrument, [](CRoboticInstrument& robotic) { return robotic.ChangeFaceForCorrection(false); });
  PlayFeedbackSound(turned ? kStepSound : FeedbackSound::Error);
}

std::optional<DialogResult> RoboticCollimationsDlg::ErrorAfterPointing() {
  // Which code counts as a failure depends on the step: 19 in the collimation step, 20 in the
  // trunnion step, while 36 (out of range) counts in both. A 20 during the collimation step
  // therefore passes as no error.
  const InstError error = m_instrument.GetLastErrorCode();
  const bool failed = error == (m_collimationStep ? kCollimationError : kTrunnionError);
  if (!failed && error != kOutOfRangeError) return {};
  const TextId message = failed ? (m_collimationStep ? kCollimationFailed : kTrunnionFailed)
                                : (m_collimationStep ? kCollimationOutOfRange : kTrunnionOutOfRange);
  MessageBoxById(message);
  // Cleared so that the next pointing is not judged by this one's error. Measure tests only
  // whether there is a return value, so the dialog stays open and the counts stay as they are.
  m_instrument.SetLastError(InstError::None);
  return DialogResult::Cancel;
}

void RoboticCollimationsDlg::Measure() {
  std::optional<Face> face;
  {
    const CWaitDialog wait(kMeasuring);
    // The pointing takes the instrument for its exchange only, and leaves it free while it asks the surveyor.
    m_instrument.ClearCancel();
    face = m_collimationStep ? m_instrument.MeasureHVCollimation() : m_instrument.MeasureTrunnionCollimation();
  }
  if (!face) return;  // The driver has told why.
  // The Marlin reports a pointing that it could not use; that one is not counted.
  if (IsMarlin() && ErrorAfterPointing()) return;

  if (face == Face::One) {
    SetDlgItemText(kFaceOneCount, QString::number(++m_faceOneCount));
  } else {
    SetDlgItemText(kFaceTwoCount, QString::number(++m_faceTwoCount));
  }
  if (IsMarlin()) m_instrument.SetCollimationMarks(m_faceOneCount, m_faceTwoCount);
  // A result is due whenever the counts are equal. After 1 and 0 the surveyor goes on; at 1 and 1
  // Result is asked. If that gives nothing, the next measurement makes 2 and 1, and the result is
  // asked for again at 2 and 2.
  if (m_faceOneCount == m_faceTwoCount) {
    if (const std::optional<DialogResult> result = Result()) return EndDialog(*result);
  }
  PlayFeedbackSound(kStepSound);
}

std::optional<DialogResult> RoboticCollimationsDlg::ErrorAfterResult() {
  const InstError error = m_instrument.GetLastErrorCode();
  const auto fail = [](TextId message) {
    MessageBoxById(message);
    return DialogResult::Cancel;
  };
  // The two instruments are judged by different codes: the Marlin by the step's own error and the
  // out-of-range error, the Q-Series by the pointing error and then the step's own.
  if (IsMarlin()) {
    if (error == (m_collimationStep ? kCollimationError : kTrunnionError)) {
      return fail(m_collimationStep ? kCollimationFailed : kTrunnionFailed);
    }
    if (error == kOutOfRangeError) return fail(m_collimationStep ? kCollimationOutOfRange : kTrunnionOutOfRange);
    return {};
  }
  if (error == kPointingError) {
    MessageBoxById(kPointingOff);
    // After the collimation step the instrument's result still stands.
    if (m_collimationStep) return {};
    return DialogResult::Cancel;
  }
  if (error == (m_collimationStep ? kCollimationError : kTrunnionError)) {
    return fail(m_collimationStep ? kCollimationFailed : kTrunnionFailed);
  }
  return {};
}

std::optional<DialogResult> RoboticCollimationsDlg::Result() {
  bool arrived = false;
  {
    const CWaitCursor waitCursor;
    arrived = RunRobotic(m_instrument, [this](CRoboticInstrument& robotic) {
      return m_collimationStep ? robotic.WaitHVCollimationResult() : robotic.WaitTrunnionCollimationResult();
    });
  }
  // No result within the driver's wait ends the dialog with Cancel, so after the first step the
  // trunnion step is not opened.
  if (!arrived) {
    MessageBoxById(kNoResult);
    return DialogResult::Cancel;
  }
  if (const std::optional<DialogResult> refused = ErrorAfterResult()) return refused;

  const auto [horizontal, vertical, trunnion] = m_instrument.GetCollimationEndValues();
  // A result that the instrument has not reported in full is not offered; the surveyor measures on.
  if (!IsSet(horizontal) || !IsSet(vertical)) return {};
  QString text;
  if (m_collimationStep) {
    text = FormatResourceStringValue(kCollimationResult, AngleText(m_current[0]), AngleText(m_current[1]),
                                     AngleText(horizontal), AngleText(vertical));
  } else {
    if (!IsSet(trunnion)) return {};
    text = FormatResourceStringValue(kTrunnionResult, AngleText(m_current[0]), AngleText(m_current[1]),
                                     AngleText(m_current[2]), AngleText(horizontal), AngleText(vertical),
                                     AngleText(trunnion));
  }
  {
    // The telescope is turned with the same argument as in EndProcedure, before the question, so
    // it is already back when the surveyor reads the result.
    const CWaitDialog wait(kChangingFace);
    (void)RunRobotic(m_instrument, [](CRoboticInstrument& robotic) { return robotic.ChangeFaceForCorrection(true); });
  }
  return m_collimationStep ? AskCollimationResult(text) : AskTrunnionResult(text);
}

bool RoboticCollimationsDlg::Store() {
  return RunRobotic(m_instrument, [](CRoboticInstrument& robotic) { return robotic.StoreCollimation(); });
}

std::optional<DialogResult> RoboticCollimationsDlg::AskCollimationResult(const QString& text) {
  // Repeats the question until there is a decision: answering No to the abandon question brings
  // the result back, so a mistaken Cancel does not lose the measurements.
  while (true) {
    PlayFeedbackSound(kStepSound);
    const DialogResult answer = MessageBoxTextWithLabels(
        text, MessageStyle::YesNoCancel, LoadResourceString(kGoOnToTrunnion), LoadResourceString(kStoreAndEnd));
    if (answer == DialogResult::Yes) {
      // The Marlin keeps this step's result before the trunnion axis; the Q-Series stores both at the end.
      if (IsMarlin()) (void)Store();
      // The one answer that makes RunOpticalCollimation open the trunnion dialog.
      return DialogResult::Ok;
    }
    if (answer == DialogResult::No) {
      const bool stored = Store();
      if (!IsMarlin()) PlayFeedbackSound(stored ? FeedbackSound::Success : FeedbackSound::Error);
      MessageBoxById(stored ? kStored : kNotStored);
      // Cancel is returned even after a successful store, because the surveyor chose to end here
      // and Ok would lead on to the trunnion axis.
      return DialogResult::Cancel;
    }
    // An answer that is none of the three buttons ends the dialog at once, without the abandon
    // question.
    if (answer != DialogResult::Cancel) return kAbandoned;
    if (MessageBoxByIdType(kAbandonQuestion, MessageStyle::YesNo | MessageStyle::SecondIsDefault) ==
        DialogResult::Yes) {
      return kAbandoned;
    }
  }
}

std::optional<DialogResult> RoboticCollimationsDlg::AskTrunnionResult(const QString& text) {
  // Works like the question after the first step, but Ok stores directly, as no step follows.
  while (true) {
    if (MessageBoxTextType(text, MessageStyle::OkCancel) == DialogResult::Ok) {
      const bool stored = Store();
      PlayFeedbackSound(stored ? FeedbackSound::Success : FeedbackSound::Error);
      MessageBoxById(stored ? kStored : kNotStored);
      // A failed store is reported as kAbandoned. RunOpticalCollimation ignores the answer of this
      // last step, so EndProcedure runs either way.
      return stored ? DialogResult::Ok : kAbandoned;
    }
    if (MessageBoxByIdType(kAbandonQuestion, MessageStyle::YesNo | MessageStyle::SecondIsDefault) ==
        DialogResult::Yes) {
      return kAbandoned;
    }
  }
}

// The typed constructors make sure that the base class gets one of the two instruments its casts
// know.
CMorwickQxCollimationsDlg::CMorwickQxCollimationsDlg(CMorwickQx& instrument, bool collimationStep)
    : RoboticCollimationsDlg(instrument, collimationStep) {}

CCvMarlinCollimationsDlg::CCvMarlinCollimationsDlg(CCvMarlin& instrument, bool collimationStep)
    : RoboticCollimationsDlg(instrument, collimationStep) {}

}  // namespace instruments
