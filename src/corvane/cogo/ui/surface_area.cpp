/*
 * Reports the area of a closed figure, either from the figure alone or against the triangles of a
 * chosen surface. The check box decides which: when it is set, Solve fetches the surface, copies
 * its triangles into plain corner locations and hands a view of them to the report. Otherwise the
 * report receives no surface at all.
 */
#include "corvane/cogo/ui/surface_area.h"

#include <array>
#include <vector>

#include "corvane/cogo/figure_area.h"
#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/surfaces/dtm.h"
#include "corvane/surfaces/job_surfaces.h"
#include "framework/ui/data_exchange.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22111};
constexpr ControlId kFigure{1255};
constexpr ControlId kOnSurface{3700};
constexpr ControlId kSurface{1256};
constexpr TextId kTitle{22191};

std::vector<std::array<CLocation, 3>> TrianglesOf(const CDtm& surface) {
  std::vector<std::array<CLocation, 3>> triangles;
  triangles.reserve(surface.GetTriangles().size());
  for (const DTM_TRIANGLE& triangle : surface.GetTriangles()) {
    std::array<CLocation, 3> corners;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const DtmVertex& vertex = triangle.vertices[i];
      corners[i] = {vertex.easting, vertex.northing, vertex.elevation};
    }
    triangles.push_back(corners);
  }
  return triangles;
}

}  // namespace

CSurfaceArea::CSurfaceArea(const JobHandle& job) : LinePage(job, kLayout, kTitle, kFigure) {
  // This asks the box itself, because m_onSurface changes only with the data exchange.
  OnClick(kOnSurface, [this] { EnableDlgItem(kSurface, IsDlgButtonChecked(kOnSurface)); });
}

CSurfaceArea::~CSurfaceArea() = default;

void CSurfaceArea::DoDataExchange(CDataExchange& dx) {
  LinePage::DoDataExchange(dx);
  DDX_Check(dx, kOnSurface, m_onSurface);
  DDX_CompoundDtm(dx, kSurface, m_surfaceRow, m_surfaceId);
}

void CSurfaceArea::OnInitDialog() {
  LinePage::OnInitDialog();
  // The click handler has not run yet, so the row takes its first state from the member.
  EnableDlgItem(kSurface, m_onSurface);
}

bool CSurfaceArea::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  std::optional<std::vector<std::array<CLocation, 3>>> triangles;
  if (m_onSurface) {
    CDtm* surface = nullptr;
    // The surface is built first where it needs it, and a failed build has been shown.
    if (!GetDtmDatabase(Job().Document()).GetSurface(m_surfaceId, surface) || !surface) return false;
    triangles = TrianglesOf(*surface);
  }
  // The span only views the vector inside triangles, which must therefore outlive the report call.
  // No value means that no surface was asked for, which differs from a surface with an empty list
  // of triangles.
  const auto surface = triangles ? std::optional(std::span<const std::array<CLocation, 3>>(*triangles)) : std::nullopt;
  if (!ReportSurfaceArea(report, m_line, surface)) return true;
  RememberLine();
  if (map) DrawClosedFigure(*map, m_line);
  return true;
}

}  // namespace corvane
