#pragma once

#include "corvane/jobdata/job_file_doc.h"
#include "jobfile/db_id.h"

namespace corvane {

/// What one map draws. Each map starts from the job's defaults, and the map options change them.
struct MapDisplayOptions {
  bool showPoints = true;
  bool showPointNames = true;
  bool showPointDescriptions = true;
  bool showPointFeatureCodes = false;
  bool showPointCoordinates = true;  ///< the tracking map's information lines
  bool showPointElevations = false;
  bool showPointLines = true;
  bool filterByLayer = false;
  CDbId layerFilter;
  bool showBasemaps = true;
  bool smartPointLabels = true;

  /// The job's defaults. A layer filter is never a default.
  [[nodiscard]] static MapDisplayOptions FromJob(const MapSwitches& switches) {
    return {.showPoints = switches.showPoints,
            .showPointNames = switches.showPointNames,
            .showPointDescriptions = switches.showPointDescriptions,
            .showPointFeatureCodes = switches.showPointFeatureCodes,
            .showPointCoordinates = switches.showPointCoordinates,
            .showPointElevations = switches.showPointElevations,
            .showPointLines = switches.showPointLines,
            .showBasemaps = switches.showBasemaps,
            .smartPointLabels = switches.smartPointLabels};
  }
  void ToJob(MapSwitches& switches) const {
    switches = {.showPoints = showPoints,
                .showPointNames = showPointNames,
                .showPointDescriptions = showPointDescriptions,
                .showPointFeatureCodes = showPointFeatureCodes,
                .showPointCoordinates = showPointCoordinates,
                .showPointElevations = showPointElevations,
                .showPointLines = showPointLines,
                .showBasemaps = showBasemaps,
                .smartPointLabels = smartPointLabels};
  }
  bool operator==(const MapDisplayOptions&) const = default;
};

}  // namespace corvane
