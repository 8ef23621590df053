#include "corvane/gnss/ui/survey/gps_measurement_base.h"

#include <cmath>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/format/point_naming.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/survey/baseline_wait.h"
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
#include "instruments/ui/bubble_controls.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr TextId kNoPosition{1821};
constexpr TextId kMeasuring{2743};
constexpr TextId kReceiverBusy{1146};
constexpr TextId kNoPositions{2290};

constexpr auto kRetryWait = 50ms;
/// The tick counter starts again before it could overflow the modulo tests, after about an hour.
constexpr int kMostTicks = 3599998;
constexpr double kOriginAngle = 2.42e-11;
constexpr double kOriginHeight = 0.001;
/// Collections of this type run without an occupation.
constexpr int kNoOccupation = 2;

bool IsNoPosition(SolutionType type) {
  return type == SolutionType::Other || type == SolutionType::NoPosition;
}

bool JobHasGnssBase() {
  const CCorvaneDoc* document = GetJobDocument();
  return document && document->GetCurrentSetup().GetGnssSetup().GetGnssBasePoint() != nullptr;
}

bool IsOperatingWithoutCollection() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  return mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly;
}

/// The description that a screen opened from a routine page takes over: the page's text, unless it holds a code.
QString DescriptionOf(CCompoundSmartDescCtrl* control) {
  if (!control || control->IsFeatureCodeMode()) return {};
  ScrollItemType mode{};
  return control->GetDescriptionText(mode);
}

/// Adds a tick on entry, and starts the count again before it grows too large.
class TickCounterGuard {
 public:
  explicit TickCounterGuard(int& count) : m_count(count) {
    m_count += static_cast<int>(CGpsMeasurementBaseClass::kTick.count());
  }
  ~TickCounterGuard() {
    if (m_count > kMostTicks) m_count = 0;
  }
  TickCounterGuard(const TickCounterGuard&) = delete;
  TickCounterGuard& operator=(const TickCounterGuard&) = delete;

 private:
  int& m_count;
};

}  // namespace

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

bool IsAtOrigin(const CRtkPositionOutputData& position) {
  return std::abs(position.m_position.latitude) < kOriginAngle &&
         std::abs(position.m_position.longitude) < kOriginAngle && std::abs(position.m_position.height) < kOriginHeight;
}

CGpsMeasurementBaseClass::CGpsMeasurementBaseClass(bool requireLevel, const QString& pointName,
                                                   CCompoundSmartDescCtrl* description, DialogId layout, Window* parent)
    : CDialogCE(layout, parent),
      m_requireLevel(requireLevel),
      m_monitor(m_position, m_measurementKind),
      m_settingsPages(settings_pages::kGpsMode | settings_pages::kCompass),
      m_newPoint(pointName, DescriptionOf(description)) {
  m_rawOutput.m_measureMode = 1;
  OnMessage(kMsgPreciseTick, [this] { OnUpdateTick(); });
  OnClick(kIdSettings, [this] { OnProgramSettings(); });
  // TODO(gnss): the GNSS status command (662), once the GNSS status dialog is built.
}

CGpsMeasurementBaseClass::~CGpsMeasurementBaseClass() = default;

void CGpsMeasurementBaseClass::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_hadBase = JobHasGnssBase();
}

void CGpsMeasurementBaseClass::OnCancel() {
  StopUpdates();
  if (!IsOperatingWithoutCollection()) std::ignore = CheckRtkResult(StopDataCollection(m_rawOutput, m_position));
  CloseWithResult(DialogResult::Cancel);
}

void CGpsMeasurementBaseClass::OnDestroy() {
  m_timer.Stop();
  // A screen that ends on a receiver error has not stopped its collection, and would hold the occupation for good.
  if (m_monitor.IsOccupying()) m_monitor.StopOccupation();
  if (rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), 0);
  CDialogCE::OnDestroy();
}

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

bool CGpsMeasurementBaseClass::CanCloseAll(bool opening) {
  Pause(opening);
  return CDialogCE::CanCloseAll(opening);
}

void CGpsMeasurementBaseClass::StartUpdates() {
  if (m_timer.IsRunning() || !rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) return;
  rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), 1);
  m_position.InitData();
  m_updating = true;
  m_tickCount = 0;
  m_timer.Start(this, kTick);
  m_timer.PostTick();
}

void CGpsMeasurementBaseClass::StopUpdates() {
  if (!m_timer.IsRunning() || !rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) return;
  rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), 0);
  m_updating = false;
  m_timer.Stop();
}

void CGpsMeasurementBaseClass::CloseWithResult(DialogResult result) {
  if (IsUpdating()) StopUpdates();
  CloseDialog(result);
}

bool CGpsMeasurementBaseClass::IsConnectionLost() const {
  return (m_hadBase && !JobHasGnssBase()) || !rtkPortIsOpen(ActiveReceiver());
}

rtkReceiverError CGpsMeasurementBaseClass::StartDataCollection(const CRtkInputData& input) {
  const rtkReceiverError result = rtkStartDataCollection(ActiveReceiver(), input);
  if (result == rtkReceiverError::Ok && input.m_sessionKind != kNoOccupation) {
    if (m_monitor.StartOccupation(input.m_siteName) == kOccupationAlreadyRunning) return rtkReceiverError::Failed;
    return rtkReceiverError::Ok;
  }
  m_monitor.StopOccupation();
  return result;
}

rtkReceiverError CGpsMeasurementBaseClass::StopDataCollection(CRtkRawOutputData& raw,
                                                              CRtkPositionOutputData& position) {
  const rtkReceiverError result = rtkStopDataCollection(ActiveReceiver(), raw, position);
  if (result == rtkReceiverError::Ok) m_monitor.StopOccupation();
  return result;
}

void CGpsMeasurementBaseClass::OnUpdateTick() {
  const TickCounterGuard guard(m_tickCount);
  bool polled = false;
  if (rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0 && m_levelBubble) {
    UpdateLevelBubble();
    if (!PollPosition()) return;
    polled = true;
  }
  if (m_tickCount % m_updateInterval.count() != 0) return;
  if (rtkNeedToShowRTKRangeWarning(ActiveReceiver())) rtkShowRTKRangeWarning(ActiveReceiver());
  if (m_updating && !polled) std::ignore = PollPosition();
}

bool CGpsMeasurementBaseClass::PollPosition() {
  // The lock of the poll: a message loop inside one must not start another.
  if (m_polling) return false;
  m_polling = true;
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{m_polling};

  m_hasFix = false;
  UpdateDataWithMode(false);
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
  m_readPolicy.Succeeded();
  ++m_readCount;
  if (IsAtOrigin(m_polledPosition)) m_polledPosition.m_solutionType = SolutionType::NoPosition;
  if (IsNoPosition(m_polledPosition.m_solutionType)) {
    m_statusText = LoadResourceString(kNoPosition);
    return ShowPosition();
  }
  m_hasFix = true;
  bool result = ShowPosition();
  if (IsAutoAcceptDue()) {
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

bool CGpsMeasurementBaseClass::IsAutoAcceptDue() const {
  return m_monitor.IsOccupying() && m_monitor.IsAutoAccept() && m_monitor.GetEpochsRemaining() < 0 &&
         m_monitor.IsAcceptable(m_requireLevel);
}

bool CGpsMeasurementBaseClass::FailPoll(rtkReceiverError code) {
  if (IsConnectionLost()) {
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  m_position.InitData();
  switch (m_readPolicy.JudgeFailure(code)) {
    case GnssReadPolicy::Step::ReceiverLost:
      rtkCloseCom(ActiveReceiver());
      CloseWithResult(DialogResult::Cancel);
      break;
    case GnssReadPolicy::Step::ShowBusy:
      ShowReceiverBusy();
      break;
    case GnssReadPolicy::Step::ShowFailure:
      ShowPositionFailure();
      break;
    case GnssReadPolicy::Step::GiveUpBusy:
      EndAfterReceiverError(kReceiverBusy);
      break;
    case GnssReadPolicy::Step::GiveUpFailures:
      EndAfterReceiverError(kNoPositions);
      break;
  }
  return false;
}

void CGpsMeasurementBaseClass::EndAfterReceiverError(TextId message) {
  StopUpdates();
  MessageBoxById(message);
  rtkCloseCom(ActiveReceiver());
  CloseWithResult(DialogResult::Cancel);
}

void CGpsMeasurementBaseClass::UpdateLevelBubble() {
  const bool shown = m_hasFix && IsSet(m_position.m_tilt[0]) && IsSet(m_position.m_tilt[1]);
  if (shown) m_levelBubble->SetTilts({.m_trunnion = m_position.m_tilt[0], .m_sighting = m_position.m_tilt[1]});
  m_levelBubble->ShowWindow(shown);
  m_levelBubble->update();
}

void CGpsMeasurementBaseClass::OnProgramSettings() {
  StopUpdates();
  m_statusText = LoadResourceString(kNoPosition);
  ClearPosition(true);
  CProgramSettings(m_settingsPages).DoModal();
  StartUpdates();
}

std::optional<CLocation> ComputeGridOfPosition(const CRtkPositionOutputData& position) {
  CTemporaryPointRecord point;
  point.SetGeodeticPosition(GeodeticOf(position));
  if (!GetJobDocument()->GetCurrentSetup().GetProjectionEngine().ComputeGridFromGnss(point)) return std::nullopt;
  return point.GetGridLocation();
}

CLocation GeodeticOf(const CRtkPositionOutputData& position) {
  return {position.m_position.latitude, position.m_position.longitude, position.m_position.height};
}

CurrentPositionStore StoreGnssPointAtCurrentPosition(const CurrentPositionStoreParts& parts,
                                                     const PointPrompts& prompts) {
  CNewGpsPoint& builder = parts.builder;
  CRtkPositionOutputData& position = parts.position;
  builder.m_attributes.clear();
  builder.m_pictures.Clear();
  builder.m_prompts = prompts;
  if (ReadGpsPosition(ActiveReceiver(), position) != rtkReceiverError::Ok || position.m_error != rtkReceiverError::Ok) {
    if (parts.connectionLost()) return CurrentPositionStore::ConnectionLost;
    PlayFeedbackSound(FeedbackSound::Error);
    return CurrentPositionStore::NotStored;
  }
  if (IsGnssSetupCompleteNow() && !RecomputeBaseline(position)) return CurrentPositionStore::NotStored;
  if (parts.connectionLost()) return CurrentPositionStore::ConnectionLost;
  parts.storedPosition = position;
  // The staking screens store the point where the rover stands by the topographic criteria.
  const GnssCriteriaMode mode = parts.monitor.GetCriteriaMode();
  parts.monitor.SetCriteriaMode(GnssCriteriaMode::Topo);
  const bool confirmed = parts.monitor.ConfirmAcceptance(parts.requireLevel, false, true);
  parts.monitor.SetCriteriaMode(mode);
  if (!confirmed) return CurrentPositionStore::NotStored;
  builder.m_kind =
      position.m_solutionType == SolutionType::Autonomous ? GnssPointKind::Autonomous : GnssPointKind::Data;
  const std::optional<CLocation> grid = ComputeGridOfPosition(position);
  if (!grid) return CurrentPositionStore::NotStored;
  parts.resume();
  builder.m_geodeticPosition = GeodeticOf(position);
  builder.m_location = *grid;
  CGlobals& globals = GetGlobals();
  builder.m_name = GetNextFreePointName(globals.m_lastGnssPointName);
  builder.m_description = globals.m_lastDescription;
  if (!builder.SetGnssPosition(parts.storedPosition, true, nullptr)) return CurrentPositionStore::NotStoredResumed;
  globals.m_lastGnssPointName = builder.m_name;
  globals.m_lastDescription = builder.m_description;
  builder.m_name = GetNextFreePointName(builder.m_name);
  return CurrentPositionStore::Stored;
}

bool CGpsMeasurementBaseClass::StoreAtCurrentPosition(const PointPrompts& prompts) {
  StopUpdates();
  const CurrentPositionStore result =
      StoreGnssPointAtCurrentPosition({.position = m_position,
                                       .storedPosition = m_storedPosition,
                                       .monitor = m_monitor,
                                       .builder = m_newPoint,
                                       .requireLevel = m_requireLevel,
                                       .connectionLost = [this] { return IsConnectionLost(); },
                                       .resume =
                                           [this] {
                                             StartUpdates();
                                             m_rawOutput.m_flags = 0;
                                           }},
                                      prompts);
  switch (result) {
    case CurrentPositionStore::ConnectionLost:
      CloseWithResult(DialogResult::Cancel);
      return false;
    case CurrentPositionStore::NotStored:
      StartUpdates();
      return false;
    case CurrentPositionStore::NotStoredResumed:
      return false;
    case CurrentPositionStore::Stored:
      break;
  }
  m_storedPoint = GetJobDocument()->GetPointDatabase().FindPointByName(GetGlobals().m_lastGnssPointName);
  return true;
}

}  // namespace corvane
