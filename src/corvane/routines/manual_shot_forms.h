#pragma once

namespace corvane {

/// Whether the surveyor keyed in the last manual shot's horizontal value as an azimuth, rather than as an angle right
/// or left of the circle's zero, in this run of the program.
[[nodiscard]] bool& LastManualShotKeyedAsAzimuth();

}  // namespace corvane
