/*
 * Reports the inverse between two locations, each held in an End that is filled in two ways: by
 * its row through data exchange, or by a modal screen through KeyIn. KeyIn loads its result back
 * into the same row, so row and End agree when the solve reads them. The solve needs a position at
 * both ends, wraps them in temporary points for the report and gives those points to the map if
 * there is one.
 */
#include "corvane/cogo/ui/inverse_by_coordinates.h"

#include "corvane/cogo/inverse.h"
#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/exchange/ui/coordinate_keyin_dialog.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22106};
constexpr ControlId kFrom{646};
constexpr ControlId kTo{647};
constexpr ControlId kKeyInFrom{701};
constexpr ControlId kKeyInTo{702};
constexpr TextId kTitle{22106};
constexpr TextId kFromLabel{22140};
constexpr TextId kToLabel{22141};
constexpr TextId kNoPosition{22142};

}  // namespace

CInverseByCoordinates::CInverseByCoordinates(const JobHandle& job) : CogoPage(job, kLayout, kTitle) {
  OnClick(kKeyInFrom, [this] { KeyIn(m_from, kFrom, kFromLabel); });
  OnClick(kKeyInTo, [this] { KeyIn(m_to, kTo, kToLabel); });
}

CInverseByCoordinates::~CInverseByCoordinates() = default;

void CInverseByCoordinates::DoDataExchange(CDataExchange& dx) {
  CogoPage::DoDataExchange(dx);
  DDX_CompoundLocationPoint(dx, kFrom, m_from.row, m_from.location, m_from.pointName, m_from.pointMode);
  DDX_CompoundLocationPoint(dx, kTo, m_to.row, m_to.location, m_to.pointName, m_to.pointMode);
}

void CInverseByCoordinates::KeyIn(End& end, ControlId rowId, TextId defaultLabel) {
  CCoordinate screen(LabelOf(end, defaultLabel), this);
  // The screen's mode flag stands for a point; this inverse starts from coordinates.
  screen.m_locationMode = end.pointMode;
  // An end without a position passes nothing on, so the screen then opens with its own starting
  // location.
  if (end.location.HasPosition()) {
    screen.m_location = end.location;
    if (end.pointMode) screen.m_locationText = end.pointName;
  }
  // Anything but Ok leaves the end and its row as they were.
  if (screen.DoModal() != DialogResult::Ok) return;
  end.location = screen.m_location;
  end.pointMode = screen.m_locationMode;
  end.pointName = end.pointMode ? screen.m_locationText : QString();
  end.label = screen.m_pointName;
  end.description = screen.m_description;
  // Only this row is loaded: the other may hold what the surveyor is still typing.
  CDataExchange load(*this, /*saving=*/false);
  DDX_CompoundLocationPoint(load, rowId, end.row, end.location, end.pointName, end.pointMode);
}

// The keyed label wins, then the point's name in point mode, then the default text. An end with
// label "A" taken from point "12" is therefore called "A", and "12" once the label is empty.
QString CInverseByCoordinates::LabelOf(const End& end, TextId defaultLabel) {
  if (!end.label.isEmpty()) return end.label;
  if (end.pointMode && !end.pointName.isEmpty()) return end.pointName;
  return LoadResourceString(defaultLabel);
}

bool CInverseByCoordinates::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  for (const End* end : {&m_from, &m_to}) {
    if (!end->location.HasPosition()) {
      MessageBoxById(kNoPosition);
      return false;
    }
  }
  auto from = std::make_unique<CTemporaryPointRecord>(LabelOf(m_from, kFromLabel), m_from.description, m_from.location);
  auto to = std::make_unique<CTemporaryPointRecord>(LabelOf(m_to, kToLabel), m_to.description, m_to.location);
  // The report has to come before the map takes the points, because moving them leaves both
  // pointers null.
  ReportPointToPoint(report, *from, *to);
  if (map) {
    DrawResultLine(*map, m_from.location, m_to.location);
    map->AddPreviewPoint(std::move(from));
    map->AddPreviewPoint(std::move(to));
  }
  return true;
}

}  // namespace corvane
