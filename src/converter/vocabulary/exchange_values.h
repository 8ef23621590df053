#pragma once

#include <cstdint>

#include <QString>
#include <QStringView>

#include "converter/namespace.h"
#include "jobfile/record.h"
#include "jobfile/units.h"
#include "roadfmt/exchange_numbers.h"

// The texts by which the exchange XML carries numbers, times, identifiers, units, switches and names. Each function
// takes a value as the job record stores it; none fails. The numbers and angles themselves are in
// roadfmt/exchange_numbers.h, which the road files share.
namespace converter {

[[nodiscard]] QString FormatInteger(int value);
/// Eight lower-case hexadecimal digits: 26 gives "0000001a". Elements refer to each other by these.
[[nodiscard]] QString FormatExchangeId(std::uint32_t id);
/// The record's time in the computer's local time, as "2024-03-05T09:07:02", without a zone or fractions.
[[nodiscard]] QString FormatTimeStamp(TimeStamp time);

/// A direction (counter-clockwise from grid east) as an azimuth in degrees with 11 decimals, clockwise from grid north,
/// or from grid south in a job with south azimuths; empty when unset.
[[nodiscard]] QString DirectionToAzimuthText(double direction, bool southAzimuth);

[[nodiscard]] QString DistanceUnitToText(DistanceUnit unit);
[[nodiscard]] DistanceUnit TextToDistanceUnit(QStringView text);
[[nodiscard]] QString AngleUnitToText(AngleUnit unit);
[[nodiscard]] AngleUnit TextToAngleUnit(QStringView text);
[[nodiscard]] QString TemperatureUnitToText(TemperatureUnit unit);
[[nodiscard]] TemperatureUnit TextToTemperatureUnit(QStringView text);
[[nodiscard]] QString PressureUnitToText(PressureUnit unit);
[[nodiscard]] PressureUnit TextToPressureUnit(QStringView text);
/// Areas and stations follow the distance unit.
[[nodiscard]] QString AreaUnitToText(DistanceUnit unit);
[[nodiscard]] QString StationingFormatToText(DistanceUnit unit);

[[nodiscard]] QString BoolToText(bool value);
/// Only "true" is true.
[[nodiscard]] bool TextToBool(QStringView text);

/// The product release that wrote a job file of this format version, such as "570" for 700.
[[nodiscard]] QString ProductVersionText(std::uint16_t formatVersion);

/// A point name as a job may hold it: not empty, nothing above code 255, no blank or control character, none of
/// "$%&[\]{}", and not only zeros. No limit of length.
[[nodiscard]] bool IsValidExchangePointName(QStringView name);
/// ASCII letters, digits and "_" only, not empty and not only zeros: what a RAW file allows.
[[nodiscard]] bool IsValidIdentifier(QStringView name);

/// The converter's own version, for the note in each job that it creates. Always true: the version is built in.
[[nodiscard]] bool GetConverterFileVersion(QString& version);

}  // namespace converter
