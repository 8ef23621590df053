/*
 * Computes points at an offset and a rise from a line, either a run of them along it or one at a
 * keyed station, then stores, lists and draws them. Each Solve turns stations into locations with
 * OffsetFromLine, makes named points of them and hands both to the shared StoreAndShow. Storing
 * comes first there, so nothing is reported or drawn when it fails.
 */
#include "corvane/cogo/ui/offset_line_page.h"

#include "corvane/cogo/offset_line.h"
#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kOffsetLineLayout{22340};
constexpr DialogId kOffsetPointLayout{22341};
constexpr ControlId kLine{1255};
constexpr ControlId kOffset{401};
constexpr ControlId kRise{402};
constexpr ControlId kInterval{403};
constexpr ControlId kStation{404};
constexpr ControlId kStore{551};

constexpr TextId kOffsetLineTitle{22340};
constexpr TextId kOffsetPointTitle{22341};
constexpr TextId kOffsetPointDescription{22342};
constexpr TextId kStationNotOnLine{22343};
constexpr TextId kStationLabel{22344};
constexpr TextId kPointLabel{22345};

}  // namespace

OffsetFromLinePage::OffsetFromLinePage(const JobHandle& job, DialogId layout, TextId title, const QString& firstName)
    : LinePage(job, layout, title, kLine), m_firstName(firstName) {}

void OffsetFromLinePage::DoDataExchange(CDataExchange& dx) {
  LinePage::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kOffset, m_offsetRow, m_offset);
  DDX_CompoundDouble(dx, kRise, m_riseRow, m_rise);
  DDX_CompoundStorePoint(dx, kStore, m_storeRow, m_firstName, m_store);
}

// The two spans run in parallel: stations[i] belongs to points[i]. The report loop counts by
// points, so stations must be at least as long.
bool OffsetFromLinePage::StoreAndShow(std::span<CurvePointToStore> points, std::span<const double> stations,
                                      ResultLines& report, CPreviewMapCtrl* map) {
  if (!StoreComputedPoints(points)) return false;
  RememberLine();
  for (std::size_t index = 0; index < points.size(); ++index) {
    if (index > 0) report.AddBlankLine();
    report.AddLine(kPointLabel, points[index].name);
    report.AddStationLine(kStationLabel, stations[index]);
    report.AddCoordinatesLines({}, points[index].location);
  }
  if (map) {
    DrawFigure(*map, m_line);
    for (std::size_t index = 0; index < points.size(); ++index) {
      const CurvePointToStore& point = points[index];
      // A point without a stored record, as when storing is switched off, is drawn from its bare
      // location.
      point.stored ? map->AddPreviewPoint(*point.stored)
                   : DrawLabelledLocation(*map, point.location, point.description);
      if (index > 0) DrawResultLine(*map, points[index - 1].location, point.location);
    }
  }
  // The next name follows the last one used here, so a second calculation carries on the
  // numbering. LoadControls puts it in the row; otherwise the next data exchange would read the
  // old name back. m_store is left on.
  if (m_store) {
    m_firstName = Job().Document().GetNextPointName(points.back().name);
    LoadControls();
  }
  return true;
}

COffsetLine::COffsetLine(const JobHandle& job, const QString& firstName)
    : OffsetFromLinePage(job, kOffsetLineLayout, kOffsetLineTitle, firstName) {}

COffsetLine::~COffsetLine() = default;

void COffsetLine::DoDataExchange(CDataExchange& dx) {
  OffsetFromLinePage::DoDataExchange(dx);
  DDX_CompoundInterval(dx, kInterval, m_intervalRow, m_interval, m_useInterval);
}

bool COffsetLine::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  // m_interval keeps its number while the interval is switched off, so kUnset is passed to say
  // that there is none.
  const std::vector<double> stations = OffsetLineStations(m_line.GetStartStation(), m_line.GetEndStation(),
                                                          m_useInterval ? m_interval : kUnset, CornerStations(m_line));
  std::vector<CLocation> locations;
  std::vector<double> placed;
  for (const double station : stations) {
    const std::optional<CLocation> location = OffsetFromLine(m_line, station, m_offset, m_rise);
    // A station that gives no location is left out of both lists, which keeps them in step. If
    // stations 0, 10 and 20 are tried and 10 fails, placed holds 0 and 20, and the second location
    // is still listed at 20.
    if (!location) continue;
    locations.push_back(*location);
    placed.push_back(station);
  }
  std::vector<CurvePointToStore> points =
      NamedInTurn(Job().Document(), locations, m_firstName, kOffsetPointDescription, m_store);
  return StoreAndShow(points, placed, report, map);
}

COffsetPoints::COffsetPoints(const JobHandle& job, const QString& firstName)
    : OffsetFromLinePage(job, kOffsetPointLayout, kOffsetPointTitle, firstName) {}

COffsetPoints::~COffsetPoints() = default;

void COffsetPoints::DoDataExchange(CDataExchange& dx) {
  OffsetFromLinePage::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kStation, m_stationRow, m_station);
}

bool COffsetPoints::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  const std::optional<CLocation> location = OffsetFromLine(m_line, m_station, m_offset, m_rise);
  if (!location) {
    MessageBoxById(kStationNotOnLine);
    return false;
  }
  // Arrays of one element convert to the spans that StoreAndShow takes, so a single point goes the
  // same way as a run.
  CurvePointToStore point[] = {{m_firstName, *location, kOffsetPointDescription, m_store}};
  const double station[] = {m_station};
  return StoreAndShow(point, station, report, map);
}

}  // namespace corvane
