#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/core/job_context.h"
#include "corvane/frame/new_job/new_job_wizard.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21094};
constexpr DialogId kFirstPointPage{1907};
constexpr ControlId kUseProjection{500};
constexpr ControlId kExplanation{3792};
constexpr ControlId kSiteMode{2555};
constexpr ControlId kDetails{1577};

constexpr TextId kChooseSystem{1540};
constexpr TextId kUseFileSystem{6665};
constexpr TextId kAboutChoosing{2851};
constexpr TextId kAboutFileSystem{6666};
constexpr TextId kAboutNoSystem{6668};
constexpr TextId kNothingSelected{17012};
constexpr TextId kPickFromDatabase{7727};
constexpr ControlId kZoneList{2513};

}  // namespace

CNewProjectWizardProjection::CNewProjectWizardProjection(NewJobAnswers& answers)
    : CProjectionRecordSelection(kLayout), m_answers(answers) {
  CCoordinateSystemSelect::Instance().SetLocalizationMode(false);
  OnClick(kUseProjection, &CNewProjectWizardProjection::OnUseProjectionClicked);
}

bool& CNewProjectWizardProjection::SwitchAnswer() const {
  return m_answers.HasControlFile() ? m_answers.useControlFileProjection : m_answers.selectProjection;
}

void CNewProjectWizardProjection::DoDataExchange(CDataExchange& dx) {
  CProjectionRecordSelection::DoDataExchange(dx);
  DDX_Check(dx, kUseProjection, SwitchAnswer());
}

void CNewProjectWizardProjection::ShowRecordDetails() {
  const ScopedJobUnits units(m_answers.units);
  CProjectionRecordSelection::ShowRecordDetails();
}

void CNewProjectWizardProjection::StoreOrRestoreSelection(bool store) {
  RememberedSelection& remembered = GetRememberedSelection();
  if (!store) {
    m_strZoneGroupName = remembered.zoneGroupName;
    m_strZoneName = remembered.zoneName;
    m_strSiteName = remembered.siteName;
    m_strDatumName = remembered.datumName;
    m_strGeoidName = remembered.geoidName;
    // The page was built before the wizard recalled the profile's choices: a job made without showing it keeps the
    // remembered geoid only when the switch follows the name.
    m_useGeoid = !remembered.geoidName.isEmpty();
    m_mode = remembered.mode == SelectionMode::Site ? SelectionMode::ZoneWithDatum : remembered.mode;
    m_noDatumRow = remembered.noDatumRow;
    // A zone or site kept from an earlier job was the surveyor's own choice then.
    m_surveyorPicked = !remembered.zoneName.isEmpty() || !remembered.siteName.isEmpty();
    return;
  }
  if (!m_answers.UseSelectedProjection()) return;
  remembered.geoidName = m_useGeoid ? m_strGeoidName : QString();
  remembered.zoneName = m_strZoneName;
  remembered.zoneGroupName = m_strZoneGroupName;
  remembered.siteName = m_strSiteName;
  remembered.datumName = m_strDatumName;
  remembered.mode = m_mode;
  if (m_mode == SelectionMode::ZoneWithoutDatum) remembered.noDatumRow = true;
}

bool CNewProjectWizardProjection::IsPageAvailable(bool forward) {
  (void)forward;
  UpdateProjectionControls();
  LoadControls();
  return CProjectionRecordSelection::IsPageAvailable(forward);
}

void CNewProjectWizardProjection::OnUseProjectionClicked() {
  if (!UpdateData()) return;
  UpdateProjectionControls();
}

void CNewProjectWizardProjection::UpdateProjectionControls() {
  const bool selecting = m_answers.UseSelectedProjection();
  const bool hasFile = m_answers.HasControlFile();
  SetDlgItemText(kUseProjection, hasFile ? kUseFileSystem : kChooseSystem);
  SetDlgItemText(kExplanation, selecting ? kAboutChoosing : (hasFile ? kAboutFileSystem : kAboutNoSystem));
  ShowSelectionControls(selecting, false);
  // The base leaves these to the page: without a selection there is no site to choose and nothing to detail.
  ShowDlgItems({kSiteMode, kDetails}, selecting);
  if (selecting) ReloadLists();
}

PageChoice CNewProjectWizardProjection::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (!m_answers.UseSelectedProjection()) return kFirstPointPage;
  // An empty database builds nothing, and says nothing of it itself.
  const bool nothingToChoose = ZoneList().GetCount() == 0;
  // The lists open on the database's first entries; the new job takes none of them unless the surveyor picked it.
  if (!nothingToChoose && !m_surveyorPicked) {
    MessageBoxByIdType(kPickFromDatabase, MessageStyle::Information);
    FocusDlgItem(kZoneList);
    return kStayOnPage;
  }
  if (!nothingToChoose && !BuildRecord()) return kStayOnPage;
  if (!m_record.HasRecord()) {
    MessageBoxByIdType(kNothingSelected, MessageStyle::Error);
    return kStayOnPage;
  }
  if (!CheckGridFiles()) {
    m_record.ReleaseRecord();
    return kStayOnPage;
  }
  const std::optional<OrientationFlags> orientation = m_record.GetOrientationFlags();
  m_answers.zoneSouthWestGrid =
      orientation ? std::optional(orientation->southGrid && orientation->westGrid) : std::nullopt;
  m_strZoneGroupName = m_record.GetZoneGroupName();
  m_strZoneName = m_record.GetZoneName();
  m_strSiteName.clear();
  m_strDatumName = m_record.GetDatumName();
  if (m_useGeoid) m_strGeoidName = m_record.GetGeoidName();
  if (m_mode == SelectionMode::ZoneWithoutDatum) m_noDatumRow = true;
  return kFirstPointPage;
}

}  // namespace corvane
