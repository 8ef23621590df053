#include "corvane/map/scene_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <numeric>
#include <unordered_set>
#include <utility>

#include "corvane/format/distance_format.h"
#include "corvane/format/highlight_colour.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/quick_access_map.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/spatial/mapping_database.h"
#include "corvane/map/preview_objects.h"
#include "corvane/map/segment_outline.h"
#include "corvane/roads/road_record.h"
#include "corvane/surfaces/dtm.h"
#include "framework/angles.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

constexpr double kArrowWing = 7.0 * std::numbers::pi / 8.0;
constexpr int kShortestArrowLine = 40;
constexpr int kArrowHeadLength = 20;
constexpr int kArrowHeadHalfWidth = 4;
constexpr int kMarksDoubleAboveHeight = 55;
// A quarter and a half of the small icon's side.
constexpr int kStartCircleSize = 4;
constexpr int kEndArrowLength = 8;
/// The pen of roads' centre lines, in pixels.
constexpr int kAlignmentWidth = 3;

int RoundHalfDown(double value) {
  return static_cast<int>(std::ceil(value - 0.5));
}

void AddStrokes(SceneLayer& layer, PolylineBatch& batch, ColorRef colour, int width) {
  batch.Flush();
  for (QPolygon& polyline : batch.Take()) {
    layer.items.emplace_back(scene::Stroke{std::move(polyline), colour, width});
  }
}

/// The direction in which a polyline arrives at its end; unset when every vertex coincides with the last, or when
/// the polyline is a single point and has no segment to arrive along.
double ArrivalDirection(const CPolyRecord& polyline) {
  const auto segments = polyline.HorizontalSegments();
  if (segments.empty()) return kUnset;
  const CSegment& last = *segments.back();
  const CLocation end = last.GetEndLocation();
  if (last.IsHorizontalCurve()) return last.GetEndDirection();
  for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
    const Inverse inverse = (*segment)->GetStartLocation().InverseTo(end);
    if (IsSet(inverse.direction) && !(*segment)->GetStartLocation().HorizontalEquals(end)) return inverse.direction;
  }
  return kUnset;
}

/// The world corners of the map rectangle: top left and bottom right.
std::pair<CLocation, CLocation> WorldCorners(const CViewTransform& view, QRect mapRect) {
  const auto [west, north] = view.DeviceToWorld(mapRect.left(), mapRect.top());
  const auto [east, south] = view.DeviceToWorld(mapRect.left() + mapRect.width(), mapRect.top() + mapRect.height());
  return {CLocation(west, north), CLocation(east, south)};
}

}  // namespace

/// What the point pass reads of a point, with as few look-ups in the job as a stored point allows.
struct PointFacts {
  const CPointRecord* point;
  CLocation location;
  bool notable;  ///< design and staked points, and those the survey rests on, are drawn first
  const CSurveyFileRecordPointMetaData* metaData = nullptr;
  bool referenced = false;  ///< the survey rests on it: labelled whatever its cell says
};

/// What the point pass works in, kept from one redraw to the next by the thread that makes them: a redraw of a large
/// job needs as much as the last, and memory fresh from the system cost it more than the points' reading.
struct PointPassBuffers {
  using AddressEntry = std::pair<std::uintptr_t, std::size_t>;
  /// What the later links of the points' chains need of the earlier, by step.
  struct Chain {
    const CJobFileDoc* job = nullptr;  ///< none for a temporary point, whose facts are complete after the first
    const CSurveyFileRecordPointReduction* reduction = nullptr;
  };

  std::vector<CPointRecord*> inView;
  std::vector<AddressEntry> entries;
  std::vector<AddressEntry> sorted;
  /// The places of the points in view, in the order of their addresses.
  std::vector<std::size_t> order;
  std::vector<Chain> chains;
  /// By the places of the points in view.
  std::vector<PointFacts> facts;
};

namespace {

/// The buffers of the last point pass on this thread. A pass takes them and gives them back, so one that another starts
/// meanwhile works in its own.
thread_local PointPassBuffers t_pointPassBuffers;

PointFacts FactsOf(const CPointRecord& point) {
  const CJobFileDoc* job = point.GetOwnerDocument();
  if (point.IsTemporary() || !job) {
    return {&point, point.GetGridLocation(), point.IsDesignPoint() || point.IsStaked()};
  }
  const auto* metaData = point.GetMetaDataRecord();
  const auto* reduction = metaData ? job->FindRecord<CSurveyFileRecordPointReduction>(metaData->m_reduction) : nullptr;
  if (!reduction) return {&point, CLocation::InitNull(), false};
  return {&point, CLocation(reduction), reduction->m_pointFlags.testAnyFlags(PointFlag::Design | PointFlag::Staked),
          metaData};
}

/// How many points ahead of its labels' copy a point's texts are asked for, and before them its metadata record, which
/// holds them.
constexpr std::size_t kLabelTextsAhead = 8;
constexpr std::size_t kMetaDataAhead = 2 * kLabelTextsAhead;

/// Asks for the records and texts that the labels of the points ahead will copy, which would otherwise wait on memory
/// for each: the points come by place, and their records and texts lie in the order in which they were stored. The
/// count of a text lies beside its characters.
void PrefetchLabelTexts(const std::vector<PointFacts>& facts, std::size_t index) {
  if (index + kMetaDataAhead < facts.size()) {
    if (const auto* metaData = facts[index + kMetaDataAhead].metaData) {
      __builtin_prefetch(&metaData->m_pointName);
      __builtin_prefetch(&metaData->m_pointDescription);
    }
  }
  if (index + kLabelTextsAhead >= facts.size()) return;
  if (const auto* metaData = facts[index + kLabelTextsAhead].metaData) {
    __builtin_prefetch(metaData->m_pointName.constData());
    __builtin_prefetch(metaData->m_pointDescription.constData());
  }
}

}  // namespace

namespace {

/// The places of the points in `buffers.order`, in the order of the points' addresses: a radix sort of a byte at a
/// time, which takes a fraction of a comparison sort's time for the tens of thousands of points of a view.
void SortByAddress(const std::vector<CPointRecord*>& points, PointPassBuffers& buffers) {
  using Entry = PointPassBuffers::AddressEntry;
  std::vector<Entry>& entries = buffers.entries;
  std::vector<Entry>& sorted = buffers.sorted;
  entries.clear();
  for (std::size_t index = 0; index < points.size(); ++index) {
    entries.emplace_back(reinterpret_cast<std::uintptr_t>(points[index]), index);
  }
  sorted.resize(entries.size());
  constexpr int kDigitBits = 8;
  constexpr std::uintptr_t kDigitMask = (1U << kDigitBits) - 1;
  for (int shift = 0; shift < std::numeric_limits<std::uintptr_t>::digits; shift += kDigitBits) {
    std::array<std::size_t, kDigitMask + 2> starts{};
    for (const Entry& entry : entries) ++starts[((entry.first >> shift) & kDigitMask) + 1];
    // A byte that every address shares leaves the order as it is.
    if (std::ranges::find(starts, entries.size()) != starts.end()) continue;
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    for (const Entry& entry : entries) sorted[starts[(entry.first >> shift) & kDigitMask]++] = entry;
    entries.swap(sorted);
  }
  buffers.order.clear();
  for (const Entry& entry : entries) buffers.order.push_back(entry.second);
}

}  // namespace

namespace {

/// How many points ahead of the one being read the next record of each is asked for: far enough that memory answers
/// before it is read, near enough that the cache still holds it then.
constexpr std::size_t kRecordsAhead = 12;

/// Asks for the line that holds the field and the one after it, which together hold any record's first fields.
void PrefetchAround(const void* field) {
  const auto* bytes = static_cast<const char*>(field);
  __builtin_prefetch(bytes);
  __builtin_prefetch(bytes + 64);
}

}  // namespace

// The points come by place, their records lie in memory in the order in which they were stored: read in that order,
// each record comes from the processor's cache far more often than from memory. A stored point's position lies at the
// end of a chain (the point, its metadata, its reduction), and a point's next link is known only once the last is
// read; so the chains are followed a link at a time for all the points, each link asked for a few points before it
// is read, instead of each point's chain waiting on memory three times in turn.
void SceneBuilder::FactsInViewOf(PointPassBuffers& buffers) const {
  const std::vector<CPointRecord*>& inView = buffers.inView;
  SortByAddress(inView, buffers);
  const std::vector<std::size_t>& order = buffers.order;
  const std::size_t count = order.size();
  std::vector<PointFacts>& facts = buffers.facts;
  facts.resize(count);
  std::vector<PointPassBuffers::Chain>& chains = buffers.chains;
  chains.assign(count, {});

  for (std::size_t step = 0; step < count; ++step) {
    if (step + kRecordsAhead < count) PrefetchAround(inView[order[step + kRecordsAhead]]);
    const CPointRecord& point = *inView[order[step]];
    const CJobFileDoc* job = point.GetOwnerDocument();
    if (point.IsTemporary() || !job) {
      facts[order[step]] = FactsOf(point);
    } else {
      facts[order[step]] = {&point, CLocation::InitNull(), false, point.GetMetaDataRecord()};
      chains[step].job = job;
    }
    if (m_rules.matters) facts[order[step]].referenced = m_rules.matters(point);
  }
  for (std::size_t step = 0; step < count; ++step) {
    if (step + kRecordsAhead < count) {
      if (const auto* ahead = facts[order[step + kRecordsAhead]].metaData) PrefetchAround(&ahead->m_reduction);
    }
    const PointFacts& fact = facts[order[step]];
    if (chains[step].job && fact.metaData) {
      chains[step].reduction =
          chains[step].job->FindRecord<CSurveyFileRecordPointReduction>(fact.metaData->m_reduction);
    }
  }
  for (std::size_t step = 0; step < count; ++step) {
    if (step + kRecordsAhead < count && chains[step + kRecordsAhead].reduction) {
      PrefetchAround(chains[step + kRecordsAhead].reduction);
    }
    PointFacts& fact = facts[order[step]];
    if (chains[step].job) {
      if (const auto* reduction = chains[step].reduction) {
        fact.location = CLocation(reduction);
        fact.notable = reduction->m_pointFlags.testAnyFlags(PointFlag::Design | PointFlag::Staked);
      } else {
        fact.metaData = nullptr;
      }
    }
    fact.notable = fact.notable || fact.referenced;
  }
}

SceneBuilder::SceneBuilder(const CViewTransform& view, QRect mapRect, const MapDisplayOptions& options,
                           SceneRules rules)
    : m_view(view), m_mapRect(mapRect), m_options(options), m_rules(std::move(rules)) {}

void SceneBuilder::ReleaseKeptStorage() {
  t_pointPassBuffers = {};
  SceneLayer::ReleaseKept();
}

SceneLayer SceneBuilder::BuildRecords(const CJobFileDoc& job, const QString& centredPoint) {
  SceneLayer layer = SceneLayer::Recycled();
  layer.items.emplace_back(scene::ResetLabels{map_colours::kRecordLabels});
  AddSurfacePass(layer);
  AddPolylinePass(layer, job);
  AddAlignmentPass(layer, job);
  QuickAccessMap featureLinks;
  if (m_options.showPointFeatureCodes) {
    featureLinks = job.CollectLinkedRecords(RecordType::Feature);
    m_featureLinks = &featureLinks;
  }
  AddPointPass(layer, job, centredPoint);
  m_featureLinks = nullptr;
  return layer;
}

void SceneBuilder::AddSurfacePass(SceneLayer& layer) const {
  if (!m_rules.surface) return;
  // Beside a second surface the first stands out in the line pen.
  if (m_rules.secondSurface) AddSurfaceEdges(layer, *m_rules.secondSurface, map_colours::kThin);
  AddSurfaceEdges(layer, *m_rules.surface, m_rules.secondSurface ? map_colours::kBlack : map_colours::kThin);
}

void SceneBuilder::AddSurfaceEdges(SceneLayer& layer, const CDtm& surface, ColorRef colour) const {
  const auto [topLeft, bottomRight] = WorldCorners(m_view, m_mapRect);
  PolylineBatch batch;
  for (const DTM_LINE* edge : surface.FindLinesInRect(topLeft, bottomRight)) {
    AddClippedLine(batch, *edge->first, *edge->second, m_view);
  }
  AddStrokes(layer, batch, colour, 1);
}

void SceneBuilder::AddPolylinePass(SceneLayer& layer, const CJobFileDoc& job) {
  const auto [topLeft, bottomRight] = WorldCorners(m_view, m_mapRect);
  for (CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
    const auto* polyline = dynamic_cast<const CPolyRecord*>(record);
    if (!polyline || !record->IsInsideRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, true)) continue;
    // A road's centre line is drawn with its road, in the alignment's pen.
    if (!IsShown(*record) || polyline->GetOwnerKind() == PolyOwnerKind::Road) continue;
    AddPolyline(layer, *polyline, polyline->GetColour(), std::max(polyline->GetLineWeight(), 1));
  }
}

void SceneBuilder::AddAlignmentPass(SceneLayer& layer, const CJobFileDoc& job) const {
  const auto [topLeft, bottomRight] = WorldCorners(m_view, m_mapRect);
  for (CRecord* record : job.GetRecordDatabase().Records(RecordKind::Road)) {
    if (!record->IsInsideRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, true) || !IsShown(*record)) continue;
    AddRoad(layer, static_cast<const CRoadRecord&>(*record), map_colours::kAlignment, kAlignmentWidth);
  }
}

void SceneBuilder::AddRoad(SceneLayer& layer, const CRoadRecord& road, ColorRef colour, int width) const {
  const CPolyRecord& alignment = road.GetAlignment();
  if (alignment.HasNoHorizontalSegments()) return;
  // The segments one by one, so that a centre line is not taken for a polyline with its end marks.
  PolylineBatch batch;
  for (const auto& segment : alignment.HorizontalSegments()) AddSegmentOutline(batch, *segment, m_view);
  AddStrokes(layer, batch, colour, width);
}

void SceneBuilder::AddPolyline(SceneLayer& layer, const CPolyRecord& polyline, ColorRef colour, int width,
                               bool preview) {
  if (polyline.HasNoHorizontalSegments()) return;
  PolylineBatch batch;
  for (const auto& segment : polyline.HorizontalSegments()) AddSegmentOutline(batch, *segment, m_view);
  AddStrokes(layer, batch, colour, width);
  // A line begun at one point has no stroke yet; its point stands for it, as on a map that shows only previews.
  if (const CSegment* first = polyline.GetFirstSegment();
      polyline.IsPolylineRecord() && first->GetKind() == SegmentKind::Point && first->GetStartPoint()) {
    AddPoint(layer, {first->GetStartPoint(), first->GetStartLocation(), false}, map_colours::kBlack, false, preview);
  }
  if (polyline.HasDirectionMarkers()) AddDirectionMarks(layer, polyline);
}

void SceneBuilder::AddDirectionMarks(SceneLayer& layer, const CPolyRecord& polyline) const {
  const int factor = m_mapRect.height() > kMarksDoubleAboveHeight ? 2 : 1;
  const int circle = kStartCircleSize * factor;
  const int arrow = kEndArrowLength * factor;

  const CLocation start = polyline.GetFirstSegment()->GetStartLocation();
  if (start.HasPosition()) {
    const QPoint at = m_view.WorldToDevice(start.x, start.y);
    layer.items.emplace_back(scene::Ellipse{
        QRect(at - QPoint(circle / 2, circle / 2), at + QPoint(circle / 2, circle / 2)), map_colours::kMarks});
  }
  const CLocation end = polyline.GetLastSegment()->GetEndLocation();
  const double direction = ArrivalDirection(polyline);
  if (!end.HasPosition() || !IsSet(direction)) return;
  const double angle = mod2PI(direction);
  const QPoint tip = m_view.WorldToDevice(end.x, end.y);
  for (const double wing : {angle - kArrowWing, angle + kArrowWing}) {
    const QPoint to(tip.x() + RoundHalfDown(arrow * std::cos(wing)), tip.y() - RoundHalfDown(arrow * std::sin(wing)));
    layer.items.emplace_back(scene::Stroke{QPolygon({tip, to}), map_colours::kMarks, 1});
  }
}

void SceneBuilder::AddPointPass(SceneLayer& layer, const CJobFileDoc& job, const QString& centredPoint) {
  m_grid.Reset({m_mapRect.right() + 1, m_mapRect.bottom() + 1});
  const auto [topLeft, bottomRight] = WorldCorners(m_view, m_mapRect);
  const CMappingDatabase& mapping = job.GetMappingDatabase();
  PointPassBuffers buffers = std::exchange(t_pointPassBuffers, {});
  std::vector<CPointRecord*>& inView = buffers.inView;
  if (mapping.IsBuilt()) {
    mapping.QueryPoints(topLeft, bottomRight, inView);
  } else {
    inView.clear();
    for (CPointRecord* point : job.GetPointDatabase().Points()) {
      if (point->IsInsideRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y, false)) inView.push_back(point);
    }
  }

  FactsInViewOf(buffers);
  const std::vector<PointFacts>& facts = buffers.facts;

  // Each point in view adds an item: growing the layer as they come would move it and its labels several times.
  layer.items.reserve(layer.items.size() + facts.size() + (centredPoint.isEmpty() ? 0 : 1));
  std::unordered_set<const CPointRecord*> drawnFirst;
  const CPointRecord* centred = centredPoint.isEmpty() ? nullptr : job.GetPointDatabase().FindPointByName(centredPoint);
  if (centred) {
    AddPoint(layer, FactsOf(*centred), map_colours::kCentredPoint, true);
    drawnFirst.insert(centred);
  }
  for (const PointFacts& point : facts) {
    if (!point.notable || point.point == centred || point.point->IsTemporary() || point.point->IsExternalReference()) {
      continue;
    }
    AddPoint(layer, point, map_colours::kNotablePoint, true);
    drawnFirst.insert(point.point);
  }
  for (std::size_t index = 0; index < facts.size(); ++index) {
    PrefetchLabelTexts(facts, index);
    const PointFacts& point = facts[index];
    if (drawnFirst.empty() || !drawnFirst.contains(point.point)) {
      AddPoint(layer, point, map_colours::kBlack, false);
    }
  }
  t_pointPassBuffers = std::move(buffers);
  // The points drawn first get their symbols again, on top of the labels of the others.
  if (!m_rules.symbol) return;
  for (const CPointRecord* point : drawnFirst) {
    const IconId symbol = m_rules.symbol(*point);
    if (symbol.number == 0 || !IsShown(*point) || !point->HasHorizontal()) continue;
    layer.items.emplace_back(scene::Icon{m_view.WorldToDevice(point->GetEasting(), point->GetNorthing()), symbol});
  }
}

void SceneBuilder::AddPoint(SceneLayer& layer, const PointFacts& facts, ColorRef colour, bool bold, bool preview) {
  const CLocation& location = facts.location;
  const CPointRecord& point = *facts.point;
  if (!location.HasPosition()) return;
  // A preview shows its point whatever the map's filters say.
  if (!preview && !IsShown(point)) return;
  scene::Point item{.at = m_view.WorldToDevice(location.x, location.y), .colour = colour, .bold = bold};
  if (m_rules.symbol) item.symbol = m_rules.symbol(point);
  // A point that the survey rests on keeps its labels where another has claimed its cell.
  if (m_options.showPoints && (m_rules.labelEveryPoint || m_grid.Claim(item.at) || facts.referenced)) {
    item.labels = LabelsOf(facts);
  }
  layer.items.emplace_back(std::move(item));
}

QStringList SceneBuilder::LabelsOf(const PointFacts& facts) const {
  const CPointRecord& point = *facts.point;
  const CLocation& location = facts.location;
  QStringList lines;
  const auto* metaData = facts.metaData;
  if (m_options.showPointNames) {
    if (QString name = metaData ? metaData->m_pointName : point.GetName(); !name.isEmpty()) {
      lines.append(std::move(name));
    }
  }
  if (m_options.showPointDescriptions) {
    if (QString description = metaData ? metaData->m_pointDescription : point.GetDescription();
        !description.isEmpty()) {
      lines.append(std::move(description));
    }
  }
  if (m_options.showPointElevations && IsPlausibleValue(location.z)) {
    lines.append(FormatElevation(location.z));
  }
  if (m_options.showPointFeatureCodes && m_featureLinks) {
    if (QString codes = point.GetCodesTextFromMap(*m_featureLinks); !codes.isEmpty()) lines.append(std::move(codes));
  }
  return lines;
}

SceneLayer SceneBuilder::BuildPreview(const PreviewItems& previews, bool previewPointLabels, ColorRef labelBack) {
  SceneLayer layer;
  for (const auto& set : previews.sets) {
    const ColorRef colour = GetHighlightColour(m_rules.isSelected && m_rules.isSelected(*set->m_pSet), set->m_crColour);
    AddPolyline(layer, *set->m_pSet, colour, set->m_nWidth, /*preview=*/true);
  }
  for (const auto& road : previews.roads) {
    AddRoad(layer, *road->m_pRoad, road->m_crColour, road->m_nWidth);
    for (const auto& edge : road->m_elements) AddPolyline(layer, *edge, road->m_crColour, 1, /*preview=*/true);
  }
  AddLines(layer, previews);

  layer.items.emplace_back(scene::ResetLabels{labelBack});
  m_grid.Reset({m_mapRect.right() + 1, m_mapRect.bottom() + 1});
  const MapDisplayOptions mapOptions = m_options;
  m_options.showPointNames = m_options.showPointDescriptions = previewPointLabels;
  for (const auto& point : previews.points) {
    AddPoint(layer, {point->m_pRecord, point->m_pRecord->GetGridLocation(), false}, map_colours::kBlack, true, true);
  }
  m_options = mapOptions;
  for (const auto& point : previews.points) {
    const CLocation location = point->m_pRecord->GetGridLocation();
    if (point->m_icon.number == 0 || !location.HasPosition()) continue;
    layer.items.emplace_back(scene::Icon{m_view.WorldToDevice(location.x, location.y), point->m_icon});
  }

  AddLocations(layer, previews);
  return layer;
}

void SceneBuilder::AddLines(SceneLayer& layer, const PreviewItems& previews) const {
  for (const auto& line : previews.lines) {
    AddPreviewLine(layer, line->m_pSegment->GetStartLocation(), line->m_pSegment->GetEndLocation(), line->m_crColour,
                   line->m_nWidth, line->m_bArrow);
  }
  for (const auto& line : previews.infiniteLines) {
    AddInfiniteLine(layer, line->m_origin, line->m_dDirection, line->m_bBothWays, line->m_crColour, line->m_nWidth);
  }
}

void SceneBuilder::AddLocations(SceneLayer& layer, const PreviewItems& previews) const {
  for (const auto& location : previews.locations) {
    if (!location->m_location.HasPosition()) continue;
    scene::Location item{.at = m_view.WorldToDevice(location->m_location.x, location->m_location.y),
                         .icon = location->m_icon};
    if (m_options.showPointNames && !location->m_strLabel1.isEmpty()) item.labels.append(location->m_strLabel1);
    if (m_options.showPointDescriptions && !location->m_strLabel2.isEmpty()) item.labels.append(location->m_strLabel2);
    if (m_options.showPointElevations && IsPlausibleValue(location->m_location.z)) {
      item.labels.append(FormatElevation(location->m_location.z));
    }
    layer.items.emplace_back(std::move(item));
  }
  for (const auto& location : previews.locations) {
    if (location->m_icon.number == 0 || location->m_icon == kPlainLocationIcon) continue;
    if (!location->m_location.HasPosition()) continue;
    layer.items.emplace_back(
        scene::Icon{m_view.WorldToDevice(location->m_location.x, location->m_location.y), location->m_icon});
  }
}

SceneLayer SceneBuilder::BuildProfilePreview(const PreviewItems& previews, bool showNames, ColorRef labelBack) {
  SceneLayer layer;
  for (const auto& road : previews.roads) {
    AddPolylineProfile(layer, road->m_pRoad->GetAlignment(), road->m_crColour, road->m_nWidth);
  }
  for (const auto& set : previews.sets) {
    const ColorRef colour = GetHighlightColour(m_rules.isSelected && m_rules.isSelected(*set->m_pSet), set->m_crColour);
    AddPolylineProfile(layer, *set->m_pSet, colour, set->m_nWidth);
  }
  AddLines(layer, previews);
  layer.items.emplace_back(scene::ResetLabels{labelBack});
  for (const auto& preview : previews.points) {
    const CLocation location = preview->m_pRecord->GetGridLocation();
    if (!location.HasPosition3D()) continue;
    scene::Location item{.at = m_view.WorldToDevice(location.x, location.z)};
    if (showNames) item.labels = QStringList{preview->m_pRecord->GetName(), preview->m_pRecord->GetDescription()};
    item.labels.removeAll(QString());
    layer.items.emplace_back(std::move(item));
  }
  for (const auto& preview : previews.points) {
    const CLocation location = preview->m_pRecord->GetGridLocation();
    if (preview->m_icon.number == 0 || !location.HasPosition3D()) continue;
    layer.items.emplace_back(scene::Icon{m_view.WorldToDevice(location.x, location.z), preview->m_icon});
  }
  AddLocations(layer, previews);
  return layer;
}

void SceneBuilder::AddPolylineProfile(SceneLayer& layer, const CPolyRecord& polyline, ColorRef colour,
                                      int width) const {
  constexpr int kCurveChords = 30;
  const auto segments = polyline.VerticalSegments();
  if (segments.empty()) return;
  const int current = polyline.GetHighlightedSegment();
  for (std::size_t index = 0; index < segments.size(); ++index) {
    const CSegment& segment = *segments[index];
    if (!segment.GetStartLocation().HasPosition3D() || !segment.GetEndLocation().HasPosition3D()) continue;
    const bool isCurrent = static_cast<int>(index) == current;
    PolylineBatch batch;
    const StationRange stations = segment.GetStations();
    const auto at = [&](double station, double elevation) { return CLocation(station, elevation); };
    if (segment.IsVerticalCurve()) {
      CLocation previous = at(stations.start, segment.GetStartLocation().z);
      for (int chord = 1; chord <= kCurveChords; ++chord) {
        const double station = stations.At(1.0 * chord / kCurveChords);
        const auto profile = segment.ElevationAtStation(station);
        const CLocation next = at(station, profile ? profile->elevation : kUnset);
        AddClippedLine(batch, previous, next, m_view);
        previous = next;
      }
    } else {
      AddClippedLine(batch, at(stations.start, segment.GetStartLocation().z),
                     at(stations.end, segment.GetEndLocation().z), m_view);
    }
    AddStrokes(layer, batch, isCurrent ? map_colours::kBlue : colour, isCurrent ? width + 2 : width);
  }
  if (current < 0) return;
  const bool pastEnd = current >= static_cast<int>(segments.size());
  const CSegment& marked = *segments[pastEnd ? segments.size() - 1 : current];
  const double station = pastEnd ? marked.GetEndStation() : marked.GetStartStation();
  const CLocation vertex = pastEnd ? marked.GetEndLocation() : marked.GetStartLocation();
  if (!vertex.HasElevation()) return;
  const QPoint pixel = m_view.WorldToDevice(station, vertex.z);
  layer.items.emplace_back(scene::Icon{pixel, kSelectedPointIcon});
  if (const CPointRecord* point = pastEnd ? marked.GetEndPoint() : marked.GetStartPoint()) {
    QStringList labels{point->GetName(), point->GetDescription()};
    labels.removeAll(QString());
    layer.items.emplace_back(scene::Location{.at = pixel, .icon = kPlainLocationIcon, .labels = labels});
  }
}

void SceneBuilder::AddPreviewLine(SceneLayer& layer, const CLocation& start, const CLocation& end, ColorRef colour,
                                  int width, bool arrow) const {
  AddPreviewLineItems(layer, m_view, start, end, colour, width, arrow);
}

void AddPreviewLineItems(SceneLayer& layer, const CViewTransform& view, const CLocation& start, const CLocation& end,
                         ColorRef colour, int width, bool arrow) {
  if (!start.HasPosition() || !end.HasPosition()) return;
  const auto pixels = view.ClipSegmentToDevice(start.x, start.y, end.x, end.y);
  if (!pixels) return;
  layer.items.emplace_back(scene::Stroke{QPolygon({pixels->first, pixels->second}), colour, width});
  if (!arrow) return;
  const QPoint tip = view.WorldToDevice(end.x, end.y);
  const QPointF along = QPointF(tip - pixels->first);
  const double length = std::hypot(along.x(), along.y());
  if (length < kShortestArrowLine) return;
  const QPointF unit = along / length;
  const QPointF normal(-unit.y(), unit.x());
  const QPointF base = QPointF(tip) - unit * kArrowHeadLength;
  layer.items.emplace_back(scene::Fill{
      QPolygon({tip, (base + normal * kArrowHeadHalfWidth).toPoint(), (base - normal * kArrowHeadHalfWidth).toPoint()}),
      colour});
}

void SceneBuilder::AddInfiniteLine(SceneLayer& layer, const CLocation& origin, double direction, bool bothWays,
                                   ColorRef colour, int width) const {
  if (!origin.HasPosition()) return;
  const auto [topLeft, bottomRight] = WorldCorners(m_view, m_mapRect);
  const CLocation centre((topLeft.x + bottomRight.x) / 2.0, (topLeft.y + bottomRight.y) / 2.0);
  const double reach = topLeft.HorizontalDistanceTo(bottomRight) + origin.HorizontalDistanceTo(centre);
  const CLocation far = origin.PointAtDirectionDistance(direction, reach);
  const CLocation near =
      bothWays ? origin.PointAtDirectionDistance(mod2PI(direction + std::numbers::pi), reach) : origin;
  PolylineBatch batch;
  AddClippedLine(batch, near, far, m_view);
  AddStrokes(layer, batch, colour, width);
}

}  // namespace corvane
