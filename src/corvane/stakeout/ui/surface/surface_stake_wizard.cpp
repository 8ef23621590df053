#include "corvane/stakeout/ui/surface/surface_stake_wizard.h"

#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/document/job_document.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/ui/surface/surface_drawing.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/dtm_database.h"
#include "corvane/surfaces/job_surfaces.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr DialogId kSetupLayout{241};
constexpr ControlId kSurface{2594};
constexpr ControlId kTarget{2953};
constexpr ControlId kMap{4035};
constexpr ControlId kSetupButton{1277};
constexpr ControlId kSetupText{1278};
constexpr ControlId kUseCentreLine{2835};
constexpr ControlId kCentreLineButton{2837};
constexpr TextId kTitle{1712};
constexpr TextId kCentreLineNote{6196};
constexpr TextId kNoCentreLine{2907};
constexpr TextId kStationWithoutElevation{3907};
constexpr TextId kSetupButtonText{1687};
constexpr TextId kAntennaButtonText{2125};
constexpr MessageId kMsgSettingsChanged{0x8002};
/// The settings of the tool bar: the stakeout's with a total station, the receiver's mode and the compass with GNSS.
constexpr std::uint32_t kConventionalSettingsPages = settings_pages::kStakeout;
constexpr std::uint32_t kGnssSettingsPages = settings_pages::kGpsMode | settings_pages::kCompass;
constexpr int kTargetChanged = 18;
/// What the quick-start survey is told of the routine that starts it.
constexpr int kStakeSurveyStart = 1;

/// What the next run of surface staking starts from.
struct RememberedSurfaceStaking {
  bool useCentreLine = false;
  CPolyRecord centreLine{PolyStorage::Temporary};
};

RememberedSurfaceStaking& Remembered() {
  static RememberedSurfaceStaking remembered;
  // Forgotten with the program's other remembered choices; the line is let go, not emptied, as others may share it.
  static const bool forgettable = [] {
    framework::RememberForTheRun(&remembered, [] {
      remembered.useCentreLine = false;
      remembered.centreLine.ShareData(CPolyRecord(PolyStorage::Temporary));
      remembered.centreLine.SetName({});
    });
    return true;
  }();
  std::ignore = forgettable;
  return remembered;
}

OperatingMode SurveyMode() {
  return GetSettings().m_general.operatingMode;
}

bool IsConventional(OperatingMode mode) {
  return mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly;
}

}  // namespace

// The set-up page.

CStakeDTMCL::CStakeDTMCL(CStakeDTMCLWizard& wizard)
    : CWizardCEPage(kSetupLayout), m_wizard(wizard), m_map(std::make_unique<CMiniPreviewMapCtrl>()) {
  OnClick(kSetupButton, [this] { OnStationSetup(); });
  OnClick(kUseCentreLine, [this] { OnCentreLineSwitched(); });
  OnClick(kCentreLineButton, [this] { ChooseCentreLine(); });
  OnMessage(kMsgRowEdited, [this](Param row, Param) {
    if (row.As<ControlId>() == kSurface) OnSurfaceChosen();
    return true;
  });
}

CStakeDTMCL::~CStakeDTMCL() = default;

void CStakeDTMCL::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Check(dx, kUseCentreLine, m_wizard.m_useCentreLine);
  DDX_CompoundDtm(dx, kSurface, m_surfaceRow, m_wizard.m_surfaceId);
  DDX_Control(dx, kMap, *m_map);
  DDX_Text(dx, kSetupText, m_setupText);
  if (IsConventional(SurveyMode()) && (dx.IsSaving() || m_targetRow.GetHandle() == WindowHandle::None)) {
    DDX_CompoundControl(dx, kTarget, m_targetRow);
  }
  if (dx.IsSaving()) {
    m_wizard.m_pSurface = nullptr;
    if (m_wizard.m_surfaceId)
      // A surface that cannot be loaded leaves none, and Next, which loads it again, stays on the page.
      std::ignore = GetDtmDatabase(m_wizard.Job().Document()).GetSurface(m_wizard.m_surfaceId, m_wizard.m_pSurface);
  }
}

void CStakeDTMCL::OnInitDialog() {
  SetAppWindow();
  CWizardCEPage::OnInitDialog();
  if (SurveyMode() == OperatingMode::Gnss) {
    // The receiver measures with the antenna it reports; one of another receiver ends the routine.
    if (!CheckStakeReceiverAntenna(*this)) return;
    NameSetupButtonForTheAntenna(*this, kSetupButton, kAntennaButtonText);
    ShowDlgItem(kTarget, false);
  } else if (SurveyMode() == OperatingMode::Conventional) {
    SetDlgItemText(kSetupButton, LoadResourceString(kSetupButtonText));
  }
  RefreshSetupText();
  EnableDlgItem(kCentreLineButton, m_wizard.m_useCentreLine);
  // Only for the preview: Next loads the surface again and stays on the page without one.
  std::ignore = LoadSurface();
}

bool CStakeDTMCL::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged) m_targetRow.UpdateData(false);
  return false;
}

bool CStakeDTMCL::IsPageAvailable(bool /*forward*/) {
  if (!UpdateData(false)) return false;
  RefreshSetupText();
  return true;
}

void CStakeDTMCL::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_wizard.Job().Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

void CStakeDTMCL::OnStationSetup() {
  if (RunStakeSetupButton(m_wizard.Job(), *this)) RefreshSetupText();
}

void CStakeDTMCL::OnCentreLineSwitched() {
  m_wizard.m_useCentreLine = IsDlgButtonChecked(kUseCentreLine);
  EnableDlgItem(kCentreLineButton, m_wizard.m_useCentreLine);
}

void CStakeDTMCL::ChooseCentreLine() {
  CSelectLineByDescription chooser(nullptr, this);
  if (chooser.DoModal() != DialogResult::Ok || !chooser.m_chosen) return;
  m_wizard.m_centreLine.ShareData(*chooser.m_chosen);
  m_wizard.m_centreLine.SetName(chooser.m_chosen->GetName());
}

void CStakeDTMCL::OnSurfaceChosen() {
  const CDbId previous = m_wizard.m_surfaceId;
  if (!UpdateData()) return;
  // Only for the preview: Next loads the surface again and stays on the page without one.
  if (m_wizard.m_surfaceId != previous) std::ignore = LoadSurface();
}

bool CStakeDTMCL::LoadSurface() {
  // Before a surface is chosen the chooser offers the job's first, which is the one staked.
  if (!m_wizard.m_surfaceId) m_wizard.m_surfaceId = m_surfaceRow.ShownSurface();
  if (!m_wizard.m_surfaceId) return false;
  CDtm* surface = nullptr;
  if (!GetDtmDatabase(m_wizard.Job().Document()).GetSurface(m_wizard.m_surfaceId, surface) || !surface) return false;
  m_wizard.m_pSurface = surface;
  m_map->ClearPreviewAndRedraw(true);
  DrawSurfaceOnPreview(*m_map, *surface);
  m_map->ZoomToPreviewExtents(false);
  CurrentSurfaceId() = surface->GetRecordId();
  return true;
}

PageChoice CStakeDTMCL::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (!m_wizard.m_surfaceId || !LoadSurface()) return kStayOnPage;
  if (m_wizard.m_useCentreLine && m_wizard.m_centreLine.IsEmpty()) {
    MessageBoxById(kNoCentreLine);
    return kStayOnPage;
  }
  if (!IsConventional(SurveyMode())) {
    if (!StartGnssSurvey(m_wizard.Job(), kStakeSurveyStart)) return kStayOnPage;
    m_setupText.clear();
    SetDlgItemText(kSetupText, m_setupText);
    m_wizard.m_pendingNotes = {LoadResourceString(kTitle)};
    if (m_wizard.m_useCentreLine) {
      m_wizard.m_pendingNotes += FormatResourceStringValue(kCentreLineNote, m_wizard.m_centreLine.GetName());
    }
    return kAdjacentPage;
  }
  if (!EnsureStationSetup(true)) {
    RefreshSetupText();
    return kStayOnPage;
  }
  if (m_wizard.Job().Setup().IsHorizontalOnlySetup()) {
    MessageBoxById(kStationWithoutElevation);
    return kStayOnPage;
  }
  m_wizard.m_pendingNotes = {LoadResourceString(kTitle)};
  if (m_wizard.m_useCentreLine) {
    m_wizard.m_pendingNotes += FormatResourceStringValue(kCentreLineNote, m_wizard.m_centreLine.GetName());
  }
  return kAdjacentPage;
}

// The wizard.

CStakeDTMCLWizard::CStakeDTMCLWizard(const JobHandle& job)
    : m_surfaceId(CurrentSurfaceId()), m_useCentreLine(Remembered().useCentreLine), m_job(job) {
  SetTitle(LoadResourceString(kTitle));
  m_centreLine.ShareData(Remembered().centreLine);
  m_centreLine.SetName(Remembered().centreLine.GetName());
  m_pointName = m_job.Document().GetNextPointName(m_job.Document().NextNames().currentPoint);
  AddPage(m_setupPage);
  if (IsConventional(SurveyMode())) {
    AddPage(m_shotPage);
  } else {
    AddPage(m_gpsPage);
  }
  ShowCancelButton();
  ShowSettingsButton();
  OnClick(kIdSettings, [this] { OnSettings(); });
}

CStakeDTMCLWizard::~CStakeDTMCLWizard() {
  Remembered().useCentreLine = m_useCentreLine;
  if (m_useCentreLine) {
    Remembered().centreLine.ShareData(m_centreLine);
    Remembered().centreLine.SetName(m_centreLine.GetName());
  }
}

void CStakeDTMCLWizard::OnInitDialog() {
  CWizardCE::OnInitDialog();
}

void CStakeDTMCLWizard::OnSettings() {
  // The page pauses while the settings cover it and resumes after them under what they then are.
  const std::uint32_t pages = SurveyMode() == OperatingMode::Gnss ? kGnssSettingsPages : kConventionalSettingsPages;
  CWizardCEPage* page = GetCurrentPage();
  if (page) page->SendMessage(kMsgMayCover);
  const bool confirmed = CProgramSettings(m_job, pages).DoModal() == DialogResult::Ok;
  if (page && confirmed) page->SendMessage(kMsgSettingsChanged);
  if (page) page->SendMessage(kMsgUncovered);
}

void CStakeDTMCLWizard::WritePendingNotes() {
  while (!m_pendingNotes.isEmpty()) {
    // Program notes of the routine; the store that follows says when the job cannot be written.
    std::ignore = m_job.Document().AddNote(NoteType::Program, m_pendingNotes.takeFirst());
  }
}

void RunSurfaceStaking(const JobHandle& job) {
  // With a receiver the survey runs before the routine opens; one that cannot start leaves the routine closed.
  if (SurveyMode() == OperatingMode::Gnss && !StartGnssSurvey(job, kStakeSurveyStart)) return;
  CStakeDTMCLWizard wizard(job);
  std::ignore = wizard.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
