#include <thread>
#include <vector>

#include "support/test_kit.h"
#include "valueconv/objects/converters.h"
#include "valueconv/objects/time_converters.h"

namespace valueconv {
namespace {

constexpr Lcid kEnglishUnitedStates = 1033;
constexpr Lcid kGerman = 1031;
constexpr Lcid kGreek = 1032;
constexpr Lcid kKorean = 1042;
constexpr Lcid kRussian = 1049;

template <typename Facet, typename Object>
bool Answers(const std::shared_ptr<Object>& object) {
  return std::dynamic_pointer_cast<Facet>(object) != nullptr;
}

TEST(ConverterFacetTest, EachClassAnswersExactlyItsListedInterfaces) {
  const std::shared_ptr<IRealConverter> real = std::make_shared<RealConverter>();
  EXPECT_TRUE(Answers<IDoubleConverter>(real));
  EXPECT_FALSE(Answers<IAngleConverterBase>(real));

  const std::shared_ptr<ILengthConverter> length = std::make_shared<LengthConverter>();
  EXPECT_TRUE(Answers<IDoubleConverter>(length));
  EXPECT_FALSE(Answers<IAngleConverterBase>(length));
  EXPECT_FALSE(Answers<IRealConverter>(length));

  const std::shared_ptr<IIntegerConverter> integer = std::make_shared<IntegerConverter>();
  EXPECT_FALSE(Answers<IDoubleConverter>(integer));
  const std::shared_ptr<IEnumConverter> enumeration = std::make_shared<EnumConverter>();
  EXPECT_FALSE(Answers<IDoubleConverter>(enumeration));
  const std::shared_ptr<IGPSDateTimeConverter> gps = std::make_shared<GPSDateTimeConverter>();
  EXPECT_FALSE(Answers<IDoubleConverter>(gps));

  const std::shared_ptr<IDateTimeConverter> date = std::make_shared<DateTimeConverter>();
  EXPECT_TRUE(Answers<IDateTimeConverter2>(date));
  EXPECT_TRUE(Answers<IDoubleConverter>(date));

  for (const std::shared_ptr<IDoubleConverter>& angle :
       {std::dynamic_pointer_cast<IDoubleConverter>(std::make_shared<AngleConverter>()),
        std::dynamic_pointer_cast<IDoubleConverter>(std::make_shared<LatitudeConverter>()),
        std::dynamic_pointer_cast<IDoubleConverter>(std::make_shared<LongitudeConverter>()),
        std::dynamic_pointer_cast<IDoubleConverter>(std::make_shared<AzimuthConverter>())}) {
    ASSERT_NE(angle, nullptr);
    // The generic face and the angle base are one facet.
    const auto base = std::dynamic_pointer_cast<IAngleConverterBase>(angle);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(static_cast<IDoubleConverter*>(base.get()), angle.get());
  }
}

TEST(ConverterFacetTest, EveryFacetReachesTheOneEngine) {
  const auto angle = std::make_shared<AngleConverter>();
  ASSERT_EQ(angle->SetUnit(rxfAngleUnits::rxfDegrees), Result::Ok);
  ASSERT_EQ(angle->SetDegreesFormat(rxfDegreesFormats::rxfDecimalDegrees), Result::Ok);
  IAngleConverterBase& base = *angle;
  ASSERT_EQ(base.SetDecimalPlaces(2), Result::Ok);
  ASSERT_EQ(base.SetTrailingZeros(-1), Result::Ok);
  EXPECT_EQ(angle->DecimalPlaces(), 2);

  QString viaDefault;
  QString viaBase;
  ASSERT_EQ(static_cast<IAngleConverter&>(*angle).Format(std::numbers::pi / 4, viaDefault), Result::Ok);
  ASSERT_EQ(static_cast<IDoubleConverter&>(base).Format(std::numbers::pi / 4, viaBase), Result::Ok);
  EXPECT_EQ(viaDefault, "45.00 ");
  EXPECT_EQ(viaBase, viaDefault);

  const auto date = std::make_shared<DateTimeConverter>();
  IDateTimeConverter& first = *date;
  ASSERT_EQ(first.SetCustomMask("yyyy-MM-dd"), Result::Ok);
  ASSERT_EQ(static_cast<IDateTimeConverter2&>(*date).SetOutputJulianDays(1), Result::Ok);
  EXPECT_EQ(static_cast<IDateTimeConverter2&>(*date).OutputJulianDays(), kTrue);
}

TEST(ConverterObjectTest, BooleansReadBackAsMinusOne) {
  const auto length = std::make_shared<LengthConverter>();
  ASSERT_EQ(length->SetUnitShown(5), Result::Ok);
  EXPECT_EQ(length->UnitShown(), kTrue);
  ASSERT_EQ(length->SetUnitShown(0), Result::Ok);
  EXPECT_EQ(length->UnitShown(), kFalse);
}

TEST(ConverterObjectTest, BadTextIsNoErrorButFailsWithTheValueZero) {
  const auto real = std::make_shared<RealConverter>();
  double value = 7;
  VariantBool success = kTrue;
  EXPECT_EQ(real->Parse("twelve", value, success), Result::Ok);
  EXPECT_EQ(success, kFalse);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(real->Parse(" 12.5 ", value, success), Result::Ok);
  EXPECT_EQ(success, kTrue);
  EXPECT_EQ(value, 12.5);
}

TEST(ConverterObjectTest, AngleGroupingSizeIsIgnoredWithASuccessCode) {
  for (const std::shared_ptr<IAngleConverterBase>& angle :
       {std::static_pointer_cast<IAngleConverterBase>(std::make_shared<AngleConverter>()),
        std::static_pointer_cast<IAngleConverterBase>(std::make_shared<LatitudeConverter>()),
        std::static_pointer_cast<IAngleConverterBase>(std::make_shared<LongitudeConverter>()),
        std::static_pointer_cast<IAngleConverterBase>(std::make_shared<AzimuthConverter>())}) {
    const std::int32_t before = angle->GroupingSize();
    const Result result = angle->SetGroupingSize(3);
    EXPECT_EQ(result, Result::GroupingIgnored);
    EXPECT_TRUE(Succeeded(result));
    EXPECT_EQ(angle->GroupingSize(), before);
  }
  const auto length = std::make_shared<LengthConverter>();
  EXPECT_EQ(length->SetGroupingSize(3), Result::Ok);
  EXPECT_EQ(length->GroupingSize(), 3);
}

TEST(ConverterObjectTest, AChangedCloneLeavesItsSourceAlone) {
  const auto source = std::make_shared<LatitudeConverter>();
  ASSERT_EQ(source->SetNorthSymbol("Nord"), Result::Ok);
  ASSERT_EQ(source->SetDecimalPlaces(3), Result::Ok);
  std::shared_ptr<ILatitudeConverter> clone;
  ASSERT_EQ(source->Clone(clone), Result::Ok);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->NorthSymbol(), "Nord");
  EXPECT_EQ(clone->DecimalPlaces(), 3);
  // The clone is a whole object of the class, with all its faces.
  EXPECT_TRUE(Answers<IAngleConverterBase>(clone));

  ASSERT_EQ(clone->SetNorthSymbol("North"), Result::Ok);
  ASSERT_EQ(clone->SetDecimalPlaces(1), Result::Ok);
  EXPECT_EQ(source->NorthSymbol(), "Nord");
  EXPECT_EQ(source->DecimalPlaces(), 3);

  const auto gps = std::make_shared<GPSDateTimeConverter>();
  ASSERT_EQ(gps->SetStartDate(36000), Result::Ok);
  std::shared_ptr<IGPSDateTimeConverter> gpsClone;
  ASSERT_EQ(gps->Clone(gpsClone), Result::Ok);
  EXPECT_EQ(gpsClone->StartDate(), 36000);

  const auto enumeration = std::make_shared<EnumConverter>();
  ASSERT_EQ(enumeration->Add(3, "Three"), Result::Ok);
  std::shared_ptr<IEnumConverter> enumClone;
  ASSERT_EQ(enumeration->Clone(enumClone), Result::Ok);
  ASSERT_EQ(enumClone->Add(4, "Four"), Result::Ok);
  EXPECT_EQ(enumeration->EnumStrings(), QStringList{"Three"});
  EXPECT_EQ(enumClone->EnumValues(), (std::vector<std::int32_t>{3, 4}));
}

TEST(RegionalSettingsTest, WithoutALocaleTheUsersDefaultIsLoaded) {
  // Clients hold the interface, which gives the default.
  const std::shared_ptr<ILengthConverter> byDefault = std::make_shared<LengthConverter>();
  const std::shared_ptr<ILengthConverter> explicitly = std::make_shared<LengthConverter>();
  ASSERT_EQ(byDefault->LoadRegionalSettings(), explicitly->LoadRegionalSettings(kUserDefaultLocale));
  EXPECT_EQ(byDefault->UnitSymbols(), explicitly->UnitSymbols());
  EXPECT_EQ(byDefault->DecimalSeparator(), explicitly->DecimalSeparator());
  EXPECT_EQ(byDefault->LenientParsing(), kTrue);
}

TEST(RegionalSettingsTest, TheLanguagesSymbolsFollowTheEnginesRegionalValues) {
  const auto angle = std::make_shared<AngleConverter>();
  ASSERT_EQ(angle->LoadRegionalSettings(kGerman), Result::Ok);
  EXPECT_EQ(angle->EastSymbol(), "O");
  EXPECT_EQ(angle->UnitSymbols(), "Rad\nGrad\nGon\nMils\nMin.\nSek.");
  EXPECT_EQ(angle->DegreesSymbol(), QString::fromUtf16(u"\u00B0"));
  EXPECT_EQ(angle->SecondsSymbol(), "\"");

  const auto latitude = std::make_shared<LatitudeConverter>();
  ASSERT_EQ(latitude->LoadRegionalSettings(kRussian), Result::Ok);
  EXPECT_EQ(latitude->NorthSymbol(), QString::fromUtf16(u"\u0421"));
  EXPECT_EQ(latitude->SouthSymbol(), QString::fromUtf16(u"\u042E"));
  const auto longitude = std::make_shared<LongitudeConverter>();
  ASSERT_EQ(longitude->LoadRegionalSettings(kRussian), Result::Ok);
  EXPECT_EQ(longitude->EastSymbol(), QString::fromUtf16(u"\u0412"));
  EXPECT_EQ(longitude->WestSymbol(), QString::fromUtf16(u"\u0417"));

  const auto area = std::make_shared<AreaConverter>();
  ASSERT_EQ(area->LoadRegionalSettings(kEnglishUnitedStates), Result::Ok);
  ASSERT_EQ(area->SetUnit(rxfAreaUnits::rxfHectares), Result::Ok);
  EXPECT_EQ(area->UnitSymbol(), "ha");
  const auto speed = std::make_shared<SpeedConverter>();
  ASSERT_EQ(speed->LoadRegionalSettings(kGerman), Result::Ok);
  EXPECT_EQ(speed->UnitSymbols(), "m/s\nft/s\nkm/h\nmph\nkts");
  const auto station = std::make_shared<StationingConverter>();
  ASSERT_EQ(station->LoadRegionalSettings(kRussian), Result::Ok);
  EXPECT_TRUE(station->UnitSymbols().startsWith(QString::fromUtf16(u"\u043C\n\u0444\u0442")));

  const auto duration = std::make_shared<DurationConverter>();
  ASSERT_EQ(duration->LoadRegionalSettings(kEnglishUnitedStates), Result::Ok);
  EXPECT_EQ(duration->CustomMask(), "w'w'd'd'h'h'm'm's's'n'ms'");
}

TEST(RegionalSettingsTest, AMissingDegreesSymbolBecomesTheDegreeSign) {
  const auto angle = std::make_shared<AngleConverter>();
  ASSERT_EQ(angle->LoadRegionalSettings(kKorean), Result::Ok);
  EXPECT_EQ(angle->DegreesSymbol(), QString::fromUtf16(u"\u00B0"));
  EXPECT_EQ(angle->MinutesSymbol(), "'");
  EXPECT_EQ(angle->UnitSymbols(), QString::fromUtf16(u"\uB77C\uB514\uC548\n\uB3C4\ngra\nmil\n\uBD84\n\uCD08"));
}

TEST(RegionalSettingsTest, ALanguageWithoutStringsKeepsTheEnginesLoadAndSaysSo) {
  const auto length = std::make_shared<LengthConverter>();
  ASSERT_EQ(length->SetUnitSymbols("a\nb"), Result::Ok);
  EXPECT_EQ(length->LoadRegionalSettings(kGreek), Result::LanguageNotCarried);
  EXPECT_EQ(length->LenientParsing(), kTrue);
  // The engine's own load cleared the symbols; the language's were never reached.
  EXPECT_TRUE(length->UnitSymbols().trimmed().isEmpty());

  const auto speed = std::make_shared<SpeedConverter>();
  EXPECT_EQ(speed->LoadRegionalSettings(kGreek), Result::Ok);
  EXPECT_EQ(speed->LenientParsing(), kTrue);

  const auto angle = std::make_shared<AzimuthConverter>();
  ASSERT_EQ(angle->SetNorthSymbol("X"), Result::Ok);
  EXPECT_EQ(angle->LoadRegionalSettings(kGreek), Result::LanguageNotCarried);
  EXPECT_EQ(angle->NorthSymbol(), "X");  // the first string failed, so no symbol changed

  EXPECT_EQ(std::make_shared<DurationConverter>()->LoadRegionalSettings(kGreek), Result::LanguageNotCarried);
  EXPECT_EQ(std::make_shared<RealConverter>()->LoadRegionalSettings(kGreek), Result::Ok);
}

TEST(ConverterLockTest, CallsFromSeveralThreadsSeeWholeSettings) {
  const auto real = std::make_shared<RealConverter>();
  constexpr int kRounds = 2000;
  std::thread writer([&] {
    for (int i = 0; i < kRounds; ++i) {
      std::ignore = real->SetDecimalSeparator(i % 2 ? "," : ".");
      std::ignore = real->SetDecimalPlaces(i % 2 ? 1 : 3);
    }
  });
  std::vector<QString> seen;
  for (int i = 0; i < kRounds; ++i) {
    QString text;
    ASSERT_EQ(real->Format(2.5, text), Result::Ok);
    seen.push_back(text);
  }
  writer.join();
  for (const QString& text : seen) {
    EXPECT_TRUE(text == "2.5" || text == "2,5" || text == "2.500" || text == "2,500") << text.toStdString();
  }
}

}  // namespace
}  // namespace valueconv
