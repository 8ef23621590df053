/*
 * Lets the surveyor build a set of points, or of lines with their points, and checks such a set
 * before a transform. Commands that change the set alter m_selection first and then call
 * RefreshSelection, which adds the points of its lines where lines are included and redraws the
 * count and the map. The free functions work on a CSelection they are given: one adds a layer's
 * points, one vets a set and may shrink it, and one carries the set between the row and a screen,
 * asking about critical points on the way out.
 */
#include "corvane/controls/points/select_points_row.h"

#include <QStringList>

#include "corvane/controls/map/choose_from_map.h"
#include "corvane/controls/points/point_set_commands.h"
#include "corvane/controls/points/selection_dialogs.h"
#include "corvane/controls/prompters/point_prompters.h"
#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/document/point_uses.h"
#include "corvane/editors/ui/critical_points_dialog.h"
#include "corvane/exchange/ui/import_method_chooser.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_list_iterator.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/quick_access_map.h"
#include "corvane/map/scene_builder.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/ui/menu.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1913};
constexpr MenuId kPointsMenu{1814};
constexpr MenuId kPointsAndLinesMenu{21068};
constexpr ControlId kSummary{722};
constexpr ControlId kPreview{578};
constexpr ControlId kMapButton{720};
constexpr ControlId kListButton{721};

constexpr ControlId kClear{32887};
constexpr ControlId kAllLines{33258};
constexpr ControlId kByLayer{33168};
constexpr ControlId kByDistance{33176};
constexpr ControlId kShowPoints{33065};

constexpr TextId kOneChosen{3075};
constexpr TextId kPointsChosen{1600};
constexpr TextId kLinesAndPointsChosen{6659};
constexpr TextId kConfirmClear{3439};
constexpr TextId kNoneOnLayer{1793};
constexpr TextId kNoneChosen{2028};
constexpr TextId kShowPointsTitle{3838};
constexpr TextId kLayerTitle{7364};
constexpr TextId kDerivedAndLocked{6680};
constexpr TextId kDerived{6681};
constexpr TextId kLocked{6682};
constexpr TextId kWithoutPosition{7471};

constexpr std::uint32_t kPickPoints = choose_mode::kChooseMany | choose_mode::kBasemapPoints | choose_mode::kPoints;
constexpr std::uint32_t kPickPointsAndLines = kPickPoints | choose_mode::kPolylines | choose_mode::kAlignments;

constexpr ColorRef kPreviewLine = platform::MakeColor(255, 0, 0);
constexpr int kPreviewLineWidth = 2;

CJobFileDoc* Job() {
  return GetJobDocumentSettings();
}

/// The names of a check, the first five and then an ellipsis.
class NameList {
 public:
  static constexpr int kShown = 5;

  void Add(const QString& name) {
    // Every name is counted but just the first kShown are kept, which is how Text knows that some
    // were left out: seven names give five and then the ellipsis, while exactly five give no
    // ellipsis.
    if (++m_count <= kShown) m_names << name;
  }
  [[nodiscard]] bool IsEmpty() const { return m_count == 0; }
  [[nodiscard]] QString Text() const { return m_names.join(", ") + (m_count > kShown ? "..." : ""); }

 private:
  QStringList m_names;
  int m_count = 0;
};

}  // namespace

CCompoundSelectPointsControl::CCompoundSelectPointsControl() : CCompoundControl(kLayout, kPointsMenu) {
  // The set works on the job's records, so it is attached before a command can use it; with no job
  // open it stays unattached.
  if (CJobFileDoc* job = Job()) m_selection.Attach(job->GetRecordDatabase());
  m_map.SetDisplayFlags(false, true);
  OnClick(kMapButton, [this] {
    point_set::PickOnMap(m_selection, m_bIncludeLines ? kPickPointsAndLines : kPickPoints);
    RefreshSelection();
  });
  OnClick(kListButton, [this] {
    if (point_set::ReplaceByList(m_selection, this)) RefreshSelection();
  });
  OnClick(kClear, &CCompoundSelectPointsControl::ClearAfterAsking);
  OnClick(kAllLines, [this] {
    m_selection.SelectAllOfKind(RecordKind::Polyline);
    RefreshSelection();
  });
  point_set::BindSharedCommands(*this, m_selection, [this] { RefreshSelection(); });
  OnClick(kByLayer, &CCompoundSelectPointsControl::SelectByLayer);
  // A centre that is not in the job adds nothing, and the set is shown as the clear question left it.
  OnClick(kByDistance, [this] {
    point_set::AddByDistance(m_selection, this);
    RefreshSelection();
  });
  OnClick(kShowPoints, [this] {
    CDescribePoints points(this);
    points.m_selection = &m_selection;
    points.m_title = LoadResourceString(kShowPointsTitle);
    points.DoModal();
  });
}

// Changes the flag and the menu but nothing else on view: the points of lines already in the set
// are added by the next RefreshSelection.
void CCompoundSelectPointsControl::SetIncludeLines(bool include) {
  m_bIncludeLines = include;
  SetMenu(include ? kPointsAndLinesMenu : kPointsMenu);
}

void CCompoundSelectPointsControl::DoDataExchange(CDataExchange& dx) {
  CCompoundControl::DoDataExchange(dx);
  DDX_Control(dx, kPreview, m_map);
}

void CCompoundSelectPointsControl::OnInitDialog() {
  CCompoundControl::OnInitDialog();
  SetDlgItemText(kSummary, LoadResourceString(kNoneChosen));
}

void CCompoundSelectPointsControl::PrepareMenu(Menu& menu) {
  CCompoundControl::PrepareMenu(menu);
  point_set::EnableSharedCommands(menu);
  const CJobFileDoc* job = Job();
  menu.EnableItem(kAllLines, job && job->GetRecordDatabase().GetRecordCount(RecordKind::Polyline) > 0);
  menu.EnableItem(kClear, m_selection.GetCount() > 0);
  menu.EnableItem(kShowPoints, m_selection.GetCount() > 0);
}

void CCompoundSelectPointsControl::ClearAfterAsking() {
  if (MessageBoxByIdType(kConfirmClear, MessageStyle::YesNo) == DialogResult::No) return;
  m_selection.Clear();
  RefreshSelection();
}

void CCompoundSelectPointsControl::SelectByLayer() {
  if (SelectPointsOfLayer(/*reportNone=*/true, m_selection, /*offerReservedLayer=*/false)) RefreshSelection();
}

// Polylines give every point that GetNextPoint yields until it returns null; other line records
// give the one point named as their start, if the job has it. Points are only added here, so
// taking a line out of the set later leaves its points selected.
void CCompoundSelectPointsControl::AddPointsOfLines() {
  const CJobFileDoc* job = Job();
  for (CRecord* record : m_selection.GetRecords(RecordKind::Polyline)) {
    const auto* line = dynamic_cast<const CPolyRecord*>(record);
    if (!line) continue;
    if (line->IsPolylineRecord()) {
      int position = 0;
      while (CPointRecord* point = line->GetNextPoint(position)) m_selection.SetSelected(*point, true);
    } else if (CPointRecord* start =
                   job ? job->GetPointDatabase().FindPointByName(line->GetStartPointName()) : nullptr) {
      m_selection.SetSelected(*start, true);
    }
  }
}

void CCompoundSelectPointsControl::RefreshSelection() {
  // The points of lines go in first because the count and the map below are both taken from the
  // set; added later, they would be selected but neither counted nor drawn.
  if (m_bIncludeLines) AddPointsOfLines();
  const int count = m_selection.GetCount();
  const TextId summary = m_bIncludeLines ? kLinesAndPointsChosen : kPointsChosen;
  const QString text = count == 0   ? LoadResourceString(kNoneChosen)
                       : count == 1 ? LoadResourceString(kOneChosen)
                                    : FormatResourceToString(summary, count);
  SetDlgItemText(kSummary, text);

  m_map.ClearPreviewAndRedraw(true);
  for (CRecord* record : m_selection.GetRecords()) {
    if (CPointRecord* point = AsPoint(record)) {
      m_map.AddPreviewPoint(*point);
    } else if (const auto* line = dynamic_cast<const CPolyRecord*>(record)) {
      m_map.AddPreviewSet(*line, kPreviewLine, kPreviewLineWidth);
    }
  }
  m_map.ZoomToPreviewExtents(false);
}

// False covers three cases: the chooser was left without OK, no job is open, or no stored point
// lies on the layer. A point that was selected already still counts as added, so a layer whose two
// points are both in the set gives true.
bool SelectPointsOfLayer(bool reportNone, CSelection& set, bool offerReservedLayer) {
  CImportChooseLayer chooser(JobHandle::OpenJob(), kLayerTitle);
  chooser.OfferReferenceLayer(offerReservedLayer);
  if (chooser.DoModal() != DialogResult::Ok) return false;
  int added = 0;
  if (const CJobFileDoc* job = Job()) {
    for (CPointRecord* point : job->GetPointDatabase().Points()) {
      if (point->IsTemporary() || point->GetLayerId() != chooser.m_layerId) continue;
      set.SetSelected(*point, true);
      ++added;
    }
  }
  if (added > 0) return true;
  if (reportNone) MessageBoxById(kNoneOnLayer);
  return false;
}

// Sorts the points into three lists in one pass and acts on them afterwards, so that one message
// covers them together. A refusal returns false with the set unchanged; otherwise the set may lose
// points and true is returned, even when no point is left in it.
bool CheckTransformPointSet(CSelection& set, const QString& referencePointName) {
  NameList derived;
  NameList locked;
  NameList withoutPosition;
  for (CRecord* record : set.GetRecords(RecordKind::Point)) {
    const CPointRecord* point = AsPoint(record);
    if (!point) continue;
    // Names are compared without regard to case, so a reference given as cp1 matches the point
    // CP1. It is excused from the derived and locked checks but not from the need for a position.
    const bool isReference = point->GetName().compare(referencePointName, Qt::CaseInsensitive) == 0;
    if (!isReference && IsCalibrationCriticalFlag(GetPointDisplayFlags(*point))) derived.Add(point->GetName());
    // An averaged point is held where the mean of its measurements puts it.
    if (!isReference && point->IsKeyinClass1()) locked.Add(point->GetName());
    if (!point->HasHorizontal()) withoutPosition.Add(point->GetName());
  }
  // This comes before any point is taken out, so a refused set keeps its points without a
  // position. One point can be in both lists, and the combined text may then name it twice.
  if (!derived.IsEmpty() || !locked.IsEmpty()) {
    PlayFeedbackSound(FeedbackSound::Error);
    const QString text = !derived.IsEmpty() && !locked.IsEmpty()
                             ? FormatResourceToString(kDerivedAndLocked, derived.Text(), locked.Text())
                         : !derived.IsEmpty() ? FormatResourceToString(kDerived, derived.Text())
                                              : FormatResourceToString(kLocked, locked.Text());
    MessageBoxTextType(text, MessageStyle::Error);
    return false;
  }
  if (!withoutPosition.IsEmpty()) {
    PlayFeedbackSound(FeedbackSound::Warning);
    MessageBoxTextType(FormatResourceToString(kWithoutPosition, withoutPosition.Text()), MessageStyle::Information);
    // The message may cut its names at five, so the points are found again by the same test rather
    // than from the list.
    for (CRecord* record : set.GetRecords(RecordKind::Point)) {
      if (const CPointRecord* point = AsPoint(record); point && !point->HasHorizontal())
        set.SetSelected(*record, false);
    }
  }
  return true;
}

void DDX_CompoundSelection(CDataExchange& dx, ControlId id, CCompoundSelectPointsControl& row, CSelection& selection) {
  AttachCompoundControl(dx, id, row);
  if (dx.IsSaving()) {
    // The row's set is copied before the question on critical points, because the question is
    // about the new set; a refusal fails the exchange with the selection already replaced.
    selection = row.GetSelection();
    if (!ConfirmCriticalPointsChange(GetJobDocument()->GetCurrentSetup(), selection, row.m_bCheckCriticalPoints)) {
      dx.PrepareCtrl(id);
      dx.Fail();
    }
  } else {
    // A screen that keeps no selection of its own leaves the row its set.
    if (selection.IsAttached()) row.GetSelection() = selection;
    row.RefreshSelection();
  }
  row.ExchangeWithin(dx);
}

}  // namespace corvane
