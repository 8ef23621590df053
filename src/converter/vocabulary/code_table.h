#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include <QString>
#include <QStringView>

#include "converter/namespace.h"

namespace converter {

/// One line of a table between a stored code and its exchange text.
struct CodeText {
  std::int32_t code;
  std::u16string_view text;
};

/// A code that no line lists gives the fallback text; a text that no line spells exactly, with regard to case, gives
/// the fallback code. Where two lines share a code or a text, the first one wins.
class CodeTable {
 public:
  constexpr CodeTable(std::span<const CodeText> lines, std::u16string_view fallbackText, std::int32_t fallbackCode)
      : m_lines(lines), m_fallbackText(fallbackText), m_fallbackCode(fallbackCode) {}

  [[nodiscard]] QString ToText(std::int32_t code) const;
  [[nodiscard]] std::int32_t ToCode(QStringView text) const;

  template <typename Enum>
  [[nodiscard]] QString ToText(Enum code) const {
    return ToText(static_cast<std::int32_t>(code));
  }
  template <typename Enum>
  [[nodiscard]] Enum ToCodeAs(QStringView text) const {
    return static_cast<Enum>(ToCode(text));
  }

 private:
  std::span<const CodeText> m_lines;
  std::u16string_view m_fallbackText;
  std::int32_t m_fallbackCode;
};

}  // namespace converter
