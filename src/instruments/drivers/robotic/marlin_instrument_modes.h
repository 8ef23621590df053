#pragma once

#include <QString>

namespace instruments {

/// The three numbers of the instrument mode that F_SET_INSTRUMENT_MODE sends together.
enum MarlinWorkingMode : int { WM_MANUAL = 1, WM_AUTOLOCK = 2, WM_SEARCHLOCK = 3 };
enum MarlinTargetMode : int { TM_IM_DR = 1, TM_IM_PRISM = 2 };
enum MarlinMeasurementMode : int {
  MM_SINGLE = 1,
  MM_TRACKING = 2,
  MM_CONTINUOUS = 3,
  MM_SINGLE_FINELOCK = 4,
  MM_SINGLE_PREC = 5,
  MM_TRACKING_PREC = 6,
  MM_CONTINUOUS_PREC = 7,
  MM_SINGLE_PREC_FINELOCK = 8,
};

/// The mode last sent to the instrument; each -1 until the first is accepted.
struct MarlinInstrumentModes {
  int m_working = -1;
  int m_measurement = -1;
  int m_target = -1;

  bool operator==(const MarlinInstrumentModes&) const = default;
};

/// The EDM page's measure-mode values.
enum class MarlinEdmChoice { Standard = 0, Precise = 1, Tracking = 2 };

[[nodiscard]] QString GetMeasurementModeName(int mode);
[[nodiscard]] QString WorkingModeName(int mode);
[[nodiscard]] QString TargetModeName(int mode);

/// The measure-mode value that a measurement mode stands for.
[[nodiscard]] MarlinEdmChoice EdmChoiceOf(int measurementMode);

/// The measurement mode for the EDM choice. The standard and precise choices lock finely on a prism, unless smart
/// aiming is on or the instrument is of the family that has no fine lock.
[[nodiscard]] int MeasurementModeFor(MarlinEdmChoice choice, bool fineLock);

}  // namespace instruments
