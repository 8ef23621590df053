/*
 * Edits copies of the surveying switches, of the switch for distances on face 2 and of the
 * correction for curvature and refraction. The switches sit in a list whose rows point at the
 * copies, while the commands of the menu button set m_curvature directly. Saving the page asks for
 * consent if the correction has changed and the job has level loops; Apply then stores the
 * switches first and the correction last. The face 2 switch belongs to the repetition settings and
 * is stored there inverted.
 */
#include "corvane/settings/ui/surveying_page.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_level_loops.h"
#include "corvane/format/ui/menu_choices.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/option_rows.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1868};
constexpr ControlId kOptions{1514};
constexpr ControlId kDivider{3771};
constexpr ControlId kCurvatureMenu{3772};
constexpr ControlId kCurvatureNote{3773};

constexpr TextId kJobHasLevelLoops{4397};
constexpr TextId kSetupUsesOldCorrection{2044};

constexpr MenuChoice<CurvatureRefraction> kCurvatureChoices[] = {
    {CurvatureRefraction::None, ControlId{57330}, TextId{1463}, TextId{6595}},
    {CurvatureRefraction::Coefficient014, ControlId{57329}, TextId{6593}, TextId{6596}},
    {CurvatureRefraction::Coefficient02, ControlId{57328}, TextId{6594}, TextId{6597}},
};

}  // namespace

CProgramSettingsSurveying::CProgramSettingsSurveying()
    : CProgramSettingsPage(kLayout),
      m_surveying(GetSettings().m_surveying),
      m_noFaceTwoDistances(!GetSettings().m_repetition.reverseDistance),
      m_curvature(GetSettings().GetEarthCurvatureRefraction()) {
  for (const MenuChoice<CurvatureRefraction>& choice : kCurvatureChoices) {
    AddMenuChoice(m_curvatureMenu, choice);
    // The handler keeps a reference to the table entry, which stays valid because the table has
    // static storage; a local table would leave it dangling. A click changes only the copy.
    OnClick(choice.command, [this, &choice] { m_curvature = choice.value; });
  }
}

void CProgramSettingsSurveying::DoDataExchange(CDataExchange& dx) {
  DDX_OptionList(dx, kOptions, m_options);
  DDX_Control(dx, kCurvatureMenu, m_curvatureMenu);
  // Level readings were booked with the old correction, so changing it needs the surveyor's consent.
  const CCorvaneDoc* job = GetJobDocument();
  // The question stands last in the condition, so it appears only when saving, with a changed
  // correction and a job that has level loops. Any answer but Ok fails the exchange.
  if (dx.IsSaving() && m_curvature != GetSettings().GetEarthCurvatureRefraction() && job && JobHasLevelLoops(*job) &&
      MessageBoxByIdType(kJobHasLevelLoops, MessageStyle::OkCancel) != DialogResult::Ok)
    dx.Fail();
}

void CProgramSettingsSurveying::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  const OptionRow rows[] = {
      {TextId{6598}, &m_surveying.promptForPpmInStationSetupWizard, ListedIn::ConventionalModes},
      {TextId{5734}, &m_surveying.promptDesc},
      {TextId{5735}, &m_surveying.promptHR, ListedIn::ConventionalModes},
      {TextId{5736}, &m_surveying.promptLayer},
      {TextId{5432}, &m_surveying.promptAttr},
      {TextId{5054}, &m_surveying.promptStillPicture},
      {TextId{6968}, &m_surveying.activeMapEnterButtonTopoShot},
      {TextId{3896}, &m_surveying.detectDupShots, ListedIn::ConventionalModes},
      {TextId{3527}, &m_surveying.trueAz, ListedIn::ConventionalModes},
      {TextId{5082}, &m_noFaceTwoDistances, ListedIn::Levelling},
      {TextId{6104}, &m_surveying.occupyPointInQuickCodes, ListedIn::Gnss},
  };
  AddOptionRows(m_options, rows);
  LoadControls();
  // In Gnss mode the menu is hidden, so the copy keeps the correction it was read with and Apply
  // finds no change in it.
  const bool correctable = GetSettings().m_general.operatingMode != OperatingMode::Gnss;
  ShowDlgItems({kCurvatureMenu, kDivider, kCurvatureNote}, correctable);
  SelectMenuChoice<CurvatureRefraction>(m_curvatureMenu, kCurvatureChoices, m_curvature);
}

void CProgramSettingsSurveying::Apply() {
  CCorvaneDoc* document = GetJobDocument();
  // Without a job document nothing is stored, the switches included.
  if (!document) return;
  CSettings& settings = GetSettings();
  settings.m_surveying = m_surveying;
  settings.m_repetition.reverseDistance = !m_noFaceTwoDistances;
  // The switches are stored above this return, which skips only the message and the setter when
  // the correction is the same.
  if (m_curvature == settings.GetEarthCurvatureRefraction()) return;
  // This only informs: the correction changes whether or not the setup has its backsight.
  if (document->GetCurrentSetup().IsBacksightKnown()) MessageBoxById(kSetupUsesOldCorrection);
  settings.SetEarthCurvatureRefraction(m_curvature);
}

}  // namespace corvane
