/*
 * Holds what converters share: the choice of a symbol table, the change between 8-bit and 16-bit
 * text, signs, filling zeros and digit groups, along with the converter for 32-bit integers. The
 * 8-bit methods go through the virtual wide-text ones, so a derived class supplies only those.
 * Output builds the digits first and then fits sign and zeros around them.
 */
#include "cscore/convert/converter.h"

#include <limits>

#include "cscore/convert/number_text.h"
#include "platform/text/code_pages.h"

namespace cscore {

// The table is copied deeply because each converter owns its own; without one, the copy goes on
// following the default table.
tConverter::tConverter(const tConverter& other)
    : m_Symbols(other.m_Symbols ? std::make_unique<tConverterSymbols>(*other.m_Symbols) : nullptr),
      m_ShowUnits(other.m_ShowUnits),
      m_SpaceBeforeUnits(other.HasSpaceBeforeUnits()) {}

tConverterStatus tConverter::FromText(QByteArrayView text) {
  return FromWideText(platform::DecodeText(text));
}

QByteArray tConverter::ToText() const {
  return platform::EncodeText(ToWideText());
}

const tConverterSymbols& tConverter::GetSymbols() const {
  if (m_Symbols) return *m_Symbols;
  if (const tConverterSymbols* installed = GetDefaultConverterSymbols()) return *installed;
  // Kept in the converter because a reference is returned. From then on it counts as an own table,
  // so a default installed later is not picked up here.
  m_Symbols = std::make_unique<tConverterSymbols>();
  return *m_Symbols;
}

void tConverter::SetSymbols(const tConverterSymbols& symbols) {
  if (&symbols == GetDefaultConverterSymbols()) return;
  m_Symbols = std::make_unique<tConverterSymbols>(symbols);
}

QString tNumberConverter::SignText(bool negative, const QString& negativeSign, const QString& positiveSign) const {
  switch (m_SignMode) {
    case kAlwaysSign:
      return tConverterSymbols::FirstOf(negative ? negativeSign : positiveSign);
    case kMinusOnly:
      return negative ? tConverterSymbols::FirstOf(negativeSign) : QString();
    default:
      return {};
  }
}

QString tNumberConverter::Zeros(qsizetype used) const {
  // Text that is already wider than the width gets no zeros and is not cut.
  return QString(std::max<qsizetype>(0, m_Width - used), u'0');
}

tLongConverter::tLongConverter(std::int32_t value) : m_Value(value) {
  m_Width = 1;
}

QString tLongConverter::ToWideText() const {
  // Widened first, because the magnitude of -2147483648 does not fit in 32 bits.
  QString digits = QString::number(std::abs(static_cast<std::int64_t>(m_Value)));
  const tConverterSymbols& symbols = GetSymbols();
  if (m_Grouping) digits = InsertGroupSeparators(digits, symbols.GetThousandsSymbol());
  const QString sign = SignText(m_Value < 0, symbols.GetMinusSign(), symbols.GetPlusSign());
  // The sign counts towards the width and stands before the zeros: -42 with a width of 5 gives
  // "-0042".
  return sign + Zeros(digits.size() + sign.size()) + digits;
}

tConverterStatus tLongConverter::FromWideText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return tConverterError::EmptyString;
  std::int64_t value = 0;
  switch (ScanInteger(trimmed, value)) {
    case tScan::Nothing:
      return tConverterError::InvalidNumber;
    case tScan::NumberAndMore:
      return tConverterError::ResidualRubbish;
    case tScan::Number:
      break;
  }
  // The number is scanned in 64 bits, so 2147483648 is refused here instead of wrapping to a
  // negative value.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return tConverterError::InvalidNumber;
  m_Value = static_cast<std::int32_t>(value);
  return {};
}

QString InsertGroupSeparators(const QString& digits, const QString& separator) {
  constexpr qsizetype kGroup = 3;
  if (digits.size() <= kGroup || separator.isEmpty()) return digits;
  // Works from the right by recursion: "9876543" splits into "9876" and "543", then "9876" into
  // "9" and "876", and "9" ends it.
  return InsertGroupSeparators(digits.left(digits.size() - kGroup), separator) + separator.front() +
         digits.right(kGroup);
}

}  // namespace cscore
