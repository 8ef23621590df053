/*
 * Edits an alignment in a tabbed dialog that works on its own copy of the record. The pages reach
 * that copy through the editor: two list pages share one class and differ in the chain of segments
 * they show, and two more hold the starting point and the name and layer. Because the copy is
 * shared, the list and start pages read it again whenever they are activated. EditJobAlignment
 * runs the dialog and, only after OK, copies the result into the caller's record and saves it, or
 * deletes the record when no segments remain.
 */
#include "corvane/curves/ui/alignment_editor.h"

#include <algorithm>

#include "corvane/curves/ui/alignment_list.h"
#include "corvane/curves/ui/alignment_segment.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_polylines.h"
#include "corvane/features/ui/set_editor.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2044};
constexpr DialogId kHorizontalLayout{2046};
constexpr DialogId kVerticalLayout{2048};
constexpr DialogId kStartLayout{2052};
constexpr DialogId kGeneralLayout{2136};
constexpr ControlId kTabs{601};

constexpr TextId kHorizontalTitle{2443};
constexpr TextId kVerticalTitle{2006};
constexpr TextId kStartTitle{2584};
constexpr TextId kGeneralTitle{2159};
constexpr TextId kDiscardChanges{2042};

// The list pages.
constexpr ControlId kFirstLine{1246};
constexpr ControlId kSecondLine{1250};
constexpr ControlId kList{1247};
constexpr ControlId kMap{578};
constexpr ControlId kDelete{325};
constexpr ControlId kInsert{1248};
constexpr ControlId kChange{1249};

/// Indexed by the segment kind: line and grade share an icon, and so do the arc and the vertical circular curve.
constexpr IconId kKindIcons[] = {IconId{15079}, IconId{1792}, IconId{1793}, IconId{1794},
                                 IconId{1792},  IconId{1795}, IconId{1793}};

constexpr TextId kEndLine{1342};
constexpr TextId kLineFormat{1492};
constexpr TextId kArcFormat{2581};
constexpr TextId kSpiralFormat{2580};
constexpr TextId kGradeFormat{2160};
constexpr TextId kParabolaFormat{3272};
constexpr TextId kCircularCurveFormat{7031};
constexpr TextId kAzimuthLabel{2906};
constexpr TextId kBearingLabel{1797};
constexpr TextId kTangentMark{2904};
constexpr TextId kTurnsLeft{1158};
constexpr TextId kTurnsRight{2152};
constexpr TextId kSpiralIn{3579};
constexpr TextId kSpiralOut{3584};

constexpr TextId kNothingSelected{2583};
constexpr TextId kAzimuthHint{3273};
constexpr TextId kBearingHint{1315};
constexpr TextId kProfileHint{2444};
constexpr TextId kStationLine{2305};
constexpr TextId kAzimuthLine{2582};
constexpr TextId kBearingLine{2304};
constexpr TextId kElevationLine{2759};
constexpr TextId kAskDelete{2303};

constexpr ColorRef kPreviewColour = MakeColor(255, 0, 0);
constexpr int kPreviewWidth = 1;

// The point of beginning and general pages.
constexpr ControlId kStartStation{511};
constexpr ControlId kStart{646};
constexpr ControlId kName{336};
constexpr ControlId kLayer{1467};
constexpr int kNameLimit = 256;
constexpr TextId kStartNeedsElevation{2302};
constexpr TextId kReferenceFilePoint{5275};
constexpr TextId kTemporaryPoint{4295};
constexpr TextId kPointWithoutCoordinates{1491};

[[nodiscard]] QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

// Read from the settings at each call, and used for the label as well as the value, so that a
// bearing does not appear under an azimuth label.
[[nodiscard]] bool ShowsAzimuths() {
  return GetSettings().m_units.direction == DirectionStyle::Azimuth;
}

[[nodiscard]] QString DirectionText(double direction) {
  return ShowsAzimuths() ? FormatAzimuth(direction) : FormatBearing(direction);
}

[[nodiscard]] QString TurnText(Turn turn) {
  return Text(turn == Turn::Left ? kTurnsLeft : kTurnsRight);
}

}  // namespace

// A page.

CEditAlignmentPage::CEditAlignmentPage(DialogId layout, CEditAlignmentEditor& editor)
    : CEasyTabPage(layout), m_editor(editor) {}

// Whatever a page changes through this reference stays in the working copy until CopyInto runs, so
// cancelling needs no undo.
CPolyRecord& CEditAlignmentPage::Alignment() const {
  return m_editor.GetWorkingCopy();
}

bool CEditAlignmentPage::CanEdit() const {
  return m_editor.CanEdit();
}

// The list pages.

CEditAlignmentViewPage::CEditAlignmentViewPage(DialogId layout, CEditAlignmentEditor& editor, Chain chain)
    : CEditAlignmentPage(layout, editor), m_chain(chain), m_map(std::make_unique<CPreviewMapCtrl>()) {
  OnClick(kDelete, [this] { OnDelete(); });
  OnClick(kInsert, [this] { OnInsert(); });
  OnClick(kChange, [this] { OnChange(); });
  // A double click on the end line does nothing, as there is no segment there to change.
  OnNotify(kList, Notification::DoubleClick, [this] {
    if (CanEdit() && IsSegmentLine(SelectedLine())) OnChange();
  });
  OnNotify(kList, Notification::Select, [this] { RefreshSelection(); });
}

CEditAlignmentViewPage::~CEditAlignmentViewPage() = default;

void CEditAlignmentViewPage::DoDataExchange(CDataExchange& dx) {
  CEditAlignmentPage::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
  DDX_Control(dx, kMap, *m_map);
}

void CEditAlignmentViewPage::OnInitDialog() {
  CEditAlignmentPage::OnInitDialog();
  // The order of adding sets the icon's index, and Fill passes the segment kind as that index, so
  // the table must follow the order of SegmentKind.
  for (const IconId icon : kKindIcons) m_list.AddIcon(icon);
  // The one column needs a heading, which the list does not show.
  m_list.SetExtendedStyle(ListStyle::NoHeadings);
  // An arc's or a spiral's line takes two in a narrow window.
  m_list.SetRowsWrap(true);
  m_list.AddColumn(Text(m_chain == Chain::Horizontal ? kHorizontalTitle : kVerticalTitle));
  if (m_chain == Chain::Vertical) m_map->LinkToDocumentScale(true);
}

int CEditAlignmentViewPage::SegmentCount() const {
  return m_chain == Chain::Horizontal ? Alignment().GetHorizontalSegmentCount() : Alignment().GetVerticalSegmentCount();
}

// The index is not checked here. Callers first test it with IsSegmentLine or against SegmentCount.
const CSegment* CEditAlignmentViewPage::Segment(int index) const {
  return m_chain == Chain::Horizontal ? Alignment().GetHorizontalSegment(index) : Alignment().GetVerticalSegment(index);
}

QString CEditAlignmentViewPage::LineText(const CSegment& segment) const {
  using framework::FormatResourceStringValue;
  const QString label = Text(ShowsAzimuths() ? kAzimuthLabel : kBearingLabel);
  const QString tangent = segment.IsTangent() ? Text(kTangentMark) : QString();
  const QString direction = DirectionText(segment.GetStartDirection());
  const QString length = FormatDistance(segment.GetLength());
  // The kind alone decides which class the segment is cast to, with no check at run time, so a new
  // kind needs a case that matches its class.
  switch (segment.GetKind()) {
    case SegmentKind::Line:
      return FormatResourceStringValue(kLineFormat, label, tangent, direction, length);
    case SegmentKind::Arc: {
      const auto& arc = static_cast<const CArcSegment&>(segment);
      return FormatResourceStringValue(kArcFormat, label, tangent, direction, FormatDistance(arc.GetRadius()), length,
                                       TurnText(arc.GetTurn()));
    }
    case SegmentKind::Spiral: {
      const auto& spiral = static_cast<const CCvSpiralSegment&>(segment);
      // A spiral has a radius at each end, but the line shows one. The larger is taken, so radii
      // of 0 and 150 show 150 whichever end comes first.
      const double radius = std::max(spiral.GetStartRadius(), spiral.GetEndRadius());
      return FormatResourceStringValue(kSpiralFormat, label, tangent, direction, FormatDistance(radius), length,
                                       TurnText(spiral.GetTurn()),
                                       Text(spiral.IsCurvatureIncreasing() ? kSpiralIn : kSpiralOut));
    }
    case SegmentKind::VerticalLine:
      return FormatResourceStringValue(kGradeFormat, length,
                                       FormatPercent(static_cast<const CVerticalLineSegment&>(segment).GetGrade()));
    case SegmentKind::VerticalParabola: {
      const auto& curve = static_cast<const CVerticalArcSegment&>(segment);
      return FormatResourceStringValue(kParabolaFormat, length, FormatPercent(curve.GetStartGrade()),
                                       FormatPercent(curve.GetEndGrade()));
    }
    case SegmentKind::VerticalCircle: {
      const auto& curve = static_cast<const CVerticalCircCurveSegment&>(segment);
      return FormatResourceStringValue(kCircularCurveFormat, FormatDistance(curve.GetRadius()),
                                       FormatPercent(curve.GetStartInclination()),
                                       FormatPercent(curve.GetEndInclination()));
    }
    // A point gets an empty text, yet Fill still adds its row, which keeps row numbers equal to
    // segment indexes.
    case SegmentKind::Point:
      break;
  }
  return {};
}

// Rebuilds the list so that row n is segment n, followed by one closing row. The handlers pass a
// row number straight to the alignment, so no other rows may be added in between.
void CEditAlignmentViewPage::Fill() {
  m_list.DeleteAllItems();
  for (int index = 0; index < SegmentCount(); ++index) {
    const CSegment& segment = *Segment(index);
    m_list.AddRow({LineText(segment)}, {}, static_cast<int>(segment.GetKind()));
  }
  // The end line has the index SegmentCount(). It gives an insertion a place after the last
  // segment, and is the only row when the chain is empty.
  m_list.AddRow({Text(kEndLine)});
  m_list.FitColumnsToWidth();
  RefreshSelection();
}

void CEditAlignmentViewPage::Select(int index) {
  // An index that is not a segment's, such as one left over after the last segment was deleted,
  // falls back to the end line.
  const int line = IsSegmentLine(index) ? index : SegmentCount();
  m_list.SelectItem(line);
  m_list.EnsureVisible(line);
  Alignment().SetHighlightedSegment(index);
  RefreshSelection();
}

int CEditAlignmentViewPage::SelectedLine() const {
  return m_list.GetSelectedItem();
}

// The one place that brings the map, the texts and the buttons into line with the selection. The
// list's select notification, Fill and Select all come through here.
void CEditAlignmentViewPage::RefreshSelection() {
  const int line = SelectedLine();
  // Having no selection does not overwrite the remembered line. OnActivate depends on this: it
  // refills the list, which refreshes the selection, before it selects the remembered line again.
  if (line >= 0) m_previousLine = line;
  RefreshMap(line);
  RefreshInformation(line);
  RefreshButtons(line);
}

void CEditAlignmentViewPage::RefreshMap(int line) {
  m_map->ClearPreviewAndRedraw(false);
  // The end line, or no selection at all, passes -1, which stands for no highlighted segment.
  Alignment().SetHighlightedSegment(IsSegmentLine(line) ? line : -1);
  m_map->AddPreviewSet(Alignment(), kPreviewColour, kPreviewWidth);
  // The marker shows where the selected segment starts. On the end line it shows where the last
  // segment ends, which is where an appended one would carry on. The vertical page has no marker.
  if (m_chain == Chain::Horizontal) {
    if (IsSegmentLine(line)) {
      m_map->AddPreviewLocation(Segment(line)->GetStartLocation(), {});
    } else if (line >= 0 && SegmentCount() > 0) {
      m_map->AddPreviewLocation(Segment(SegmentCount() - 1)->GetEndLocation(), {});
    }
  }
  // The view is fitted on the first draw and while there are fewer than two segments. After that
  // only the layer is redrawn, so stepping through the list does not fit the view again.
  if (m_firstDraw || SegmentCount() < 2) {
    m_map->ZoomToPreviewExtents(false);
    m_firstDraw = false;
  } else {
    m_map->RedrawPreviewLayer();
  }
}

void CEditAlignmentViewPage::RefreshInformation(int line) {
  using framework::FormatResourceStringValue;
  const bool horizontal = m_chain == Chain::Horizontal;
  const CSegment* segment = IsSegmentLine(line) ? Segment(line) : nullptr;
  const CSegment* last = SegmentCount() > 0 ? Segment(SegmentCount() - 1) : nullptr;
  // An empty chain has an end line but no last segment, so it shows the hint texts even with that
  // line selected.
  const bool atEnd = !segment && line >= 0 && last;
  if (!segment && !atEnd) {
    SetDlgItemText(kFirstLine, Text(kNothingSelected));
    SetDlgItemText(kSecondLine, Text(horizontal ? (ShowsAzimuths() ? kAzimuthHint : kBearingHint) : kProfileHint));
    return;
  }
  // With segments from station 0 to 100 and 100 to 250, selecting the second gives 100 and
  // selecting the end line gives 250. The direction and elevation below follow the same choice.
  const double station = segment ? segment->GetStartStation() : last->GetEndStation();
  SetDlgItemText(kFirstLine, FormatResourceStringValue(kStationLine, FormatStation(station)));
  if (horizontal) {
    const double direction = segment ? segment->GetStartDirection() : last->GetEndDirection();
    const TextId format = ShowsAzimuths() ? kAzimuthLine : kBearingLine;
    SetDlgItemText(kSecondLine, FormatResourceStringValue(format, DirectionText(direction)));
  } else {
    const double elevation = segment ? segment->GetStartLocation().z : last->GetEndLocation().z;
    SetDlgItemText(kSecondLine, FormatResourceStringValue(kElevationLine, FormatElevation(elevation)));
  }
}

void CEditAlignmentViewPage::RefreshButtons(int line) {
  EnableDlgItem(kDelete, CanEdit() && IsSegmentLine(line));
  EnableDlgItem(kChange, CanEdit() && IsSegmentLine(line));
  // Inserting needs only a selected row, not a segment, because the end line is a valid place for
  // a new one.
  EnableDlgItem(kInsert, CanEdit() && line >= 0);
}

// Puts a new segment ahead of the selected one, or appends it when the end line is selected.
void CEditAlignmentViewPage::OnInsert() {
  const int line = SelectedLine();
  if (!CanEdit() || line < 0) return;
  const bool atEnd = !IsSegmentLine(line);
  // The dialog also gets the segment before the new one, or null at the head of the chain. On the
  // end line that is the last segment.
  CEditAlignmentSegment dialog(Alignment(), m_chain, line > 0 ? Segment(line - 1) : nullptr, this);
  if (dialog.DoModal() != DialogResult::Ok || !dialog.GetResult()) return;
  // The alignment takes ownership of what it is given, so it receives a clone and the dialog keeps
  // its own result.
  std::unique_ptr<CSegment> segment = dialog.GetResult()->Clone();
  if (atEnd) {
    Alignment().AppendAlignmentSegment(std::move(segment));
  } else if (!Alignment().InsertAlignmentSegment(line, std::move(segment))) {
    return;
  }
  Fill();
  // After an append the end line is selected again, so that the next insertion carries on from
  // there. After an insertion the new segment sits at the old row number and is selected.
  Select(atEnd ? SegmentCount() : line);
  SetModified();
}

void CEditAlignmentViewPage::OnChange() {
  const int line = SelectedLine();
  if (!CanEdit() || !IsSegmentLine(line)) return;
  CEditAlignmentSegment dialog(Alignment(), *Segment(line), line > 0 ? Segment(line - 1) : nullptr, this);
  if (dialog.DoModal() != DialogResult::Ok || !dialog.GetResult()) return;
  // A refused replacement leaves the list as it was and does not mark the dialog as modified.
  if (!Alignment().ReplaceAlignmentSegment(line, dialog.GetResult()->Clone())) return;
  Fill();
  Select(line);
  SetModified();
}

bool CEditAlignmentViewPage::PreTranslateMessage(const KeyEvent& key) {
  // The key works under the same conditions as the Delete button. Otherwise it goes on to the base
  // class, so other controls still receive it.
  if (key.down && key.key == VirtualKey::Delete && CanEdit() && IsSegmentLine(SelectedLine())) {
    OnDelete();
    return true;
  }
  return CEditAlignmentPage::PreTranslateMessage(key);
}

void CEditAlignmentViewPage::OnDelete() {
  const int line = SelectedLine();
  if (!CanEdit() || !IsSegmentLine(line)) return;
  if (MessageBoxByIdType(kAskDelete, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::No) return;
  // Only the copy being edited changes; the list, filled again, shows what is left.
  std::ignore = Alignment().RemoveAlignmentSegment(line, m_chain);
  Fill();
  // The same row number now means the segment that followed the deleted one. Deleting row 1 of
  // three selects the former row 2; deleting row 2 of three selects the end line.
  Select(line);
  SetModified();
}

void CEditAlignmentViewPage::OnActivate(bool active) {
  CEditAlignmentPage::OnActivate(active);
  if (active) {
    // Filled at every activation, since the start page can change the starting point and station
    // of the same alignment, on which these lines and texts depend.
    Fill();
    Select(m_previousLine);
  } else {
    // The highlight is kept in the shared working copy, so it is cleared on leaving and does not
    // linger there for the other pages.
    Alignment().SetHighlightedSegment(-1);
  }
}

CEditAlignmentHAL::CEditAlignmentHAL(CEditAlignmentEditor& editor)
    : CEditAlignmentViewPage(kHorizontalLayout, editor, Chain::Horizontal) {}

CEditAlignmentVAL::CEditAlignmentVAL(CEditAlignmentEditor& editor)
    : CEditAlignmentViewPage(kVerticalLayout, editor, Chain::Vertical) {}

// The point of beginning.

CEditAlignmentPOB::CEditAlignmentPOB(CEditAlignmentEditor& editor) : CEditAlignmentPage(kStartLayout, editor) {}

void CEditAlignmentPOB::ReadAlignment() {
  m_startStation = Alignment().GetStartStation();
  m_start = Alignment().GetStartPointLocation();
  m_startName = Alignment().GetStartPointName();
  m_startIsPoint = Alignment().IsStartPointLinked();
}

void CEditAlignmentPOB::OnInitDialog() {
  // The fields are read before the base class initialises, so that an exchange started there
  // already finds the alignment's values.
  ReadAlignment();
  CEditAlignmentPage::OnInitDialog();
  EnableDlgItem(kStartStation, CanEdit());
  EnableDlgItem(kStart, CanEdit());
}

void CEditAlignmentPOB::DoDataExchange(CDataExchange& dx) {
  CEditAlignmentPage::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kStartStation, m_stationRow, m_startStation);
  DDX_CompoundLocationPoint(dx, kStart, m_startRow, m_start, m_startName, m_startIsPoint);
  // Loading the controls and a view-only dialog both end here. The check and the write below are
  // for saving an editable alignment.
  if (!dx.IsSaving() || !CanEdit()) return;
  dx.PrepareCtrl(kStart);
  if (!CheckStart()) dx.Fail();
  WriteAlignment();
}

// Accepts two kinds of start. Typed coordinates need only an elevation; a named point must exist
// in the job's database, be neither from a reference file nor temporary, and have a full 3D
// position.
bool CEditAlignmentPOB::CheckStart() {
  if (!m_startIsPoint) {
    if (m_start.HasElevation()) return true;
    MessageBoxById(kStartNeedsElevation);
    return false;
  }
  const CPointRecord* point = m_editor.Job().Document().GetPointDatabase().FindPointByName(m_startName);
  if (!point) return false;
  if (point->IsExternalReference()) {
    MessageBoxText(framework::FormatResourceStringValue(kReferenceFilePoint, m_startName));
    return false;
  }
  if (point->IsTemporary()) {
    MessageBoxText(framework::FormatResourceStringValue(kTemporaryPoint, m_startName));
    return false;
  }
  if (!point->Has3DPosition()) {
    MessageBoxById(kPointWithoutCoordinates);
    return false;
  }
  return true;
}

void CEditAlignmentPOB::WriteAlignment() {
  // The name is looked up again because CheckStart keeps no record pointer. A point is handed over
  // as a record, typed coordinates as a bare location.
  CPointRecord* point =
      m_startIsPoint ? m_editor.Job().Document().GetPointDatabase().FindPointByName(m_startName) : nullptr;
  if (point) {
    Alignment().SetStartPoint(*point);
  } else {
    Alignment().SetStartLocation(m_start);
  }
  Alignment().SetStartStation(m_startStation);
}

void CEditAlignmentPOB::OnActivate(bool active) {
  CEditAlignmentPage::OnActivate(active);
  if (active) {
    // Replaces the page's fields with what the working copy holds now, and only then loads the
    // controls from them.
    ReadAlignment();
    LoadControls();
  }
}

// The general page.

CEditAlignmentGeneral::CEditAlignmentGeneral(CEditAlignmentEditor& editor)
    : CEditAlignmentPage(kGeneralLayout, editor) {}

void CEditAlignmentGeneral::OnInitDialog() {
  m_name = Alignment().GetName();
  m_layerId = Alignment().GetLayerId();
  CEditAlignmentPage::OnInitDialog();
  EnableDlgItem(kName, CanEdit());
  EnableDlgItem(kLayer, CanEdit());
}

void CEditAlignmentGeneral::DoDataExchange(CDataExchange& dx) {
  CEditAlignmentPage::DoDataExchange(dx);
  dx.PrepareEditCtrl(kName);
  // Applies to the edit control prepared on the line before, so these two calls belong together
  // and ahead of the text exchange.
  dx.LimitText(kNameLimit);
  DDX_Text(dx, kName, m_name);
  DDX_CompoundDbId(dx, kLayer, m_layerRow, m_layerId);
  // The name and layer reach the working copy only on a save, and not at all in a view-only
  // dialog.
  if (!dx.IsSaving() || !CanEdit()) return;
  Alignment().SetName(m_name);
  Alignment().SetLayerId(m_layerId);
}

// The editor.

CEditAlignmentEditor::CEditAlignmentEditor(const JobHandle& job, bool viewOnly, const CPolyRecord& alignment,
                                           Window* parent)
    : CDialogCE(kLayout, parent), m_job(job), m_alignment(job.Document(), PolyKind::Alignment), m_viewOnly(viewOnly) {
  // The copy also takes the original's identity and key. The caller's record is left untouched
  // from here until CopyInto.
  m_alignment.CopySegmentsFrom(alignment, /*copyIdentity=*/true);
  m_alignment.SetIdentityKey(alignment.GetIdentityKey());
  m_horizontalPage = std::make_unique<CEditAlignmentHAL>(*this);
  m_verticalPage = std::make_unique<CEditAlignmentVAL>(*this);
  m_startPage = std::make_unique<CEditAlignmentPOB>(*this);
  m_generalPage = std::make_unique<CEditAlignmentGeneral>(*this);
  // A view-only dialog gets no OK and Cancel buttons, as there is nothing to confirm.
  if (CanEdit()) ShowOkCancelButtons();
}

CEditAlignmentEditor::~CEditAlignmentEditor() = default;

// Hands back the segments and the identity but sets no key, since the working copy took its key
// from the record being edited.
void CEditAlignmentEditor::CopyInto(CPolyRecord& alignment) const {
  alignment.CopySegmentsFrom(m_alignment, /*copyIdentity=*/true);
}

void CEditAlignmentEditor::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CEditAlignmentEditor::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_tabs.AddPage(Text(kHorizontalTitle), *m_horizontalPage);
  m_tabs.AddPage(Text(kVerticalTitle), *m_verticalPage);
  m_tabs.AddPage(Text(kStartTitle), *m_startPage);
  m_tabs.AddPage(Text(kGeneralTitle), *m_generalPage);
  LoadControls();
  // Comes after the controls are loaded, so that filling them does not count as a change and make
  // QueryCancel ask about an untouched alignment.
  ClearModified();
}

// Returns true when the dialog may close. The question appears only for an editable alignment with
// changes, and then only a Yes lets them go.
bool CEditAlignmentEditor::QueryCancel() {
  if (!CanEdit() || !IsModified()) return true;
  return MessageBoxByIdType(kDiscardChanges, MessageStyle::YesNo | MessageStyle::Warning) == DialogResult::Yes;
}

// Returns true only when the job was updated. A cancel, a view-only alignment and a failed save
// all give false.
bool EditJobAlignment(const JobHandle& job, CPolyRecord& alignment, Window* parent) {
  CEditAlignmentEditor editor(job, IsViewOnlyAlignment(alignment), alignment, parent);
  if (editor.DoModal() != DialogResult::Ok || !editor.CanEdit()) return false;
  // Copied before the test for emptiness below, which has to see the edited segments and not the
  // old ones.
  editor.CopyInto(alignment);
  CCorvaneDoc& document = job.Document();
  // Removing all segments and pressing OK deletes the alignment, so a true result can also mean
  // that the record is no longer among the job's polylines. Otherwise the roads are saved only
  // once the alignment itself has been.
  if (alignment.IsEmpty()) return document.Polylines().DeletePolyline(alignment);
  // A road of an older job that follows the alignment begins where the alignment now does.
  return document.Polylines().SavePolyline(alignment) && GetJobRoads(document).SaveRoadsUsingAlignment(alignment);
}

bool OpenTappedLine(CRecord* record, Window* parent) {
  const JobHandle job = JobHandle::OpenJob();
  // The cast gives null for a null record as well as for another type, and both go on to the point
  // view below.
  auto* alignment = dynamic_cast<CPolyRecord*>(record);
  if (alignment && alignment->IsAlignmentRecord()) {
    // The result is dropped because the return value here says that the tap was dealt with, which
    // holds even when the surveyor cancels.
    std::ignore = EditJobAlignment(job, *alignment, parent);
    return true;
  }
  return ViewPolylinePoints(&job.Document(), record, parent);
}

}  // namespace corvane
