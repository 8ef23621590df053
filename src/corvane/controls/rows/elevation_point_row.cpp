#include "corvane/controls/rows/elevation_point_row.h"

#include "corvane/controls/rows/row_commands.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/point_name_fields.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20841};

}  // namespace

CCompoundElevationPointControl::CCompoundElevationPointControl() : CCompoundControl(kLayout, kElevationMenu) {
  UseOptionButton(m_btnOption);
  // Each mode has an edit of its own, which keeps its text while the other is shown.
  m_btnOption.SetCopyToEdit(false);
}

void CCompoundElevationPointControl::SetPointName(const QString& name) {
  m_strText = name;
  m_editPointName.SetWindowText(name);
  UpdateDataWithMode(true);
}

void CCompoundElevationPointControl::SetElevation(double elevation) {
  if (!IsPointMode()) ShowValue(elevation);
}

void CCompoundElevationPointControl::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kRowEdit, m_editPointName);
  CCompoundControl::DoDataExchange(dx);
  if (IsPointMode()) {
    DDX_ExistingPointName(dx, kRowEdit, m_strText);
    if (const CPointRecord* point = FindNamedPoint()) m_dValue = point->GetElevation();
  } else {
    DDX_Elevation(dx, kElevation, m_dValue);
  }
}

void CCompoundElevationPointControl::OnOptionChanged(ScrollItemType) {
  // Whatever has the focus must have somewhere in the row to go before it is hidden.
  ShowDlgItems({kRowEdit, kElevation});
  ShowDlgItem(kElevation, !IsPointMode());
  ShowDlgItems({kRowEdit, kRowMapButton}, IsPointMode());
  SetMenu(IsPointMode() ? kExistingPointMenu : kElevationMenu);
}

void CCompoundElevationPointControl::ExchangeState(RowState& state) {
  bool pointMode = IsPointMode();
  state.Exchange(m_dValue);
  if (!state.IsRestoring()) m_strText = GetPointName();
  state.Exchange(m_strText);
  state.Exchange(pointMode);
  if (state.IsRestoring()) SelectOption(pointMode ? ScrollItemType::FromPoint : ScrollItemType::Elevation);
}

}  // namespace corvane
