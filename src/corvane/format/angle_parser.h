#pragma once

#include <optional>

#include <QString>

// Readers of typed angles and directions, in the job's angle unit. Results are radians.

namespace corvane {

/// By how much a typed right angle or half turn may miss its exact value in radians.
inline constexpr double kAngleRounding = 1e-12;

/// What an angle field holds.
enum class AngleKind {
  Azimuth = 0,      ///< Read as a direction, counter-clockwise from east.
  Vertical = 1,     ///< Signed.
  SmallerSide = 2,  ///< Within one turn; between three points the smaller of the two angles.
  Zenith = 3,       ///< Read as the vertical angle.
  Horizontal = 4,   ///< Signed; between three points the angle right.
};

/// Turns 12°30'15.5", 12 30 15.5, 30'15" and the like into the packed text "12.30155". Packed texts pass unchanged.
[[nodiscard]] std::optional<QString> NormalizeDmsText(const QString& text);

/// The number that NormalizeDmsText makes of the text: packed degrees, or grads.
[[nodiscard]] std::optional<double> ParseDisplayAngle(const QString& text);
/// Packed degrees, minutes and seconds, whatever the job's unit, as latitudes are typed; none where the minutes or the
/// seconds reach 60.
[[nodiscard]] std::optional<double> ParsePackedDegrees(const QString& text);

/// Whether the text is one of the words for an angle unit.
[[nodiscard]] bool IsKeyword(const QString& text);

/// A plain angle in the job's unit, or a number followed by a unit word ("45.5 deg", "50 gon") or a degree sign after
/// decimal degrees ("45.5°").
[[nodiscard]] std::optional<double> ParseAngleOfKind(const QString& text, AngleKind kind);
/// A bearing by quadrant number, 1 north-east to 4 north-west: "2 45.3000". Only azimuth fields take it.
[[nodiscard]] std::optional<double> ParseBearingQuadrant(const QString& text, AngleKind kind);
/// A bearing between its letters: "S45.3000E".
[[nodiscard]] std::optional<double> ParseBearingLetters(const QString& text);
/// Any of the three forms above. Less than a second short of a full turn is zero.
[[nodiscard]] std::optional<double> ParseAngle(const QString& text, AngleKind kind);

}  // namespace corvane
