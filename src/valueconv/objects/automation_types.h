#pragma once

#include <cstdint>

#include "valueconv/result.h"

namespace valueconv {

/// Booleans of the converter and edit-control interfaces: true is -1; a write stores -1 for any non-zero value.
using VariantBool = std::int16_t;
inline constexpr VariantBool kTrue = -1;
inline constexpr VariantBool kFalse = 0;

[[nodiscard]] constexpr VariantBool ToVariantBool(bool value) {
  return value ? kTrue : kFalse;
}

/// An OLE Automation date: days since 30 December 1899 00:00, the fraction being the time of day. Durations are
/// days too.
using AutomationDate = double;

/// The locale that LoadRegionalSettings takes when none is given: the user's default locale.
inline constexpr Lcid kUserDefaultLocale = 0x400;

}  // namespace valueconv
