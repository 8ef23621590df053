/*
 * Runs the dialog in which job points, lines, roads, map locations or base-map features are
 * picked, and the map control inside it that draws what has been chosen. One mode value, a set of
 * bits, goes to both and decides what can be tapped, what is drawn and when the dialog ends. A tap
 * reaches the dialog as a map notification, which a handler set in the constructor passes to a
 * method for that kind of pick. That method records the pick in the dialog's members, which the
 * caller reads afterwards, and in the map's chosen items, which the next paint shows. The dialog
 * closes from the tap itself in the modes that choose one, two or three things, and otherwise from
 * OnOK.
 */
#include "corvane/controls/map/choose_from_map.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "corvane/core/plan_extents.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/basemaps/basemap_set.h"
#include "corvane/map/map_scene.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/scene_builder.h"
#include "corvane/map/scene_painter.h"
#include "corvane/roads/road_record.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/screen_metrics.h"
#include "geometry/view_transformer.h"

namespace corvane {
namespace {

using namespace choose_mode;

constexpr DialogId kLayout{1861};
constexpr ControlId kMap{469};
constexpr IconId kMarkerIcon{1787};

constexpr TextId kPickPointTitle{2923};
constexpr TextId kPickLineTitle{3298};
constexpr TextId kPickAlignmentTitle{2466};
constexpr TextId kPickRoadTitle{1511};
constexpr TextId kShowTitle{2131};
constexpr TextId kPickTwo{1520};
constexpr TextId kPickThree{1675};
constexpr TextId kPickSomePoints{1867};
constexpr TextId kListNamePrefix{6200};
constexpr unsigned kPickPointHelp = 146;

constexpr std::size_t kTwo = 2;
constexpr std::size_t kThree = 3;

/// The corner of a point's marker lies this far left of and above the point.
constexpr int kMarkerOffset = 8;
constexpr int kPathWidth = 3;
constexpr int kChosenLineWidth = 3;
constexpr int kHighlightedRoadWidth = 5;
constexpr int kLocationMarkSize = 8;
constexpr qsizetype kMaxLineName = 256;

/// A polyline's name is held to 256 characters; a longer one ends with an ellipsis.
QString LimitLineName(const QString& name) {
  const QString ellipsis = "...";
  // The ellipsis counts towards the limit: a name of 300 characters keeps its first 253 and gains
  // three dots, which makes 256. A name of exactly 256 is left whole.
  return name.size() > kMaxLineName ? name.left(kMaxLineName - ellipsis.size()) + ellipsis : name;
}

CPointRecord* FindPoint(const QString& name) {
  const CJobFileDoc* job = GetJobDocumentSettings();
  // Null stands both for no open job and for no point of that name.
  return job ? job->GetPointDatabase().FindPointByName(name) : nullptr;
}

/// Every point of a polyline through points, or the start point of an alignment.
std::vector<CPointRecord*> PointsOf(const CPolyRecord& line) {
  std::vector<CPointRecord*> points;
  // An alignment knows its start point by name only, so the point is looked up in the job; the
  // result is empty when it is not found.
  if (CChooseFromMap::IsPolylineRecord(line)) {
    int position = 0;
    while (CPointRecord* point = line.GetNextPoint(position)) points.push_back(point);
  } else if (CPointRecord* start = FindPoint(line.GetStartPointName())) {
    points.push_back(start);
  }
  return points;
}

}  // namespace

CChooseMapControl::CChooseMapControl(std::uint32_t mode) : m_mode(mode) {
  // The choose_mode bits are map_pick bits under other names, so the mode serves as the pick mask
  // without translation.
  SetPickMask(mode);
  SetResetRatherThanZoom(true);
  if (Has(kBasemapPoints | kBasemapLines | kBasemapVertices)) m_options.showBasemaps = true;
}

void CChooseMapControl::RestoreLastView() {
  if (!m_pendingCentrePoint) {
    CPreviewMapCtrl::RestoreLastView();
    return;
  }
  // The point is shown at the scale of the whole job.
  ResetView();
  // The exchange clears the pending point, so it is used once and a later restore goes to the base
  // class. Centring has to follow ResetView, which would otherwise replace the centred view.
  CentreOnPoint(std::exchange(m_pendingCentrePoint, nullptr));
}

void CChooseMapControl::GetPreviewExtents(PlanExtents& extents) const {
  // What the caller or a tap has already chosen counts towards the extents, but only in modes with
  // kChooseOne.
  if (Has(kChooseOne)) {
    if (Has(kPoints)) {
      for (const CPointRecord* point : m_chosenPoints) point->AddToExtents(extents);
    }
    if (Has(kPolylines | kAlignments) && !m_chosenPolyline.IsEmpty()) m_chosenPolyline.AddToExtents(extents);
    if (Has(kRoad) && m_highlightedRecord) m_highlightedRecord->AddToExtents(extents);
  }
  CPreviewMapCtrl::GetPreviewExtents(extents);
}

void CChooseMapControl::DrawMap(QPainter& painter) {
  if (Has(kChooseOne) && Has(kPoints)) DrawChosenPoints(painter);

  SceneLayer marks;
  SceneBuilder builder(m_view, m_mapRect, m_options, {});
  if (Has(kChooseOne) && Has(kPolylines | kAlignments) && !Has(kChooseMany) && !m_chosenPolyline.IsEmpty()) {
    builder.AddPolyline(marks, m_chosenPolyline, map_colours::kRed, kChosenLineWidth);
  }
  // OnRecordTapped stores whatever record the map reports, so the kind is checked before the
  // static_cast, which checks nothing itself.
  if (Has(kChooseOne) && Has(kRoad) && m_highlightedRecord && m_highlightedRecord->GetType() == RecordKind::Road) {
    builder.AddRoad(marks, static_cast<const CRoadRecord&>(*m_highlightedRecord), map_colours::kRed,
                    kHighlightedRoadWidth);
  }
  MapScene scene;
  ScenePainter(painter, scene).Paint(marks, {});

  // Locations have no mark of their own on the map, so those chosen are marked whatever chose them.
  if (Has(kLocation | kBasemapVertices)) DrawChosenLocations(painter);
  if (Has(kBasemapPoints | kBasemapLines)) DrawChosenElements(painter);
  CPreviewMapCtrl::DrawMap(painter);
}

void CChooseMapControl::DrawChosenPoints(QPainter& painter) const {
  const QPixmap marker = framework::LoadSmallIcon(m_markerIcon);
  const CPointRecord* previous = nullptr;
  painter.setPen(QPen(Qt::black, kPathWidth * framework::ScreenScaleFactor()));
  for (const CPointRecord* point : m_chosenPoints) {
    // A point without a horizontal position gets no marker, and the path passes over it: with A, B
    // and C chosen and B lacking a position, the line runs from A straight to C.
    if (!point->HasHorizontal()) continue;
    const QPoint at = m_view.WorldToDevice(point->GetEasting(), point->GetNorthing());
    painter.drawPixmap(at - QPoint(kMarkerOffset, kMarkerOffset), marker);
    if (previous) painter.drawLine(m_view.WorldToDevice(previous->GetEasting(), previous->GetNorthing()), at);
    previous = point;
  }
}

void CChooseMapControl::DrawChosenLocations(QPainter& painter) const {
  painter.save();
  // Exclusive-or with white inverts the pixels under the outline, so it shows on light and dark
  // maps alike; the red fill flips only the red channel. The save and restore around it keep this
  // mode from leaking into later drawing.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(Qt::red);
  for (const CPoint2D& location : m_chosenLocations) {
    const QPoint at = m_view.WorldToDevice(location.x(), location.y());
    painter.drawRect(
        QRect(at - QPoint(kLocationMarkSize / 2, kLocationMarkSize / 2), QSize(kLocationMarkSize, kLocationMarkSize)));
  }
  painter.restore();
}

void CChooseMapControl::DrawChosenElements(QPainter& painter) const {
  const CBasemapSet* basemaps = GetBasemapSet();
  if (!ShowsBasemaps() || !basemaps || m_chosenElements.empty()) return;
  // The view of the whole control, as the base maps' own picture is drawn.
  const auto [west, north] = m_view.DeviceToWorld(0, 0);
  const auto [east, south] = m_view.DeviceToWorld(width(), height());
  geometry::CGeomTransformer view;
  // Device coordinates start at the top left, so the first corner gave west and north and the
  // opposite one east and south. Reset takes them in the order west, east, south, north.
  view.Reset(platform::CRect(0, 0, width(), height()), {west, east, south, north});
  painter.save();
  for (const geometry::CCADElement* element : m_chosenElements) {
    std::ignore = basemaps->DrawElement(painter, view, *element, true);
  }
  painter.restore();
}

CChooseFromMap::CChooseFromMap(std::uint32_t mode, bool withOkCancel, Window* parent)
    : CDialogCE(kLayout, parent), m_map(mode), m_nMode(mode) {
  if (withOkCancel) {
    ShowOkCancelButtons();
    ShowCancelButton();
  }
  m_map.m_markerIcon = kMarkerIcon;
  if (CJobFileDoc* job = GetJobDocumentSettings()) m_selection.Attach(job->GetRecordDatabase());
  OnMessage(CMapCtrl::kMsgMapNotify, [this](Param notify, Param) {
    const auto& pick = *notify.As<const CMapCtrl::MapNotify*>();
    switch (pick.code) {
      case CMapCtrl::PickCode::Point:
        if (CPointRecord* point = AsPoint(pick.record)) OnPointTapped(*point);
        break;
      case CMapCtrl::PickCode::Line:
        if (auto* line = dynamic_cast<CPolyRecord*>(pick.record)) OnLineTapped(*line);
        break;
      case CMapCtrl::PickCode::Road:
        if (pick.record) OnRecordTapped(*pick.record);
        break;
      case CMapCtrl::PickCode::Location:
        // The tolerance must be set before the call below, which compares the new location with
        // the earlier ones by it.
        m_locationTolerance = {pick.toleranceEast, pick.toleranceNorth};
        OnLocationTapped({pick.east, pick.north});
        break;
      case CMapCtrl::PickCode::BasemapFeature:
        if (pick.element && pick.basemap) OnBasemapFeatureTapped(*pick.element, *pick.basemap);
        break;
      default:
        break;
    }
    return 0;
  });
}

void CChooseFromMap::SetRecordToShow(const CRecord& record) {
  // Only a point can be centred on; any other record leaves the opening view as it was. The call
  // has to come before the map restores its view.
  if (const CPointRecord* point = AsPoint(&record)) m_map.SetPendingCentrePoint(point);
}

bool CChooseFromMap::IsPolylineRecord(const CRecord& record) {
  const auto* line = dynamic_cast<const CPolyRecord*>(&record);
  // An alignment may be held in a CPolyRecord too, so the cast alone does not settle it.
  return line && line->IsPolylineRecord();
}

void CChooseFromMap::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMap, m_map);
}

void CChooseFromMap::OnInitDialog() {
  ChooseTitle();
  CDialogCE::OnInitDialog();
  // Handed over as the dialog opens, not in the constructor, so that whatever the caller put into
  // m_selection in between is included.
  m_map.GetSelection() = m_selection;
  if (m_bOfferSnapping) m_map.SetOfferSnapping(true);
}

void CChooseFromMap::ChooseTitle() {
  if (!m_strTitle.isEmpty()) {
    SetWindowText(m_strTitle);
    return;
  }
  // The first match wins, so a mode with both kPoints and kPolylines is titled for points. With no
  // match the window text stays untouched.
  const auto title = [this]() -> std::optional<TextId> {
    if (Has(kPoints) || m_nMode == kBasemapPoints) return kPickPointTitle;
    if (Has(kPolylines) || m_nMode == kBasemapLines) return kPickLineTitle;
    if (Has(kAlignments)) return kPickAlignmentTitle;
    if (Has(kRoad)) return kPickRoadTitle;
    if (m_nMode == kShowOnly) return kShowTitle;
    return std::nullopt;
  }();
  if (Has(kPoints) || m_nMode == kBasemapPoints) SetHelpId(kPickPointHelp);
  if (title) SetWindowText(LoadResourceString(*title));
}

void CChooseFromMap::OnPointTapped(CPointRecord& point) {
  // A tap that takes a point out of the selection is not a pick as well: it returns before
  // m_pPickedPoint changes.
  if (Has(kPolylines | kAlignments) && DeselectLinePoint(point)) return;
  // Only an immediate repeat is dropped: taps on A, A, B, A leave A, B, A.
  if (&point == m_pPickedPoint) return;
  m_pPickedPoint = &point;
  // These bits are tested rather than kChooseOne because kPolylineOfPoints carries both kChooseOne
  // and kChooseMany, and its first tap must not end the dialog.
  if (Has(kChooseThree | kChooseTwo | kChooseMany)) {
    m_map.m_chosenPoints.push_back(&point);
    EndWhenEnoughChosen(m_map.m_chosenPoints.size());
  } else {
    EndDialog(DialogResult::Ok);
  }
  m_map.update();
}

bool CChooseFromMap::DeselectLinePoint(CPointRecord& point) {
  // Needs both a selected point and a selected line that runs through it. Otherwise the result is
  // false and the tap goes on as an ordinary pick. The line itself stays selected.
  if (!m_selection.Contains(point)) return false;
  for (CRecord* record : m_selection.GetRecords(RecordKind::Polyline)) {
    const auto* line = dynamic_cast<const CPolyRecord*>(record);
    if (!line) continue;
    const std::vector<CPointRecord*> points = PointsOf(*line);
    if (std::ranges::find(points, &point) == points.end()) continue;
    m_selection.SetSelected(point, false);
    return true;
  }
  return false;
}

void CChooseFromMap::OnLineTapped(CPolyRecord& line) {
  // With kChooseMany neither polyline is filled by a tap; m_polyline is then left for
  // BuildPolylineFromPoints.
  if (!Has(kChooseMany)) {
    m_polyline.ShareData(line);
    m_map.m_chosenPolyline.ShareData(line);
  }
  if (Has(kChooseOne)) {
    EndDialog(DialogResult::Ok);
    return;
  }
  if (Has(kPoints)) SelectPointsOf(line);
  m_map.update();
}

void CChooseFromMap::SelectPointsOf(const CPolyRecord& line) {
  for (CPointRecord* point : PointsOf(line)) m_selection.SetSelected(*point, true);
}

void CChooseFromMap::OnRecordTapped(CRecord& record) {
  m_pPickedRecord = &record;
  m_map.m_highlightedRecord = &record;
  if (Has(kChooseOne)) EndDialog(DialogResult::Ok);
  m_map.update();
}

void CChooseFromMap::OnLocationTapped(const CPoint2D& location) {
  // Updated by each tap, even one that removes a location below.
  m_ptPicked = location;
  auto& chosen = m_map.m_chosenLocations;
  if (Has(kChooseOne)) {
    chosen = {location};
    EndDialog(DialogResult::Ok);
    return;
  }
  // Two taps on one spot never land on the same coordinates: within the pick radius counts as the same location.
  const auto same = std::ranges::find_if(chosen, [&](const CPoint2D& other) {
    return std::abs(other.x() - location.x()) <= m_locationTolerance.x() &&
           std::abs(other.y() - location.y()) <= m_locationTolerance.y();
  });
  // A second tap removes the location. With a tolerance of 2 each way and a location at (100, 50),
  // a tap at (101.5, 51) removes it, while one at (103, 50) adds another.
  if (same != chosen.end()) {
    chosen.erase(same);
  } else {
    chosen.push_back(location);
    EndWhenEnoughChosen(chosen.size());
  }
  m_map.update();
}

void CChooseFromMap::OnBasemapFeatureTapped(const geometry::CCADElement& element, CBasemap& basemap) {
  m_pPickedElement = &element;
  m_pPickedElementLayer = &basemap;
  auto& chosen = m_map.m_chosenElements;
  if (Has(kChooseOne)) {
    chosen = {&element};
    EndDialog(DialogResult::Ok);
    return;
  }
  // Features are compared by address, so unlike locations they need no tolerance.
  if (const auto same = std::ranges::find(chosen, &element); same != chosen.end()) {
    chosen.erase(same);
  } else {
    chosen.push_back(&element);
    EndWhenEnoughChosen(chosen.size());
  }
  m_map.update();
}

void CChooseFromMap::EndWhenEnoughChosen(std::size_t chosen) {
  // The count is of what is held now, not of taps: with kChooseTwo, tapping location a, a again, b
  // and c gives counts of 1, 0, 1 and 2, and the dialog ends at c.
  if ((Has(kChooseThree) && chosen == kThree) || (Has(kChooseTwo) && chosen == kTwo)) EndDialog(DialogResult::Ok);
}

void CChooseFromMap::OnOK() {
  // Modes for two or three things close through EndWhenEnoughChosen, which does not come through
  // here. Pressing OK in them therefore only shows what is still to be picked.
  if (Has(kChooseTwo)) {
    MessageBoxById(kPickTwo);
    return;
  }
  if (Has(kChooseThree)) {
    MessageBoxById(kPickThree);
    return;
  }
  if (Has(kChooseMany) && Has(kPoints)) {
    if (m_map.m_chosenPoints.empty()) {
      MessageBoxById(kPickSomePoints);
      return;
    }
    // Built before the dialog ends, so that the caller finds the finished line in m_polyline.
    BuildPolylineFromPoints();
  }
  EndDialog(DialogResult::Ok);
}

void CChooseFromMap::BuildPolylineFromPoints() {
  const auto& points = m_map.m_chosenPoints;
  m_polyline.RemoveAllSegments();
  // A single point has no pair to join, so it becomes a point segment, and the return leaves the
  // line's name as it was. OnOK has already turned away an empty list.
  if (points.size() == 1) {
    m_polyline.AppendSegment(std::make_unique<CPointSegment>(*points.front()));
    return;
  }
  QStringList ends;
  for (std::size_t i = 1; i < points.size(); ++i) {
    m_polyline.AppendSegment(std::make_unique<CLineSegment>(*points[i - 1], *points[i]));
    // Each segment adds both its ends, so inner points are named twice: A, B and C give two
    // segments and the name part "A,B,B,C" after the prefix.
    ends << points[i - 1]->GetName() + u',' + points[i]->GetName();
  }
  m_polyline.SetName(LimitLineName(LoadResourceString(kListNamePrefix) + u' ' + ends.join(u',')));
}

}  // namespace corvane
