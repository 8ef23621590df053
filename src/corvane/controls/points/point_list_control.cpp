/*
 * Shows points as rows of a list and deletes or restores them from a context menu. Setup picks the
 * source, builds the columns and calls UpdateItemCount, which copies record pointers into m_rows;
 * the text, image and menu methods then reach a point through GetItem. Both ways of deleting check
 * the uses of the points first and meet in DeletePoints, while RestorePoint settles a clash of
 * names before it brings a point back. Changes to the job are reported to the parent through
 * NotifyChanged, and the rows are then looked up again, since the old ones may no longer fit the
 * source.
 */
#include "corvane/controls/points/point_list_control.h"

#include <QContextMenuEvent>

#include "corvane/controls/map/choose_from_map.h"
#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/point_uses.h"
#include "corvane/editors/ui/point_details_dialog.h"
#include "corvane/editors/ui/raw_data_viewer.h"
#include "corvane/features/job_features.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/builders/new_record_data.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/selection.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr TextId kNameHeading{3561};
constexpr TextId kDescriptionHeading{1361};
constexpr TextId kLayerHeading{1979};
constexpr TextId kControlHeading{1250};
constexpr TextId kElevationHeading{5838};
constexpr TextId kYes{4012};
constexpr TextId kNo{4015};

constexpr TextId kCannotDelete{1842};
constexpr TextId kDerivedFrom{4194};
constexpr TextId kDeleteAnyway{4277};
constexpr TextId kConfirmDelete{1314};
constexpr TextId kDeleting{2560};
constexpr TextId kRestoreAs{7308};
constexpr TextId kRestoreTitle{7309};
constexpr TextId kNotStored{8984};
constexpr TextId kNotInPlaceOfBenchmark{9921};

constexpr TextId kDeleteEntry{7281};
constexpr TextId kDeleteRangeEntry{7282};
constexpr TextId kRangeHoldsProtected{7520};
constexpr TextId kConfirmDeleteMany{2158};
constexpr TextId kRestoreEntry{7298};
constexpr TextId kDetailsEntry{7340};
constexpr TextId kRawDataEntry{7283};
constexpr TextId kMapEntry{2131};

// The values serve as menu item ids: CommandId turns them into a ControlId, and contextMenuEvent
// casts the chosen id back, so they must stay distinct.
enum class Command { Delete = 1, DeleteRange = 2, RawData = 3, Map = 4, Restore = 5, Details = 6 };

// The order is that of the columns on screen, and kColumns, being last, is their count. Remembered
// widths are stored by the same positions.
enum Column { kName, kDescription, kFirstCoordinate, kSecondCoordinate, kElevation, kLayer, kControl, kColumns };

/// What the surveyor made of the columns, for the next point list of the run; empty while the columns fit their
/// texts, which the next list fits to its own.
std::vector<int>& RememberedWidths() {
  // One vector serves all the lists of the process and is lost when it ends. Readers take it as
  // valid only when it holds exactly kColumns widths.
  static std::vector<int> widths;
  return widths;
}

// The uses of a point that forbid deleting it, and those from which other data was derived.
constexpr PointUses kProtectingUses = PointUse::OccupiedStation | PointUse::Backsight | PointUse::GnssBase;
// These uses only call for an extra question. They are tested after kProtectingUses, so a point
// with uses of both groups is refused outright.
constexpr PointUses kDerivingUses = kCalibrationCriticalUses | PointUse::HasDependents;

/// Listed in the whole-job mode: every point but a temporary one, unless it comes from a reference file.
bool IsListed(const CPointRecord& point) {
  // A temporary point from a reference file passes by the second test. Whether a point is deleted
  // plays no part here.
  return !point.IsTemporary() || point.IsExternalReference();
}

CCorvaneDoc* Job() {
  return GetJobDocument();
}

ControlId CommandId(Command command) {
  return ControlId{static_cast<int>(command)};
}

}  // namespace

CPointListControl::CPointListControl(int options) : m_options(options) {}

CPointListControl::~CPointListControl() = default;

// Both sources are kept as pointers, not copied. The rows are filled before the columns are sized,
// because the automatic widths depend on the texts in them.
void CPointListControl::Setup(CSelection* selection, const std::vector<CPointRecord*>* points) {
  m_selection = selection;
  // With a selection given, the list is dropped here, so at most one of the two pointers is set.
  m_points = selection ? nullptr : points;
  m_icons.AddTo(*this);
  AddColumns();
  UpdateItemCount();
  // A third of the width each, as the columns once were, put the elevation out of sight; until the surveyor has
  // sized them, each column is as wide as its heading and values.
  if (std::ssize(RememberedWidths()) != kColumns) AutoSizeColumns();
}

// Builds the columns afresh and sets m_eastFirst, which CoordinateText reads later. Headings and
// values thus follow the same order, and a change of the display order shows only once this has
// run again.
void CPointListControl::AddColumns() {
  DeleteAllColumns();
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  m_eastFirst = order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
  const bool byAxis =
      order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis;
  // By axis, the first coordinate name stands for the northing and the second for the easting,
  // wherever they are shown. With EastNorthByAxis the easting comes first, so the first coordinate
  // column is headed by GetSecondCoordinateName.
  const QString north = byAxis ? GetFirstCoordinateName() : GetNorthingLabel();
  const QString east = byAxis ? GetSecondCoordinateName() : GetEastingLabel();
  const auto withUnit = [](const QString& heading) { return heading + " (" + GetDistanceUnitName() + ')'; };

  InsertColumn(kName, LoadResourceString(kNameHeading));
  InsertColumn(kDescription, LoadResourceString(kDescriptionHeading));
  InsertColumn(kFirstCoordinate, withUnit(m_eastFirst ? east : north));
  InsertColumn(kSecondCoordinate, withUnit(m_eastFirst ? north : east));
  InsertColumn(kElevation, withUnit(LoadResourceString(kElevationHeading)));
  InsertColumn(kLayer, LoadResourceString(kLayerHeading));
  InsertColumn(kControl, LoadResourceString(kControlHeading));

  const std::vector<int>& remembered = RememberedWidths();
  // An empty or incomplete set of widths is passed over, and Setup then sizes the columns by their
  // contents.
  if (std::ssize(remembered) != kColumns) return;
  for (int column = 0; column < kColumns; ++column) SetColumnWidth(column, remembered[column]);
}

// Takes a snapshot of the source: a selection first, then the owner's list, then the job. The
// pointers in m_rows are not refreshed until the next call, and with no source and no open job the
// list is empty.
void CPointListControl::UpdateItemCount() {
  m_rows.clear();
  if (m_selection) {
    m_rows = m_selection->GetRecords();
  } else if (m_points) {
    // The owner's list is taken as it is, without the IsListed test that the job's points have to
    // pass.
    m_rows.assign(m_points->begin(), m_points->end());
  } else if (const CCorvaneDoc* job = Job()) {
    for (CPointRecord* point : job->GetPointDatabase().Points()) {
      if (IsListed(*point)) m_rows.push_back(point);
    }
  }
  SetItemCount(static_cast<int>(m_rows.size()));
}

CPointRecord* CPointListControl::GetItem(int row) const {
  // Callers may pass a row that is negative or past the end, such as a focus row from before a
  // deletion, and get null.
  if (row < 0 || row >= std::ssize(m_rows)) return nullptr;
  return AsPoint(m_rows[static_cast<std::size_t>(row)]);
}

QString CPointListControl::CoordinateText(const CPointRecord& point, int column) const {
  // The column shows the easting when both sides agree. With north first (m_eastFirst false), the
  // first column gives true == false, hence the northing, and the second gives false == false,
  // hence the easting.
  const bool easting = (column == kFirstCoordinate) == m_eastFirst;
  return FormatCoordinate(easting ? point.GetEasting() : point.GetNorthing());
}

QString CPointListControl::GetItemText(int row, int column) const {
  const CPointRecord* point = GetItem(row);
  if (!point) return {};
  switch (column) {
    case kName:
      return point->GetName();
    case kDescription:
      return point->GetDescription();
    case kFirstCoordinate:
    case kSecondCoordinate:
      return CoordinateText(*point, column);
    case kElevation:
      return FormatElevation(point->GetElevation());
    case kLayer: {
      const CCorvaneDoc* job = Job();
      // The layer is looked up by id each time the text is asked for, so a renamed layer shows
      // without new rows. No job or an unknown layer gives an empty cell.
      const CLayerRecord* layer = job ? job->GetLayerDatabase().FindLayerById(point->GetLayerId()) : nullptr;
      return layer ? layer->GetName() : QString();
    }
    case kControl:
      return LoadResourceString(point->IsOnControlLayer() ? kYes : kNo);
    default:
      return {};
  }
}

int CPointListControl::GetItemImage(int row) const {
  const CPointRecord* point = GetItem(row);
  // A row without a point gets no image at all, unlike a point without a role, which gets the
  // plain one.
  return point ? m_icons.ImageOf(*point) : -1;
}

void CPointListControl::OnDestroy() {
  std::vector<int>& remembered = RememberedWidths();
  // Cleared even when nothing is stored afterwards, so that a list whose columns were not sized by
  // hand also drops the widths left by an earlier one, and the next list fits its columns to its
  // own texts.
  remembered.clear();
  if (AreWidthsSetByHand()) {
    for (int column = 0; column < GetColumnCount(); ++column) remembered.push_back(columnWidth(column));
  }
  CEasyListCtrl::OnDestroy();
}

// Selects the row under the pointer, offers what its point allows and carries out the choice once
// the menu has closed. A row of another kind of record is selected but gets no menu.
void CPointListControl::contextMenuEvent(QContextMenuEvent* event) {
  const int row = indexAt(event->pos()).row();
  // A place below the last row gives an invalid index, whose row is -1.
  if (row < 0) return;
  SelectItem(row);
  CPointRecord* point = GetItem(row);
  if (!point) return;

  Menu menu;
  const auto add = [&](Command command, const QString& text) { menu.AppendItem(CommandId(command), text); };
  // Restore and the two delete entries exclude each other, and a temporary point gets neither. The
  // separator belongs to this group, so it is left out along with it.
  if ((m_options & kAllowDeleting) && !point->IsTemporary()) {
    if (point->IsDeleted()) {
      add(Command::Restore, LoadResourceString(kRestoreEntry));
    } else {
      add(Command::Delete, LoadResourceString(kDeleteEntry));
      add(Command::DeleteRange, LoadResourceString(kDeleteRangeEntry));
    }
    menu.addSeparator();
  }
  add(Command::Details, LoadResourceString(kDetailsEntry));
  add(Command::RawData, LoadResourceString(kRawDataEntry));
  if (!point->IsDeleted()) add(Command::Map, LoadResourceString(kMapEntry) + "...");

  const std::optional<ControlId> chosen = menu.Choose(event->globalPos());
  // The menu was closed without a choice.
  if (!chosen) return;
  switch (static_cast<Command>(static_cast<int>(*chosen))) {
    case Command::Delete:
      DeletePoint(*point, row);
      break;
    case Command::Restore:
      RestorePoint(*point, row);
      break;
    case Command::Details:
      CPointDetails(JobHandle::OpenJob(), point, this).DoModal();
      break;
    case Command::RawData:
      ShowRawDataOfPoint(JobHandle::OpenJob(), *point);
      break;
    case Command::Map:
      ShowOnMap(*point);
      break;
    case Command::DeleteRange:
      DeleteRange(row);
      break;
  }
}

// Checks one point and asks before deleting it. A protecting use ends the matter with a message; a
// deriving use takes a first Yes to delete anyway and then a second one to the ordinary question.
void CPointListControl::DeletePoint(CPointRecord& point, int row) {
  const PointUses uses = GetPointDisplayFlags(point);
  const QString use = GetPointUsageText(point.GetName(), uses);
  if (uses & kProtectingUses) {
    MessageBoxText(FormatResourceToString(kCannotDelete, use));
    return;
  }
  if (uses & kDerivingUses) {
    const QString question = FormatResourceToString(kDerivedFrom, use);
    if (MessageBoxTextWithLabels(question, MessageStyle::YesNo, LoadResourceString(kDeleteAnyway), {}) !=
        DialogResult::Yes)
      return;
  } else if (point.IsTemporary()) {
    return;
  }
  const QString confirm = FormatResourceToString(kConfirmDelete, point.GetName());
  // The second button, No, is the default, so that a hasty Enter deletes nothing.
  const MessageStyle style = MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault;
  if (MessageBoxTextType(confirm, style) != DialogResult::Yes) return;
  DeletePoints({&point}, row);
}

// Goes through the whole range before anything is deleted, gathering the points in doomed. Leaving
// early at a protected point or on Cancel therefore leaves the job as it was.
void CPointListControl::DeleteRange(int row) {
  CSelectPointRange range;
  if (range.DoModal() != DialogResult::Ok) return;
  std::vector<CPointRecord*> doomed;
  for (CRecord* record : range.m_selection.GetRecords(RecordKind::Point)) {
    CPointRecord* point = AsPoint(record);
    if (!point) continue;
    const PointUses uses = GetPointDisplayFlags(*point);
    if (uses & kProtectingUses) {
      MessageBoxText(FormatResourceToString(kRangeHoldsProtected, GetPointUsageText(point->GetName(), uses)));
      // One protected point stops the whole range, not just its own deletion.
      return;
    }
    if (uses & kDerivingUses) {
      const QString question = FormatResourceToString(kDerivedFrom, GetPointUsageText(point->GetName(), uses));
      const DialogResult answer =
          MessageBoxTextWithLabels(question, MessageStyle::YesNoCancel, LoadResourceString(kDeleteAnyway), {});
      // Cancel gives up the range, whereas No spares this point and goes on with the next.
      if (answer == DialogResult::Cancel) return;
      if (answer == DialogResult::No) continue;
    } else if (point->IsTemporary() || point->IsDeleted()) {
      continue;
    }
    doomed.push_back(point);
  }
  if (doomed.empty()) return;
  // The count is of the points left after the checks: if two of three are spared, the question
  // names the remaining one; if all three stay, it gives the number 3.
  const QString confirm = doomed.size() == 1 ? FormatResourceToString(kConfirmDelete, doomed.front()->GetName())
                                             : FormatResourceToString(kConfirmDeleteMany, std::ssize(doomed));
  const MessageStyle style = MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault;
  if (MessageBoxTextType(confirm, style) == DialogResult::Yes) DeletePoints(doomed, row);
}

// Deletes points that the callers have already checked and had confirmed; nothing is asked here.
// Afterwards the rows are rebuilt and a row near the old one is selected.
void CPointListControl::DeletePoints(const std::vector<CPointRecord*>& points, int focusRow) {
  CCorvaneDoc* job = Job();
  if (!job || points.empty()) return;
  {
    const CWaitDialog wait(LoadResourceString(kDeleting));
    // The linework is drawn again once for the whole group, from the positions worked out after it.
    bool lineworkTouched = false;
    // Gathers the outcome of the whole group, so that several failures lead to one message after
    // the loop instead of one for each point.
    bool isStored = true;
    {
      // The two helpers hold back file writing and calculation while the loop runs. Their block
      // ends before RefreshLinework below, so neither is still in force when the lines are drawn.
      CSurveyFileDelayWriteHelper delayWrites(*job);
      const CSurveyFileDelayCalculationHelper delayCalculation(*job);
      const OngoingFeaturesList& linework = job->Features().OpenLines();
      for (CPointRecord* point : points) {
        // Once one of the points is found in the open linework, the others are not looked up any
        // more.
        lineworkTouched = lineworkTouched || linework.LineworkPointListContains(point->GetMetaDataId());
        // A deletion that the job file cannot take leaves the point in the job.
        if (!job->DeletePoint(point, /*refreshLinework=*/false) && !point->IsTemporary()) isStored = false;
        // The record is still used after DeletePoint, here and by the parent, so this relies on a
        // deleted point staying in memory.
        NotifyChanged(-1, point);
      }
      // Finish stands on the left of the && so that it runs even when a deletion has already
      // failed; the other way round the held-back writes would not be finished here.
      isStored = delayWrites.Finish() && isStored;
    }
    if (lineworkTouched) job->FeatureRecords().RefreshLinework();
    if (!isStored) MessageBoxByIdType(kNotStored, MessageStyle::Error);
  }
  UpdateItemCount();
  ClearSelection();
  // The row count may have shrunk. If the last of ten rows (row 9) goes, last is 8 and row 8 is
  // selected; an empty list gives -1 and selects nothing.
  if (const int last = GetItemCount() - 1; last >= 0) SelectItem(std::min(focusRow, last));
  RedrawItems();
}

// Brings a deleted point back. If its name is free it returns at once; otherwise the surveyor is
// asked for a name, and either keeps it, which deletes the present holder, or gives another, which
// renames the restored point first.
void CPointListControl::RestorePoint(CPointRecord& point, int row) {
  CCorvaneDoc* job = Job();
  if (!job) return;
  if (!job->CanUndeletePoint(&point)) return;
  CPointRecord* namesake = job->GetPointDatabase().FindPointByName(point.GetName());
  // The search may find the deleted point itself, which is no clash.
  if (!namesake || namesake == &point) {
    if (job->UndeletePoint(&point)) {
      NotifyChanged(-1, &point);
    } else {
      MessageBoxByIdType(kNotStored, MessageStyle::Error);
    }
    UpdateItemCount();
    RedrawItems();
    return;
  }

  CStorePointPrompter prompter(this, Job()->GetNextPointName(point.GetName()),
                               FormatResourceToString(kRestoreAs, point.GetName()), LoadResourceString(kRestoreTitle));
  if (prompter.DoModal() != DialogResult::Ok) return;
  const QString name = prompter.m_strPointName;
  // Case is ignored, so typing "a1" for a point named "A1" means replacing the holder, not
  // renaming.
  const bool sameName = name.compare(point.GetName(), Qt::CaseInsensitive) == 0;
  CPointRecord* holder = job->GetPointDatabase().FindPointByName(name);
  // The restored point would take the loops over from the benchmark, and they open and close on keyed-in elevations
  // alone: a measured point would have them level from its measured height.
  if (sameName && holder && IsLevelLoopBenchmark(*job, holder->GetMetaDataId()) && !point.IsKeyedElevationPoint()) {
    MessageBoxTextType(FormatResourceStringValue(kNotInPlaceOfBenchmark, name), MessageStyle::Error);
    return;
  }
  // The holder goes before the point is restored, so that the two are not in use under one name at
  // the same time.
  if (sameName && holder) job->DeletePoint(holder);
  if (!sameName) {
    // The description and layer are carried over from the point, so that the change is one of name
    // only. If it is refused, the point stays deleted and the rows stay as they are.
    CNewRecordData renamed(*job, name, point.GetDescription());
    renamed.m_layerId = point.GetLayerId();
    if (!JobPointStore(*job).ChangePointProperties(point, renamed)) return;
  }
  // The point takes the place of the one of its name, as a point stored over it does: what that one measured or
  // levelled is worked out from the restored point.
  const bool isRestored = job->UndeletePoint(&point);
  // The records are handed over only if the point did come back and took the place of a holder; a
  // failure of either step gives the same message.
  if (!isRestored || (sameName && holder &&
                      !JobPointStore(*job).HandOverDerivedRecords(holder->GetMetaDataId(), point.GetMetaDataId())))
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
  if (!sameName) NotifyChanged(row, &point);
  if (holder) {
    NotifyChanged(-1, &point);
    NotifyChanged(-1, holder);
  }
  UpdateItemCount();
  RedrawItems();
}

void CPointListControl::ShowOnMap(const CPointRecord& point) {
  CChooseFromMap map(choose_mode::kShowOnly, /*withOkCancel=*/false);
  map.SetRecordToShow(point);
  map.DoModal();
}

void CPointListControl::NotifyChanged(int row, CPointRecord* point) {
  SendToParent(kMsgPointChanged, row, point);
}

}  // namespace corvane
