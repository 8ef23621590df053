#include "corvane/settings/fgcs_defaults.h"

#include <array>

namespace corvane {
namespace {

constexpr int kReadings = 3;
constexpr double kGroundClearance = 0.5;
constexpr double kWireReadingTolerance = 0.002;
constexpr double kThirdOrderWireReadingTolerance = 0.003;
constexpr int kThirdOrder = 2;

/// Metres, and millimetres times the square root of the loop's length in kilometres for the misclosure.
struct OrderAndClass {
  double balancePerSetup;
  double balancePerLoop;
  double longestSight;
  double misclosureFactor;
};

constexpr std::array<std::array<OrderAndClass, 2>, 2> kFirstAndSecondOrder{{
    {{{2.0, 4.0, 50.0, 4}, {5.0, 10.0, 60.0, 5}}},
    {{{5.0, 10.0, 60.0, 6}, {10.0, 10.0, 70.0, 8}}},
}};
constexpr OrderAndClass kThirdOrderValues{10.0, 10.0, 90.0, 12};

void Take(LevelSettings& level, const OrderAndClass& values) {
  level.sightBalancePerSetup = values.balancePerSetup;
  level.sightBalancePerLoop = values.balancePerLoop;
  level.maxSightLength = values.longestSight;
  level.maxLoopMisclosure = values.misclosureFactor;
}

}  // namespace

void ApplyFgcsDefaults(LevelSettings& level, int order, int levelClass) {
  level.numOfSets = kReadings;
  level.wireReadingTolerance = kWireReadingTolerance;
  level.minGroundClearance = kGroundClearance;
  if (order == kThirdOrder) {
    Take(level, kThirdOrderValues);
    level.wireReadingTolerance = kThirdOrderWireReadingTolerance;
  } else if (order >= 0 && order < kThirdOrder && levelClass >= 0 && levelClass <= 1) {
    Take(level, kFirstAndSecondOrder[order][levelClass]);
  }
}

}  // namespace corvane
