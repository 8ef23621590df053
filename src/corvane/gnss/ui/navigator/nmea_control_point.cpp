// The navigator's control measurement: the prompt for the control point, the average of ten positions over it, and
// the navigator's own calibration solved again with the new pair.

#include "corvane/gnss/ui/navigator/nmea_control_point.h"

#include <chrono>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/editors/ui/outside_points.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/gnss/navigator/nmea_guidance.h"
#include "corvane/gnss/survey/far_gnss_position.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/navigator/nmea_navigator.h"
#include "corvane/gnss/ui/survey/gps_measurement_base.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

constexpr DialogId kControlLayout{20872};
constexpr ControlId kInstruction{3146};
constexpr ControlId kPointRow{538};
constexpr ControlId kListCaption{3475};
constexpr ControlId kPairList{695};
constexpr ControlId kUnusedButton{3474};

constexpr TextId kReplace{1641};
constexpr TextId kIsGnssBase{1819};
constexpr TextId kNotStored{2217};
constexpr TextId kSolvedAgain{2858};
constexpr TextId kControlMeasured{2895};
constexpr TextId kNotNow{3080};
constexpr TextId kReplaceGnssPosition{3193};
constexpr TextId kCalibrationNote{3576};
constexpr TextId kAdjustmentUnreadable{4273};
constexpr TextId kAveragingTitle{6107};
constexpr TextId kAveragingText{6108};
constexpr TextId kChooseControl{6109};
constexpr TextId kChooseControlOrUse{6110};
constexpr TextId kPairsCaption{6111};
constexpr TextId kUseChanged{6112};
constexpr TextId kMeasure{6113};
constexpr TextId kApply{6114};
constexpr TextId kIsJobControl{6115};
constexpr TextId kNoGridPosition{6116};
constexpr TextId kPointNotStored{8931};
constexpr TextId kChangeNotStored{8984};
constexpr TextId kPairNotStored{8991};

// The pause falls between positions and not after the last one, so ten accepted positions take at
// least nine seconds.
constexpr std::chrono::milliseconds kBetweenPositions{1000};
// Appended to the control point's name before the next free name is asked for: control "CP1" asks
// with "CP1_GPS".
const QString kGnssSuffix = QStringLiteral("_GPS");
constexpr int kRotationDecimals = 5;

// An empty name gives null without a search, so callers may pass a name that was never filled,
// such as that of a GNSS point when only ticks were changed.
[[nodiscard]] CPointRecord* FindJobPoint(CCorvaneDoc& document, const QString& name) {
  return name.isEmpty() ? nullptr : document.GetPointDatabase().FindPointByName(name);
}

[[nodiscard]] CHvnProjection& Engine(CCorvaneDoc& document) {
  return document.GetCurrentSetup().GetProjectionEngine();
}

void TellNotStored(TextId why) {
  MessageBoxByIdType(why, MessageStyle::Error);
}

// Called before the prompt opens and again once a pair may have been added, because the localizer
// works on its own list and has to be refilled from the job.
void LoadNavigatorPairs(CCorvaneDoc& document, CHvnLocalizer& localizer) {
  localizer.SetPairSource(true);
  JobCalibrationPairs(document).FillCalibrationPairs(localizer);
}

/// The coordinate system that the navigator's calibration is solved on: the job's own when it converts, otherwise the
/// best fit of the navigator's pairs that stands in for it.
[[nodiscard]] const CMorwickProjectionRecord& ConvertingRecord(CHvnProjection& engine) {
  return engine.IsTransformerReady() ? engine.GetRecord() : engine.GetSecondaryRecord();
}

}  // namespace

// The prompt.

CNmeaGpsControlPrompt::CNmeaGpsControlPrompt(const JobHandle& job, CHvnLocalizer& localizer, Window* parent)
    : CDialogCE(kControlLayout, parent), m_job(job), m_localizer(localizer), m_list(job.Document(), localizer) {
  ShowOkButton();
  ShowCancelButton();
  m_list.SetShowHorizontal(true);
  m_list.SetHorizontalActive(true);
  m_list.SetAlternativeCaptions(true);
  OnMessage(kMsgCalibrationListChanged, [this] {
    if (ShowsList()) ShowDlgItem(kPairList, true);
  });
}

// Asked afresh each time instead of being remembered. The captions, the permission to leave the
// point empty and the writing of the ticks all hang on this answer.
bool CNmeaGpsControlPrompt::ShowsList() const {
  return !m_localizer.GetPairs().empty();
}

void CNmeaGpsControlPrompt::DoDataExchange(CDataExchange& dx) {
  // With the navigator's pairs listed, the surveyor may change their use and measure nothing.
  if (!dx.IsLoading() && ShowsList() && m_pointRow.GetPointName().trimmed().isEmpty()) {
    // The name is emptied and not just left alone: one kept from an earlier exchange would make
    // OnOK check a point that the row no longer shows, and the navigator would measure it.
    m_name.clear();
  } else {
    DDX_CompoundText(dx, kPointRow, m_pointRow, m_name);
  }
  DDX_LocalizationList(dx, kPairList, m_list);
}

void CNmeaGpsControlPrompt::OnInitDialog() {
  const bool showsList = ShowsList();
  SetDlgItemText(kInstruction, showsList ? kChooseControlOrUse : kChooseControl);
  SetDlgItemText(platform::kIdOk, showsList ? kApply : kMeasure);
  SetDlgItemText(kListCaption, kPairsCaption);
  ShowDlgItem(kListCaption, showsList);
  ShowDlgItem(kPairList, showsList);
  ShowDlgItem(kUnusedButton, false);
  CDialogCE::OnInitDialog();
  if (showsList) m_list.AutoSizeColumns();
}

// The first question that applies is the only one asked. A job calibration point that also has a
// reduction gets the question about job control, and a Yes there is enough.
bool CNmeaGpsControlPrompt::ConfirmPoint(const CPointRecord& point) const {
  if (point.IsCalibrationPoint()) return AskYesNo(LoadResourceString(kIsJobControl));
  if (point.HasReduction()) {
    return AskYesNo(LoadResourceString(kReplaceGnssPosition), LoadResourceString(kReplace),
                    LoadResourceString(kNotNow));
  }
  return true;
}

// Ends in one of three ways. The prompt stays open when the exchange fails or the name finds no
// point; it closes as cancelled when the point has no horizontal position, is the GNSS base or is
// declined; otherwise it closes with Ok. The ticks are written on the last way only, so a rejected
// point leaves the job's pairs untouched.
void CNmeaGpsControlPrompt::OnOK() {
  if (!UpdateData()) return;
  if (!m_name.isEmpty()) {
    const CPointRecord* point = FindJobPoint(m_job.Document(), m_name);
    if (!point) return;
    if (!point->HasHorizontal()) {
      MessageBoxByIdType(kNoGridPosition, MessageStyle::Error);
      return EndDialog(DialogResult::Cancel);
    }
    if (point == m_job.Setup().GetGnssSetup().GetGnssBasePoint()) {
      MessageBoxByIdType(kIsGnssBase, MessageStyle::Error);
      return EndDialog(DialogResult::Cancel);
    }
    if (!ConfirmPoint(*point)) return EndDialog(DialogResult::Cancel);
  }
  // The ticks are in the job before the measurement begins, so they stay changed even if the
  // averaging is cancelled afterwards.
  std::ignore = ApplyCalibrationFlags();  // whether any changed; a tick that was not written is told there
  EndDialog(DialogResult::Ok);
}

bool CNmeaGpsControlPrompt::ApplyCalibrationFlags() {
  CCorvaneDoc& document = m_job.Document();
  if (!ShowsList()) return false;
  bool changed = false;
  bool written = true;
  // Only real differences are written. With five pairs listed and two ticks changed, the job gets
  // one note and two writes. A pair whose point is gone or is not a navigator calibration point is
  // passed over.
  for (const CCalibrationPoint& pair : m_localizer.GetPairs()) {
    const CPointRecord* point = FindJobPoint(document, pair.name);
    if (!point || !point->IsNavigatorCalibrationPoint() || point->IsCalibrationHorizontal() == pair.useHorizontal) {
      continue;
    }
    if (!changed) {
      // A program note only: the flags below are what the solution uses.
      std::ignore = document.AddNote(NoteType::Program, LoadResourceString(kUseChanged), point->GetMetaDataId());
    }
    changed = true;
    // The call stands to the left of the earlier result, so one failed write does not keep the
    // remaining pairs from being written. The failure is told once, after the loop.
    written = JobCalibrationPairs(document).SetCalibrationHorizontal(pair.name, pair.useHorizontal) && written;
  }
  if (!written) TellNotStored(kChangeNotStored);
  // Tells whether a tick differed, not whether writing it succeeded.
  return changed;
}

// The navigator's side.

void CNmeaNavigator::OnMeasureControl() {
  // One localizer serves the whole run: the prompt borrows it and changes its ticks, and
  // StoreControlPoint refills and solves it. It must therefore outlive the prompt.
  CHvnLocalizer localizer;
  LoadNavigatorPairs(m_job.Document(), localizer);
  CNmeaGpsControlPrompt prompt(m_job, localizer, this);
  if (prompt.DoModal() != DialogResult::Ok) return;
  CRtkPositionOutputData position;
  // An empty name means that only the list was changed. The measurement is then skipped and the
  // position stays unfilled, which does no harm because StoreControlPoint does not look at it
  // without a name.
  if (!prompt.m_name.isEmpty() && MeasureControlPosition(position) != ControlMeasurement::Complete) return;
  StoreControlPoint(localizer, prompt.m_name, position);
}

// The caller's position is also the buffer of each read. After Complete it holds the mean as its
// position, while its other fields come from the last read. After the other two results its
// content is not meant for use.
CNmeaNavigator::ControlMeasurement CNmeaNavigator::MeasureControlPosition(CRtkPositionOutputData& position) {
  // Noted before the first read, because a read can end with the job having no base, and the setup
  // asked afterwards could no longer tell that there had been one.
  const bool watchesBase = WatchesBase();
  CCancelDialog progress(this);
  // Fails only for a window that is open already; the averaging goes on without it.
  std::ignore = progress.Create(LoadResourceString(kAveragingTitle), LoadResourceString(kAveragingText), true, 1,
                                ControlPositionAverage::kPositions);
  ControlPositionAverage average;
  while (!average.IsComplete() && !progress.PumpAndCheckClosed()) {
    std::ignore = progress.SetProgress(average.GetCount());
    const rtkReceiverError read = ReadGpsPosition(ActiveReceiver(), position);
    if (watchesBase) {
      // Checked ahead of the read's own result: once the base has been let go the navigator
      // closes, whether or not the read brought a position.
      if (!m_job.Setup().GetGnssSetup().GetGnssBasePoint()) {
        EndDialog(DialogResult::Cancel);
        return ControlMeasurement::NavigatorClosed;
      }
      // Going on returns to the loop's condition, which also handles the progress dialog, so
      // Cancel works even while no read succeeds.
      if (!CheckRtkResult(read)) continue;
    } else if (!CheckRtkResult(read, true) || position.m_error != rtkReceiverError::Ok) {
      continue;
    }
    // Solutions that cannot be averaged are read again at once.
    if (!IsUsableNavigatorPosition(position)) continue;
    // Leaving here saves the pause after the last position. A position that the average does not
    // take is followed by the pause and another read.
    if (average.Add(position.m_position) && average.IsComplete()) break;
    Clock::Sleep(kBetweenPositions);
  }
  // A partial average is thrown away: closing the progress dialog after seven of ten positions
  // stores nothing.
  if (!average.IsComplete()) return ControlMeasurement::Cancelled;
  position.m_position = average.GetMean();
  return ControlMeasurement::Complete;
}

// Takes the position by value, so clearing the baseline here leaves the caller's measurement as it
// was. Returns null after telling the surveyor when the point could not be stored.
CPointRecord* CNmeaNavigator::StoreControlGnssPoint(CPointRecord& control, CRtkPositionOutputData position) {
  CCorvaneDoc& document = m_job.Document();
  // The control's own name is passed as the description, so the measured point shows which control
  // it belongs to.
  CNewGpsPoint builder(document, m_job.Document().GetNextPointName(control.GetName() + kGnssSuffix), control.GetName(),
                       GnssPointKind::Data);
  position.m_baseline = {};
  builder.m_geodeticPosition = GeodeticOf(position);
  builder.m_position = std::make_shared<const CRtkPositionOutputData>(position);
  // Without an active transformer the point is stored with its geodetic position and no computed
  // grid location. A failed conversion does not stop the storing either.
  if (Engine(document).HasActiveTransformer()) {
    CRtkPositionOutputData onGrid = position;
    // The zero height goes into the copy for the conversion only; the stored geodetic position
    // keeps its height unset.
    if (!IsSet(onGrid.m_position.height)) onGrid.m_position.height = 0;
    if (const std::optional<CLocation> grid = ComputeGridOfPosition(document.GetCurrentSetup(), onGrid))
      builder.m_location = *grid;
  }
  CPointRecord* stored = JobPointStore(document).StorePoint(builder);
  if (!stored) MessageBoxTextType(FormatResourceStringValue(kNotStored, builder.m_name), MessageStyle::Error);
  return stored;
}

// Checks and questions come first, then the old partner is removed, the new point stored and the
// pair entered. The name of the new point is handed back so that StoreControlPoint can remove it
// if the solution fails.
bool CNmeaNavigator::PairWithControl(const QString& controlName, const CRtkPositionOutputData& position,
                                     QString& gnssName) {
  CCorvaneDoc& document = m_job.Document();
  CPointRecord* control = FindJobPoint(document, controlName);
  if (!control) return false;
  // A point of a linked file becomes a point of the job before it is paired.
  if (control->IsTemporary()) {
    QString stored;
    if (!KeyInPointWithDialog(m_job, control, stored)) return false;
    // The point is looked up again under the name it was stored with, since the earlier pointer
    // belongs to the linked file's point.
    control = FindJobPoint(document, stored);
    if (!control) return false;
  }
  // From here the stored name is used and not controlName, as the two can differ after a linked
  // point was keyed in.
  const QString name = control->GetName();
  // A position far from the site, of another point or another place, would stretch the calibration over the distance.
  if (!AcceptFarNavigatorPairing(document, name, {position.m_position.latitude, position.m_position.longitude}))
    return false;
  if (const QString partner = control->GetCalibrationPartnerText(); !partner.isEmpty()) {
    // The old partner makes way for the new one; one that stayed would be solved beside it.
    CPointRecord* old = FindJobPoint(document, partner);
    // A partner name without a point is allowed for: there is then nothing to protect or delete,
    // and only the pairing is removed.
    if (old && RefuseMeasurementOverBenchmark(document, *old)) return false;
    // The pairing is removed only after the point was deleted, so a failed deletion leaves the old
    // pair together.
    if ((old && !document.DeletePoint(old)) || !JobCalibrationPairs(document).RemoveCalibrationPoint(name)) {
      TellNotStored(kPointNotStored);
      return false;
    }
  }
  CPointRecord* gnss = StoreControlGnssPoint(*control, position);
  if (!gnss) return false;
  gnssName = gnss->GetName();
  // Without a way to the grid yet, the new pair is the origin of the best fit that follows.
  const bool isOrigin = !Engine(document).HasActiveTransformer();
  JobCalibrationPairs pairs(document);
  // Each step runs only if the one before it succeeded, and the first failure leads to the
  // message. The pair counts horizontally and not vertically.
  if (!pairs.AddCalibrationPair(name, gnssName, true) ||
      (isOrigin && !pairs.SetCalibrationControlBit8(gnssName, true)) || !pairs.SetCalibrationHorizontal(name, true) ||
      !pairs.SetCalibrationVertical(name, false)) {
    TellNotStored(kPairNotStored);
    return false;
  }
  if (const CPointRecord* paired = FindJobPoint(document, name)) {
    // A program note only: the pair is stored.
    std::ignore = document.AddNote(NoteType::Program, LoadResourceString(kControlMeasured), paired->GetMetaDataId());
  }
  return true;
}

// Also runs without a control name, when only ticks were changed; the pairing is then left out and
// the calibration is solved with the new choice.
void CNmeaNavigator::StoreControlPoint(CHvnLocalizer& localizer, const QString& controlName,
                                       const CRtkPositionOutputData& position) {
  CCorvaneDoc& document = m_job.Document();
  QString gnssName;
  if (!controlName.isEmpty() && !PairWithControl(controlName, position, gnssName)) return;
  LoadNavigatorPairs(document, localizer);

  CHvnProjection& engine = Engine(document);
  // Without an active transformer there is nothing to solve here, and the reduction below follows
  // directly. This is the way the first pair takes, whose point was marked as origin.
  if (engine.HasActiveTransformer()) {
    std::ignore = localizer.LoadFromRecord(ConvertingRecord(engine));
    localizer.SetHorizontalEnabled(!localizer.GetPairs().empty());
    localizer.SetVerticalEnabled(false);
    // With no pairs left the job is neither reduced again nor is a calibration reported.
    if (!localizer.IsHorizontalEnabled()) return;
    if (!localizer.SolveHorizontal()) {
      MessageBoxTextType(localizer.GetErrorText(), MessageStyle::Error);
      // The point that the solution could not take goes again, so that the next solution does not meet it.
      CPointRecord* gnss = FindJobPoint(document, gnssName);
      // If only ticks were changed, gnssName is empty and nothing is removed. Otherwise the
      // pairing goes first and the point after it, and the point stays if the pairing could not be
      // removed.
      if (gnss && (!JobCalibrationPairs(document).RemoveCalibrationPoint(gnssName) || !document.DeletePoint(gnss)))
        TellNotStored(kChangeNotStored);
      return;
    }
    // The use flags are written back as the localizer holds them after solving, so the job agrees
    // with the solution. As in the prompt, a failed write does not stop the others.
    bool written = true;
    for (const CCalibrationPoint& pair : localizer.GetPairs()) {
      written = JobCalibrationPairs(document).SetCalibrationHorizontal(pair.name, pair.useHorizontal) && written;
      written = JobCalibrationPairs(document).SetCalibrationVertical(pair.name, pair.useVertical) && written;
    }
    if (!written) TellNotStored(kChangeNotStored);
  }
  // Comes before the report, which reads its figures from the projection engine.
  document.ReduceAllRecords();
  ReportCalibration(document);
}

void CNmeaNavigator::ReportCalibration(CCorvaneDoc& document) {
  const CMorwickProjectionRecord record = ConvertingRecord(Engine(document));
  std::optional<geodesy::HorizontalAdjustment> adjustment;
  if (Failed(record.GetHorizontalAdjustment(adjustment, OriginForm::Reduced))) {
    MessageBoxByIdType(kAdjustmentUnreadable, MessageStyle::Error);
    return;
  }
  // A record without a horizontal adjustment ends the report without a message or a note.
  if (!adjustment) return;
  MessageBoxByIdType(kSolvedAgain, MessageStyle::Information);
  CTrackMapCtrl& map = m_mapPage.GetMap();
  map.StopTracking();
  // Without a position or a compass the map only stops following, which its marks standing still show.
  std::ignore = map.StartTracking();
  // Northing stands before easting here whatever the display order is. The scale gets eight
  // decimals, as a scale lies so near to 1: 1.0000123456 is written as 1.00001235.
  const QString note = FormatResourceStringValue(
      kCalibrationNote, FormatCoordinate(adjustment->origin.northing), FormatCoordinate(adjustment->origin.easting),
      FormatCoordinate(adjustment->translation.northing), FormatCoordinate(adjustment->translation.easting),
      FormatSignedAngle(adjustment->rotation, kRotationDecimals), QString::number(adjustment->scale, 'f', 8));
  std::ignore = document.AddNote(NoteType::Program, note);  // a program note only: the solution is in the job
}

}  // namespace corvane
