/*
 * Turns a signed offset into a length and a side for display, and back again when the row is read.
 * ExchangeSidedLength does this for all the rows here; they differ in how they choose the side
 * before a value is shown. The last row can hold a grade instead, with its own edit and member,
 * and its option decides which of the two is read.
 */
#include "corvane/controls/rows/offset_rows.h"

#include <cmath>

#include "corvane/controls/rows/row_commands.h"
#include "corvane/controls/rows/row_layouts.h"
#include "corvane/format/ui/distance_fields.h"

namespace corvane {
namespace {

constexpr DialogId kLeftRightLayout{1750};
constexpr DialogId kDownUpLayout{2004};
constexpr DialogId kOffsetGradeLayout{1988};
constexpr MenuId kOffsetMenu{1803};
constexpr ControlId kLeft{640};
constexpr ControlId kDown{1079};
constexpr ControlId kUp{1083};
constexpr ControlId kGradeEdit{1005};

using LengthField = void (*)(CDataExchange&, ControlId, double&);

/// The edit holds the length and the radio buttons its sign.
void ExchangeSidedLength(CDataExchange& dx, LengthField field, ControlId negativeSide, bool& positive, double& value) {
  // An unset value has no side, so it goes to the field as it is and the radio buttons stay
  // untouched.
  if (dx.IsLoading() && !IsSet(value)) return field(dx, kRowEdit, value);
  // Only a negative value moves the side. A positive one keeps the side the caller has set, so a
  // caller that wants the side to follow the sign must set it beforehand.
  if (dx.IsLoading() && value < 0) positive = false;
  DDX_Choice(dx, negativeSide, positive);
  // A disabled edit gives no new length: the side has been read by now, but the value stays as it
  // was.
  if (dx.IsSaving() && !dx.Dialog().Item(kRowEdit).IsWindowEnabled()) return;

  double length = std::abs(value);
  field(dx, kRowEdit, length);
  // Runs on loading too, so the value takes the sign of the side shown: 2.5 with the negative side
  // chosen becomes -2.5. Zero is kept out of the negation, which would make it -0.0.
  value = positive || length == 0 ? length : -length;
}

}  // namespace

OffsetRow::OffsetRow(DialogId layout, MenuId menu, ControlId negativeSide)
    : CCompoundControl(layout, menu), m_negativeSide(negativeSide) {}

void OffsetRow::DoDataExchange(CDataExchange& dx) {
  const auto field = [](CDataExchange& exchange, ControlId id, double& length) { DDX_Distance(exchange, id, length); };
  ExchangeSidedLength(dx, field, m_negativeSide, m_bPositiveSide, m_dValue);
}

void OffsetRow::ExchangeState(RowState& state) {
  state.Exchange(m_bPositiveSide);
  state.Exchange(m_dValue);
}

CCompoundOffsetControl::CCompoundOffsetControl() : OffsetRow(kLeftRightLayout, kOffsetMenu, kLeft) {}

void CCompoundOffsetControl::DoDataExchange(CDataExchange& dx) {
  // The shared exchange can only move the side to negative. Without this line a row that had shown
  // -2 would show a following 3 on the left and turn it into -3.
  if (dx.IsLoading()) m_bPositiveSide = m_dValue >= 0;
  OffsetRow::DoDataExchange(dx);
}

CCompoundHorizontalOffsetControl::CCompoundHorizontalOffsetControl()
    : OffsetRow(kLeftRightLayout, kOffsetMenu, kLeft) {}

// The side is read from the radio buttons, as the surveyor may have changed it since the last
// exchange. The sign of the offset is dropped: with left chosen, both 1.2 and -1.2 show 1.2 on the
// left and count as -1.2.
void CCompoundHorizontalOffsetControl::SetOffset(double offset) {
  if (IsWindow()) m_bPositiveSide = !IsDlgButtonChecked(kLeft);
  ShowValue(IsSet(offset) ? std::abs(offset) : offset);
}

CCompoundVerticalOffsetControl::CCompoundVerticalOffsetControl()
    : OffsetRow(kDownUpLayout, kVerticalOffsetMenu, kDown) {}

// Zero selects down, as only a value above zero counts as up.
void CCompoundVerticalOffsetControl::SetOffset(double offset) {
  m_bPositiveSide = offset > 0;
  ShowValue(offset);
}

CCompoundVOffsetGradeControl::CCompoundVOffsetGradeControl() : CCompoundControl(kOffsetGradeLayout) {
  UseOptionButton(m_btnOption);
  // Switching between offset and grade changes what the row stands for even if no digit changes,
  // so the screen is told as it is after an edit.
  OnClick(kRowOptionButton, [this] {
    FocusDlgItem(GetEditId());
    PostToScreen(kMsgRowEdited);
  });
}

ControlId CCompoundVOffsetGradeControl::GetEditId() const {
  return IsGrade() ? kGradeEdit : kRowEdit;
}

void CCompoundVOffsetGradeControl::SetOffset(double offset) {
  m_verticalOffset = offset;
  m_bUp = offset > 0;
  LoadControls();
}

void CCompoundVOffsetGradeControl::SetGrade(double ratio) {
  m_grade = ratio;
  LoadControls();
}

// Loading fills both edits, and saving reads only the one in use, so whatever stands in the hidden
// edit cannot stop the exchange or change the other value.
void CCompoundVOffsetGradeControl::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  if (dx.IsLoading() || !IsGrade()) ExchangeSidedLength(dx, DDX_VerticalDistance, kDown, m_bUp, m_verticalOffset);
  if (dx.IsLoading() || IsGrade()) DDX_Grade(dx, kGradeEdit, m_grade);
}

void CCompoundVOffsetGradeControl::OnOptionChanged(ScrollItemType) {
  // The edit in use is shown before the other is hidden, so that the focus has somewhere to go.
  ShowDlgItem(GetEditId());
  ShowDlgItems({kRowEdit, kDown, kUp}, !IsGrade());
  ShowDlgItems({kGradeEdit, kRowPercentLabel}, IsGrade());
  SetMenu(IsGrade() ? kGradeMenu : kVerticalOffsetMenu);
}

void CCompoundVOffsetGradeControl::ExchangeState(RowState& state) {
  ExchangeOption(state);
  state.Exchange(m_verticalOffset);
  state.Exchange(m_bUp);
  state.Exchange(m_grade);
}

// The option is exchanged first because, on saving, it sets rise.isGrade, which then picks the
// member that rise.value is read from.
void DDX_CompoundOffsetGrade(CDataExchange& dx, ControlId id, CCompoundVOffsetGradeControl& row,
                             VerticalOffsetOrGrade& rise) {
  ExchangeRowOption(dx, id, row, rise.isGrade, ScrollItemType::Grade, ScrollItemType::VerticalDistance);
  // The side must be set anew, or 0.4 loaded after -0.4 would still show as down and come back as
  // -0.4.
  if (dx.IsLoading() && !rise.isGrade) row.m_bUp = rise.value >= 0;
  ExchangeRowMember(dx, id, row, rise.isGrade ? row.m_grade : row.m_verticalOffset, rise.value);
}

}  // namespace corvane
