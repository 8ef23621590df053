#pragma once

// The exchanges of the record sheets' fields: names and export names with their rules, plain real numbers, and the
// values that the settings' converters show in the surveyor's units. Saving a field that fails shows why, keeps the
// focus on it and abandons the exchange.

#include <span>

#include <QByteArray>
#include <QString>

#include "cscore/entries/field_routines.h"
#include "framework/ui/data_exchange.h"

namespace cscore {

class tConverter;
class tRealConverter;

void ExchangeWideText(framework::CDataExchange& dx, ControlId id, QString& text);
/// An 8-bit text, in the Western code page.
void ExchangeNarrowText(framework::CDataExchange& dx, ControlId id, QByteArray& text);
/// At most 32 characters.
void ExchangeName(framework::CDataExchange& dx, ControlId id, QString& name);
/// At most 32 characters, and never "Latitude/Longitude".
void ExchangeExportName(framework::CDataExchange& dx, ControlId id, QByteArray& exportName);
/// Empty is unset; a set value shows with fifteen decimals less trailing zeros.
void ExchangeReal(framework::CDataExchange& dx, ControlId id, double& value);

// Values in the settings' units; a null converter stands for the settings' own of that kind. Distances and heights
// may be left empty (unset); the others are always read.
void ExchangeDistance(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter* converter = nullptr);
void ExchangeHeight(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter* converter = nullptr);
void ExchangeAngle(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter* converter = nullptr);
void ExchangeLatitude(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter* converter = nullptr);
void ExchangeLongitude(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter* converter = nullptr);
void ExchangeNumber(framework::CDataExchange& dx, ControlId id, double& value, tRealConverter* converter = nullptr);

/// Tells of a failed range check whose values stand in the controls `ids` (of the kinds `kinds`, plain without),
/// and puts the focus on the failing one, which it gives; null when the failing index is not among them.
Window* ReportRangeError(Window& dialog, const tRangeResult& result, std::span<const ControlId> ids,
                         std::span<const tValueKind> kinds = {});

}  // namespace cscore
