/*
 * Lets the surveyor choose how a job scales grid distances to ground, through a menu that switches
 * between five tab pages. Each page works on values of its own, and OnOK copies back into the
 * dialog's members only those of the chosen mode, for the caller to apply. Whatever touches the
 * projection goes through the dialog, which copies the job's zone record beforehand and compares
 * it afterwards to find out whether the station setup and the reference position have to go. Such
 * changes reach the job's engine at once, so cancelling the dialog does not take them back.
 */
#include "corvane/coordsys/ui/scale_settings_dialog.h"

#include "corvane/coordsys/ground_settings.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_calculator_wizard.h"
#include "corvane/coordsys/ui/projection_prompts.h"
#include "corvane/coordsys/ui/projection_wizard.h"
#include "corvane/coordsys/ui/scale_ground_setup_wizard.h"
#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21393};
constexpr DialogId kNoScaleLayout{21394};
constexpr DialogId kCombinedLayout{21395};
constexpr DialogId kGridSeaLevelLayout{21398};
constexpr DialogId kAutoGridLayout{21400};
constexpr DialogId kAutoGroundLayout{21401};

constexpr ControlId kModeMenu{4027};
constexpr ControlId kTabs{4028};
constexpr ControlId kFactor{345};
constexpr ControlId kCalculate{3369};
constexpr ControlId kDefineProjection{3370};
constexpr ControlId kReference{3371};
constexpr ControlId kGroundSetup{3368};
constexpr ControlId kLatitude{875};
constexpr ControlId kLongitude{876};
constexpr ControlId kHeight{1423};

constexpr ControlId kNoScale{57330};
constexpr ControlId kCombined{57329};
constexpr ControlId kGridSeaLevel{57328};
constexpr ControlId kAutoGrid{57327};
constexpr ControlId kAutoGround{57326};

constexpr TextId kCalibrationOnly{5066};
constexpr TextId kDefineProjectionFirst{5065};
constexpr TextId kSetupCleared{5107};
constexpr TextId kCombinedNote{5074};
constexpr TextId kGridFactorNote{5075};
constexpr TextId kNoteNotStored{8984};
constexpr TextId kCalculatorTitle{3263};
constexpr TextId kReferenceNeedsProjection{7523};

constexpr int kFactorDecimals = 9;
constexpr int kNoteDecimals = 8;
constexpr int kAngleDecimals = 5;
constexpr int kProjectionMode = static_cast<int>(HorizontalProjectionMode::MapProjection);

/// A menu entry, and the mode and ground it stands for.
struct ModeEntry {
  // Both the id of the menu item and the key by which SelectMode finds the entry.
  ControlId command;
  ScaleMode mode;
  /// Only the automatic entries say which.
  std::optional<bool> ground;
  TextId title;
  TextId description;
};

// The order has to match the array of pages in SelectMode, which pairs the two by index. Both
// automatic entries carry the same scale mode, so only their ground flag tells them apart.
constexpr ModeEntry kModes[] = {
    {kNoScale, ScaleMode::None, std::nullopt, TextId{7493}, TextId{5067}},
    {kCombined, ScaleMode::Fixed, std::nullopt, TextId{7494}, TextId{5068}},
    {kGridSeaLevel, ScaleMode::FixedWithElevation, std::nullopt, TextId{7495}, TextId{5070}},
    {kAutoGrid, ScaleMode::Projection, false, TextId{7496}, TextId{5073}},
    {kAutoGround, ScaleMode::Projection, true, TextId{7497}, TextId{5072}},
};

/// An independent copy, so that a change of the job's record in place shows as a change.
CMorwickProjectionRecord JobRecord(const CHvnProjection& engine) {
  return engine.GetProjectionRecord(false).GetZoneRecord();
}

/// Another site on the same zone is another system, so the geoid and the adjustments count; the names do not.
bool IsSameSystem(const CMorwickProjectionRecord& before, const CMorwickProjectionRecord& after) {
  // A job that gains its first record has changed system, while two empty records count as the
  // same one, with nothing left to compare.
  if (before.HasRecord() != after.HasRecord()) return false;
  return !before.HasRecord() ||
         before.IsEquivalent(after, {.names = false, .geoid = true, .horizontal = true, .vertical = true});
}

std::array<double, 3> GroundOrigin(const CHvnProjection& engine) {
  // All three parts come back unset when the ground has no project point, even if a project height
  // is stored, so a caller never gets a height without its position.
  const auto parameters = engine.GetGroundParameters();
  if (!parameters || !parameters->setup.projectPoint) return {kUnset, kUnset, kUnset};
  const geodesy::GroundSetup& setup = parameters->setup;
  return {setup.projectPoint->latitude, setup.projectPoint->longitude, setup.projectHeight};
}

}  // namespace

// The pages.

CScaleSettingsNoScaleTab::CScaleSettingsNoScaleTab(CScaleSettingsDlg& dialog)
    : CEasyTabPage(kNoScaleLayout), m_dialog(dialog) {}

CScaleSettingsCombinedTab::CScaleSettingsCombinedTab(CScaleSettingsDlg& dialog)
    : CEasyTabPage(kCombinedLayout), m_dialog(dialog) {
  OnClick(kCalculate, [this] {
    UpdateDataWithMode(false);
    // False when there is no factor to work out or the calculator was cancelled: the factor stays as it was.
    (void)m_dialog.CalculateFactor(false, m_factor);
    LoadControls();
  });
  OnClick(kDefineProjection, [this] { m_dialog.OnDefineProjection(); });
}

void CScaleSettingsCombinedTab::OnInitDialog() {
  // The dialog's factor is unset after a run that ended in the automatic mode; the page then keeps
  // its default of 1 instead of showing an unset value.
  if (IsSet(m_dialog.m_factor)) m_factor = m_dialog.m_factor;
  CEasyTabPage::OnInitDialog();
}

void CScaleSettingsCombinedTab::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_ScaleFactor(dx, kFactor, m_factor, kFactorDecimals);
}

CScaleSettingsGridSeaLevelTab::CScaleSettingsGridSeaLevelTab(CScaleSettingsDlg& dialog)
    : CEasyTabPage(kGridSeaLevelLayout), m_dialog(dialog) {
  OnClick(kCalculate, [this] {
    UpdateDataWithMode(false);
    // As for the combined factor: the factor stays as it was.
    (void)m_dialog.CalculateFactor(true, m_factor);
    LoadControls();
  });
  OnClick(kDefineProjection, [this] { m_dialog.OnDefineProjection(); });
  OnClick(kReference, &CScaleSettingsGridSeaLevelTab::OnProjectHeight);
}

void CScaleSettingsGridSeaLevelTab::OnInitDialog() {
  if (IsSet(m_dialog.m_factor)) m_factor = m_dialog.m_factor;
  // The sea-level mode uses only the third element of the reference. It may be unset, and is taken
  // over as it is, unlike the factor.
  m_projectHeight = m_dialog.m_reference[2];
  CEasyTabPage::OnInitDialog();
}

void CScaleSettingsGridSeaLevelTab::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_ScaleFactor(dx, kFactor, m_factor, kFactorDecimals);
  // The height is only displayed: it is written when the controls are loaded and never read back,
  // so OnProjectHeight is what changes it on this page.
  if (dx.IsLoading()) SetDlgItemText(kHeight, FormatElevation(m_projectHeight));
}

void CScaleSettingsGridSeaLevelTab::OnProjectHeight() {
  UpdateDataWithMode(false);
  CScaleReferenceDlg reference(m_dialog.Job(), this);
  reference.m_heightOnly = true;
  reference.m_height = m_projectHeight;
  // Only the height is taken over. The latitude and longitude the reference dialog may have filled
  // in during a conversion are dropped, as this mode has no use for them.
  if (reference.DoModal() == DialogResult::Ok) m_projectHeight = reference.m_height;
  LoadControls();
}

CScaleSettingsAutoMapGridTab::CScaleSettingsAutoMapGridTab(CScaleSettingsDlg& dialog)
    : CEasyTabPage(kAutoGridLayout), m_dialog(dialog) {
  OnClick(kDefineProjection, [this] { m_dialog.OnDefineProjection(); });
  OnClick(kReference, &CScaleSettingsAutoMapGridTab::OnReferencePosition);
}

void CScaleSettingsAutoMapGridTab::OnInitDialog() {
  m_reference = m_dialog.m_reference;
  CEasyTabPage::OnInitDialog();
}

void CScaleSettingsAutoMapGridTab::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  // Nothing on this page is keyed directly, so there is nothing to read back when the controls are
  // saved; the three fields just mirror m_reference.
  if (!dx.IsLoading()) return;
  SetDlgItemText(kLatitude, FormatLatitude(m_reference[0], kAngleDecimals));
  SetDlgItemText(kLongitude, FormatLongitude(m_reference[1], kAngleDecimals));
  SetDlgItemText(kHeight, FormatElevation(m_reference[2]));
}

void CScaleSettingsAutoMapGridTab::OnReferencePosition() {
  // Unlike the other buttons, this one does not put the job into projection mode itself. It
  // refuses with a message until that has been done, for instance through the define button.
  if (m_dialog.Engine().GetHorizontalMode() != kProjectionMode) {
    MessageBoxById(kReferenceNeedsProjection);
    return;
  }
  CScaleReferenceDlg reference(m_dialog.Job(), this);
  reference.m_latitude = m_reference[0];
  reference.m_longitude = m_reference[1];
  reference.m_height = m_reference[2];
  if (reference.DoModal() != DialogResult::Ok) return;
  // The three parts are replaced together or, after a cancel, not at all, so the page never mixes
  // two positions.
  m_reference = {reference.m_latitude, reference.m_longitude, reference.m_height};
  LoadControls();
}

CScaleSettingsAutoMapGroundTab::CScaleSettingsAutoMapGroundTab(CScaleSettingsDlg& dialog)
    : CEasyTabPage(kAutoGroundLayout), m_dialog(dialog) {
  OnClick(kDefineProjection, [this] { m_dialog.OnDefineProjection(); });
  OnClick(kGroundSetup, &CScaleSettingsAutoMapGroundTab::OnGroundSetup);
}

void CScaleSettingsAutoMapGroundTab::OnGroundSetup() {
  // The order matters: input that fails validation stops here before EnsureProjection can change
  // the job's mode or projection.
  if (!UpdateData() || !m_dialog.EnsureProjection()) return;
  // The wizard puts the ground into the job itself.
  CProjectionScaleGroundSetupWizard wizard(m_dialog.Job());
  wizard.DoModal();
}

// The dialog.

CScaleSettingsDlg::CScaleSettingsDlg(const JobHandle& job, Window* parent) : CDialogCE(kLayout, parent), m_job(job) {
  ShowOkCancelButtons();
  for (const ModeEntry& entry : kModes) {
    m_modeMenu.AddItem(entry.command, LoadResourceString(entry.title), LoadResourceString(entry.description));
    OnClick(entry.command, [this, command = entry.command] { SelectMode(command); });
  }
  // The starting value comes from the job, not from the caller. ShowModePage looks at it only in
  // the automatic mode, where it decides between the grid and the ground entry.
  m_ground = Engine().UsesGroundCoordinates();
}

// The pages and the dialog all work on this one engine of the job's setup, so a mode set through
// it is in force before OK is pressed.
CHvnProjection& CScaleSettingsDlg::Engine() const {
  return m_job.Setup().GetProjectionEngine();
}

void CScaleSettingsDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kModeMenu, m_modeMenu);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CScaleSettingsDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_tabs.SetValidateOnPageChange(TabValidation::SelectedPage);
  for (CEasyTabPage* page : std::initializer_list<CEasyTabPage*>{&m_noScalePage, &m_combinedPage, &m_gridSeaLevelPage,
                                                                 &m_autoGridPage, &m_autoGroundPage}) {
    m_tabs.AddPage({}, *page);
  }
  // The pages have to be in m_tabs by now, because this selects one of them. The tabs themselves
  // are invisible, which leaves SelectMode to change the page.
  ShowModePage();
  LoadControls();
}

void CScaleSettingsDlg::ShowModePage() {
  // A mode that matches no case below falls back to the no-scale entry, and SelectMode then
  // overwrites m_mode to agree with it.
  ControlId command = kNoScale;
  switch (static_cast<ScaleMode>(m_mode)) {
    case ScaleMode::Fixed:
      command = kCombined;
      break;
    case ScaleMode::FixedWithElevation:
      command = kGridSeaLevel;
      break;
    case ScaleMode::Projection:
      command = m_ground ? kAutoGround : kAutoGrid;
      break;
    case ScaleMode::None:
      break;
  }
  m_modeMenu.SelectItem(command);
  SelectMode(command);
}

// Keeps the menu, the page, m_mode and m_ground in step. For kAutoGround the match is at index 4:
// the ground page is shown, the mode becomes Projection and m_ground true. A command without an
// entry changes nothing.
void CScaleSettingsDlg::SelectMode(ControlId command) {
  const CEasyTabPage* pages[] = {&m_noScalePage, &m_combinedPage, &m_gridSeaLevelPage, &m_autoGridPage,
                                 &m_autoGroundPage};
  for (std::size_t index = 0; index < std::size(kModes); ++index) {
    const ModeEntry& entry = kModes[index];
    if (entry.command != command) continue;
    m_tabs.SelectPage(*pages[index]);
    m_mode = static_cast<int>(entry.mode);
    // The first three entries leave the flag as it was, so passing through a fixed mode does not
    // lose it.
    if (entry.ground) m_ground = *entry.ground;
    m_modeMenu.SelectItem(command);
    return;
  }
}

bool CScaleSettingsDlg::SwitchToProjectionMode() {
  CHvnProjection& engine = Engine();
  if (engine.GetHorizontalMode() == kProjectionMode) return true;
  // A calibration alone has no projection whose scale could be used.
  if (engine.HasRecord()) {
    MessageBoxByIdType(kCalibrationOnly, MessageStyle::Error);
    return false;
  }
  // The mode is set in the engine and also in the remembered settings, which are saved right away;
  // a later cancel of the wizard or of this dialog leaves both as they are.
  engine.SetHorizontalMode(kProjectionMode);
  RememberedProjection().horizontalMode = kProjectionMode;
  GetGlobals().Save();
  return true;
}

void CScaleSettingsDlg::TakeNewProjection(bool changed) {
  if (changed) {
    CurrentSetup& setup = m_job.Setup();
    if (setup.IsBacksightKnown()) {
      MessageBoxById(kSetupCleared);
      setup.ClearStationSetup();
    }
    // Only the position is dropped; the height in the third element stays.
    m_autoGridPage.m_reference[0] = m_autoGridPage.m_reference[1] = kUnset;
  }
  // This part also runs when the system is unchanged. A projection that brings a ground setup
  // forces the automatic mode, whatever page was open; without one the mode stays and only the
  // ground flag is cleared.
  m_ground = Engine().GetProjectionRecord(false).HasGroundSetup();
  if (m_ground) m_mode = static_cast<int>(ScaleMode::Projection);
  ShowModePage();
  m_autoGridPage.LoadControls();
}

// May change m_mode, m_ground and the visible page through TakeNewProjection, so callers have to
// look at these again after it returns true.
bool CScaleSettingsDlg::EnsureProjection() {
  // Copied ahead of both steps below, since the comparison needs the state before either of them.
  const CMorwickProjectionRecord before = JobRecord(Engine());
  if (!SwitchToProjectionMode()) return false;
  if (!EnsureProjectionDefined(m_job, kDefineProjectionFirst)) return false;
  if (!IsSameSystem(before, JobRecord(Engine()))) TakeNewProjection(true);
  return true;
}

void CScaleSettingsDlg::OnDefineProjection() {
  const CMorwickProjectionRecord before = JobRecord(Engine());
  if (!SwitchToProjectionMode()) return;
  CProjectionWizard wizard(m_job);
  if (wizard.DoModal() != DialogResult::Ok) return;
  // The wizard was confirmed, so the page is refreshed even for the same system; EnsureProjection
  // does so only after a change.
  TakeNewProjection(!IsSameSystem(before, JobRecord(Engine())));
}

bool CScaleSettingsDlg::CalculateFactor(bool gridFactorOnly, double& factor) {
  // The mode is checked after EnsureProjection on purpose: a newly chosen projection with a ground
  // setup moves the dialog to the automatic mode, where a fixed factor has no place.
  if (!EnsureProjection() || m_mode == static_cast<int>(ScaleMode::Projection)) return false;
  CProjectionCalculatorWizard calculator(m_job);
  calculator.m_kind = gridFactorOnly ? CProjectionCalculatorWizard::Kind::GridFactor
                                     : CProjectionCalculatorWizard::Kind::CombinedFactor;
  calculator.SetTitle(LoadResourceString(kCalculatorTitle));
  if (calculator.DoModal() != DialogResult::Ok) return false;
  factor = calculator.m_factors.combined;
  // The note is the job's only account of where the factor came from.
  if (!m_job.Document().AddNote(NoteType::Program,
                                FormatResourceStringValue(gridFactorOnly ? kGridFactorNote : kCombinedNote,
                                                          FormatNumber(factor, kNoteDecimals)))) {
    MessageBoxByIdType(kNoteNotStored, MessageStyle::Error);
  }
  return true;
}

void CScaleSettingsDlg::OnOK() {
  if (!UpdateData()) return;
  // Cleared first, so that the modes without a reference hand back none. The pages hold their own
  // copies, from which the cases below fill in what applies.
  m_reference = {kUnset, kUnset, kUnset};
  switch (static_cast<ScaleMode>(m_mode)) {
    case ScaleMode::Fixed:
      m_factor = m_combinedPage.m_factor;
      break;
    case ScaleMode::FixedWithElevation:
      m_factor = m_gridSeaLevelPage.m_factor;
      m_reference[2] = m_gridSeaLevelPage.m_projectHeight;
      break;
    case ScaleMode::Projection: {
      if (!EnsureProjection()) return;
      // The ground is the job's at once, before the caller applies the scale.
      const bool usesGround = Engine().UsesGroundCoordinates();
      // Brings the job into line with the choice: ground wanted but missing runs the wizard,
      // ground present but unwanted is removed, and the two matching cases do nothing. If the
      // wizard is cancelled or the removal fails, the dialog stays open.
      if (m_ground && !usesGround) {
        CProjectionScaleGroundSetupWizard wizard(m_job);
        if (wizard.DoModal() != DialogResult::Ok) return;
      } else if (!m_ground && usesGround && !m_job.CoordinateSystem().RemoveGroundSettings()) {
        return;
      }
      // The factor varies with the place in this mode, so no single value is handed back.
      m_factor = kUnset;
      // With ground coordinates the reference is the origin of the ground setup, not the position
      // on the grid page. Unset parts are let through here; EnsureScaleReference can ask for them
      // later.
      m_reference = m_ground ? GroundOrigin(Engine()) : m_autoGridPage.m_reference;
      break;
    }
    case ScaleMode::None:
      m_factor = 1;
      break;
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
