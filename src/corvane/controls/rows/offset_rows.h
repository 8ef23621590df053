#pragma once

#include "corvane/controls/option_buttons.h"
#include "corvane/controls/rows/compound_exchange.h"

// Rows for offsets, which the surveyor gives as a length and a side. Left and down are negative.
namespace corvane {

/// Exchange it with DDX_CompoundDouble.
class OffsetRow : public CCompoundControl {
 public:
  /// The side that is chosen when the value is next shown, unless the value is negative.
  bool m_bPositiveSide = true;

 protected:
  OffsetRow(DialogId layout, MenuId menu, ControlId negativeSide);

  void DoDataExchange(CDataExchange& dx) override;
  void ExchangeState(RowState& state) override;

 private:
  ControlId m_negativeSide;
};

/// Left or right; the side follows the sign of every value shown.
class CCompoundOffsetControl : public OffsetRow {
 public:
  CCompoundOffsetControl();

  void SetOffset(double offset) override { ShowValue(offset); }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// Left or right; a length that is put into the row keeps the surveyor's side.
class CCompoundHorizontalOffsetControl : public OffsetRow {
 public:
  CCompoundHorizontalOffsetControl();

  void SetOffset(double offset) override;
};

/// Down or up.
class CCompoundVerticalOffsetControl : public OffsetRow {
 public:
  CCompoundVerticalOffsetControl();

  void SetOffset(double offset) override;
};

/// A vertical offset or a grade, with an edit for each.
class CCompoundVOffsetGradeControl : public CCompoundControl {
 public:
  CCompoundVOffsetGradeControl();

  [[nodiscard]] bool IsGrade() const { return GetValueKind() == ScrollItemType::Grade; }
  void SetOffset(double offset) override;
  void SetGrade(double ratio) override;

  double m_verticalOffset = 0.0;
  double m_grade = 0.0;
  bool m_bUp = true;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOptionChanged(ScrollItemType option) override;
  void ExchangeState(RowState& state) override;
  ControlId GetEditId() const override;

 private:
  CVerticalOffsetScroll m_btnOption;
};

struct VerticalOffsetOrGrade {
  double value = 0.0;  ///< Metres or a ratio.
  bool isGrade = false;
};

void DDX_CompoundOffsetGrade(CDataExchange& dx, ControlId id, CCompoundVOffsetGradeControl& row,
                             VerticalOffsetOrGrade& rise);

}  // namespace corvane
