#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "csmanager/namespace.h"

namespace csmanager {

/// The four parts of a product version, most significant first.
using tProductVersion = std::array<std::uint16_t, 4>;

/// "2.10" for 2.10.0.0; with a third or fourth part also those in brackets after two blanks: "2.10  (0.05)".
QString FormatProductVersion(const tProductVersion& version);
/// A version counted in hundredths, as the database's format: 8 is "0.08".
QString FormatHundredths(int version);
/// The parts of a dotted version such as "6.0.0" or "6.0.0.5"; none when it has no number at all.
std::optional<tProductVersion> ParseProductVersion(const QString& text);

}  // namespace csmanager
