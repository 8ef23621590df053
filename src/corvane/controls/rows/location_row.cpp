/*
 * Lets a location be given as coordinates or as the name of a point, and keeps the result in
 * m_location either way. The option decides which edits are visible and which of them are read. On
 * opening, captions and coordinate edits are put in the surveyor's display order; from then on the
 * exchange finds the edits by id and need not know the order.
 */
#include "corvane/controls/rows/location_row.h"

#include "corvane/controls/rows/row_commands.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/point_name_fields.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1805};
constexpr MenuId kCoordinatesMenu{1808};
constexpr ControlId kFirstCaption{380};
constexpr ControlId kSecondCaption{512};

bool IsEastingFirst() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
}

bool AreNamedByAxis() {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  return order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis;
}

}  // namespace

// Both windows are looked up before any id changes, because afterwards the same ids would find the
// opposite edits. A second call on the same dialog would swap them back, so call it once for each
// dialog.
void ArrangeCoordinateEdits(Window& dialog, ControlId northing, ControlId easting) {
  Window* first = dialog.GetDlgItem(northing);
  Window* second = dialog.GetDlgItem(easting);
  if (!first || !second || !IsEastingFirst()) return;

  const QString northingText = first->GetWindowText();
  first->SetDlgCtrlID(easting);
  first->SetWindowText(second->GetWindowText());
  second->SetDlgCtrlID(northing);
  second->SetWindowText(northingText);
}

CCompoundLocationControl::CCompoundLocationControl() : CCompoundControl(kLayout) {
  m_bShowLiveButton = true;
  UseOptionButton(m_btnOption);
}

// The captions stay where they are and get the text that suits their place: with EastNorthByAxis
// the first one shows GetSecondCoordinateName(). The edits trade ids before the base class goes
// on, so that later exchanges by id reach the right ones.
void CCompoundLocationControl::OnInitDialog() {
  const QString north = AreNamedByAxis() ? GetFirstCoordinateName() : GetNorthingLabel();
  const QString east = AreNamedByAxis() ? GetSecondCoordinateName() : GetEastingLabel();
  SetDlgItemText(kFirstCaption, IsEastingFirst() ? east : north);
  SetDlgItemText(kSecondCaption, IsEastingFirst() ? north : east);
  ArrangeCoordinateEdits(*this, kNorthing, kEasting);
  CCompoundControl::OnInitDialog();
}

void CCompoundLocationControl::SetPointName(const QString& name) {
  m_strText = name;
  SetText(name);
}

void CCompoundLocationControl::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kRowEdit, m_editPointName);
  CCompoundControl::DoDataExchange(dx);
  // A name that finds a point replaces m_location with that point's grid location; one that finds
  // none leaves m_location alone.
  if (IsPointMode()) {
    DDX_ExistingPointName(dx, kRowEdit, m_strText);
    if (const CPointRecord* point = FindNamedPoint()) m_location = point->GetGridLocation();
  }
  // Loading fills the coordinate edits even while they are hidden, so a switch from a point to
  // coordinates starts at that point. Saving in point mode skips them, or their text would
  // overwrite the location just taken from the point.
  if (dx.IsLoading() || !IsPointMode()) {
    DDX_Northing(dx, kNorthing, m_location.y);
    DDX_Easting(dx, kEasting, m_location.x);
    DDX_Elevation(dx, kElevation, m_location.z);
  }
}

void CCompoundLocationControl::OnOptionChanged(ScrollItemType) {
  // Whatever has the focus must have somewhere in the row to go before it is hidden.
  ShowDlgItems({kRowEdit, kNorthing, kEasting, kElevation});
  ShowDlgItems({kNorthing, kEasting, kElevation}, !IsPointMode());
  ShowDlgItem(kRowEdit, IsPointMode());
  SetMenu(IsPointMode() ? kExistingPointMenu : kCoordinatesMenu);
}

void CCompoundLocationControl::ExchangeState(RowState& state) {
  ExchangeOption(state);
  state.Exchange(m_location);
  // Taken from the edit first, so that a name typed since the last exchange is the one that goes
  // into the state.
  m_strText = GetPointName();
  state.Exchange(m_strText);
}

// The option goes first, since the row's exchange asks IsPointMode() which edits to read, and the
// name must be in the row before the location is exchanged. Saving hands back the row's text in
// either mode, so pointMode has to tell whether the location came from it.
void DDX_CompoundLocationPoint(CDataExchange& dx, ControlId id, CCompoundLocationControl& row, CLocation& location,
                               QString& pointName, bool& pointMode) {
  ExchangeRowOption(dx, id, row, pointMode, ScrollItemType::FromPoint, ScrollItemType::Coordinates);
  if (dx.IsLoading() && !pointName.isEmpty()) row.m_strText = pointName;
  DDX_CompoundLocation(dx, id, row, location);
  if (dx.IsSaving()) pointName = row.m_strText;
}

ControlId CCompoundLocationControl::GetMapButtonCommand() const {
  return IsPointMode() ? row_command::kPointFromMap : row_command::kLocationFromMap;
}

}  // namespace corvane
