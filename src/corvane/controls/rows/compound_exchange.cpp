#include "corvane/controls/rows/compound_exchange.h"

namespace corvane {

void AttachCompoundControl(CDataExchange& dx, ControlId id, CCompoundControl& row) {
  if (!row.IsWindow() && !row.CreateInPlace(id, dx.Dialog())) dx.Fail();
  dx.PrepareCtrl(id);
}

void DDX_CompoundControl(CDataExchange& dx, ControlId id, CCompoundControl& row) {
  DDX_Dialog(dx, id, row);
}

void DDX_CompoundDouble(CDataExchange& dx, ControlId id, CCompoundControl& row, double& value) {
  ExchangeRowMember(dx, id, row, row.m_dValue, value);
}

void DDX_CompoundText(CDataExchange& dx, ControlId id, CCompoundControl& row, QString& text) {
  ExchangeRowMember(dx, id, row, row.m_strText, text);
}

void DDX_CompoundTextIfGiven(CDataExchange& dx, ControlId id, CCompoundControl& row, QString& text) {
  if (dx.IsLoading() && text.isEmpty()) return DDX_CompoundControl(dx, id, row);
  DDX_CompoundText(dx, id, row, text);
}

void DDX_CompoundLocation(CDataExchange& dx, ControlId id, CCompoundControl& row, CLocation& location) {
  ExchangeRowMember(dx, id, row, row.m_location, location);
}

void DDX_CompoundFlag(CDataExchange& dx, ControlId id, CCompoundControl& row, bool& flag) {
  ExchangeRowMember(dx, id, row, row.m_bChoice, flag);
}

void ExchangeRowOption(CDataExchange& dx, ControlId id, CCompoundControl& row, bool& flag, ScrollItemType whenSet,
                       ScrollItemType whenClear) {
  AttachCompoundControl(dx, id, row);
  if (dx.IsLoading()) row.SelectOption(flag ? whenSet : whenClear);
  flag = row.GetValueKind() == whenSet;
}

}  // namespace corvane
