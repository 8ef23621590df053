/*
 * Lets the surveyor switch a backsight row between a new point, a point and a direction. One table
 * ties each kind to its command and texts, and SetKind is the single place that changes the kind,
 * so the selector, the row's parts and the live button stay in step. Named points are reported to
 * the screen after a pause in typing, or at once when the focus leaves.
 */
#include "corvane/controls/rows/backsight_row.h"

#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

using Row = CCompoundBacksightControl;

struct KindEntry {
  ScrollItemType kind;
  ControlId command;
  TextId title;
  TextId description;
};

std::array<KindEntry, 3> KindEntries() {
  // The setting is read at each call, but the selector takes its texts in the constructor and
  // keeps those for the row's life.
  const bool trueAzimuth = GetSettings().m_surveying.trueAz;
  return {{{ScrollItemType::NewPoint, Row::kChooseNewPoint, TextId{2779}, TextId{6316}},
           {ScrollItemType::Point, Row::kChoosePoint, TextId{1686}, TextId{6317}},
           {ScrollItemType::Direction, Row::kChooseAzimuth, trueAzimuth ? TextId{6306} : TextId{1553},
            trueAzimuth ? TextId{6319} : TextId{6318}}}};
}

}  // namespace

CCompoundBacksightControl::CCompoundBacksightControl() {
  for (const KindEntry& entry : KindEntries()) {
    m_kindSelector.AddItem(entry.command, LoadResourceString(entry.title), LoadResourceString(entry.description));
    // The entry is captured by copy, because the table is a temporary that is gone when the button
    // is clicked.
    OnClick(entry.command, [this, entry] {
      // The row changes first, so the screen finds the new kind when the command reaches it.
      SetKind(entry.kind);
      GetParent()->SendCommand(entry.command);
    });
  }
  OnChange(kPointEdit, [this] { ReportNamedPointSoon(); });
  OnNotify(kPointEdit, Notification::KillFocus, [this] {
    // Other kinds name no existing point to look up on leaving.
    if (m_kind == ScrollItemType::Point) ReportNamedPoint();
  });
}

void CCompoundBacksightControl::OnInitDialog() {
  m_kindSelector.SubclassDlgItem(kRowOptionButton, *this);
  PointOrDirectionRow::OnInitDialog();
  SetKind(m_kind);
}

void CCompoundBacksightControl::SetKind(ScrollItemType kind) {
  m_kind = kind;
  for (const KindEntry& entry : KindEntries()) {
    if (entry.kind == kind) m_kindSelector.SelectItem(entry.command);
  }
  // None matches no entry: the selector keeps its last item and is hidden instead.
  ShowDlgItem(kRowOptionButton, kind != ScrollItemType::None);
  OnOptionChanged(kind);
  UpdateLiveButton();
}

void CCompoundBacksightControl::ExchangeState(RowState& state) {
  ScrollItemType kind = m_kind;
  state.Exchange(kind);
  // When saving, the kind comes back unchanged and nothing happens; when restoring, the row is
  // switched before the base class exchanges the values that belong to the kind.
  if (kind != m_kind) SetKind(kind);
  PointOrDirectionRow::ExchangeState(state);
}

void DDX_BacksightControl(CDataExchange& dx, ControlId id, CCompoundBacksightControl& row, QString& pointName,
                          double& direction) {
  ExchangePointAndDirection(dx, id, row, pointName, direction);
}

}  // namespace corvane
