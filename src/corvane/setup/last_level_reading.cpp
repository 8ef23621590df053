/*
 * Keeps the latest levelling reading and the state around it in statics handed out by reference,
 * so that callers share one copy. A total-station pointing is filed under the sight and face that
 * LevelReadingPosition names. Face 1 gives a reading at once, and face 2 replaces it with that of
 * the face mean, if one can be formed. Recording does not move the position on, so that is left to
 * the caller.
 */
#include "corvane/setup/last_level_reading.h"

#include "corvane/setup/level_checks.h"
#include "corvane/setup/trig_reading.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

/// The sight and its target heights at a reading position.
struct SightAt {
  // References into the record, so that writing through them changes the record itself.
  LevelShotRecord::Faces& faces;
  double& face1TargetHeight;
  double& face2TargetHeight;
};

SightAt SightOf(LevelShotRecord& record, int position) {
  if (IsForesightPosition(position)) {
    return {record.foresight, record.foresightFace1TargetHeight, record.foresightFace2TargetHeight};
  }
  return {record.backsight, record.backsightFace1TargetHeight, record.backsightFace2TargetHeight};
}

/// The face mean of the sight, reduced, becomes the last reading.
void RecordFaceMean(LevelShotRecord& record, const LevelShotRecord::Faces& faces, const CSmartTarget* target) {
  const std::optional<LevelFacePointing> mean =
      LevelFaceMean(faces.face1Zenith, faces.face1SlopeDistance, faces.face2Zenith, faces.face2SlopeDistance);
  // Without a mean the record keeps its earlier mean values, reading and distance.
  if (!mean) return;
  record.meanZenith = mean->zenith;
  record.meanSlopeDistance = mean->slopeDistance;
  // The mean pointing is already stored here; if its reduction fails, the reading and distance
  // stay as they were.
  if (const std::optional<LevelTrigReduction> reduced =
          ReduceLevelTrigObservation(target, mean->zenith, mean->slopeDistance)) {
    record.reading = reduced->reading;
    record.distance = reduced->horizontalDistance;
  }
}

}  // namespace

LevelShotRecord& LastLevelReading() {
  static framework::RunMemory<LevelShotRecord> record;
  return *record;
}

int& LevelReadingPosition() {
  static framework::RunMemory<int> position;
  return *position;
}

void ResetLevelReadingPosition() {
  LevelReadingPosition() = 0;
}

LevelMethod& LevelShotMethod() {
  static LevelMethod method = LevelMethod::Trigonometric;
  return method;
}

LevelPointing& LevelBacksightFace1Pointing() {
  static LevelPointing pointing;
  return pointing;
}

LevelPointing& LevelForesightFace1Pointing() {
  static LevelPointing pointing;
  return pointing;
}

double& LevelFace1SlopeDistance() {
  static double distance = platform::kUnset;
  return distance;
}

void ForgetRememberedLevelPointings() {
  // A default pointing has both angles unset, which makes IsRemembered false.
  LevelBacksightFace1Pointing() = {};
  LevelForesightFace1Pointing() = {};
}

void RecordElectronicReading(double reading, double distance) {
  LevelShotRecord& last = LastLevelReading();
  last.method = LevelMethod::ElectronicLevel;
  last.reading = reading;
  last.distance = distance;
}

void RecordTrigReading(const CSmartTarget* target, double targetHeight, double zenith, double slopeDistance,
                       double verticalDistance, double horizontalDistance) {
  LevelShotRecord& last = LastLevelReading();
  const int position = LevelReadingPosition();
  // Returns before anything is written, so a position outside 0 to 3 leaves the record as it was.
  if (position < 0 || position > 3) return;
  SightAt sight = SightOf(last, position);
  // Odd positions are face 2: position 1 completes the backsight and 3 the foresight.
  const bool face2 = position == 1 || position == 3;
  (face2 ? sight.face2TargetHeight : sight.face1TargetHeight) = targetHeight;
  (face2 ? sight.faces.face2Zenith : sight.faces.face1Zenith) = zenith;
  (face2 ? sight.faces.face2SlopeDistance : sight.faces.face1SlopeDistance) = slopeDistance;
  if (!face2) {
    // Without a station setup the shot comes unreduced; the target's reduction gives the same figures.
    if (!platform::IsSet(verticalDistance) || !platform::IsSet(horizontalDistance)) {
      const std::optional<LevelTrigReduction> reduced = ReduceLevelTrigObservation(target, zenith, slopeDistance);
      // A failed reduction unsets both values, so that the previous sight's reading cannot pass
      // for this one.
      last.reading = reduced ? reduced->reading : platform::kUnset;
      last.distance = reduced ? reduced->horizontalDistance : platform::kUnset;
      return;
    }
    // The sign is turned because a staff reads larger the lower its foot stands: a vertical
    // distance of -1.2 becomes a reading of 1.2.
    last.reading = -verticalDistance;
    last.distance = horizontalDistance;
    return;
  }
  if (position == 1) {
    // The result is dropped on purpose: differing heights bring a warning, but the face mean is
    // still recorded below.
    std::ignore = CheckBacksightTargetHeights(last.backsightFace1TargetHeight, last.backsightFace2TargetHeight);
  } else if (CheckForesightTargetHeights(last.foresightFace1TargetHeight, last.foresightFace2TargetHeight)) {
    // Reached only when the two foresight heights agree, so a mismatch there does not bring a
    // second warning. Each sight enters with the mean of its two faces.
    std::ignore =
        CheckBacksightForesightTargetHeights((last.backsightFace1TargetHeight + last.backsightFace2TargetHeight) / 2,
                                             (last.foresightFace1TargetHeight + last.foresightFace2TargetHeight) / 2);
  }
  RecordFaceMean(last, sight.faces, target);
}

}  // namespace corvane
