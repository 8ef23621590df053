/*
 * Turns the control coordinates given for one job point into a grid location. Each way of giving
 * them clears the old assignment first. Geodetic values then pass through the transformer, and a
 * data sheet mark goes in as WGS 1984 values. The values given are kept beside the location, to
 * tell later where its elevation came from.
 */
#include "corvane/gnss/gps_import_control_point.h"

#include "corvane/coordsys/projection_transformer.h"
#include "corvane/gnss/gps_data_sheet.h"
#include "framework/ui/message_box.h"

namespace corvane {

using components::CoordinateKind;

void CGpsImportControlPointContainer::Clear() {
  m_mark = nullptr;
  m_input = {kUnset, kUnset, kUnset};
  m_location = CLocation::InitNull();
  m_storedAs.clear();
}

bool CGpsImportControlPointContainer::SetGrid(double northing, double easting, double elevation) {
  Clear();
  m_kind = CoordinateKind::Grid;
  m_input = {northing, easting, elevation};
  m_location = {easting, northing, elevation};
  return true;
}

bool CGpsImportControlPointContainer::SetFromLocalGeodetic(double latitude, double longitude, double height) {
  return SetFromGeodetic(CoordinateKind::LocalGeodetic, latitude, longitude, height);
}

bool CGpsImportControlPointContainer::SetFromGlobalGeodetic(double latitude, double longitude, double height) {
  return SetFromGeodetic(CoordinateKind::Wgs84, latitude, longitude, height);
}

bool CGpsImportControlPointContainer::SetFromGeodetic(CoordinateKind kind, double latitude, double longitude,
                                                      double height) {
  Clear();
  m_kind = kind;
  m_input = {latitude, longitude, height};
  const auto grid = m_transformer->Convert(kind, m_input, CoordinateKind::Grid);
  if (!grid) {
    framework::MessageBoxTextType(m_transformer->GetErrorText(), framework::MessageStyle::Error);
    Clear();
    return false;
  }
  // The grid result has the northing first and a location has x first, so 5000 north, 2000 east
  // becomes x 2000, y 5000.
  m_location = {grid->second, grid->first, grid->third};
  return true;
}

bool CGpsImportControlPointContainer::AssignDataSheetPoint(const CGpsDataSheetPoint& mark) {
  Clear();
  DataSheetPosition position;
  if (!mark.GetPreferredPosition(position)) return false;
  if (!SetFromGlobalGeodetic(position.latitude, position.longitude, position.height)) return false;
  // Set after the conversion, which clears the mark on its way; set earlier, it would be lost.
  m_mark = &mark;
  return true;
}

bool CGpsImportControlPointContainer::AssignDataSheetPointOrthometric(const CGpsDataSheetPoint& mark) {
  if (!AssignDataSheetPoint(mark)) return false;
  // Only the location changes: the input keeps the ellipsoid height, or its lack, for
  // IsOrthometricElevation to test.
  m_location.z = mark.GetControlOrthometricHeight();
  return true;
}

bool CGpsImportControlPointContainer::IsOrthometricElevation() const {
  // An unset input height with z at 312.4 gives true; an input height of 290.1 gives false,
  // whatever z holds.
  return m_kind == CoordinateKind::Wgs84 && !IsSet(m_input.third) && m_location.HasElevation();
}

QString CGpsImportControlPointContainer::GetDataSheetPointName() const {
  return m_mark ? m_mark->GetName() : QString();
}

}  // namespace corvane
