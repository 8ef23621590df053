/*
 * Runs the screen that lists the job's alignments beside a plan and a profile preview, and the
 * variant of it that hands back one chosen alignment. Each row carries a pointer to a record that
 * the job owns, so the commands that add, edit or delete an alignment finish by filling the list
 * again. A fill rebuilds the rows, a row is then chosen by index or by record key, and the refresh
 * that follows brings the buttons and previews in line with that choice. A new alignment is built
 * in a local record and an imported one in a local road; the list shows either only after the job
 * has stored it.
 */
#include "corvane/curves/ui/alignment_list.h"

#include <algorithm>

#include <QFileInfo>

#include "corvane/controls/lines/alignment_elements.h"
#include "corvane/curves/ui/alignment_editor.h"
#include "corvane/curves/ui/alignment_pob_prompt.h"
#include "corvane/curves/ui/alignment_points_prompt.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_screens.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/ui/road_manager.h"
#include "corvane/routines/ui/line_prompt.h"
#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/color.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{2050};
constexpr MenuId kCommandsMenu{1842};
constexpr ControlId kList{1247};
constexpr ControlId kPlan{1158};
constexpr ControlId kProfile{1159};
constexpr ControlId kCommands{473};
constexpr ControlId kNew{1252};
constexpr ControlId kEdit{1249};
constexpr TextId kNewAlignmentName{1655};
constexpr TextId kNeedsHorizontalSegment{7069};
constexpr ControlId kDelete{1251};
constexpr ControlId kImportLegacyRoad{32899};
constexpr ControlId kCreatePoints{32904};

constexpr IconId kAlignmentIcon{1749};
constexpr IconId kRoadIcon{224};
constexpr TextId kNameHeading{1361};
constexpr TextId kStartHeading{2584};
constexpr TextId kStartAtPoint{3213};
constexpr TextId kNoneChosen{2907};
constexpr TextId kAskDelete{2760};
constexpr TextId kView{6568};
constexpr TextId kEditLabel{6439};
constexpr TextId kChooserTitle{3063};
constexpr TextId kImportTitle{7789};
constexpr TextId kLegacyRoadFilter{5859};
constexpr TextId kImported{7782};
constexpr TextId kNotStored{8984};
constexpr TextId kNameTaken{7783};

constexpr ColorRef kPreviewColour = MakeColor(255, 0, 0);
constexpr int kPreviewWidth = 2;
constexpr auto kLegacyRoadExtension = ".rd5";

/// The start location's coordinates in the surveyor's order, as a text of the form that the order and the grid ask
/// for.
QString StartLocationText(const CLocation& start) {
  // `reversed` replaces `normal` when the grid is reversed. `eastFirst` tells which coordinate
  // fills the first placeholder: for easting 500 and northing 1200 the text receives 500, 1200
  // when it is true and 1200, 500 when it is false.
  struct Form {
    TextId normal;
    TextId reversed;
    bool eastFirst;
  };
  const auto form = [] {
    switch (GetCoordinateDisplayOrder()) {
      case CoordinateDisplayOrder::EastNorth:
        return Form{TextId{5807}, TextId{5996}, true};
      // The two by-axis orders share texts 5808 and 5809 with the roles swapped: a reversed grid
      // takes 5809 here and 5808 in the next case. Only the text changes with the grid; the order
      // of the arguments stays with `eastFirst`.
      case CoordinateDisplayOrder::EastNorthByAxis:
        return Form{TextId{5808}, TextId{5809}, true};
      case CoordinateDisplayOrder::NorthEastByAxis:
        return Form{TextId{5809}, TextId{5808}, false};
      // Leaves the switch for the return below it, which also answers for a value that no case
      // names, so the lambda returns a form on every path.
      case CoordinateDisplayOrder::NorthEast:
        break;
    }
    return Form{TextId{5806}, TextId{5995}, false};
  }();
  const QString easting = FormatCoordinate(start.x);
  const QString northing = FormatCoordinate(start.y);
  const QString text = framework::LoadResourceString(IsGridReversed() ? form.reversed : form.normal);
  return form.eastFirst ? Format(text, easting, northing, FormatElevation(start.z))
                        : Format(text, northing, easting, FormatElevation(start.z));
}

QString StartText(const CPolyRecord& alignment) {
  if (const CPointRecord* point = alignment.GetStartPoint())
    return Format(framework::LoadResourceString(kStartAtPoint), point->GetName());
  return StartLocationText(alignment.GetStartPointLocation());
}

bool IsUsedByRoad(CCorvaneDoc& job, const CPolyRecord& alignment) {
  // Matches by record key and not by address, so a road that holds an object of its own for the
  // alignment still counts as a user of it.
  const std::vector<CRoadRecord*> roads = GetJobRoads(job).Roads();
  return std::ranges::any_of(
      roads, [&](const CRoadRecord* road) { return road->GetAlignment().GetRecordKey() == alignment.GetRecordKey(); });
}

/// Alignments are named apart from one another without regard to case; those of road-XML roads do not count.
bool IsAlignmentNameUsed(const CCorvaneDoc& job, const QString& name) {
  for (const CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    const auto* line = dynamic_cast<const CPolyRecord*>(record);
    // Other polylines are stored under the same record kind, so a plain polyline called "Main"
    // leaves that name free, while an alignment called "MAIN" takes it.
    if (line && line->IsAlignmentRecord() && line->GetOwnerKind() != PolyOwnerKind::Road &&
        line->GetName().compare(name, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

/// The alignment of a legacy road file as a new job alignment on the layer named like the road; none when the file
/// does not load, the surveyor cancels or the job refuses it.
CPolyRecord* ImportLegacyRoadAlignment(const JobHandle& handle, const QString& path, Window* owner) {
  CCorvaneDoc& job = handle.Document();
  const QFileInfo file(path);
  CRoadRecord road(file.fileName());
  road.SetFolder(framework::GetFolderFromPath(path));
  QStringList messages;
  // Only the alignment is taken, so the road's templates, banking and widening are not read: a template file that is
  // not beside the road does not keep its alignment out.
  if (!road.LoadRd5Alignment(&messages)) {
    // Empty entries are dropped first, so a failed load that has nothing to say does not open a
    // screen of blank problems.
    messages.removeAll(QString());
    if (!messages.isEmpty()) job.GetScreens().ShowRoadProblems(messages);
    return nullptr;
  }
  // Refers into the local road, which ends with this function; the job therefore gets a record of
  // its own further down.
  CPolyRecord& roadAlignment = road.GetAlignment();
  // Reset before the prompt reads it, so the prompt proposes station 0 whatever the file held. The
  // surveyor can still key in another.
  roadAlignment.SetStartStation(0.0);
  roadAlignment.SetName(road.GetName());
  QString name;
  // Each pass opens a new prompt on the same road alignment. After a name clash the start and
  // station already entered are offered again, while the name returns to the file's:
  // "Ridge.Way.rd5" proposes "Ridge.Way".
  for (;;) {
    CEditAlignmentPromptPOB prompt(handle, true, roadAlignment, owner);
    prompt.m_name = file.completeBaseName();
    if (prompt.DoModal() != DialogResult::Ok) return nullptr;
    name = roadAlignment.GetName();
    if (!IsAlignmentNameUsed(job, name)) break;
    PlayFeedbackSound(FeedbackSound::Warning);
    MessageBoxTextType(Format(framework::LoadResourceString(kNameTaken), name), MessageStyle::Warning);
  }
  auto alignment = std::make_unique<CPolyRecord>(job, PolyKind::Alignment);
  alignment->CopySegmentsFrom(roadAlignment, /*copyIdentity=*/false);
  alignment->SetName(name);
  // Stops before a layer is created or anything is saved, so an alignment without segments leaves
  // no trace in the job.
  if (alignment->IsEmpty()) return nullptr;
  alignment->MakePermanent(job);
  // The road goes by the name its alignment was given: its layer and the message take it.
  alignment->SetLayerId(job.FindOrCreateLayer(name, /*shown=*/true, /*isDefault=*/false));
  if (!job.Polylines().SavePolyline(*alignment)) return nullptr;
  PlayFeedbackSound(FeedbackSound::Success);
  MessageBoxTextType(Format(framework::LoadResourceString(kImported), name), MessageStyle::Ok);
  // The job now holds the alignment; the copy made here goes.
  for (CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    auto* stored = dynamic_cast<CPolyRecord*>(record);
    // The job's own record is recognised by the data it shares with the saved copy. Returning the
    // copy's address instead would give the caller a pointer that dies with the `unique_ptr`.
    if (stored && stored->SharesDataWith(*alignment)) return stored;
  }
  return nullptr;
}

}  // namespace

bool IsViewOnlyAlignment(const CPolyRecord& alignment) {
  return alignment.IsTemporaryRecord() || alignment.GetOwnerKind() == PolyOwnerKind::Road ||
         AlignmentHasViewOnlyElements(alignment);
}

CEditAlignment::CEditAlignment(const JobHandle& job, Window* owner)
    : CDialogCE(kLayout, owner),
      m_job(job),
      m_plan(std::make_unique<CPreviewMapCtrl>()),
      m_profile(std::make_unique<CPreviewMapCtrl>()) {
  // Several rows can be chosen for deletion, but editing and the previews need exactly one;
  // RefreshSelection keeps to that.
  m_list.SetExtendedStyle(ListStyle::MultipleSelection);
  // A start location's three coordinates take two lines in a narrow window.
  m_list.SetRowsWrap(true);
  OnNotify(kList, Notification::Select, [this] { RefreshSelection(); });
  // Goes through the virtual method, so that a double click edits here and accepts the row in the
  // chooser.
  OnNotify(kList, Notification::DoubleClick, [this] { OnRowActivated(); });
  OnClick(kNew, [this] { OnNew(); });
  OnClick(kEdit, [this] { OnEdit(); });
  OnClick(kDelete, [this] { OnDelete(); });
  OnClick(kImportLegacyRoad, [this] { OnImportLegacyRoad(); });
  OnClick(kCreatePoints, [this] { OnCreatePoints(); });
  // Points are created along a chosen alignment only.
  OnMessage(framework::kMsgMenuItemEnabled, [this](Param command, Param answer) {
    // False leaves other commands unanswered. For this one the answer is written through the
    // pointer that the message carries, from the selection at the moment of asking.
    if (command != Param(kCreatePoints)) return false;
    *answer.As<bool*>() = !m_list.GetSelectedItems().empty();
    return true;
  });
}

// Defined here because the header only declares CPreviewMapCtrl, and a `unique_ptr` needs the
// complete type to delete it.
CEditAlignment::~CEditAlignment() = default;

void CEditAlignment::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
  DDX_Control(dx, kPlan, *m_plan);
  DDX_Control(dx, kProfile, *m_profile);
  DDX_Control(dx, kCommands, m_menu);
}

void CEditAlignment::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_menu.LoadMenu(kCommandsMenu);
  // The order of the two calls fixes the icon indices that Fill uses: 0 for a plain alignment, 1
  // for one that a road uses.
  m_list.AddIcon(kAlignmentIcon);
  m_list.AddIcon(kRoadIcon);
  m_list.AddColumn(framework::LoadResourceString(kNameHeading));
  m_list.AddColumn(framework::LoadResourceString(kStartHeading));
  m_profile->LinkToDocumentScale(true);
  FillAndSelectIndex(0);
}

void CEditAlignment::Fill() {
  m_list.DeleteAllItems();
  for (CRecord* record : m_job.Document().GetRecordDatabase().Records(RecordKind::Polyline)) {
    auto* alignment = dynamic_cast<CPolyRecord*>(record);
    if (!alignment || !alignment->IsAlignmentRecord()) continue;
    // Temporary alignments of a basemap are left out in every list, those of a road unless the
    // virtual method admits them. Temporary alignments with another owner are listed, and so are
    // permanent ones of any owner.
    if (alignment->IsTemporaryRecord()) {
      const PolyOwnerKind owner = alignment->GetOwnerKind();
      if (owner == PolyOwnerKind::Basemap) continue;
      if (owner == PolyOwnerKind::Road && !ListsTemporaryRoadAlignments()) continue;
    }
    // The row borrows the job's record, so its pointer holds only while the job keeps that record.
    // After a deletion the list must be filled again before a row's data is read.
    m_list.AddRow({alignment->GetName(), StartText(*alignment)}, Param(alignment),
                  IsUsedByRoad(m_job.Document(), *alignment) ? 1 : 0);
  }
}

void CEditAlignment::FillAndSelectIndex(int index) {
  Fill();
  // Clamping keeps the choice near a row that has gone: index 2 in a list that shrank to two rows
  // selects row 1, and a negative index selects row 0. The count is tested first because
  // `std::clamp` needs an upper bound that is not below the lower one.
  if (m_list.GetItemCount() > 0) m_list.SelectItem(std::clamp(index, 0, m_list.GetItemCount() - 1));
  m_list.FitColumnsToWidth();
  RefreshSelection();
}

void CEditAlignment::FillAndSelectRecord(const CPolyRecord* alignment) {
  Fill();
  int row = 0;
  // A null alignment skips the search and leaves row 0 chosen. Otherwise the pointer is read after
  // the refill, so the record must still exist then.
  for (int index = 0; alignment && index < m_list.GetItemCount(); ++index) {
    if (m_list.GetItemData(index).As<CPolyRecord*>()->GetRecordKey() == alignment->GetRecordKey()) {
      row = index;
      break;
    }
  }
  if (m_list.GetItemCount() > 0) m_list.SelectItem(row);
  m_list.FitColumnsToWidth();
  RefreshSelection();
}

CPolyRecord* CEditAlignment::GetSelectedAlignment(bool quiet) const {
  const std::vector<int> rows = m_list.GetSelectedItems();
  if (rows.empty()) {
    if (!quiet) MessageBoxById(kNoneChosen);
    return nullptr;
  }
  return m_list.GetItemData(rows.front()).As<CPolyRecord*>();
}

void CEditAlignment::RefreshSelection() {
  // Cleared before the rows are counted, so the previews stay empty both with no row chosen and
  // with several.
  m_plan->ClearPreviewAndRedraw(true);
  m_profile->ClearPreviewAndRedraw(true);
  const std::size_t chosen = m_list.GetSelectedItems().size();
  EnableDlgItem(kDelete, chosen >= 1);
  EnableDlgItem(kEdit, chosen == 1);
  // Returning here guarantees a chosen row below, which is why the alignment is used without a
  // null test.
  if (chosen == 0) return;
  CPolyRecord* alignment = GetSelectedAlignment(true);
  alignment->SetHighlightedSegment(-1);
  if (chosen != 1) return;
  // The caption follows the record only while a single row is chosen; otherwise the button is
  // disabled and keeps its last caption.
  SetDlgItemText(kEdit, framework::LoadResourceString(IsViewOnlyAlignment(*alignment) ? kView : kEditLabel));
  for (CPreviewMapCtrl* map : {m_plan.get(), m_profile.get()}) {
    map->AddPreviewSet(*alignment, kPreviewColour, kPreviewWidth);
    map->ZoomToPreviewExtents(false);
  }
}

bool CEditAlignment::PreTranslateMessage(const KeyEvent& key) {
  // The Delete key works only while its button is visible and enabled. That also switches the key
  // off in the chooser, which hides the button, and when no row is chosen.
  const Window* remove = GetDlgItem(kDelete);
  if (key.down && key.key == VirtualKey::Delete && remove && remove->IsWindowVisible() && remove->IsWindowEnabled()) {
    OnDelete();
    return true;
  }
  // Ctrl+Down opens the commands menu, again only while its button shows, so the chooser does not
  // react to it.
  if (key.down && key.key == VirtualKey::Down && key.control && m_menu.IsWindowVisible()) {
    m_menu.ShowMenu();
    return true;
  }
  return CDialogCE::PreTranslateMessage(key);
}

// The refill keeps a single row by its number; a number outside the list is clamped.
bool CEditAlignment::CanCloseAll(bool opening) {
  // Settings changed on a screen opened over this one show in the start column.
  if (!opening) FillAndSelectIndex(m_list.GetSelectedItem());
  return CDialogCE::CanCloseAll(opening);
}

void CEditAlignment::OnNew() {
  CCorvaneDoc& job = m_job.Document();
  CPolyRecord alignment(job, PolyKind::Alignment);
  for (;;) {
    // Name and layer are set on each pass because CopyInto brings back the edited ones. A second
    // pass therefore starts from the defaults again but keeps the segments entered so far.
    alignment.SetName(framework::LoadResourceString(kNewAlignmentName));
    alignment.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
    CEditAlignmentEditor editor(m_job, false, alignment, this);
    if (editor.DoModal() != DialogResult::Ok) return;
    editor.CopyInto(alignment);
    // OK without any segment ends the command silently. An alignment with vertical segments alone
    // goes on to the message below and back into the editor.
    if (alignment.IsEmpty()) return;
    if (alignment.GetHorizontalSegmentCount() > 0) break;
    MessageBoxById(kNeedsHorizontalSegment);
  }
  CNewLine line(m_job.Document(), &alignment);
  line.m_promptName = line.m_promptLayer = line.m_promptAttributes = true;
  line.m_acceptOnClose = true;
  // The answer is not needed, as StoreLine runs in either case and its own result decides which
  // row is chosen.
  std::ignore = line.PromptForLineData();
  const int rowsBefore = m_list.GetItemCount();
  // With four rows before, index 4 is the fifth and last row once the new alignment has been
  // added. If it was not stored, the first row is chosen.
  FillAndSelectIndex(line.StoreLine(alignment) ? rowsBefore : 0);
}

void CEditAlignment::OnEdit() {
  CPolyRecord* alignment = GetSelectedAlignment(false);
  if (!alignment) return;
  // The row number is kept rather than the pointer, because an alignment edited down to no
  // segments is deleted and must not be read afterwards.
  const int row = m_list.GetSelectedItem();
  std::ignore = EditJobAlignment(m_job, *alignment, this);
  FillAndSelectIndex(row);
}

void CEditAlignment::OnDelete() {
  const std::vector<int> rows = m_list.GetSelectedItems();
  if (rows.empty()) {
    MessageBoxById(kNoneChosen);
    return;
  }
  if (MessageBoxByIdType(kAskDelete, MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault) ==
      DialogResult::No)
    return;
  // All pointers are taken from the rows before the first deletion, so the loop below does not
  // read the list while records disappear.
  std::vector<CPolyRecord*> doomed;
  for (const int row : rows) doomed.push_back(m_list.GetItemData(row).As<CPolyRecord*>());
  // The alignments of road-XML roads belong to their roads, which keep them.
  bool isDeleted = true;
  for (CPolyRecord* alignment : doomed) {
    // The deletion stands to the left of `&&`, so it is still tried after an earlier one has
    // failed. One failure is enough for the single message after the loop.
    if (alignment->GetOwnerKind() != PolyOwnerKind::Road)
      isDeleted = m_job.Polylines().DeletePolyline(*alignment) && isDeleted;
  }
  if (!isDeleted) MessageBoxByIdType(kNotStored, MessageStyle::Error);
  // Chooses the row that moved up into the first gap: with rows 1 and 3 of five deleted, the
  // former row 2 is now row 1.
  FillAndSelectIndex(rows.front());
}

void CEditAlignment::OnCreatePoints() {
  if (const CPolyRecord* alignment = GetSelectedAlignment(false)) {
    // It names the point that could not be stored; the count is for other callers.
    std::ignore = CreateAlignmentPoints(m_job, *alignment, this);
  }
}

void CEditAlignment::OnImportLegacyRoad() {
  const framework::CWaitCursor wait;
  CFileDialogCE dialog(/*open=*/true, RememberedRoadImportExtension(), {},
                       FileDialogFlags::FolderMustExist | FileDialogFlags::FileMustExist,
                       framework::LoadResourceString(kLegacyRoadFilter) + "|");
  dialog.m_strTitle = framework::LoadResourceString(kImportTitle);
  if (dialog.DoModal() != DialogResult::Ok) return;
  const QString path = dialog.GetPathName();
  const QFileInfo file(path);
  // Remembered before the file is checked, so the next dialog proposes the suffix of the last file
  // picked, even one that is turned away below.
  RememberedRoadImportExtension() = file.suffix();
  // The comparison includes the dot and ignores case, so "RIDGE.RD5" passes. Another kind of file
  // ends the command without a message and leaves the list as it was.
  if (!file.fileName().endsWith(kLegacyRoadExtension, Qt::CaseInsensitive)) return;
  const CPolyRecord* imported = ImportLegacyRoadAlignment(m_job, path, this);
  if (imported) {
    FillAndSelectRecord(imported);
  } else {
    FillAndSelectIndex(0);
  }
}

CAlignmentChooser::CAlignmentChooser(const JobHandle& job, const CPolyRecord* selected, Window* owner)
    : CEditAlignment(job, owner), m_selected(selected) {
  ShowOkCancelButtons();
}

void CAlignmentChooser::OnInitDialog() {
  CEditAlignment::OnInitDialog();
  SetWindowText(framework::LoadResourceString(kChooserTitle));
  // Hidden after the base has set the dialog up. This also turns off the two keyboard shortcuts,
  // which test whether these buttons are visible.
  for (const ControlId id : {kNew, kEdit, kDelete, kCommands}) ShowDlgItem(id, false);
  // The base has already filled the list and chosen row 0, which stays the choice when no
  // alignment was given.
  if (m_selected) FillAndSelectRecord(m_selected);
}

void CAlignmentChooser::OnOK() {
  // With no row chosen the surveyor gets the message and the dialog stays open, so OK never closes
  // it without an alignment.
  m_chosen = GetSelectedAlignment(false);
  if (m_chosen) CEditAlignment::OnOK();
}

void CAlignmentChooser::OnCancel() {
  // Clears the result so that a caller who asks after a cancel gets null.
  m_chosen = nullptr;
  CEditAlignment::OnCancel();
}

}  // namespace corvane
