#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"

#include "corvane/controls/prompters/two_choice_prompt.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/gnss_survey_state.h"
#include "corvane/document/job_document.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/gnss/receivers/caster_requests.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/gnss/ui/receivers/gnss_connection_prompt.h"
#include "corvane/gnss/ui/receivers/gnss_link_connection.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr TextId kWizardTitle{3969};
constexpr TextId kNeedsCalibration{7873};
constexpr TextId kNoCoordinateSystem{7002};
constexpr TextId kNewBaseHeading{7003};
constexpr TextId kNewBaseDescription{7220};
constexpr TextId kRoverOnlyHeading{7057};
constexpr TextId kRoverOnlyDescription{7221};
constexpr TextId kConfirmRoverOnly{7056};
constexpr TextId kSameBaseHeading{7886};
constexpr TextId kSameBaseDescription{7887};
constexpr TextId kNewRoverQuestion{7321};
constexpr TextId kRoverSetUpWithoutSystem{7322};
constexpr TextId kNewRoverLabel{1268};
constexpr TextId kCancelLabel{3563};
constexpr TextId kRoverNotSetUpAgain{9480};

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

bool CanTransform(const CurrentSetup& setup) {
  return setup.GetProjectionEngine().HasUsableCoordinateSystem();
}

bool HasActiveTransformer(const CurrentSetup& setup) {
  return setup.GetProjectionEngine().HasActiveTransformer();
}

/// The active receiver is the rover of the job's complete setup.
bool IsRecordedRoverConnected(const GnssSetup& gnss) {
  return gnss.IsGnssSetupComplete() &&
         gnss.CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName()) == GnssReceiverRole::Rover;
}

/// A rover measures over the job's base only while its receiver works as a rover. One that says it does not, as after a
/// restart of the program or of the receiver, is set up again as the job recorded it: its link, its antenna and the
/// base. What could not be set up is said, and the survey does not go on without corrections.
bool ResumeRecordedRover(const JobHandle& job) {
  const ReceiverHandle receiver = ActiveReceiver();
  rtkReceiverMode mode = rtkReceiverMode::Unknown;
  if (rtkGetReceiverMode(receiver, mode) != rtkReceiverError::Ok || mode == rtkReceiverMode::Rover) return true;
  const GnssSetup& gnss = job.Setup().GetGnssSetup();
  const CPointRecord* base = gnss.GetGnssBasePoint();
  const auto tellWhatToSetAgain = [&] {
    MessageBoxTextType(FormatResourceStringValue(kRoverNotSetUpAgain, base ? base->GetName() : QString()),
                       MessageStyle::Error);
    return false;
  };
  if (!base || !base->HasGeodeticPosition()) return tellWhatToSetAgain();
  // A network rover's caster is named again first, with the service that the job last used.
  if (rtkGetSetupType(receiver) == rtkSetupType::NetworkRover &&
      !ConnectNetworkCorrections(true, RTKMODEM_SELECTION::Primary)) {
    return tellWhatToSetAgain();
  }
  rtkSetUseRTCM3Transform(receiver, job.Setup().GetProjectionEngine().UsesRtdDatum());
  if (!CheckRtkResult(InitializeRoverLink(receiver))) return tellWhatToSetAgain();
  const QString serial = rtkGetSerialNumber(receiver);
  CRtkInputData input;
  input.m_collectionAntenna = gnss.m_roverAntenna;
  input.m_collectionAntenna.m_brand = serial;
  input.m_baseAntenna = gnss.GetBaseAntenna();
  input.m_baseAntenna.m_brand = serial;
  const CLocation at = base->GetGeodeticPosition();
  input.m_basePosition = {at.x, at.y, at.z};
  input.m_loggingIntervalSeconds = RawLoggingInterval::Get();
  input.m_useRtcmTransformation = job.Setup().GetProjectionEngine().UsesRtdDatum();
  if (!CheckRtkResult(rtkRoverReceiverSet(receiver, input))) return tellWhatToSetAgain();
  return true;
}

/// A receiver that goes on as the rover of a job opened again measures with the antenna that the job recorded for it,
/// which it may have forgotten since, as after a restart. Once given, the antenna is the surveyor's to change. False
/// when the rover could not be set up again.
bool ResumeRecordedRoverOfReopenedJob(const JobHandle& job) {
  GnssSetup& gnss = job.Setup().GetGnssSetup();
  const ReceiverHandle receiver = ActiveReceiver();
  if (!gnss.m_roverAntenna.IsSet() || gnss.GetRoverReceiverName() != rtkGetActiveInstrumentName()) return true;
  if (!gnss.TakeRebuiltRoverAntenna()) return true;
  if (rtkCompareAntennas(receiver, gnss.m_roverAntenna) != rtkReceiverError::Ok)
    // A receiver that refuses it keeps its own, which the routines then show with each measurement.
    std::ignore = rtkSetReceiverAntenna(receiver, gnss.m_roverAntenna);
  return !gnss.IsGnssSetupComplete() || !gnss.HasGnssBase() || ResumeRecordedRover(job);
}

enum class StartChoice { Stop, Wizard, RoverOnly, GoOn };

/// The job has a coordinate system but no base: a new base through the wizard, or the rover alone.
StartChoice AskForBaseOrRover(const JobHandle& job, GnssSetup& gnss) {
  if (IsGnssReceiverRecorded(job.Document())) {
    return ResumeRecordedRoverOfReopenedJob(job) ? StartChoice::GoOn : StartChoice::Stop;
  }
  CGenericYesNoPromptDialog prompt;
  prompt.SetWindowText(LoadResourceString(kWizardTitle));
  prompt.m_firstCaption = LoadResourceString(kNewBaseHeading);
  prompt.m_firstDescription = LoadResourceString(kNewBaseDescription);
  prompt.m_firstButton = LoadResourceString(kNewBaseHeading);
  // With a base in force the rover alone goes on over it, so its points are not without a base.
  const CPointRecord* base = gnss.GetGnssBasePoint();
  const TextId secondHeading = base ? kSameBaseHeading : kRoverOnlyHeading;
  prompt.m_secondCaption = LoadResourceString(secondHeading);
  prompt.m_secondDescription = base ? FormatResourceStringValue(kSameBaseDescription, base->GetName())
                                    : LoadResourceString(kRoverOnlyDescription);
  prompt.m_secondButton = LoadResourceString(secondHeading);
  switch (prompt.DoModal()) {
    case DialogResult::Yes:
      return StartChoice::Wizard;
    case DialogResult::No:
      if (base) return StartChoice::RoverOnly;
      return MessageBoxOptional(kConfirmRoverOnly, MessageStyle::OkCancel) == DialogResult::Cancel
                 ? StartChoice::Stop
                 : StartChoice::RoverOnly;
    default:
      return StartChoice::Stop;
  }
}

/// The job has no coordinate system that takes GNSS positions: the wizard may settle one.
StartChoice AskToSettleCoordinateSystem(const GnssSetup& gnss) {
  QString question;
  QString yesLabel;
  if (gnss.IsGnssSetupComplete()) {
    question = LoadResourceString(kRoverSetUpWithoutSystem) + ' ' + LoadResourceString(kNewRoverQuestion);
    yesLabel = LoadResourceString(kNewRoverLabel);
  } else if (CGpsEasyStartSurveyWizard::IsOpen()) {
    MessageBoxByIdType(kNoCoordinateSystem, MessageStyle::Error);
    return StartChoice::Stop;
  } else {
    question = LoadResourceString(kNoCoordinateSystem);
    yesLabel = LoadResourceString(kNewBaseHeading);
  }
  const DialogResult answer = MessageBoxTextWithLabels(question, MessageStyle::YesNo | MessageStyle::Information,
                                                       yesLabel, LoadResourceString(kCancelLabel));
  return answer == DialogResult::Yes ? StartChoice::Wizard : StartChoice::Stop;
}

}  // namespace

bool StartGnssSurvey(const JobHandle& job, int flag) {
  CurrentSetup& setup = job.Setup();
  GnssSetup& gnss = setup.GetGnssSetup();
  if (rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::AsksBeforeRover) != 0) {
    if (HasActiveTransformer(setup)) return SetupGnssReceiverAndAntenna(job.Document());
    MessageBoxByIdType(kNeedsCalibration, MessageStyle::Error);
    return false;
  }

  if (!IsGnssSurveyReady(job.Document())) {
    const StartChoice choice = CanTransform(setup) || HasActiveTransformer(setup) ? AskForBaseOrRover(job, gnss)
                                                                                  : AskToSettleCoordinateSystem(gnss);
    switch (choice) {
      case StartChoice::Stop:
        return false;
      case StartChoice::GoOn:
        return true;
      case StartChoice::RoverOnly:
        return SetupGnssReceiverAndAntenna(job.Document());
      case StartChoice::Wizard:
        break;
    }
  }

  EasyStartKind kind = EasyStartKind::StartSurvey;
  // Connecting the rover again may end the job's survey, whose rover antenna the wizard still proposes.
  const CAntenna lastRoverAntenna = gnss.m_roverAntenna;
  bool matches = IsRecordedRoverConnected(gnss);
  if (!matches) {
    if (!PromptGnssConnection(GnssConnectionKind::RtkSurvey)) return false;
    matches = IsRecordedRoverConnected(gnss);
  }
  if (matches && CanTransform(setup)) {
    return OpenActiveReceiverPort(true) && ResumeRecordedRoverOfReopenedJob(job);
  }
  if (gnss.IsGnssSetupComplete()) kind = EasyStartKind::ContinueSurvey;

  CGpsEasyStartSurveyWizard wizard(job, SetupModeForReceiver(rtkGetSetupType(ActiveReceiver())), kind);
  wizard.ProposeRoverAntenna(lastRoverAntenna);
  return wizard.Run(flag) == CGpsEasyStartSurveyWizard::kGoOn;
}

}  // namespace corvane
