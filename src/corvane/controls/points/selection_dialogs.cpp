#include "corvane/controls/points/selection_dialogs.h"

#include "corvane/format/distance_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/units.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kDistanceLayout{20834};
constexpr ControlId kDistance{3341};
constexpr ControlId kCentre{591};

constexpr DialogId kDescribeLayout{20562};
constexpr DialogId kChooseByDescriptionLayout{20563};
constexpr ControlId kPointList{1187};
constexpr TextId kNothingChosen{1930};

constexpr DialogId kRangeLayout{21357};
constexpr ControlId kRangeRow{488};

bool IsMetreJob() {
  return GetSettings().GetSurveyUnits() == DistanceUnit::Metres;
}

}  // namespace

CSelectByDistanceDlg::CSelectByDistanceDlg(Window* parent) : CDialogCE(kDistanceLayout, parent) {
  ShowOkCancelButtons();
  ShowCancelButton();
  const ScreenValues& remembered = GetGlobals().m_screens;
  m_distance = IsMetreJob() ? remembered.selectDistanceMetres : DisplayDistanceToMeters(remembered.selectDistanceFeet);
}

void CSelectByDistanceDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Distance(dx, kDistance, m_distance);
  DDX_CompoundText(dx, kCentre, m_centreRow, m_centre);
}

void CSelectByDistanceDlg::OnOK() {
  if (!UpdateData()) return;
  ScreenValues& remembered = GetGlobals().m_screens;
  (IsMetreJob() ? remembered.selectDistanceMetres : remembered.selectDistanceFeet) =
      IsMetreJob() ? m_distance : MetersToDisplayDistance(m_distance);
  EndDialog(DialogResult::Ok);
}

CDescribePoints::CDescribePoints(Window* parent) : CDescribePoints(kDescribeLayout, parent) {}

CDescribePoints::CDescribePoints(DialogId layout, Window* parent) : CDialogCE(layout, parent) {}

void CDescribePoints::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kPointList, m_list);
}

void CDescribePoints::OnInitDialog() {
  if (!m_title.isEmpty()) SetWindowText(m_title);
  CDialogCE::OnInitDialog();
  m_list.Setup(m_selection, m_points);
}

CSelectPointByDescription::CSelectPointByDescription(Window* parent)
    : CDescribePoints(kChooseByDescriptionLayout, parent) {
  ShowOkCancelButtons();
  OnNotify(kPointList, Notification::DoubleClick, [this] { OnOK(); });
}

void CSelectPointByDescription::OnOK() {
  const CPointRecord* point = m_list.GetItem(m_list.GetSelectedItem());
  if (!point) {
    MessageBoxById(kNothingChosen);
    return;
  }
  m_chosenName = point->GetName();
  EndDialog(DialogResult::Ok);
}

CSelectPointRange::CSelectPointRange() : CDialogCE(kRangeLayout) {
  ShowOkCancelButtons();
  SetCloseWithOthers(false);
  if (CJobFileDoc* job = GetJobDocumentSettings()) m_selection.Attach(job->GetRecordDatabase());
}

void CSelectPointRange::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundSelection(dx, kRangeRow, m_row, m_selection);
}

}  // namespace corvane
