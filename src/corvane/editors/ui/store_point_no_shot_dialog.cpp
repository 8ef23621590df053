#include "corvane/editors/ui/store_point_no_shot_dialog.h"

#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/point_name_fields.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "corvane/jobdata/job_file_doc.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2036};
constexpr ControlId kPointName{559};
constexpr ControlId kDescription{336};
constexpr ControlId kElevation{385};

}  // namespace

CStorePointNoShotDlg::CStorePointNoShotDlg(QString pointName, QString description, double elevation, Window* owner)
    : CDialogCE(kLayout, owner),
      m_pointName(std::move(pointName)),
      m_description(std::move(description)),
      m_elevation(elevation),
      m_descriptionRow(m_pointName) {
  // The stake's description is no feature code: a row taking codes offers the last code and keeps it for a switch.
  m_description = m_descriptionRow.StartWithDescription(std::move(m_description));
  ShowCancelButton();
  ShowOkButton();
  SetStartControl(kDescription);
}

void CStorePointNoShotDlg::DoDataExchange(CDataExchange& dx) {
  DDX_PointName(dx, kPointName, m_pointName);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  DDX_Elevation(dx, kElevation, m_elevation);
}

void CStorePointNoShotDlg::OnOK() {
  if (!UpdateData()) return;
  // The codes are readied while the row is on the screen, so that the values entered for them reach the point.
  m_codesDrawLines = m_descriptionRow.ApplyCodeToLinework();
  TakeKdlAttributesFromControl(m_codes, &m_descriptionRow);
  if (m_descriptionRow.IsFeatureCodeMode()) m_codesForNextPoint = m_descriptionRow.TextForNextPoint(m_description);
  CDialogCE::OnOK();
}

void CStorePointNoShotDlg::GiveCodesTo(CNewRecordData& point, PromptGroup group) {
  point.m_attributes = m_codes;
  point.m_descriptionControl = &m_descriptionRow;
  point.m_prompts.attributes = m_codesDrawLines || point.GetJob().ShouldPromptForAttributes(group);
}

void CStorePointNoShotDlg::RememberCodesGiven(NextPointNames& names) const {
  if (m_codesForNextPoint) RememberRowText(names, *m_codesForNextPoint);
}

}  // namespace corvane
