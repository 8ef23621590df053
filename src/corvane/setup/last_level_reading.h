#pragma once

#include "corvane/namespace.h"
#include "framework/angles.h"
#include "jobfile/records/level_records.h"
#include "platform/unset.h"

namespace corvane {

class CSmartTarget;

/// The values of the most recent levelling entry or instrument reading, which every levelling screen reads after a
/// shot. Readings and distances are metres, zenith angles radians. One copy lives for the program's run, on the
/// user-interface thread.
struct LevelShotRecord {
  /// The pointings of one sight: face-1 zenith and slope distance, face-2 zenith and slope distance.
  struct Faces {
    double face1Zenith = kHalfPi;
    double face1SlopeDistance = 0;
    double face2Zenith = 3 * kHalfPi;
    double face2SlopeDistance = 0;
  };

  double upper = 0;
  double middle = 0;  ///< Also the reading of a single-wire or electronic entry.
  double lower = 0;   ///< Also the distance of an electronic entry.
  Faces backsight;
  Faces foresight;
  double backsightFace1TargetHeight = 0;
  double backsightFace2TargetHeight = 0;
  double foresightFace1TargetHeight = 0;
  double foresightFace2TargetHeight = 0;
  double meanZenith = 3 * kHalfPi;
  double meanSlopeDistance = 0;
  double reading = 0;
  double distance = 0;  ///< Unset when the reading has none.
  LevelMethod method = LevelMethod::ThreeWire;
};

/// The program's last level reading.
[[nodiscard]] LevelShotRecord& LastLevelReading();

/// Which pointing a total station takes next: 0 backsight face 1, 1 backsight face 2, 2 foresight face 1, 3 foresight
/// face 2. A level uses 0 and 2 only.
[[nodiscard]] int& LevelReadingPosition();
void ResetLevelReadingPosition();
/// The levelling method that the screens have set for the readings to come.
[[nodiscard]] LevelMethod& LevelShotMethod();

/// A total-station pointing that later readings of the same sight are compared with.
struct LevelPointing {
  [[nodiscard]] bool IsRemembered() const { return platform::IsSet(zenith) && platform::IsSet(horizontalAngle); }

  double horizontalAngle = platform::kUnset;
  double zenith = platform::kUnset;
  double slopeDistance = platform::kUnset;
};

/// The first accepted face-1 pointings of the backsight and of the foresight; every result screen starts without
/// them.
[[nodiscard]] LevelPointing& LevelBacksightFace1Pointing();
[[nodiscard]] LevelPointing& LevelForesightFace1Pointing();
/// The face-1 slope distance of the sight about to be read on face 2, for the remote control.
[[nodiscard]] double& LevelFace1SlopeDistance();
void ForgetRememberedLevelPointings();

/// A digital level's staff reading and sight distance.
void RecordElectronicReading(double reading, double distance);
/// A total-station pointing at the current reading position, reduced with the target; face 2 completes the sight's
/// face mean. The target heights of both faces are compared, with a warning.
void RecordTrigReading(const CSmartTarget* target, double targetHeight, double zenith, double slopeDistance,
                       double verticalDistance, double horizontalDistance);

}  // namespace corvane
