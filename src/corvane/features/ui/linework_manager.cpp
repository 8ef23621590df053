/*
 * Shows the open feature lines of the job, one row for each drawn line and one for each start that
 * has no polyline yet. `FillList` walks the nodes of each feature and hands every start whose
 * point exists to `AddLineRow` or `AddStartRow`. Rows of drawn lines carry a pointer to their
 * polyline, from which `GetSelectedLine` decides whether the view button is enabled and what
 * `OnView` opens. These pointers last only as long as the linework they were read from, so the
 * list is filled again after the settings dialog.
 */
#include "corvane/features/ui/linework_manager.h"

#include "corvane/curves/ui/polyline_editor.h"
#include "corvane/document/job_document.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/ui/feature_icons.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/settings/ui/program_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/dialog_messages.h"

namespace corvane {
namespace {

using Node = CEachOngoingFeature_Processed;
using enum LineworkAction;

constexpr DialogId kLayout{21082};
constexpr ControlId kLines{539};
constexpr ControlId kView{3769};

constexpr TextId kArcFromTangentOpen{6578};
constexpr TextId kArcThroughPointsOpen{6579};
constexpr TextId kEnd{6580};
constexpr TextId kStart{6581};
constexpr TextId kNewArc{6583};
constexpr TextId kLineOpen{6587};
constexpr QStringView kUnknown = u"---";

/// The images of the list, in the order they are added.
enum Image { kPointImage = 0, kLineImage = 1, kPolygonImage = 2, kUnknownImage = 3 };

const CPointRecord* PointOf(const CCorvaneDoc& job, const Node& node) {
  return job.GetPointDatabase().FindPointById(node.pointId);
}

// Null both when the job has no library and when the library lacks the code; the functions that
// take a definition accept null.
const CKdlFeatureDefinition* DefinitionOf(const JobFeatures& features, const CKdlFeatureOnMap& feature) {
  const CKdlData* library = features.Library();
  return library ? library->LookupFeature(feature.GetCode()) : nullptr;
}

// The results are icon positions, so they hold only while `OnInitDialog` adds the icons in the
// order of `Image`.
int ImageOf(const CKdlFeatureDefinition* definition) {
  switch (definition ? definition->type : FeatureType::NotInLibrary) {
    case FeatureType::Point:
      return kPointImage;
    case FeatureType::Line:
      return kLineImage;
    case FeatureType::Polygon:
      return kPolygonImage;
    default:
      return kUnknownImage;
  }
}

/// Where a drawn line stands: the status of its last point, else the arc that is open.
QString LineState(const Node& start) {
  // The status lies with the end of the chain, so the successors are followed there first.
  const Node* last = &start;
  while (last->successor) last = last->successor;
  if (last->status != TextId{0}) return LoadResourceString(last->status);
  // The walk goes back from the node before the last, and the nearest arc code decides. StartArc,
  // None, None gives the open tangent arc; StartArc, EndArc, None meets the EndArc first and gives
  // the open line. A line of one node has no predecessor and is simply open.
  for (const Node* node = last->predecessor; node; node = node->predecessor) {
    if (node->code == NewArc) return LoadResourceString(kArcThroughPointsOpen);
    if (node->code == StartArc) return LoadResourceString(kArcFromTangentOpen);
    if (node->code == EndOnArc || node->code == EndArc) break;
  }
  return LoadResourceString(kLineOpen);
}

// Judges a start without a polyline by its own code. With no command the definition decides: an
// unknown code counts as an open line, a line feature as a start, and anything else shows "---".
QString UndrawnState(const Node& start, const CKdlFeatureDefinition* definition) {
  switch (start.code) {
    case Start:
      return LoadResourceString(kStart);
    case NewArc:
      return LoadResourceString(kNewArc);
    case JoinToPoint:
      return LoadResourceString(kEnd);
    case None:
      if (!definition) return LoadResourceString(kLineOpen);
      if (definition->IsLine()) return LoadResourceString(kStart);
      break;
    default:
      break;
  }
  return kUnknown.toString();
}

/// How the library names the feature: its description, or its code where it has none; "---" for a code it lacks.
QString FeatureName(const CKdlFeatureDefinition* definition) {
  if (!definition) return kUnknown.toString();
  const QString description = definition->description.trimmed();
  return description.isEmpty() ? definition->code : description;
}

}  // namespace

CKdlAutoLineworkMgr::CKdlAutoLineworkMgr(const JobHandle& job, Window* parent)
    : CDialogCE(kLayout, parent), m_job(job) {
  ShowSettingsButton();
  OnNotify(kLines, Notification::Select, [this] { UpdateViewButton(); });
  OnNotify(kLines, Notification::DoubleClick, [this] { OnView(); });
  OnClick(kView, [this] { OnView(); });
  OnClick(kIdSettings, [this] { OnSettings(); });
}

void CKdlAutoLineworkMgr::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // Must be set before `FillList`, which uses it to choose images and to hide the first column.
  m_hasLibraryFile = m_job.Document().HasFeatureLibrary();
  auto& list = Item<CEasyListCtrl>(kLines);
  if (m_hasLibraryFile) {
    // In the order of Image.
    for (const FeatureType type : {FeatureType::Point, FeatureType::Line, FeatureType::Polygon}) {
      CKdlFeatureDefinition kind;
      kind.type = type;
      list.AddIcon(GetFeatureKindIcon(&kind));
    }
    list.AddIcon(GetFeatureKindIcon(nullptr));
  }
  FillList();
  UpdateViewButton();
}

// Rebuilds all rows, so a selection does not survive it. A start whose point is not in the
// database is passed over here, which lets both row functions use the start's point without a null
// check.
void CKdlAutoLineworkMgr::FillList() {
  Item<CEasyListCtrl>(kLines).DeleteAllItems();
  for (const auto& feature : m_job.Features().OpenLines().Features()) {
    for (const auto& node : feature->Nodes()) {
      if (!node->start || !PointOf(m_job.Document(), *node)) continue;
      // A drawn line is listed from the head of its chain only; a later start within the same
      // chain gets no second row.
      if (node->polyline && !node->predecessor) AddLineRow(*feature, *node);
      if (!node->polyline) AddStartRow(*feature, *node);
    }
  }
  Item<CEasyListCtrl>(kLines).AutoSizeColumns();
  // Without a library file there are no names or images to show, so the first column is closed.
  // This has to follow the automatic sizing, which would open it again.
  if (!m_hasLibraryFile) Item<CEasyListCtrl>(kLines).SetColumnWidth(0, 0);
}

// Builds the point list along the chain: start 1 followed by point 2 that joins to 7 reads
// "1,2-7". A later node whose point is gone is left out together with its join.
void CKdlAutoLineworkMgr::AddLineRow(const CKdlFeatureOnMap& feature, const Node& start) {
  const CKdlFeatureDefinition* definition = DefinitionOf(m_job.Features(), feature);
  QString points = PointOf(m_job.Document(), start)->GetName();
  for (const Node* node = start.successor; node; node = node->successor) {
    const CPointRecord* point = PointOf(m_job.Document(), *node);
    if (!point) continue;
    points += u',' + point->GetName();
    if (node->code == JoinToPoint) points += u'-' + node->target;
  }
  auto& list = Item<CEasyListCtrl>(kLines);
  // Each row is inserted at position 0, so features met later stand higher. An image of -1 stands
  // for none.
  const int row = list.InsertItem(0, FeatureName(definition), m_hasLibraryFile ? ImageOf(definition) : -1);
  list.SetItemText(row, 1, feature.GetKey());
  list.SetItemText(row, 2, LineState(start));
  list.SetItemText(row, 3, points);
  // Only the pointer is kept; the row does not own the polyline.
  list.SetItemData(row, Param(start.polyline));
}

// Sets no item data, which is how `GetSelectedLine` tells such a row from a drawn line.
void CKdlAutoLineworkMgr::AddStartRow(const CKdlFeatureOnMap& feature, const Node& start) {
  const CKdlFeatureDefinition* definition = DefinitionOf(m_job.Features(), feature);
  auto& list = Item<CEasyListCtrl>(kLines);
  const int row = list.InsertItem(0, FeatureName(definition), m_hasLibraryFile ? ImageOf(definition) : -1);
  list.SetItemText(row, 1, feature.GetKey());
  list.SetItemText(row, 2, UndrawnState(start, definition));
  list.SetItemText(row, 3, PointOf(m_job.Document(), start)->GetName());
}

CPolyRecord* CKdlAutoLineworkMgr::GetSelectedLine() const {
  const auto& list = Item<CEasyListCtrl>(kLines);
  const int row = list.GetSelectedItem();
  return row >= 0 ? list.GetItemData(row).As<CPolyRecord*>() : nullptr;
}

void CKdlAutoLineworkMgr::UpdateViewButton() {
  EnableDlgItem(kView, GetSelectedLine() != nullptr);
}

void CKdlAutoLineworkMgr::OnView() {
  const CPolyRecord* line = GetSelectedLine();
  // A double click arrives here even on a row without a drawn line, where the button would be
  // disabled.
  if (!line) return;
  CEditPolylinesEditor viewer(m_job, /*readOnly=*/true, this);
  viewer.Load(*line);
  std::ignore = viewer.DoModal();  // the screen keeps or drops its own work either way
}

void CKdlAutoLineworkMgr::OnSettings() {
  CProgramSettings(m_job, settings_pages::kFiles).DoModal();
  // Accepted settings may have drawn the linework anew, which leaves the rows' lines behind.
  FillList();
  // The rows are new, so the button is set again from what is selected now.
  UpdateViewButton();
}

}  // namespace corvane
