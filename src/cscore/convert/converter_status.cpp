/*
 * Turns a numeric converter status into English text by using the code as an index into a table; 0
 * gives an empty text.
 */
#include "cscore/convert/converter_status.h"

#include <array>

namespace cscore {
namespace {

// The position is the code: EmptyString, 22, finds its text at index 22, so inserting or removing
// an entry shifts those after it.
constexpr std::array<const char*, 28> kTexts = {
    "",
    "Residual rubbish found",
    "Zero-To-Zero Not allowed",
    "Decimal Minutes Must Be 2 or More Digits",
    "Decimal Seconds Must Be 2, 4 Or More Digits",
    "Invalid Angle",
    "Invalid Decimal Styled Angle",
    "Invalid Day",
    "Invalid Weeks Number",
    "Invalid Days Number",
    "Invalid Hours Number",
    "Invalid Format Mask",
    "Invalid Hour",
    "Invalid Minute",
    "Invalid Second",
    "Invalid Milliseconds",
    "Invalid Year",
    "Invalid Month",
    "Invalid Floating Point Number",
    "Number Is Too Large",
    "Invalid Number",
    "Enum value not known",
    "Empty String",
    "Out of Range",
    "Number Expected",
    "Invalid Duration Unit",
    "Invalid Duration Separator",
    "Invalid Grade",
};

}  // namespace

QByteArray tConverterStatus::GetMessage() const {
  if (m_Code == 0) return {};
  // A status can be built from a plain integer, so negative codes and codes from 28 up must not
  // reach the index.
  const bool known = m_Code > 0 && m_Code < static_cast<std::int32_t>(kTexts.size());
  return QByteArray("Coretype: ") + (known ? kTexts[static_cast<std::size_t>(m_Code)] : "Unknown error code");
}

}  // namespace cscore
