/*
 * Names the mode numbers for the communications log and converts between measurement modes and the
 * EDM page's three choices. The conversion to a choice drops the fine lock, so MeasurementModeFor
 * has to be given it again.
 */
#include "instruments/drivers/robotic/marlin_instrument_modes.h"

namespace instruments {

QString GetMeasurementModeName(int mode) {
  switch (mode) {
    case MM_SINGLE:
      return "MM_SINGLE";
    case MM_TRACKING:
      return "MM_TRACKING";
    case MM_CONTINUOUS:
      return "MM_CONTINUOUS";
    case MM_SINGLE_FINELOCK:
      return "MM_SINGLE_FINELOCK";
    case MM_SINGLE_PREC:
      return "MM_SINGLE_PREC";
    case MM_TRACKING_PREC:
      return "MM_TRACKING_PREC";
    case MM_CONTINUOUS_PREC:
      return "MM_CONTINUOUS_PREC";
    case MM_SINGLE_PREC_FINELOCK:
      return "MM_SINGLE_PREC_FINELOCK";
    default:
      return "Bad or unknown EDM mode??@!";
  }
}

QString WorkingModeName(int mode) {
  switch (mode) {
    case WM_MANUAL:
      return "WM_MANUAL";
    case WM_AUTOLOCK:
      return "WM_AUTOLOCK";
    case WM_SEARCHLOCK:
      return "WM_SEARCHLOCK";
    default:
      return {};
  }
}

QString TargetModeName(int mode) {
  switch (mode) {
    case TM_IM_DR:
      return "TM_IM_DR";
    case TM_IM_PRISM:
      return "TM_IM_PRISM";
    default:
      return {};
  }
}

// Modes not tested here, among them the continuous ones, MM_TRACKING_PREC and the initial -1,
// count as Standard. MM_SINGLE_FINELOCK (4) gives Standard, which turns back into 4 with fine lock
// but into 1 without.
MarlinEdmChoice EdmChoiceOf(int measurementMode) {
  if (measurementMode == MM_TRACKING) return MarlinEdmChoice::Tracking;
  if (measurementMode == MM_SINGLE_PREC || measurementMode == MM_SINGLE_PREC_FINELOCK) return MarlinEdmChoice::Precise;
  return MarlinEdmChoice::Standard;
}

int MeasurementModeFor(MarlinEdmChoice choice, bool fineLock) {
  switch (choice) {
    case MarlinEdmChoice::Precise:
      return fineLock ? MM_SINGLE_PREC_FINELOCK : MM_SINGLE_PREC;
    case MarlinEdmChoice::Tracking:
      // Tracking has no fine-lock variant, so `fineLock` is ignored.
      return MM_TRACKING;
    case MarlinEdmChoice::Standard:
      break;
  }
  return fineLock ? MM_SINGLE_FINELOCK : MM_SINGLE;
}

}  // namespace instruments
