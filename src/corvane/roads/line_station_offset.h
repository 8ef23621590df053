#pragma once

// Where a position lies against a line of the job: the station along it, the offset across it, the side, and the
// kind of segment it lies beside. Stations and distances are metres; offsets are positive to the right.

#include <QString>

#include "corvane/core/location.h"

namespace corvane {

class CPolyRecord;

struct LineStationOffset {
  CLocation foot = CLocation::InitNull();  ///< Its elevation is the line's profile there, or unset.
  double station = kUnset;
  double offset = kUnset;  ///< 0 within the on-line tolerance.
  bool beyondEnds = true;
  QString stationText;
  QString offsetText;  ///< Without its sign: the side says it.
  QString sideText;
  QString segmentText;
  QString elevationText;
  QString description;  ///< Station and signed offset, for the stored point.
};

/// False, with the texts as for no result, when the position lies off the line and off both its extensions.
bool ComputeLineStationOffset(const CPolyRecord& line, const CLocation& position, double onLine,
                              LineStationOffset& result);

}  // namespace corvane
