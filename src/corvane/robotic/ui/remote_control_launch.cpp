#include "corvane/robotic/ui/remote_control_launch.h"

#include "corvane/document/job_document.h"
#include "corvane/frame/application.h"
#include "corvane/frame/command_ids.h"
#include "corvane/frame/operating_modes.h"
#include "corvane/frame/preconditions.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/robotic/ui/remote_control_turn.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr TextId kNotRemotelyControlled{3024};
/// Turns by itself, but finds no prism: it is aimed from the turn dialog.
constexpr InstCaps kTurnsOnCommand{60};
constexpr auto kPoll = 10ms;
/// About two seconds for the angles of where the telescope points.
constexpr int kMostPolls = 201;

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

/// The instrument where the telescope points now, unset where that could not be read.
CShotData MeasurePointing() {
  CShotData shot(kShotAngles);
  shot.m_horizontalAngle = shot.m_zenithAngle = 0;
  const InstrumentHandle instrument = iGetInstrument();
  if (!iShotAsync(instrument, shot.m_flags)) return shot;
  for (int poll = 0; poll < kMostPolls && iWaitingForAsyncOp(instrument); ++poll) Clock::Sleep(kPoll);
  std::ignore = CCorvaneApp::GetShotData(shot);
  return shot;
}

}  // namespace

void RunBacksightRemoteControl(const JobHandle& handle, bool toBacksight, const QString& pointName) {
  if (!SmartConnectActiveInstrument()) return;
  if (!Can(InstCaps::RemoteControl)) return PlayFeedbackSound(FeedbackSound::Error);
  if (!CheckOperatingMode(commands::kRemoteControl)) return;

  CCorvaneDoc& job = handle.Document();
  CurrentSetup& setup = job.GetCurrentSetup();
  const BacksightTargetScope target(setup);
  QString name = pointName;
  if (name.isEmpty() && toBacksight) {
    const CPointRecord* backsight = setup.BacksightRecordExists() ? setup.GetBacksightPoint() : nullptr;
    name = backsight ? backsight->GetName() : job.GetNextPointName({});
  } else if (name.isEmpty()) {
    name = job.GetNextPointName(job.NextNames().currentPoint);
  }
  CRemoteControl dialog(handle, name, toBacksight, false);
  std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
}

void RunTurnFromLastShot(const JobHandle& job) {
  CShotData shot = iGetShotMsgData(iGetInstrument());
  shot.m_flags = kShotEverything;
  CRemoteControlTurn turn(job, shot);
  std::ignore = turn.DoModal();  // the screen keeps or drops its own work either way
}

void RunRemoteControlCommand(const JobHandle& job) {
  if (Can(InstCaps::RemoteControl) && Can(InstCaps::AutoLock)) {
    const CCorvaneDoc& document = job.Document();
    CRemoteControl dialog(job, document.GetNextPointName(document.NextNames().currentPoint), false, true);
    std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
  } else if (Can(InstCaps::CanTurn) && Can(kTurnsOnCommand)) {
    CRemoteControlTurn turn(job, MeasurePointing());
    std::ignore = turn.DoModal();  // the screen keeps or drops its own work either way
  } else {
    MessageBoxById(kNotRemotelyControlled);
  }
}

}  // namespace corvane
