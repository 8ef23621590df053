#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "framework/text/resource_strings.h"
#include "platform/system/messages.h"

namespace corvane {

class CCompoundStorePointNoOptionControl;
class CCorvaneDoc;
class CPointRecord;
class CPreviewMapCtrl;
class CurrentSetup;
class JobHandle;
class ResultLines;

/// The labels that the measuring routines give a shot's rows in their result lists.
namespace shot_labels {
inline constexpr TextId kPointLabel{2950};
inline constexpr TextId kAzimuth{2338};
inline constexpr TextId kHorizontalAngle{1376};
inline constexpr TextId kZenithAngle{1214};
inline constexpr TextId kSlopeDistance{2063};
}  // namespace shot_labels

/// Whether an instrument message says that the instrument now measures to another target.
[[nodiscard]] bool IsTargetChangedMessage(Param code);

/// The setup's current target's name and height, as a routine shows it beside its measure button; empty without a
/// target.
[[nodiscard]] QString CurrentTargetText(const CurrentSetup& setup);

/// The lines of a stored point in a routine's results: its name, its description and codes when it has them, and
/// its coordinates.
void AddStoredPointLines(ResultLines& lines, const CPointRecord& point, TextId descriptionLabel);

/// The name that a routine proposes for its next point: the next free name after the point last stored, whichever
/// routine stored it.
[[nodiscard]] QString ProposedPointName(const CCorvaneDoc& job);

/// A screen that covered the routine may have stored points: the name moves on to the next free one after it, in the
/// row as well.
void TakeNextFreeName(const JobHandle& job, QString& name, CCompoundStorePointNoOptionControl& row);

/// Draws the setup and the current traverse on the routine's map, when it has one.
void RedrawCurrentTraverse(const JobHandle& job, CPreviewMapCtrl* map);

/// An instrument operated from the target sees left and right the other way round.
[[nodiscard]] bool IsOperatedFromTarget();

}  // namespace corvane
