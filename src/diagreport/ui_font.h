#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "diagreport/namespace.h"

// The font of the dialogs for a user-interface language whose script the system's own language does not use.
namespace diagreport {

/// The system's character sets, as the font choice names them.
enum class CharacterSet : std::uint8_t {
  Default = 1,
  ShiftJis = 128,
  Hangul = 129,
  SimplifiedChinese = 134,
  TraditionalChinese = 136,
  Cyrillic = 204,
};

struct UiFont {
  CharacterSet characterSet;
  /// Empty leaves the face to the system.
  QString faceName;
  int pointSize;
};

[[nodiscard]] CharacterSet CharSetForLanguage(std::uint32_t languageId);

/// The font for the user-interface language on a system of another language, or nothing when the dialogs' own font
/// serves.
[[nodiscard]] std::optional<UiFont> ChooseUiFont(std::uint32_t systemLanguage, std::uint32_t uiLanguage);

}  // namespace diagreport
