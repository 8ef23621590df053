/*
 * Works out a corner that cannot be sighted from shots on the surfaces that meet there. In
 * CCornerRoutine, OnMeasure turns a shot into a location, adds it to one of two groups and keeps a
 * note of it; OnStore hands both groups to the derived class's Solve and the solution to
 * StoreCorner. The derived classes supply the group limits, the Solve call and, in two cases, a
 * row of their own. Shots, notes and step lines grow together and must be emptied together, which
 * OnStartAgain does.
 */
#include "corvane/cogo/ui/corner_routines.h"

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/offsets/plane_intersection.h"
#include "corvane/routines/ui/routine_page_support.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/setup/station_readings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/color.h"

namespace corvane {
namespace {

using namespace shot_labels;

constexpr DialogId kLayout{22510};
constexpr ControlId kAngle{395};
constexpr ControlId kDistance{401};
constexpr ControlId kStartAgain{1525};
constexpr ControlId kMeasureFirst{1523};
constexpr ControlId kMeasureSecond{1524};
constexpr ControlId kStore{3977};

constexpr TextId kTwoLinesTitle{22510};
constexpr TextId kAngleTitle{22511};
constexpr TextId kDistanceTitle{22512};
constexpr TextId kPlaneTitle{22513};
constexpr TextId kFirstFace{22514};
constexpr TextId kSecondFace{22515};
constexpr TextId kFace{22516};
constexpr TextId kOtherFace{22517};
constexpr TextId kPlane{22518};
constexpr TextId kLine{22519};
constexpr TextId kShotOf{22520};
constexpr TextId kNoCorner{22521};
constexpr TextId kResidual{22522};
constexpr TextId kRmsResidual{22523};
constexpr TextId kCornerNote{22524};
constexpr TextId kDescriptionLabel{2065};

constexpr ColorRef kFaceColour = 12632256;
constexpr int kLineWidth = 2;

QString Text(TextId id) {
  return LoadResourceString(id);
}

// Just the label depends on the setting; OnMeasure puts the same reduced angle beside it either
// way.
TextId AngleLabel() {
  return GetSettings().m_surveying.trueAz ? kAzimuth : kHorizontalAngle;
}

}  // namespace

// The order of the groups matters: index 0 belongs to the first button and index 1 to the second,
// and Solve receives their shots in that order.
CCornerRoutine::CCornerRoutine(const JobHandle& job, const QString& pointName, TextId title, ShotGroup first,
                               ShotGroup second)
    : CMeasuredPointInput(job, kLayout, pointName), m_title(title), m_groups{std::move(first), std::move(second)} {
  OnClick(kMeasureFirst, [this] { OnMeasure(0); });
  OnClick(kMeasureSecond, [this] { OnMeasure(1); });
  OnClick(kStore, [this] { OnStore(); });
  OnClick(kStartAgain, [this] { OnStartAgain(); });
}

CCornerRoutine::~CCornerRoutine() = default;

QString CCornerRoutine::GetTitle() const {
  return Text(m_title);
}

void CCornerRoutine::OnInitDialog() {
  CMeasuredPointInput::OnInitDialog();
  SetDlgItemText(kMeasureFirst, Text(m_groups[0].name));
  // A routine of one group of shots has no second button.
  if (m_groups[1].fewest > 0) SetDlgItemText(kMeasureSecond, Text(m_groups[1].name));
  // Hiding is needed because EnableButtons would leave this button enabled: a group whose most is
  // 0 never counts as full.
  ShowDlgItem(kMeasureSecond, m_groups[1].fewest > 0);
  if (const std::optional<ControlId> row = OwnRow()) ShowDlgItem(*row, true);
  EnableButtons();
}

void CCornerRoutine::EnableButtons() {
  // A group with fewest 2 and most 0 is ready at two shots and never full, while one with limits 1
  // and 1 becomes ready and full with the same shot.
  const auto isFull = [](const ShotGroup& group) { return group.most != 0 && group.shots.size() >= group.most; };
  const auto isReady = [](const ShotGroup& group) { return group.shots.size() >= group.fewest; };
  EnableDlgItem(kMeasureFirst, !isFull(m_groups[0]));
  EnableDlgItem(kMeasureSecond, !isFull(m_groups[1]));
  // A group with fewest 0 is ready without shots, so a routine with one group waits for its first
  // group alone.
  EnableDlgItem(kStore, isReady(m_groups[0]) && isReady(m_groups[1]));
  EnableDlgItem(kStartAgain, !m_groups[0].shots.empty() || !m_groups[1].shots.empty());
}

CLocation CCornerRoutine::LocationOf(const CShotData& shot) const {
  const CurrentSetup& setup = m_job.Setup();
  const CPointRecord* station = setup.GetOccupiedPoint();
  // Without an occupied point there is nothing to measure from; the null location makes OnMeasure
  // drop the shot.
  if (!station) return CLocation::InitNull();
  return ShotLocation(shot, station->GetGridLocation(), setup.GetInstrumentHeight(), setup.GetTargetHeight(),
                      setup.GetDirectionOfCircle(shot.m_reducedHorizontalAngle), setup.IsHorizontalOnlySetup());
}

QString CCornerRoutine::ShotNote(std::size_t group, const CShotData& shot) const {
  // The size of the group serves as the number of the shot, so the location must be added before
  // the note is made: the second shot is then numbered 2.
  const QString heading =
      FormatResourceStringValue(kShotOf, Text(m_groups[group].name), static_cast<int>(m_groups[group].shots.size()));
  // The note records the angles and distance unreduced, whereas the step lines in OnMeasure show
  // the reduced ones.
  return QStringLiteral("%1: %2 %3, %4 %5, %6 %7")
      .arg(heading, Text(kHorizontalAngle), FormatAngleDefault(shot.m_horizontalAngle), Text(kZenithAngle),
           FormatAngleDefault(shot.m_zenithAngle), Text(kSlopeDistance), FormatDistance(shot.m_slopeDistance));
}

void CCornerRoutine::OnMeasure(std::size_t group) {
  if (!IsReady(NeedsElevations())) return;
  CShotData shot(kShotEverything);
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true, m_pointName)) return;
  const CLocation location = LocationOf(shot);
  // Nothing has been added up to here, so a shot that fails or has no position leaves the groups,
  // notes and step lines matching.
  if (!location.HasPosition()) return;
  m_groups[group].shots.push_back(location);
  m_notes << ShotNote(group, shot);

  m_steps->AddLine(
      FormatResourceStringValue(kShotOf, Text(m_groups[group].name), static_cast<int>(m_groups[group].shots.size())));
  m_steps->AddAngleLine(AngleLabel(), shot.m_reducedHorizontalAngle);
  m_steps->AddAngleLine(kZenithAngle, shot.m_reducedZenithAngle);
  m_steps->AddDistanceLine(kSlopeDistance, shot.m_reducedSlopeDistance);
  m_steps->AddBlankLine();
  LoadControls();
  m_steps->AutoSizeColumns();
  // No corner is known yet, so the map shows the shots without lines.
  ShowMap(nullptr);
  EnableButtons();
}

void CCornerRoutine::OnStore() {
  // The rows are read first because two of the routines solve with the angle or distance keyed in.
  if (!UpdateData()) return;
  const std::optional<CornerSolution> solution = Solve(m_groups[0].shots, m_groups[1].shots);
  // The shots are kept when there is no solution, so the surveyor can change a row, or measure
  // more where the group allows it, and try again.
  if (!solution) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNoCorner, MessageStyle::Error);
    return;
  }
  // The shots may be cleared only after this call, which still needs them for the residual lines
  // and the map, and the notes for the job. If the point is not stored, the shots stay for another
  // try.
  if (!StoreCorner(*solution)) return;
  OnStartAgain();
}

// Returns false if the prompt is not completed or the point is not stored, and then no notes are
// written and the page's fields keep their values. Once the point is stored, nothing later turns
// the result into a failure.
bool CCornerRoutine::StoreCorner(const CornerSolution& solution) {
  CNewCogoPoint point(m_job.Document(), m_pointName, m_description, solution.corner);
  TakeRowCodes(point, m_descriptionRow);
  point.m_layerId = GetRememberedLayerId(&m_job.Document(), LayerUse::Cogo);
  if (!JobPointStore(m_job.Document()).PromptForPointData(point)) return false;
  CPointRecord* stored = JobPointStore(m_job.Document()).StorePoint(point);
  if (!stored) {
    point.ReportIfNotWritten();
    return false;
  }

  CCorvaneDoc& document = m_job.Document();
  const QString fit = FormatResourceStringValue(kCornerNote, FormatDistance(solution.rms));
  // The point is stored; the notes only explain how it was found.
  for (const QString& note : m_notes) std::ignore = document.AddNote(NoteType::Program, note, stored->GetMetaDataId());
  // As the notes above: the fit only explains the stored point.
  if (!solution.residuals.empty()) std::ignore = document.AddNote(NoteType::Program, fit, stored->GetMetaDataId());
  // Takes back the description as the point now holds it, so a change made since the point was
  // built carries over to the next corner.
  m_description = point.m_description;
  ShowCorner(*stored, solution);
  // The next name follows from the name that was stored, which need not be the one first entered.
  m_pointName = document.GetNextPointName(stored->GetName());
  m_pointRow.SetPointName(m_pointName);
  LoadControls();
  return true;
}

void CCornerRoutine::ShowCorner(const CPointRecord& point, const CornerSolution& solution) {
  if (CResultListControl* results = GetResultList()) {
    results->DeleteAllLines();
    AddStoredPointLines(*results, point, kDescriptionLabel);
    if (!solution.residuals.empty()) {
      results->AddBlankLine();
      results->AddDistanceLine(kRmsResidual, solution.rms);
      // The residuals form one list that runs through the first group and then the second, so this
      // counter carries on while index restarts for the labels. With three shots in the first
      // group and two in the second, residuals[3] belongs to shot 1 of the second. The bound in
      // the loop ends the lines if the list is shorter than the shots.
      std::size_t shot = 0;
      for (const ShotGroup& group : m_groups) {
        for (std::size_t index = 0; index < group.shots.size() && shot < solution.residuals.size(); ++index) {
          const QString label = FormatResourceStringValue(kShotOf, Text(group.name), static_cast<int>(index + 1));
          results->AddDistanceLine(label + QStringLiteral(" ") + Text(kResidual), solution.residuals[shot++]);
        }
      }
    }
    results->AutoSizeColumns();
  }
  const CLocation corner = point.GetGridLocation();
  ShowMap(&corner);
  if (CSolutionDialog* dialog = GetSolutionDialog()) dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
}

// Rebuilds the whole preview from the groups. A null corner means none is solved yet; otherwise a
// line runs to it from the first shot of each group that has any.
void CCornerRoutine::ShowMap(const CLocation* corner) {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map) return;
  map->ClearPreviewAndRedraw(true);
  for (const ShotGroup& group : m_groups) {
    for (const CLocation& shot : group.shots) map->AddPreviewLocation(shot, {});
    // The check for shots guards front(), which an empty vector does not allow; the distance
    // routine's second group needs none.
    if (corner && !group.shots.empty()) {
      map->AddPreviewLine(std::make_unique<CLineSegment>(group.shots.front(), *corner), kFaceColour, kLineWidth);
    }
  }
  if (corner) map->AddPreviewLocation(*corner, {});
  map->ZoomToPreviewExtents(false);
}

// Runs after a corner is stored and when the setup changes, as well as from its button. The names
// and limits of the groups stay, so measuring can begin again at shot 1.
void CCornerRoutine::OnStartAgain() {
  for (ShotGroup& group : m_groups) group.shots.clear();
  m_notes.clear();
  m_steps->DeleteAllLines();
  EnableButtons();
}

// Both groups keep the default limits: at least two shots and no upper bound.
CCornerAnd2Lines::CCornerAnd2Lines(const JobHandle& job, const QString& pointName)
    : CCornerRoutine(job, pointName, kTwoLinesTitle, {kFirstFace}, {kSecondFace}) {}

std::optional<CornerSolution> CCornerAnd2Lines::Solve(const std::vector<CLocation>& first,
                                                      const std::vector<CLocation>& second) const {
  return CornerOfTwoFaces(first, second);
}

CCornerAndAngle::CCornerAndAngle(const JobHandle& job, const QString& pointName)
    : CCornerRoutine(job, pointName, kAngleTitle, {kFace}, {kOtherFace, 1, 1}) {}

void CCornerAndAngle::DoDataExchange(CDataExchange& dx) {
  CMeasuredPointInput::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kAngle, m_angleRow, m_angle);
}

std::optional<ControlId> CCornerAndAngle::OwnRow() const {
  return kAngle;
}

std::optional<CornerSolution> CCornerAndAngle::Solve(const std::vector<CLocation>& first,
                                                     const std::vector<CLocation>& second) const {
  // Store stays disabled until the second group has its one shot; the check keeps front() valid
  // here too.
  return second.empty() ? std::nullopt : CornerOfFaceAndAngle(first, second.front(), m_angle);
}

// The second group has no name and a fewest of 0, which hides its button and makes it count as
// ready from the start.
CCornerAndDistance::CCornerAndDistance(const JobHandle& job, const QString& pointName)
    : CCornerRoutine(job, pointName, kDistanceTitle, {kFace}, {TextId{}, 0, 0}), m_distanceRow(false) {}

void CCornerAndDistance::DoDataExchange(CDataExchange& dx) {
  CMeasuredPointInput::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kDistance, m_distanceRow, m_distance);
}

std::optional<ControlId> CCornerAndDistance::OwnRow() const {
  return kDistance;
}

std::optional<CornerSolution> CCornerAndDistance::Solve(const std::vector<CLocation>& first,
                                                        const std::vector<CLocation>& /*second*/) const {
  return CornerAlongFace(first, m_distance);
}

// Both groups have exact sizes, so Store becomes available at three and two shots, when both
// measuring buttons are disabled.
CCornerAndPlane::CCornerAndPlane(const JobHandle& job, const QString& pointName)
    : CCornerRoutine(job, pointName, kPlaneTitle, {kPlane, 3, 3}, {kLine, 2, 2}) {}

std::optional<CornerSolution> CCornerAndPlane::Solve(const std::vector<CLocation>& first,
                                                     const std::vector<CLocation>& second) const {
  return CornerOfPlaneAndLine(first, second);
}

}  // namespace corvane
