/*
 * Draws the face of the map button and puts the current station setup or GNSS base on a map as
 * preview objects. The two drawing functions add objects without asking for a redraw, so the
 * caller has to do that afterwards. Without an open job they add nothing.
 */
#include "corvane/map/ui/map_button.h"

#include <QPainter>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/ui/screen_metrics.h"

namespace corvane {
namespace {

constexpr IconId kMapIcon{1749};
constexpr IconId kStationIcon{151};
constexpr IconId kBacksightIcon{1758};
constexpr IconId kGnssBaseIcon{15065};
constexpr ColorRef kSetupLineColour = platform::MakeColor(0, 0, 128);
constexpr int kSetupLineWidth = 2;

}  // namespace

void CMapButton::DrawContent(QPainter& painter, const QRect& face) {
  const QPixmap icon = framework::LoadSmallIcon(kMapIcon);
  const QSize size = framework::GetSmallIconSize();
  // Centres the icon and lifts it by one pixel.
  painter.drawPixmap(face.left() + (face.width() - size.width()) / 2,
                     face.top() + (face.height() - size.height()) / 2 - 1, icon);
}

void DrawStationSetupOnMap(CMapCtrl& map, bool withBacksight) {
  const CCorvaneDoc* job = GetJobDocument();
  if (!job) return;
  const CurrentSetup& setup = job->GetCurrentSetup();
  // A station is shown only once its backsight is known; until then the function adds nothing,
  // even without the backsight being asked for.
  CPointRecord* station = setup.IsBacksightKnown() ? setup.GetOccupiedPoint() : nullptr;
  if (!station) return;
  map.AddPreviewPoint(*station, kStationIcon);
  if (!withBacksight) return;
  if (setup.BacksightRecordExists()) {
    CPointRecord* backsight = setup.GetBacksightPoint();
    // A backsight record without its point leaves just the station on the map.
    if (!backsight) return;
    map.AddPreviewPoint(*backsight, kBacksightIcon);
    // The line is built for this map alone and handed over with its ownership.
    map.AddPreviewLine(std::make_unique<CLineSegment>(station->GetGridLocation(), backsight->GetGridLocation()),
                       kSetupLineColour, kSetupLineWidth);
  } else {
    map.AddPreviewInfiniteLine(station->GetGridLocation(), setup.GetBacksightAzimuth(), /*bothWays=*/false,
                               kSetupLineColour, kSetupLineWidth);
  }
}

void DrawGnssBaseOnMap(CMapCtrl& map) {
  const CCorvaneDoc* job = GetJobDocument();
  if (!job) return;
  CPointRecord* base = job->GetCurrentSetup().GetGnssSetup().GetGnssBasePoint();
  // A base without coordinates has no place on the map and is skipped.
  if (base && base->GetGridLocation().HasPosition()) map.AddPreviewPoint(*base, kGnssBaseIcon);
}

}  // namespace corvane
