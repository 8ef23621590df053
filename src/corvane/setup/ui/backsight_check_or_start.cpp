// The check page of a setup that is in force: it turns a motorised instrument to what it checks, and back.

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/robotic/ui/remote_control_launch.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "corvane/setup/ui/instrument_steps.h"
#include "corvane/setup/ui/station_setup_backsight_check.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kCheckOrStartLayout{21105};
constexpr DialogId kPpmPage{21084};
constexpr DialogId kSetupTypePage{21006};
constexpr ControlId kResetCircle{460};
constexpr ControlId kRemoteControl{648};

constexpr TextId kSightBacksight{4308};
constexpr TextId kCircleNotSet{3539};
constexpr TextId kTurnBack{6814};
constexpr TextId kTurnBackYes{6815};
constexpr TextId kTurnBackNo{6816};

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

}  // namespace

CStationSetupBacksightCheckOrStart::CStationSetupBacksightCheckOrStart(const JobHandle& job,
                                                                       CStationSetupWizard* wizard)
    : CStationSetupBacksightCheck(job, wizard, kCheckOrStartLayout) {
  OnClick(kResetCircle, [this] { OnResetCircle(); });
  OnClick(kRemoteControl, [this] { RunBacksightRemoteControl(m_job, m_job.Setup().HasBacksightTarget()); });
}

void CStationSetupBacksightCheckOrStart::OnInitDialog() {
  CStationSetupBacksightCheck::OnInitDialog();
  // The reset button stays hidden until a check of the backsight has succeeded, so the circle is
  // not reset from a pointing that was never checked.
  ShowDlgItem(kResetCircle, false);
  if (m_hostedByStationCheck) ShowDlgItem(kIdWizardNext, false);
  ShowDlgItem(kRemoteControl, Can(InstCaps::RemoteControl));
}

void CStationSetupBacksightCheckOrStart::PostDestroy() {
  // Covers leaving the page by a way other than Next: the instrument goes back without a question,
  // since there is no page left to stay on. After Next m_turned is already false and this does
  // nothing.
  TurnBack(false);
  CStationSetupBacksightCheck::PostDestroy();
}

PageChoice CStationSetupBacksightCheckOrStart::OnWizardNext() {
  if (!TurnBack(true)) return kStayOnPage;
  // Cleared even when the surveyor chose to leave the instrument where it is, as PostDestroy would
  // otherwise turn it back against that answer.
  m_turned = false;
  return GetSettings().m_surveying.promptForPpmInStationSetupWizard ? kPpmPage : kSetupTypePage;
}

bool CStationSetupBacksightCheckOrStart::CanResetCircle() const {
  return !Can(InstCaps::CircleCannotBeSet);
}

bool CStationSetupBacksightCheckOrStart::MeasureAngleCheck() {
  if (!CStationSetupBacksightCheck::MeasureAngleCheck()) return false;
  if (CanResetCircle()) ShowDlgItem(kResetCircle);
  return true;
}

bool CStationSetupBacksightCheckOrStart::MeasureFullCheck() {
  CurrentSetup& setup = m_job.Setup();
  // The code below reads the backsight point's name from the setup, so a setup without a backsight
  // record takes the base class's check instead.
  if (!setup.BacksightRecordExists()) return CStationSetupBacksightCheck::MeasureFullCheck();
  m_results.DeleteAllLines();
  // Has to live until the shot is taken and reported, so that both use the backsight's target.
  const BacksightTargetScope target(setup);
  CShotData shot(kShotEverything);
  if (Can(InstCaps::CanTurn) && Can(InstCaps::RemoteLink)) {
    if (!TakeBacksightShot(shot)) return false;
  } else {
    // The result is ignored on purpose: where the instrument cannot turn itself, the surveyor aims
    // and the shot goes ahead. Instruments with a remote link take the other branch, because
    // TurnToPoint refuses them.
    TurnToPoint(setup.GetBacksightPoint()->GetName());
    if (!TakeShotOfBacksight(shot)) return false;
  }
  ReportFullCheck(shot, true);
  if (CanResetCircle()) ShowDlgItem(kResetCircle);
  return true;
}

bool CStationSetupBacksightCheckOrStart::MeasurePointCheck() {
  TurnToPoint(m_pointName);
  if (!CStationSetupBacksightCheck::MeasurePointCheck()) return false;
  // The instrument now points at the checked point, while OnResetCircle would give the circle the
  // backsight's value.
  ShowDlgItem(kResetCircle, false);
  return true;
}

// Turns to a point of the job and notes where the instrument pointed before. False when the point
// is unknown, the instrument cannot be turned from here, its pointing cannot be read or no circle
// reading can be worked out; callers treat that as aiming by hand.
bool CStationSetupBacksightCheckOrStart::TurnToPoint(const QString& name) {
  const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(name);
  if (!point || !Can(InstCaps::CanTurn) || Can(InstCaps::RemoteLink)) return false;
  CShotData pointing(kShotAngles);
  {
    const CWaitCursor wait;
    if (!iTakeShot(iGetInstrument(), pointing)) return false;
  }
  // Kept from the first turn only, so that several checks still lead back to the start: from 10°
  // to one point at 50° and another at 120°, TurnBack returns to 10°.
  if (!IsSet(m_firstCircle)) {
    m_firstCircle = pointing.m_horizontalAngle;
    m_firstZenith = pointing.m_zenithAngle;
  }
  m_lastZenith = pointing.m_zenithAngle;
  // Set before the turn is tried, so that a turn that stops halfway is undone too.
  m_turned = true;

  const CurrentSetup& setup = m_job.Setup();
  const bool toBacksight = setup.HasBacksightTarget() && setup.GetBacksightPoint() == point;
  if (const auto readings = GetCircleAndZenithToPoint(setup, *point, toBacksight);
      readings && IsSet(readings->zenith)) {
    TurnInstrumentTo(readings->circle, readings->zenith);
    return true;
  }
  // Without a zenith to the point, the direction alone is turned and the telescope keeps its
  // present zenith.
  const std::optional<double> circle = GetCircleToPoint(setup, *point);
  if (!circle) return false;
  TurnInstrumentTo(*circle, m_lastZenith);
  return true;
}

// False only when the surveyor cancels. A refused or failed turn still gives true, so that an
// instrument that does not respond cannot hold the surveyor on the page.
bool CStationSetupBacksightCheckOrStart::TurnBack(bool ask) {
  if (!m_turned || !Can(InstCaps::CanTurn)) return true;
  if (ask) {
    const DialogResult answer =
        MessageBoxByIds(kTurnBack, MessageStyle::YesNoCancel | MessageStyle::Question, kTurnBackYes, kTurnBackNo);
    if (answer == DialogResult::Cancel) return false;
    if (answer == DialogResult::No) return true;
  }
  if (!TurnInstrumentTo(m_firstCircle, m_firstZenith)) return true;
  m_turned = false;
  // Forgotten after a successful return, so that the next check records a new starting pointing.
  m_firstCircle = m_firstZenith = kUnset;
  return true;
}

void CStationSetupBacksightCheckOrStart::OnResetCircle() {
  if (MessageBoxByIdType(kSightBacksight, MessageStyle::OkCancel) != DialogResult::Ok) return;
  CurrentSetup& setup = m_job.Setup();
  const double circle = setup.GetBacksightCircle();
  if (!Can(InstCaps::KeyedIn)) {
    const CWaitCursor wait;
    // The order matters: face 1 is confirmed, the instrument takes the circle, and the setup is
    // reoriented last. A failure on the way returns with the setup unchanged.
    if (!IsInstrumentFace1()) return;
    if (!iSetCircle(iGetInstrument(), circle)) {
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxById(kCircleNotSet);
      return;
    }
  }
  PlayFeedbackSound(FeedbackSound::Success);
  // The circle now reads the setup's own backsight circle, so the setup in force stays true to the instrument even
  // where it cannot be stored again; only the record of the reset would be missing.
  std::ignore = setup.ReorientStationSetup(circle);
}

}  // namespace corvane
