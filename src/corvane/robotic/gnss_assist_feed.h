#pragma once

#include "corvane/namespace.h"
#include "instruments/shot_data.h"

namespace corvane {

class CurrentSetup;

/// What became of a shot offered to the GNSS assist.
enum class AssistFeedResult {
  /// No GNSS survey runs: the assist is left alone.
  NoSurvey,
  /// The instrument is not locked on the prism.
  NotLocked,
  /// Locked, but the shot or the setup gives no prism position.
  Unusable,
  /// The position was paired with the receiver's, or the assist had no use for it.
  Taken,
  /// The assist refused the pair.
  Refused,
};

/// Offers the position of the prism that a locked robotic instrument measured to the GNSS assist, which pairs it
/// with the receiver's position of the same moment: `isShot` for a measured shot, else a tracked one. The position
/// comes from the current setup with the shot's reduced values, as the remote control's coordinates show it; the
/// shot's time stamp dates it. Does nothing while no GNSS survey runs.
AssistFeedResult OfferPrismToGpsAssist(const CurrentSetup& setup, const CShotData& shot, bool isShot,
                                       bool backsightMode = false);

/// The feed of the tracking screens: a refused offer, or an instrument that lost the prism, counts as the two sensors
/// disagreeing, so that the assist notices the change; with `countUnusable`, so does a shot that gives no position.
void FeedGpsAssistFromTracking(const CurrentSetup& setup, const CShotData& shot, bool isShot = false,
                               bool countUnusable = false);

}  // namespace corvane
