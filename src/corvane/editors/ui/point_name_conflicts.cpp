#include "corvane/editors/ui/point_name_conflicts.h"

#include "corvane/document/job_document.h"
#include "corvane/document/point_uses.h"
#include "corvane/editors/point_details.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/point_name_fields.h"
#include "corvane/jobdata/point_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"

namespace corvane {
namespace {

constexpr DialogId kReplaceLayout{282};
constexpr DialogId kCriticalLayout{2034};
constexpr DialogId kCompareLayout{1886};
constexpr DialogId kInvalidLayout{20550};

constexpr ControlId kMessage{1446};
constexpr ControlId kExistingName{622};
constexpr ControlId kNewName{688};
constexpr ControlId kCompare{656};
constexpr ControlId kRoleText{2865};
constexpr ControlId kRoleHint{2864};
constexpr ControlId kComparison{539};

constexpr TextId kPointExists{1732};
constexpr TextId kPointInUse{4243};
constexpr TextId kPointInUseHint{4244};
constexpr TextId kExistingHeading{3346};
constexpr TextId kNewHeading{8992};
constexpr TextId kDescription{2990};
constexpr TextId kElevation{5771};
constexpr TextId kAxisZ{5785};
constexpr TextId kLatitude{2199};
constexpr TextId kLongitude{2476};
constexpr TextId kHeight{1533};
constexpr TextId kCalibration{1250};
constexpr TextId kNotCalibration{4015};
constexpr TextId kCalibrationPoint{2511};
constexpr TextId kHorizontally{3172};
constexpr TextId kVertically{2717};
constexpr TextId kAnd{1414};

constexpr int kGeodeticDecimals = 5;

QString Text(TextId id) {
  return LoadResourceString(id);
}

/// The name to offer: the proposal when it is free, else the next free one; with none, the next after the existing.
QString ProposeName(const CCorvaneDoc& job, const QString& existing, const QString& proposal) {
  return proposal.isEmpty() ? job.IncrementPointName(existing, /*untilFree=*/true) : job.GetNextPointName(proposal);
}

QString CalibrationText(const CPointRecord& point) {
  if (!point.IsCalibrationPoint()) return Text(kNotCalibration);
  QStringList uses;
  if (point.IsCalibrationHorizontal()) uses.append(Text(kHorizontally));
  if (point.IsCalibrationVertical()) uses.append(Text(kVertically));
  return Text(kCalibrationPoint) + u' ' + uses.join(u' ' + Text(kAnd) + u' ');
}

QString Coordinate(double value) {
  return IsSet(value) ? FormatCoordinate(value) : QString("---");
}

QString Elevation(double value) {
  return IsSet(value) ? FormatElevation(value) : QString("---");
}

}  // namespace

// Replace an ordinary point.

CReplacePointDialog::CReplacePointDialog(const CCorvaneDoc& job, const CPointRecord& existing,
                                         const CNewKeyinPoint& newPoint, Window* owner)
    : CDialogCE(kReplaceLayout, owner),
      m_job(job),
      m_existing(existing),
      m_newPoint(newPoint),
      m_message(Text(kPointExists)) {
  ShowCancelButtonOnly();
  for (const DialogResult result : {kOverwrite, kOverwriteAll, kSkip, kSkipAll}) {
    OnClick(ControlId{static_cast<int>(result)}, [this, result] { EndWith(result, /*validate=*/false); });
  }
  for (const DialogResult result : {kRename, kRenameAll}) {
    OnClick(ControlId{static_cast<int>(result)}, [this, result] { EndWith(result, /*validate=*/true); });
  }
  OnClick(kCompare, [this] { CCompareCoordinatesDlg(m_existing, m_newPoint, this).DoModal(); });
}

void CReplacePointDialog::OnInitDialog() {
  m_newName = ProposeName(m_job, m_existing.GetName(), m_newName);
  CDialogCE::OnInitDialog();
  SetDlgItemText(kExistingName, m_existing.GetName());
  ShowDlgItems({ControlId{static_cast<int>(kSkip)}, ControlId{static_cast<int>(kSkipAll)}}, m_skipAllowed);
}

void CReplacePointDialog::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kMessage, m_message);
  DDX_PointName(dx, kNewName, m_newName);
}

void CReplacePointDialog::EndWith(DialogResult result, bool validate) {
  // Only a new name needs to be a good one.
  if (validate && !UpdateData()) return;
  EndDialog(result);
}

// Rename a point that the survey rests on.

CRenameCriticalPointsDlg::CRenameCriticalPointsDlg(const CCorvaneDoc& job, const CPointRecord& existing, Window* owner)
    : CDialogCE(kCriticalLayout, owner), m_job(job), m_existing(existing) {
  ShowCancelButtonOnly();
  OnClick(ControlId{static_cast<int>(kSkip)}, [this] { EndDialog(kSkip); });
  OnClick(ControlId{static_cast<int>(kRename)}, [this] {
    if (UpdateData()) EndDialog(kRename);
  });
}

void CRenameCriticalPointsDlg::OnInitDialog() {
  m_newName = ProposeName(m_job, m_existing.GetName(), m_newName);
  CDialogCE::OnInitDialog();
  const QString role = GetPointStatusText(m_existing);
  SetDlgItemText(kRoleText, FormatResourceStringValue(kPointInUse, m_existing.GetName(), role));
  SetDlgItemText(kRoleHint, FormatResourceStringValue(kPointInUseHint, role));
  ShowDlgItem(ControlId{static_cast<int>(kSkip)}, m_skipAllowed);
}

void CRenameCriticalPointsDlg::DoDataExchange(CDataExchange& dx) {
  DDX_PointName(dx, kNewName, m_newName);
}

// Compare the two.

CCompareCoordinatesDlg::CCompareCoordinatesDlg(const CPointRecord& existing, const CNewKeyinPoint& newPoint,
                                               Window* owner)
    : CDialogCE(kCompareLayout, owner), m_existing(existing), m_newPoint(newPoint) {
  ShowCloseButton();
}

void CCompareCoordinatesDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& list = Item<CEasyListCtrl>(kComparison);
  const CLocation before = m_existing.GetGridLocation();
  const CLocation after = m_newPoint.m_location;
  list.AddRow({m_existing.GetName(), Text(kExistingHeading), Text(kNewHeading)});
  list.AddRow({Text(kDescription), m_existing.GetDescription(), m_newPoint.m_description});
  const QStringList northing{GetNorthingLabel(), Coordinate(before.y), Coordinate(after.y)};
  const QStringList easting{GetEastingLabel(), Coordinate(before.x), Coordinate(after.x)};
  const QStringList first{GetFirstCoordinateName(), northing[1], northing[2]};
  const QStringList second{GetSecondCoordinateName(), easting[1], easting[2]};
  const QStringList elevation{Text(kElevation), Elevation(before.z), Elevation(after.z)};
  const QStringList axisZ{Text(kAxisZ), elevation[1], elevation[2]};
  // The rows follow the regional order of the coordinates, as every list of coordinates does.
  switch (GetCoordinateDisplayOrder()) {
    case CoordinateDisplayOrder::EastNorth:
      for (const QStringList& row : {easting, northing, elevation}) list.AddRow(row);
      break;
    case CoordinateDisplayOrder::EastNorthByAxis:
      for (const QStringList& row : {second, first, axisZ}) list.AddRow(row);
      break;
    case CoordinateDisplayOrder::NorthEastByAxis:
      for (const QStringList& row : {first, second, axisZ}) list.AddRow(row);
      break;
    case CoordinateDisplayOrder::NorthEast:
      for (const QStringList& row : {northing, easting, elevation}) list.AddRow(row);
      break;
  }
  const bool geodetic = m_existing.IsPositionGeodetic() || m_newPoint.m_coordinateKind != CoordinateKind::Grid;
  if (!geodetic) return;
  const CLocation was = m_existing.GetGeodeticPosition();
  const CLocation will = m_newPoint.m_geodeticPosition;
  const auto latitude = [](double value) {
    return IsSet(value) ? FormatLatitude(value, kGeodeticDecimals) : QString("---");
  };
  const auto longitude = [](double value) {
    return IsSet(value) ? FormatLongitude(value, kGeodeticDecimals) : QString("---");
  };
  list.AddRow({Text(kLatitude), latitude(was.x), latitude(will.x)});
  list.AddRow({Text(kLongitude), longitude(was.y), longitude(will.y)});
  list.AddRow({Text(kHeight), Elevation(was.z), Elevation(will.z)});
  list.AddRow({Text(kCalibration), CalibrationText(m_existing), Text(kNotCalibration)});
}

// An invalid imported name.

CReplaceInvalidPointNameDlg::CReplaceInvalidPointNameDlg(QString invalidName, QString proposedName, Window* owner)
    : CDialogCE(kInvalidLayout, owner),
      m_message(Text(TextId{3751}) + u':'),
      m_invalidName(std::move(invalidName)),
      m_newName(std::move(proposedName)) {
  ShowCancelButtonOnly();
  for (const DialogResult result : {kRename, kRenameAll}) {
    OnClick(ControlId{static_cast<int>(result)}, [this, result] {
      if (UpdateData()) EndDialog(result);
    });
  }
}

void CReplaceInvalidPointNameDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kMessage, m_message);
  DDX_Text(dx, kExistingName, m_invalidName);
  DDX_PointName(dx, kNewName, m_newName);
}

bool IsCriticalPointName(const CCorvaneDoc& job, const QString& name) {
  const CPointRecord* point = job.GetPointDatabase().FindPointByName(name);
  // Every role that a setup, a calibration or the points worked out from it rest on: overwriting would pull it away.
  return point && IsPointReferenced(GetPointDisplayFlags(*point));
}

PointNameResolution ResolveExistingPointName(const CCorvaneDoc& job, const CPointRecord& existing,
                                             const CNewKeyinPoint* newPoint, QString& name, bool skipAllowed,
                                             bool& askAgain) {
  if (IsCriticalPointName(job, existing.GetName())) {
    CRenameCriticalPointsDlg dialog(job, existing);
    dialog.m_newName = name;
    dialog.m_skipAllowed = skipAllowed;
    const DialogResult result = dialog.DoModal();
    if (result == CRenameCriticalPointsDlg::kSkip) return PointNameResolution::Skip;
    if (result != CRenameCriticalPointsDlg::kRename) return PointNameResolution::Cancel;
    name = dialog.m_newName;
    return PointNameResolution::Rename;
  }
  if (!newPoint) return PointNameResolution::Cancel;
  CReplacePointDialog dialog(job, existing, *newPoint);
  dialog.m_newName = name;
  dialog.m_skipAllowed = skipAllowed;
  const DialogResult result = dialog.DoModal();
  using Dialog = CReplacePointDialog;
  askAgain = askAgain && result != Dialog::kOverwriteAll && result != Dialog::kSkipAll && result != Dialog::kRenameAll;
  if (result == Dialog::kOverwrite || result == Dialog::kOverwriteAll) return PointNameResolution::Overwrite;
  if (result == Dialog::kSkip || result == Dialog::kSkipAll) return PointNameResolution::Skip;
  if (result != Dialog::kRename && result != Dialog::kRenameAll) return PointNameResolution::Cancel;
  name = dialog.m_newName;
  return PointNameResolution::Rename;
}

}  // namespace corvane
