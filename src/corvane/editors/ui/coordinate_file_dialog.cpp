/*
 * Shows the points of a job in a filtered list and opens the dialogs that find, create, edit or
 * show them. `m_points` holds the rows and the list control reads them from there, so a change to
 * the rows has to be followed by an update of the item count. A row number is valid only until the
 * next fill, which is why selections are set again after an edit. The filter and the kind of
 * search outlive the dialog in the remembered editor screens, the search texts in a static array.
 */
#include "corvane/editors/ui/coordinate_file_dialog.h"

#include <array>

#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/document/job_document.h"
#include "corvane/editors/new_point_defaults.h"
#include "corvane/editors/remembered_editor_screens.h"
#include "corvane/editors/ui/edit_point_dialog.h"
#include "corvane/editors/ui/edit_points_dialog.h"
#include "corvane/editors/ui/point_details_dialog.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1883};
constexpr ControlId kList{539};
constexpr ControlId kFind{700};
constexpr ControlId kFindNext{701};
constexpr ControlId kNewPoint{654};
constexpr ControlId kEdit{288};
constexpr ControlId kFilter{3944};

constexpr IconId kDetailsIcon{21376};

constexpr TextId kTitle{1209};
constexpr TextId kPointNotFound{2205};
constexpr TextId kNothingFound{2306};
constexpr TextId kByDescription{1361};
constexpr TextId kByCode{1938};
constexpr TextId kPointIsDeleted{7292};
constexpr TextId kHowToUse{7339};
constexpr TextId kDetailsTip{7340};

// The position in this array is cast to `PointListFilter` and is also what the profile keeps, so
// the order must match the enumeration.
constexpr std::array kFilterTexts{TextId{7293}, TextId{7294}, TextId{7295}, TextId{7381}, TextId{7366}, TextId{7367}};

/// The texts searched for last, by kind of search, for as long as the program runs.
std::array<QString, 3>& RememberedSearchTexts() {
  // Indexed by the value of `PointSearch`, so each kind of search offers its own last text again.
  static std::array<QString, 3> texts;
  return texts;
}

/// The point that the list opens on: the one stored last, or else the last of the job.
const CPointRecord* StartingPoint(const CCorvaneDoc& document) {
  const CPointDatabase& points = document.GetPointDatabase();
  const CPointRecord* last = points.FindPointByName(document.GetLastAddedPointName());
  if (last && !last->IsTemporary()) return last;
  auto position = points.GetLastPosition();
  // Walks back from the end past temporary points and those of external references, until a point
  // of the job itself turns up or the walk runs out.
  while (const CPointRecord* point = points.GetPrev(position)) {
    if (!point->IsTemporary() && !point->IsExternalReference()) return point;
  }
  return nullptr;
}

bool IsJobPoint(const CPointRecord& point) {
  return !point.IsTemporary() && !point.IsExternalReference();
}

}  // namespace

CEditCoordinateFileDlg::CEditCoordinateFileDlg(const JobHandle& job, bool viewOnly, Window* owner)
    : CDialogCE(kLayout, owner),
      m_job(job),
      m_viewOnly(viewOnly),
      m_list(viewOnly ? 0 : CPointListControl::kAllowDeleting) {
  ShowCloseButton();
  // The list deleted, restored or renamed a point: it takes its place in the order, or leaves the list.
  OnMessage(CPointListControl::kMsgPointChanged, [this](Param, Param point) {
    if (auto* changed = point.As<CPointRecord*>()) m_points.Update(*changed);
    return 0;
  });
  OnSelect(kFilter, [this] { OnFilterChosen(); });
  OnNotify(kList, Notification::Select, [this] { UpdateButtons(); });
  OnNotify(kList, Notification::DoubleClick, [this] {
    const auto selected = SelectedPoints();
    // With several rows selected a double click does nothing, since it would not be clear whose
    // details are meant.
    if (selected.size() == 1) ShowDetails(*selected.front());
  });
  OnClick(kFind, [this] { OnFind(); });
  OnClick(kFindNext, [this] { OnFindNext(); });
  OnClick(kNewPoint, [this] { OnNewPoint(); });
  OnClick(kEdit, [this] { OnEdit(); });
}

void CEditCoordinateFileDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
}

void CEditCoordinateFileDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  SetWindowText(LoadResourceString(kTitle));
  auto& filter = Item<CCustomComboBox>(kFilter);
  for (const TextId text : kFilterTexts) filter.AddString(text);
  const int remembered = RememberedEditorScreens().pointFilterType;
  // A remembered position outside the list, such as 6 with six filters, falls back to the first
  // one.
  const bool known = remembered >= 0 && remembered < static_cast<int>(kFilterTexts.size());
  filter.SetCurSel(known ? remembered : 0);
  m_searchBy = static_cast<PointSearch>(RememberedEditorScreens().lastSearchType);

  m_points.Fill(m_job.Document(), static_cast<PointListFilter>(filter.GetCurSel()));
  // The control is given the address of the rows, not a copy, so `m_points` must live as long as
  // the list shows them.
  m_list.Setup(nullptr, &m_points.Points());

  if (m_viewOnly) {
    // In view mode the edit button stays but takes the details icon and tip, because `OnEdit` then
    // only shows the point.
    ShowDlgItem(kNewPoint, false);
    auto& details = Item<CCustomIconTextButton>(kEdit);
    details.SetIconIdAndSize(kDetailsIcon, details.iconSize());
    details.Widget().setToolTip(LoadResourceString(kDetailsTip));
  }
  // There is nothing to repeat until a search by description or code has been made.
  EnableDlgItem(kFindNext, false);
  // The other filters may rightly leave the starting point out, and the message that it was not
  // found would then mislead.
  const auto filterShowsLive =
      m_points.GetFilter() == PointListFilter::Live || m_points.GetFilter() == PointListFilter::All;
  if (const CPointRecord* start = StartingPoint(m_job.Document()); start && filterShowsLive) {
    if (const auto row = m_points.FindByName(start->GetName())) {
      SelectRow(row);
    } else {
      MessageBoxById(kPointNotFound);
    }
  }
  UpdateButtons();
}

void CEditCoordinateFileDlg::OnDialogShown() {
  MessageBoxOptional(kHowToUse);
}

std::vector<CPointRecord*> CEditCoordinateFileDlg::SelectedPoints() const {
  std::vector<CPointRecord*> points;
  // Rows for which the list has no point are left out, so the result can be shorter than the
  // selection.
  for (const int row : m_list.GetSelectedItems()) {
    if (CPointRecord* point = m_points.At(static_cast<std::size_t>(row))) points.push_back(point);
  }
  return points;
}

// Keeps the filter but not the meaning of the selected rows: after a refill the same row may hold
// another point, so callers select again.
void CEditCoordinateFileDlg::Refill() {
  m_points.Fill(m_job.Document(), m_points.GetFilter());
  m_list.UpdateItemCount();
  m_list.RedrawItems();
}

void CEditCoordinateFileDlg::SelectRow(std::optional<std::size_t> row) {
  if (row) {
    m_list.SelectItem(static_cast<int>(*row));
    m_list.EnsureVisible(static_cast<int>(*row));
  } else {
    m_list.ClearSelection();
  }
  UpdateButtons();
}

void CEditCoordinateFileDlg::SelectPoint(const CPointRecord* point) {
  // No point, or one without a row under the present filter, clears the selection.
  SelectRow(point ? m_points.IndexOf(*point) : std::nullopt);
}

void CEditCoordinateFileDlg::UpdateButtons() {
  // With three rows selected, editing is possible but viewing is not, since details are shown for
  // one point. A new point needs a selected row as its model, unless the list is empty.
  const std::size_t selected = m_list.GetSelectedItems().size();
  if (m_viewOnly) {
    EnableDlgItem(kEdit, selected == 1);
    return;
  }
  EnableDlgItem(kEdit, selected > 0);
  EnableDlgItem(kNewPoint, m_points.empty() || selected > 0);
}

void CEditCoordinateFileDlg::OnFilterChosen() {
  const int filter = Item<CCustomComboBox>(kFilter).GetCurSel();
  RememberedEditorScreens().pointFilterType = filter;
  m_points.Fill(m_job.Document(), static_cast<PointListFilter>(filter));
  m_list.UpdateItemCount();
  // The old row numbers belong to other points under the new filter, so the selection is dropped
  // and the list starts at its top.
  m_list.ClearSelection();
  if (!m_points.empty()) m_list.EnsureVisible(0);
  UpdateButtons();
}

void CEditCoordinateFileDlg::OnFind() {
  auto& texts = RememberedSearchTexts();
  CFindPointPrompter prompter(static_cast<FindPointBy>(m_searchBy), this);
  // The text is that of the kind used last; the surveyor can still choose another kind in the
  // prompter.
  prompter.m_strText = texts[static_cast<std::size_t>(m_searchBy)];
  if (prompter.DoModal() != DialogResult::Ok) return;
  m_searchBy = static_cast<PointSearch>(prompter.m_nKind);
  m_searchText = prompter.m_strText;
  // Done before the text is kept, so a description typed as "fence" is offered as "FENCE" next
  // time.
  if (m_searchBy == PointSearch::Description) m_searchText = m_searchText.toUpper();
  texts[static_cast<std::size_t>(m_searchBy)] = m_searchText;
  RememberedEditorScreens().lastSearchType = static_cast<int>(m_searchBy);

  // Descriptions and codes can occur many times and go on with the next match. A name is looked up
  // once, so the button for the next match is switched off.
  if (m_searchBy != PointSearch::Name) return OnFindNext();
  EnableDlgItem(kFindNext, false);
  const auto row = m_points.FindByName(m_searchText);
  // An OK-only message, whose answer says nothing.
  if (!row) return static_cast<void>(MessageBoxById(kPointNotFound));
  SelectRow(row);
}

void CEditCoordinateFileDlg::OnFindNext() {
  EnableDlgItem(kFindNext, true);
  const int selected = m_list.GetSelectedItem();
  // The search goes on after the selected row; with none selected it is given no row to start
  // after.
  const auto after = selected >= 0 ? std::optional(static_cast<std::size_t>(selected)) : std::nullopt;
  const auto row = m_points.FindNext(m_job.Document(), after, m_searchBy, m_searchText);
  if (row) return SelectRow(row);
  // A search by name never gets here, so whatever is not a code is a description.
  const TextId kind = m_searchBy == PointSearch::Code ? kByCode : kByDescription;
  MessageBoxText(FormatResourceStringValue(kNothingFound, LoadResourceString(kind)));
}

void CEditCoordinateFileDlg::OnNewPoint() {
  const auto selected = SelectedPoints();
  // The first selected point serves as the model. Without one, a temporary point made from the
  // defaults does, which lives on the stack until the editor has closed.
  CPointRecord* model = selected.empty() ? nullptr : selected.front();
  const NewPointDefaults defaults = GetNewPointDefaults();
  CTemporaryPointRecord fresh(defaults.name, defaults.description, defaults.location);
  CEditPointDlg editor(m_job, model ? *model : fresh, /*existing=*/false, /*locationLocked=*/false, this);
  if (editor.DoModal() != DialogResult::Ok) return;
  CPointRecord* stored = editor.GetStoredPoint();
  // The new point has no row before the refill, so it can be selected only afterwards.
  Refill();
  SelectPoint(stored);
  // Defaults are renewed only by a point made without a model, so copying a selected point leaves
  // them alone.
  if (!model && stored) SaveNewPointDefaults({stored->GetName(), stored->GetDescription(), stored->GetGridLocation()});
  UpdateButtons();
}

void CEditCoordinateFileDlg::OnEdit() {
  const auto selected = SelectedPoints();
  if (selected.empty()) return;
  // Read before an editor opens, because a refill may change what the rows hold.
  const int firstRow = m_list.GetSelectedItem();
  const bool anyDeleted = std::ranges::any_of(selected, [](const CPointRecord* point) { return point->IsDeleted(); });

  // Several points go to the common editor, and one deleted point among them stops the whole edit.
  // A single point is shown instead of edited in view mode, or when it is temporary or comes from
  // an external reference.
  if (selected.size() > 1 && !m_viewOnly) {
    // An OK-only message, whose answer says nothing.
    if (anyDeleted) return static_cast<void>(MessageBoxByIdType(kPointIsDeleted, MessageStyle::Error));
    CEditPointsDlg editor(m_job, selected, this);
    if (editor.DoModal() == DialogResult::Ok) Refill();
  } else if (m_viewOnly || !IsJobPoint(*selected.front())) {
    ShowDetails(*selected.front());
  } else if (selected.front()->IsDeleted()) {
    // An OK-only message, whose answer says nothing.
    return static_cast<void>(MessageBoxByIdType(kPointIsDeleted, MessageStyle::Error));
  } else {
    CEditPointDlg editor(m_job, *selected.front(), /*existing=*/true, /*locationLocked=*/false, this);
    if (editor.DoModal() == DialogResult::Ok) Refill();
  }
  // The edited point may have moved in the order; keep the place in the list.
  const int count = static_cast<int>(m_points.size());
  // With row 9 selected and only 9 points left, row 8 is taken. A selection of several rows
  // shrinks to its first.
  if (count > 0) SelectRow(static_cast<std::size_t>(std::min(firstRow, count - 1)));
  UpdateButtons();
}

void CEditCoordinateFileDlg::ShowDetails(CPointRecord& point) {
  CPointDetails details(m_job, &point, this);
  details.DoModal();
}

}  // namespace corvane
