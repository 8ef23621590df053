/*
 * Holds a point name and an azimuth side by side and switches between their edits by the row's
 * option. Loading fills both edits, while saving reads only the one in use. The exchange functions
 * at the end carry both values, so a screen can keep the unused one for a later switch.
 */
#include "corvane/controls/rows/point_or_direction_row.h"

#include "corvane/controls/rows/row_commands.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/point_name_fields.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1866};

}  // namespace

PointOrDirectionRow::PointOrDirectionRow() : CCompoundControl(kLayout) {
  m_bShowLiveButton = true;
}

ControlId PointOrDirectionRow::GetEditId() const {
  return GetValueKind() == ScrollItemType::Point ? kPointEdit : kDirectionEdit;
}

void PointOrDirectionRow::SetPointName(const QString& name) {
  m_strText = name;
  m_editPointName.SetWindowText(name);
}

void PointOrDirectionRow::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kPointEdit, m_editPointName);
  CCompoundControl::DoDataExchange(dx);
  if (dx.IsLoading() || GetValueKind() == ScrollItemType::Direction) {
    DDX_Direction(dx, kDirectionEdit, m_dValue, DirectionStyle::Azimuth);
  }
  if (dx.IsLoading() || GetValueKind() == ScrollItemType::Point) DDX_ExistingPointName(dx, kPointEdit, m_strText);
}

// The edit in use appears before the other is hidden, which leaves the focus a place to go. For a
// kind that is neither point nor direction, GetEditId() names the direction edit, which is shown
// and then hidden again, and the row gets no menu.
void PointOrDirectionRow::OnOptionChanged(ScrollItemType option) {
  const bool point = option == ScrollItemType::Point;
  const bool direction = option == ScrollItemType::Direction;
  ShowDlgItem(GetEditId());
  ShowDlgItems({kPointEdit, kRowMapButton}, point);
  ShowDlgItem(kDirectionEdit, direction);
  SetMenu(point ? kExistingPointMenu : direction ? GetDirectionMenu() : MenuId{});
}

void PointOrDirectionRow::ExchangeState(RowState& state) {
  CCompoundControl::ExchangeState(state);
  // A name typed but not yet exchanged would be missing from the state without this.
  m_strText = GetPointName();
  state.Exchange(m_strText);
}

// The name is put into the row before DDX_CompoundDouble exchanges it. It is copied back in both
// directions, also when the direction is in use.
void ExchangePointAndDirection(CDataExchange& dx, ControlId id, PointOrDirectionRow& row, QString& pointName,
                               double& direction) {
  if (dx.IsLoading()) row.m_strText = pointName;
  DDX_CompoundDouble(dx, id, row, direction);
  pointName = row.m_strText;
}

void DDX_CompoundTextValue(CDataExchange& dx, ControlId id, CCompoundPointOrDirectionControl& row, QString& pointName,
                           double& direction, bool& isPoint) {
  // Comes first, as the row reads only the edit that belongs to its current option.
  ExchangeRowOption(dx, id, row, isPoint, ScrollItemType::Point, ScrollItemType::Direction);
  ExchangePointAndDirection(dx, id, row, pointName, direction);
}

}  // namespace corvane
