/*
 * Offers two ways to name the next station: an entry row and a list filled from the points
 * measured at the traverse's stations. The row edits copies of the name and mode, and the caller's
 * own values are written only on the two accepting paths, so a cancel leaves them as they were.
 * The caller's variables and the traverse are held by reference and must outlive the dialog.
 */
#include "corvane/routines/ui/traverse_now.h"

#include "corvane/document/traverse.h"
#include "corvane/jobdata/point_record.h"
#include "framework/ui/controls/list_ctrl.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21090};
constexpr ControlId kAcceptEntry{3777};
constexpr ControlId kTraverseToSelected{3778};
constexpr ControlId kPoints{539};
constexpr ControlId kPoint{446};
constexpr int kNameColumn = 0;

}  // namespace

CTraverseNow::CTraverseNow(const CTraverse& traverse, QString& pointName, ExistingPointAction& entryMode, Window* owner)
    : CDialogCE(kLayout, owner),
      m_traverse(traverse),
      m_callerName(pointName),
      m_callerMode(entryMode),
      m_pointName(pointName),
      m_entryMode(entryMode),
      m_pointRow(pointName) {
  ShowCancelButton();
  OnClick(kAcceptEntry, &CTraverseNow::AcceptEntry);
  OnClick(kTraverseToSelected, &CTraverseNow::TraverseToSelected);
  OnNotify(kPoints, Notification::ItemClick, &CTraverseNow::EnableTraverseToSelected);
  OnNotify(kPoints, Notification::DoubleClick, &CTraverseNow::TraverseToSelected);
}

void CTraverseNow::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundTextMode(dx, kPoint, m_pointRow, m_pointName, m_entryMode);
}

void CTraverseNow::OnInitDialog() {
  CDialogCE::OnInitDialog();
  FillList();
  EnableTraverseToSelected();
}

void CTraverseNow::FillList() {
  auto& list = Item<CEasyListCtrl>(kPoints);
  list.DeleteAllItems();
  m_icons.AddTo(list);
  for (const COccupyPoint& station : m_traverse.Stations()) {
    for (const CPointRecord* point : station.m_measuredPoints) {
      const int row = list.AddRow({point->GetName(), point->GetDescription()}, {}, m_icons.ImageOf(*point));
      // A name can occur at several stations; the first match is selected and later ones leave it
      // alone.
      if (point->GetName() == m_callerName && list.GetSelectedItem() < 0) list.SelectItem(row);
    }
  }
}

void CTraverseNow::EnableTraverseToSelected() {
  EnableDlgItem(kTraverseToSelected, Item<CEasyListCtrl>(kPoints).GetSelectedItem() >= 0);
}

void CTraverseNow::AcceptEntry() {
  // UpdateData brings the row's entry into the copies, so they must not be handed over before it
  // succeeds.
  if (!UpdateData()) return;
  m_callerName = m_pointName;
  m_callerMode = m_entryMode;
  EndDialog(DialogResult::Ok);
}

void CTraverseNow::TraverseToSelected() {
  const auto& list = Item<CEasyListCtrl>(kPoints);
  const int row = list.GetSelectedItem();
  // A double click can arrive with no row selected, and the dialog then stays open.
  if (row < 0) return;
  m_callerName = list.GetItemText(row, kNameColumn);
  EndDialog(kTraverseToListedPoint);
}

}  // namespace corvane
