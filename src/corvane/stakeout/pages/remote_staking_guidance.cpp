/*
 * Turns one shot into labels, the rod's plan position and an arrow angle. The moves come from
 * ComputePointStakeGuidance; the rod and the arrow are worked out here from the station's
 * backsight.
 */
#include "corvane/stakeout/pages/remote_staking_guidance.h"

#include "framework/angles.h"
#include "instruments/shot_data.h"

namespace corvane {
namespace {

constexpr TextId kIn{2997};
constexpr TextId kOut{2796};
constexpr TextId kRight{2680};
constexpr TextId kLeft{1734};
constexpr TextId kCut{1800};
constexpr TextId kFill{1135};

}  // namespace

std::optional<RemoteStakeGuidance> ComputeRemoteStakeGuidance(const StakeStation& station, const CLocation& design,
                                                              const CShotData& shot, bool referenceFromRod) {
  const std::optional<PointStakeGuidance> moves = ComputePointStakeGuidance(station, design, shot, referenceFromRod);
  if (!moves) return std::nullopt;
  RemoteStakeGuidance guidance{.moves = *moves};
  guidance.inOutLabel = moves->footBehind || moves->inOut >= 0 ? kIn : kOut;
  guidance.leftRightLabel = moves->right ? kRight : kLeft;
  // An unset cut/fill takes the cut label.
  guidance.cutFillLabel = IsSet(moves->cutFill) && moves->cutFill < 0 ? kFill : kCut;
  // Circle readings grow clockwise and directions counter-clockwise, hence the subtraction.
  const double sight = mod2PI(station.backsightAzimuth + station.backsightCircle - shot.m_reducedHorizontalAngle);
  guidance.rod = station.occupied.PointAtDirectionDistance(sight, shot.m_horizontalDistance, false);
  const Inverse toDesign = guidance.rod.InverseTo(design);
  // The direction to the instrument minus that to the design gives a clockwise angle. With the
  // sight north and the design east of the rod, it is 3pi/2 - 0, three quarters of a turn
  // clockwise from south.
  guidance.arrowAngle = mod2PI(sight + kPi - toDesign.direction);
  guidance.rodToDesign = toDesign.distance;
  return guidance;
}

// The limits are inclusive: an inOut equal to the tolerance is still on the line.
instruments::TrackLightStates TrackLightForInOut(double inOut, double tolerance) {
  using instruments::TrackLightStates;
  if (inOut < -tolerance) return TrackLightStates::NegativeSide;
  if (inOut > tolerance) return TrackLightStates::PositiveSide;
  return TrackLightStates::OnLine;
}

}  // namespace corvane
