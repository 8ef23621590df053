/*
 * Finds the elevation of the GNSS base from a benchmark elsewhere: the rover occupies the
 * benchmark, the measured point is paired with it, and the vertical shift solved from that pair is
 * applied to the base. OnMeasure runs the whole chain, from the antenna and the benchmark checks
 * through the occupation to StoreObservation and SolveAdjustment. The solution in m_calibration is
 * a trial for display; only OnAccept has the job's projection engine calibrate. Between these
 * steps a timer polls the receiver's status, and the measuring, antenna, status and settings
 * handlers stop it first and restart it when the screen stays open.
 */
#include "corvane/gnss/ui/survey/gps_remote_elevation.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/gnss_point_name.h"
#include "corvane/document/gnss_survey_state.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/editors/ui/point_details_dialog.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/unit_names.h"
#include "corvane/gnss/survey/gps_criteria_monitor.h"
#include "corvane/gnss/survey/gps_receiver_helpers.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
#include "corvane/gnss/ui/survey/gps_control_occupy.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{1978};
constexpr ControlId kBaseName{2660};
constexpr ControlId kBaseElevation{775};
constexpr ControlId kBaseHeight{770};
constexpr ControlId kComputedElevation{777};
constexpr ControlId kExplanation{2565};
constexpr ControlId kBenchmark{533};
constexpr ControlId kNewBenchmark{2567};
constexpr ControlId kTypedElevation{969};
constexpr ControlId kAntennaHeight{295};
constexpr ControlId kAntennaText{1457};
constexpr ControlId kMeasure{427};
constexpr ControlId kAccept{807};
constexpr ControlId kAntennaButton{2552};
constexpr ControlId kBaseDetails{2568};
constexpr ControlId kStatus{1114};

constexpr TextId kBaseNameFormat{2337};
constexpr TextId kNotComputed{3906};
constexpr TextId kExplanationText{3909};
constexpr TextId kNewBenchmarkLabel{3912};
constexpr TextId kBenchmarkLabel{3914};
constexpr TextId kNameTaken{3965};
constexpr TextId kAntennaNotConfirmed{3876};
constexpr TextId kNoStatus{3877};
constexpr TextId kReceiverBusy{1146};
constexpr TextId kNothingMeasured{3908};
constexpr TextId kNoAdjustment{3961};
constexpr TextId kNewBenchmarkDescription{4635};
constexpr TextId kNoSuchPoint{2005};
constexpr TextId kChooseAPoint{2402};
constexpr TextId kIsGnssBase{1819};
constexpr TextId kNoElevation{2742};
constexpr TextId kNoAntenna{3411};
constexpr TextId kAntennaName{1820};
constexpr TextId kCalibrated{3864};
constexpr TextId kNoGnssBase{1950};
constexpr TextId kNotStored{8984};

// Handed to the receiver's update thread while the screen polls; 0 takes its place when the
// polling stops.
constexpr int kStatusUpdates = 2;

QString WithUnit(double elevation) {
  return FormatElevation(elevation) + ' ' + GetDistanceUnitName();
}

}  // namespace

CGpsRemoteElevation::CGpsRemoteElevation(const JobHandle& job, Window* parent)
    : CDialogCE(kLayout, parent), m_job(job) {
  ShowCancelButton();
  ShowSettingsButton();
  m_computedText = LoadResourceString(kNotComputed) + ' ';
  // The trial starts with no vertical shift and with the horizontal part off, since one benchmark
  // is used here for elevation alone.
  m_calibration.ClearVerticalToZero();
  m_calibration.SetVerticalEnabled(true);
  m_calibration.SetHorizontalEnabled(false);
  OnClick(kMeasure, [this] { OnMeasure(); });
  OnClick(kAccept, [this] { OnAccept(); });
  OnClick(kAntennaButton, [this] { OnAntenna(); });
  OnClick(kNewBenchmark, [this] { OnNewBenchmarkSwitch(); });
  OnClick(kBaseDetails, [this] { OnBaseDetails(); });
  OnClick(kIdSettings, [this] { OnProgramSettings(); });
  OnClick(kStatus, [this] { OnGpsStatus(); });
  OnMessage(kMsgPreciseTick, [this] { PollReceiverStatus(); });
}

CGpsRemoteElevation::~CGpsRemoteElevation() = default;

void CGpsRemoteElevation::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Text(dx, kBaseElevation, m_baseElevationText);
  DDX_Text(dx, kBaseName, m_baseNameText);
  DDX_Text(dx, kBaseHeight, m_baseHeightText);
  DDX_Text(dx, kComputedElevation, m_computedText);
  DDX_Control(dx, kStatus, m_statusButton);
  // The antenna button reads the antenna's fields alone.
  if (dx.IsSaving() && std::exchange(m_antennaOnly, false)) return ExchangeAntenna(dx);
  DDX_Elevation(dx, kTypedElevation, m_typedElevation);
  DDX_Check(dx, kNewBenchmark, m_newBenchmark);
  DDX_CompoundText(dx, kBenchmark, m_benchmarkRow, m_benchmarkName);
  // A new benchmark takes no name that the job has.
  if (dx.IsSaving() && m_newBenchmark && m_job.Document().GetPointDatabase().FindPointByName(m_benchmarkName)) {
    // Failing the exchange makes UpdateData answer false, so OnMeasure ends before
    // StoreNewBenchmark could touch the point of that name.
    MessageBoxTextType(FormatResourceStringValue(kNameTaken, m_benchmarkName), MessageStyle::Error);
    dx.Fail();
  }
  // A measurement applies the antenna height as the surveyor has just typed it.
  ExchangeAntenna(dx);
}

// Shared by the full exchange, the antenna button's reduced one and RefreshAntenna, so the three
// treat the height alike.
void CGpsRemoteElevation::ExchangeAntenna(CDataExchange& dx) {
  // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
  // offset, fails the exchange with its message.
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
  DDX_Text(dx, kAntennaText, m_antennaText);
}

void CGpsRemoteElevation::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // Fills m_antenna, which the check below needs.
  RefreshAntenna();
  // Without an antenna the screen still opens: measuring then asks for one.
  if (m_antenna.IsSet() && rtkVerifyRxAndAntennaMatch(ActiveReceiver(), m_antenna) != rtkReceiverError::Ok) {
    MessageBoxByIdType(kAntennaNotConfirmed, MessageStyle::Error);
    CloseDialog(DialogResult::Cancel);
    return;
  }
  // Everything on the screen is about this point, so without it the dialog closes at once.
  m_basePoint = m_job.Setup().GetGnssSetup().GetGnssBasePoint();
  if (!m_basePoint) {
    CloseDialog(DialogResult::Cancel);
    return;
  }
  m_baseNameText = FormatResourceStringValue(kBaseNameFormat, m_basePoint->GetName());
  m_baseHeightText = WithUnit(m_basePoint->GetGeodeticHeight());
  m_baseElevationText = WithUnit(m_basePoint->GetElevation());
  // The record is read over what the constructor has set, which is why the horizontal part is
  // switched off once more afterwards.
  std::ignore = m_job.Setup().GetProjectionEngine().ReadLocalizerRecord(m_calibration);
  m_calibration.SetHorizontalEnabled(false);
  SetDlgItemText(kExplanation, kExplanationText);
  // Completes the text that the constructor began with the message and a space; the first result
  // of a measurement replaces it as a whole.
  m_computedText += GetDistanceUnitName();
  m_newBenchmark = false;
  ShowSwitch();
  LoadControls();
  StartUpdates();
}

// Does not go through StopUpdates, which does nothing once the timer stands still. Here the update
// thread is set to 0 in any case, as long as it runs.
void CGpsRemoteElevation::OnDestroy() {
  m_timer.Stop();
  if (rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), 0);
  CDialogCE::OnDestroy();
}

void CGpsRemoteElevation::StartUpdates() {
  // Makes a second call harmless, so a handler can restart the updates without knowing whether
  // they run.
  if (m_timer.IsRunning()) return;
  // With no update thread there is no status to wait for, so the screen closes instead of polling
  // in vain.
  if (!rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) {
    CloseDialog(DialogResult::Cancel);
    return;
  }
  rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), kStatusUpdates);
  m_timer.Start(this, kStatusEvery);
}

void CGpsRemoteElevation::StopUpdates() {
  if (!m_timer.IsRunning()) return;
  if (rtkIsAsyncUpdateThreadRunning(ActiveReceiver())) rtkChangeAsyncUpdateDataToUpdate(ActiveReceiver(), 0);
  m_timer.Stop();
}

void CGpsRemoteElevation::ShowWaiting(int count) {
  m_statusButton.ShowWaiting(count);
}

void CGpsRemoteElevation::PollReceiverStatus() {
  // A tick that arrives while an earlier read is still waiting is dropped, so reads never nest and
  // m_status has one writer at a time.
  if (m_polling) return;
  m_polling = true;
  const rtkReceiverError code = ReadReceiverStatusWithin(ActiveReceiver(), m_status, kStatusEvery);
  m_polling = false;
  if (CheckRtkResult(code, true)) {
    m_readPolicy.Succeeded();
    m_statusButton.Update(m_status, GnssCriteriaMode::Topo);
    return;
  }
  // Both counts are taken before JudgeFailure is asked, so the display shows them as they stood
  // before this failure.
  const int busy = m_readPolicy.BusyCount();
  const int failures = m_readPolicy.FailureCount();
  switch (m_readPolicy.JudgeFailure(code)) {
    case GnssReadPolicy::Step::ReceiverLost:
      StopUpdates();
      CloseDialog(DialogResult::Cancel);
      break;
    case GnssReadPolicy::Step::ShowBusy:
      ShowWaiting(busy);
      break;
    case GnssReadPolicy::Step::ShowFailure:
      ShowWaiting(failures);
      break;
    case GnssReadPolicy::Step::GiveUpBusy:
      // Stopped before the message opens, so that no ticks go on polling behind it.
      StopUpdates();
      MessageBoxTextType(LoadResourceString(kReceiverBusy) + ' ' + LoadResourceString(kAntennaNotConfirmed),
                         MessageStyle::Warning);
      CloseDialog(DialogResult::Cancel);
      break;
    case GnssReadPolicy::Step::GiveUpFailures:
      // The surveyor is told, and the screen waits on for the receiver.
      StopUpdates();
      MessageBoxByIdType(kNoStatus, MessageStyle::Warning);
      // Nothing has been read; the call is made to start the policy's counts afresh, so the
      // warning does not return with the very next failed tick.
      m_readPolicy.Succeeded();
      StartUpdates();
      ShowWaiting(1);
      break;
  }
}

void CGpsRemoteElevation::RefreshAntenna() {
  if (rtkGetReceiverAntenna(ActiveReceiver(), m_antenna) != rtkReceiverError::Ok) {
    m_antennaText = LoadResourceString(kNoAntenna);
    // Empties the antenna, so that OnMeasure stops at its IsSet check instead of using the values
    // of an earlier read.
    m_antenna.InitData();
  } else {
    m_antennaText = FormatResourceStringValue(kAntennaName, m_antenna.m_name);
  }
  // Only the antenna's fields are loaded; a benchmark name or elevation being typed stays as it
  // is.
  CDataExchange dx(*this, false);
  ExchangeAntenna(dx);
}

void CGpsRemoteElevation::ShowSwitch() {
  // An elevation is typed only for a new benchmark, while an existing one brings its own from the
  // job.
  EnableDlgItem(kTypedElevation, m_newBenchmark);
  m_benchmarkRow.SetLabel(LoadResourceString(m_newBenchmark ? kNewBenchmarkLabel : kBenchmarkLabel));
}

void CGpsRemoteElevation::OnNewBenchmarkSwitch() {
  // Reads the one button and not the whole page, so half-typed fields raise no message when the
  // switch is flipped.
  m_newBenchmark = IsDlgButtonChecked(kNewBenchmark);
  ShowSwitch();
}

// A receiver that already holds this antenna ends the work at the first line. Otherwise the job's
// rover antenna changes only after the receiver has taken the new one, so the two do not drift
// apart on a failure.
bool CGpsRemoteElevation::ApplyAntenna() {
  if (CheckRtkResult(rtkCompareAntennas(ActiveReceiver(), m_antenna))) return true;
  if (!CheckRtkResult(rtkSetReceiverAntenna(ActiveReceiver(), m_antenna))) return false;
  m_job.Setup().GetGnssSetup().m_roverAntenna = m_antenna;
  return true;
}

bool CGpsRemoteElevation::StoreNewBenchmark() {
  // The benchmark lies where the rover stands, as far as the job's coordinate system can say.
  double north = kUnset;
  double east = kUnset;
  double elevation = kUnset;
  // The position is that of the last successful status poll, since OnMeasure has stopped the
  // polling by now.
  const LatLngHt& here = m_status.m_position;
  if (!m_calibration.ConvertToGrid(here.latitude, here.longitude, here.height, north, east, elevation))
    north = east = kUnset;
  // The converted elevation is dropped in favour of the typed one, which is the known value that
  // the adjustment rests on. Where the conversion fails, the benchmark is stored with an elevation
  // and no grid position. CLocation takes east before north.
  CNewCogoPointPromptAll point(m_job.Document(), m_benchmarkName, LoadResourceString(kNewBenchmarkDescription),
                               CLocation(east, north, m_typedElevation));
  point.m_layerId = m_job.Document().GetLayerDatabase().GetDefaultLayerId();
  point.m_prompts = PointPrompts{};
  if (!JobPointStore(m_job.Document()).StorePoint(point)) {
    point.ReportIfNotWritten();
    return false;
  }
  // The name now exists in the job, so with the switch left on the next exchange would refuse it
  // as taken.
  m_newBenchmark = false;
  ShowSwitch();
  LoadControls();
  return true;
}

// Answers null after any refusal. On success it also leaves m_pairMode and m_gnssName set, on
// which the occupation, the store and the solution all depend.
CPointRecord* CGpsRemoteElevation::CheckBenchmark() {
  CPointRecord* benchmark = m_job.Document().GetPointDatabase().FindPointByName(m_benchmarkName);
  if (!benchmark) {
    MessageBoxTextType(
        FormatResourceStringValue(kNoSuchPoint, m_benchmarkName) + ' ' + LoadResourceString(kChooseAPoint),
        MessageStyle::Error);
    return nullptr;
  }
  // The base cannot serve as its own benchmark, because its elevation is what is being worked out.
  if (benchmark == m_basePoint) {
    MessageBoxByIdType(kIsGnssBase, MessageStyle::Error);
    return nullptr;
  }
  GnssControlPairing pairing = GnssControlPairing::New;
  if (!CheckGridPointForGnssMeasure(m_job.Document(), m_benchmarkName, pairing)) return nullptr;
  m_pairMode = static_cast<int>(pairing);
  // The measurement gets a name of its own beside the benchmark's, so the known point and the
  // observed one stay two records; an empty name means that there is none to use and ends the
  // attempt.
  m_gnssName = GetGnssMeasurePointName(m_job.Document(), m_benchmarkName);
  if (m_gnssName.isEmpty()) return nullptr;
  // Without a known elevation there would be nothing to solve the shift against.
  if (!benchmark->HasElevation()) {
    MessageBoxByIdType(kNoElevation, MessageStyle::Error);
    return nullptr;
  }
  return benchmark;
}

void CGpsRemoteElevation::OnMeasure() {
  StopUpdates();
  ShowWaiting(1);
  // Used once the collection has been tried: it shows the antenna as the receiver now has it. The
  // earlier exits restart only the updates and leave the height as typed.
  const auto resume = [this] {
    RefreshAntenna();
    StartUpdates();
  };
  if (!UpdateData()) return StartUpdates();
  if (!m_antenna.IsSet()) {
    // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
    std::ignore = CheckRtkResult(m_antenna.GetLastError());
    return StartUpdates();
  }
  // Comes ahead of the new benchmark, so a receiver that refuses the antenna leaves no new point
  // in the job.
  if (!ApplyAntenna()) return StartUpdates();
  // Stored before CheckBenchmark, which finds the benchmark by name and so treats new and existing
  // ones alike.
  if (m_newBenchmark && !StoreNewBenchmark()) return StartUpdates();
  CPointRecord* benchmark = CheckBenchmark();
  if (!benchmark) return StartUpdates();

  // Withdrawn before the occupation begins, so after a cancelled one OnAccept cannot take up the
  // result of an earlier measurement.
  m_measured = false;
  CGpsControlOccupy occupation(m_job, {}, this);
  occupation.SetControlPoint(benchmark);
  occupation.SetKind(ControlOccupationKind::OccupyOnly);
  occupation.m_measurementKind = m_pairMode;
  CRtkInputData input;
  // The site carries the name of the observed partner, not that of the benchmark, fitted to what
  // is valid as a site name.
  input.m_siteName = GetValidSiteId(m_job.Document(), m_gnssName, false);
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  ShowVentrixReceiverNotice();
  if (!CheckRtkResult(occupation.StartDataCollection(input))) return resume();
  if (occupation.DoModal() == DialogResult::Ok) {
    m_measured = true;
    m_position = occupation.GetPosition();
    // A refused store leaves the text as it was, while a failed solution replaces it with the
    // message that nothing is computed.
    if (StoreObservation(*benchmark)) {
      m_computedText = SolveAdjustment() ? WithUnit(m_computedBaseElevation) : LoadResourceString(kNotComputed);
    }
    LoadControls();
  }
  resume();
}

bool CGpsRemoteElevation::StoreObservation(CPointRecord& benchmark) {
  // The benchmark's horizontal mark is passed on as it stands and the vertical one is set. The
  // marks of other benchmarks are cleared only after this succeeds, so a refused store leaves them
  // in use.
  if (!StoreCalibrationPartner(m_job.Document(), benchmark, m_gnssName, m_pairMode, m_position,
                               benchmark.IsCalibrationHorizontal(), true)) {
    return false;
  }
  ClearOtherVerticalMarks(benchmark);
  return true;
}

void CGpsRemoteElevation::ClearOtherVerticalMarks(const CPointRecord& benchmark) {
  CCorvaneDoc& document = m_job.Document();
  const QString name = benchmark.GetName();
  const QString partner = benchmark.GetCalibrationPartnerText();
  // The names are gathered first and the marks cleared after the walk, so the records are not
  // changed while Points() is being gone through.
  QStringList marked;
  for (const CPointRecord* point : document.GetPointDatabase().Points()) {
    const QString other = point->GetName();
    const bool isPair =
        other.compare(name, Qt::CaseInsensitive) == 0 || other.compare(partner, Qt::CaseInsensitive) == 0;
    if (!isPair && point->IsCalibrationPoint() && point->IsCalibrationVertical()) marked << other;
  }
  // Another benchmark left in use would share the vertical adjustment with this one.
  bool written = true;
  // The call stands to the left of the &&, so one failure does not keep the remaining points from
  // being cleared; a single message then covers them all.
  for (const QString& other : marked)
    written = JobCalibrationPairs(document).SetCalibrationVertical(other, false) && written;
  if (!written) MessageBoxByIdType(kNotStored, MessageStyle::Error);
}

// Solves the shift and applies it to the base. If the coordinate system itself leaves heights
// alone, a benchmark of elevation 100.00 measured at height 130.00 gives a shift of -30.00, and a
// base at height 135.00 comes out at 105.00.
bool CGpsRemoteElevation::SolveAdjustment() {
  // Earlier pairs, also any that came with the job's record, must not share in the solution. The
  // elevation is unset as well, so a failure leaves no old value behind.
  m_calibration.GetPairs().clear();
  m_computedBaseElevation = kUnset;
  const CPointRecord* benchmark = m_job.Document().GetPointDatabase().FindPointByName(m_benchmarkName);
  const CPointRecord* gnss = m_job.Document().GetPointDatabase().FindPointByName(m_gnssName);
  if (!benchmark || !gnss) {
    // Also drops an earlier shift, so that it is not taken for the result of this pair.
    m_calibration.ClearVerticalToZero();
    return false;
  }
  // The height comes from the observed point and the elevation from the benchmark. The zeros take
  // the place of grid coordinates, which a pair entered for the vertical part alone does not need.
  m_calibration.AddPair({benchmark->GetName(), gnss->GetLatitude(), gnss->GetLongitude(), gnss->GetGeodeticHeight(), 0,
                         0, benchmark->GetElevation(), false, true});
  if (!m_calibration.SolveVertical()) {
    MessageBoxTextType(m_calibration.GetErrorText(), MessageStyle::Error);
    return false;
  }
  if (!m_basePoint) return false;
  double north = kUnset;
  double east = kUnset;
  double elevation = kUnset;
  // Only the elevation is kept from the conversion; north and east are required by the call and
  // then dropped.
  if (!m_calibration.ConvertToGrid(m_basePoint->GetLatitude(), m_basePoint->GetLongitude(),
                                   m_basePoint->GetGeodeticHeight(), north, east, elevation)) {
    return false;
  }
  m_computedBaseElevation = elevation;
  return true;
}

void CGpsRemoteElevation::OnAccept() {
  if (!m_measured) {
    MessageBoxByIdType(kNothingMeasured, MessageStyle::Error);
    return;
  }
  // Looked up again by name, since the measurement kept no pointer to the benchmark.
  CPointRecord* benchmark = m_job.Document().GetPointDatabase().FindPointByName(m_benchmarkName);
  if (!m_basePoint || !benchmark) return;
  if (!m_calibration.IsVerticalComplete()) {
    MessageBoxByIdType(kNoAdjustment, MessageStyle::Error);
    return;
  }
  // The engine solves the same shift from the benchmark and its partner, and keeps it with the job's projection; a
  // store that the job refuses it shows itself.
  if (!m_job.Setup().GetProjectionEngine().CalibrateOnPoint(benchmark, false, true)) return;
  // Reached only when the engine has kept the calibration; a refusal leaves the screen open and
  // its polling running.
  PlayFeedbackSound(FeedbackSound::Success);
  StopUpdates();
  CloseDialog(DialogResult::Ok);
}

void CGpsRemoteElevation::OnAntenna() {
  StopUpdates();
  ShowWaiting(1);
  // Makes the next save read the antenna's fields alone, so an empty benchmark name or a bad
  // elevation does not get in the way. The exchange clears the flag as it reads it, and a later
  // save is a full one again.
  m_antennaOnly = true;
  UpdateDataWithMode(true);
  CGpsAntennaHtDlg dialog(AntennaHeightMode::Rover, this);
  dialog.SetAntenna(m_antenna);
  // After Ok the antenna is read back from the receiver; after Cancel the fields keep what was
  // typed.
  if (dialog.DoModal() == DialogResult::Ok) RefreshAntenna();
  StartUpdates();
}

void CGpsRemoteElevation::OnGpsStatus() {
  StopUpdates();
  ShowWaiting(1);
  CGpsStatus status(this, gnss_status_tabs::kDefault, gnss_status_tabs::kLastShown);
  std::ignore = status.DoModal();  // the screen keeps or drops its own work either way
  // The connection can be gone by the time the status screen closes, and then this screen ends too
  // instead of polling a closed port.
  if (!rtkPortIsOpen(ActiveReceiver())) return CloseDialog(DialogResult::Cancel);
  StartUpdates();
}

void CGpsRemoteElevation::OnBaseDetails() {
  if (m_basePoint) CPointDetails(m_job, m_basePoint, this).DoModal();
}

void CGpsRemoteElevation::OnProgramSettings() {
  StopUpdates();
  CProgramSettings(m_job, settings_pages::kGpsMode | settings_pages::kCompass).DoModal();
  StartUpdates();
}

void RunGpsRemoteElevation(const JobHandle& job) {
  if (!StartGnssSurvey(job, 0)) return;
  CHvnProjection& engine = job.Setup().GetProjectionEngine();
  // A job that already has a site adjustment would get a second one on top, and without a usable
  // coordinate system no height could be turned into an elevation.
  if (engine.HasSiteAdjustment() || !engine.HasUsableCoordinateSystem()) {
    MessageBoxByIdType(kCalibrated, MessageStyle::Error);
    return;
  }
  // Told here with a message, because the dialog's own check for the base closes without a word.
  if (!job.Setup().GetGnssSetup().GetGnssBasePoint()) {
    MessageBoxByIdType(kNoGnssBase, MessageStyle::Error);
    return;
  }
  CGpsRemoteElevation(job).DoModal();
}

}  // namespace corvane
