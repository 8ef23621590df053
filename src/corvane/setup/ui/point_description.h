#pragma once

// How the setup screens give a point that they store the description row's text, codes and attributes.

#include "corvane/settings/settings.h"

namespace corvane {

class CCompoundSmartDescCtrl;
class CNewRecordData;

/// The point takes the row's codes, with the attributes entered for a code that draws lines; the point prompt asks
/// for the attributes when such a code was given or the settings of `group` ask for them.
void TakeDescriptionRow(CNewRecordData& point, CCompoundSmartDescCtrl& row, PromptGroup group);
/// After a store the row keeps its codes for the next point, with their attribute values blanked.
void BlankRowAttributes(CCompoundSmartDescCtrl& row);

}  // namespace corvane
