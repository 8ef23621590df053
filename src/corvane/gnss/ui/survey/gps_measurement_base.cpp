/*
 * Polls the receiver for the modal measuring screens and stores the point where the rover stands.
 * OnUpdateTick gives the link two callbacks, one for the bubble and one for PollPosition;
 * PollPosition reads into m_polledPosition, and the derived screen's ShowPosition moves that into
 * m_position. Failed reads go through FailPoll, which lets the link choose the reaction. Work that
 * opens a dialog or asks the surveyor stops the updates first. The store is a free function that
 * receives its screen's state and callbacks as CurrentPositionStoreParts, so the wizard pages run
 * the same steps.
 */
#include "corvane/gnss/ui/survey/gps_measurement_base.h"

#include <cmath>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/gnss/survey/far_gnss_position.h"
#include "corvane/gnss/survey/gnss_start_point_name.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/survey/baseline_wait.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr TextId kNoPosition{1821};
constexpr TextId kMeasuring{2743};

constexpr auto kRetryWait = 50ms;
/// The description that a screen opened from a routine page takes over: the page's text, unless it holds a code.
QString DescriptionOf(CCompoundSmartDescCtrl* control) {
  // Without a control, or with one in feature code mode, the new point starts with an empty
  // description.
  if (!control || control->IsFeatureCodeMode()) return {};
  ScrollItemType mode{};
  return control->GetDescriptionText(mode);
}

}  // namespace

// The description is read once, here; m_newPoint gets the text and not the control.
CGpsMeasurementBaseClass::CGpsMeasurementBaseClass(const JobHandle& job, bool requireLevel, const QString& pointName,
                                                   CCompoundSmartDescCtrl* description, DialogId layout, Window* parent)
    : CDialogCE(layout, parent),
      m_job(job),
      m_requireLevel(requireLevel),
      m_monitor(m_position, m_measurementKind),
      m_link(m_monitor),
      m_settingsPages(settings_pages::kGpsMode | settings_pages::kCompass),
      m_newPoint(job.Document(), pointName, DescriptionOf(description)) {
  m_rawOutput.m_measureMode = 1;
  OnMessage(kMsgPreciseTick, [this] { OnUpdateTick(); });
  OnClick(kIdSettings, [this] { OnProgramSettings(); });
  OnClick(kGpsStatusCommand, [this] { OnGpsStatus(); });
}

CGpsMeasurementBaseClass::~CGpsMeasurementBaseClass() = default;

void CGpsMeasurementBaseClass::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_link.NoteBase();
}

// The updates stop first, so that no tick polls the receiver while the collection is being ended
// or its failure is being reported.
void CGpsMeasurementBaseClass::OnCancel() {
  StopUpdates();
  // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
  if (StopsCollectionOnCancel()) std::ignore = CheckRtkResult(StopDataCollection(m_rawOutput, m_position));
  CloseWithResult(DialogResult::Cancel);
}

void CGpsMeasurementBaseClass::OnDestroy() {
  m_link.Release();
  CDialogCE::OnDestroy();
}

// Pausing also wipes what is shown, so that no old position stays on view while nothing is being
// read.
bool CGpsMeasurementBaseClass::Pause(bool pause) {
  if (pause) {
    StopUpdates();
    m_statusText = LoadResourceString(kNoPosition);
    ClearPosition(true);
  } else {
    StartUpdates();
    m_statusText = LoadResourceString(kMeasuring);
  }
  return true;
}

// The flag doubles as the pause state: true stops the updates and clears the display, false starts
// them again.
bool CGpsMeasurementBaseClass::CanCloseAll(bool opening) {
  Pause(opening);
  return CDialogCE::CanCloseAll(opening);
}

// The position is reset only when the link reports a start; otherwise the last one read stays. The
// true spares the screen the whole tick that a wizard page waits for its first position.
void CGpsMeasurementBaseClass::StartUpdates() {
  if (m_link.Start(*this, true)) m_position.InitData();
}

void CGpsMeasurementBaseClass::StopUpdates() {
  m_link.Stop();
}

// Stopping before closing keeps a late tick from reaching a dialog that is going away.
void CGpsMeasurementBaseClass::CloseWithResult(DialogResult result) {
  if (IsUpdating()) StopUpdates();
  CloseDialog(result);
}

bool CGpsMeasurementBaseClass::IsConnectionLost() const {
  return m_link.IsConnectionLost();
}

rtkReceiverError CGpsMeasurementBaseClass::StartDataCollection(const CRtkInputData& input) {
  return m_link.StartCollection(input, false);
}

rtkReceiverError CGpsMeasurementBaseClass::StopDataCollection(CRtkRawOutputData& raw,
                                                              CRtkPositionOutputData& position) {
  return m_link.StopCollection(raw, position);
}

void CGpsMeasurementBaseClass::OnGpsStatus() {
  StopUpdates();
  m_statusText.clear();
  ClearPosition(true);
  CGpsStatus status(this, gnss_status_tabs::kDefault, gnss_status_tabs::kLastShown);
  (void)status.DoModal();  // the screen keeps or drops its own work either way
  // The connection may have gone while the status screen was open, so it is tested before polling
  // starts again.
  if (IsConnectionLost()) return CloseWithResult(DialogResult::Cancel);
  StartUpdates();
}

void CGpsMeasurementBaseClass::OnUpdateTick() {
  // UpdateLevelBubble uses m_levelBubble without a null test, so a screen that attached no display
  // must be ruled out here.
  const bool withBubble = rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0 && m_levelBubble;
  m_link.RunTick(
      m_updateInterval, withBubble, [this] { UpdateLevelBubble(); }, [this] { return PollPosition(); });
}

bool CGpsMeasurementBaseClass::PollPosition() {
  // A poll can open message boxes, during which further ticks may arrive; the guard makes such a
  // nested poll return before it changes anything.
  const GnssMeasuringLink::PollGuard guard(m_link);
  if (!guard.IsTaken()) return false;
  m_hasFix = false;
  UpdateDataWithMode(false);
  // The deadline is tested after the read, so there is at least one attempt. With the default 1000
  // ms interval and 50 ms waits, reads that fail at once are tried about 20 times, and the
  // screen's thread is held meanwhile.
  const Deadline deadline(m_updateInterval);
  while (true) {
    std::ignore = ReadGpsPosition(ActiveReceiver(), m_polledPosition);
    if (m_polledPosition.m_error == rtkReceiverError::Ok || deadline.HasPassed()) break;
    Clock::Sleep(kRetryWait);
  }
  if (!CheckRtkResult(m_polledPosition.m_error, true)) return FailPoll(m_polledPosition.m_error);
  if (IsConnectionLost()) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  ++m_readCount;
  // A position that is not fresh still counts as a read and is shown, but m_hasFix stays false,
  // which hides the bubble, and m_fixCount does not grow.
  if (!m_link.TakeFreshPosition(m_polledPosition)) {
    m_statusText = LoadResourceString(kNoPosition);
    return ShowPosition();
  }
  m_hasFix = true;
  bool result = ShowPosition();
  if (m_link.IsAutoAcceptDue(m_requireLevel)) {
    // Stopped first because StorePosition may take long or ask something. If it returns false,
    // nothing here starts the updates again; a screen that is to go on must do so in its
    // StorePosition.
    StopUpdates();
    if (StorePosition()) {
      CloseWithResult(DialogResult::Ok);
      return false;
    }
    result = false;
  }
  ++m_fixCount;
  return result;
}

// Returns false on every path, which ends the tick. A lost connection closes the screen before the
// link is asked to react, and otherwise the position is reset so that no old values survive a
// failed read.
bool CGpsMeasurementBaseClass::FailPoll(rtkReceiverError code) {
  if (IsConnectionLost()) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  m_position.InitData();
  m_link.ActOnFailure(code, {.showBusy = [this] { ShowReceiverBusy(); },
                             .showFailure = [this] { ShowPositionFailure(); },
                             .giveUp = [this](TextId message) { EndAfterReceiverError(message); },
                             .receiverLost =
                                 [this] {
                                   rtkCloseCom(ActiveReceiver());
                                   CloseWithResult(DialogResult::Cancel);
                                 }});
  return false;
}

void CGpsMeasurementBaseClass::EndAfterReceiverError(TextId message) {
  // The message box is modal, and a running tick would poll the failing receiver again behind it.
  StopUpdates();
  MessageBoxById(message);
  rtkCloseCom(ActiveReceiver());
  CloseWithResult(DialogResult::Cancel);
}

// Without a fix the tilt is not even passed on, and the bubble is hidden instead of staying at an
// old tilt.
void CGpsMeasurementBaseClass::UpdateLevelBubble() {
  // The receiver gives the tilts in radians, the display takes gon.
  const bool shown = m_hasFix && m_levelBubble->SetPoleTilt(m_position.m_tilt, m_levelReport);
  m_levelBubble->ShowWindow(shown);
  m_levelBubble->Refresh();
}

void CGpsMeasurementBaseClass::OnProgramSettings() {
  StopUpdates();
  m_statusText = LoadResourceString(kNoPosition);
  ClearPosition(true);
  CProgramSettings(m_job, m_settingsPages).DoModal();
  // No connection test is made here; if the connection went meanwhile, the next poll finds it and
  // closes the screen.
  StartUpdates();
}

std::optional<CLocation> ComputeGridOfPosition(CurrentSetup& setup, const CRtkPositionOutputData& position) {
  CTemporaryPointRecord point;
  point.SetGeodeticPosition(GeodeticOf(position));
  if (!setup.GetProjectionEngine().ComputeGridFromGnss(point)) return std::nullopt;
  return point.GetGridLocation();
}

CLocation GeodeticOf(const CRtkPositionOutputData& position) {
  return {position.m_position.latitude, position.m_position.longitude, position.m_position.height};
}

bool StoreGnssPointAtCurrentPosition(const CurrentPositionStoreParts& parts, const PointPrompts& prompts) {
  CNewGpsPoint& builder = parts.builder;
  CRtkPositionOutputData& position = parts.position;
  // Leaves the screen in a definite state after a failure: ended when the connection is lost,
  // otherwise polling again. It fits only the steps before the updates are restarted below.
  const auto giveUp = [&] {
    if (parts.connectionLost()) {
      parts.end();
    } else {
      parts.startUpdates();
    }
    return false;
  };
  builder.m_attributes.clear();
  builder.m_pictures.Clear();
  builder.m_prompts = prompts;
  // Both the call's result and the error inside the record must be Ok. The error sound is left out
  // when the connection is lost, since the screen then ends anyway.
  if (ReadGpsPosition(ActiveReceiver(), position) != rtkReceiverError::Ok || position.m_error != rtkReceiverError::Ok) {
    if (!parts.connectionLost()) PlayFeedbackSound(FeedbackSound::Error);
    return giveUp();
  }
  if (parts.job.GetCurrentSetup().GetGnssSetup().IsGnssSetupComplete() && !RecomputeBaseline(position)) return giveUp();
  if (parts.connectionLost()) return giveUp();
  parts.storedPosition = position;
  // The staking screens store the point where the rover stands by the topographic criteria.
  const GnssCriteriaMode mode = parts.monitor.GetCriteriaMode();
  parts.monitor.SetCriteriaMode(GnssCriteriaMode::Topo);
  const bool confirmed = parts.monitor.ConfirmAcceptance(parts.requireLevel, false, true);
  // Restored before the answer is looked at, so a refusal also leaves the monitor in the screen's
  // own mode.
  parts.monitor.SetCriteriaMode(mode);
  if (!confirmed) return giveUp();
  builder.m_kind =
      position.m_solutionType == SolutionType::Autonomous ? GnssPointKind::Autonomous : GnssPointKind::Data;
  const std::optional<CLocation> grid = ComputeGridOfPosition(parts.job.GetCurrentSetup(), position);
  if (!grid) return giveUp();
  parts.startUpdates();
  parts.rawOutput.m_flags = 0;
  builder.m_geodeticPosition = GeodeticOf(position);
  builder.m_location = *grid;
  NextPointNames& names = parts.job.NextNames();
  builder.m_name = GetGnssStoreNameAfterLast(parts.job);
  builder.m_description = names.lastGnssDescription;
  // The updates already run at this point, so a failed store returns directly and not through
  // giveUp.
  if (!JobPointStore(parts.job).StoreGnssPosition(builder, parts.storedPosition, true, nullptr)) {
    builder.ReportIfNotWritten();
    return false;
  }
  TellIfFarFromSite(parts.job, builder.m_name);
  // The job's last name and description move on only after a successful store, so a failed attempt
  // does not use up a name.
  names.lastGnssPoint = builder.m_name;
  names.lastGnssDescription = builder.m_description;
  builder.m_name = parts.job.GetNextPointName(builder.m_name);
  return true;
}

bool CGpsMeasurementBaseClass::StoreAtCurrentPosition(const PointPrompts& prompts) {
  StopUpdates();
  const bool stored =
      StoreGnssPointAtCurrentPosition({m_job.Document(), m_position, m_storedPosition, m_rawOutput, m_monitor,
                                       m_newPoint, m_requireLevel, [this] { return IsConnectionLost(); },
                                       [this] { StartUpdates(); }, [this] { CloseWithResult(DialogResult::Cancel); }},
                                      prompts);
  // The store has just set lastGnssPoint to the new point's name, which makes it the key for the
  // lookup. After a failed store m_storedPoint keeps its earlier value.
  if (stored)
    m_storedPoint = m_job.Document().GetPointDatabase().FindPointByName(m_job.Document().NextNames().lastGnssPoint);
  return stored;
}

}  // namespace corvane
