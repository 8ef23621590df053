/*
 * Lists the picks under a tap, one row each with icon, title and subtitle, and records which of
 * them the surveyor accepts. Rows are added in the order of the candidates, so a row number is
 * also an index into them, and OnOK relies on that. The choice is written on OK alone, so the
 * caller checks the dialog's result before it asks IsChosen.
 */
#include "corvane/map/ui/plan_selection_chooser.h"

#include "corvane/jobdata/polylines/poly_record.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21062};
constexpr ControlId kList{539};
constexpr TextId kTitle{6400};
constexpr IconId kPointIcon{1745};
constexpr IconId kCornerIcon{21047};
constexpr IconId kLineIcon{1792};
constexpr IconId kArcIcon{1793};
constexpr IconId kSpiralIcon{1794};

IconId IconOf(const CPlanSelection& item) {
  switch (item.GetKind()) {
    case CPlanSelection::Kind::Point:
      return kPointIcon;
    case CPlanSelection::Kind::Corner:
      return kCornerIcon;
    case CPlanSelection::Kind::Segment:
      break;
  }
  const auto& onLine = static_cast<const CPlanSelection_Segment&>(item);
  const CSegment* segment = onLine.GetLine()->GetHorizontalSegment(onLine.GetIndex());
  // An empty icon id has the number 0, which OnInitDialog turns into a row without an image.
  if (!segment) return {};
  switch (segment->GetKind()) {
    case SegmentKind::Line:
      return kLineIcon;
    case SegmentKind::Arc:
      return kArcIcon;
    case SegmentKind::Spiral:
      return kSpiralIcon;
    default:
      return {};
  }
}

}  // namespace

// Copies the pointers but not the picks, and keeps a reference to the current selection, so both
// must outlive the dialog.
CPlanSelectionChooserDlg::CPlanSelectionChooserDlg(Window* parent, std::span<const CPlanSelection* const> candidates,
                                                   const CPlanSelectionList& current, bool multiple)
    : CDialogCE(kLayout, parent),
      m_candidates(candidates.begin(), candidates.end()),
      m_current(current),
      m_multiple(multiple) {
  ShowOkCancelButtons();
  // With check boxes a double click does not close the dialog, since the choice may cover several
  // rows.
  if (!multiple) OnNotify(kList, Notification::DoubleClick, [this] { OnOK(); });
}

void CPlanSelectionChooserDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetWindowText(framework::LoadResourceString(kTitle));
  auto& list = Item<CEasyListCtrl>(kList);
  if (m_multiple) list.SetExtendedStyle(ListStyle::CheckBoxes);
  std::optional<int> selected;
  for (const CPlanSelection* candidate : m_candidates) {
    const IconId icon = IconOf(*candidate);
    const int image = icon.number != 0 ? list.AddIcon(icon) : -1;
    const int row = list.AddRow({candidate->GetTitle(), candidate->GetSubtitle()}, {}, image);
    const bool current = m_current.Contains(*candidate);
    if (m_multiple) list.SetCheck(row, current);
    if (!m_multiple && current && !selected) selected = row;
  }
  // The first candidate that is already selected is highlighted, or else row 0, so OK has a choice
  // to return from the start.
  if (!m_multiple && !m_candidates.empty()) list.SelectItem(selected.value_or(0));
  list.FitColumnsToWidth();
}

void CPlanSelectionChooserDlg::OnOK() {
  auto& list = Item<CEasyListCtrl>(kList);
  // Starts afresh, so the result holds nothing but what the rows show now.
  m_chosen.RemoveAll();
  for (std::size_t row = 0; row < m_candidates.size(); ++row) {
    const bool chosen =
        m_multiple ? list.GetCheck(static_cast<int>(row)) : list.GetSelectedItem() == static_cast<int>(row);
    if (chosen) m_chosen.Set(*m_candidates[row], true);
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
