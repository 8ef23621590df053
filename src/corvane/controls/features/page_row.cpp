#include "corvane/controls/features/page_row.h"

#include "corvane/controls/prompters/prompter.h"
#include "corvane/features/quick_code_pages.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20583};
constexpr MenuId kMenu{21360};
constexpr ControlId kNewPage{33397};
constexpr ControlId kRenamePage{33398};
constexpr ControlId kDeletePage{33390};

constexpr TextId kNewCodesPageWord{7716};
constexpr TextId kNewFeaturesPageWord{7717};
constexpr TextId kNamePrompt{7721};
constexpr TextId kNoName{7722};
constexpr TextId kBadCharacters{7713};
constexpr TextId kNameTaken{7718};

bool HasPage(const QStringList& names, const QString& name) {
  return names.contains(name, Qt::CaseInsensitive);
}

}  // namespace

CCompoundPageControl::CCompoundPageControl(bool features) : CCompoundControl(kLayout, kMenu), m_features(features) {
  MigrateQuickCodePages();
  OnSelect(kPageList, [this] { OnPageChosen(); });
  OnClick(kNewPage, &CCompoundPageControl::NewPage);
}

void CCompoundPageControl::OnInitDialog() {
  CCompoundControl::OnInitDialog();
  FillQuickCodePageList();
  EnsureCurrentPageValid();
}

void CCompoundPageControl::ExchangeState(RowState& state) {
  // The current page belongs to the program, not to the row: one empty value keeps the later rows' values in place.
  QString nothing;
  state.Exchange(nothing);
}

int CCompoundPageControl::FillQuickCodePageList() {
  auto& list = Item<CCustomComboBox>(kPageList);
  list.ResetContent();
  const QStringList names = QuickCodePageNames(m_features);
  for (const QString& name : names) list.AddString(name);
  const qsizetype current = names.indexOf(GetCurrentQuickCodePage(m_features), Qt::CaseInsensitive);
  const int selected = current >= 0 ? static_cast<int>(current) : 0;
  if (list.GetCount() > 0) list.SetCurSel(selected);
  return selected;
}

bool CCompoundPageControl::EnsureCurrentPageValid() {
  const bool valid = EnsureCurrentQuickCodePage(m_features);
  if (!valid) FillQuickCodePageList();
  return valid;
}

void CCompoundPageControl::PrepareMenu(Menu& menu) {
  CCompoundControl::PrepareMenu(menu);
  // TODO(features): renaming and deleting a page, once the page store offers them.
  menu.EnableItem(kRenamePage, false);
  menu.EnableItem(kDeletePage, false);
}

void CCompoundPageControl::OnPageChosen() {
  const auto& list = Item<CCustomComboBox>(kPageList);
  const int selected = list.GetCurSel();
  SetCurrentQuickCodePage(m_features, selected >= 0 ? list.GetLBText(selected) : QString());
  Notify();
}

void CCompoundPageControl::NewPage() {
  const QStringList names = QuickCodePageNames(m_features);
  const QString word = LoadResourceString(m_features ? kNewFeaturesPageWord : kNewCodesPageWord);
  QString proposal = word;
  for (int number = 1; HasPage(names, proposal); ++number) proposal = Format("%s %d", word, number);

  CPrompter prompter(PromptKind::DescriptionWithoutMenu);
  prompter.m_strPrompt = LoadResourceString(kNamePrompt);
  prompter.m_strValue = proposal;
  for (;;) {
    if (prompter.DoModal() != DialogResult::Ok) return;
    const QString name = prompter.m_strValue.trimmed();
    const bool badCharacters =
        name.contains(u'[') || name.contains(u']') || name.contains(u'\r') || name.contains(u'\n');
    const std::optional<TextId> refusal = name.isEmpty()         ? std::optional(kNoName)
                                          : badCharacters        ? std::optional(kBadCharacters)
                                          : HasPage(names, name) ? std::optional(kNameTaken)
                                                                 : std::nullopt;
    if (!refusal) {
      if (!SaveQuickCodePage(m_features, name, QStringList())) return;
      SetCurrentQuickCodePage(m_features, name);
      PlayFeedbackSound(FeedbackSound::Success);
      FillQuickCodePageList();
      Notify();
      return;
    }
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(*refusal);
  }
}

void CCompoundPageControl::Notify() {
  if (GetParent()) GetParent()->PostCommand(Command{GetDlgCtrlID(), Notification::Select, this});
}

}  // namespace corvane
