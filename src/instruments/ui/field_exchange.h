#pragma once

#include "framework/ui/data_exchange.h"
#include "instruments/namespace.h"

// The number fields of the drivers' settings pages. A value that is refused is explained, and keeps the screen open.
namespace instruments {

/// An edit with a number in the user's form.
void ExchangeDoubleField(CDataExchange& dx, ControlId id, double& value);

/// An edit with a number in the user's form from `least` to `most`.
void ExchangeDoubleInRange(CDataExchange& dx, ControlId id, double& value, double least, double most);

/// An edit with a whole number from `least` to `most`.
void ExchangeWholeNumber(CDataExchange& dx, ControlId id, int& value, int least, int most);

/// A combo box whose entries are numbers. With no entry chosen, the value is kept.
void ExchangeIntField(CDataExchange& dx, ControlId id, int& value);

}  // namespace instruments
