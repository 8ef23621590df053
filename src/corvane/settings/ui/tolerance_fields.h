#pragma once

#include <functional>

#include "corvane/namespace.h"
#include "framework/ui/data_exchange.h"

// The tolerance fields that the repetition, stakeout and level pages share.

namespace corvane {

using ValueExchange = std::function<void(CDataExchange& dx, ControlId id, double& value)>;

/// Exchanges a value through `exchange`, except that a value whose text the surveyor left as it was shown keeps all
/// its digits, so that confirming the settings changes nothing that was not edited. It is still checked.
void ExchangeKeepingDigits(CDataExchange& dx, ControlId id, double& value, const ValueExchange& exchange);

/// An angle in radians, shown in seconds of arc with one decimal, or in gons with four. The value is rounded to what is
/// shown, so that a tolerance is what the surveyor sees.
void DDX_AngleTolerance(CDataExchange& dx, ControlId id, double& angle);

/// A distance in metres, shown in the job's unit, from 0 to the equivalent of 100 m.
void DDX_DistanceTolerance(CDataExchange& dx, ControlId id, double& distance);

}  // namespace corvane
