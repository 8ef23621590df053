/*
 * Chooses the texts that describe reflectorless measuring, from the wanted values, the target and
 * what the current instrument can do. Both public functions start with the same test and fall back
 * to a fixed resource text. The instrument is asked for its name or range only after it has
 * reported the matching capability.
 */
#include "corvane/format/distance_mode_text.h"

#include "corvane/core/units.h"
#include "corvane/format/number_format.h"
#include "corvane/format/unit_names.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

using instruments::InstCaps;
using instruments::TargetTypes;

constexpr TextId kReflectorless{5480};
constexpr TextId kDistanceMode{5311};
constexpr TextId kMeasuring{5159};
constexpr TextId kReflectorlessRange{5572};
constexpr TextId kNoRange{1196};

constexpr int kRangeDecimals = 1;

// One distance bit is enough: 5 holds bit 4 and qualifies, while 3 asks for angles alone and does
// not.
bool WantsReflectorlessDistance(unsigned wanted, TargetTypes target) {
  return (wanted & static_cast<unsigned>(WantedValues::Distances)) != 0 && target == TargetTypes::Reflectorless;
}

bool Can(InstCaps capability) {
  return instruments::iGetCaps(instruments::iGetInstrument(), capability) != 0;
}

QString FormatRange(double metres) {
  return FormatNumber(MetersToDisplayDistance(metres), kRangeDecimals);
}

}  // namespace

QString GetDistanceModeLabel(unsigned wanted, TargetTypes target) {
  if (!WantsReflectorlessDistance(wanted, target)) return LoadResourceString(kMeasuring);
  QString name = LoadResourceString(kReflectorless);
  if (Can(InstCaps::Reflectorless)) {
    // The general resource text remains when the instrument lacks the capability or returns no
    // name of its own.
    name = instruments::iGetReflectorlessName(instruments::iGetInstrument()).value_or(name);
  }
  return FormatResourceStringValue(kDistanceMode, name);
}

QString GetReflectorlessRangeText(unsigned wanted, TargetTypes target) {
  // Both capabilities are required, since an instrument may measure without a prism and yet report
  // no range.
  if (!WantsReflectorlessDistance(wanted, target) || !Can(InstCaps::Reflectorless) ||
      !Can(InstCaps::ReflectorlessScanRange)) {
    return LoadResourceString(kNoRange);
  }
  const instruments::InstrumentHandle instrument = instruments::iGetInstrument();
  const auto range = instruments::iGetDRMinMaxScanRange(instrument);
  // The deviation is not shown, but an instrument that cannot give it gives no usable range either.
  if (!range || !instruments::iGetDRStandardDeviation(instrument)) return LoadResourceString(kNoRange);
  // Both limits are converted to the job's unit with one decimal, and the unit is passed once for
  // the pair.
  return FormatResourceStringValue(kReflectorlessRange, FormatRange(range->m_minimum), FormatRange(range->m_maximum),
                                   GetDistanceUnitSuffix());
}

}  // namespace corvane
