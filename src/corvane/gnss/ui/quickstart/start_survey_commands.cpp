#include "corvane/gnss/ui/quickstart/start_survey_commands.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_prompts.h"
#include "corvane/document/job_document.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/frame/application.h"
#include "corvane/frame/device_selection.h"
#include "corvane/frame/main_frame.h"
#include "corvane/frame/main_view.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/gnss/ui/receivers/gnss_connection_prompt.h"
#include "corvane/gnss/ui/survey/gps_data_collection.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/projection_record.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr TextId kNetworkRoverCannotStart{4920};
constexpr TextId kNoAntiTheft{7539};
/// The receiver finds the format of the corrections it hears by itself, so that it may be set to the automatic one.
constexpr rtkReceiverCaps kDetectsIncomingFormat{39};

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

/// The job's base is complete and its positions reach the grid.
bool IsGnssBaseReady(const JobHandle& job) {
  return job.Setup().GetGnssSetup().IsGnssSetupComplete() &&
         job.Setup().GetProjectionEngine().HasUsableCoordinateSystem();
}

/// The active receiver is the job's rover, with its antenna.
bool IsGnssRoverReady(const JobHandle& job) {
  const GnssSetup& gnss = job.Setup().GetGnssSetup();
  return gnss.IsGnssRoverSetupComplete() && gnss.GetRoverReceiverName() == rtkGetActiveInstrumentName();
}

/// A job on a map projection whose base is recorded needs the projection itself before the wizard can place it.
bool HasProjectionForBase(const JobHandle& job) {
  CHvnProjection& engine = job.Setup().GetProjectionEngine();
  const bool onProjection = engine.GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::MapProjection);
  return !onProjection || !job.Setup().GetGnssSetup().HasGnssBase() || EnsureProjectionDefined(job);
}

void UpdateViewForMode() {
  if (CCorvaneApp* app = GetApp()) app->GetMainFrame().GetView().UpdateForOperatingMode();
}

void CollectFrom(const JobHandle& job, const QString& startName) {
  std::ignore = RunSolutionPage(new CGpsDataCollection(job, startName));
}

}  // namespace

void RunQuickStartGnssSurvey(const JobHandle& job) {
  // Connecting the rover again may end the job's survey, whose rover antenna the wizard still proposes.
  const CAntenna lastRoverAntenna = job.Setup().GetGnssSetup().m_roverAntenna;
  if (!PromptGnssConnection(GnssConnectionKind::RtkSurvey)) return;
  const EasyStartKind kind =
      job.Setup().GetGnssSetup().IsGnssSetupComplete() ? EasyStartKind::ContinueSurvey : EasyStartKind::Measure;
  GetSettings().SetActiveReceiverName(rtkGetActiveInstrumentName());
  if (!HasProjectionForBase(job)) return;
  {
    CGpsEasyStartSurveyWizard wizard(job, SetupModeForReceiver(rtkGetSetupType(ActiveReceiver())), kind);
    wizard.ProposeRoverAntenna(lastRoverAntenna);
    if (wizard.Run(0) != CGpsEasyStartSurveyWizard::kGoOn) {
      UpdateViewForMode();
      return;
    }
  }
  if (IsGnssBaseReady(job) || IsGnssRoverReady(job)) CollectFrom(job, GetGnssRoverStartName(job.Document()));
}

void RunStartGnssSurvey(const JobHandle& job) {
  if (rtkIsNetworkRover(ActiveReceiver())) {
    MessageBoxByIdType(kNetworkRoverCannotStart, MessageStyle::Error);
    return;
  }
  if (!PromptGnssConnection(GnssConnectionKind::Base)) {
    std::ignore = ActivateReceiver(GetSettings().GetActiveReceiverName());
    return;
  }
  const ReceiverHandle receiver = ActiveReceiver();
  GetSettings().SetActiveReceiverName(rtkGetActiveInstrumentName());
  if (rtkGetCorrectionFormat(receiver) == CorrectionFormat::Automatic &&
      rtkGetCaps(receiver, kDetectsIncomingFormat) == 0) {
    MessageBoxTextType(rtkGetErrorString(rtkReceiverError::NotSupported), MessageStyle::Error);
    return;
  }
  {
    CGpsEasyStartSurveyWizard wizard(job, EasyStartSetupMode::BaseAndRover, EasyStartKind::BaseSetup);
    std::ignore = wizard.Run(0);
  }
  if (IsGnssBaseReady(job)) CollectFrom(job, GetGnssRoverStartName(job.Document()));
}

void RunAntiTheftSwitch() {
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkGetCaps(receiver, rtkReceiverCaps::AntiTheft) == 0) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNoAntiTheft, MessageStyle::Error);
    return;
  }
  CRtkReceiverInfo info;
  if (!CheckRtkResult(rtkGetReceiverInfo(receiver, info))) return;
  bool on = false;
  if (!CheckRtkResult(rtkGetAntiTheftStatus(receiver, on))) return;
  // The switch's own dialog tells the surveyor how it went.
  std::ignore = on ? rtkDisableAntiTheft() : rtkEnableAntiTheft();
}

}  // namespace corvane
