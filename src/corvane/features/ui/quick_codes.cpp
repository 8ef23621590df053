#include "corvane/features/ui/quick_codes.h"

#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/feature_state.h"
#include "corvane/features/quick_code_pages.h"
#include "corvane/features/ui/pick_feature_code.h"
#include "corvane/format/point_naming.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/controls/combo_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20899};
constexpr ControlId kPointName{538};
constexpr ControlId kMode{3636};
constexpr ControlId kPage{3499};
constexpr ControlId kEdit{3487};
constexpr int kFirstCodeButton = 3477;
constexpr TextId kTitle{4814};
constexpr TextId kCodePrompt{6121};
constexpr qsizetype kLongestCode = 256;

enum ModeEntry { kDescriptions = 0, kFeatureCodes = 1 };

ControlId CodeButton(int index) {
  return ControlId{kFirstCodeButton + index};
}

}  // namespace

CQuickCodes::CQuickCodes(QString pointName, Window* owner)
    : CSolutionInput(kLayout, owner), m_pointRow(pointName), m_pointName(std::move(pointName)) {
  MigrateQuickCodePages();
  for (int index = 0; index < kQuickCodesPerPage; ++index) {
    OnClick(CodeButton(index), [this, index] { OnCodeButton(index); });
  }
  OnSelect(kMode, [this] {
    GetSettings().m_features.useKdlInsteadOfDesc = Item<CCustomComboBox>(kMode).GetCurSel() == kFeatureCodes;
    ShowMode();
  });
  OnSelect(kPage, [this] {
    const auto& pages = Item<CCustomComboBox>(kPage);
    SetCurrentQuickCodePage(IsFeatureMode(), pages.GetLBText(pages.GetCurSel()));
    ShowPage();
  });
}

QString CQuickCodes::GetTitle() const {
  return LoadResourceString(kTitle);
}

bool CQuickCodes::IsFeatureMode() {
  return GetSettings().m_features.useKdlInsteadOfDesc;
}

void CQuickCodes::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  Item<CCustomComboBox>(kMode).SetCurSel(IsFeatureMode() ? kFeatureCodes : kDescriptions);
  ShowMode();
}

void CQuickCodes::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundTextMode(dx, kPointName, m_pointRow, m_pointName, m_entryMode);
}

void CQuickCodes::ShowMode() {
  const bool features = IsFeatureMode();
  EnsureCurrentQuickCodePage(features);
  auto& pages = Item<CCustomComboBox>(kPage);
  pages.ResetContent();
  for (const QString& name : QuickCodePageNames(features)) pages.AddString(name);
  pages.SelectStringExact(-1, GetCurrentQuickCodePage(features));
  ShowPage();
}

void CQuickCodes::ShowPage() {
  m_codes = LoadQuickCodePage(IsFeatureMode());
  for (int index = 0; index < kQuickCodesPerPage; ++index) SetDlgItemText(CodeButton(index), m_codes.value(index));
}

void CQuickCodes::OnCodeButton(int index) {
  if (Item<CCustomIconTextButton>(kEdit).IsPressed() || IsDlgButtonChecked(kEdit)) {
    EditCode(index);
  } else {
    MeasureCode(m_codes.value(index).trimmed());
  }
  GetDlgItem(CodeButton(index))->SetFocus();
}

void CQuickCodes::EditCode(int index) {
  QString code;
  if (const CKdlData* library = GetFeatureLibrary(); IsFeatureMode() && library) {
    CPickFeatureCodeDlg picker(*library, this);
    if (picker.DoModal() != DialogResult::Ok) return;
    code = std::exchange(GetFeatureCodeState().recentCodes.picked, {}).left(kLongestCode);
  } else {
    CPrompter prompter(PromptKind::Description);
    prompter.m_strPrompt = LoadResourceString(kCodePrompt);
    prompter.m_strValue = m_codes.value(index);
    if (prompter.DoModal() != DialogResult::Ok) return;
    code = prompter.m_strValue;
  }
  while (m_codes.size() < kQuickCodesPerPage) m_codes.append(QString());
  m_codes[index] = code;
  SetDlgItemText(CodeButton(index), code);
  std::ignore = SaveQuickCodePage(IsFeatureMode(), GetCurrentQuickCodePage(IsFeatureMode()), m_codes);
}

bool CQuickCodes::TakeFeatureCode(const QString& code, CNewTrssPoint& point) {
  CCorvaneDoc& job = *GetJobDocument();
  point.m_attributes.clear();
  if (code.isEmpty() || !GetFeatureLibrary()) return true;
  return !job.ApplyCodeToItems(code, point.m_attributes) ||
         job.PromptForCodeAttributes(point.m_name, false, point.m_attributes);
}

void CQuickCodes::MeasureCode(const QString& code) {
  if (!UpdateData() || !EnsureStationSetup(true)) return;
  const bool features = IsFeatureMode();
  CNewTrssPoint point(m_pointName, features ? QString() : code);
  point.m_prompts = {};
  point.m_rememberDescription = !features;
  if (!CCorvaneApp::TakeTraverseShot(point)) return;
  point.m_name = m_pointName;
  point.m_storeToExistingPoint = m_entryMode == ExistingPointAction::StoreToExisting;
  point.m_storeAsCheckShot = m_entryMode == ExistingPointAction::CheckShot;
  point.m_averageWithExistingPoint = m_entryMode == ExistingPointAction::AverageOnGrid;
  if (features && !TakeFeatureCode(code, point)) return;
  const CPointRecord* stored = point.StorePoint();
  if (!stored) return;
  if (!features && GetSettings().m_descriptions.addNewDescription && !code.isEmpty())
    GetJobDocument()->GetDescriptionDatabase().AddDescription(code);
  if (CResultListControl* results = GetResultList()) {
    results->AddPointLines(*stored);
    results->AddBlankLine();
    results->AutoSizeColumns();
  }
  GetGlobals().m_currentPointName = stored->GetName();
  m_pointName = GetNextFreePointName(stored->GetName());
  m_entryMode = ExistingPointAction::None;
  LoadControls();
  GetDlgItem(kPointName)->SetFocus();
}

}  // namespace corvane
