#include "corvane/roads/road_edges.h"

#include <algorithm>
#include <cmath>

#include "corvane/roads/road_record.h"

namespace corvane {
namespace {

/// Along a curve the edge is drawn as chords of at most this length; a straight needs only its ends.
constexpr double kEdgeStep = 5.0;
/// However long the road, its edges are drawn with at most this many points a side.
constexpr int kMostEdgeStations = 4000;
constexpr double kSameStation = 0.001;

/// The stations at which the edges take a point, in order and each once.
std::vector<double> EdgeStations(const CRoadRecord& road) {
  const CPolyRecord& alignment = road.GetAlignment();
  std::vector<double> stations;
  for (const auto& segment : alignment.HorizontalSegments()) {
    const double start = segment->GetStartStation();
    const double end = segment->GetEndStation();
    stations.push_back(start);
    if (segment->GetKind() != SegmentKind::Line) {
      const int steps = std::clamp(static_cast<int>(std::ceil((end - start) / kEdgeStep)), 1, kMostEdgeStations);
      for (int step = 1; step < steps; ++step) stations.push_back(start + (end - start) * step / steps);
    }
    stations.push_back(end);
  }
  for (const RoadSide side : kRoadSides) {
    for (const auto& roadTemplate : road.Side(side).templates) stations.push_back(roadTemplate->GetStartStation());
  }
  for (const CStationListItem& item : road.KeyStations()) stations.push_back(item.station);
  std::ranges::sort(stations);
  const auto [first, last] = std::ranges::unique(stations, [](double a, double b) { return b - a < kSameStation; });
  stations.erase(first, last);
  if (stations.size() > static_cast<std::size_t>(kMostEdgeStations)) stations.resize(kMostEdgeStations);
  return stations;
}

/// Collects the edge points of one side into pieces of line.
class EdgeBuilder {
 public:
  explicit EdgeBuilder(std::vector<std::unique_ptr<CPolyRecord>>& lines) : m_lines(lines) {}

  void Add(const std::optional<CLocation>& location) {
    if (!location) {
      m_open = nullptr;
      return;
    }
    if (!m_open) {
      m_lines.push_back(std::make_unique<CPolyRecord>(PolyKind::Alignment, PolyStorage::Temporary));
      m_open = m_lines.back().get();
      m_open->SetDeferRecompute(true);
    }
    m_open->AppendLocation(*location);
  }

 private:
  std::vector<std::unique_ptr<CPolyRecord>>& m_lines;
  CPolyRecord* m_open = nullptr;
};

std::optional<CLocation> EdgeAt(const CRoadRecord& road, double station, RoadSide side) {
  CRoadTemplate roadTemplate;
  if (!road.GetTemplateAtStation(station, roadTemplate, side) || roadTemplate.GetSegmentCount() == 0) {
    return std::nullopt;
  }
  const std::optional<StationPoint> onAlignment = road.AlignmentPointAt(station);
  if (!onAlignment) return std::nullopt;
  const double width = roadTemplate.GetTotalWidth();
  return onAlignment->AtOffset(side == RoadSide::Left ? -width : width);
}

}  // namespace

std::vector<std::unique_ptr<CPolyRecord>> BuildRoadEdgeLines(const CRoadRecord& road) {
  std::vector<std::unique_ptr<CPolyRecord>> lines;
  const std::vector<double> stations = EdgeStations(road);
  for (const RoadSide side : kRoadSides) {
    EdgeBuilder edge(lines);
    for (const double station : stations) edge.Add(EdgeAt(road, station, side));
  }
  // A piece of one point draws nothing.
  std::erase_if(lines, [](const auto& line) { return line->HasNoHorizontalSegments(); });
  return lines;
}

}  // namespace corvane
