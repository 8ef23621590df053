/*
 * Runs the rows in which a line, a polyline or a road's centre line is chosen, previewed, edited,
 * reversed and stored in the job. The commands put their result in m_line, mostly by sharing
 * another record's data, then call NotifyLineChanged for the parent and RefreshLine for the
 * previews and the icon. A line or road that a screen hands in through the DDX functions goes
 * through SetLine or SetRoad, which refresh without notifying. The polyline and road rows build on
 * the line row and bring their own way of picking from the map.
 */
#include "corvane/controls/lines/line_rows.h"

#include "corvane/controls/map/choose_from_map.h"
#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/curves/ui/alignment_editor.h"
#include "corvane/curves/ui/alignment_list.h"
#include "corvane/curves/ui/polyline_list.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/document/job_polylines.h"
#include "corvane/editors/ui/critical_points_dialog.h"
#include "corvane/features/ui/set_editor.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/map/basemaps/job_basemap_store.h"
#include "corvane/map/basemaps/ui/job_basemaps.h"
#include "corvane/map/map_view_state.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/ui/road_viewer.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr DialogId kLineLayout{2065};
constexpr DialogId kPolylineLayout{1756};
constexpr MenuId kLineMenu{1846};
constexpr MenuId kPolylineMenu{1798};
constexpr ControlId kPreviewFit{578};
constexpr ControlId kPreviewProfile{579};
constexpr ControlId kStoredIcon{1258};
constexpr IconId kStoredLineIcon{1749};
constexpr IconId kRoadIcon{224};
constexpr DialogId kRoadLayout{2109};
constexpr MenuId kRoadMenu{1849};
constexpr ControlId kRoadList{4075};
constexpr ControlId kViewRoad{33419};
constexpr TextId kNoRoad{2320};
constexpr TextId kPickRoadTitle{1511};

constexpr ControlId kPickOnMap{433};
constexpr ControlId kFromList{649};
constexpr ControlId kPickPoints{32905};
constexpr ControlId kStoreOrDelete{32770};
constexpr ControlId kClear{32838};
constexpr ControlId kReverse{32827};
constexpr ControlId kEditAsSet{32906};
constexpr ControlId kEditAlignment{32907};
constexpr ControlId kChoosePolyline{32910};
constexpr ControlId kChooseAlignment{32911};

constexpr auto kStoreGlyph = "save";
constexpr auto kDeleteGlyph = "delete";

constexpr TextId kDeleteLine{1902};
constexpr TextId kStoreLine{2458};
constexpr TextId kDeletePolyline{1512};
constexpr TextId kStorePolyline{2026};
constexpr TextId kNothingToPick{2457};
constexpr TextId kNoPolyline{2025};
constexpr TextId kPickLineTitle{2322};
constexpr TextId kNotStored{8984};
constexpr TextId kPickPolylineTitle{2456};
constexpr TextId kPickPointsTitle{3449};
constexpr TextId kTooFewPoints{1177};
constexpr TextId kTooFewPolylinePoints{3431};
constexpr TextId kUsesReferencePoints{7753};
constexpr TextId kCannotReverse{7215};
constexpr TextId kConfirmClear{1901};
constexpr TextId kNoPolylineGiven{2179};
constexpr TextId kNoLineGiven{2023};

constexpr DialogId kSavePromptLayout{195};
constexpr ControlId kLineName{336};
constexpr TextId kNoName{2776};

constexpr ColorRef kPreviewColour = platform::MakeColor(0, 0, 255);
// PickOnMap tests for these same three sorts of line before it opens the picker, so a sort added
// here needs its test there.
constexpr std::uint32_t kPickOneLine =
    choose_mode::kChooseOne | choose_mode::kBasemapLines | choose_mode::kAlignments | choose_mode::kPolylines;
constexpr std::uint32_t kPickOnePolyline = choose_mode::kChooseOne | choose_mode::kPolylines;

CCorvaneDoc* Job() {
  return GetJobDocument();
}

/// A polyline drawn for the open job, which is told of its edits; without a job, one of none.
CPolyRecord NewPolyline() {
  CCorvaneDoc* job = Job();
  return job ? CPolyRecord(*job, PolyKind::Polyline) : CPolyRecord(PolyKind::Polyline);
}

// Alignments and polylines are both filed under RecordKind::Polyline, so the kind of the line
// itself has to be compared as well.
bool JobHasLine(PolyKind kind) {
  const CCorvaneDoc* job = Job();
  if (!job) return false;
  for (const CRecord* record : job->GetRecordDatabase().Records(RecordKind::Polyline)) {
    if (const CPolyRecord* line = AsPolyline(record); line && line->GetKind() == kind) return true;
  }
  return false;
}

/// Whether a loaded base map offers a line that the map picker may pick, once the job's base maps are loaded.
bool BasemapsHaveLines() {
  CCorvaneDoc* job = Job();
  if (!job) return false;
  LoadJobBasemaps(*job);
  return GetBasemapSet(*job).CountLineElements() > 0;
}

/// A segment rebuilt from its end to its start, on points where it was linked to them; null for one that cannot be.
std::unique_ptr<CSegment> Reversed(const CSegment& segment, bool onLocations) {
  // With onLocations the points are ignored even where the segment has both. A segment linked at
  // one end only is rebuilt from its locations too.
  CPointRecord* start = onLocations ? nullptr : segment.GetStartPoint();
  CPointRecord* end = onLocations ? nullptr : segment.GetEndPoint();
  const bool linked = start && end;
  switch (segment.GetKind()) {
    case SegmentKind::Line:
      if (linked) return std::make_unique<CLineSegment>(*end, *start);
      return std::make_unique<CLineSegment>(segment.GetEndLocation(), segment.GetStartLocation());
    case SegmentKind::Arc: {
      const auto& arc = static_cast<const CArcSegment&>(segment);
      // Run backwards, an arc bends the other way around the same centre: a left turn becomes a
      // right turn.
      const Turn turn = arc.TurnsLeft() ? Turn::Right : Turn::Left;
      if (linked) return std::make_unique<CArcSegment>(*end, arc.GetCenter(), *start, turn);
      return std::make_unique<CArcSegment>(arc.GetEndLocation(), arc.GetCenter(), arc.GetStartLocation(), turn);
    }
    case SegmentKind::VerticalLine:
      if (linked) return std::make_unique<CVerticalLineSegment>(*end, *start);
      return std::make_unique<CVerticalLineSegment>(segment.GetEndLocation(), segment.GetStartLocation());
    case SegmentKind::VerticalParabola: {
      const auto& curve = static_cast<const CVerticalArcSegment&>(segment);
      // Run backwards, the two grades trade places and change sign: a curve that enters at +2 and
      // leaves at -1 becomes one that enters at +1 and leaves at -2. It is built on locations even
      // if the old one had points.
      return std::make_unique<CVerticalArcSegment>(curve.GetEndLocation(), curve.GetStartLocation(),
                                                   -curve.GetEndGrade(), -curve.GetStartGrade());
    }
    default:
      return nullptr;
  }
}

// Has to name the same kinds that Reversed can build. A kind accepted only here would put a null
// segment into the reversed line.
bool CanReverse(const CSegment& segment) {
  switch (segment.GetKind()) {
    case SegmentKind::Line:
    case SegmentKind::Arc:
    case SegmentKind::VerticalLine:
    case SegmentKind::VerticalParabola:
      return true;
    default:
      return false;
  }
}

}  // namespace

CCompoundLineControl::CCompoundLineControl() : CCompoundLineControl(kLineLayout, kLineMenu) {}

CCompoundLineControl::CCompoundLineControl(DialogId layout, MenuId menu) : CCompoundControl(layout, menu) {
  m_line.SetDirectionMarkers(true);
  m_previewFit.SetDisplayFlags(false, true);
  // Read once, so a row that already exists keeps its scale when the map view's exaggeration
  // changes later.
  m_previewProfile.SetFixedScale(GetMapViewState().profileExaggeration);
  OnClick(kPickOnMap, &CCompoundLineControl::PickOnMap);
  OnClick(kFromList, &CCompoundLineControl::BuildFromList);
  OnClick(kPickPoints, &CCompoundLineControl::PickPoints);
  OnClick(kStoreOrDelete, [this] { StoreOrDelete(IsPolylineRow()); });
  OnClick(kReverse, [this] { std::ignore = Reverse(); });
  OnClick(kClear, &CCompoundLineControl::Clear);
  OnClick(kEditAsSet, &CCompoundLineControl::EditAsSet);
  OnClick(kEditAlignment, &CCompoundLineControl::EditAlignment);
  OnClick(kChoosePolyline, &CCompoundLineControl::ChoosePolyline);
  OnClick(kChooseAlignment, &CCompoundLineControl::ChooseAlignment);
}

CCompoundLineControl::~CCompoundLineControl() = default;

void CCompoundLineControl::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  DDX_Control(dx, kPreviewFit, m_previewFit);
  DDX_Control(dx, kPreviewProfile, m_previewProfile);
  DDX_Control(dx, kStoredIcon, m_iconStored);
}

void CCompoundLineControl::OnInitDialog() {
  CCompoundControl::OnInitDialog();
  m_iconStored.LoadCachedIcon(kStoredLineIcon);
  RefreshLine();
}

void CCompoundLineControl::OnDestroy() {
  // A stored line that has been left empty is removed from the job when the row closes.
  if (IsStored() && m_line.IsEmpty()) DeleteStoredLine();
  CCompoundControl::OnDestroy();
}

// A line counts as stored once its record has a database id. The menu, the icon and the choice
// between storing and deleting all depend on this.
bool CCompoundLineControl::IsStored() const {
  return static_cast<bool>(m_line.GetRecordDbId());
}

// Serves lines that the screen itself hands in: the previews follow, but the parent is not
// notified.
void CCompoundLineControl::SetLine(const CPolyRecord& line) {
  m_line.ShareData(line);
  RefreshLine();
}

// Serves lines that the user picked or built. It notifies the parent but does not redraw, so the
// caller has to run RefreshLine afterwards.
void CCompoundLineControl::TakeLine(const CPolyRecord& line, bool clearReversed) {
  m_line.ShareData(line);
  if (clearReversed) m_line.SetReversed(false);
  NotifyLineChanged();
}

void CCompoundLineControl::NotifyLineChanged() {
  // The message carries a pointer to the row's own line, not a copy of it.
  SendToParent(kMsgRowLineChanged, GetDlgCtrlID(), &m_line);
}

void CCompoundLineControl::RefreshLine() {
  m_line.SetHighlightedSegment(-1);
  for (CMiniPreviewMapCtrl* preview : {&m_previewFit, &m_previewProfile}) {
    preview->ClearPreviewAndRedraw(false);
    // An empty line adds nothing, which leaves the preview blank.
    if (!m_line.IsEmpty()) preview->AddPreviewSet(m_line, kPreviewColour, 1);
    preview->ZoomToPreviewExtents(false);
  }
  // The centre line of the bound road is the road's, and shows the road's icon.
  const bool roadLine = m_pRoad && m_pRoad->GetAlignment().GetRecordKey() == m_line.GetRecordKey();
  m_iconStored.LoadCachedIcon(roadLine ? kRoadIcon : kStoredLineIcon);
  m_iconStored.ShowWindow(IsStored() || roadLine);
}

void CCompoundLineControl::PrepareMenu(Menu& menu) {
  CCompoundControl::PrepareMenu(menu);
  const bool stored = IsStored();
  const bool hasLine = !m_line.IsEmpty() && m_line.GetKind() != PolyKind::Empty;
  const bool polyline = IsPolylineRow();
  // One entry serves for storing and deleting. Its label must rest on the same test as
  // StoreOrDelete, or it would announce the wrong action.
  menu.SetItemText(kStoreOrDelete, LoadResourceString(stored ? (polyline ? kDeletePolyline : kDeleteLine)
                                                             : (polyline ? kStorePolyline : kStoreLine)));
  if (QAction* storeOrDelete = menu.FindItem(kStoreOrDelete)) {
    storeOrDelete->setIcon(platform::GlyphIcon(stored ? kDeleteGlyph : kStoreGlyph));
  }
  // A stored line can still be deleted after it has become empty, so having a line is not the only
  // condition.
  menu.EnableItem(kStoreOrDelete, hasLine || stored);
  menu.EnableItem(kReverse, hasLine);
  menu.EnableItem(kClear, hasLine);
  menu.EnableItem(kEditAsSet, m_line.GetKind() != PolyKind::Alignment);
  // The editor makes an alignment of an empty line through its segment dialog; a polyline keeps to its points.
  menu.EnableItem(kEditAlignment, m_line.GetKind() != PolyKind::Polyline);
  menu.EnableItem(kChoosePolyline, JobHasLine(PolyKind::Polyline));
  menu.EnableItem(kChooseAlignment, JobHasLine(PolyKind::Alignment));
}

void CCompoundLineControl::EditAsSet() {
  CSetEditor editor(GetJobDocument(), CSetEditor::Mode::Edit);
  // The editor gets a copy of the segments, so Cancel leaves the row's line as it was. The
  // identity goes along because the edited line takes the place of m_line on OK.
  editor.m_polyline.CopySegmentsFrom(m_line, /*copyIdentity=*/true);
  if (editor.DoModal() == DialogResult::Ok) {
    m_line.ShareData(editor.m_polyline);
    // Editing a stored line down to nothing amounts to deleting it.
    if (IsStored() && m_line.IsEmpty()) DeleteStoredLine();
    NotifyLineChanged();
  }
  RefreshLine();
}

void CCompoundLineControl::EditAlignment() {
  CEditAlignmentEditor editor(JobHandle::OpenJob(), IsViewOnlyAlignment(m_line), m_line);
  // OK alone is not enough: an editor that was open for viewing only hands nothing back.
  if (editor.DoModal() == DialogResult::Ok && editor.CanEdit()) {
    editor.CopyInto(m_line);
    // The test looks at the line after the edit: one left empty is deleted from the job, any other
    // stored one is marked as changed.
    if (IsStored() && m_line.IsEmpty()) {
      DeleteStoredLine();
    } else if (IsStored()) {
      m_line.MarkChanged();
    }
    NotifyLineChanged();
  }
  RefreshLine();
}

void CCompoundLineControl::ChoosePolyline() {
  CPolylineChooser chooser(JobHandle::OpenJob());
  if (chooser.DoModal() == DialogResult::Ok && chooser.GetChosenPolyline()) {
    m_line.ShareData(*chooser.GetChosenPolyline());
    if (IsStored() && m_line.IsEmpty()) DeleteStoredLine();
    NotifyLineChanged();
  }
  RefreshLine();
}

void CCompoundLineControl::ChooseAlignment() {
  // A row that already holds a stored alignment opens the list on it.
  CAlignmentChooser chooser(JobHandle::OpenJob(), IsStored() && m_line.IsAlignmentRecord() ? &m_line : nullptr);
  if (chooser.DoModal() == DialogResult::Ok && chooser.GetChosenAlignment()) {
    m_line.ShareData(*chooser.GetChosenAlignment());
    if (IsStored() && m_line.IsEmpty()) DeleteStoredLine();
    NotifyLineChanged();
  }
  RefreshLine();
}

void CCompoundLineControl::PickOnMap() {
  // The base maps are asked last because the question loads them; a job with a polyline or an
  // alignment of its own is spared that here.
  if (!JobHasLine(PolyKind::Polyline) && !JobHasLine(PolyKind::Alignment) && !BasemapsHaveLines()) {
    MessageBoxById(kNothingToPick);
    return;
  }
  CChooseFromMap picker(kPickOneLine);
  picker.m_strTitle = LoadResourceString(kPickLineTitle);
  // The flag clears the reversed mark, so a newly picked line does not count as turned round.
  if (picker.DoModal() == DialogResult::Ok && !picker.m_polyline.IsEmpty()) TakeLine(picker.m_polyline, true);
  RefreshLine();
}

void CCompoundLineControl::BuildFromList() {
  CPointList list(this);
  list.m_bShowHints = true;
  // Without a job no point of the list is found, and nothing is taken.
  if (list.DoModal() == DialogResult::Ok && Job()) {
    const CCorvaneDoc& job = *Job();
    CPolyRecord built = NewPolyline();
    // A list that makes no whole line is refused with its fault, and the row keeps the line it had, so that no figure
    // of part of the list stands for the list.
    if (const PointListResult result = built.BuildFromText(job, list.m_strText); result == PointListResult::Built) {
      TakeLine(built, true);
    } else {
      MessageBoxById(PointListFault(result));
    }
  }
  RefreshLine();
}

void CCompoundLineControl::PickPoints() {
  CChooseFromMap picker(choose_mode::kPolylineOfPoints);
  picker.m_strTitle = LoadResourceString(kPickPointsTitle);
  // Unlike a line picked whole, this one has its reversed mark left alone.
  if (picker.DoModal() == DialogResult::Ok) TakeLine(picker.m_polyline, false);
  RefreshLine();
}

// Works as a switch: a stored line is deleted, any other is checked, named and saved.
void CCompoundLineControl::StoreOrDelete(bool isPolylineRow) {
  CCorvaneDoc* job = Job();
  if (!job) return;
  if (IsStored()) {
    DeleteStoredLine();
    RefreshLine();
    return;
  }
  // A field that is refused stops the command here, before the user is asked for a name.
  if (!UpdateData()) return;
  const TextId tooFew = isPolylineRow ? kTooFewPolylinePoints : kTooFewPoints;
  // Checked before the prompt, so that no name is asked for a line that is too short to be stored.
  if (m_line.GetPointCount() < 2) {
    MessageBoxById(tooFew);
    return;
  }
  if (m_line.UsesExternalReferencePoint() &&
      MessageBoxByIdType(kUsesReferencePoints, MessageStyle::YesNo) != DialogResult::Yes)
    return;
  CSaveLinePrompt prompt;
  if (prompt.DoModal() != DialogResult::Ok) return;

  // A line of the row's own making is stored as a copy, and stays the row's; any other becomes the stored one.
  const bool copy = !isPolylineRow && m_line.IsTemporaryRecord();
  CPolyRecord stored(*job, PolyKind::Polyline);
  if (copy) {
    stored.CopySegmentsFrom(m_line, true);
  } else {
    stored.ShareData(m_line);
  }
  if (!isPolylineRow) stored.SetDirectionMarkers(true);
  stored.MakePermanent(*job);
  stored.SetName(prompt.m_strName);
  // The count of points above does not prove that there is a horizontal segment, so the record to
  // be saved is tested for one itself.
  if (stored.HasNoHorizontalSegments()) {
    MessageBoxById(tooFew);
    return;
  }
  if (!job->Polylines().SavePolyline(stored)) return;
  RefreshLine();
}

// Looks up the job's record by the key of the row's line, deletes it and gives the row a new,
// empty line. If the deletion fails, the method returns early and the row keeps its line. If no
// record has the key, only the row is emptied.
void CCompoundLineControl::DeleteStoredLine() {
  CCorvaneDoc* job = Job();
  if (!job) return;
  for (CRecord* record : job->GetRecordDatabase().Records(RecordKind::Polyline)) {
    CPolyRecord* line = AsPolyline(record);
    if (!line || line->GetRecordKey() != m_line.GetRecordKey()) continue;
    // A road's centre line belongs to the road, which is built from its own record; it goes only with the road.
    if (line->GetOwnerKind() != PolyOwnerKind::Road && !job->Polylines().DeletePolyline(*line)) {
      MessageBoxByIdType(kNotStored, MessageStyle::Error);
      return;
    }
    // Leaving at the match also means that the records are not walked any further after one of
    // them has been deleted.
    break;
  }
  m_line.CreateNewData();
}

// Builds a second line from the far end to the start and swaps it in at the end, so a refusal
// leaves m_line untouched. Gives true only when the line was turned round.
bool CCompoundLineControl::Reverse() {
  if (m_line.IsEmpty()) {
    PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }
  const auto horizontals = m_line.HorizontalSegments();
  const auto verticals = m_line.VerticalSegments();
  // Every segment is checked before the first one is rebuilt, since Reversed gives null for a kind
  // that it does not know.
  const bool supported = std::ranges::all_of(horizontals, [](const auto& s) { return CanReverse(*s); }) &&
                         std::ranges::all_of(verticals, [](const auto& s) { return CanReverse(*s); });
  // A profile is a chain of its own: reversed segment by segment it would only fit where it runs in step.
  const bool paired = verticals.empty() || m_line.HasElevations();
  if (!supported || !paired) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kCannotReverse, MessageStyle::Error);
    return false;
  }

  // An alignment is rebuilt on coordinates alone; a polyline keeps its points wherever a segment
  // is linked at both ends.
  const bool alignment = m_line.IsAlignmentRecord();
  CPolyRecord reversed = NewPolyline();
  reversed.SetLayerId(m_line.GetLayerId());
  reversed.SetName(m_line.GetName());
  // Recomputing is put off while the chain is incomplete and has to be switched on again after the
  // last segment.
  reversed.SetDeferRecompute(true);
  const CSegment& last = *horizontals.back();
  // The old end becomes the new start, on its point if it has one, so that the first appended
  // segment begins there.
  if (!alignment && last.GetEndPoint()) {
    reversed.SetStartPoint(*last.GetEndPoint());
  } else {
    reversed.SetStartLocation(last.GetEndLocation());
  }
  // Three segments A-B, B-C and C-D are visited as 2, 1, 0 and give D-C, C-B, B-A, each starting
  // where the one before it ended. The comparison uses the index before it is lowered, so segment
  // 0 is still handled.
  for (std::size_t i = horizontals.size(); i-- > 0;) {
    // A horizontal segment without a vertical one at its index is appended with null in its place.
    std::unique_ptr<CSegment> vertical =
        i < verticals.size() ? Reversed(*verticals[i], alignment) : std::unique_ptr<CSegment>();
    reversed.AppendSegment(Reversed(*horizontals[i], alignment), std::move(vertical));
  }
  reversed.SetDeferRecompute(false);

  m_line.ShareData(reversed);
  m_line.SetReversed(!m_line.IsReversed());
  // The remembered line takes on the new direction before the parent hears of the change.
  RememberedLine().ShareData(m_line);
  PlayFeedbackSound(FeedbackSound::Success);
  NotifyLineChanged();
  RefreshLine();
  return true;
}

void CCompoundLineControl::Clear() {
  if (m_line.IsEmpty()) return;
  if (MessageBoxByIdType(kConfirmClear, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) return;
  // The row is given new data instead of having its shared line emptied, so a stored line stays in
  // the job.
  m_line.CreateNewData();
  NotifyLineChanged();
  RefreshLine();
}

CCompoundPolyLineControl::CCompoundPolyLineControl() : CCompoundLineControl(kPolylineLayout, kPolylineMenu) {
  // Binds the map button to a picker that offers polylines only.
  OnClick(kPickOnMap, &CCompoundPolyLineControl::PickPolyline);
}

void CCompoundPolyLineControl::PickPolyline() {
  // Neither alignments nor base maps are asked for, because the picker is opened for polylines
  // alone.
  if (!JobHasLine(PolyKind::Polyline)) {
    MessageBoxById(kNoPolyline);
    return;
  }
  CChooseFromMap picker(kPickOnePolyline);
  picker.m_strTitle = LoadResourceString(kPickPolylineTitle);
  if (picker.DoModal() == DialogResult::Ok && !picker.m_polyline.IsEmpty()) {
    m_line.ShareData(picker.m_polyline);
    NotifyLineChanged();
  }
  RefreshLine();
}

CCompoundRoadControl::CCompoundRoadControl() : CCompoundLineControl(kRoadLayout, kRoadMenu) {
  // DDX_CompoundLine passes this setting on to ConfirmPolylinePointsChange when it saves the row.
  m_bCheckLinePoints = false;
  OnClick(kPickOnMap, &CCompoundRoadControl::PickRoad);
  OnClick(kViewRoad, &CCompoundRoadControl::ViewRoad);
  OnSelect(kRoadList, [this] { OnRoadChosen(); });
}

void CRoadComboBox::Refill() {
  // Has to be read before the list is emptied, which loses the selection.
  const int selected = GetCurSel();
  ResetContent();
  if (const CCorvaneDoc* job = GetJobDocument()) {
    for (CRoadRecord* road : GetJobRoads(*job).Roads()) {
      // A road without a name is left out. Each row carries the pointer of its road, so the list
      // has to be refilled once a road is gone.
      if (!road->GetName().isEmpty()) AddStringWithData(road->GetName(), Param(road));
    }
  }
  // The selection comes back by position, not by road: if row 4 was selected and only three rows
  // are left, row 2 is taken.
  if (selected >= 0 && GetCount() > 0) SetCurSel(std::min(selected, GetCount() - 1));
}

void CCompoundRoadControl::DoDataExchange(CDataExchange& dx) {
  CCompoundLineControl::DoDataExchange(dx);
  DDX_Control(dx, kRoadList, m_cboRoad);
}

void CCompoundRoadControl::OnInitDialog() {
  CCompoundLineControl::OnInitDialog();
  // The list is filled first because SelectRoadInList searches its rows for the road.
  m_cboRoad.Refill();
  SelectRoadInList();
}

// Null gives the row an empty line. The parent is not notified here; OnRoadChosen and PickRoad do
// that after the call.
void CCompoundRoadControl::SetRoad(CRoadRecord* road) {
  m_pRoad = road;
  if (road) {
    m_line.ShareData(road->GetAlignment());
  } else {
    m_line.CreateNewData();
  }
  RefreshLine();
  // Before the window exists there is no list to select in; OnInitDialog catches up on it.
  if (IsWindow()) SelectRoadInList();
}

// Makes the list agree with m_pRoad. A null road, or one that is not listed, gives way to the
// first row. SetRoad then calls back into this method, and that second call ends at the first
// test, because the selected row now holds m_pRoad.
void CCompoundRoadControl::SelectRoadInList() {
  auto& list = Item<CCustomComboBox>(kRoadList);
  const int chosen = list.GetCurSel();
  if (chosen >= 0 && list.GetItemData(chosen).As<CRoadRecord*>() == m_pRoad) return;
  if (const int row = list.FindItemData(Param(m_pRoad)); row >= 0 && m_pRoad) {
    list.SetCurSel(row);
    return;
  }
  // With an empty list the bound road stays as it is.
  if (list.GetCount() == 0) return;
  list.SetCurSel(0);
  SetRoad(list.GetItemData(0).As<CRoadRecord*>());
}

void CCompoundRoadControl::OnRoadChosen() {
  const auto& list = Item<CCustomComboBox>(kRoadList);
  const int chosen = list.GetCurSel();
  if (chosen < 0) return;
  SetRoad(list.GetItemData(chosen).As<CRoadRecord*>());
  NotifyLineChanged();
  Remember();
}

void CCompoundRoadControl::PickRoad() {
  const CCorvaneDoc* job = GetJobDocument();
  if (!job || GetJobRoads(*job).Roads().empty()) {
    MessageBoxById(kNoRoad);
    return;
  }
  CChooseFromMap picker(choose_mode::kRoad | choose_mode::kChooseOne);
  picker.m_strTitle = LoadResourceString(kPickRoadTitle);
  if (picker.DoModal() == DialogResult::Ok && picker.m_pPickedRecord &&
      picker.m_pPickedRecord->GetType() == RecordKind::Road) {
    // The picked record comes as a general record, and the cast rests on the check of its type
    // just made.
    SetRoad(static_cast<CRoadRecord*>(picker.m_pPickedRecord));
    NotifyLineChanged();
    Remember();
  }
  RefreshLine();
}

void CCompoundRoadControl::ViewRoad() {
  if (!m_pRoad) return;
  CViewRoadsDlg viewer(JobHandle::OpenJob(), this);
  viewer.m_pRoad = m_pRoad;
  std::ignore = viewer.DoModal();  // the screen keeps or drops its own work either way
}

// Needs an open job. Only a road that the user chose in the list or on the map gets here; one set
// by the screen does not change the job's current road.
void CCompoundRoadControl::Remember() {
  GetJobRoads(*GetJobDocument()).SetCurrentRoad(m_pRoad);
}

// When loading null, the row may settle on the first listed road, and the caller's variable learns
// of it only at the next save. A disabled row does not write to the variable.
void DDX_CompoundRoadChoice(CDataExchange& dx, ControlId id, CCompoundRoadControl& row, CRoadRecord*& road) {
  AttachCompoundControl(dx, id, row);
  if (dx.IsLoading()) {
    row.SetRoad(road);
  } else if (row.IsWindowEnabled()) {
    road = row.GetRoad();
  }
}

// Loading shows the line; saving checks the line that the row holds and shares it back. For a
// disabled row both the check and the save are left out.
void DDX_CompoundLine(CDataExchange& dx, ControlId id, CCompoundLineControl& row, CPolyRecord& line) {
  AttachCompoundControl(dx, id, row);
  if (dx.IsLoading()) {
    row.SetLine(line);
  } else if (row.IsWindowEnabled()) {
    const CPolyRecord& held = row.GetLine();
    if (held.HasNoHorizontalSegments() || !held.IsGeometryValid()) {
      // The type of the row decides only the wording of the message; the check is the same for
      // each.
      const bool polylineRow = dynamic_cast<const CCompoundPolyLineControl*>(&row) != nullptr;
      MessageBoxById(polylineRow ? kNoPolylineGiven : kNoLineGiven);
      dx.PrepareCtrl(id);
      dx.Fail();
    }
    if (!ConfirmPolylinePointsChange(GetJobDocument()->GetCurrentSetup(), held, row.m_bCheckLinePoints)) {
      dx.PrepareCtrl(id);
      dx.Fail();
    }
    line.ShareData(held);
  }
  // Done in both directions, and only after the line itself has been dealt with.
  row.ExchangeWithin(dx);
}

CSaveLinePrompt::CSaveLinePrompt() : CDialogCE(kSavePromptLayout) {
  ShowOkCancelButtons();
  ShowCancelButton();
  // One value for all prompts while the program runs, so each proposes the name accepted last.
  // Cancel or a refused name leaves it unchanged.
  static QString lastName;
  m_strName = lastName;
  OnClick(kIdOk, [this] {
    // Runs DoDataExchange, so an empty name keeps the prompt open and is not remembered.
    if (!UpdateData()) return;
    lastName = m_strName;
    EndDialog(DialogResult::Ok);
  });
}

void CSaveLinePrompt::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kLineName, m_name);
  DDX_DescriptionText(dx, kLineName, m_strName, [this] { m_name.ExpandDescriptionCodes(); });
  // Blanks alone count as no name; the trimming is for this test only. Loading is not checked,
  // because the first prompt opens without a name.
  if (dx.IsSaving() && m_strName.trimmed().isEmpty()) {
    MessageBoxById(kNoName);
    dx.PrepareCtrl(kLineName);
    dx.Fail();
  }
}

void CSaveLinePrompt::OnOK() {
  // Goes by way of the command, so that the handler set in the constructor checks and remembers
  // the name here too.
  SendCommand(kIdOk);
}

}  // namespace corvane
