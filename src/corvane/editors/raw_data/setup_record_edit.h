#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/records/setup_records.h"

// The correction of a stored station setup: what the surveyor may change, and the new version of the record that the
// change gives. Only what was changed is written, so that a setup keeps its slant height, its refraction factor and its
// circle corrections where the surveyor left them alone.
namespace corvane {

class CCorvaneDoc;

enum class RefractionChoice { None = 0, Coefficient014 = 1, Coefficient020 = 2 };

/// The values that the setup editor shows. Angles are radians; the azimuth runs counter-clockwise from grid east.
struct SetupValues {
  QString station;
  double height = kUnset;  ///< vertical, from the mark to the horizontal axis
  QString backsightPoint;
  double backsightAzimuth = kUnset;
  bool backsightIsPoint = false;
  double circle = kUnset;
  bool userPpm = false;
  double ppm = kUnset;
  RefractionChoice refraction = RefractionChoice::None;
};

/// Nothing when the record names a station or backsight point that the job no longer has.
[[nodiscard]] std::optional<SetupValues> ReadSetupValues(const CCorvaneDoc& document,
                                                         const CSurveyFileRecordStationSetup& record);
[[nodiscard]] bool SetupValuesDiffer(const SetupValues& before, const SetupValues& after);

/// A new version of the record, under its id, with what differs between the two sets of values; null when a named
/// point is not in the job.
[[nodiscard]] std::unique_ptr<CSurveyFileRecordStationSetup> MakeChangedSetup(
    const CCorvaneDoc& document, const CSurveyFileRecordStationSetup& record, const SetupValues& before,
    const SetupValues& after);

}  // namespace corvane
