/*
 * Implements rows that share one edit and one number, m_dValue, and differ in how the text is
 * converted. The plain station rows fix both conversion and menu when they are constructed. The
 * two option rows start without a menu: OnOptionChanged sets it, and DoDataExchange picks the
 * conversion from the same IsDistance(), so the menu and the reading of the edit stay in step.
 */
#include "corvane/controls/rows/station_rows.h"

#include "corvane/controls/rows/row_commands.h"
#include "corvane/controls/rows/row_layouts.h"
#include "corvane/format/ui/angle_fields.h"
#include "corvane/format/ui/distance_fields.h"

namespace corvane {

CCompoundStationControl::CCompoundStationControl() : CCompoundControl(kPlainRowLayout, kNumberMenu) {}

void CCompoundStationControl::DoDataExchange(CDataExchange& dx) {
  DDX_Station(dx, kRowEdit, m_dValue);
}

CCompoundRoadStationControl::CCompoundRoadStationControl() : CCompoundControl(kPlainRowLayout, kNumberMenu) {}

void CCompoundRoadStationControl::SetRoadStation(double station, int zone) {
  m_nZone = zone;
  ShowValue(station);
}

void CCompoundRoadStationControl::DoDataExchange(CDataExchange& dx) {
  DDX_RoadStation(dx, kRowEdit, m_dValue);
}

void CCompoundRoadStationControl::ExchangeState(RowState& state) {
  state.Exchange(m_dValue);
  state.Exchange(m_nZone);
}

CCompoundStationLengthControl::CCompoundStationLengthControl() : CCompoundControl(kOptionRowLayout) {
  UseOptionButton(m_btnOption);
}

void CCompoundStationLengthControl::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  // The option decides how the one edit is converted, so the same typed number is stored as a
  // length or as a station.
  IsDistance() ? DDX_Distance(dx, kRowEdit, m_dValue) : DDX_Station(dx, kRowEdit, m_dValue);
}

void CCompoundStationLengthControl::OnOptionChanged(ScrollItemType) {
  SetMenu(IsDistance() ? GetDistanceMenu(true) : kNumberMenu);
}

CCompoundDistanceDirectionControl::CCompoundDistanceDirectionControl() : CCompoundControl(kOptionRowLayout) {
  m_bShowLiveButton = true;
  UseOptionButton(m_btnOption);
}

void CCompoundDistanceDirectionControl::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  if (IsDistance()) {
    DDX_Distance(dx, kRowEdit, m_dValue);
  } else {
    DDX_Direction(dx, kRowEdit, m_dValue, DirectionStyle::Azimuth);
  }
}

void CCompoundDistanceDirectionControl::OnOptionChanged(ScrollItemType) {
  SetMenu(IsDistance() ? GetDistanceMenu(true) : GetDirectionMenu());
}

void DDX_CompoundDistanceDirection(CDataExchange& dx, ControlId id, CCompoundDistanceDirectionControl& row,
                                   double& value, bool& isDistance) {
  // The option goes before the value because the row converts its number by the option. With
  // isDistance false the row is set to Azimuth, and the edit is then exchanged as a direction
  // instead of a length.
  ExchangeRowOption(dx, id, row, isDistance, ScrollItemType::HorizontalDistance, ScrollItemType::Azimuth);
  DDX_CompoundDouble(dx, id, row, value);
}

}  // namespace corvane
