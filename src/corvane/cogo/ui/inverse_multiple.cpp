/*
 * Computes the inverse from one point to each selected point and keeps the results in m_rows,
 * which the list, the sorting and the export share. The list gets its text by asking CellText, so
 * a change to m_rows has to be followed by ShowRows. A new solve replaces the rows and forgets the
 * sorting, while a tap on a heading reorders them in place.
 */
#include "corvane/cogo/ui/inverse_multiple.h"

#include <algorithm>

#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/core/units.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22110};
constexpr ControlId kFrom{631};
constexpr ControlId kTargets{1401};
constexpr ControlId kList{1500};
constexpr ControlId kExport{703};
constexpr TextId kTitle{22190};
constexpr TextId kNoTargets{22180};
constexpr TextId kExportCaption{22181};

/// The value that a column sorts by; names sort as the job orders point names.
double SortValue(const InverseToTarget& row, int column) {
  switch (column) {
    case 1:
      return DirectionToAzimuthRadians(row.inverse.direction);
    case 2:
      return row.inverse.distance;
    case 3:
      return row.inverse.dElevation;
    case 4:
      return row.slopeDistance;
    // Point names are not compared as numbers: SortBy handles that column itself and does not come
    // here for it.
    default:
      return 0;
  }
}

}  // namespace

CInverseMultiple::CInverseMultiple(const JobHandle& job) : CogoPage(job, kLayout, kTitle) {
  m_targetsRow.m_bCheckCriticalPoints = false;  // the points are only read
  OnNotify(kList, Notification::ColumnClick, [this](const Command& tap) {
    // A negative column matches no Column value, so such a tap leaves the order alone.
    if (tap.column >= 0) SortBy(Column{tap.column});
  });
  OnClick(kExport, [this] { Export(); });
}

CInverseMultiple::~CInverseMultiple() = default;

void CInverseMultiple::DoDataExchange(CDataExchange& dx) {
  CogoPage::DoDataExchange(dx);
  DDX_CompoundText(dx, kFrom, m_fromRow, m_fromName);
  DDX_CompoundSelection(dx, kTargets, m_targetsRow, m_targets);
}

void CInverseMultiple::OnInitDialog() {
  CogoPage::OnInitDialog();
  auto& list = Item<CEasyListCtrl>(kList);
  list.SetTextSource([this](int row, int column) { return CellText(row, Column{column}); });
  // On a narrow screen the columns share the list's width and their headings wrap, rather than scroll sideways.
  list.SetRowsWrap(true);
  EnableDlgItem(kExport, false);
}

QString CInverseMultiple::CellText(int row, Column column) const {
  // The list asks by row number, so a number outside the present rows gives empty text instead of
  // reading past the vector.
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return {};
  const InverseToTarget& inverse = m_rows[row];
  switch (column) {
    case Column::Point:
      return inverse.target->GetName();
    case Column::Direction:
      return FormatDirection(inverse.inverse.direction, GetSettings().m_units.direction);
    case Column::Horizontal:
      return FormatDistance(inverse.inverse.distance);
    case Column::Vertical:
      return FormatVerticalDistance(inverse.inverse.dElevation);
    case Column::Slope:
      return FormatDistance(inverse.slopeDistance);
  }
  return {};
}

bool CInverseMultiple::Solve(ResultLines& /*report*/, CPreviewMapCtrl* map) {
  const CPointRecord* from = PointWithPosition(m_fromName);
  if (!from) return false;
  std::vector<const CPointRecord*> targets;
  // The cast relies on the selection being asked for point records alone.
  for (CRecord* record : m_targets.GetRecords(RecordKind::Point)) targets.push_back(static_cast<CPointRecord*>(record));
  // The rows keep pointers to the target records, which CellText and SortBy follow after the solve
  // has returned, so the records must live as long as the rows.
  m_rows = InverseToEach(*from, targets);
  // With no column set, the first tap on any heading sorts upwards, even on the heading that was
  // used before this solve.
  m_sortedBy.reset();
  // The rows are shown before the check for none, so that an empty result also clears the earlier
  // rows from the list and disables the export.
  ShowRows();
  if (m_rows.empty()) {
    MessageBoxById(kNoTargets);
    return false;
  }
  if (map) {
    for (const InverseToTarget& row : m_rows) DrawLegs(*map, {from, row.target});
  }
  return true;
}

void CInverseMultiple::SortBy(Column column) {
  // A second tap on the same heading turns the order round.
  m_descending = column == m_sortedBy && !m_descending;
  // This must follow the comparison above, which needs the previous column. Tapping Horizontal
  // three times gives ascending, descending, ascending; tapping Slope after that starts ascending
  // again.
  m_sortedBy = column;
  const auto before = [column](const InverseToTarget& a, const InverseToTarget& b) {
    if (column == Column::Point) return ComparePointNames(a.target->GetName(), b.target->GetName()) < 0;
    return SortValue(a, static_cast<int>(column)) < SortValue(b, static_cast<int>(column));
  };
  // Descending order swaps the arguments rather than negating the result: negation would put two
  // equal rows each before the other, which a sort does not allow. Being stable, the sort keeps
  // equal rows in the order of the sort before, so sorting by Point and then by Vertical leaves
  // equal heights in name order.
  std::ranges::stable_sort(m_rows, [&](const InverseToTarget& a, const InverseToTarget& b) {
    return m_descending ? before(b, a) : before(a, b);
  });
  ShowRows();
}

void CInverseMultiple::ShowRows() {
  auto& list = Item<CEasyListCtrl>(kList);
  list.SetItemCount(static_cast<int>(m_rows.size()));
  list.RedrawItems();
  list.AutoSizeColumns();
  EnableDlgItem(kExport, !m_rows.empty());
}

// Writes the headings and then the rows in the order now shown, taking the cells from CellText so
// that the file reads like the list.
void CInverseMultiple::Export() {
  auto& list = Item<CEasyListCtrl>(kList);
  std::vector<QStringList> lines;
  QStringList headings;
  for (int column = 0; column < list.GetColumnCount(); ++column) headings << list.GetColumnHeading(column);
  lines.push_back(headings);
  for (int row = 0; row < static_cast<int>(m_rows.size()); ++row) {
    QStringList cells;
    for (int column = 0; column < list.GetColumnCount(); ++column) cells << CellText(row, Column{column});
    lines.push_back(cells);
  }
  ExportLinesToText(FormatResourceToString(kExportCaption, m_fromName), lines);
}

}  // namespace corvane
