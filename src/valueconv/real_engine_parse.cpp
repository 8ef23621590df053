// Reading a number back: the signed reader of the real engine and the bare scanner of the angle fields.
#include <array>
#include <charconv>
#include <cmath>

#include "valueconv/real_engine.h"

namespace valueconv {
namespace {

constexpr double kDecimalBase = 10;

bool IsDigit(QChar character) {
  return character >= u'0' && character <= u'9';
}

/// The collected digits use "." whatever the process's locale says.
double ReadDecimal(const std::string& digits) {
  double value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

}  // namespace

bool CRealEngine::ReadDigits(CTextCursor& cursor, std::string& buffer, bool& decimalSeen, bool exponent) const {
  // An exponent has no decimal separator; in a mantissa a grouping separator after the decimal one ends the number.
  bool decimalAllowed = !exponent;
  bool pendingGroup = false;
  // Under lenient parsing a space separator needs no digit after it, so a trailing space is not a fault.
  const bool swallowSpaceGroups = LenientParsing() && m_groupingSeparator == u" ";
  while (true) {
    while (IsDigit(cursor.Peek())) {
      buffer += static_cast<char>(cursor.Peek().unicode());
      cursor.Advance(1);
      pendingGroup = false;
      if ((exponent || decimalAllowed) && cursor.AcceptString(m_groupingSeparator) && !swallowSpaceGroups)
        pendingGroup = true;
    }
    if (pendingGroup) return false;
    if (!decimalAllowed || !cursor.AcceptString(m_decimalSeparator)) return true;
    buffer += '.';
    decimalSeen = true;
    decimalAllowed = false;
  }
}

Result CRealEngine::ParseAt(CTextCursor& cursor, double& value, bool& success) {
  value = 0;
  success = false;
  const std::vector<bool> signs = MatchSigns(cursor, Signs());
  std::string mantissa;
  bool decimalSeen = false;
  if (!ReadDigits(cursor, mantissa, decimalSeen, false)) return Result::Ok;
  const bool haveDigit = mantissa.find_first_of("0123456789") != std::string::npos;
  if (!haveDigit) return Result::Ok;
  const std::optional<Sign> sign = DecideSign(signs, MatchEndings(cursor, Signs()));
  if (!sign) return Result::Ok;
  if (LenientParsing()) cursor.SkipSpaces();

  double multiplier = 1;
  if (m_parseScientific && cursor.AcceptString(m_exponentSymbol)) {
    // Once the exponent symbol has matched, a missing or bad exponent refuses the whole text.
    if (LenientParsing()) cursor.SkipSpaces();
    const std::vector<bool> exponentSigns = MatchSigns(cursor, Signs());
    std::string exponent;
    bool unused = false;
    if (!ReadDigits(cursor, exponent, unused, true) || exponent.empty()) return Result::Ok;
    const std::optional<Sign> exponentSign = DecideSign(exponentSigns, MatchEndings(cursor, Signs()));
    if (!exponentSign) return Result::Ok;
    const double power = ReadDecimal(exponent);
    multiplier = std::pow(kDecimalBase, *exponentSign == Sign::Negative ? -power : power);
  }
  const double magnitude = ReadDecimal(mantissa);
  value = multiplier * (*sign == Sign::Negative ? -magnitude : magnitude);
  if (!std::isfinite(value)) {
    ClearFloatingPointStatus();
    value = 0;
    return Result::Ok;
  }
  success = true;
  return Result::Ok;
}

Result CRealEngine::ScanUnsigned(CTextCursor& cursor, double& value, bool& success, bool& decimalSeen) const {
  value = 0;
  success = false;
  decimalSeen = false;
  std::string digits;
  if (!ReadDigits(cursor, digits, decimalSeen, false)) return Result::Ok;
  if (digits.find_first_of("0123456789") == std::string::npos) return Result::Ok;
  value = ReadDecimal(digits);
  if (!std::isfinite(value)) {
    ClearFloatingPointStatus();
    value = 0;
    return Result::Ok;
  }
  success = true;
  return Result::Ok;
}

}  // namespace valueconv
