#pragma once

#include <vector>

#include "corvane/core/location.h"
#include "corvane/jobdata/segments/segment.h"

namespace corvane {

class CCorvaneDoc;
class CNewCogoPoint;
class CPointRecord;
class CPolyRecord;

/// How the stations of an offset-point run are chosen along the alignment.
struct OffsetWalkOptions {
  double startStation = 0;
  double endStation = 0;
  /// Metres; positive walks up the alignment from the start station, negative walks down.
  double interval = 0;
  /// Sets also where a horizontal or vertical element begins or ends, not only at the interval stations.
  bool junctions = true;
  /// One set at a junction, along the bisector of the two elements, in place of one square to each.
  bool bisector = false;
  /// After the start station, the interval stations fall on whole multiples of the interval.
  bool perfectStationing = false;
};

/// Where one set of points across the alignment is stored: the alignment point, with the profile's elevation where
/// there is one, and the direction square to the right of the element there.
struct OffsetPointSet {
  double station = 0;
  CLocation centre;
  Normal right;
  /// Offsets are stretched by this along a junction's bisector, so that the points keep their distance from both
  /// elements.
  double scale = 1;
  /// The alignment point was stored already with the set before, at the same junction.
  bool skipCentre = false;
};

/// The station interval last given to store offset points, signed, in metres; 0 until one is given. It lasts for the
/// program's run, and the straight grade and the spiral layout start stepping by it.
[[nodiscard]] double& StationIntervalOfTheRun();

/// The sets of points that a run stores along the alignment, in the order in which it stores them. None when the
/// interval is shorter than a millimetre.
[[nodiscard]] std::vector<OffsetPointSet> PlanOffsetPointSets(const CPolyRecord& alignment,
                                                              const OffsetWalkOptions& options);

/// The offsets and grades across the alignment. Distances in metres, left ones positive; grades are ratios.
struct OffsetDefinition {
  double leftOffset = 0;
  double leftGrade = 0;
  double rightOffset = 0;
  double rightGrade = 0;
  bool secondOffset = false;
  double secondHorizontal = 0;
  double secondVertical = 0;
};

/// Which points of each set are stored.
struct OffsetPointChoice {
  bool leftSecondOffset = true;
  bool leftOffset = true;
  bool alignmentPoint = true;
  bool rightOffset = true;
  bool rightSecondOffset = true;
};

/// The points of one set, from the left second offset across to the right one, leaving out those not chosen.
[[nodiscard]] std::vector<CLocation> LocateOffsetPoints(const OffsetPointSet& set, const OffsetDefinition& definition,
                                                        const OffsetPointChoice& choice);

/// The points that a run of offset sets stored, and whether all of them reached the job's file.
struct StoredOffsetPoints {
  std::vector<CPointRecord*> points;
  bool complete = true;  ///< False when a point could not be stored, or what was stored did not reach the disk.
};

/// Stores the points of every set into the job through the builder, each under the next free name from the builder's.
/// A point that cannot be stored ends its set only. A picture goes with the first point stored.
[[nodiscard]] StoredOffsetPoints StoreOffsetPointSets(CCorvaneDoc& job, const std::vector<OffsetPointSet>& sets,
                                                      const OffsetDefinition& definition,
                                                      const OffsetPointChoice& choice, CNewCogoPoint& builder);

}  // namespace corvane
