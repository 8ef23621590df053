#pragma once

// The prism pole's slant height, measured from the mark to the notch of the prism holder, as a vertical height.

#include <optional>

#include <QString>

namespace corvane {

/// The brands whose robotic instruments take the slant height themselves, so that no screen offers the conversion.
[[nodiscard]] bool InstrumentTakesSlantHeights();

/// The vertical height of a slant height, once the surveyor has agreed to it; none when the slant height is shorter
/// than the holder's radius (which is told) or the surveyor declined. A negative slant height gives a negative height.
[[nodiscard]] std::optional<double> AskVerticalFromSlant(double slant);

/// The slant and vertical heights as the job's notes and questions give them: three decimals, without a unit.
[[nodiscard]] QString FormatSlantHeight(double height);

}  // namespace corvane
