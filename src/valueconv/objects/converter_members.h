/*
 * Implements the text, number, unit and symbol members of the converter interfaces as class
 * templates stacked over a common core. A setter, Format, Parse or Convert passes a callback to
 * Apply and returns its Result, while a property read passes one to Read and takes the engine as
 * const. Where a setting belongs to the number within the engine, the callback goes on through
 * NumberOf. Each layer inherits its base's constructors, so construction arguments pass down the
 * stack to the core. The lock covers one call, so SetUnit followed by Format is two steps, and
 * another thread's call can fall between them.
 */
#pragma once

#include "valueconv/objects/converter_core.h"
#include "valueconv/objects/converter_settings.h"

// The member groups of the converter objects, one for each group of interface members (converter_settings.h). Each
// is stacked on a ConverterCore and reaches its engine under the object's lock; the engine checks the arguments.
namespace valueconv {

// Value must be the very type the interface's ITextValue uses, because the overrides match only on
// identical signatures: double for lengths, a 32-bit integer for IIntegerConverter. If the base
// inherits ITextValue<Value> through more than one interface, these methods override the members
// of all of them.
template <typename Base, typename Value>
class ValueMembers : public Base {
 public:
  using Base::Base;

  // The engine receives the caller's string itself, so what text holds after a failure is up to
  // the engine; nothing here clears or restores it.
  Result Format(Value value, QString& text) override {
    return this->Apply([&](auto& engine) { return engine.Format(value, text); });
  }
  // The engine fills a local Parsed, which is then split into the two outputs. Both are assigned
  // whatever the result is, so the caller's earlier value does not survive a failed call. The
  // result and success are separate answers, and a caller has to look at both before using value.
  Result Parse(const QString& text, Value& value, VariantBool& success) override {
    return this->Apply([&](auto& engine) {
      Parsed<Value> parsed;
      const Result result = engine.Parse(text, parsed);
      value = parsed.value;
      success = ToVariantBool(parsed.success);
      return result;
    });
  }
  [[nodiscard]] VariantBool LenientParsing() const override {
    return this->Read([](const auto& engine) { return ToVariantBool(engine.LenientParsing()); });
  }
  // Any nonzero flag counts as true, so 1 and the Automation true value -1 both switch lenient
  // reading on and only 0 switches it off. The other flag setters in these layers compare with 0
  // in the same way.
  Result SetLenientParsing(VariantBool lenient) override {
    return this->Apply([&](auto& engine) { engine.SetLenientParsing(lenient != 0); });
  }
};

// These members work on the number that NumberOf finds in the engine, so one layer serves engines
// of different kinds. Apply and Read are called through this-> because Base is a template
// parameter, and an unqualified name would not be looked up in it.
template <typename Base>
class SignMembers : public Base {
 public:
  using Base::Base;

  // The callback's return type is deduced as a plain value, so the string is copied while Read
  // still holds the lock. Returning a reference instead would let the caller look at engine state
  // after the lock is released.
  [[nodiscard]] QString PositivePrefix() const override {
    return this->Read([](const auto& engine) { return NumberOf(engine).PositivePrefix(); });
  }
  // The callback returns nothing, and Apply still supplies a Result. It captures text by
  // reference, which is sound only while the callback runs before this method returns; it must not
  // be stored for later.
  Result SetPositivePrefix(const QString& text) override {
    return this->Apply([&](auto& engine) { NumberOf(engine).SetPositivePrefix(text); });
  }
  [[nodiscard]] QString NegativePrefix() const override {
    return this->Read([](const auto& engine) { return NumberOf(engine).NegativePrefix(); });
  }
  Result SetNegativePrefix(const QString& text) override {
    return this->Apply([&](auto& engine) { NumberOf(engine).SetNegativePrefix(text); });
  }
  [[nodiscard]] QString PositiveSuffix() const override {
    return this->Read([](const auto& engine) { return NumberOf(engine).PositiveSuffix(); });
  }
  Result SetPositiveSuffix(const QString& text) override {
    return this->Apply([&](auto& engine) { NumberOf(engine).SetPositiveSuffix(text); });
  }
  [[nodiscard]] QString NegativeSuffix() const override {
    return this->Read([](const auto& engine) { return NumberOf(engine).NegativeSuffix(); });
  }
  Result SetNegativeSuffix(const QString& text) override {
    return this->Apply([&](auto& engine) { NumberOf(engine).SetNegativeSuffix(text); });
  }
  [[nodiscard]] QString NegativeSign() const override {
    return this->Read([](const auto& engine) { return NumberOf(engine).NegativeSign(); });
  }
  // Unlike the other five setters of this layer, this one passes on what the number's setter
  // returns, so a refused negative sign is reported to the caller. Dropping the return would hide
  // that refusal.
  Result SetNegativeSign(const QString& text) override {
    return this->Apply([&](auto& engine) { return NumberOf(engine).SetNegativeSign(text); });
  }
  [[nodiscard]] QString PositiveSign() const override {
    return this->Read([](const auto& engine) { return NumberOf(engine).PositiveSign(); });
  }
  Result SetPositiveSign(const QString& text) override {
    return this->Apply([&](auto& engine) { NumberOf(engine).SetPositiveSign(text); });
  }
};

// Decimals are kept apart from grouping because the interfaces combine them differently:
// stationing has decimals without grouping, and the integer interface has grouping without
// decimals.
template <typename Base>
class DecimalMembers : public Base {
 public:
  using Base::Base;

  [[nodiscard]] std::int32_t DecimalPlaces() const override {
    return this->Read([](const auto& engine) { return NumberOf(engine).DecimalPlaces(); });
  }
  // The number's answer is returned as it is, as in the other three setters here. Limits on the
  // arguments therefore belong in the number's setters, where they also hold for callers that do
  // not come through this layer.
  Result SetDecimalPlaces(std::int32_t places) override {
    return this->Apply([&](auto& engine) { return NumberOf(engine).SetDecimalPlaces(places); });
  }
  [[nodiscard]] QString DecimalSeparator() const override {
    return this->Read([](const auto& engine) { return NumberOf(engine).DecimalSeparator(); });
  }
  Result SetDecimalSeparator(const QString& text) override {
    return this->Apply([&](auto& engine) { return NumberOf(engine).SetDecimalSeparator(text); });
  }
  [[nodiscard]] std::int32_t LeadingZeros() const override {
    return this->Read([](const auto& engine) { return NumberOf(engine).LeadingZeros(); });
  }
  Result SetLeadingZeros(std::int32_t zeros) override {
    return this->Apply([&](auto& engine) { return NumberOf(engine).SetLeadingZeros(zeros); });
  }
  [[nodiscard]] std::int32_t TrailingZeros() const override {
    return this->Read([](const auto& engine) { return NumberOf(engine).TrailingZeros(); });
  }
  Result SetTrailingZeros(std::int32_t zeros) override {
    return this->Apply([&](auto& engine) { return NumberOf(engine).SetTrailingZeros(zeros); });
  }
};

/// The grouping size is put through the engine itself, which the angle engines use to refuse it.
template <typename Base>
class GroupingMembers : public Base {
 public:
  using Base::Base;

  [[nodiscard]] QString GroupingSeparator() const override {
    return this->Read([](const auto& engine) { return NumberOf(engine).GroupingSeparator(); });
  }
  Result SetGroupingSeparator(const QString& text) override {
    return this->Apply([&](auto& engine) { return NumberOf(engine).SetGroupingSeparator(text); });
  }
  [[nodiscard]] std::int32_t GroupingSize() const override {
    return this->Read([](const auto& engine) { return NumberOf(engine).GroupingSize(); });
  }
  // The size is read from the number but written through the engine, so an engine used under this
  // layer needs a SetGroupingSize of its own. Calling NumberOf here would bypass an engine's
  // refusal.
  Result SetGroupingSize(std::int32_t size) override {
    return this->Apply([&](auto& engine) { return engine.SetGroupingSize(size); });
  }
};

template <typename Base>
class RealFormatMembers : public Base {
 public:
  using Base::Base;

  [[nodiscard]] rxfRealFormats RealFormat() const override {
    return this->Read([](const auto& engine) { return static_cast<rxfRealFormats>(NumberOf(engine).RealFormat()); });
  }
  // The format crosses to the number as a 32-bit integer and comes back by the reverse cast. The
  // casts check nothing, so the enumerators must keep the same numeric values as the formats the
  // number knows.
  Result SetRealFormat(rxfRealFormats format) override {
    return this->Apply([&](auto& engine) { NumberOf(engine).SetRealFormat(static_cast<std::int32_t>(format)); });
  }
  [[nodiscard]] VariantBool ParseScientific() const override {
    return this->Read([](const auto& engine) { return ToVariantBool(NumberOf(engine).ParseScientific()); });
  }
  Result SetParseScientific(VariantBool scientific) override {
    return this->Apply([&](auto& engine) { NumberOf(engine).SetParseScientific(scientific != 0); });
  }
};

/// The unit settings and, where the interface has it, Convert.
template <typename Base, typename UnitEnum>
class UnitMembers : public Base {
 public:
  using Base::Base;

  [[nodiscard]] UnitEnum Unit() const override {
    return this->Read([](const auto& engine) { return static_cast<UnitEnum>(engine.Unit()); });
  }
  // The unit is passed as an int, so the engine does not depend on the interface's enum type. An
  // int outside the enumerators passes the cast unchanged, and it is the engine's answer that
  // tells the caller whether it was taken.
  Result SetUnit(UnitEnum unit) override {
    return this->Apply([&](auto& engine) { return engine.SetUnit(static_cast<int>(unit)); });
  }
  [[nodiscard]] VariantBool UnitShown() const override {
    return this->Read([](const auto& engine) { return ToVariantBool(engine.UnitShown()); });
  }
  Result SetUnitShown(VariantBool shown) override {
    return this->Apply([&](auto& engine) { engine.SetUnitShown(shown != 0); });
  }
  [[nodiscard]] VariantBool UnitSpaced() const override {
    return this->Read([](const auto& engine) { return ToVariantBool(engine.UnitSpaced()); });
  }
  Result SetUnitSpaced(VariantBool spaced) override {
    return this->Apply([&](auto& engine) { engine.SetUnitSpaced(spaced != 0); });
  }
  // This is read-only at this level: symbol texts are changed through SetUnitSymbols or
  // SetCustomUnitSymbol.
  [[nodiscard]] QString UnitSymbol() const override {
    return this->Read([](const auto& engine) { return engine.UnitSymbol(); });
  }
  [[nodiscard]] QString UnitSymbols() const override {
    return this->Read([](const auto& engine) { return engine.UnitSymbols(); });
  }
  Result SetUnitSymbols(const QString& lines) override {
    return this->Apply([&](auto& engine) { engine.SetUnitSymbols(lines); });
  }
  [[nodiscard]] double CustomUnitConversionFactor() const override {
    return this->Read([](const auto& engine) { return engine.CustomUnitConversionFactor(); });
  }
  // The factor's setter reports back to the caller, whereas the callback for the custom symbol
  // returns nothing. The two are set by separate calls, so another thread may see the new factor
  // with the old symbol.
  Result SetCustomUnitConversionFactor(double factor) override {
    return this->Apply([&](auto& engine) { return engine.SetCustomUnitConversionFactor(factor); });
  }
  [[nodiscard]] QString CustomUnitSymbol() const override {
    return this->Read([](const auto& engine) { return engine.CustomUnitSymbol(); });
  }
  Result SetCustomUnitSymbol(const QString& symbol) override {
    return this->Apply([&](auto& engine) { engine.SetCustomUnitSymbol(symbol); });
  }
  // Both units are given by the caller, and the current Unit is neither passed nor changed here.
  // The engine writes toValue directly, so on a failure it holds whatever the engine left there.
  Result Convert(UnitEnum fromUnit, double fromValue, UnitEnum toUnit, double& toValue) override {
    return this->Apply([&](auto& engine) {
      return engine.Convert(static_cast<int>(fromUnit), fromValue, static_cast<int>(toUnit), toValue);
    });
  }
};

// The degree, minute and second symbols belong to the angle engine itself, so these members do not
// go through NumberOf. All four setters return the engine's answer.
template <typename Base>
class AngleSymbolMembers : public Base {
 public:
  using Base::Base;

  [[nodiscard]] rxfDegreesFormats DegreesFormat() const override {
    return this->Read([](const auto& engine) { return static_cast<rxfDegreesFormats>(engine.DegreesFormat()); });
  }
  Result SetDegreesFormat(rxfDegreesFormats format) override {
    return this->Apply([&](auto& engine) { return engine.SetDegreesFormat(static_cast<int>(format)); });
  }
  [[nodiscard]] QString DegreesSymbol() const override {
    return this->Read([](const auto& engine) { return engine.DegreesSymbol(); });
  }
  Result SetDegreesSymbol(const QString& symbol) override {
    return this->Apply([&](auto& engine) { return engine.SetDegreesSymbol(symbol); });
  }
  [[nodiscard]] QString MinutesSymbol() const override {
    return this->Read([](const auto& engine) { return engine.MinutesSymbol(); });
  }
  Result SetMinutesSymbol(const QString& symbol) override {
    return this->Apply([&](auto& engine) { return engine.SetMinutesSymbol(symbol); });
  }
  [[nodiscard]] QString SecondsSymbol() const override {
    return this->Read([](const auto& engine) { return engine.SecondsSymbol(); });
  }
  Result SetSecondsSymbol(const QString& symbol) override {
    return this->Apply([&](auto& engine) { return engine.SetSecondsSymbol(symbol); });
  }
};

// The direction letters, by the engine's own symbols: quadrant letters of the angle and azimuth engines, hemisphere
// symbols of the latitude and longitude engines.
template <typename Base>
class NorthSouthMembers : public Base {
 public:
  using Base::Base;

  // North and south form a layer of their own because the latitude interface has these two symbols
  // without east and west.
  [[nodiscard]] QString NorthSymbol() const override {
    return this->Read([](const auto& engine) { return engine.NorthSymbol(); });
  }
  Result SetNorthSymbol(const QString& symbol) override {
    return this->Apply([&](auto& engine) { return engine.SetNorthSymbol(symbol); });
  }
  [[nodiscard]] QString SouthSymbol() const override {
    return this->Read([](const auto& engine) { return engine.SouthSymbol(); });
  }
  Result SetSouthSymbol(const QString& symbol) override {
    return this->Apply([&](auto& engine) { return engine.SetSouthSymbol(symbol); });
  }
};

// The counterpart for longitude, whose interface has east and west symbols only. QuadrantMembers
// stacks this layer on the north and south one to get all four letters.
template <typename Base>
class EastWestMembers : public Base {
 public:
  using Base::Base;

  [[nodiscard]] QString EastSymbol() const override {
    return this->Read([](const auto& engine) { return engine.EastSymbol(); });
  }
  Result SetEastSymbol(const QString& symbol) override {
    return this->Apply([&](auto& engine) { return engine.SetEastSymbol(symbol); });
  }
  [[nodiscard]] QString WestSymbol() const override {
    return this->Read([](const auto& engine) { return engine.WestSymbol(); });
  }
  Result SetWestSymbol(const QString& symbol) override {
    return this->Apply([&](auto& engine) { return engine.SetWestSymbol(symbol); });
  }
};

// The constructors are inherited by naming EastWestMembers, since C++ inherits constructors only
// from a direct base and Base lies two layers further down.
template <typename Base>
class QuadrantMembers : public EastWestMembers<NorthSouthMembers<Base>> {
 public:
  using EastWestMembers<NorthSouthMembers<Base>>::EastWestMembers;

  [[nodiscard]] VariantBool QuadrantBearing() const override {
    return this->Read([](const auto& engine) { return ToVariantBool(engine.QuadrantBearing()); });
  }
  Result SetQuadrantBearing(VariantBool quadrant) override {
    return this->Apply([&](auto& engine) { engine.SetQuadrantBearing(quadrant != 0); });
  }
};

// Holds only the placement flag, which latitude and longitude share; the symbols come from
// whichever direction layer is stacked with it.
template <typename Base>
class HemisphereMembers : public Base {
 public:
  using Base::Base;

  [[nodiscard]] VariantBool UsePrefix() const override {
    return this->Read([](const auto& engine) { return ToVariantBool(engine.UsePrefix()); });
  }
  Result SetUsePrefix(VariantBool prefix) override {
    return this->Apply([&](auto& engine) { engine.SetUsePrefix(prefix != 0); });
  }
};

// The members of a number formatted like a real number: its sign texts, decimals and grouping.
template <typename Base>
using NumberMembers = GroupingMembers<DecimalMembers<SignMembers<ValueMembers<Base, double>>>>;

// The members that every angle class has.
template <typename Base>
using AngleMembers = AngleSymbolMembers<UnitMembers<NumberMembers<Base>, rxfAngleUnits>>;

}  // namespace valueconv
