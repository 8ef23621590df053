#pragma once

// Where a measured point lies against a road's design: its station and offset from the alignment, the template and
// element it falls in, and how far it lies above or below the centreline, the template surface and the template's
// outer edge. Also the road's additional points, placed on the ground, and the nearest of them described.
// Stations are the alignment's running stations and distances metres; offsets are positive to the right.

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "corvane/core/location.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/roads/road_template.h"

namespace jobfile {
struct CSurveyFileLnxAdditionalPoint;
}  // namespace jobfile

namespace corvane {

class CRoadRecord;

/// Which side of the road a measured point lies on.
enum class PointSide { Left = 0, Right = 1, Centre = 2 };

/// The cross-section preview's window: offsets across, elevations up. Empty until a point extends it.
struct SectionViewBox {
  double top = -std::numeric_limits<double>::max();
  double bottom = std::numeric_limits<double>::max();
  double left = std::numeric_limits<double>::max();
  double right = -std::numeric_limits<double>::max();

  [[nodiscard]] bool IsEmpty() const { return left > right || bottom > top; }
  void Extend(double offset, double elevation);
  void ExtendByProfile(const CPolyRecord& section);
};

/// The texts the road routines show of a result, as they read on screen.
struct StationOffsetTexts {
  QString additionalPoint;
  QString station;
  QString roadTemplate;
  QString element;
  QString elementLabel;
  QString elementPosition;
  QString elevation;
  QString offset;
  QString sideLabel;
  QString alignmentElement;
  QString templateDifference;
  QString designDifference;
  QString grade;
  QString edgeDifference;
  QString templateLabel;
  QString designLabel;
  QString gradeLabel;
  QString edgeLabel;
};

/// What a measurement gives against a road; each computation overwrites it.
struct StationOffsetResult {
  CLocation foot = CLocation::InitNull();  ///< On the alignment; its elevation is the centreline's design.
  double station = kUnset;
  double offset = kUnset;  ///< 0 within the on-line tolerance of the centreline.
  bool beyondEnds = true;
  PointSide side = PointSide::Centre;
  /// In the cross section, offsets across and elevations up: the centreline, raised by any superelevation.
  CLocation origin = CLocation::InitNull();
  CLocation sectionMeasured = CLocation::InitNull();
  CLocation sectionDesign = CLocation::InitNull();
  std::unique_ptr<CPolyRecord> leftSection;  ///< None for a template without elements.
  std::unique_ptr<CPolyRecord> rightSection;
  /// For a point in cut beyond the template, the section of each side that has a cut ditch, out to the ditch's far
  /// side; the point is measured against it, and the ditch is its last element. None otherwise.
  std::unique_ptr<CPolyRecord> leftDitchSection;
  std::unique_ptr<CPolyRecord> rightDitchSection;
  CRoadTemplate leftTemplate;
  CRoadTemplate rightTemplate;
  SectionViewBox viewBox;
  CLocation templateEdge = CLocation::InitNull();  ///< The outer edge on the point's side.
  StationOffsetTexts texts;
};

/// Which screen a result is for. The receiver's shows a result only where the profile gives the centreline's design,
/// and the offset without its sign, which the side label carries.
enum class StationOffsetFlavour { Instrument, Gnss };

/// The texts of a result not yet computed.
void ResetStationOffsetTexts(StationOffsetTexts& texts);

/// The computation itself. False, with the texts as reset, when the point lies off the alignment and off both its
/// extensions. `onLine` is the staking tolerance within which a point is on the centreline.
[[nodiscard]] bool ComputeStationOffset(CRoadRecord& road, const CLocation& measured, double onLine,
                                        StationOffsetResult& result,
                                        StationOffsetFlavour flavour = StationOffsetFlavour::Instrument);
/// The same, computed again with the templates ending in their cut ditch when the point lies in cut beyond the
/// template's edge on a side that has one; the second result is the one kept.
[[nodiscard]] bool ComputeStationOffsetWithDitch(CRoadRecord& road, const CLocation& measured, double onLine,
                                                 StationOffsetResult& result,
                                                 StationOffsetFlavour flavour = StationOffsetFlavour::Instrument);

/// A design point of a road: a manhole, a kerb return or a light pole, given by station and offset.
struct AdditionalPoint {
  CLocation location;
  double designOffset = kUnset;     ///< Signed; unset when it is not placed in the cross section.
  double sectionDistance = kUnset;  ///< From the cross-section line; unset when it is not placed in it.
  QString code;
};

/// Where an additional point of the road lies: square off the alignment at its station, at its own elevation, also
/// beyond the templates' edges, where lamps and manholes stand; none off the alignment's ends.
[[nodiscard]] std::optional<CLocation> LocateAdditionalPoint(const CRoadRecord& road,
                                                             const jobfile::CSurveyFileLnxAdditionalPoint& entry);
/// Every additional point of the road that can be placed.
[[nodiscard]] std::vector<AdditionalPoint> PlaceAdditionalPoints(const CRoadRecord& road);

/// How the nearest additional point is looked for.
struct NearestPointSearch {
  /// 12 o'clock points this way from the measured point: a direction counter-clockwise from grid east.
  double referenceDirection = 0.0;
  /// Only points within a metre of the cross section at this station count; none when unset.
  double crossSectionStation = kUnset;
};

/// The nearest additional point within 50 m, described by its code, its clock hour seen from the measured point, its
/// distance and how far the measured point lies above or below it; empty when there is none. `candidates` receives
/// each point that was, when it was met, nearer than all before it: the last is the nearest.
[[nodiscard]] QString DescribeNearestAdditionalPoint(const CRoadRecord& road, const CLocation& measured,
                                                     const NearestPointSearch& search,
                                                     std::vector<AdditionalPoint>& candidates);

}  // namespace corvane
