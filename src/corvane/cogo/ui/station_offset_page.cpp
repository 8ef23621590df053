/*
 * Projects a point of the job onto the chosen line and reports where it falls along the line and
 * how far to the side. The data exchange binds the point's name here and leaves the line to the
 * base page. Solve then looks the point up, locates it, and only after both succeed remembers the
 * line, writes the report and draws the preview.
 */
#include "corvane/cogo/ui/station_offset_page.h"

#include "corvane/cogo/station_offset.h"
#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22105};
constexpr ControlId kPoint{631};
constexpr ControlId kLine{1255};
constexpr TextId kTitle{22105};
constexpr TextId kBeyondReach{22132};

}  // namespace

CStationOffset::CStationOffset(const JobHandle& job) : LinePage(job, kLayout, kTitle, kLine) {}

CStationOffset::~CStationOffset() = default;

void CStationOffset::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
  LinePage::DoDataExchange(dx);
}

bool CStationOffset::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  const CPointRecord* point = PointWithPosition(m_pointName);
  if (!point) return false;
  const CLocation location = point->GetGridLocation();
  const auto located = LocateOnLine(location, m_line);
  // Leaving here keeps a point that cannot be located from reaching RememberLine or putting
  // anything in the report.
  if (!located) {
    MessageBoxById(kBeyondReach);
    return false;
  }
  RememberLine();
  // Stations follow the current road's equations only on that road's own centre line.
  const CRoadRecord* road = CurrentRoadOf(GetJobDocument());
  const bool onRoad = road && road->GetAlignment().GetRecordKey() == m_line.GetRecordKey();
  ReportStationOffset(report, location, *located, onRoad ? road : nullptr);
  // The map is optional, so the report is complete before this block.
  if (map) {
    DrawFigure(*map, m_line);
    DrawResultLine(*map, location, located->projection.foot);
    map->AddPreviewPoint(const_cast<CPointRecord&>(*point));
  }
  return true;
}

}  // namespace corvane
