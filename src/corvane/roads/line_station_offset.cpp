/*
 * Projects a position onto a line of the job and fills one result with numbers and the display
 * texts made from them. The line supplies the nearest place, its profile the foot's elevation, and
 * the offset's sign against the tolerance the side. With no nearest place the function returns
 * false.
 */
#include "corvane/roads/line_station_offset.h"

#include <cmath>

#include "corvane/format/distance_format.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kRight{3417};
constexpr TextId kLeft{1160};
constexpr TextId kOnLine{2506};
constexpr TextId kOffTheLine{1575};
constexpr TextId kBeyondEnds{1796};
constexpr TextId kNoDescription{6499};

const QString kNoValue = "---";

[[nodiscard]] QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

}  // namespace

bool ComputeLineStationOffset(const CPolyRecord& line, const CLocation& position, double onLine,
                              LineStationOffset& result) {
  result.elevationText = position.HasPosition3D() ? FormatDistance(position.z) : kNoValue;
  const std::optional<Projection> projection = line.FindNearestPlace(position);
  // The numeric station and offset keep what the caller passed in, so they have a meaning only
  // after a true return.
  if (!projection) {
    result.foot = CLocation::InitNull();
    result.beyondEnds = true;
    result.segmentText = result.offsetText = result.stationText = kNoValue;
    result.sideText = Text(kOffTheLine);
    result.description = Text(kNoDescription);
    return false;
  }
  result.foot = projection->foot;
  const std::optional<ProfilePoint> profile = line.ElevationAtStation(projection->station);
  result.foot.z = profile ? profile->elevation : kUnset;
  result.station = projection->station;
  result.beyondEnds = projection->segment == nullptr;
  result.segmentText = projection->segment ? projection->segment->GetTypeName() : Text(kBeyondEnds);
  result.stationText = FormatStation(result.station);
  // Carries the signed offset as measured, before the tolerance turns a small one into 0.
  result.description = FormatStation(result.station) + " " + FormatDistanceValue(projection->offset);
  // With a tolerance of 0.05, an offset of 0.12 is right, -0.12 is left and shown as 0.12, and
  // 0.03 counts as on the line with an offset of 0.
  const double offset = projection->offset;
  double shown = 0.0;
  // A position right on the line is on it whatever the tolerance, a tolerance of 0 too.
  if (offset != 0.0 && offset >= onLine) {
    result.sideText = Text(kRight);
    result.offset = shown = offset;
  } else if (offset != 0.0 && offset <= -onLine) {
    result.sideText = Text(kLeft);
    result.offset = offset;
    shown = -offset;
  } else {
    result.sideText = Text(kOnLine);
    result.offset = 0.0;
  }
  result.offsetText = FormatDistance(shown);
  return true;
}

}  // namespace corvane
