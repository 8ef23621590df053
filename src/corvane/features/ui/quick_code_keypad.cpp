#include "corvane/features/ui/quick_code_keypad.h"

#include "corvane/controls/prompters/prompter.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/quick_code_pages.h"
#include "corvane/features/ui/pick_feature_code.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "platform/text/control_characters.h"

namespace corvane {
namespace {

constexpr ControlId kMode{3636};
constexpr ControlId kPage{3499};
constexpr ControlId kEdit{3487};
constexpr int kFirstCodeButton = 3477;
constexpr TextId kCodePrompt{6121};
constexpr TextId kNotSaved{8995};
constexpr TextId kKeysWithoutText{9963};
constexpr qsizetype kLongestCode = 256;

enum ModeEntry { kDescriptions = 0, kFeatureCodes = 1 };

ControlId CodeButton(int index) {
  return ControlId{kFirstCodeButton + index};
}

}  // namespace

QuickCodeKeypad::QuickCodeKeypad(Window& page, JobFeatures& features, Measure measure)
    : m_page(page), m_features(features), m_measure(std::move(measure)), m_pageRow(IsFeatureMode()) {
  for (int index = 0; index < kQuickCodesPerPage; ++index) {
    m_page.OnClick(CodeButton(index), [this, index] { OnCodeButton(index); });
  }
  m_page.OnSelect(kMode, [this] {
    GetSettings().m_features.useKdlInsteadOfDesc = m_page.Item<CCustomComboBox>(kMode).GetCurSel() == kFeatureCodes;
    ShowMode();
  });
  // The row has made the page chosen, added or renamed the current one.
  m_page.OnSelect(kPage, [this] { ShowPage(); });
}

void QuickCodeKeypad::Exchange(CDataExchange& dx) {
  DDX_CompoundControl(dx, kPage, m_pageRow);
}

bool QuickCodeKeypad::IsFeatureMode() {
  return GetSettings().m_features.useKdlInsteadOfDesc;
}

void QuickCodeKeypad::Show() {
  m_page.Item<CCustomComboBox>(kMode).SetCurSel(IsFeatureMode() ? kFeatureCodes : kDescriptions);
  ShowMode();
}

void QuickCodeKeypad::ShowMode() {
  const bool features = IsFeatureMode();
  m_pageRow.SetFeatures(features);
  // A page that is no longer there gives way to the first, and the row fills itself anew.
  if (m_pageRow.EnsureCurrentPageValid()) m_pageRow.FillQuickCodePageList();
  ShowPage();
}

void QuickCodeKeypad::ShowPage() {
  m_codes = LoadQuickCodePage(IsFeatureMode());
  // A zero byte or another control character, as damage leaves in the file, would cut the code short on its key while
  // the point took it whole: such a key is left empty, and the surveyor is told which.
  QStringList keysWithoutText;
  for (int index = 0; index < kQuickCodesPerPage; ++index) {
    if (index < m_codes.size() && platform::HoldsControlCharacter(m_codes[index])) {
      m_codes[index].clear();
      keysWithoutText += QString::number(index + 1);
    }
    m_page.SetDlgItemText(CodeButton(index), m_codes.value(index));
  }
  if (!keysWithoutText.isEmpty()) {
    MessageBoxTextType(FormatResourceStringValue(kKeysWithoutText, keysWithoutText.join(", "),
                                                 GetCurrentQuickCodePage(IsFeatureMode())),
                       MessageStyle::Warning);
  }
}

void QuickCodeKeypad::OnCodeButton(int index) {
  if (m_page.Item<CCustomIconTextButton>(kEdit).IsPressed() || m_page.IsDlgButtonChecked(kEdit)) {
    EditCode(index);
  } else {
    m_measure(m_codes.value(index).trimmed());
  }
  if (Window* button = m_page.GetDlgItem(CodeButton(index))) button->SetFocus();
}

void QuickCodeKeypad::EditCode(int index) {
  // The list may have been edited by hand since the keys were shown: they show it as it is now, so that saving this key
  // keeps the others as the list holds them. A page taken out of the list meanwhile gives way to the first, whose key
  // the surveyor did not mean.
  const QString page = GetCurrentQuickCodePage(IsFeatureMode());
  ShowMode();
  if (GetCurrentQuickCodePage(IsFeatureMode()) != page) return;
  QString code;
  if (IsFeatureMode() && m_features.Library()) {
    CPickFeatureCodeDlg picker(m_features, &m_page);
    if (picker.DoModal() != DialogResult::Ok) return;
    code = std::exchange(m_features.RecentCodes().picked, {}).left(kLongestCode);
  } else {
    CPrompter prompter(PromptKind::Description);
    prompter.m_strPrompt = LoadResourceString(kCodePrompt);
    prompter.m_strValue = m_codes.value(index);
    if (prompter.DoModal() != DialogResult::Ok) return;
    code = prompter.m_strValue;
  }
  while (m_codes.size() < kQuickCodesPerPage) m_codes.append(QString());
  m_codes[index] = code;
  m_page.SetDlgItemText(CodeButton(index), code);
  // The button shows the code at once; without the file the page would lose it at the next start.
  if (!SaveQuickCodePage(IsFeatureMode(), GetCurrentQuickCodePage(IsFeatureMode()), m_codes))
    MessageBoxByIdType(kNotSaved, MessageStyle::Error);
}

}  // namespace corvane
