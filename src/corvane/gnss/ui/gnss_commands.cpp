/*
 * Ties command numbers to the GNSS screens by filling the command table handed in.
 * JobHandle::OpenJob is called inside the handlers, when a command runs, so no job handle is taken
 * at registration or kept between two commands. ChecksMode and Needs are chained to the entry that
 * Add returns; the entries that use Needs open the receiver port there, and their handlers do not
 * deal with the port themselves. Registration ends by installing callbacks for the level bubble
 * and for failed criteria, followed by the new base survey.
 */
#include "corvane/gnss/ui/gnss_commands.h"

#include "corvane/format/gnss_receiver_state.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/ui/controlimport/control_import_wizard.h"
#include "corvane/gnss/ui/navigator/nmea_navigator.h"
#include "corvane/gnss/ui/offset/gps_offset_shot.h"
#include "corvane/gnss/ui/postprocess/end_gps_survey.h"
#include "corvane/gnss/ui/postprocess/gps_post_process_base_setup.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/gnss/ui/quickstart/start_survey_commands.h"
#include "corvane/gnss/ui/receivers/gnss_criteria_prompt.h"
#include "corvane/gnss/ui/receivers/reference_station_dialog.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/status/level_bubble.h"
#include "corvane/gnss/ui/status/receiver_terminal.h"
#include "corvane/gnss/ui/status/rx_file_management.h"
#include "corvane/gnss/ui/survey/gps_control_collection.h"
#include "corvane/gnss/ui/survey/gps_data_collection.h"
#include "corvane/gnss/ui/survey/gps_feature_collection.h"
#include "corvane/gnss/ui/survey/gps_quick_codes.h"
#include "corvane/gnss/ui/survey/gps_receiver_info.h"
#include "corvane/gnss/ui/survey/gps_remote_elevation.h"
#include "corvane/settings/settings.h"

namespace corvane {
namespace {

constexpr ControlId kGnssDataCollection{32848};
constexpr ControlId kGnssFeatureCollection{32847};
constexpr ControlId kGnssControlCollection{32849};
constexpr ControlId kReferenceStations{33208};
constexpr ControlId kReceiverInformation{32830};
constexpr ControlId kImportControl{33165};
constexpr ControlId kRemoteElevation{33064};
constexpr ControlId kGnssQuickCodes{33193};
constexpr ControlId kGnssOffset{32854};
constexpr ControlId kGnssStatus{32850};
constexpr ControlId kLevelBubble{32903};
constexpr ControlId kEndGnssSurvey{33184};
constexpr ControlId kReceiverTerminal{32902};
constexpr ControlId kReceiverFiles{33125};
constexpr ControlId kEndPostProcessing{33270};
constexpr ControlId kNmeaNavigator{33186};
constexpr ControlId kPostProcessBase{33379};
constexpr ControlId kPostProcessRover{33189};
constexpr ControlId kQuickStartSurvey{33265};
constexpr ControlId kStartGnssSurvey{33172};
constexpr ControlId kAntiTheft{33418};

/// On the tabs that the receiver can fill, opening on the one shown last.
void ShowStatusOfActiveReceiver() {
  // The tabs are worked out again at each opening, so a receiver that was exchanged in the
  // meantime gets its own set. There is no parent window to pass, because the command starts the
  // screen directly.
  CGpsStatus status(nullptr, GnssStatusTabsOfActiveReceiver(), gnss_status_tabs::kLastShown);
  (void)status.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace

// The table is used only during this call. No handler captures anything, so none depends on the
// lifetime of the table or of a job.
void RegisterGnssCommands(CommandTable& commands) {
  commands.Add(kGnssDataCollection, [] { RunGpsDataCollection(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kGnssFeatureCollection, [] { RunGpsFeatureCollection(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kGnssControlCollection, [] { RunGpsControlCollection(JobHandle::OpenJob()); }).ChecksMode();
  commands.AddScreen<CReferenceStationDlg>(kReferenceStations);
  commands.Add(kReceiverInformation, RunReceiverInformation).ChecksMode().Needs([] {
    return OpenReceiverPort(GetSettings(), true);
  });
  // Registered with neither ChecksMode nor Needs, so this entry opens no receiver port.
  commands.Add(kImportControl, [] { RunGpsImportControl(JobHandle::OpenJob()); });
  commands.Add(kRemoteElevation, [] { RunGpsRemoteElevation(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kGnssQuickCodes, [] { RunGpsQuickCodes(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kGnssOffset, [] { RunGpsDataOffsetShot(JobHandle::OpenJob()); }).ChecksMode();
  // The one entry here that opens the port without also asking for the mode check.
  commands.Add(kGnssStatus, ShowStatusOfActiveReceiver).Needs([] { return OpenReceiverPort(GetSettings(), true); });
  commands.Add(kLevelBubble, RunLevelBubble).ChecksMode().Needs([] { return OpenReceiverPort(GetSettings(), true); });
  commands.Add(kEndGnssSurvey, [] { RunEndGpsSurvey(JobHandle::OpenJob()); });
  commands.Add(kReceiverTerminal, [] { RunReceiverTerminal(JobHandle::OpenJob()); }).ChecksMode().Needs([] {
    return OpenReceiverPort(GetSettings(), true);
  });
  // A receiver that cannot be reached still leaves the data collector's copies of its files.
  commands.Add(kReceiverFiles, [] { RunReceiverFiles(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kEndPostProcessing, [] { RunEndPostProcessing(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kNmeaNavigator, [] { RunNmeaNavigator(JobHandle::OpenJob()); }).ChecksMode().Needs([] {
    return OpenReceiverPort(GetSettings(), true);
  });
  commands.Add(kPostProcessBase, [] { RunPostProcessBase(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kPostProcessRover, [] { RunPostProcessRover(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kQuickStartSurvey, [] { RunQuickStartGnssSurvey(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kStartGnssSurvey, [] { RunStartGnssSurvey(JobHandle::OpenJob()); }).ChecksMode();
  commands.Add(kAntiTheft, RunAntiTheftSwitch).ChecksMode();
  // The callback deals in plain int, hence the cast of the screen's result. The position is passed
  // on by non-const reference, so what the screen changes in it reaches the caller.
  SetLevelBubblePrompt([](const CRtkStatusOutputData& status, CRtkPositionOutputData& position) {
    return static_cast<int>(RunLevelBubbleForMeasurement(status, position));
  });
  // A new prompt is built for each call, so lines of an earlier failure cannot remain in the list.
  // The result of DoModal goes back to the caller unchanged.
  SetCriteriaPrompt([](int kind, const std::vector<FailedCriterion>& failed) {
    CGnssCriteriaPrompt prompt(kind);
    // The lines are added before the prompt is shown and keep the order of the vector.
    for (const FailedCriterion& criterion : failed)
      prompt.GetList().AddLine(criterion.label, criterion.value, criterion.limit);
    return prompt.DoModal();
  });
  InstallNewBaseSurvey();
}

}  // namespace corvane
