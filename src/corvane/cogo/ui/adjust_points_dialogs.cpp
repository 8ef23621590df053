/*
 * Runs the screens that scale, translate or rotate a chosen set of points. The base class owns the
 * path of OK: it reads the fields, gets a CPointAdjustment from the derived class's
 * MakeAdjustment, previews the moved positions, checks them and then stores them together. The
 * derived classes supply their own rows and the function that moves one location. MakeAdjustment
 * works from members that DoDataExchange has filled, so UpdateData has to come first. In translate
 * and rotate, m_method picks both the rows that are read and the formula.
 */
#include "corvane/cogo/ui/adjust_points_dialogs.h"

#include "corvane/cogo/conversions.h"
#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kScaleLayout{22500};
constexpr DialogId kTranslateLayout{22501};
constexpr DialogId kRotateLayout{22502};

constexpr ControlId kPoints{1401};
constexpr ControlId kBase{631};
constexpr ControlId kFactor{401};
constexpr ControlId kUseJobFactor{1254};
constexpr ControlId kScaleElevations{1255};
constexpr ControlId kByDifferences{1260};
constexpr ControlId kPointToPoint{1261};
constexpr ControlId kNorth{402};
constexpr ControlId kEast{403};
constexpr ControlId kUp{404};
constexpr ControlId kFromPoint{632};
constexpr ControlId kToPoint{633};
// The same number as kBase; the two rows belong to different layouts, so they do not meet in one
// dialog.
constexpr ControlId kCentre{631};
constexpr ControlId kByAngle{1262};
constexpr ControlId kByAzimuths{1263};
constexpr ControlId kAngle{395};
constexpr ControlId kCounterClockwise{1256};
constexpr ControlId kFromAzimuth{523};
constexpr ControlId kToAzimuth{524};
constexpr ControlId kFromBox{1264};
constexpr ControlId kToBox{1265};

constexpr TextId kOverrideObservations{22500};
constexpr TextId kPointsMoved{22501};
constexpr TextId kNoPointsToMove{22502};
constexpr TextId kNoJobFactor{22503};
constexpr TextId kFactorNotPositive{22504};
constexpr TextId kMovedOffTheEarth{22505};

// The index DDX_Radio gives for the first button of a pair; any other value is treated as the
// second method.
constexpr int kByFirstMethod = 0;
// A step in the eighth decimal changes a distance of 10 km by 0.1 mm.
constexpr int kFactorDecimals = 8;

QString NamesOf(const std::vector<const CPointRecord*>& points) {
  QStringList names;
  for (const CPointRecord* point : points) names << point->GetName();
  return names.join(QStringLiteral(", "));
}

}  // namespace

CAdjustPointsDialog::CAdjustPointsDialog(const JobHandle& job, DialogId layout) : CDialogCE(layout), m_job(job) {
  ShowOkCancelButtons();
}

void CAdjustPointsDialog::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundSelection(dx, kPoints, m_pointsRow, m_points);
}

// True without a question when no moved point got its position from observations. The message box
// defaults to its second button, so a hasty Enter does not give consent.
bool CAdjustPointsDialog::MayOverrideObservations(const std::vector<MovedPoint>& moved) const {
  const std::vector<const CPointRecord*> observed = CPointAdjustment::FromObservations(moved);
  if (observed.empty()) return true;
  const QString question = FormatResourceStringValue(kOverrideObservations, NamesOf(observed));
  return MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Warning | MessageStyle::SecondIsDefault) ==
         DialogResult::Yes;
}

const CPointRecord* CAdjustPointsDialog::PointWithPosition(const QString& name) const {
  return JobPointWithPosition(m_job.Document(), name);
}

// An early return skips the base OnOK, so the surveyor can correct the fields and try again.
void CAdjustPointsDialog::OnOK() {
  if (!UpdateData()) return;
  std::vector<CPointRecord*> points;
  for (CRecord* record : m_points.GetRecords(RecordKind::Point)) {
    if (CPointRecord* point = AsPoint(record)) points.push_back(point);
  }
  const std::optional<CPointAdjustment> adjustment = MakeAdjustment();
  // No message here: MakeAdjustment has already told the surveyor what is missing.
  if (!adjustment) return;
  const std::vector<MovedPoint> moved = adjustment->Preview(points);
  if (moved.empty()) {
    MessageBoxById(kNoPointsToMove);
    return;
  }
  // Tested before the question about observations, so that consent is not asked for a move that
  // would be refused anyway.
  if (const std::vector<const CPointRecord*> off = CPointAdjustment::OffTheEarth(moved); !off.empty()) {
    MessageBoxText(FormatResourceStringValue(kMovedOffTheEarth, NamesOf(off)));
    return;
  }
  // Without consent nothing moves: moving only some of the set would pull the figure apart.
  if (!MayOverrideObservations(moved)) return;
  // The first step that writes to the job; up to here the moved positions exist only in the
  // preview.
  m_adjustment = adjustment->Store(m_job.Document(), moved);
  if (!m_adjustment) return;
  MessageBoxText(FormatResourceStringValue(kPointsMoved, static_cast<int>(moved.size())));
  CDialogCE::OnOK();
}

CScale::CScale(const JobHandle& job) : CAdjustPointsDialog(job, kScaleLayout), m_factorRow(kFactorDecimals) {
  OnClick(kUseJobFactor, [this] { OnUseJobFactor(); });
}

void CScale::DoDataExchange(CDataExchange& dx) {
  CAdjustPointsDialog::DoDataExchange(dx);
  DDX_CompoundText(dx, kBase, m_baseRow, m_baseName);
  DDX_CompoundDouble(dx, kFactor, m_factorRow, m_factor);
  DDX_Check(dx, kUseJobFactor, m_useJobFactor);
  DDX_Check(dx, kScaleElevations, m_scaleElevations);
}

void CScale::OnInitDialog() {
  CAdjustPointsDialog::OnInitDialog();
  EnableDlgItem(kUseJobFactor, JobCombinedFactor(GroundValuesOfTheOpenJob()).has_value());
}

// Ticking the box puts the job's factor in the row and locks it. Clearing it unlocks the row and
// leaves that number there as a starting value.
void CScale::OnUseJobFactor() {
  const bool use = IsDlgButtonChecked(kUseJobFactor);
  if (const std::optional<double> factor = JobCombinedFactor(GroundValuesOfTheOpenJob()); use && factor)
    m_factorRow.SetNumber(*factor);
  EnableDlgItem(kFactor, !use);
}

std::optional<CPointAdjustment> CScale::MakeAdjustment() {
  const CPointRecord* base = PointWithPosition(m_baseName);
  if (!base) return std::nullopt;
  // The factor is fetched again instead of being read back from the row, so m_factor takes the
  // job's own value and not the one displayed.
  if (m_useJobFactor) {
    const std::optional<double> factor = JobCombinedFactor(GroundValuesOfTheOpenJob());
    if (!factor) {
      MessageBoxById(kNoJobFactor);
      return std::nullopt;
    }
    m_factor = *factor;
  }
  // Written as a negated comparison so that NaN is refused along with zero and negative factors.
  if (!(m_factor > 0)) {
    MessageBoxById(kFactorNotPositive);
    return std::nullopt;
  }
  // The centre, factor and flag are copied into the lambda, because it is called after this method
  // has returned.
  const CLocation centre = base->GetGridLocation();
  const double factor = m_factor;
  const bool elevations = m_scaleElevations;
  return CPointAdjustment(
      AdjustmentType::Scale, [=](const CLocation& at) { return moves::ScaleAbout(at, centre, factor, elevations); },
      elevations);
}

CTranslate::CTranslate(const JobHandle& job)
    : CAdjustPointsDialog(job, kTranslateLayout), m_northRow(false), m_eastRow(false) {
  // Moves to the south or west are negative differences, so both rows need a sign.
  m_northRow.m_bSigned = true;
  m_eastRow.m_bSigned = true;
  OnClick(kByDifferences, [this] { ShowMethodRows(); });
  OnClick(kPointToPoint, [this] { ShowMethodRows(); });
}

void CTranslate::DoDataExchange(CDataExchange& dx) {
  CAdjustPointsDialog::DoDataExchange(dx);
  // Has to precede the two tests below, which on saving read the m_method it has just set.
  DDX_Radio(dx, kByDifferences, m_method);
  // Loading fills the rows of both methods, but saving reads only those of the chosen one, so an
  // entry left in a hidden row cannot hold up OK.
  if (dx.IsSaving() ? m_method == kByFirstMethod : true) {
    DDX_CompoundDouble(dx, kNorth, m_northRow, m_north);
    DDX_CompoundDouble(dx, kEast, m_eastRow, m_east);
    DDX_CompoundDouble(dx, kUp, m_upRow, m_up);
  }
  if (dx.IsSaving() ? m_method != kByFirstMethod : true) {
    DDX_CompoundText(dx, kFromPoint, m_fromRow, m_fromName);
    DDX_CompoundText(dx, kToPoint, m_toRow, m_toName);
  }
}

void CTranslate::OnInitDialog() {
  CAdjustPointsDialog::OnInitDialog();
  ShowMethodRows();
}

// Asks the button itself, because m_method keeps its old value until the next data exchange.
void CTranslate::ShowMethodRows() {
  const bool byDifferences = IsDlgButtonChecked(kByDifferences);
  for (const ControlId row : {kNorth, kEast, kUp}) ShowDlgItem(row, byDifferences);
  for (const ControlId row : {kFromPoint, kToPoint}) ShowDlgItem(row, !byDifferences);
}

std::optional<CPointAdjustment> CTranslate::MakeAdjustment() {
  double north = m_north;
  double east = m_east;
  double up = m_up;
  if (m_method != kByFirstMethod) {
    const CPointRecord* from = PointWithPosition(m_fromName);
    // The second point is looked up only once the first is found, so the surveyor gets one message
    // at a time.
    const CPointRecord* to = from ? PointWithPosition(m_toName) : nullptr;
    if (!to) return std::nullopt;
    const CLocation start = from->GetGridLocation();
    const CLocation end = to->GetGridLocation();
    // From north 200, east 100, elevation 10 to north 198, east 103, elevation 12 gives north -2,
    // east 3 and up 2. If either point lacks an elevation, up is 0 and the move is purely
    // horizontal.
    north = end.y - start.y;
    east = end.x - start.x;
    up = start.HasElevation() && end.HasElevation() ? end.z - start.z : 0.0;
  }
  return CPointAdjustment(
      AdjustmentType::Translate, [=](const CLocation& at) { return moves::Translate(at, north, east, up); }, up != 0);
}

CRotatePoints::CRotatePoints(const JobHandle& job) : CAdjustPointsDialog(job, kRotateLayout) {
  OnClick(kByAngle, [this] { ShowMethodRows(); });
  OnClick(kByAzimuths, [this] { ShowMethodRows(); });
}

void CRotatePoints::DoDataExchange(CDataExchange& dx) {
  CAdjustPointsDialog::DoDataExchange(dx);
  DDX_CompoundText(dx, kCentre, m_centreRow, m_centreName);
  DDX_Radio(dx, kByAngle, m_method);
  if (dx.IsSaving() ? m_method == kByFirstMethod : true) {
    DDX_CompoundDouble(dx, kAngle, m_angleRow, m_angle);
    DDX_Check(dx, kCounterClockwise, m_counterClockwise);
  }
  if (dx.IsSaving() ? m_method != kByFirstMethod : true) {
    DDX_CompoundDouble(dx, kFromAzimuth, m_fromRow, m_fromDirection);
    DDX_CompoundDouble(dx, kToAzimuth, m_toRow, m_toDirection);
  }
}

void CRotatePoints::OnInitDialog() {
  CAdjustPointsDialog::OnInitDialog();
  ShowMethodRows();
}

void CRotatePoints::ShowMethodRows() {
  const bool byAngle = IsDlgButtonChecked(kByAngle);
  for (const ControlId row : {kAngle, kCounterClockwise}) ShowDlgItem(row, byAngle);
  // Shown and hidden through the box ids, while DoDataExchange reads the rows by kFromAzimuth and
  // kToAzimuth.
  for (const ControlId box : {kFromBox, kToBox}) ShowDlgItem(box, !byAngle);
}

// Both methods end in one clockwise angle. Turning azimuth 30 degrees into 75 means going from
// direction 60 to direction 15, and 60 - 15 = 45 degrees clockwise; an angle entered as
// counter-clockwise only changes sign. Elevations take no part, hence the false at the end.
std::optional<CPointAdjustment> CRotatePoints::MakeAdjustment() {
  const CPointRecord* centrePoint = PointWithPosition(m_centreName);
  if (!centrePoint) return std::nullopt;
  const CLocation centre = centrePoint->GetGridLocation();
  // Directions run counter-clockwise, so an azimuth grows by as much as its direction shrinks.
  const double clockwise =
      m_method == kByFirstMethod ? (m_counterClockwise ? -m_angle : m_angle) : m_fromDirection - m_toDirection;
  return CPointAdjustment(
      AdjustmentType::Rotate, [=](const CLocation& at) { return moves::RotateAbout(at, centre, clockwise); }, false);
}

}  // namespace corvane
