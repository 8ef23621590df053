/*
 * Looks up the steps of a set in a fixed table by order type, or builds a foresight-only sequence
 * when no horizontal angles are measured.
 */
#include "corvane/setup/observation_order.h"

#include <array>

namespace corvane {
namespace {

constexpr auto B = RepSetOp::BacksightShot;
constexpr auto F = RepSetOp::ForesightShot;
constexpr auto T = RepSetOp::ChangeTarget;
constexpr auto X = RepSetOp::ChangeFace;

// The row number is the order type, so rows must keep their places. Row 0 takes backsight and
// foresight, changes face, and returns in reverse.
const std::array<std::vector<RepSetOp>, 12> kOrders = {{
    {B, T, F, X, F, T, B},
    {B, T, F, X, T, B, T, F},
    {B, X, B, T, F, X, F},
    {F, X, F, T, B, X, B},
    {F, T, B, X, B, T, F},
    {F, T, B, X, T, F, T, B},
    {B, X, B, X, T, F, X, F},
    {F, X, F},
    {B, X, B},
    {F},
    {B},
    {X, B},
}};

}  // namespace

std::vector<RepSetOp> BuildObservationOrder(int orderType, RepetitionFlags measured, bool reverseDistance) {
  // This comes before the range check, so the order type plays no part here.
  if (!measured.testFlag(RepetitionFlag::HorizontalAngles)) {
    const bool onFace2 = measured.testFlag(RepetitionFlag::ZenithAngles) ||
                         (measured.testFlag(RepetitionFlag::Distances) && reverseDistance);
    return onFace2 ? std::vector{F, X, F} : std::vector{F};
  }
  if (orderType < 0 || orderType >= static_cast<int>(kOrders.size())) return {};
  return kOrders[orderType];
}

}  // namespace corvane
