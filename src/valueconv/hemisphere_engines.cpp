/*
 * Writes and reads angles with a hemisphere symbol in place of a sign. Writing folds the angle
 * into range, lends the symbols to the inner number as its sign texts and lets the angle engine do
 * the rest. Reading looks for a symbol on both sides of the number, then applies the sign itself
 * and folds. The derived engines supply the fold and name the symbols.
 */
#include "valueconv/hemisphere_engines.h"

#include <array>
#include <cmath>
#include <numbers>

namespace valueconv {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 2 * kPi;

/// The inner number's sign texts, which carry the hemisphere symbols while an angle is written.
class SavedSignTexts {
 public:
  explicit SavedSignTexts(CRealEngine& number)
      : m_number(number),
        m_positivePrefix(number.PositivePrefix()),
        m_negativePrefix(number.NegativePrefix()),
        m_positiveSuffix(number.PositiveSuffix()),
        m_negativeSuffix(number.NegativeSuffix()) {}
  // Restores the caller's sign texts on each way out of FormatTo, an exception included. The
  // number must outlive this object, which holds only a reference to it.
  ~SavedSignTexts() {
    m_number.SetPositivePrefix(m_positivePrefix);
    m_number.SetNegativePrefix(m_negativePrefix);
    m_number.SetPositiveSuffix(m_positiveSuffix);
    m_number.SetNegativeSuffix(m_negativeSuffix);
  }
  // A copy would write the saved texts back a second time.
  SavedSignTexts(const SavedSignTexts&) = delete;
  SavedSignTexts& operator=(const SavedSignTexts&) = delete;

 private:
  CRealEngine& m_number;
  QString m_positivePrefix;
  QString m_negativePrefix;
  QString m_positiveSuffix;
  QString m_negativeSuffix;
};

}  // namespace

CHemisphereEngine::CHemisphereEngine(QString positiveSymbol, QString negativeSymbol)
    : m_positiveSymbol(positiveSymbol),
      m_negativeSymbol(negativeSymbol),
      m_defaultPositive(std::move(positiveSymbol)),
      m_defaultNegative(std::move(negativeSymbol)) {}

// The symbols and the default hemisphere go back to their initial state even when the base class
// reports a failure.
Result CHemisphereEngine::LoadRegionalSettings(Lcid locale) {
  const Result result = CAngleEngine::LoadRegionalSettings(locale);
  m_positiveSymbol = m_defaultPositive;
  m_negativeSymbol = m_defaultNegative;
  m_negativeByDefault = false;
  return result;
}

Result CHemisphereEngine::FormatTo(double radians, CTextBuilder& builder) {
  // Must be made before the setters below, or it would save the symbols instead of the caller's
  // texts.
  const SavedSignTexts saved(Number());
  // The side not in use is cleared, so the symbol appears once and no minus sign is left beside
  // it.
  Number().SetPositivePrefix(m_usePrefix ? m_positiveSymbol : QString());
  Number().SetNegativePrefix(m_usePrefix ? m_negativeSymbol : QString());
  Number().SetPositiveSuffix(m_usePrefix ? QString() : m_positiveSymbol);
  Number().SetNegativeSuffix(m_usePrefix ? QString() : m_negativeSymbol);
  // Infinity and NaN skip the fold, whose remainder would turn infinity into NaN.
  return CAngleEngine::FormatTo(std::isfinite(radians) ? Fold(radians) : radians, builder);
}

CHemisphereEngine::Found CHemisphereEngine::MatchHemisphere(CTextCursor& cursor) const {
  const std::array<QString, 2> symbols{m_positiveSymbol, m_negativeSymbol};
  std::vector<bool> flags;
  cursor.MatchAny(symbols, flags);
  // An empty symbol is never found, so a text without a symbol is not taken for that hemisphere.
  if (flags[0] && !symbols[0].isEmpty()) return Found::Positive;
  if (flags[1] && !symbols[1].isEmpty()) return Found::Negative;
  return Found::None;
}

Result CHemisphereEngine::ParseAt(CTextCursor& cursor, double& radians, bool& success) {
  radians = 0;
  success = false;
  if (LenientParsing()) cursor.SkipSpaces();
  // Both positions are tried whatever UsePrefix says, which governs writing only.
  const Found before = MatchHemisphere(cursor);
  double value = 0;
  if (const Result result = ParseAngle(cursor, value, success); Failed(result) || !success) return result;
  if (LenientParsing()) cursor.SkipSpaces();
  const Found after = MatchHemisphere(cursor);
  // The unit is read after the second symbol, so that symbol stands between the number and its
  // unit.
  if (const Result result = ParseUnit(cursor, value, success); Failed(result) || !success) return result;

  // The positive symbol wins when both are present. The number's own sign still counts: -10 with
  // the negative symbol becomes +10.
  if (before == Found::Positive || after == Found::Positive) {
    radians = Fold(value);
  } else if (before == Found::Negative || after == Found::Negative) {
    radians = Fold(-value);
  } else if (!LenientParsing()) {
    success = false;  // a strict text must carry its hemisphere
  } else if (m_negativeByDefault && value >= 0) {
    // A value already negative is left alone, so the default hemisphere does not flip it to
    // positive.
    radians = Fold(-value);
  } else {
    radians = value;
  }
  return Result::Ok;
}

double CLatitudeEngine::Fold(double radians) const {
  if (radians >= -kHalfPi && radians <= kHalfPi) return radians;
  // Shifting by π before the remainder brings any angle to -π to π; the two steps after it mirror
  // at the poles. In degrees, 100 stays 100 and becomes 80, while 200 becomes -160 and then -20.
  const double a = std::fmod(radians + kPi, kTwoPi);
  double r = a >= 0 ? a - kPi : a + kPi;
  if (r < -kHalfPi) r = -(r + kPi);
  if (r > kHalfPi) r = kPi - r;
  return r;
}

// An empty symbol is accepted; MatchHemisphere then never reports north.
Result CLatitudeEngine::SetNorthSymbol(const QString& symbol) {
  m_positiveSymbol = symbol;
  return Result::Ok;
}

Result CLatitudeEngine::SetSouthSymbol(const QString& symbol) {
  m_negativeSymbol = symbol;
  return Result::Ok;
}

double CLongitudeEngine::Fold(double radians) const {
  if (radians >= -kPi && radians <= kPi) return radians;
  // The remainder keeps the sign of the angle, so one turn either way is enough: 190 degrees
  // becomes -170, and -190 becomes 170.
  const double a = std::fmod(radians, kTwoPi);
  if (a < -kPi) return a + kTwoPi;
  return a > kPi ? a - kTwoPi : a;
}

Result CLongitudeEngine::SetEastSymbol(const QString& symbol) {
  m_positiveSymbol = symbol;
  return Result::Ok;
}

Result CLongitudeEngine::SetWestSymbol(const QString& symbol) {
  m_negativeSymbol = symbol;
  return Result::Ok;
}

}  // namespace valueconv
