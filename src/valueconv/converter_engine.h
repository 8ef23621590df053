#pragma once

#include <QString>

#include "valueconv/locale_info.h"
#include "valueconv/text_builder.h"
#include "valueconv/text_cursor.h"

namespace valueconv {

/// The root of every converter's engine: whether text is read leniently, and the locale of the last regional
/// settings, which also decides how the text cursor compares letters. Engines hold no lock; the converter object
/// that owns one serialises its calls.
class CConverterEngine {
 public:
  virtual ~CConverterEngine() = default;

  [[nodiscard]] bool LenientParsing() const { return m_lenientParsing; }
  virtual void SetLenientParsing(bool lenient) { m_lenientParsing = lenient; }
  [[nodiscard]] Lcid Locale() const { return m_locale; }

  /// Switches parsing to lenient and remembers the locale; kinds then read their regional values.
  virtual Result LoadRegionalSettings(Lcid locale);

 protected:
  CConverterEngine() = default;
  CConverterEngine(const CConverterEngine&) = default;
  CConverterEngine& operator=(const CConverterEngine&) = default;

  /// Replaces the field only when the locale gives the value.
  Result LoadLocaleString(Lcid locale, LocaleItem item, QString& field);

 private:
  bool m_lenientParsing = false;
  Lcid m_locale = 0;
};

/// What a parse gives: the value (0 when the text is refused) and whether the text was read.
template <typename Value>
struct Parsed {
  Value value{};
  bool success = false;
};

/// An engine with a value to format and parse. The whole text must hold one value: spaces around it are allowed,
/// anything else left over refuses the text. Bad text is never an error code.
template <typename Value>
class CValueEngine : public CConverterEngine {
 public:
  /// The text, or null with the failure.
  Result Format(Value value, QString& text) {
    CTextBuilder builder;
    const Result result = FormatTo(value, builder);
    text = Succeeded(result) ? builder.Detach() : QString();
    return result;
  }

  Result Parse(const QString& text, Parsed<Value>& parsed) {
    parsed = {};
    if (text.isNull()) return Result::Ok;
    CTextCursor cursor(text, Locale());
    cursor.SkipSpaces();
    Value value{};
    bool success = false;
    if (const Result result = ParseAt(cursor, value, success); Failed(result)) return result;
    if (!success) return Result::Ok;
    cursor.SkipSpaces();
    if (cursor.AtEnd()) parsed = {value, true};
    return Result::Ok;
  }

  /// Reads one value at the cursor and leaves the cursor after it.
  virtual Result ParseAt(CTextCursor& cursor, Value& value, bool& success) = 0;
  virtual Result FormatTo(Value value, CTextBuilder& builder) = 0;

 protected:
  CValueEngine() = default;
  CValueEngine(const CValueEngine&) = default;
  CValueEngine& operator=(const CValueEngine&) = default;
};

/// Clears the floating-point status after a value that is not finite, which is refused.
void ClearFloatingPointStatus();

/// The tolerance of the number, angle and stationing formatting, added to the first operand.
constexpr double kFormatTolerance = 1e-11;
[[nodiscard]] constexpr bool GreaterWithTolerance(double a, double b) {
  return a + kFormatTolerance > b;
}
[[nodiscard]] constexpr bool LessWithTolerance(double a, double b) {
  return a + kFormatTolerance < b;
}

/// The digits before the point of a value; 0 for zero.
[[nodiscard]] int IntegerDigits(double x);
/// The value rounded to the decimals, a remainder of half a step or more going up; negative decimals round to tens.
[[nodiscard]] double RoundHalfUp(double x, int decimals);

}  // namespace valueconv
