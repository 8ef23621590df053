#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "valueconv/area_engine.h"
#include "valueconv/calendar.h"
#include "valueconv/date_time_engine.h"
#include "valueconv/duration_engine.h"
#include "valueconv/length_engine.h"
#include "valueconv/objects/converter_settings.h"
#include "valueconv/speed_engine.h"
#include "valueconv/stationing_engine.h"

// The interfaces of the fourteen converter classes. Values cross them in base units: metres, square metres, metres
// per second, radians, and Automation dates for dates and durations. Clone gives an independent object of the same
// class in the state of this one. A class is asked for another of its interfaces with std::dynamic_pointer_cast.
namespace valueconv {

/// The generic face of every converter of a double or a date; each member is that of the class's own interface.
class IDoubleConverter : public ITextValue<double> {
 public:
  virtual Result LoadRegionalSettings(Lcid locale = kUserDefaultLocale) = 0;
};

class IRealConverter : public ITextValue<double>,
                       public ISignTexts,
                       public IDecimalSettings,
                       public IGroupingSettings,
                       public IRealFormatSettings {
 public:
  virtual Result LoadRegionalSettings(Lcid locale = kUserDefaultLocale) = 0;
  virtual Result Clone(std::shared_ptr<IRealConverter>& clone) const = 0;
};

/// 32-bit integers.
class IIntegerConverter : public ITextValue<std::int32_t>, public ISignTexts, public IGroupingSettings {
 public:
  /// The least number of digits written.
  [[nodiscard]] virtual std::int32_t LeadingZeros() const = 0;
  virtual Result SetLeadingZeros(std::int32_t zeros) = 0;
  virtual Result LoadRegionalSettings(Lcid locale = kUserDefaultLocale) = 0;
  virtual Result Clone(std::shared_ptr<IIntegerConverter>& clone) const = 0;
};

/// A value with units whose number is formatted like a real number's.
template <typename UnitEnum, typename Self>
class IUnitConverter : public ITextValue<double>,
                       public ISignTexts,
                       public IDecimalSettings,
                       public IGroupingSettings,
                       public IRealFormatSettings,
                       public IUnitSettings<UnitEnum>,
                       public IUnitConversion<UnitEnum> {
 public:
  virtual Result LoadRegionalSettings(Lcid locale = kUserDefaultLocale) = 0;
  virtual Result Clone(std::shared_ptr<Self>& clone) const = 0;
};

/// Lengths in metres.
class ILengthConverter : public IUnitConverter<rxfLengthUnits, ILengthConverter> {};
/// Areas in square metres.
class IAreaConverter : public IUnitConverter<rxfAreaUnits, IAreaConverter> {};
/// Speeds in metres per second.
class ISpeedConverter : public IUnitConverter<rxfSpeedUnits, ISpeedConverter> {};

/// Stations, in metres along the line; the numbers are never grouped.
class IStationingConverter : public ITextValue<double>,
                             public ISignTexts,
                             public IDecimalSettings,
                             public IUnitSettings<rxfLengthUnits>,
                             public IUnitConversion<rxfLengthUnits> {
 public:
  virtual Result LoadRegionalSettings(Lcid locale = kUserDefaultLocale) = 0;
  [[nodiscard]] virtual rxfStationingFormat OutputFormat() const = 0;
  virtual Result SetOutputFormat(rxfStationingFormat format) = 0;
  virtual Result Clone(std::shared_ptr<IStationingConverter>& clone) const = 0;
};

/// The face shared by the four angle classes.
class IAngleConverterBase : public IDoubleConverter,
                            public ISignTexts,
                            public IDecimalSettings,
                            public IGroupingSettings,
                            public IUnitSettings<rxfAngleUnits>,
                            public IAngleSymbols {};

/// What the own interfaces of the four angle classes share: angles in radians.
class IAngleClassMembers : public ITextValue<double>,
                           public ISignTexts,
                           public IDecimalSettings,
                           public IGroupingSettings,
                           public IUnitSettings<rxfAngleUnits>,
                           public IUnitConversion<rxfAngleUnits>,
                           public IAngleSymbols {
 public:
  virtual Result LoadRegionalSettings(Lcid locale = kUserDefaultLocale) = 0;
};

/// Angles in radians, in degrees optionally as quadrant bearings.
class IAngleConverter : public IAngleClassMembers, public IQuadrantBearings {
 public:
  virtual Result Clone(std::shared_ptr<IAngleConverter>& clone) const = 0;
};

/// Azimuths in radians, from 0 to 2π, optionally counted from south.
class IAzimuthConverter : public IAngleClassMembers, public IQuadrantBearings {
 public:
  [[nodiscard]] virtual VariantBool IsSouthAzimuth() const = 0;
  virtual Result SetIsSouthAzimuth(VariantBool south) = 0;
  virtual Result Clone(std::shared_ptr<IAzimuthConverter>& clone) const = 0;
};

/// Latitudes in radians, north positive, written with a hemisphere symbol.
class ILatitudeConverter : public IAngleClassMembers, public IHemispherePlacement {
 public:
  /// A latitude read without a hemisphere symbol is south.
  [[nodiscard]] virtual VariantBool IsSouthLatitude() const = 0;
  virtual Result SetIsSouthLatitude(VariantBool south) = 0;
  [[nodiscard]] virtual QString NorthSymbol() const = 0;
  virtual Result SetNorthSymbol(const QString& symbol) = 0;
  [[nodiscard]] virtual QString SouthSymbol() const = 0;
  virtual Result SetSouthSymbol(const QString& symbol) = 0;
  virtual Result Clone(std::shared_ptr<ILatitudeConverter>& clone) const = 0;
};

/// Longitudes in radians, east positive, written with a hemisphere symbol.
class ILongitudeConverter : public IAngleClassMembers, public IHemispherePlacement {
 public:
  /// A longitude read without a hemisphere symbol is west.
  [[nodiscard]] virtual VariantBool IsWestLongitude() const = 0;
  virtual Result SetIsWestLongitude(VariantBool west) = 0;
  [[nodiscard]] virtual QString EastSymbol() const = 0;
  virtual Result SetEastSymbol(const QString& symbol) = 0;
  [[nodiscard]] virtual QString WestSymbol() const = 0;
  virtual Result SetWestSymbol(const QString& symbol) = 0;
  virtual Result Clone(std::shared_ptr<ILongitudeConverter>& clone) const = 0;
};

/// Dates and times under the short-date, long-date, time or custom mask.
class IDateTimeConverter : public ITextValue<AutomationDate> {
 public:
  // Newline lists, Sunday and January first.
  [[nodiscard]] virtual QString AbbrevDayNames() const = 0;
  virtual Result SetAbbrevDayNames(const QString& lines) = 0;
  [[nodiscard]] virtual QString FullDayNames() const = 0;
  virtual Result SetFullDayNames(const QString& lines) = 0;
  [[nodiscard]] virtual QString AbbrevMonthNames() const = 0;
  virtual Result SetAbbrevMonthNames(const QString& lines) = 0;
  [[nodiscard]] virtual QString FullMonthNames() const = 0;
  virtual Result SetFullMonthNames(const QString& lines) = 0;
  [[nodiscard]] virtual QString AMSymbol() const = 0;
  virtual Result SetAMSymbol(const QString& symbol) = 0;
  [[nodiscard]] virtual QString PMSymbol() const = 0;
  virtual Result SetPMSymbol(const QString& symbol) = 0;
  [[nodiscard]] virtual QString CustomMask() const = 0;
  virtual Result SetCustomMask(const QString& mask) = 0;
  [[nodiscard]] virtual QString DateSeparator() const = 0;
  virtual Result SetDateSeparator(const QString& separator) = 0;
  [[nodiscard]] virtual QString TimeSeparator() const = 0;
  virtual Result SetTimeSeparator(const QString& separator) = 0;
  /// The fields that a text leaves out.
  [[nodiscard]] virtual AutomationDate DefaultDateTime() const = 0;
  virtual Result SetDefaultDateTime(AutomationDate date) = 0;
  [[nodiscard]] virtual std::int32_t TwoDigitYearMax() const = 0;
  virtual Result SetTwoDigitYearMax(std::int32_t year) = 0;
  [[nodiscard]] virtual rxfDateTimeMasks Mask() const = 0;
  virtual Result SetMask(rxfDateTimeMasks mask) = 0;
  [[nodiscard]] virtual QString ShortDateMask() const = 0;
  [[nodiscard]] virtual QString LongDateMask() const = 0;
  [[nodiscard]] virtual QString TimeMask() const = 0;
  /// The day of week, 1 Sunday to 7 Saturday, and the fields of the date.
  virtual Result ConvertFromDate(AutomationDate date, DateFields& fields) = 0;
  /// The day of week is not read.
  virtual Result ConvertToDate(const DateFields& fields, AutomationDate& date) = 0;
  virtual Result LoadRegionalSettings(Lcid locale = kUserDefaultLocale) = 0;
  virtual Result Clone(std::shared_ptr<IDateTimeConverter>& clone) const = 0;
};

/// The date-time converter with day-of-year text.
class IDateTimeConverter2 : public IDateTimeConverter {
 public:
  [[nodiscard]] virtual VariantBool ParseJulianDays() const = 0;
  virtual Result SetParseJulianDays(VariantBool julian) = 0;
  [[nodiscard]] virtual VariantBool OutputJulianDays() const = 0;
  virtual Result SetOutputJulianDays(VariantBool julian) = 0;
};

/// GPS weeks and seconds to dates and back, with the 1024-week cycle placed after StartDate.
class IGPSDateTimeConverter {
 public:
  virtual ~IGPSDateTimeConverter() = default;
  [[nodiscard]] virtual double StartDate() const = 0;
  virtual Result SetStartDate(double date) = 0;
  virtual Result ConvertGPSToDate(std::int32_t weeks, double seconds, double& date, VariantBool& success) = 0;
  virtual Result ConvertDateToGPS(double date, std::int32_t& weeks, double& seconds, VariantBool& success) = 0;
  virtual Result Clone(std::shared_ptr<IGPSDateTimeConverter>& clone) const = 0;
};

/// Durations in days, under a mask of weeks down to milliseconds.
class IDurationConverter : public ITextValue<AutomationDate> {
 public:
  [[nodiscard]] virtual std::int32_t DecimalPlaces() const = 0;
  virtual Result SetDecimalPlaces(std::int32_t places) = 0;
  [[nodiscard]] virtual QString DecimalSeparator() const = 0;
  virtual Result SetDecimalSeparator(const QString& text) = 0;
  [[nodiscard]] virtual QString GroupingSeparator() const = 0;
  virtual Result SetGroupingSeparator(const QString& text) = 0;
  [[nodiscard]] virtual std::int32_t TrailingZeros() const = 0;
  virtual Result SetTrailingZeros(std::int32_t zeros) = 0;
  [[nodiscard]] virtual std::int32_t GroupingSize() const = 0;
  virtual Result SetGroupingSize(std::int32_t size) = 0;
  virtual Result LoadRegionalSettings(Lcid locale = kUserDefaultLocale) = 0;
  [[nodiscard]] virtual QString CustomMask() const = 0;
  virtual Result SetCustomMask(const QString& mask) = 0;
  virtual Result ConvertFromDuration(AutomationDate duration, DurationFields& fields) = 0;
  virtual Result ConvertToDuration(const DurationFields& fields, AutomationDate& duration) = 0;
  virtual Result Clone(std::shared_ptr<IDurationConverter>& clone) const = 0;
  [[nodiscard]] virtual VariantBool TrimZeroFields() const = 0;
  virtual Result SetTrimZeroFields(VariantBool trim) = 0;
  /// The symbols by which lenient reading knows the fields, one per line.
  [[nodiscard]] virtual QString UnitSymbols() const = 0;
  virtual Result SetUnitSymbols(const QString& lines) = 0;
  [[nodiscard]] virtual QString NegativePrefix() const = 0;
  virtual Result SetNegativePrefix(const QString& text) = 0;
};

/// A caller's table of values and their texts.
class IEnumConverter : public ITextValue<std::int32_t> {
 public:
  virtual Result Add(std::int32_t value, const QString& text) = 0;
  /// The locale must be given.
  virtual Result LoadRegionalSettings(Lcid locale) = 0;
  virtual Result Remove(std::int32_t value) = 0;
  /// In the order they were added.
  [[nodiscard]] virtual QStringList EnumStrings() const = 0;
  [[nodiscard]] virtual std::vector<std::int32_t> EnumValues() const = 0;
  virtual Result Clone(std::shared_ptr<IEnumConverter>& clone) const = 0;
};

}  // namespace valueconv
