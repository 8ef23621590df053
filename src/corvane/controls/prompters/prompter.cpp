/*
 * Runs one dialog for eight kinds of value. The kind is fixed at construction, where it picks the
 * title, and later it decides which member is exchanged with the single value control. A title
 * that the opener sets before running the dialog replaces the one picked here.
 */
#include "corvane/controls/prompters/prompter.h"

#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr ControlId kPrompt{3395};
constexpr TextId kEnterDescription{15028};
constexpr TextId kEnterValue{15029};
constexpr TextId kDescriptionTitle{7716};
constexpr TextId kFeatureCodeTitle{7717};

TextId TitleFor(PromptKind kind) {
  if (kind == PromptKind::Description) return kEnterDescription;
  // Kinds other than the two descriptions share one title.
  if (kind != PromptKind::DescriptionWithoutMenu) return kEnterValue;
  // Without the menu, the title names a feature code or a description, as the settings have it at
  // construction.
  return GetSettings().m_features.useKdlInsteadOfDesc ? kFeatureCodeTitle : kDescriptionTitle;
}

}  // namespace

CPrompter::CPrompter(PromptKind kind)
    : CDialogCE(kLayout), m_strTitle(LoadResourceString(TitleFor(kind))), m_kind(kind) {
  ShowOkCancelButtons();
}

void CPrompter::OnInitDialog() {
  SetWindowText(m_strTitle);
  m_description.m_bShowLabel = false;
  CDialogCE::OnInitDialog();
  // The description row's menu button is hidden after the base class has set up the controls, so
  // that the set-up cannot show it again.
  if (m_kind == PromptKind::DescriptionWithoutMenu) m_description.ShowDlgItem(kRowMenuButton, false);
}

void CPrompter::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kPrompt, m_strPrompt);
  switch (m_kind) {
    case PromptKind::Text:
      DDX_Text(dx, kValue, m_strValue);
      // A limit of 0 skips the check, as it would otherwise refuse every text.
      if (m_nMaxChars > 0) DDV_MaxChars(dx, m_strValue, m_nMaxChars);
      return;
    case PromptKind::WholeNumber:
      return DDX_TextInt(dx, kValue, m_nValue);
    case PromptKind::Number:
      return DDX_Real(dx, kValue, m_dValue);
    case PromptKind::FileTitle:
      return DDX_TestFileName(dx, kValue, m_strValue);
    case PromptKind::Elevation:
      return DDX_Elevation(dx, kValue, m_dValue);
    case PromptKind::Angle:
      return DDX_Angle(dx, kValue, m_dValue);
    case PromptKind::Description:
    case PromptKind::DescriptionWithoutMenu:
      return DDX_CompoundText(dx, kValue, m_description, m_strValue);
  }
}

}  // namespace corvane
