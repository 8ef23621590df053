#pragma once

#include "corvane/controls/rows/compound_control.h"

// The exchange of a screen with its input rows. The first call puts the row in the place of the <field> with that id,
// whose label it takes. A row that refuses its input fails the screen's exchange and keeps the focus. The functions for
// rows with several values are declared with those rows.
namespace corvane {

void AttachCompoundControl(CDataExchange& dx, ControlId id, CCompoundControl& row);

/// For a screen that reads and sets the row's members itself.
void DDX_CompoundControl(CDataExchange& dx, ControlId id, CCompoundControl& row);
void DDX_CompoundDouble(CDataExchange& dx, ControlId id, CCompoundControl& row, double& value);
void DDX_CompoundText(CDataExchange& dx, ControlId id, CCompoundControl& row, QString& text);
/// Loading an empty text leaves the row its own.
void DDX_CompoundTextIfGiven(CDataExchange& dx, ControlId id, CCompoundControl& row, QString& text);
void DDX_CompoundLocation(CDataExchange& dx, ControlId id, CCompoundControl& row, CLocation& location);
void DDX_CompoundFlag(CDataExchange& dx, ControlId id, CCompoundControl& row, bool& flag);

/// With the control trace on, writes the row's caption and value to it where the row shows either cut.
void TraceRowTexts(const CDataExchange& dx, ControlId id, const CCompoundControl& row);

/// What all of them come to: moves a value between a member of the row and a variable of the screen.
template <typename Value>
void ExchangeRowMember(CDataExchange& dx, ControlId id, CCompoundControl& row, Value& member, Value& variable) {
  AttachCompoundControl(dx, id, row);
  if (dx.IsLoading()) member = variable;
  row.ExchangeWithin(dx);
  if (dx.IsSaving()) variable = member;
  if (dx.IsLoading()) TraceRowTexts(dx, id, row);
}

/// For a row whose option a flag of the screen stands for. Call it before the row's values are exchanged.
void ExchangeRowOption(CDataExchange& dx, ControlId id, CCompoundControl& row, bool& flag, ScrollItemType whenSet,
                       ScrollItemType whenClear);

}  // namespace corvane
