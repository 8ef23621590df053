#pragma once

#include "framework/ui/data_exchange.h"
#include "rtk/namespace.h"

namespace rtk {

/// An edit with a whole number from `least` to `most`; another entry is explained, and keeps the screen open.
void ExchangeWholeNumber(CDataExchange& dx, ControlId id, int& value, int least, int most);

}  // namespace rtk
