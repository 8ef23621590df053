/*
 * Shared parts of the pages that measure angle sets: picking the usable sets, translating a shot's
 * requested values into repetition flags, and showing one pointing as list rows and as a map
 * preview. The functions keep nothing between calls. What a pointing shows depends on the
 * arguments, on the surveying settings for the horizontal label, and on the routine's job and
 * marks for the map.
 */
#include "corvane/routines/ui/sets/angle_set_pages.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/sets/radial_sideshots.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr TextId kHorizontalAngle{5021};
constexpr TextId kAzimuth{2338};
constexpr TextId kMeasuredPrefix{5022};
constexpr TextId kHorizontalFaceDifference{5023};
constexpr TextId kHorizontalSetDifference{5024};
constexpr TextId kZenithFaceDifference{5025};
constexpr TextId kZenithSetDifference{5026};
constexpr TextId kDistanceFaceDifference{5027};
constexpr TextId kDistanceSetDifference{5028};
constexpr TextId kZenithAngle{1214};
constexpr TextId kSlopeDistance{2063};

constexpr ColorRef kSightColour = MakeColor(0, 0, 255);
constexpr ColorRef kMarkColour = MakeColor(255, 0, 0);

}  // namespace

CRepSetList AcceptedSets(const CRadialSideshotSetList& list) {
  CRepSetList accepted;
  // A set must pass both tests: not excluded, and accepted. The survivors keep the order of the
  // list, and an empty result is possible.
  for (const CRadialSideshotSet& set : list.m_sets)
    if (!set.m_excluded && set.IsAccepted()) accepted.push_back(set);
  return accepted;
}

// Each bit is tested by itself, so the flags add up: a shot with the horizontal and zenith bits
// gives HorizontalAngles and ZenithAngles but no Distances. Other bits are ignored, and 0 gives an
// empty set of flags.
RepetitionFlags FlagsOfShot(int shotFlags) {
  RepetitionFlags flags;
  if (shotFlags & kShotHorizontalAngle) flags |= RepetitionFlag::HorizontalAngles;
  if (shotFlags & kShotZenithAngle) flags |= RepetitionFlag::ZenithAngles;
  if (shotFlags & kShotSlopeDistance) flags |= RepetitionFlag::Distances;
  return flags;
}

QString HorizontalReadingLabel() {
  // The setting is read at each call, so a label made after a change of the setting follows the
  // new choice.
  return LoadResourceString(GetSettings().m_surveying.trueAz ? kAzimuth : kHorizontalAngle);
}

void AddPointingLines(CResultListControl& list, const CShotData& raw, bool withDistance, bool firstPointing,
                      bool laterSet, const PointingDifferences& differences) {
  const QString measured = LoadResourceString(kMeasuredPrefix);
  list.AddAngleLine(measured + HorizontalReadingLabel(), raw.m_horizontalAngle);
  list.AddAngleLine(measured + LoadResourceString(kZenithAngle), raw.m_zenithAngle);
  // withDistance governs this raw reading alone; the distance differences below depend on whether
  // their values are set.
  if (withDistance) list.AddDistanceLine(measured + LoadResourceString(kSlopeDistance), raw.m_slopeDistance);
  if (!firstPointing) {
    // Adds the rows of one quantity. An unset face difference drops the set difference too. In the
    // first set only the face row appears; from the second set on, with both values set, the face
    // row is followed by the set row.
    const auto add = [&](TextId faceLabel, double face, TextId setLabel, double set, bool angle) {
      if (!IsSet(face)) return;
      const auto line = [&](TextId label, double value) {
        if (angle)
          list.AddAngleLine(label, value);
        else
          list.AddDistanceLine(label, value);
      };
      line(faceLabel, face);
      if (laterSet && IsSet(set)) line(setLabel, set);
    };
    add(kHorizontalFaceDifference, differences.horizontalFace, kHorizontalSetDifference, differences.horizontalSet,
        true);
    add(kZenithFaceDifference, differences.zenithFace, kZenithSetDifference, differences.zenithSet, true);
    add(kDistanceFaceDifference, differences.distanceFace, kDistanceSetDifference, differences.distanceSet, false);
  }
  // Column widths are fitted last, when all the rows are in the list.
  list.AutoSizeColumns();
}

void DrawPointingOnMap(CPreviewMapCtrl& map, const CRadialSideshots& routine, double direction,
                       double horizontalDistance, const QString& label, const QString& exceptName) {
  const CPointRecord* station = routine.Job().Setup().GetOccupiedPoint();
  // The sight starts at the occupied point, so without one nothing is added and the map keeps its
  // extents.
  if (!station) return;
  const CLocation from = station->GetGridLocation();
  const CLocation to = from.PointAtDirectionDistance(direction, horizontalDistance);
  map.AddPreviewLine(std::make_unique<CLineSegment>(from, to), kSightColour, 1);
  map.AddPreviewLocationWithLabel(to, label, {});
  // A second segment is built over the same ends, since the first one's unique_ptr has already
  // been given away.
  map.AddPreviewLine(std::make_unique<CLineSegment>(from, to), kMarkColour, 2);
  // The point being measured is left out by name: its mark was just drawn at the end of the sight
  // and would otherwise appear twice.
  for (const MeasuredPointMark& mark : routine.GetMeasuredPointMarks(exceptName))
    map.AddPreviewLocationWithLabel(mark.location, mark.name, {});
  // Zooming comes last so that the extents take in the sight and the marks added above.
  map.ZoomToPreviewExtents(false);
}

}  // namespace corvane
