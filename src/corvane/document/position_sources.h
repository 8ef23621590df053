#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "corvane/namespace.h"
#include "jobfile/records/point_records.h"

// The records that can position a point, and the ranks that decide which of them governs it.

namespace jobfile {
struct CSurveyFileRecordStationSetup;
}

namespace corvane {

class CJobFileDoc;
class CPointRecord;

/// Coordinates that differ by less count as the same.
inline constexpr double kSameCoordinateMetres = 1e-7;
inline constexpr double kSameCoordinateRadians = 2.42e-11;

/// The fields through which a record names, by their metadata ids, the points from which it works out positions
/// directly: a setup's station and backsight, a resection's known point, a base, the source of a point in a direction,
/// the reference points of offsets.
[[nodiscard]] std::vector<CDbId*> GetKnownPointFields(CSurveyFileRecord& record);
[[nodiscard]] std::vector<const CDbId*> GetKnownPointFields(const CSurveyFileRecord& record);
/// Whether records of the type have such fields: a walk that looks for known points need read no other record.
[[nodiscard]] bool MayNameKnownPoints(RecordType type);

/// The metadata id of the point that the record positions; none for a record that is no source.
[[nodiscard]] CDbId GetSourcePointId(const CSurveyFileRecord& source);
/// Whether an average's measurements name a record of the job that measures another point, or one of a kind that
/// measures none, the average's own key-in among them, as only damage to a reference in the job file leaves it. A
/// measurement no longer in the job is none of them, and one stored under a second name record of the point's name
/// measures it.
[[nodiscard]] bool ListsWhatMeasuresItNot(const CJobFileDoc& job, const CSurveyFileRecordKeyinPoint& average);

[[nodiscard]] bool IsGridPositionSource(const CSurveyFileRecord& source);
[[nodiscard]] bool IsGeodeticPositionSource(const CSurveyFileRecord& source);
[[nodiscard]] bool IsVerticalOnlySource(const CSurveyFileRecord& source);
/// A total-station shot, direct or by an offset.
[[nodiscard]] bool IsConventionalShotSource(const CSurveyFileRecord& source);
/// None for a record that is no such shot.
[[nodiscard]] CDbId GetShotSetupId(const CSurveyFileRecord& source);
/// A resection, or a setup on multiple backsights.
[[nodiscard]] bool IsSolvedSetup(const CSurveyFileRecordStationSetup& setup);
/// The station setup or GNSS base that measured the record's point: none for a record that is no shot or vector.
[[nodiscard]] CDbId GetMeasuringStationId(const CSurveyFileRecord& source);
/// The station setups and GNSS bases that stand on their own measurements: a setup whose station or orienting
/// backsight, or a base whose point, is placed by a measurement from itself, directly or through the setups and bases
/// that placed those points in turn. Only damage to the job file's references leaves such a loop, as a station that
/// became the number of a point measured from it, and it would move what the station measures by its own measurements
/// at every recalculation. A measurement never displaces one from an earlier station, so no store makes one.
[[nodiscard]] std::unordered_set<CDbId> FindStationsOnTheirOwnMeasurements(const CJobFileDoc& job);

/// The higher rank governs; a record of rank 0 never does.
[[nodiscard]] std::uint16_t HorizontalSourceRank(const CSurveyFileRecord& source);
[[nodiscard]] std::uint16_t VerticalSourceRank(const CSurveyFileRecord& source);

/// Whether the record displaces the one that governs the point's position, or its elevation.
[[nodiscard]] bool TakesHorizontalPosition(const CPointRecord& point, const CSurveyFileRecord& source);
[[nodiscard]] bool TakesVerticalPosition(const CPointRecord& point, const CSurveyFileRecord& source);

/// In what two reductions of a point differ.
struct PositionChange {
  bool plan = false;
  bool elevation = false;
  bool geodetic = false;
  bool flags = false;

  [[nodiscard]] bool OnGrid() const { return plan || elevation; }
  [[nodiscard]] bool Any() const { return OnGrid() || geodetic || flags; }
};

[[nodiscard]] PositionChange CompareReductions(const CSurveyFileRecordPointReduction& current,
                                               const CSurveyFileRecordPointReduction& candidate);

}  // namespace corvane
