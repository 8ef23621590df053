/*
 * Runs the dialog in which the user gathers the polylines that serve as breaklines, and previews
 * the selected one in plan and profile. Its state is two lists: m_breaklines holds the chosen
 * record ids, and m_rows the polylines found for them, one for each row shown. The handlers change
 * m_breaklines or a polyline and then call FillList, which rebuilds m_rows, sets the selection and
 * ends in UpdateSelection, so that the buttons and both maps follow.
 */
#include "corvane/surfaces/ui/breakline_editor.h"

#include <algorithm>

#include "corvane/curves/ui/polyline_editor.h"
#include "corvane/curves/ui/polyline_list.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_polylines.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{256};
constexpr ControlId kList{539};
constexpr ControlId kPlanMap{1158};
constexpr ControlId kProfileMap{1159};
constexpr ControlId kEdit{288};
constexpr ControlId kRemove{349};
constexpr ControlId kNew{623};
constexpr ControlId kAddExisting{808};

constexpr TextId kNoSegmentsLeft{1208};
constexpr TextId kRemoveQuestion{3097};
constexpr TextId kNotStored{8984};
constexpr TextId kDrawnByFeatureCodes{8996};

constexpr ColorRef kSelectedColour = MakeColor(255, 0, 0);
constexpr int kSelectedWidth = 2;
constexpr int kNamesShown = 4;

}  // namespace

// The limit is tested only once a further point is in hand, so four points A to D give "A, B, C,
// D" and a fifth turns that into "A, B, C, D, ...".
QString BreaklinePointNames(const CPolyRecord& polyline) {
  QStringList names;
  int position = 0;
  for (const CPointRecord* point = polyline.GetNextPoint(position); point; point = polyline.GetNextPoint(position)) {
    if (names.size() == kNamesShown) {
      names << QStringLiteral("...");
      break;
    }
    names << point->GetName();
  }
  return names.join(QStringLiteral(", "));
}

CEditBreaklinesDlg::CEditBreaklinesDlg(const JobHandle& job) : CDialogCE(kLayout), m_job(job) {
  ShowOkButton();
  m_profileMap.LinkToDocumentScale(true);
  OnClick(kEdit, [this] { OnEdit(); });
  OnClick(kRemove, [this] { OnRemove(); });
  OnClick(kNew, [this] { OnNew(); });
  OnClick(kAddExisting, [this] { OnAddExisting(); });
  OnNotify(kList, Notification::DoubleClick, [this] { OnEdit(); });
  OnNotify(kList, Notification::Select, [this] { UpdateSelection(); });
}

void CEditBreaklinesDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
  DDX_Control(dx, kPlanMap, m_planMap);
  DDX_Control(dx, kProfileMap, m_profileMap);
}

void CEditBreaklinesDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // The source reads m_rows at the time of the call, so it needs no renewal when FillList rebuilds
  // the rows; it is set first because FillList redraws the items. A row out of range gives empty
  // text.
  m_list.SetTextSource([this](int row, int column) -> QString {
    if (row < 0 || row >= std::ssize(m_rows)) return {};
    const CPolyRecord& polyline = *m_rows[static_cast<std::size_t>(row)];
    return column == 0 ? polyline.GetName() : BreaklinePointNames(polyline);
  });
  FillList(0);
}

// The Delete key does what the Remove button does and goes no further; with no row selected,
// OnRemove returns before it asks anything.
bool CEditBreaklinesDlg::PreTranslateMessage(const KeyEvent& key) {
  if (key.down && key.key == VirtualKey::Delete) {
    OnRemove();
    return true;
  }
  return CDialogCE::PreTranslateMessage(key);
}

// An id that finds no polyline gets no row but stays in m_breaklines, so a row number is no index
// into m_breaklines: handlers must go from the row to its record id. `select` may lie past the
// end, as after the last row is removed, and is clamped to the rows there are.
void CEditBreaklinesDlg::FillList(int select) {
  m_rows.clear();
  for (const CDbId& id : m_breaklines) {
    CPolyRecord* polyline = m_job.Document().GetRecordDatabase().FindPolylineById(id);
    if (polyline != nullptr && polyline->IsPolylineRecord()) m_rows.push_back(polyline);
  }
  m_list.SetItemCount(static_cast<int>(m_rows.size()));
  m_list.ClearSelection();
  if (!m_rows.empty()) m_list.SelectItem(std::clamp(select, 0, static_cast<int>(m_rows.size()) - 1));
  m_list.RedrawItems();
  m_list.FitColumnsToWidth(1);
  UpdateSelection();
}

// Callers index m_rows with these rows unchecked and take the front as the topmost, so the range
// filter and the sort both matter.
std::vector<int> CEditBreaklinesDlg::SelectedRows() const {
  std::vector<int> rows = m_list.GetSelectedItems();
  std::erase_if(rows, [this](int row) { return row < 0 || row >= std::ssize(m_rows); });
  std::ranges::sort(rows);
  return rows;
}

void CEditBreaklinesDlg::ClearMaps() {
  m_planMap.ClearPreviewAndRedraw(true);
  m_profileMap.ClearPreviewAndRedraw(true);
}

// The maps are cleared before anything else, so a selection of no row or of several leaves them
// empty rather than showing the previous polyline.
void CEditBreaklinesDlg::UpdateSelection() {
  ClearMaps();
  const std::vector<int> rows = SelectedRows();
  EnableDlgItem(kEdit, rows.size() == 1);
  EnableDlgItem(kRemove, !rows.empty());
  if (rows.size() != 1) return;
  const CPolyRecord& polyline = *m_rows[static_cast<std::size_t>(rows.front())];
  for (CMiniPreviewMapCtrl* map : {&m_planMap, &m_profileMap}) {
    map->AddPreviewSet(polyline, kSelectedColour, kSelectedWidth);
    map->ZoomToPreviewExtents(false);
  }
}

void CEditBreaklinesDlg::OnRemove() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  constexpr MessageStyle kStyle = MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault;
  if (MessageBoxByIdType(kRemoveQuestion, kStyle) == DialogResult::No) return;
  ClearMaps();
  // m_rows stays as it was until FillList, so the row numbers hold through the loop while ids
  // leave m_breaklines. Only the id is dropped here, not the polyline's record. With rows 2 and 4
  // of 0 to 4 removed, row 2 is selected next, which is the former row 3.
  for (const int row : rows) {
    const CDbId id = m_rows[static_cast<std::size_t>(row)]->GetRecordDbId();
    if (const auto found = std::ranges::find(m_breaklines, id); found != m_breaklines.end()) m_breaklines.erase(found);
  }
  FillList(rows.front());
}

void CEditBreaklinesDlg::OnAddExisting() {
  CPolylineChooser chooser(m_job, this);
  if (chooser.DoModal() != DialogResult::Ok || chooser.GetChosenPolyline() == nullptr) return;
  const CPolyRecord& chosen = *chooser.GetChosenPolyline();
  const CDbId id = chosen.GetRecordDbId();
  // A surface holds its breaklines by their records, which the linework of the feature codes has none of.
  if (chosen.IsTemporaryRecord() || id.IsNone()) {
    MessageBoxTextType(FormatResourceStringValue(kDrawnByFeatureCodes, chosen.GetName()), MessageStyle::Error);
    return;
  }
  const int previousLast = static_cast<int>(m_rows.size()) - 1;
  // An id enters the list once, however often its polyline is chosen. A new one goes to the end:
  // with three rows, previousLast is 2 and row 3 is selected.
  if (std::ranges::find(m_breaklines, id) == m_breaklines.end()) m_breaklines.push_back(id);
  FillList(previousLast + 1);
}

void CEditBreaklinesDlg::OnNew() {
  CEditPolylinesEditor editor(m_job, false, this);
  editor.SetNewPolyline();
  if (editor.DoModal() != DialogResult::Ok) return;
  CPolyRecord polyline(m_job.Document(), PolyKind::Polyline);
  editor.CopyInto(polyline);
  // A polyline without segments, or one that cannot be saved, is discarded.
  if (polyline.IsEmpty() || !m_job.Polylines().SavePolyline(polyline)) return;
  // The id is taken only after the save has succeeded, because FillList looks the polyline up in
  // the record database by it. The row count from before the refill is the new row's number.
  m_breaklines.push_back(polyline.GetRecordDbId());
  FillList(static_cast<int>(m_rows.size()));
}

void CEditBreaklinesDlg::OnEdit() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  CPolyRecord& polyline = *m_rows[static_cast<std::size_t>(rows.front())];
  // CopyInto writes straight into the record that m_rows points to, so its segments are copied
  // beforehand for the case that the edit empties it. A cancelled edit returns before CopyInto and
  // needs no restoring.
  CPolyRecord earlier(PolyStorage::Temporary);
  earlier.CopySegmentsFrom(polyline, false);
  CEditPolylinesEditor editor(m_job, false, this);
  editor.Load(polyline);
  if (editor.DoModal() != DialogResult::Ok) return;
  editor.CopyInto(polyline);
  if (!polyline.IsEmpty()) {
    // The edit is kept as every polyline edit is, so that the job holds what the surface is built from.
    if (!m_job.Polylines().SavePolyline(polyline)) MessageBoxByIdType(kNotStored, MessageStyle::Error);
    FillList(rows.front());
    return;
  }
  // An emptied polyline is no breakline; the polyline itself keeps its course in the job.
  MessageBoxById(kNoSegmentsLeft);
  // The segments must go back before FillList, since CopyInto has already emptied the record
  // itself; only its id then leaves m_breaklines.
  polyline.CopySegmentsFrom(earlier, false);
  if (const auto found = std::ranges::find(m_breaklines, polyline.GetRecordDbId()); found != m_breaklines.end())
    m_breaklines.erase(found);
  FillList(rows.front());
}

}  // namespace corvane
