/*
 * Keeps the ticks of a calibration's pairs as cell text until they are stored. Refill builds one
 * row per pair, and the other methods use the row number as the pair's index, so the rows must
 * keep the order of the pairs. Taps on a tick column and the letter keys end in Toggle, TickAll or
 * ClearAll, which change cells, counts and changed flags and then post a message to the parent.
 * The list writes to the pairs only in StoreUseFlags, when the dialog's data exchange saves.
 */
#include "corvane/coordsys/ui/calibration_point_list.h"

#include <QKeyEvent>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/document/job_document.h"
#include "corvane/editors/ui/point_details_dialog.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/point_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kTick{4012};
constexpr TextId kNameHeading{1445};
constexpr TextId kPointNameHeading{1257};
constexpr TextId kHorizontalHeading{3172};
constexpr TextId kUseHeading{3964};
constexpr TextId kVerticalHeading{2717};
constexpr TextId kHorizontalInactive{1426};
constexpr TextId kVerticalInactive{6134};
constexpr TextId kNoHorizontalPosition{4773};
constexpr TextId kNoElevation{4774};

/// The headings of the two horizontal residuals and the vertical one.
struct ResidualHeadings {
  TextId north;
  TextId east;
  TextId height;
  bool eastFirst;
};

// By axis, a reversed grid swaps the two horizontal texts: north takes 5943 and east 5942.
// Otherwise it has two texts of its own, 6041 and 6042. Reversing never touches the height text or
// eastFirst.
ResidualHeadings HeadingsFor(CoordinateDisplayOrder order, bool reversed) {
  const bool byAxis =
      order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis;
  const bool eastFirst = order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
  if (byAxis) {
    return {reversed ? TextId{5943} : TextId{5942}, reversed ? TextId{5942} : TextId{5943}, TextId{5945}, eastFirst};
  }
  return {reversed ? TextId{6041} : TextId{5940}, reversed ? TextId{6042} : TextId{5941}, TextId{5944}, eastFirst};
}

}  // namespace

/// What tells the horizontal and the vertical ticks apart.
struct CLocalizationListCtrl::Part {
  int column;
  // These two refer to the list's own members, so Toggle, TickAll and ClearAll update the list
  // even through a const Part. The other fields are copies, so a Part is built for each action and
  // not kept.
  int& count;
  bool& changed;
  bool active;
  TextId inactive;
  TextId missing;
  bool (*hasCoordinates)(const CPointRecord&);
};

CLocalizationListCtrl::CLocalizationListCtrl(CCorvaneDoc& job, CHvnLocalizer& calibration)
    : m_job(job), m_calibration(calibration) {
  connect(this, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& cell) { OnTap(cell.row(), cell.column()); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& cell) { OnDoubleTap(cell.row()); });
}

CLocalizationListCtrl::Part CLocalizationListCtrl::HorizontalPart() {
  return {m_horizontalColumn,
          m_horizontalCount,
          m_horizontalChanged,
          m_horizontalActive,
          kHorizontalInactive,
          kNoHorizontalPosition,
          [](const CPointRecord& point) { return point.HasHorizontal(); }};
}

CLocalizationListCtrl::Part CLocalizationListCtrl::VerticalPart() {
  return {m_verticalColumn,
          m_verticalCount,
          m_verticalChanged,
          m_verticalActive,
          kVerticalInactive,
          kNoElevation,
          [](const CPointRecord& point) { return point.HasElevation(); }};
}

void DDX_LocalizationList(CDataExchange& dx, ControlId id, CLocalizationListCtrl& list) {
  // The first exchange binds the control and fills it. Later loading exchanges leave the rows
  // alone, so a changed calibration shows only after Refill.
  if (!list.IsWindow()) {
    DDX_Control(dx, id, list);
    list.CreateColumns();
  }
  if (dx.IsSaving()) list.StoreUseFlags();
}

void CLocalizationListCtrl::CreateColumns() {
  DeleteAllColumns();
  AddColumn(LoadResourceString(m_alternativeCaptions ? kPointNameHeading : kNameHeading));
  if (m_showHorizontal) {
    m_horizontalColumn = AddColumn(LoadResourceString(m_alternativeCaptions ? kUseHeading : kHorizontalHeading));
  }
  if (m_showVertical) m_verticalColumn = AddColumn(LoadResourceString(kVerticalHeading));
  if (m_showResiduals) InsertResidualHeadings();
  Refill();
}

void CLocalizationListCtrl::InsertResidualHeadings() {
  const ResidualHeadings headings = HeadingsFor(GetCoordinateDisplayOrder(), IsGridReversed());
  if (m_showHorizontal) {
    const auto addNorth = [&] { m_northColumn = AddColumn(LoadResourceString(headings.north), ColumnAlign::Right); };
    const auto addEast = [&] { m_eastColumn = AddColumn(LoadResourceString(headings.east), ColumnAlign::Right); };
    // The order of adding sets the order on screen, while each member keeps its own column's
    // number. With both parts shown and east first, the columns run name, horizontal tick,
    // vertical tick, east, north, height.
    if (headings.eastFirst) {
      addEast();
      addNorth();
    } else {
      addNorth();
      addEast();
    }
  }
  if (m_showVertical) m_heightColumn = AddColumn(LoadResourceString(headings.height), ColumnAlign::Right);
}

// Drops ticks that were not stored, since it reads the pairs' flags afresh. A pair is counted only
// when its part has a column.
void CLocalizationListCtrl::Refill() {
  m_horizontalCount = m_verticalCount = 0;
  DeleteAllItems();
  const QString unset = FormatCoordinate(kUnset);
  for (const auto& pair : m_calibration.GetPairs()) {
    const int row = InsertItem(GetItemCount(), pair.name);
    if (pair.useHorizontal && m_horizontalColumn >= 0) {
      SetTick(row, m_horizontalColumn, true);
      ++m_horizontalCount;
    }
    if (m_showResiduals && m_northColumn >= 0 && IsSet(pair.residualNorth)) {
      // An unset residual leaves the cell empty. One that is set but belongs to an inactive part
      // shows the text for an unset value instead of its figure.
      SetItemText(row, m_northColumn, m_horizontalActive ? FormatCoordinate(pair.residualNorth) : unset);
    }
    if (m_showResiduals && m_eastColumn >= 0 && IsSet(pair.residualEast)) {
      SetItemText(row, m_eastColumn, m_horizontalActive ? FormatCoordinate(pair.residualEast) : unset);
    }
    if (pair.useVertical && m_verticalColumn >= 0) {
      SetTick(row, m_verticalColumn, true);
      ++m_verticalCount;
    }
    if (m_showResiduals && m_heightColumn >= 0 && IsSet(pair.residualVertical)) {
      SetItemText(row, m_heightColumn, m_verticalActive ? FormatElevation(pair.residualVertical) : unset);
    }
  }
  if (GetItemCount() > 0) SelectItem(0);
  m_lastSelected = 0;
  AutoSizeColumns();
  m_horizontalChanged = m_verticalChanged = false;
}

// Stops at the shorter of the pairs and the rows. A part without a column keeps the flags its
// pairs had, because a missing column says nothing about the tick.
void CLocalizationListCtrl::StoreUseFlags() {
  auto& pairs = m_calibration.GetPairs();
  for (int row = 0; row < static_cast<int>(pairs.size()) && row < GetItemCount(); ++row) {
    auto& pair = pairs[static_cast<std::size_t>(row)];
    if (m_horizontalColumn >= 0) pair.useHorizontal = IsHorizontalTicked(row);
    if (m_verticalColumn >= 0) pair.useVertical = IsVerticalTicked(row);
  }
}

// The cell text is the only record of a tick, and it is compared with the same resource that
// SetTick writes. A column of -1 counts as not ticked.
bool CLocalizationListCtrl::IsTicked(int row, int column) const {
  return column >= 0 && GetItemText(row, column).compare(LoadResourceString(kTick), Qt::CaseInsensitive) == 0;
}

void CLocalizationListCtrl::SetTick(int row, int column, bool ticked) {
  SetItemText(row, column, ticked ? LoadResourceString(kTick) : QString());
}

// The point is looked up by name each time, so it is judged by the coordinates it has now. An
// unknown name or a row outside the pairs gives false.
bool CLocalizationListCtrl::HasCoordinatesFor(int row, const Part& part) const {
  const auto& pairs = m_calibration.GetPairs();
  if (row < 0 || row >= static_cast<int>(pairs.size())) return false;
  const CPointRecord* point = m_job.GetPointDatabase().FindPointByName(pairs[static_cast<std::size_t>(row)].name);
  return point && part.hasCoordinates(*point);
}

void CLocalizationListCtrl::Toggle(const Part& part) {
  // An inactive part blocks ticks only where residuals are shown. This is tested before the row,
  // so the warning appears even with nothing selected.
  if (m_showResiduals && !part.active) {
    MessageBoxByIdType(part.inactive, MessageStyle::Warning);
    return;
  }
  const int row = GetSelectedItem();
  if (part.column < 0 || row < 0 || row >= static_cast<int>(m_calibration.GetPairs().size())) return;
  if (!HasCoordinatesFor(row, part)) {
    MessageBoxByIdType(part.missing, MessageStyle::Error);
    return;
  }
  const bool ticked = !IsTicked(row, part.column);
  SetTick(row, part.column, ticked);
  EnsureVisible(row);
  // With 3 ticks, a new one gives 4 and a removed one 2. The lower bound keeps the count from
  // going below 0.
  part.count = std::max(0, part.count + (ticked ? 1 : -1));
  part.changed = true;
  NotifyParent();
}

void CLocalizationListCtrl::ToggleHorizontal() {
  Toggle(HorizontalPart());
}

void CLocalizationListCtrl::ToggleVertical() {
  Toggle(VerticalPart());
}

void CLocalizationListCtrl::TickAll() {
  // Only points that have the coordinates: an unset value must not enter the solution.
  for (const Part& part : {HorizontalPart(), VerticalPart()}) {
    if (part.column < 0) continue;
    for (int row = 0; row < GetItemCount(); ++row) {
      // Rows already ticked are passed over so that they are not counted twice. With 5 rows, 2
      // ticked and 1 other lacking coordinates, the count goes from 2 to 4.
      if (IsTicked(row, part.column) || !HasCoordinatesFor(row, part)) continue;
      SetTick(row, part.column, true);
      ++part.count;
      part.changed = true;
    }
  }
  setFocus();
  NotifyParent();
}

void CLocalizationListCtrl::ClearAll() {
  for (const Part& part : {HorizontalPart(), VerticalPart()}) {
    if (part.column < 0) continue;
    for (int row = 0; row < GetItemCount(); ++row) {
      if (!IsTicked(row, part.column)) continue;
      SetTick(row, part.column, false);
      part.changed = true;
    }
    part.count = 0;
  }
  setFocus();
  NotifyParent();
}

void CLocalizationListCtrl::OnTap(int row, int column) {
  if (row < 0) {
    // Clamped to the last row: with 6 remembered and 4 rows, row 3 is selected. An empty list
    // selects nothing.
    if (GetItemCount() > 0) SelectItem(std::min(m_lastSelected, GetItemCount() - 1));
    return;
  }
  m_lastSelected = row;
  // Toggle works on the selected row, not on the one passed here, so a row must be selected before
  // it is called.
  if (GetSelectedItem() < 0) SelectItem(row);
  if (column >= 0 && column == m_horizontalColumn) ToggleHorizontal();
  if (column >= 0 && column == m_verticalColumn) ToggleVertical();
  NotifyParent();
}

void CLocalizationListCtrl::OnDoubleTap(int row) {
  if (row < 0 || row >= static_cast<int>(m_calibration.GetPairs().size())) return;
  CPointRecord* point =
      m_job.GetPointDatabase().FindPointByName(m_calibration.GetPairs()[static_cast<std::size_t>(row)].name);
  if (!point) return;
  CPointDetails details(JobHandle::OpenJob(), point, this);
  details.DoModal();
}

void CLocalizationListCtrl::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_A:
      TickAll();
      break;
    case Qt::Key_C:
      ClearAll();
      break;
    case Qt::Key_H:
      ToggleHorizontal();
      break;
    case Qt::Key_V:
      ToggleVertical();
      break;
    default:
      break;
  }
  CEasyListCtrl::keyPressEvent(event);
}

void CLocalizationListCtrl::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  CEasyListCtrl::selectionChanged(selected, deselected);
  // Selections made by the code itself, and changes that only remove a selection, neither move the
  // remembered row nor reach the parent.
  if (IsProgramActing() || selected.isEmpty()) return;
  m_lastSelected = selected.front().top();
  NotifyParent(static_cast<int>(GetDlgCtrlID()));
}

void CLocalizationListCtrl::NotifyParent(Param what) {
  // Posted, so the parent handles it after the current action has finished and reads settled ticks
  // and counts. A list without a parent tells nobody.
  if (Window* parent = GetParent()) parent->PostMessage(kMsgCalibrationListChanged, what);
}

}  // namespace corvane
