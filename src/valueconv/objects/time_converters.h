/*
 * Puts the engines for dates, GPS time, durations and enumerations behind the converter
 * interfaces. Getters run a small lambda on a const engine through Read, while setters and
 * conversions go through Apply and return a Result. Where the lambda itself returns a Result, a
 * refusal by the engine reaches the caller; where it returns nothing, the engine passes no refusal
 * on. The date and duration classes are templates over their interface list, and their Clone
 * bodies stand at the end, after the concrete classes they create. The lambdas capture arguments
 * and outputs by reference, so they must have run by the time the call returns.
 */
#pragma once

#include "valueconv/gps_date_time_engine.h"
#include "valueconv/objects/converter_interfaces.h"
#include "valueconv/objects/converter_members.h"

// The converter classes of dates, GPS time and durations, and that of caller-defined enumerations.
namespace valueconv {

// Facets are the interfaces the finished object answers, handed on to ConverterCore. Since the
// members below are marked override, the Facets must between them declare each one with the same
// signature, Clone on IDateTimeConverter included; otherwise the instantiation does not compile. A
// member added here therefore needs its declaration in an interface first.
template <typename... Facets>
class BasicDateTimeConverter : public ValueMembers<ConverterCore<CDateTimeEngine, Facets...>, AutomationDate> {
  using Base = ValueMembers<ConverterCore<CDateTimeEngine, Facets...>, AutomationDate>;

 public:
  using Base::Base;

  [[nodiscard]] QString AbbrevDayNames() const override {
    // The this-> is needed because the base class depends on Facets: an unqualified Read would not
    // be looked up there. The classes below that are not templates call Read and Apply without it.
    return this->Read([](const CDateTimeEngine& engine) { return engine.AbbrevDayNames(); });
  }
  Result SetAbbrevDayNames(const QString& lines) override {
    // The lambda returns nothing, so this call gives no sign from the engine if the list has too
    // few or too many names. The same holds for the other name lists, the AM and PM symbols and
    // the custom mask.
    return this->Apply([&](CDateTimeEngine& engine) { engine.SetAbbrevDayNames(lines); });
  }
  [[nodiscard]] QString FullDayNames() const override {
    return this->Read([](const CDateTimeEngine& engine) { return engine.FullDayNames(); });
  }
  Result SetFullDayNames(const QString& lines) override {
    return this->Apply([&](CDateTimeEngine& engine) { engine.SetFullDayNames(lines); });
  }
  [[nodiscard]] QString AbbrevMonthNames() const override {
    return this->Read([](const CDateTimeEngine& engine) { return engine.AbbrevMonthNames(); });
  }
  Result SetAbbrevMonthNames(const QString& lines) override {
    return this->Apply([&](CDateTimeEngine& engine) { engine.SetAbbrevMonthNames(lines); });
  }
  [[nodiscard]] QString FullMonthNames() const override {
    return this->Read([](const CDateTimeEngine& engine) { return engine.FullMonthNames(); });
  }
  Result SetFullMonthNames(const QString& lines) override {
    return this->Apply([&](CDateTimeEngine& engine) { engine.SetFullMonthNames(lines); });
  }
  [[nodiscard]] QString AMSymbol() const override {
    return this->Read([](const CDateTimeEngine& engine) { return engine.AMSymbol(); });
  }
  Result SetAMSymbol(const QString& symbol) override {
    return this->Apply([&](CDateTimeEngine& engine) { engine.SetAMSymbol(symbol); });
  }
  [[nodiscard]] QString PMSymbol() const override {
    return this->Read([](const CDateTimeEngine& engine) { return engine.PMSymbol(); });
  }
  Result SetPMSymbol(const QString& symbol) override {
    return this->Apply([&](CDateTimeEngine& engine) { engine.SetPMSymbol(symbol); });
  }
  [[nodiscard]] QString CustomMask() const override {
    return this->Read([](const CDateTimeEngine& engine) { return engine.CustomMask(); });
  }
  Result SetCustomMask(const QString& mask) override {
    return this->Apply([&](CDateTimeEngine& engine) { engine.SetCustomMask(mask); });
  }
  [[nodiscard]] QString DateSeparator() const override {
    return this->Read([](const CDateTimeEngine& engine) { return engine.DateSeparator(); });
  }
  Result SetDateSeparator(const QString& separator) override {
    // Unlike the name lists, the separator setters return the engine's own Result, so a text that
    // the engine refuses is reported to the caller.
    return this->Apply([&](CDateTimeEngine& engine) { return engine.SetDateSeparator(separator); });
  }
  [[nodiscard]] QString TimeSeparator() const override {
    return this->Read([](const CDateTimeEngine& engine) { return engine.TimeSeparator(); });
  }
  Result SetTimeSeparator(const QString& separator) override {
    return this->Apply([&](CDateTimeEngine& engine) { return engine.SetTimeSeparator(separator); });
  }
  [[nodiscard]] AutomationDate DefaultDateTime() const override {
    return this->Read([](const CDateTimeEngine& engine) { return engine.DefaultDateTime(); });
  }
  Result SetDefaultDateTime(AutomationDate date) override {
    // The engine judges the date and its Result is returned as it is; nothing is checked here.
    return this->Apply([&](CDateTimeEngine& engine) { return engine.SetDefaultDateTime(date); });
  }
  [[nodiscard]] std::int32_t TwoDigitYearMax() const override {
    return this->Read([](const CDateTimeEngine& engine) { return engine.TwoDigitYearMax(); });
  }
  Result SetTwoDigitYearMax(std::int32_t year) override {
    return this->Apply([&](CDateTimeEngine& engine) { return engine.SetTwoDigitYearMax(year); });
  }
  [[nodiscard]] rxfDateTimeMasks Mask() const override {
    // The engine keeps the mask as a plain number, so it is cast to the interface's enumeration on
    // the way out and back to int in SetMask.
    return this->Read([](const CDateTimeEngine& engine) { return static_cast<rxfDateTimeMasks>(engine.Mask()); });
  }
  Result SetMask(rxfDateTimeMasks mask) override {
    // The cast does no range check. A caller can pass a number that names no enumerator, and it is
    // left to the engine's Result to say whether it is accepted.
    return this->Apply([&](CDateTimeEngine& engine) { return engine.SetMask(static_cast<int>(mask)); });
  }
  [[nodiscard]] QString ShortDateMask() const override {
    // This mask and the two after it can only be read: the class offers no setter for them, in
    // contrast to CustomMask.
    return this->Read([](const CDateTimeEngine& engine) { return engine.ShortDateMask(); });
  }
  [[nodiscard]] QString LongDateMask() const override {
    return this->Read([](const CDateTimeEngine& engine) { return engine.LongDateMask(); });
  }
  [[nodiscard]] QString TimeMask() const override {
    return this->Read([](const CDateTimeEngine& engine) { return engine.TimeMask(); });
  }
  Result ConvertFromDate(AutomationDate date, DateFields& fields) override {
    // The engine writes straight into the caller's fields, so their content is meaningful only
    // when the returned Result is a success. ConvertToDate treats its date in the same way.
    return this->Apply([&](CDateTimeEngine& engine) { return engine.ConvertFromDate(date, fields); });
  }
  Result ConvertToDate(const DateFields& fields, AutomationDate& date) override {
    return this->Apply([&](CDateTimeEngine& engine) { return engine.ConvertToDate(fields, date); });
  }
  Result LoadRegionalSettings(Lcid locale) override {
    return this->Apply([&](CDateTimeEngine& engine) { return engine.LoadRegionalSettings(locale); });
  }
  Result Clone(std::shared_ptr<IDateTimeConverter>& clone) const override;
};
/// IDateTimeConverter2 extends IDateTimeConverter, so the object answers both and, through either, one engine.
class DateTimeConverter : public BasicDateTimeConverter<IDateTimeConverter2, IDoubleConverter> {
 public:
  using BasicDateTimeConverter::BasicDateTimeConverter;

  // The Julian day switches exist only on the concrete class, as they belong to
  // IDateTimeConverter2; the template above also serves interface lists without them.
  [[nodiscard]] VariantBool ParseJulianDays() const override {
    return this->Read([](const CDateTimeEngine& engine) { return ToVariantBool(engine.ParseJulianDays()); });
  }
  Result SetParseJulianDays(VariantBool julian) override {
    // Any nonzero VariantBool switches this on, so 1 and -1 have the same effect. The engine
    // receives a plain bool and the caller's exact number is not kept.
    return this->Apply([&](CDateTimeEngine& engine) { engine.SetParseJulianDays(julian != 0); });
  }
  [[nodiscard]] VariantBool OutputJulianDays() const override {
    return this->Read([](const CDateTimeEngine& engine) { return ToVariantBool(engine.OutputJulianDays()); });
  }
  Result SetOutputJulianDays(VariantBool julian) override {
    return this->Apply([&](CDateTimeEngine& engine) { engine.SetOutputJulianDays(julian != 0); });
  }
};

// Sits directly on ConverterCore, without the ValueMembers layer that the other converters here
// add, and works on its own engine type. Its two conversions report their outcome in a success
// flag beside the Result.
class GPSDateTimeConverter : public ConverterCore<CGpsDateTimeEngine, IGPSDateTimeConverter> {
 public:
  using ConverterCore::ConverterCore;

  [[nodiscard]] double StartDate() const override {
    return Read([](const CGpsDateTimeEngine& engine) { return engine.StartDate(); });
  }
  Result SetStartDate(double date) override {
    return Apply([&](CGpsDateTimeEngine& engine) { engine.SetStartDate(date); });
  }
  Result ConvertGPSToDate(std::int32_t weeks, double seconds, double& date, VariantBool& success) override {
    // The lambda hands Apply no Result, so a conversion that the engine turns down shows only in
    // success. Callers must test that flag before using date; a good Result alone does not tell
    // them that the conversion worked.
    return Apply(
        [&](CGpsDateTimeEngine& engine) { success = ToVariantBool(engine.ConvertGPSToDate(weeks, seconds, date)); });
  }
  Result ConvertDateToGPS(double date, std::int32_t& weeks, double& seconds, VariantBool& success) override {
    // Works like ConvertGPSToDate in the other direction: weeks and seconds are to be used only
    // when success is true.
    return Apply(
        [&](CGpsDateTimeEngine& engine) { success = ToVariantBool(engine.ConvertDateToGPS(date, weeks, seconds)); });
  }
  Result Clone(std::shared_ptr<IGPSDateTimeConverter>& clone) const override {
    // The body can stand inside the class because a class counts as complete within its own member
    // functions. The template classes cannot do this, as the type they clone into is declared
    // after them.
    return CloneInto<GPSDateTimeConverter>(clone);
  }
};

// Built like the date template: Facets supply the interfaces, and each override must match a
// declaration in one of them. Settings of number formatting go to the object that the engine
// returns from Number(), the others to the engine itself.
template <typename... Facets>
class BasicDurationConverter : public ValueMembers<ConverterCore<CDurationEngine, Facets...>, AutomationDate> {
  using Base = ValueMembers<ConverterCore<CDurationEngine, Facets...>, AutomationDate>;

 public:
  using Base::Base;

  [[nodiscard]] std::int32_t DecimalPlaces() const override {
    return this->Read([](const CDurationEngine& engine) { return engine.Number().DecimalPlaces(); });
  }
  Result SetDecimalPlaces(std::int32_t places) override {
    // Number() must return a reference to the engine's own formatter, since the setter changes it
    // in place and DecimalPlaces reads it back through the same path.
    return this->Apply([&](CDurationEngine& engine) { return engine.Number().SetDecimalPlaces(places); });
  }
  [[nodiscard]] QString DecimalSeparator() const override {
    return this->Read([](const CDurationEngine& engine) { return engine.Number().DecimalSeparator(); });
  }
  Result SetDecimalSeparator(const QString& text) override {
    return this->Apply([&](CDurationEngine& engine) { return engine.Number().SetDecimalSeparator(text); });
  }
  [[nodiscard]] QString GroupingSeparator() const override {
    return this->Read([](const CDurationEngine& engine) { return engine.Number().GroupingSeparator(); });
  }
  Result SetGroupingSeparator(const QString& text) override {
    return this->Apply([&](CDurationEngine& engine) { return engine.Number().SetGroupingSeparator(text); });
  }
  [[nodiscard]] std::int32_t TrailingZeros() const override {
    return this->Read([](const CDurationEngine& engine) { return engine.Number().TrailingZeros(); });
  }
  Result SetTrailingZeros(std::int32_t zeros) override {
    return this->Apply([&](CDurationEngine& engine) { return engine.Number().SetTrailingZeros(zeros); });
  }
  [[nodiscard]] std::int32_t GroupingSize() const override {
    return this->Read([](const CDurationEngine& engine) { return engine.Number().GroupingSize(); });
  }
  Result SetGroupingSize(std::int32_t size) override {
    return this->Apply([&](CDurationEngine& engine) { return engine.Number().SetGroupingSize(size); });
  }
  /// The engine loads the language's field names into the mask itself.
  Result LoadRegionalSettings(Lcid locale) override {
    return this->Apply([&](CDurationEngine& engine) { return engine.LoadRegionalSettings(locale); });
  }
  [[nodiscard]] QString CustomMask() const override {
    return this->Read([](const CDurationEngine& engine) { return engine.CustomMask(); });
  }
  Result SetCustomMask(const QString& mask) override {
    // Here the engine's Result for the mask is returned, whereas the date converter's
    // SetCustomMask passes none on.
    return this->Apply([&](CDurationEngine& engine) { return engine.SetCustomMask(mask); });
  }
  Result ConvertFromDuration(AutomationDate duration, DurationFields& fields) override {
    // The conversion is a static function, so none of this converter's settings, such as the mask
    // or TrimZeroFields, influence the fields. The unnamed engine parameter is there only to fit
    // the form Apply calls.
    return this->Apply([&](const CDurationEngine&) { fields = CDurationEngine::ConvertFromDuration(duration); });
  }
  Result ConvertToDuration(const DurationFields& fields, AutomationDate& duration) override {
    // Static as well, so two converters with different settings give the same duration for the
    // same fields.
    return this->Apply([&](const CDurationEngine&) { duration = CDurationEngine::ConvertToDuration(fields); });
  }
  [[nodiscard]] VariantBool TrimZeroFields() const override {
    return this->Read([](const CDurationEngine& engine) { return ToVariantBool(engine.TrimZeroFields()); });
  }
  Result SetTrimZeroFields(VariantBool trim) override {
    return this->Apply([&](CDurationEngine& engine) { engine.SetTrimZeroFields(trim != 0); });
  }
  [[nodiscard]] QString UnitSymbols() const override {
    return this->Read([](const CDurationEngine& engine) { return engine.UnitSymbols(); });
  }
  Result SetUnitSymbols(const QString& lines) override {
    return this->Apply([&](CDurationEngine& engine) { engine.SetUnitSymbols(lines); });
  }
  [[nodiscard]] QString NegativePrefix() const override {
    return this->Read([](const CDurationEngine& engine) { return engine.Number().NegativePrefix(); });
  }
  Result SetNegativePrefix(const QString& text) override {
    // The only setter on Number() here that passes no Result on; the prefix is handed over without
    // a check at this level.
    return this->Apply([&](CDurationEngine& engine) { engine.Number().SetNegativePrefix(text); });
  }
  Result Clone(std::shared_ptr<IDurationConverter>& clone) const override;
};
using DurationConverter = BasicDurationConverter<IDurationConverter, IDoubleConverter>;

// The value type is a 32-bit integer, and the pairs of value and text come from the caller through
// Add and Remove, whose Results are the engine's own.
class EnumConverter : public ValueMembers<ConverterCore<CEnumEngine, IEnumConverter>, std::int32_t> {
 public:
  using ValueMembers::ValueMembers;

  Result Add(std::int32_t value, const QString& text) override {
    return Apply([&](CEnumEngine& engine) { return engine.Add(value, text); });
  }
  Result LoadRegionalSettings(Lcid locale) override {
    return Apply([&](CEnumEngine& engine) { return engine.LoadRegionalSettings(locale); });
  }
  Result Remove(std::int32_t value) override {
    return Apply([&](CEnumEngine& engine) { return engine.Remove(value); });
  }
  [[nodiscard]] QStringList EnumStrings() const override {
    // Strings and values are fetched by two separate Reads. An Add or Remove between the two calls
    // can leave a caller holding lists taken from different states.
    return Read([](const CEnumEngine& engine) { return engine.EnumStrings(); });
  }
  [[nodiscard]] std::vector<std::int32_t> EnumValues() const override {
    return Read([](const CEnumEngine& engine) { return engine.EnumValues(); });
  }
  Result Clone(std::shared_ptr<IEnumConverter>& clone) const override { return CloneInto<EnumConverter>(clone); }
};

template <typename... Facets>
Result BasicDateTimeConverter<Facets...>::Clone(std::shared_ptr<IDateTimeConverter>& clone) const {
  // Whatever Facets the source was built with, the copy is a plain DateTimeConverter, so
  // interfaces beyond that class's own are not carried over. The word template is needed because
  // the base is dependent; without it the < would be read as less-than.
  return this->template CloneInto<DateTimeConverter>(clone);
}
template <typename... Facets>
Result BasicDurationConverter<Facets...>::Clone(std::shared_ptr<IDurationConverter>& clone) const {
  // DurationConverter is an alias for one instance of this same template, so it can be named only
  // after the class template is defined. The copy has that type for other Facets too.
  return this->template CloneInto<DurationConverter>(clone);
}

}  // namespace valueconv
