/*
 * Moves the answers of four small dialogs between their members and controls. Two of them outlive
 * their dialog: the point list goes to a variable of this unit, and the raw-data search goes to
 * the settings. Both are written when the dialog is saved and not while it loads, so a cancelled
 * dialog leaves the earlier answer in place. The texts and choices that depend on an enum are
 * found by its number, so tables, rows and enums must keep the same order.
 */
#include "corvane/controls/prompters/point_prompters.h"

#include "corvane/settings/settings.h"

namespace corvane {
namespace {

constexpr DialogId kPointListLayout{1896};
constexpr ControlId kLineHints{2997};

/// In the order of PointListResult, from its first fault on.
constexpr TextId kPointListFaults[] = {TextId{4771}, TextId{4778}, TextId{4779},
                                       TextId{4780}, TextId{4781}, TextId{4782}};

constexpr DialogId kStorePointLayout{21107};
constexpr ControlId kStoreLabel{367};

constexpr DialogId kFindPointLayout{21354};
constexpr ControlId kFindExplanation{3812};
constexpr ControlId kFindCaption{3946};

constexpr DialogId kSearchLayout{21396};
constexpr ControlId kMatchWholeWord{4025};
constexpr ControlId kMatchCase{4026};

struct FindTexts {
  TextId explanation;
  TextId caption;
};
/// In the order of FindPointBy.
constexpr FindTexts kFindTexts[] = {
    {TextId{2863}, TextId{1257}}, {TextId{2889}, TextId{1361}}, {TextId{5064}, TextId{1938}}};

QString g_lastPointList;

}  // namespace

CPointList::CPointList(Window* owner) : CDialogCE(kPointListLayout, owner), m_strText(g_lastPointList) {
  ShowOkCancelButtons();
}

void CPointList::DoDataExchange(CDataExchange& dx) {
  ShowDlgItem(kLineHints, m_bShowHints);
  DDX_PointListText(dx, kList, m_strText);
  if (dx.IsSaving()) g_lastPointList = m_strText;
}

TextId PointListFault(PointListResult result) {
  Q_ASSERT(result != PointListResult::Built);
  // Built has no message, which shifts the table by one: a result of 1 takes entry 0, and 6 takes
  // the last entry.
  return kPointListFaults[static_cast<int>(result) - 1];
}

CStorePointPrompter::CStorePointPrompter(Window* owner, QString pointName, QString label, const QString& title)
    : CDialogCE(kStorePointLayout, owner), m_strPointName(std::move(pointName)), m_label(std::move(label)) {
  ShowOkCancelButtons();
  SetWindowText(title);
}

void CStorePointPrompter::DoDataExchange(CDataExchange& dx) {
  // With no label given, the layout's own text stays.
  if (!m_label.isEmpty()) SetDlgItemText(kStoreLabel, m_label);
  DDX_CompoundText(dx, kPoint, m_point, m_strPointName);
}

CFindPointPrompter::CFindPointPrompter(FindPointBy kind, Window* owner)
    : CDialogCE(kFindPointLayout, owner), m_nKind(kind) {
  ShowOkCancelButtons();
  SetStartControl(kText);
  // The row number is taken as the enum's value, so the choices must be listed as Name,
  // Description, Code.
  OnSelect(kKind, [this](const Command& choice) { ExplainKind(FindPointBy{choice.row}); });
}

void CFindPointPrompter::DoDataExchange(CDataExchange& dx) {
  DDX_Choice(dx, kKind, m_nKind);
  DDX_Text(dx, kText, m_strText);
  // The exchange may have changed the kind without a selection by the user, so the explanation is
  // brought into line here as well.
  ExplainKind(m_nKind);
}

void CFindPointPrompter::ExplainKind(FindPointBy kind) {
  const FindTexts& texts = kFindTexts[static_cast<int>(kind)];
  SetDlgItemText(kFindExplanation, texts.explanation);
  SetDlgItemText(kFindCaption, texts.caption);
}

CExistingPointAndStringPrompter::CExistingPointAndStringPrompter(Window* owner, const QString& title)
    : CDialogCE(kSearchLayout, owner), m_search(GetSettings().m_rawDataViewer) {
  ShowOkCancelButtons();
  SetWindowText(title);
  // The settings keep the text for the program's run.
  m_text.m_bPersist = false;
  // The dialog offers two ways to search, so a setting that holds another one falls back to the
  // point name.
  if (m_search.searchBy != RawDataSearch::Text) m_search.searchBy = RawDataSearch::PointName;
  SetStartControl(m_search.searchBy == RawDataSearch::Text ? kText : kPoint);
  for (const auto& [radio, field] : {std::pair(kByPoint, kPoint), {kByText, kText}}) {
    OnClick(radio, [this, chosen = field] {
      // Enabling comes first, since a disabled control cannot take the focus.
      EnableChosenSearch();
      FocusDlgItem(chosen);
    });
  }
}

void CExistingPointAndStringPrompter::DoDataExchange(CDataExchange& dx) {
  DDX_Choice(dx, kByPoint, m_search.searchBy);
  DDX_CompoundText(dx, kPoint, m_point, m_search.searchPointName);
  DDX_CompoundText(dx, kText, m_text, m_search.searchText);
  DDX_Check(dx, kMatchCase, m_search.matchCase);
  DDX_Check(dx, kMatchWholeWord, m_search.matchWholeWord);
  // This looks at the radio button and not at m_search, so it has to follow the exchange that sets
  // the button.
  EnableChosenSearch();
  if (dx.IsSaving()) GetSettings().m_rawDataViewer = m_search;
}

void CExistingPointAndStringPrompter::EnableChosenSearch() {
  const bool byText = IsDlgButtonChecked(kByText);
  EnableDlgItem(kPoint, !byText);
  EnableDlgItems({kText, kMatchCase, kMatchWholeWord}, byText);
}

}  // namespace corvane
