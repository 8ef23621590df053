/*
 * Computes the prism's position from a robotic shot and offers it to the GPS assist. The checks
 * run from the survey through the lock to the values, and the first that fails names the result.
 * The tracking feed builds on this and turns some results into a counted disagreement.
 */
#include "corvane/robotic/gnss_assist_feed.h"

#include "corvane/core/units.h"
#include "corvane/gnss/assist/gps_assist_engine.h"
#include "corvane/robotic/remote_target_location.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

/// What the assist answers for a pair that it does not take.
constexpr int kPairRefused = -1;

bool HasUsableValues(const CShotData& shot) {
  return IsValidDistance(shot.m_reducedSlopeDistance) && IsValidAngle(shot.m_reducedHorizontalAngle) &&
         IsValidAngle(shot.m_reducedZenithAngle);
}

}  // namespace

AssistFeedResult OfferPrismToGpsAssist(const CurrentSetup& setup, const CShotData& shot, bool isShot,
                                       bool backsightMode) {
  if (!GetSettings().IsGnssSurveyActive()) return AssistFeedResult::NoSurvey;
  if (!iGetAutoLockStatus(iGetInstrument())) return AssistFeedResult::NotLocked;
  if (!HasUsableValues(shot) || !setup.IsBacksightKnown()) return AssistFeedResult::Unusable;
  const CLocation prism = ComputeRemoteTargetLocation(setup, shot, backsightMode);
  // The position can still be null here, because it needs the unreduced slope distance, which
  // HasUsableValues does not test.
  if (!prism.HasPosition()) return AssistFeedResult::Unusable;
  // The assist takes y before x.
  const int answer = GetGpsAssist().AddGpsAssistPointPair(prism.y, prism.x, prism.z, shot.m_timeStamp, isShot);
  return answer == kPairRefused ? AssistFeedResult::Refused : AssistFeedResult::Taken;
}

void FeedGpsAssistFromTracking(const CurrentSetup& setup, const CShotData& shot, bool isShot, bool countUnusable) {
  const AssistFeedResult result = OfferPrismToGpsAssist(setup, shot, isShot);
  // NoSurvey and Taken never count, so an idle survey leaves the assist's count alone.
  const bool disagrees = result == AssistFeedResult::NotLocked || result == AssistFeedResult::Refused ||
                         (countUnusable && result == AssistFeedResult::Unusable);
  if (disagrees) std::ignore = GetGpsAssist().CountGpsAssistChanges();
}

}  // namespace corvane
