/*
 * Builds program identifiers for outside objects and translates display settings between this
 * library and the component, field by field in both directions. Flags are integers here and
 * booleans there, so any non-zero value goes out as true and comes back as 1.
 */
#include "cscore/records/outside.h"

#include "components/database/zone_records.h"
#include "cscore/base/azi_parameters.h"

namespace cscore {

QString OutsideProgId(const char* className) {
  return QString::fromLatin1(components::kDatabaseProgramIdPrefix) + QLatin1String(className);
}

components::DisplaySettings ToOutsideDisplay(const tAziParameters& parameters) {
  // The units are cast by number, which relies on both sides numbering them alike; a unit added on
  // one side must get the same number on the other.
  return {.southAzimuth = parameters.GetSouthAzimuth() != 0,
          .southGrid = parameters.GetNorthingSouth() != 0,
          .westGrid = parameters.GetEastingWest() != 0,
          .horizontalUnit = static_cast<components::LengthUnit>(parameters.GetHorizontalUnit()),
          .verticalUnit = static_cast<components::LengthUnit>(parameters.GetVerticalUnit()),
          .displayCode = parameters.GetDisplayCode(),
          .heightReference = parameters.GetHeightReference()};
}

tAziParameters FromOutsideDisplay(const components::DisplaySettings& settings) {
  tAziParameters parameters;
  parameters.SetDisplayCode(settings.displayCode);
  parameters.SetVerticalUnit(static_cast<std::int32_t>(settings.verticalUnit));
  parameters.SetHorizontalUnit(static_cast<std::int32_t>(settings.horizontalUnit));
  parameters.SetHeightReference(settings.heightReference);
  parameters.SetSouthAzimuth(settings.southAzimuth ? 1 : 0);
  parameters.SetNorthingSouth(settings.southGrid ? 1 : 0);
  parameters.SetEastingWest(settings.westGrid ? 1 : 0);
  return parameters;
}

}  // namespace cscore
