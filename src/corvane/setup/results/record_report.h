#pragma once

#include "corvane/coordsys/records/record_wrapper.h"

namespace corvane {

class ResultLines;

/// Every parameter of a coordinate-system record, line by line, in the job's units: the ground settings and the
/// adjustments of a site, then the zone, its orientation, the datum, the ellipsoid and the geoid. The lines are emptied
/// first. Names of grid files are those in their headers, and a file that is not in the geodata folder is left out.
void ReportProjectionRecord(const CMorwickProjectionRecord& record, ResultLines& lines);

}  // namespace corvane
