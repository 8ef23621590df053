#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

#include "valueconv/converter_engine.h"

namespace valueconv::test {

/// The text of a value, or "<failed>".
template <typename Engine, typename Value>
QString Formatted(Engine& engine, Value value) {
  QString text;
  return Succeeded(engine.Format(value, text)) ? text : QString("<failed>");
}

template <typename Engine>
auto Parsing(Engine& engine, const QString& text) {
  decltype(Parsed<double>{}) parsed;
  EXPECT_EQ(engine.Parse(text, parsed), Result::Ok) << text.toStdString();
  return parsed;
}

struct ParseCase {
  const char* text;
  bool success;
  /// In the unit of the case table; 0 is expected when the text is refused.
  double value = 0;
};

/// Each text read by the engine, its value compared in the table's unit, which is `scale` of the engine's.
template <typename Engine>
void ExpectParses(Engine& engine, std::initializer_list<ParseCase> cases, double tolerance = 1e-9, double scale = 1) {
  for (const ParseCase& parse : cases) {
    const Parsed<double> parsed = Parsing(engine, QString::fromUtf8(parse.text));
    EXPECT_EQ(parsed.success, parse.success) << parse.text;
    EXPECT_NEAR(parsed.value, parse.success ? parse.value * scale : 0, tolerance) << parse.text;
  }
}

/// A locale of the test's own: the values that it names, and no others.
class FakeLocale {
 public:
  FakeLocale(Lcid id, std::map<LocaleItem, QString> values) {
    SetLocaleSource([id, values = std::move(values)](Lcid locale, LocaleItem item) -> std::optional<QString> {
      if (locale != id) return std::nullopt;
      const auto found = values.find(item);
      return found == values.end() ? std::nullopt : std::optional(found->second);
    });
  }
  ~FakeLocale() { SetLocaleSource(nullptr); }
  FakeLocale(const FakeLocale&) = delete;
  FakeLocale& operator=(const FakeLocale&) = delete;
};

/// The number values of a locale that writes like the United States, with the negative-number mode given.
inline std::map<LocaleItem, QString> NumberValues(const QString& negativeMode, const QString& positiveSign = "+") {
  return {{LocaleItem::DecimalSeparator, "."},
          {LocaleItem::ThousandSeparator, ","},
          {LocaleItem::Grouping, "3;0"},
          {LocaleItem::FractionDigits, "2"},
          {LocaleItem::LeadingZero, "1"},
          {LocaleItem::NegativeSign, "-"},
          {LocaleItem::PositiveSign, positiveSign},
          {LocaleItem::NegativeNumberMode, negativeMode}};
}

}  // namespace valueconv::test

inline void PrintTo(const QString& text, std::ostream* stream) {
  *stream << '"' << text.toStdString() << '"';
}
