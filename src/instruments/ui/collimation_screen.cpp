/*
 * Runs a telescope or tracker collimation as a dialog that alternates between continuous angle
 * shots and single steps. Buttons and instrument keys both lead to Interrupt, which stops the
 * shots, runs Measure or ChangeFace, and starts the shots again unless the dialog has ended. The
 * flag m_shooting tells whether a step may begin. The two modes share this flow and differ in the
 * title and the CInstrument methods that ProcedureOf selects.
 */
#include "instruments/ui/collimation_screen.h"

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/exports/commands.h"
#include "instruments/instruments.h"
#include "instruments/worker.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{5076};
constexpr ControlId kFaceOneCount{5093};
constexpr ControlId kFaceTwoCount{5094};
constexpr ControlId kMeasure{5095};
constexpr ControlId kChangeFace{5096};
constexpr TextId kMeasuring{1025};
constexpr TextId kTelescopeTitle{1063};
constexpr TextId kTrackerTitle{1064};
constexpr TextId kChangingFace{1239};

constexpr int kAngleReadingMode = 100;
constexpr auto kSettleTime = 1s;
constexpr auto kFaceChangeTime = 5s;
constexpr FeedbackSound kStepDoneSound{5};

/// What differs between the two modes.
struct Procedure {
  TextId m_title;
  bool (CInstrument::*m_begin)();
  // Gives the face that was measured, or nothing when there was no result.
  std::optional<Face> (CInstrument::*m_measure)();
  bool (CInstrument::*m_finish)();
};

Procedure ProcedureOf(CCollimationDlg::Mode mode) {
  if (mode == CCollimationDlg::Mode::Tracker) {
    return {kTrackerTitle, &CInstrument::BeginTrackerCollimation, &CInstrument::MeasureTrackerCollimationPoint,
            &CInstrument::FinishTrackerCollimation};
  }
  return {kTelescopeTitle, &CInstrument::BeginCollimation, &CInstrument::MeasureCollimationPoint,
          &CInstrument::FinishCollimation};
}

}  // namespace

CCollimationDlg::CCollimationDlg(CInstrument& instrument, Mode mode)
    : CDialogCEShared(kLayout), m_instrument(instrument), m_mode(mode) {
  OnClick(kMeasure, [this] { Interrupt(&CCollimationDlg::Measure); });
  OnClick(kChangeFace, [this] { Interrupt(&CCollimationDlg::ChangeFace); });
  OnMessage(InstrumentAutoMessage(), &CCollimationDlg::OnInstrumentKey);
}

void CCollimationDlg::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  SetWindowText(LoadResourceString(ProcedureOf(m_mode).m_title));
  EnableDlgItem(kChangeFace, m_instrument.Has(InstCaps::CanTurn));
  // The procedure is begun before the shots start, so that this call doesn't meet a continuous
  // shot in progress.
  Run(&m_instrument, ProcedureOf(m_mode).m_begin);
  m_eventClaim.emplace(GetHandle());
  StartContinuousShots();
}

void CCollimationDlg::OnDestroy() {
  // The shots are not running if the dialog ended from within a step, as Interrupt doesn't restart
  // them then. Otherwise they must be stopped before the distance meter is.
  if (m_shooting) StopContinuousShots();
  m_eventClaim.reset();
  Run(&m_instrument, &CInstrument::StopDistanceMeter);
  CDialogCEShared::OnDestroy();
}

void CCollimationDlg::OnInstrumentKey(Param event, Param) {
  if (event == InstrumentEvent::MeasureKey) Interrupt(&CCollimationDlg::Measure);
  if (event == InstrumentEvent::ChangeFaceKey) Interrupt(&CCollimationDlg::ChangeFace);
}

void CCollimationDlg::Interrupt(void (CCollimationDlg::*step)()) {
  if (!m_shooting) return;  // A key was pressed in the middle of a step.
  StopContinuousShots();
  (this->*step)();
  // Measure may have closed the dialog, and shots started now would outlast the procedure.
  if (!HasEnded()) StartContinuousShots();
}

void CCollimationDlg::Measure() {
  if (!CountMeasurement()) return;

  // A count has just gone up, so equal counts can't both be zero. Measuring faces one, one, two,
  // two gives 1/0, 2/0, 2/1 and 2/2, and the last one finishes. If finishing fails, the dialog
  // stays open with its counts kept.
  if (m_faceOneCount == m_faceTwoCount) {
    const CWaitCursor waitCursor;
    if (!Run(&m_instrument, ProcedureOf(m_mode).m_finish)) return;
    EndDialog(DialogResult::Ok);
  }
  PlayFeedbackSound(kStepDoneSound);
}

bool CCollimationDlg::CountMeasurement() {
  const CWaitDialog wait(kMeasuring);
  const std::optional<Face> face = Run(&m_instrument, ProcedureOf(m_mode).m_measure);
  // The instrument's answer decides which count rises, so the surveyor need not say which face is
  // in use. An empty result equals neither face and leaves both counts alone.
  if (face == Face::One) SetDlgItemText(kFaceOneCount, QString::number(++m_faceOneCount));
  if (face == Face::Two) SetDlgItemText(kFaceTwoCount, QString::number(++m_faceTwoCount));
  return face.has_value();
}

void CCollimationDlg::ChangeFace() {
  // The button is disabled on such an instrument, but its change-face key still arrives here
  // through OnInstrumentKey.
  if (!m_instrument.Has(InstCaps::CanTurn)) return PlayFeedbackSound(FeedbackSound::Error);

  const CWaitDialog wait(kChangingFace);
  if (!Run(&m_instrument, &CInstrument::Stop)) return PlayFeedbackSound(FeedbackSound::Error);
  Run(&m_instrument, &CInstrument::FlipScope);
  // The fixed wait gives the telescope time to turn before the sound is played and Interrupt
  // resumes the angle shots.
  Clock::Sleep(kFaceChangeTime);
  PlayFeedbackSound(kStepDoneSound);
}

void CCollimationDlg::StartContinuousShots() {
  Run(&m_instrument, &CInstrument::SetMeasureModeCode, kAngleReadingMode);
  m_shooting = iTakeAsyncShotContinuous(&m_instrument, kShotAngles);
}

void CCollimationDlg::StopContinuousShots() {
  const CWaitCursor waitCursor;
  // Cleared first, so that Interrupt turns away a key that arrives during the rest of the stop.
  // The shot is then cancelled, and the worker must be idle before the operation is reported as
  // stopped and the next step uses the instrument.
  m_shooting = false;
  iCancelWait(&m_instrument);
  m_instrument.Worker().WaitUntilIdle();
  iAsyncOpStopped(&m_instrument);
  Clock::Sleep(kSettleTime);
}

}  // namespace instruments
