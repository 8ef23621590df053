#include "corvane/editors/ui/edit_points_dialog.h"

#include <algorithm>

#include "corvane/editors/points_editing.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/jobdata/point_record.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20566};
constexpr DialogId kGeneralLayout{20567};
constexpr DialogId kLocationLayout{20568};
constexpr ControlId kTabs{489};
constexpr ControlId kLayer{1467};
constexpr ControlId kDescription{336};
constexpr ControlId kApplyLayer{2539};
constexpr ControlId kApplyDescription{2538};
constexpr ControlId kApplyElevation{2528};
constexpr ControlId kElevation{385};

constexpr TextId kTitle{1165};
constexpr TextId kGeneralTab{2159};
constexpr TextId kLocationTab{3604};
constexpr TextId kElevationName{5929};
constexpr TextId kZName{5799};
constexpr TextId kDiscardChanges{2042};
constexpr TextId kNotAllChanged{8934};

}  // namespace

CEditPointsGeneral::CEditPointsGeneral() : CEasyTabPage(kGeneralLayout) {
  OnClick(kApplyLayer, [this] { EnableChosen(); });
  OnClick(kApplyDescription, [this] { EnableChosen(); });
}

void CEditPointsGeneral::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kApplyLayer, m_applyLayer);
  DDX_CompoundDbId(dx, kLayer, m_layerRow, m_layerId);
  DDX_Check(dx, kApplyDescription, m_applyDescription);
  DDX_CompoundText(dx, kDescription, m_descriptionRow, m_description);
}

void CEditPointsGeneral::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  EnableChosen();
}

void CEditPointsGeneral::EnableChosen() {
  EnableDlgItem(kLayer, IsDlgButtonChecked(kApplyLayer));
  EnableDlgItem(kDescription, IsDlgButtonChecked(kApplyDescription));
}

CEditPointsLocation::CEditPointsLocation() : CEasyTabPage(kLocationLayout) {
  OnClick(kApplyElevation, [this] { EnableDlgItem(kElevation, IsDlgButtonChecked(kApplyElevation)); });
}

void CEditPointsLocation::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kApplyElevation, m_applyElevation);
  DDX_Elevation(dx, kElevation, m_elevation);
}

void CEditPointsLocation::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  SetDlgItemText(kApplyElevation, NamesCoordinatesByAxis() ? kZName : kElevationName);
  EnableDlgItem(kElevation, IsDlgButtonChecked(kApplyElevation));
}

CEditPointsDlg::CEditPointsDlg(const JobHandle& job, std::vector<CPointRecord*> points, Window* owner)
    : CDialogCE(kLayout, owner),
      m_job(job),
      m_points(std::move(points)),
      m_offersElevation(CanChangeElevations(m_points)) {
  ShowOkCancelButtons();
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
}

void CEditPointsDlg::DoDataExchange(CDataExchange& dx) {
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CEditPointsDlg::OnInitDialog() {
  const bool offersControlLayer = std::ranges::all_of(m_points, &CPointRecord::IsKeyinNonClass1);
  m_general.m_layerRow.m_cboLayer.m_listControlLayer = offersControlLayer;
  const auto first = std::ranges::find_if(
      m_points, [&](const CPointRecord* point) { return offersControlLayer || !point->IsOnControlLayer(); });
  if (first != m_points.end()) {
    m_general.m_description = (*first)->GetDescription();
    m_general.m_layerId = (*first)->GetLayerId();
    m_location.m_elevation = (*first)->GetElevation();
  }

  CDialogCE::OnInitDialog();
  SetWindowText(LoadResourceString(kTitle));
  m_tabs.AddPage(LoadResourceString(kGeneralTab), m_general);
  if (m_offersElevation) {
    m_tabs.AddPage(LoadResourceString(kLocationTab), m_location);
    m_firstElevationText = m_location.GetDlgItemText(kElevation);
  }
  ClearModified();
}

bool CEditPointsDlg::QueryCancel() {
  return !IsModified() || AskYesNo(LoadResourceString(kDiscardChanges));
}

void CEditPointsDlg::OnOK() {
  if (!UpdateData()) return;
  PointsChange change;
  if (m_general.m_applyLayer) change.layerId = m_general.m_layerId;
  if (m_general.m_applyDescription) change.description = m_general.m_description;
  const bool appliesElevation = m_offersElevation && m_location.m_applyElevation;
  if (appliesElevation) change.elevation = m_location.m_elevation;

  SetupsToClear setups;
  const bool elevationEdited =
      appliesElevation && m_location.GetDlgItemText(kElevation).compare(m_firstElevationText, Qt::CaseInsensitive);
  if (elevationEdited) {
    const auto agreed = ConfirmElevationChanges(m_points);
    if (!agreed) return;
    setups = *agreed;
  }
  if (change.layerId && !ConfirmLayerChanges(m_job.Document(), m_points, *change.layerId)) return;
  if (change.IsEmpty()) return EndDialog(DialogResult::Ok);

  const PointsChangeResult result = StoreEditedPoints(m_job.Document(), m_points, change);
  if (result.changed > 0) ClearSetups(m_job.Setup(), setups);
  if (result.failed > 0) {
    MessageBoxByIdType(kNotAllChanged, MessageStyle::Error);
  } else if (result.changed > 0) {
    PlayFeedbackSound(FeedbackSound::PointStored);
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
