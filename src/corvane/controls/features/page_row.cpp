/*
 * Runs the row that lists the quick-code pages of one family and lets the user add, rename and
 * delete them. The pages and the name of the current one live behind the quick-code page
 * functions, not in the row, so the list is filled anew after a change. Adding and renaming take a
 * name through AskPageName and end in ShowNewCurrentPage, while deleting moves on to a
 * neighbouring page. In each case Notify then tells the parent. The family is read from m_features
 * at every call, so switching it needs a new fill before the list agrees.
 */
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
constexpr TextId kRenamePrompt{7711};
constexpr TextId kNameUnchanged{7712};
constexpr TextId kRenameFailed{7710};
constexpr TextId kOnlyPage{7714};
constexpr TextId kDeleteQuestion{7715};

// Names that differ only in case count as the same page, as they do when the current page is
// looked up.
bool HasPage(const QStringList& names, const QString& name) {
  return names.contains(name, Qt::CaseInsensitive);
}

}  // namespace

CCompoundPageControl::CCompoundPageControl(bool features) : CCompoundControl(kLayout, kMenu), m_features(features) {
  // Comes before anything reads the page names, so that the first fill in OnInitDialog already
  // works on the migrated pages.
  MigrateQuickCodePages();
  OnSelect(kPageList, [this] { OnPageChosen(); });
  OnClick(kNewPage, &CCompoundPageControl::NewPage);
  OnClick(kRenamePage, &CCompoundPageControl::RenamePage);
  OnClick(kDeletePage, &CCompoundPageControl::DeletePage);
}

void CCompoundPageControl::OnInitDialog() {
  CCompoundControl::OnInitDialog();
  FillQuickCodePageList();
  // Refills the list a second time only if the current page had to change.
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
  // A current page that is not among the names is shown as row 0 but not stored as current;
  // EnsureCurrentPageValid does that part. With an empty list nothing is selected and the result
  // is still 0.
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
}

void CCompoundPageControl::OnPageChosen() {
  const auto& list = Item<CCustomComboBox>(kPageList);
  const int selected = list.GetCurSel();
  // Without a selected row the family's current page becomes the empty name.
  SetCurrentQuickCodePage(m_features, selected >= 0 ? list.GetLBText(selected) : QString());
  Notify();
}

void CCompoundPageControl::NewPage() {
  const QStringList names = QuickCodePageNames(m_features);
  const QString word = LoadResourceString(m_features ? kNewFeaturesPageWord : kNewCodesPageWord);
  QString proposal = word;
  // The bare word is tried first, then the word with 1, 2 and so on: if the word itself and the
  // word with 1 are taken, the loop stops at the word with 2.
  for (int number = 1; HasPage(names, proposal); ++number) proposal = Format("%s %d", word, number);

  const std::optional<QString> name = AskPageName(kNamePrompt, proposal, names, {});
  // The new page starts with an empty list of codes. On Cancel or a failed save the current page
  // stays as it was.
  if (!name || !SaveQuickCodePage(m_features, *name, QStringList())) return;
  ShowNewCurrentPage(*name);
}

void CCompoundPageControl::RenamePage() {
  const QString old = SelectedPage();
  if (old.isEmpty()) return;
  // The old name serves both as the proposal and as the page's own name, so that it is not refused
  // as taken by itself.
  const std::optional<QString> name = AskPageName(kRenamePrompt, old, QuickCodePageNames(m_features), old);
  if (!name) return;
  // A change of case alone ends here too, and the stored name keeps its old letters.
  if (name->compare(old, Qt::CaseInsensitive) == 0) {
    MessageBoxById(kNameUnchanged);
    return;
  }
  if (!RenameQuickCodePage(m_features, old, *name)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kRenameFailed);
    return;
  }
  ShowNewCurrentPage(*name);
}

void CCompoundPageControl::DeletePage() {
  const QString page = SelectedPage();
  // The count comes from the stored names, not from the list. With at least two pages there is a
  // neighbour to move to after the deletion.
  if (QuickCodePageNames(m_features).size() <= 1) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kOnlyPage);
    return;
  }
  if (page.isEmpty()) return;
  PlayFeedbackSound(FeedbackSound::SecondError);
  if (MessageBoxTextType(FormatResourceToString(kDeleteQuestion, page), MessageStyle::YesNo) != DialogResult::Yes)
    return;
  if (DeleteQuickCodePage(m_features, page)) {
    const auto& list = Item<CCustomComboBox>(kPageList);
    const int selected = list.GetCurSel();
    const int count = list.GetCount();
    // The list has not been refilled yet, so the positions are still the old ones: of rows 0, 1
    // and 2, deleting 1 makes 2 current, and deleting 2, the last, makes 1 current.
    const int next = selected < count - 1 ? selected + 1 : selected - 1;
    SetCurrentQuickCodePage(m_features, list.GetLBText(next).trimmed());
    FillQuickCodePageList();
  }
  Notify();
}

// Gives an empty string when no row is selected, which RenamePage and DeletePage take as nothing
// to act on.
QString CCompoundPageControl::SelectedPage() const {
  const auto& list = Item<CCustomComboBox>(kPageList);
  const int selected = list.GetCurSel();
  return selected >= 0 ? list.GetLBText(selected) : QString();
}

std::optional<QString> CCompoundPageControl::AskPageName(TextId prompt, const QString& proposal,
                                                         const QStringList& names, const QString& own) {
  CPrompter prompter(PromptKind::DescriptionWithoutMenu);
  prompter.m_strPrompt = LoadResourceString(prompt);
  prompter.m_strValue = proposal;
  // The prompter is kept across the rounds, so after a refusal it opens again with the text just
  // typed. Only Cancel or an acceptable name ends the loop.
  for (;;) {
    if (prompter.DoModal() != DialogResult::Ok) return std::nullopt;
    const QString name = prompter.m_strValue.trimmed();
    const bool badCharacters =
        name.contains(u'[') || name.contains(u']') || name.contains(u'\r') || name.contains(u'\n');
    // A page may keep its own name in other letters; the caller sees that it has not changed.
    const bool taken = HasPage(names, name) && name.compare(own, Qt::CaseInsensitive) != 0;
    // Only the first fault is reported, in this order: an empty name, forbidden characters, a name
    // in use.
    const std::optional<TextId> refusal = name.isEmpty()  ? std::optional(kNoName)
                                          : badCharacters ? std::optional(kBadCharacters)
                                          : taken         ? std::optional(kNameTaken)
                                                          : std::nullopt;
    if (!refusal) return name;
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(*refusal);
  }
}

void CCompoundPageControl::ShowNewCurrentPage(const QString& name) {
  // Has to precede the refill, which selects whichever page is current at that moment.
  SetCurrentQuickCodePage(m_features, name);
  PlayFeedbackSound(FeedbackSound::Success);
  FillQuickCodePageList();
  Notify();
}

// Choosing, adding, renaming and deleting all reach the parent as the same Select notification, so
// one handler there covers them. Without a parent nothing is posted.
void CCompoundPageControl::Notify() {
  if (GetParent()) GetParent()->PostCommand(Command{GetDlgCtrlID(), Notification::Select, this});
}

}  // namespace corvane
