/*
 * Attaches m_edit to the plain layout's edit, then exchanges that edit's text with m_strText,
 * under a menu of its own.
 */
#include "corvane/controls/rows/string_row.h"

#include "corvane/controls/rows/row_layouts.h"

namespace corvane {
namespace {

constexpr MenuId kMenu{20842};

}  // namespace

CCompoundStringControl::CCompoundStringControl() : CCompoundControl(kPlainRowLayout, kMenu) {}

void CCompoundStringControl::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kRowEdit, m_edit);
  DDX_Text(dx, kRowEdit, m_strText);
}

}  // namespace corvane
