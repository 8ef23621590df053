/*
 * Checks members during a saving exchange and turns a failed check into a message and an abandoned
 * exchange. The range checks share one comparison and differ in how they word the bounds: as plain
 * numbers, in the job's distance unit or as angles. They all end in one of the two fail functions,
 * which do not return, so code after a failed check is not reached.
 */
#include "corvane/format/ui/field_checks.h"

#include "corvane/core/units.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kOutOfRange{2988};
constexpr TextId kAngleOutOfRange{5160};
constexpr TextId kNotGreater{5878};
constexpr TextId kWholeNumberOutOfRange{61714};
constexpr TextId kRealOutOfRange{61715};
constexpr TextId kTooManyCharacters{61716};

constexpr int kRangeDecimals = 2;
constexpr int kBoundDecimals = 4;

template <typename Number>
bool IsSavedOutOfRange(const CDataExchange& dx, Number value, Number minimum, Number maximum) {
  // Both bounds are allowed. The test is a negated "in range" because comparisons with NaN are
  // false: a NaN is refused here, while value < minimum || value > maximum would let it through.
  return dx.IsSaving() && !(minimum <= value && value <= maximum);
}

template <typename Real>
void CheckRealRange(CDataExchange& dx, Real value, Real minimum, Real maximum) {
  if (!IsSavedOutOfRange(dx, value, minimum, maximum)) return;
  // digits10 is 6 for float and 15 for double. A float bound of 0.1 therefore reads 0.1, without
  // the stray digits that its conversion to double would show at 15.
  const auto text = [](Real bound) { return QString::number(bound, 'g', std::numeric_limits<Real>::digits10); };
  FailDataExchangeText(dx, FormatResourceToString(kRealOutOfRange, text(minimum), text(maximum)));
}

}  // namespace

bool ShouldRewriteField(CDataExchange& dx) {
  return dx.Dialog().SendMessage(kMsgValidationMode).As<bool>();
}

void FailDataExchange(CDataExchange& dx, TextId message) {
  // The message has to come before Fail, which does not return.
  if (!dx.IsQuiet()) MessageBoxById(message);
  dx.Fail();
}

void FailDataExchangeText(CDataExchange& dx, const QString& message) {
  if (!dx.IsQuiet()) MessageBoxText(message);
  dx.Fail();
}

QString FormatRangeText(double minimum, double maximum) {
  return FormatResourceToString(kOutOfRange, FormatNumber(minimum, kRangeDecimals),
                                FormatNumber(maximum, kRangeDecimals));
}

QString FormatIntRangeText(int minimum, int maximum) {
  return FormatResourceToString(kOutOfRange, FormatInteger(minimum), FormatInteger(maximum));
}

void DDV_MinMaxValue(CDataExchange& dx, double value, double minimum, double maximum) {
  if (IsSavedOutOfRange(dx, value, minimum, maximum)) FailDataExchangeText(dx, FormatRangeText(minimum, maximum));
}

void DDV_DistanceMinMax(CDataExchange& dx, double metres, double minimumMetres, double maximumMetres) {
  // The comparison itself stays in metres; conversion and rounding touch only the message. A bound
  // of 99 m in international feet is told as about 324.80.
  if (!IsSavedOutOfRange(dx, metres, minimumMetres, maximumMetres)) return;
  // The surveyor types the distance in the job's unit, so the bounds are told in it too.
  const auto text = [](double bound) {
    const double shown = MetersToDisplayDistance(bound);
    return AppendDistanceUnit(FormatNumber(shown, kRangeDecimals), shown, UnitText::JobUnit, {});
  };
  FailDataExchangeText(dx, FormatResourceToString(kOutOfRange, text(minimumMetres), text(maximumMetres)));
}

void DDV_MinMaxDouble(CDataExchange& dx, double value, double minimum, double maximum) {
  CheckRealRange(dx, value, minimum, maximum);
}

void DDV_MinMaxFloat(CDataExchange& dx, float value, float minimum, float maximum) {
  CheckRealRange(dx, value, minimum, maximum);
}

void DDV_MinMaxInt(CDataExchange& dx, qint64 value, qint64 minimum, qint64 maximum) {
  if (!IsSavedOutOfRange(dx, value, minimum, maximum)) return;
  FailDataExchangeText(dx, FormatResourceToString(kWholeNumberOutOfRange, minimum, maximum));
}

void DDV_MinMaxAngle(CDataExchange& dx, double value, double minimum, double maximum) {
  if (!IsSavedOutOfRange(dx, value, minimum, maximum)) return;
  const auto text = [](double bound) { return FormatSignedAngle(bound, 1, kEditForm); };
  FailDataExchangeText(dx, FormatResourceToString(kAngleOutOfRange, text(minimum), text(maximum)));
}

void DDV_GreaterThan(CDataExchange& dx, double value, double bound) {
  // The bound itself is refused: with a bound of 0, 0 fails and 0.0001 passes. A NaN fails as
  // well, since it is not greater than anything.
  if (dx.IsLoading() || value > bound) return;
  FailDataExchangeText(dx, FormatResourceToString(kNotGreater, FormatNumber(bound, kBoundDecimals)));
}

void DDV_DistanceGreaterThan(CDataExchange& dx, double metres, double boundMetres) {
  if (dx.IsLoading() || metres > boundMetres) return;
  // The surveyor types the distance in the job's unit, so the bound is told in it too.
  const QString bound = FormatDistanceDecimalsWithUnit(boundMetres, kBoundDecimals, UnitText::JobUnit);
  FailDataExchangeText(dx, FormatResourceToString(kNotGreater, bound));
}

void DDV_RequiredText(CDataExchange& dx, QString& text) {
  if (dx.IsLoading()) return;
  // The caller's member keeps the trimmed text, and text made up of spaces counts as empty.
  text = text.trimmed();
  if (text.isEmpty()) FailDataExchange(dx, kNotAValue);
}

void DDV_MaxChars(CDataExchange& dx, const QString& text, int maximum) {
  if (dx.IsSaving() && text.size() > maximum)
    FailDataExchangeText(dx, FormatResourceToString(kTooManyCharacters, maximum));
  // Runs on loading too, so the limit is in place before typing starts. It applies to the field
  // prepared last, so this check belongs directly after that field's exchange. A text that is too
  // long on saving never gets this far.
  dx.LimitText(maximum);
}

}  // namespace corvane
