/*
 * Ties an edit control to a running exchange: loading writes its text and saving reads it.
 */
#include "corvane/format/ui/edit_field.h"

namespace corvane {

EditField::EditField(CDataExchange& dx, ControlId id, int maxLength) : m_dx(dx), m_control(dx.PrepareEditCtrl(id)) {
  // LimitText takes no control id, so PrepareEditCtrl has to come first.
  dx.LimitText(maxLength);
}

bool EditField::Exchange(QString& text) const {
  if (m_dx.IsLoading()) SetText(text);
  if (IsRead()) text = GetText();
  return IsRead();
}

}  // namespace corvane
