/*
 * Builds the converter classes by stacking member templates over a ConverterCore that is given an
 * engine type and the interfaces to answer. Calls go down to the engine through Read for getters
 * and Apply for setters and regional loads. The Facets parameters choose the interfaces, and the
 * plain aliases such as RealConverter fix the standalone set. Clone goes through CloneInto with
 * such a standalone class as its target, whatever facets the source has. LoadRegionalSettings runs
 * the engine's own load first and, in the unit and angle classes, then adds symbols from the
 * component's strings.
 */
#pragma once

#include <array>
#include <span>

#include "valueconv/enum_engine.h"
#include "valueconv/gps_date_time_engine.h"
#include "valueconv/hemisphere_engines.h"
#include "valueconv/localized_strings.h"
#include "valueconv/objects/converter_interfaces.h"
#include "valueconv/objects/converter_members.h"

// The fourteen converter classes. Each answers its own interface and the facets that the component lists for it;
// the edit controls make the same classes part of themselves with their own interface alone. Creating an object
// loads no regional settings: it formats and parses with the engine's defaults until LoadRegionalSettings.
namespace valueconv {

/// The localised strings that LoadRegionalSettings gives the engines after their own regional load, with the
/// component's answer when the language is not carried.
Result LoadUnitSymbols(CUnitEngine& engine, LocalizedText symbols, Lcid locale);
/// The angle and hemisphere symbols, in the order that the class loads them.
Result LoadAngleSymbols(CAngleEngine& engine, std::span<const LocalizedText> order, Lcid locale);
// These arrays are template arguments by reference in AngleConverterShell. External linkage makes
// them one object for the whole program, so each translation unit names the same converter type;
// the const definitions in the source file get that linkage from these declarations.
extern const std::array<LocalizedText, 8> kAngleSymbolOrder;
extern const std::array<LocalizedText, 6> kLatitudeSymbolOrder;
extern const std::array<LocalizedText, 6> kLongitudeSymbolOrder;

// The base is a dependent type, so members inherited from it are reached through this-> here and
// in the classes below; without it the compiler would not look them up there.
template <typename... Facets>
class BasicRealConverter : public RealFormatMembers<NumberMembers<ConverterCore<CRealEngine, Facets...>>> {
  using Base = RealFormatMembers<NumberMembers<ConverterCore<CRealEngine, Facets...>>>;

 public:
  using Base::Base;

  // The engine's result is returned as it is: no component string is loaded, so nothing is
  // translated to LanguageNotCarried here.
  Result LoadRegionalSettings(Lcid locale) override {
    return this->Apply([&](CRealEngine& engine) { return engine.LoadRegionalSettings(locale); });
  }
  // Defined further down, since the body names RealConverter, an alias that can exist only after
  // this template.
  Result Clone(std::shared_ptr<IRealConverter>& clone) const override;
};
using RealConverter = BasicRealConverter<IRealConverter, IDoubleConverter>;

// Values are 32-bit integers, and the stack leaves out the real format and decimal layers that the
// other number classes use.
template <typename... Facets>
class BasicIntegerConverter
    : public GroupingMembers<SignMembers<ValueMembers<ConverterCore<CIntegerEngine, Facets...>, std::int32_t>>> {
  using Base = GroupingMembers<SignMembers<ValueMembers<ConverterCore<CIntegerEngine, Facets...>, std::int32_t>>>;

 public:
  using Base::Base;

  // Written out here because this stack has no DecimalMembers layer to answer it.
  [[nodiscard]] std::int32_t LeadingZeros() const override {
    return this->Read([](const CIntegerEngine& engine) { return engine.LeadingZeros(); });
  }
  // The value goes to the engine unchecked; the engine's result tells the caller whether it was
  // taken.
  Result SetLeadingZeros(std::int32_t zeros) override {
    return this->Apply([&](CIntegerEngine& engine) { return engine.SetLeadingZeros(zeros); });
  }
  Result LoadRegionalSettings(Lcid locale) override {
    return this->Apply([&](CIntegerEngine& engine) { return engine.LoadRegionalSettings(locale); });
  }
  Result Clone(std::shared_ptr<IIntegerConverter>& clone) const override;
};
using IntegerConverter = BasicIntegerConverter<IIntegerConverter>;

/// Length, area and speed: a unit engine whose symbols come from the component's strings.
template <typename Engine, typename UnitEnum, LocalizedText kSymbols, typename Interface, typename... Facets>
class BasicUnitConverter
    : public UnitMembers<RealFormatMembers<NumberMembers<ConverterCore<Engine, Facets...>>>, UnitEnum> {
  using Base = UnitMembers<RealFormatMembers<NumberMembers<ConverterCore<Engine, Facets...>>>, UnitEnum>;

 public:
  using Base::Base;

  // One body serves length, area and speed; kSymbols selects both the string to load and the way
  // failures are reported.
  Result LoadRegionalSettings(Lcid locale) override;
  Result Clone(std::shared_ptr<Interface>& clone) const override;
};

// The interface is fixed apart from the facets, so Clone keeps the same signature even when a
// class is built with a different facet list.
template <typename... Facets>
using BasicLengthConverter =
    BasicUnitConverter<CLengthEngine, rxfLengthUnits, LocalizedText::LengthSymbols, ILengthConverter, Facets...>;
using LengthConverter = BasicLengthConverter<ILengthConverter, IDoubleConverter>;
template <typename... Facets>
using BasicAreaConverter =
    BasicUnitConverter<CAreaEngine, rxfAreaUnits, LocalizedText::AreaSymbols, IAreaConverter, Facets...>;
using AreaConverter = BasicAreaConverter<IAreaConverter, IDoubleConverter>;
template <typename... Facets>
using BasicSpeedConverter =
    BasicUnitConverter<CSpeedEngine, rxfSpeedUnits, LocalizedText::SpeedSymbols, ISpeedConverter, Facets...>;
using SpeedConverter = BasicSpeedConverter<ISpeedConverter, IDoubleConverter>;

// Uses length units but its own stack rather than BasicUnitConverter: it has no real format layer
// and adds an output format.
template <typename... Facets>
class BasicStationingConverter
    : public UnitMembers<DecimalMembers<SignMembers<ValueMembers<ConverterCore<CStationingEngine, Facets...>, double>>>,
                         rxfLengthUnits> {
  using Base =
      UnitMembers<DecimalMembers<SignMembers<ValueMembers<ConverterCore<CStationingEngine, Facets...>, double>>>,
                  rxfLengthUnits>;

 public:
  using Base::Base;

  // The engine holds the format as a plain int, so the enumerators must keep the same numbers as
  // the engine's formats; a renumbering would change the meaning without a compile error.
  [[nodiscard]] rxfStationingFormat OutputFormat() const override {
    return this->Read(
        [](const CStationingEngine& engine) { return static_cast<rxfStationingFormat>(engine.OutputFormat()); });
  }
  // The cast does no range check, so a number outside the enumeration reaches the engine, whose
  // result is the answer.
  Result SetOutputFormat(rxfStationingFormat format) override {
    return this->Apply([&](CStationingEngine& engine) { return engine.SetOutputFormat(static_cast<int>(format)); });
  }
  // Shares the length symbols with the length class, but reports a failure of either step. A
  // failed regional load skips the symbols.
  Result LoadRegionalSettings(Lcid locale) override {
    return this->Apply([&](CStationingEngine& engine) {
      const Result result = engine.LoadRegionalSettings(locale);
      return Failed(result) ? result : LoadUnitSymbols(engine, LocalizedText::LengthSymbols, locale);
    });
  }
  Result Clone(std::shared_ptr<IStationingConverter>& clone) const override;
};
using StationingConverter = BasicStationingConverter<IStationingConverter, IDoubleConverter>;

/// The four angle classes: the engine's regional load, then the symbols in the class's order.
template <typename Core, const auto& kSymbolOrder>
class AngleConverterShell : public AngleMembers<Core> {
  using Base = AngleMembers<Core>;

 public:
  using Base::Base;

  // The lambda takes the base CAngleEngine, so one body serves the azimuth, latitude and longitude
  // engines as well. The symbols go in last, so nothing the regional load sets can replace them.
  // If a symbol fails, the regional load has already been done.
  Result LoadRegionalSettings(Lcid locale) override {
    return this->Apply([&](CAngleEngine& engine) {
      const Result result = engine.LoadRegionalSettings(locale);
      return Failed(result) ? result : LoadAngleSymbols(engine, kSymbolOrder, locale);
    });
  }
};

// The quadrant layer sits above the shell, and the order array supplies all four compass letters
// that quadrant bearings need.
template <typename... Facets>
class BasicAngleConverter
    : public QuadrantMembers<AngleConverterShell<ConverterCore<CAngleEngine, Facets...>, kAngleSymbolOrder>> {
  using Base = QuadrantMembers<AngleConverterShell<ConverterCore<CAngleEngine, Facets...>, kAngleSymbolOrder>>;

 public:
  using Base::Base;

  Result Clone(std::shared_ptr<IAngleConverter>& clone) const override;
};
using AngleConverter = BasicAngleConverter<IAngleConverter, IAngleConverterBase>;

// Same layers and symbol order as the angle class, over CAzimuthEngine, with the south azimuth
// switch added.
template <typename... Facets>
class BasicAzimuthConverter
    : public QuadrantMembers<AngleConverterShell<ConverterCore<CAzimuthEngine, Facets...>, kAngleSymbolOrder>> {
  using Base = QuadrantMembers<AngleConverterShell<ConverterCore<CAzimuthEngine, Facets...>, kAngleSymbolOrder>>;

 public:
  using Base::Base;

  [[nodiscard]] VariantBool IsSouthAzimuth() const override {
    return this->Read([](const CAzimuthEngine& engine) { return ToVariantBool(engine.IsSouthAzimuth()); });
  }
  // Any nonzero value turns it on, so 1 and -1 act alike. The lambda returns nothing, and Apply
  // supplies the Result.
  Result SetIsSouthAzimuth(VariantBool south) override {
    return this->Apply([&](CAzimuthEngine& engine) { engine.SetIsSouthAzimuth(south != 0); });
  }
  Result Clone(std::shared_ptr<IAzimuthConverter>& clone) const override;
};
using AzimuthConverter = BasicAzimuthConverter<IAzimuthConverter, IAngleConverterBase>;

// Has hemisphere and north-south layers in place of the quadrant layer, and its order array
// accordingly loads no east or west symbol.
template <typename... Facets>
class BasicLatitudeConverter
    : public NorthSouthMembers<
          HemisphereMembers<AngleConverterShell<ConverterCore<CLatitudeEngine, Facets...>, kLatitudeSymbolOrder>>> {
  using Base = NorthSouthMembers<
      HemisphereMembers<AngleConverterShell<ConverterCore<CLatitudeEngine, Facets...>, kLatitudeSymbolOrder>>>;

 public:
  using Base::Base;

  [[nodiscard]] VariantBool IsSouthLatitude() const override {
    return this->Read([](const CLatitudeEngine& engine) { return ToVariantBool(engine.IsSouthLatitude()); });
  }
  // Nonzero means south; zero means north.
  Result SetIsSouthLatitude(VariantBool south) override {
    return this->Apply([&](CLatitudeEngine& engine) { engine.SetIsSouthLatitude(south != 0); });
  }
  Result Clone(std::shared_ptr<ILatitudeConverter>& clone) const override;
};
using LatitudeConverter = BasicLatitudeConverter<ILatitudeConverter, IAngleConverterBase>;

// Mirrors the latitude class with the east-west layer, and loads no north or south symbol.
template <typename... Facets>
class BasicLongitudeConverter
    : public EastWestMembers<
          HemisphereMembers<AngleConverterShell<ConverterCore<CLongitudeEngine, Facets...>, kLongitudeSymbolOrder>>> {
  using Base = EastWestMembers<
      HemisphereMembers<AngleConverterShell<ConverterCore<CLongitudeEngine, Facets...>, kLongitudeSymbolOrder>>>;

 public:
  using Base::Base;

  [[nodiscard]] VariantBool IsWestLongitude() const override {
    return this->Read([](const CLongitudeEngine& engine) { return ToVariantBool(engine.IsWestLongitude()); });
  }
  // Nonzero means west; zero means east.
  Result SetIsWestLongitude(VariantBool west) override {
    return this->Apply([&](CLongitudeEngine& engine) { engine.SetIsWestLongitude(west != 0); });
  }
  Result Clone(std::shared_ptr<ILongitudeConverter>& clone) const override;
};
using LongitudeConverter = BasicLongitudeConverter<ILongitudeConverter, IAngleConverterBase>;

// Engine copies: Clone's new object is a standalone one of the full class.
template <typename... Facets>
Result BasicRealConverter<Facets...>::Clone(std::shared_ptr<IRealConverter>& clone) const {
  // The template keyword is required because CloneInto is a member template of a dependent base;
  // without it the < would be read as less-than.
  return this->template CloneInto<RealConverter>(clone);
}
template <typename... Facets>
Result BasicIntegerConverter<Facets...>::Clone(std::shared_ptr<IIntegerConverter>& clone) const {
  return this->template CloneInto<IntegerConverter>(clone);
}
template <typename Engine, typename UnitEnum, LocalizedText kSymbols, typename Interface, typename... Facets>
Result BasicUnitConverter<Engine, UnitEnum, kSymbols, Interface, Facets...>::Clone(
    std::shared_ptr<Interface>& clone) const {
  // No single alias fits all three unit classes, so the target is spelled out. For length it comes
  // to ILengthConverter twice, once as Interface and once as a facet, then IDoubleConverter, which
  // is exactly LengthConverter. The source's own Facets are left out on purpose: a class built
  // with its interface alone still clones into the full one. A change to the facets in the three
  // aliases must be repeated here.
  return this
      ->template CloneInto<BasicUnitConverter<Engine, UnitEnum, kSymbols, Interface, Interface, IDoubleConverter>>(
          clone);
}
template <typename... Facets>
Result BasicStationingConverter<Facets...>::Clone(std::shared_ptr<IStationingConverter>& clone) const {
  return this->template CloneInto<StationingConverter>(clone);
}
template <typename... Facets>
Result BasicAngleConverter<Facets...>::Clone(std::shared_ptr<IAngleConverter>& clone) const {
  // The target adds IAngleConverterBase even when the source was built without it; the other three
  // angle classes do the same.
  return this->template CloneInto<AngleConverter>(clone);
}
template <typename... Facets>
Result BasicAzimuthConverter<Facets...>::Clone(std::shared_ptr<IAzimuthConverter>& clone) const {
  return this->template CloneInto<AzimuthConverter>(clone);
}
template <typename... Facets>
Result BasicLatitudeConverter<Facets...>::Clone(std::shared_ptr<ILatitudeConverter>& clone) const {
  return this->template CloneInto<LatitudeConverter>(clone);
}
template <typename... Facets>
Result BasicLongitudeConverter<Facets...>::Clone(std::shared_ptr<ILongitudeConverter>& clone) const {
  return this->template CloneInto<LongitudeConverter>(clone);
}

/// The speed class loads its symbols when the language has them and answers success whatever happens.
template <typename Engine, typename UnitEnum, LocalizedText kSymbols, typename Interface, typename... Facets>
Result BasicUnitConverter<Engine, UnitEnum, kSymbols, Interface, Facets...>::LoadRegionalSettings(Lcid locale) {
  return this->Apply([&](CUnitEngine& engine) {
    const Result result = engine.LoadRegionalSettings(locale);
    // Settled at compile time for each instantiation, so length and area carry no run-time test
    // for the speed case.
    constexpr bool kAlwaysSucceeds = kSymbols == LocalizedText::SpeedSymbols;
    // For speed, a failed regional load still answers Ok but skips the symbols, so its caller
    // cannot learn from the result that nothing was loaded.
    if (Failed(result)) return kAlwaysSucceeds ? Result::Ok : result;
    // With a locale whose language has no string table, this gives LanguageNotCarried: length and
    // area return it, while speed returns Ok and keeps the symbols it had, because LoadUnitSymbols
    // sets them only after a successful load.
    const Result symbols = LoadUnitSymbols(engine, kSymbols, locale);
    return kAlwaysSucceeds ? Result::Ok : symbols;
  });
}

}  // namespace valueconv
