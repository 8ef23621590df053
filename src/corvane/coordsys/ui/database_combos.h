#pragma once

#include "corvane/namespace.h"
#include "framework/ui/controls/combo_box.h"

// The fixed choices of a keyed-in zone or datum. Each function empties the list first, and an entry's item data is the
// number of the enumeration that is named.
namespace corvane {

/// ZoneType.
void FillZoneTypeCombo(CCustomComboBox& combo);
/// DatumType.
void FillDatumTypeCombo(CCustomComboBox& combo);
/// components::EllipsoidDefinition.
void FillEllipsoidDefinitionCombo(CCustomComboBox& combo);
/// components::DatumDirection.
void FillDatumDirectionCombo(CCustomComboBox& combo);
/// OriginAt.
void FillOriginTypeCombo(CCustomComboBox& combo);
/// AzimuthAt.
void FillAzimuthTypeCombo(CCustomComboBox& combo);
/// Rectify.
void FillRectifyCombo(CCustomComboBox& combo);

}  // namespace corvane
