/*
 * Lists the job's polylines by name and points, previews the selected one, and creates, edits or
 * deletes them; a derived dialog hides those buttons and returns the selected polyline instead.
 * Each row carries a pointer to its job record, which the selection, preview, edit and delete code
 * reads back. After an operation Fill rebuilds the rows from the record database, selects a row
 * and lets UpdateButtons bring buttons and preview into line.
 */
#include "corvane/curves/ui/polyline_list.h"

#include <algorithm>

#include "corvane/curves/ui/polyline_editor.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_polylines.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/line_prompt.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2008};
constexpr ControlId kList{539};
constexpr ControlId kPreview{1159};
constexpr ControlId kNew{623};
constexpr ControlId kEdit{288};
constexpr ControlId kDelete{349};

constexpr TextId kNameHeading{1361};
constexpr TextId kPointsHeading{1209};
constexpr TextId kNoneChosen{2206};
constexpr TextId kAskDelete{2756};
constexpr TextId kView{6568};
constexpr TextId kEditLabel{6439};
constexpr TextId kChooserTitle{1839};
constexpr TextId kNotStored{8984};

constexpr ColorRef kPreviewColour = MakeColor(255, 0, 0);
constexpr int kPreviewWidth = 2;
/// A polyline through more points shows the first few and an ellipsis.
constexpr int kPointsShown = 5;
constexpr int kPointsBeforeEllipsis = 4;

/// The names of the polyline's points, in order.
QStringList PointNames(const CPolyRecord& polyline) {
  QStringList names;
  const auto segments = polyline.HorizontalSegments();
  // Takes the start of each segment and then the end of the last one, so three segments joined end
  // to end give four names and no inner point appears twice. A missing point is left out.
  for (const auto& segment : segments) {
    if (const CPointRecord* point = segment->GetStartPoint()) names += point->GetName();
  }
  if (!segments.empty())
    if (const CPointRecord* last = segments.back()->GetEndPoint()) names += last->GetName();
  return names;
}

QString PointsText(const CPolyRecord& polyline) {
  QStringList names = PointNames(polyline);
  // Five names are shown in full. Of six, P1 to P6, four are kept and the text reads P1, P2, P3,
  // P4, ... so the ellipsis takes the fifth place.
  if (names.size() <= kPointsShown) return names.join(", ");
  names = names.mid(0, kPointsBeforeEllipsis);
  names += "...";
  return names.join(", ");
}

}  // namespace

CEditPolylines::CEditPolylines(const JobHandle& job, bool manyAtOnce, Window* owner)
    : CDialogCE(kLayout, owner), m_job(job), m_preview(std::make_unique<CPreviewMapCtrl>()) {
  if (manyAtOnce) m_list.SetExtendedStyle(ListStyle::MultipleSelection);
  OnNotify(kList, Notification::Select, [this] { UpdateButtons(); });
  // Goes through the virtual method, so a double click edits here and accepts the row in the
  // chooser.
  OnNotify(kList, Notification::DoubleClick, [this] { OnRowActivated(); });
  OnClick(kNew, [this] { OnNew(); });
  OnClick(kEdit, [this] { OnEdit(); });
  OnClick(kDelete, [this] { OnDelete(); });
}

CEditPolylines::~CEditPolylines() = default;

void CEditPolylines::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
  DDX_Control(dx, kPreview, *m_preview);
}

void CEditPolylines::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_list.AddColumn(LoadResourceString(kNameHeading));
  m_list.AddColumn(LoadResourceString(kPointsHeading));
  m_preview->LinkToDocumentScale(true);
  // Comes last because the rows need the columns, and selecting a row draws in the preview.
  Fill(0);
}

void CEditPolylines::Fill(int selected) {
  m_list.DeleteAllItems();
  for (CRecord* record : m_job.Document().GetRecordDatabase().Records(RecordKind::Polyline)) {
    auto* polyline = dynamic_cast<CPolyRecord*>(record);
    // Polyline records of another kind share this record set and are passed over.
    if (!polyline || polyline->GetKind() != PolyKind::Polyline) continue;
    // The row holds the record's address, not a copy, so the list must be filled again once a
    // record is deleted.
    m_list.AddRow({polyline->GetName(), PointsText(*polyline)}, Param(polyline));
  }
  // The clamp lets callers pass a row that is gone: if row 4 of five was deleted, four rows remain
  // and row 3 is selected; -1 becomes 0. The count is tested first because an empty list would
  // give std::clamp an upper bound below its lower one, which is undefined.
  if (m_list.GetItemCount() > 0) m_list.SelectItem(std::clamp(selected, 0, m_list.GetItemCount() - 1));
  m_list.FitColumnsToWidth();
  // Called directly so that an empty list, where no row gets selected, also has its buttons and
  // preview updated.
  UpdateButtons();
}

CPolyRecord* CEditPolylines::GetSelectedPolyline(bool quiet) const {
  const std::vector<int> rows = m_list.GetSelectedItems();
  if (rows.empty()) {
    if (!quiet) MessageBoxById(kNoneChosen);
    return nullptr;
  }
  return m_list.GetItemData(rows.front()).As<CPolyRecord*>();
}

void CEditPolylines::UpdateButtons() {
  const std::vector<int> rows = m_list.GetSelectedItems();
  // A temporary line is the program's drawing, such as the linework of the feature codes, which holds on to it: it
  // is looked at here, never deleted, alone or among others.
  const bool anyTemporary = std::ranges::any_of(
      rows, [this](int row) { return m_list.GetItemData(row).As<CPolyRecord*>()->IsTemporaryRecord(); });
  EnableDlgItem(kEdit, rows.size() == 1);
  EnableDlgItem(kDelete, !rows.empty() && !anyTemporary);
  m_preview->ClearPreviewAndRedraw(true);
  // With no row or several, the preview stays cleared and the edit button, now disabled, keeps its
  // last label.
  if (rows.size() != 1) return;
  // Exactly one row is selected here, so the quiet lookup finds a row and its pointer can be used
  // without a test.
  CPolyRecord* polyline = GetSelectedPolyline(true);
  SetDlgItemText(kEdit, LoadResourceString(polyline->IsTemporaryRecord() ? kView : kEditLabel));
  m_preview->AddPreviewSet(*polyline, kPreviewColour, kPreviewWidth);
  m_preview->ZoomToPreviewExtents(false);
}

bool CEditPolylines::PreTranslateMessage(const KeyEvent& key) {
  const Window* remove = GetDlgItem(kDelete);
  // The key obeys the button's state, so it does nothing extra while no row or a temporary line is
  // selected, and the base class handles it.
  if (key.down && key.key == VirtualKey::Delete && remove && remove->IsWindowEnabled()) {
    OnDelete();
    return true;
  }
  return CDialogCE::PreTranslateMessage(key);
}

bool CEditPolylines::CanCloseAll(bool opening) {
  // Filled again with the same row selected, so that the list matches the records as they are now.
  if (!opening) Fill(m_list.GetSelectedItem());
  return CDialogCE::CanCloseAll(opening);
}

void CEditPolylines::OnNew() {
  CEditPolylinesEditor editor(m_job, false, this);
  editor.SetNewPolyline();
  // A cancelled editor, or one left without segments, stores nothing.
  if (editor.DoModal() != DialogResult::Ok || editor.GetPolyline().IsEmpty()) return Fill(0);
  CPolyRecord polyline(m_job.Document(), PolyKind::Polyline);
  editor.CopyInto(polyline);
  // The old count is the index of a row added at the end: with seven rows, 0 to 6, the new one is
  // row 7. This relies on the database giving the new record last.
  const int rowsBefore = m_list.GetItemCount();
  CNewLine line(m_job.Document(), &polyline);
  line.m_promptName = line.m_promptLayer = line.m_promptAttributes = true;
  const bool accepted = line.PromptForLineData();
  // StoreLine runs only after the prompt was accepted. Declining it is no failure and brings no
  // message.
  const bool stored = accepted && line.StoreLine(polyline);
  if (accepted && !stored) MessageBoxByIdType(kNotStored, MessageStyle::Error);
  Fill(stored ? rowsBefore : 0);
}

void CEditPolylines::OnEdit() {
  CPolyRecord* polyline = GetSelectedPolyline(true);
  if (!polyline) return;
  // Noted before the dialog runs, for Fill to select again. If the polyline is deleted below, the
  // next one moves up into this row.
  const int row = m_list.GetSelectedItem();
  CEditPolylinesEditor editor(m_job, false, this);
  editor.Load(*polyline);
  if (editor.DoModal() == DialogResult::Ok) {
    // The edits go straight into the job's own record, which is then saved.
    editor.CopyInto(*polyline);
    CCorvaneDoc& job = m_job.Document();
    const bool empty = polyline->IsEmpty();
    // A polyline edited down to no segments is deleted, not stored empty.
    if (!(empty ? job.Polylines().DeletePolyline(*polyline) : job.Polylines().SavePolyline(*polyline)))
      MessageBoxByIdType(kNotStored, MessageStyle::Error);
  }
  Fill(row);
}

void CEditPolylines::OnDelete() {
  const std::vector<int> rows = m_list.GetSelectedItems();
  if (rows.empty()) return;
  // The second button, No, is the default, so pressing Enter by habit deletes nothing.
  if (MessageBoxByIdType(kAskDelete, MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault) ==
      DialogResult::No)
    return;
  // The pointers are gathered first, so the deletions do not depend on the list's rows while the
  // records go.
  std::vector<CPolyRecord*> doomed;
  for (const int row : rows) doomed.push_back(m_list.GetItemData(row).As<CPolyRecord*>());
  bool isDeleted = true;
  // DeletePolyline stands left of the &&, so the remaining polylines are still tried after one
  // fails, and a single message covers all failures.
  for (CPolyRecord* polyline : doomed) isDeleted = m_job.Polylines().DeletePolyline(*polyline) && isDeleted;
  if (!isDeleted) MessageBoxByIdType(kNotStored, MessageStyle::Error);
  // Selects what followed the first deleted row: deleting rows 2 and 3 of six leaves four, and the
  // former row 4 is now row 2.
  Fill(rows.front());
}

// One row at a time, so the first selected row that GetSelectedPolyline returns is the only one.
CPolylineChooser::CPolylineChooser(const JobHandle& job, Window* owner)
    : CEditPolylines(job, /*manyAtOnce=*/false, owner) {
  ShowOkCancelButtons();
}

void CPolylineChooser::OnInitDialog() {
  CEditPolylines::OnInitDialog();
  SetWindowText(LoadResourceString(kChooserTitle));
  for (const ControlId id : {kNew, kEdit, kDelete}) ShowDlgItem(id, false);
}

void CPolylineChooser::OnOK() {
  // Not quiet: without a row the user gets the message, and the dialog stays open because the base
  // OnOK is skipped.
  m_chosen = GetSelectedPolyline(false);
  if (m_chosen) CEditPolylines::OnOK();
}

void CPolylineChooser::OnCancel() {
  // Forgets any earlier choice, so GetChosenPolyline gives null after a cancel.
  m_chosen = nullptr;
  CEditPolylines::OnCancel();
}

}  // namespace corvane
