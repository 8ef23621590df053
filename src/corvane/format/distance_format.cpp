/*
 * Turns metric values into text in the job's unit. An unset value goes to FormatUnset; others are
 * converted, rounded by FormatNumber and completed with a unit where one is wanted. Decimals come
 * from GetFormatSettings at each call, from the caller, or from a fixed choice in the formatter.
 * FormatDistance and its wrappers can switch to feet and inches, while FormatLength and the
 * formatters built on it stay decimal. FormatDistance also changes the instrument's display, so it
 * cannot be swapped freely with FormatDistanceValue. Stations get their plus inserted into the
 * finished number unless the style is plain.
 */
#include "corvane/format/distance_format.h"

#include "corvane/core/station_equations.h"
#include "corvane/core/units.h"
#include "corvane/format/feet_inches.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/road_in_force.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"
#include "jobfile/records/road_records.h"

namespace corvane {
namespace {

constexpr TextId kLongKilometres{4236};
constexpr TextId kKilometresPerHour{5741};
constexpr TextId kMetresPerSecond{5742};
constexpr TextId kMilesPerHour{5743};
constexpr TextId kFeetPerSecond{5744};
constexpr TextId kKilometres{5745};
constexpr TextId kMiles{5746};

constexpr int kHeightDecimals = 3;
constexpr double kWorstPrecisionShown = 99;
// Compared with the metric argument before conversion, so a feet job also switches at 1000 m,
// about 3281 ft.
constexpr double kLongDistanceMetres = 1000;
/// From three quarters of a kilometre or mile on (or of one per hour), the long unit reads better.
constexpr double kLongUnitThreshold = 0.75;

double UnitsPerLongUnit() {
  return IsFeetJob() ? kFeetPerMile : kMetresPerKilometre;
}

// Sets a blank before the unit, whereas WithJobUnit joins the suffix from GetDistanceUnitSuffix as
// it stands.
QString WithUnit(const QString& number, const QString& unit, TextForm form) {
  return form.withUnit ? number + u' ' + unit : number;
}

QString WithJobUnit(const QString& number, TextForm form) {
  return form.withUnit ? number + GetDistanceUnitSuffix() : number;
}

// The test runs on the metric value, before a conversion could scale the unset mark into an
// ordinary number. `convert` is a plain function pointer, so a lambda passed here must not capture
// anything.
QString FormatConverted(double value, double (*convert)(double), int decimals, TextForm form) {
  return ShowsAsUnset(value) ? FormatUnset(form) : FormatNumber(convert(value), decimals, form);
}

// Goes back to metres and from there to the wanted unit: 10 in a job of international feet is
// 3.048 m, and that is the number shown when metres are asked for.
QString FormatInUnit(double displayDistance, DistanceUnit unit, TextForm form) {
  const double value = DisplayDistanceToMeters(displayDistance) / MetresPerUnit(unit);
  return FormatNumber(value, GetFormatSettings().m_distance, form) + u' ' + GetDistanceUnitSymbol(unit);
}

// Without a unit the result is decimal even in a job that shows feet and inches, because those
// carry their unit marks inside the number.
QString FormatDistanceOrFeetInches(double metres, int decimals, TextForm form) {
  if (!form.withUnit) return FormatDistanceDecimals(metres, decimals, form);
  return FormatDistanceDecimalsWithUnit(metres, decimals, UnitText::JobUnitOrFeetInches, form);
}

/// Turns "-5.000" into "-0+05.000". A number without decimals stays as it is.
QString InsertStationPlus(QString number, int digitsAfterPlus) {
  const qsizetype point = number.indexOf(u'.');
  if (point < 0) return number;

  // Padding keeps at least one digit before the plus. With two digits after it, "-5.000" has its
  // point at 2 and its first digit at 1, so two zeros go in at 1 and the plus at 2 + 2 - 2 = 2.
  // "1234.567" needs no padding and becomes "12+34.567".
  const qsizetype firstDigit = number.startsWith(u'-') ? 1 : 0;
  const qsizetype padding = std::max<qsizetype>(0, digitsAfterPlus + 1 - (point - firstDigit));
  number.insert(firstDigit, QString(padding, u'0'));
  return number.insert(point + padding - digitsAfterPlus, u'+');
}

}  // namespace

QString FormatDistance(double metres, TextForm form) {
  const int decimals = GetFormatSettings().m_distance;
  iSetDisplayMode_NumDecimalPlaces(decimals);
  return FormatDistanceOrFeetInches(metres, decimals, form);
}

QString FormatVerticalDistance(double metres, TextForm form) {
  return FormatDistance(metres, form);
}

QString FormatOffsetDistance(double metres, TextForm form) {
  return FormatDistance(metres, form);
}

QString FormatDistanceNoUnit(double metres, TextForm form) {
  // Clearing this also rules out feet and inches; the decimals still reach the instrument through
  // FormatDistance.
  form.withUnit = false;
  return FormatDistance(metres, form);
}

QString FormatDistance3Decimals(double metres, TextForm form) {
  return FormatDistanceOrFeetInches(metres, kHeightDecimals, form);
}

// Gives the number without touching the instrument's display, unlike FormatDistanceNoUnit.
QString FormatDistanceValue(double metres, TextForm form) {
  return FormatDistanceDecimals(metres, GetFormatSettings().m_distance, form);
}

QString FormatDistanceDecimals(double metres, int decimals, TextForm form) {
  return FormatConverted(metres, MetersToDisplayDistance, decimals, form);
}

QString FormatDistanceWithUnit(double metres, UnitText unit, TextForm form) {
  return FormatDistanceDecimalsWithUnit(metres, GetFormatSettings().m_distance, unit, form);
}

QString FormatDistanceDecimalsWithUnit(double metres, int decimals, UnitText unit, TextForm form) {
  if (ShowsAsUnset(metres)) return FormatUnset(form);
  const double distance = MetersToDisplayDistance(metres);
  return AppendDistanceUnit(FormatNumber(distance, decimals, form), distance, unit, form);
}

// `number` survives only in the job's own decimal unit. The fixed units and feet and inches build
// their text anew from `displayDistance`, so both arguments must stand for the same length.
QString AppendDistanceUnit(const QString& number, double displayDistance, UnitText unit, TextForm form) {
  switch (unit) {
    case UnitText::InMetres:
      return FormatInUnit(displayDistance, DistanceUnit::Metres, form);
    case UnitText::InInternationalFeet:
      return FormatInUnit(displayDistance, DistanceUnit::InternationalFeet, form);
    case UnitText::InUsSurveyFeet:
      return FormatInUnit(displayDistance, DistanceUnit::UsSurveyFeet, form);
    case UnitText::JobUnitOrFeetInches:
      if (ShowsFeetAndInches()) return FormatFeetInches(displayDistance, form);
      break;
    case UnitText::JobUnit:
      break;
  }
  return number + GetDistanceUnitSuffix();
}

QString FormatLength(double metres, int decimals, TextForm form) {
  // FormatDistanceDecimals tests this too, but without the early return the unit would be added to
  // the unset text.
  if (ShowsAsUnset(metres)) return FormatUnset(form);
  return WithJobUnit(FormatDistanceDecimals(metres, decimals, form), form);
}

QString FormatCoordinate(double metres, TextForm form) {
  return FormatLength(metres, GetFormatSettings().m_northingEasting, form);
}

QString FormatElevation(double metres, TextForm form) {
  return FormatLength(metres, GetFormatSettings().m_elevation, form);
}

QString FormatPrecision(double metres, TextForm form) {
  if (ShowsAsUnset(metres)) return FormatUnset(form);
  const double precision = MetersToDisplayDistance(metres);
  // The limit is tested at 100, not 99: 99.5 is still shown as it is, while 100 and 250 both
  // become 99.
  const double shown = precision >= kWorstPrecisionShown + 1 ? kWorstPrecisionShown : precision;
  return WithJobUnit(FormatNumber(shown, IsFeetJob() ? 2 : 3, form), form);
}

QString FormatMillimetres(double millimetres, TextForm form) {
  if (ShowsAsUnset(millimetres)) return FormatUnset(form);
  // Stays in millimetres in a feet job too, since no conversion to the job's unit takes place.
  const QString number = FormatNumber(millimetres, 1, {.regional = form.regional, .grouping = false});
  return form.withUnit ? number + QStringLiteral("mm") : number;
}

QString FormatLongDistance(double metres, TextForm form) {
  form.edit = false;
  // Negative lengths also take this branch, however large, and so stay in whole metres or feet.
  if (ShowsAsUnset(metres) || metres <= kLongDistanceMetres) return FormatLength(metres, 0, form);
  const QString number = FormatNumber(MetersToDisplayDistance(metres) / UnitsPerLongUnit(), 1, form);
  return WithUnit(number, IsFeetJob() ? QStringLiteral("MI") : LoadResourceString(kLongKilometres), form);
}

QString FormatDistanceAutoUnit(double metres, TextForm form) {
  form.edit = false;
  if (ShowsAsUnset(metres)) return FormatUnset();

  double value = MetersToDisplayDistance(metres);
  QString unit = GetDistanceUnitSymbol(GetJobUnits().distance);
  // The switch comes above 750 m or 3960 ft: 750 m stays in metres, and 800 m becomes 0.80 in
  // kilometres.
  if (value > kLongUnitThreshold * UnitsPerLongUnit()) {
    value /= UnitsPerLongUnit();
    unit = LoadResourceString(IsFeetJob() ? kMiles : kKilometres);
  }
  // Chosen after the unit, from the number that will be shown: 85.2 gets two decimals, 420 one and
  // 2500 none. A negative value falls under the first case and gets two.
  const int decimals = value < 100 ? 2 : (value < 1000 ? 1 : 0);
  return WithUnit(FormatNumber(value, decimals, form), unit, form);
}

QString FormatSpeed(double metresPerSecond, TextForm form) {
  form.edit = false;
  if (ShowsAsUnset(metresPerSecond)) return FormatUnset();

  double speed = MetersPerSecondToDisplaySpeed(metresPerSecond);
  TextId unit = IsFeetJob() ? kMilesPerHour : kKilometresPerHour;
  // Decided on the speed per hour: 0.2 m/s is 0.72 km/h and is shown per second, while 0.3 m/s is
  // 1.08 km/h and stays per hour.
  if (speed <= kLongUnitThreshold) {
    // Converting the length alone is enough here, as the time stays one second.
    speed = MetersToDisplayDistance(metresPerSecond);
    unit = IsFeetJob() ? kFeetPerSecond : kMetresPerSecond;
  }
  return WithUnit(FormatNumber(speed, 2, form), LoadResourceString(unit), form);
}

QString FormatLargeArea(double squareMetres, TextForm form) {
  const auto toLargeArea = [](double area) { return SmallToLargeArea(AreaToDisplayArea(area)); };
  return FormatConverted(squareMetres, toLargeArea, GetFormatSettings().m_largeArea, form);
}

QString FormatSmallArea(double squareMetres, TextForm form) {
  return FormatConverted(squareMetres, AreaToDisplayArea, GetFormatSettings().m_smallArea, form);
}

QString FormatVolume(double cubicMetres, TextForm form) {
  return FormatConverted(cubicMetres, VolumeToDisplayVolume, GetFormatSettings().m_volume, form);
}

// In a feet job the cubic feet are divided by those in a yard, so 54 become 2; a job in metres
// keeps its cubic metres.
QString FormatVolumeCubicYards(double cubicMetres, TextForm form) {
  // Shown in the yard of the job's own foot.
  const auto toCubicYards = [](double volume) {
    return IsFeetJob() ? VolumeToDisplayVolume(volume) / kCubicFeetPerCubicYard : volume;
  };
  return FormatConverted(cubicMetres, toCubicYards, GetFormatSettings().m_volume, form);
}

QString FormatStation(double metres, TextForm form) {
  const StationStyle style = GetFormatSettings().m_stationFormat;
  if (style == StationStyle::Plain) return FormatDistanceNoUnit(metres, form);
  if (ShowsAsUnset(metres)) return FormatUnset(form);

  // InsertStationPlus looks for a full stop, so the number is made without the regional form,
  // which is applied only once the plus is in place.
  const QString number =
      FormatDistanceValue(metres, {.edit = form.edit, .regional = false, .displayDecimals = form.displayDecimals});
  // The plus already divides the digits, so thousands separators are not asked for as well.
  form.grouping = false;
  return ApplyRegionalForm(InsertStationPlus(number, style == StationStyle::Hundreds ? 2 : 3), form);
}

QString FormatStationWithZone(const RoadInForce* road, double metres, TextForm form) {
  const CSurveyFileRecordLnxRoad* data = road ? road->GetLnxRecord() : nullptr;
  // An unset station must not reach ToDisplayStation; it leaves here, as does a road without a
  // record or without equations, and gets no zone.
  if (!data || data->m_stationEquations.empty() || ShowsAsUnset(metres)) return FormatStation(metres, form);
  const DisplayStation shown = ToDisplayStation(data->m_stationEquations, metres);
  return QStringLiteral("%1:%2").arg(FormatStation(shown.station, form)).arg(shown.zone);
}

}  // namespace corvane
