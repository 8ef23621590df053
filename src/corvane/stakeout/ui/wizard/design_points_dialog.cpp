/*
 * Adds points to a design point list, removes them and sets or clears their staked marks. The list
 * control draws its rows straight from the dialog's vector of shown points, so a change to that
 * vector must be followed by ShowRowCount, and a change to points or marks by RefreshCounts and
 * then UpdateButtons. Points added here stand only in the shared selection until the dialog
 * closes, when QueryCancel writes the design mark for those that lack it. The filter and column
 * widths outlive the dialog.
 */
#include "corvane/stakeout/ui/wizard/design_points_dialog.h"

#include <algorithm>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/document/job_scopes.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/run_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21378};
constexpr ControlId kList{539};
constexpr ControlId kSelect{1259};
constexpr ControlId kFilter{3944};
constexpr ControlId kTotal{3629};
constexpr ControlId kCountCaption{3632};
constexpr ControlId kRemaining{3627};
constexpr ControlId kStaked{3631};
constexpr ControlId kMarkNotStaked{15021};
constexpr ControlId kMarkStaked{15022};
constexpr ControlId kRemove{15023};
constexpr ControlId kClearStakedMarks{15024};
constexpr ControlId kRemoveAllShown{15012};

constexpr TextId kNameHeading{1257};
constexpr TextId kDescriptionHeading{5265};
constexpr TextId kCountCaptionText{7372};
constexpr TextId kAskNotStaked{7375};
constexpr TextId kAskStaked{7374};
constexpr TextId kAskClearStakedMarks{7371};
constexpr TextId kAskRemoveAll{7368};
constexpr TextId kAskRemoveUnstaked{7369};
constexpr TextId kAskRemoveStaked{7370};
constexpr TextId kMarksNotStored{8984};

constexpr IconId kPointIcon{237};
constexpr IconId kStakedIcon{239};
constexpr IconId kOccupiedIcon{151};
constexpr IconId kBacksightIcon{1758};

// True when a point must not get the occupied or backsight picture: in a mode numbered above
// ConventionalOnly, or in GNSS mode for the base point itself. The first test rests on the numeric
// order of OperatingMode, so reordering its values changes the result.
bool IsPlainPicture(const CurrentSetup& setup, const CPointRecord& point) {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  if (static_cast<int>(mode) > static_cast<int>(OperatingMode::ConventionalOnly)) return true;
  return mode == OperatingMode::Gnss && setup.GetGnssSetup().GetGnssBasePoint() == &point;
}

QString Count(int count) {
  return Format("%d", count);
}

/// What the list keeps for the rest of the program's run, whatever job is open.
struct DesignListMemory {
  DesignPointFilter filter = DesignPointFilter::All;
  std::array<int, 2> columnWidths{};  ///< Of the names and the descriptions; 0 until the list is first closed.
};

DesignListMemory& ListMemory() {
  static framework::RunMemory<DesignListMemory> memory;
  return *memory;
}

/// The list and its counts stand as the surveyor left them; the job's file must be told that it does not.
void SayMarksNotStored() {
  MessageBoxByIdType(kMarksNotStored, MessageStyle::Error);
}

}  // namespace

// The list.

CDesignPointListControl::~CDesignPointListControl() {
  // The limit of 2 keeps the index inside the array, and a list that never got its columns leaves
  // the stored widths alone.
  for (int column = 0; column < std::min(GetColumnCount(), 2); ++column) {
    ListMemory().columnWidths.at(column) = GetColumnWidth(column);
  }
}

void CDesignPointListControl::Init(const std::vector<CPointRecord*>& points) {
  // A pointer to the caller's vector, not a copy: the caller may change the contents, but the
  // vector must live as long as rows are drawn.
  m_points = &points;
  m_imagePoint = AddIcon(kPointIcon);
  m_imageStaked = AddIcon(kStakedIcon);
  m_imageOccupied = AddIcon(kOccupiedIcon);
  m_imageBacksight = AddIcon(kBacksightIcon);
  AddColumn(LoadResourceString(kNameHeading));
  AddColumn(LoadResourceString(kDescriptionHeading));
  const std::array<int, 2>& widths = ListMemory().columnWidths;
  // Before the first close both widths are 0, and the columns keep the width they were added with.
  if (widths[0] > 0 && widths[1] > 0) {
    SetColumnWidth(0, widths[0]);
    SetColumnWidth(1, widths[1]);
  }
  UpdateItemCount();
}

void CDesignPointListControl::UpdateItemCount() {
  // The control is given only a number of rows; text and picture are looked up by row. The redraw
  // matters even when the number stays the same, since a new mark changes a picture.
  SetItemCount(m_points ? static_cast<int>(m_points->size()) : 0);
  RedrawItems();
}

CPointRecord* CDesignPointListControl::GetItemRecord(int row) const {
  // Any row outside the vector gives null, which callers must test for.
  if (!m_points || row < 0 || row >= static_cast<int>(m_points->size())) return nullptr;
  return (*m_points)[static_cast<std::size_t>(row)];
}

QString CDesignPointListControl::GetItemText(int row, int column) const {
  const CPointRecord* point = GetItemRecord(row);
  if (!point) return {};
  return column == 0 ? point->GetName() : point->GetDescription();
}

int CDesignPointListControl::GetItemImage(int row) const {
  const CPointRecord* point = GetItemRecord(row);
  if (!point) return -1;
  // The first match wins, so a staked point shows as staked even when it is also the occupied
  // point or the backsight.
  if (point->IsStaked()) return m_imageStaked;
  const CurrentSetup& setup = m_owner.Job().Setup();
  if (setup.IsBacksightKnown() && !IsPlainPicture(setup, *point)) {
    // Compares addresses, so the picture goes to the very record the setup uses and not to another
    // of the same name.
    if (setup.GetOccupiedPoint() == point) return m_imageOccupied;
    if (setup.GetBacksightPoint() == point) return m_imageBacksight;
  }
  return m_imagePoint;
}

// The dialog.

CManageDesignPointsDlg::CManageDesignPointsDlg(const JobHandle& job, CSelection& designList, Window* opener)
    : CDialogCE(kLayout, opener),
      m_job(job),
      m_list(*this),
      m_filter(ListMemory().filter),
      m_designList(designList),
      m_opener(opener) {
  ShowCloseButton();
  OnClick(kMarkNotStaked, [this] { MarkSelected(false); });
  OnClick(kMarkStaked, [this] { MarkSelected(true); });
  OnClick(kRemove, [this] { OnRemove(); });
  OnClick(kClearStakedMarks, [this] { OnClearStakedMarks(); });
  OnClick(kRemoveAllShown, [this] { OnRemoveAllShown(); });
  OnSelect(kFilter, [this] { OnFilterChosen(); });
  OnSelect(kList, [this] { UpdateButtons(); });
  OnNotify(kList, Notification::DoubleClick, [this](const Command& command) { OnListDoubleClick(command.row); });
  // A null point is passed on here, because OnPointsChosen takes it to mean that the choice lies
  // in the row's own selection.
  OnMessage(kMsgRowPointChosen, [this](Param control, Param point) {
    if (control.As<ControlId>() == kSelect) OnPointsChosen(point.As<CPointRecord*>());
    return true;
  });
  // A null line is dropped, since OnLineChosen takes a reference.
  OnMessage(kMsgRowLinePicked, [this](Param control, Param line) {
    if (control.As<ControlId>() == kSelect && line.As<const CPolyRecord*>()) {
      OnLineChosen(*line.As<const CPolyRecord*>());
    }
    return true;
  });
}

void CManageDesignPointsDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
  DDX_CompoundControl(dx, kSelect, m_selectControl);
  DDX_Choice(dx, kFilter, m_filter);
}

void CManageDesignPointsDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // Gathered before Init, which sets the number of rows from this vector at once.
  RebuildShownPoints();
  m_list.Init(m_shownPoints);
  RefreshCounts();
  // Until this is set UpdateButtons returns at once, so a selection event during the set-up
  // changes no button.
  m_ready = true;
  UpdateButtons();
}

void CManageDesignPointsDlg::RebuildShownPoints() {
  // The assignment replaces the contents but not the vector object, so the list's pointer to it
  // stays valid.
  m_shownPoints = ListDesignPoints(m_job.Document(), m_designList, m_filter);
}

void CManageDesignPointsDlg::ShowRowCount() {
  m_list.UpdateItemCount();
}

void CManageDesignPointsDlg::RefreshCounts() {
  // Counts the whole design list, whatever the filter shows. UpdateButtons reads the staked count
  // kept here, so it has to run afterwards.
  const DesignPointCounts counts = CountDesignPoints(m_designList);
  m_stakedCount = counts.staked;
  SetDlgItemText(kTotal, Count(counts.total));
  SetDlgItemText(kRemaining, Count(counts.remaining));
  SetDlgItemText(kStaked, Count(counts.staked));
  SetDlgItemText(kCountCaption, LoadResourceString(kCountCaptionText));
}

// Returns records and not row numbers, so that callers can erase from m_shownPoints while they
// loop; rows would shift under them.
std::vector<CPointRecord*> CManageDesignPointsDlg::SelectedPoints() const {
  std::vector<CPointRecord*> points;
  for (const int row : m_list.GetSelectedItems()) {
    if (CPointRecord* point = m_list.GetItemRecord(row)) points.push_back(point);
  }
  return points;
}

void CManageDesignPointsDlg::UpdateButtons() {
  if (!m_ready) return;
  const std::vector<CPointRecord*> selected = SelectedPoints();
  const bool any = !selected.empty();
  // A mixed selection, say one staked and one unstaked point, turns both mark buttons off. The
  // test of any is needed because all_of and none_of are both true for an empty selection.
  EnableDlgItem(kMarkNotStaked, any && std::ranges::all_of(selected, &CPointRecord::IsStaked));
  EnableDlgItem(kMarkStaked, any && std::ranges::none_of(selected, &CPointRecord::IsStaked));
  EnableDlgItem(kRemove, any);
  EnableDlgItem(kClearStakedMarks, m_stakedCount > 0);
  EnableDlgItem(kRemoveAllShown, !m_shownPoints.empty());
}

void CManageDesignPointsDlg::MarkSelected(bool staked) {
  // The filter that a point no longer fits once it is marked: a point marked staked leaves the
  // Unstaked view, and one marked not staked leaves the Staked view.
  const DesignPointFilter leaves = staked ? DesignPointFilter::Unstaked : DesignPointFilter::Staked;
  for (CPointRecord* point : SelectedPoints()) {
    const QString question = FormatResourceToString(staked ? kAskStaked : kAskNotStaked, point->GetName());
    const MessageStyle style = MessageStyle::YesNo | MessageStyle::Information | MessageStyle::SecondIsDefault;
    // Each point has its own question, and an answer other than Yes ends the loop. With five
    // selected and a No at the third, the first two keep their new marks.
    if (MessageBoxOptionalText(staked ? kAskStaked : kAskNotStaked, question, style) != DialogResult::Yes) break;
    const CWaitCursor wait;
    // The point's own design mark is passed back, so that only the staked mark changes. A failure
    // leaves the loop before the row is taken out.
    if (!SetStakeMarks(m_job.Document(), *point, point->IsDesignPoint(), staked)) {
      SayMarksNotStored();
      break;
    }
    if (m_filter == leaves) std::erase(m_shownPoints, point);
    ShowRowCount();
    RefreshCounts();
    UpdateButtons();
  }
}

void CManageDesignPointsDlg::OnRemove() {
  // Taken before anything is erased, because the first of these rows decides where the selection
  // goes afterwards.
  const std::vector<int> rows = m_list.GetSelectedItems();
  int removed = 0;
  bool stored = true;
  for (CPointRecord* point : SelectedPoints()) {
    if (!m_designList.Contains(*point)) continue;
    m_designList.SetSelected(*point, false);
    // The call stands to the left of && so that it runs for each removed point; the other way
    // round, one failure would skip the writing for the rest. The staked mark is handed back as it
    // was.
    stored = SetStakeMarks(m_job.Document(), *point, false, point->IsStaked()) && stored;
    std::erase(m_shownPoints, point);
    ++removed;
  }
  if (!stored) SayMarksNotStored();
  ShowRowCount();
  if (removed > 0) {
    PlayFeedbackSound(FeedbackSound::Success);
    const int count = m_list.GetItemCount();
    int next = rows.empty() ? -1 : rows.front();
    // One removed point selects the row that took its place, or the new last row: taking row 9 of
    // rows 0 to 9 leaves 9 rows, so 9 becomes 8. After several, a row past the end becomes 0. An
    // emptied list gives -1 or 0, and the range test below turns both away.
    if (removed == 1 && next >= count) next = count - 1;
    if (removed > 1 && next >= count) next = 0;
    m_list.ClearSelection();
    if (next >= 0 && next < count) {
      m_list.SelectItem(next);
      m_list.EnsureVisible(next);
    }
  }
  RefreshCounts();
  UpdateButtons();
}

void CManageDesignPointsDlg::OnClearStakedMarks() {
  if (MessageBoxByIdType(kAskClearStakedMarks, MessageStyle::YesNo | MessageStyle::Error) != DialogResult::Yes) return;
  const CWaitCursor wait;
  bool stored = true;
  // Goes through the whole design list, including points that the filter hides.
  for (CPointRecord* point : DesignPointRecords(m_designList)) {
    stored = SetStakeMarks(m_job.Document(), *point, point->IsDesignPoint(), false) && stored;
  }
  if (!stored) SayMarksNotStored();
  // With the marks cleared, nothing is left that belongs in the Staked view.
  if (m_filter == DesignPointFilter::Staked) m_shownPoints.clear();
  ShowRowCount();
  RefreshCounts();
  UpdateButtons();
}

void CManageDesignPointsDlg::OnRemoveAllShown() {
  // Only the rows shown are removed, so the question has to follow the filter.
  const TextId question = m_filter == DesignPointFilter::Unstaked ? kAskRemoveUnstaked
                          : m_filter == DesignPointFilter::Staked ? kAskRemoveStaked
                                                                  : kAskRemoveAll;
  const MessageStyle style = MessageStyle::YesNo | MessageStyle::Error | MessageStyle::SecondIsDefault;
  if (MessageBoxByIdType(question, style) != DialogResult::Yes) return;
  const CWaitCursor wait;
  {
    CSurveyFileDelayWriteHelper writes(m_job.Document());
    bool stored = true;
    for (CPointRecord* point : m_shownPoints) {
      if (m_designList.Contains(*point)) m_designList.SetSelected(*point, false);
      stored = SetStakeMarks(m_job.Document(), *point, false, point->IsStaked()) && stored;
    }
    // The result of Finish counts along with that of each single mark, and one message covers them
    // all.
    if (!writes.Finish() || !stored) SayMarksNotStored();
  }
  // Emptied only now, because the loop above walks this same vector.
  m_shownPoints.clear();
  ShowRowCount();
  RefreshCounts();
  UpdateButtons();
}

void CManageDesignPointsDlg::OnFilterChosen() {
  if (!UpdateData()) return;
  // Kept for the run, so the next dialog opens with this filter. The counts need no refresh, since
  // they do not depend on it.
  ListMemory().filter = m_filter;
  RebuildShownPoints();
  ShowRowCount();
  m_list.ClearSelection();
  if (m_list.GetItemCount() > 0) m_list.EnsureVisible(0);
  UpdateButtons();
}

void CManageDesignPointsDlg::OnPointsChosen(CPointRecord* point) {
  if (point) {
    m_designList.SetSelected(*point, true);
    RebuildShownPoints();
    ShowRowCount();
    m_list.ClearSelection();
    // Looks for the name without regard to case. A new point that the filter hides, such as an
    // unstaked one in the Staked view, is not found, and then no row is selected.
    const auto found = std::ranges::find_if(m_shownPoints, [point](const CPointRecord* shown) {
      return shown->GetName().compare(point->GetName(), Qt::CaseInsensitive) == 0;
    });
    if (found != m_shownPoints.end()) m_list.SelectItem(static_cast<int>(found - m_shownPoints.begin()));
  } else {
    CSelection& chosen = m_selectControl.GetSelection();
    for (CRecord* record : chosen.GetRecords()) m_designList.SetSelected(*record, true);
    // Left filled, this selection would bring back points that were removed since, at the next
    // choice.
    chosen.Clear();
    RebuildShownPoints();
    ShowRowCount();
  }
  // Counts are refreshed here too, so that they never fall behind the list.
  RefreshCounts();
  UpdateButtons();
}

void CManageDesignPointsDlg::OnLineChosen(const CPolyRecord& line) {
  // GetNextPoint moves this position on by itself, and null ends the loop.
  int position = 0;
  while (CPointRecord* vertex = line.GetNextPoint(position)) m_designList.SetSelected(*vertex, true);
  RebuildShownPoints();
  ShowRowCount();
  m_list.ClearSelection();
  RefreshCounts();
  UpdateButtons();
}

void CManageDesignPointsDlg::OnListDoubleClick(int row) {
  CPointRecord* point = m_list.GetItemRecord(row);
  // Without an opener there is nobody to hand the point to, and a double click does nothing.
  if (!point || !m_opener) return;
  m_opener->SendMessage(kMsgRowPointChosen, GetDlgCtrlID(), point);
  // Set before QueryCancel, which would otherwise take the first selected row as the choice.
  m_chosenPoint = point->GetMetaDataId();
  // Points added in this run become design points in the job however the dialog is closed.
  std::ignore = QueryCancel();
  CloseDialog(DialogResult::Ok);
}

bool CManageDesignPointsDlg::QueryCancel() {
  const std::vector<int> rows = m_list.GetSelectedItems();
  // Closing with rows selected counts as choosing the first of them, unless a double click has
  // already chosen.
  if (!rows.empty() && m_opener && !m_chosenPoint) {
    if (const CPointRecord* point = m_list.GetItemRecord(rows.front())) m_chosenPoint = point->GetMetaDataId();
  }
  const CWaitCursor wait;
  CSurveyFileDelayWriteHelper writes(m_job.Document());
  bool stored = true;
  for (CPointRecord* point : DesignPointRecords(m_designList)) {
    // Writes only points that lack the design mark, and passes their staked mark back unchanged.
    if (!point->IsDesignPoint()) stored = SetStakeMarks(m_job.Document(), *point, true, point->IsStaked()) && stored;
  }
  if (!writes.Finish() || !stored) SayMarksNotStored();
  // Closing is not held up by a failed write, which the surveyor has been told of above.
  return true;
}

}  // namespace corvane

namespace corvane {

void RunManageDesignPoints(const JobHandle& job) {
  // The dialog takes this list by reference, so it changes the list itself and not a copy.
  CManageDesignPointsDlg dialog(job, GetDesignPointList(job.Document()));
  std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
