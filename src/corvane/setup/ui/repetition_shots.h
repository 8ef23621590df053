#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "corvane/setup/rep_set.h"
#include "instruments/codes.h"
#include "instruments/shot_data.h"

namespace corvane {

class CRepetitionShotsProgress;
class CurrentSetup;
class CStationSetupWizard;

/// What a repetition shot is to be, beside the shot record that says which values it wants.
struct RepetitionShotRequest {
  Face face = Face::One;
  bool backsight = false;
  QString caption;  ///< The title of the prompt.
  QString prompt;
  bool faceChange = false;  ///< The surveyor must turn the telescope over first.
  QString targetName;
  bool automatic = false;  ///< A motorised instrument measures without asking.
  /// The shot locates a new point, so its distance is measured whatever the settings leave out.
  bool locatesPoint = false;
  /// For the first backsight shot of a setup: the circle is set to this value, or read, as the shot is taken.
  double* backsightCircle = nullptr;
  CStationSetupWizard* wizard = nullptr;
};

/// Measures one shot of a set on the wanted face, and reduces it with `setup`: by asking the surveyor, or by itself
/// on a motorised instrument. A failure or a shot on the wrong face is offered again. False when the surveyor stopped,
/// or closed the progress window, which may be null.
[[nodiscard]] bool TakeRepetitionShot(CurrentSetup& setup, CRepetitionShotsProgress* progress, CShotData& shot,
                                      const RepetitionShotRequest& request);

/// Turns a motorised instrument to the angles, brought to the wanted face, and waits while the progress window lets
/// the surveyor stop, or, once the run is stopped, to the turn's end. False when the turn was refused or the instrument
/// did not get there; true when the surveyor stopped the turn.
bool TurnToFace(CRepetitionShotsProgress* progress, Face face, double circle, double zenith);

/// Locks a robotic instrument on to its prism, when the settings measure automatically. False only when the lock was
/// cancelled or took too long.
bool LockOnTarget(CRepetitionShotsProgress* progress, Face face, int setIndex);
/// Sets the instrument following the target again once sets end or a turn has brought it back, as "Automatic" asks:
/// one that keeps to its target by itself only when it has let go of it.
void FollowTarget();

/// Puts a set whose faces disagree to the surveyor, who may accept it, measure it again or stop.
[[nodiscard]] RepSetVerdict AskAboutSet(const QString& text);

/// The readings of the same line of sight on the other face.
void ToOtherFace(double& circle, double& zenith);

}  // namespace corvane
