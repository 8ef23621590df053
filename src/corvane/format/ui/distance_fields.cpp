/*
 * Moves lengths, coordinates, grades and stations between dialog controls and members. An exchange
 * function picks a parser, a format and a range check and hands them to a MeasuredField, whose
 * Exchange does the work in either direction. Lengths may also come from points of the open job,
 * while coordinates are parsed without it. The DDV functions hold the shared bounds, and small
 * wrappers add rules such as not being zero. The unset value stands for an elevation or an
 * optional distance left blank.
 */
#include "corvane/format/ui/distance_fields.h"

#include <cmath>

#include "corvane/core/tolerances.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/point_parser.h"
#include "corvane/format/ui/measured_field.h"
#include "corvane/format/value_parser.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "rtk/antennas/antenna.h"

namespace corvane {
namespace {

constexpr TextId kNotAnElevation{2446};
constexpr TextId kStationNotInZone{3226};
/// The zone before a road's first station equation.
constexpr int kFirstZone = 1;

constexpr double kMaxHeightDifferenceMetres = 1e5;
constexpr double kMaxSmallDistance = 99;
constexpr double kMaxLimitedAntennaMetres = 6.5;
constexpr double kMaxMillimetres = 1000;
/// A grade of 100 to 1, steeper than any cut face, multiplies a width of a metre into 100 m of height; a typed 1e308 %
/// would put a section's edge 3.5e306 m above its line.
constexpr double kMaxGradePercent = 1e4;
constexpr double kPercentPerRatio = 100;

/// For the fields that show a fixed count of decimals. Digit groups could not be read back.
constexpr TextForm kUngroupedWithUnit{.withUnit = true, .grouping = false};

using Check = void (*)(CDataExchange&, double);

/// A distance as typed, or from points of the open job ("1-2"); without a job, only as typed.
std::optional<ParsedValue> ParseDistanceField(const QString& text, DistanceKind kind,
                                              std::optional<double> currentMetres) {
  const CJobFileDoc* job = GetJobDocumentSettings();
  return job ? ParseDistanceOrPoints(*job, text, kind, currentMetres) : ParseDistanceValue(text, currentMetres);
}

QString FormatForEditing(double distance) {
  return FormatDistance(distance, kFieldFormWithUnit);
}

QString FormatWithoutPushing(double distance) {
  return FormatDistanceWithUnit(distance, UnitText::JobUnitOrFeetInches, kFieldFormWithUnit);
}

QString FormatHeight(double height) {
  return FormatDistance3Decimals(height, kUngroupedWithUnit);
}

void ExchangeLength(CDataExchange& dx, ControlId id, double& length, DistanceKind kind,
                    std::function<QString(double)> format, Check check) {
  // The parser gets a copy of the length as it stood before the exchange, as the current value
  // beside the typed text.
  const auto parse = [kind, length](const QString& text) { return ParseDistanceField(text, kind, length); };
  MeasuredField{parse, std::move(format), check}.Exchange(dx, id, length);
}

void ExchangeCoordinate(CDataExchange& dx, ControlId id, double& coordinate, Check check) {
  const auto format = [](double value) { return FormatCoordinate(value, kFieldFormWithUnit); };
  // Unlike in ExchangeLength, the parser is given neither the job nor the current value, and a
  // refused text is reported as not a number.
  MeasuredField{ParseDistanceWithUnit, format, check, kNotANumber}.Exchange(dx, id, coordinate);
}

void CheckNonZero(CDataExchange& dx, double distance) {
  DDV_DistanceRange(dx, distance);
  // The range check still lets zero through. Whatever lies near zero is refused with it, not just
  // an exact 0.
  if (IsNear(distance, 0)) FailDataExchange(dx, kNotAValue);
}

// The bounds apply to the number as given; DDV_CoordinateRange converts to the job's unit before
// it calls this.
void CheckSigned(CDataExchange& dx, double distance) {
  DDV_MinMaxValue(dx, distance, kLowestShownValue, kMaxCoordinate);
}

// Lengths up to the tolerance are refused, so a field that may stay empty has to keep its unset
// value away from this check, as DDX_OptionalSlopeDistance does.
void CheckSlopeDistance(CDataExchange& dx, double distance) {
  DDV_DistanceRange(dx, distance);
  DDV_DistanceGreaterThan(dx, distance, kLengthTolerance);
}

void CheckHeightDifference(CDataExchange& dx, double height) {
  DDV_DistanceMinMax(dx, height, -kMaxHeightDifferenceMetres, kMaxHeightDifferenceMetres);
}

/// Whether the exchange is saving an enabled control that holds nothing but blanks.
bool IsReadEmpty(CDataExchange& dx, ControlId id) {
  const EditField field(dx, id, kMaxNumberLength);
  return field.IsRead() && field.GetText().trimmed().isEmpty();
}

// Returns whether the control is enabled, on loading as on saving. The antenna is judged only when
// an enabled control is saved, after DDX_Height has put the new height into it.
bool ExchangeAntennaHeight(CDataExchange& dx, ControlId id, CAntenna& antenna, double maxHeight) {
  DDX_Height(dx, id, antenna.m_measuredHeight);
  if (!dx.Dialog().Item(id).IsWindowEnabled()) return false;
  if (dx.IsLoading()) return true;

  // Both sides are converted, so the limit stays one of metres: 6.5 m reads about 21.33 in a job
  // of international feet.
  DDV_MinMaxValue(dx, MetersToDisplayDistance(antenna.m_measuredHeight), 0, MetersToDisplayDistance(maxHeight));
  if (!antenna.HasOffset()) FailDataExchangeText(dx, rtkGetErrorString(rtkReceiverError::NoAntennaOffset));
  if (antenna.IsSlant() && !antenna.SlantRadiusIsValid())
    FailDataExchangeText(dx, rtkGetErrorString(antenna.GetLastError()));
  return true;
}

}  // namespace

void DDX_Distance(CDataExchange& dx, ControlId id, double& distance, bool pushDecimals) {
  const auto format = pushDecimals ? FormatForEditing : FormatWithoutPushing;
  ExchangeLength(dx, id, distance, DistanceKind::Horizontal, format, DDV_DistanceRange);
}

void DDX_NonZeroDistance(CDataExchange& dx, ControlId id, double& distance, bool pushDecimals) {
  const auto format = pushDecimals ? FormatForEditing : FormatWithoutPushing;
  ExchangeLength(dx, id, distance, DistanceKind::Horizontal, format, CheckNonZero);
}

void DDX_SignedDistance(CDataExchange& dx, ControlId id, double& distance) {
  ExchangeLength(dx, id, distance, DistanceKind::Horizontal, FormatWithoutPushing, CheckSigned);
}

void DDX_DistanceWithDecimals(CDataExchange& dx, ControlId id, double& distance, int decimals) {
  const auto format = [decimals](double value) { return FormatLength(value, decimals, kUngroupedWithUnit); };
  ExchangeLength(dx, id, distance, DistanceKind::Horizontal, format, DDV_DistanceRange);
}

void DDX_SlopeDistance(CDataExchange& dx, ControlId id, double& distance) {
  ExchangeLength(dx, id, distance, DistanceKind::Slope, FormatForEditing, CheckSlopeDistance);
}

void DDX_OptionalSlopeDistance(CDataExchange& dx, ControlId id, double& distance) {
  const auto parse = [distance](const QString& text) {
    // A blank is taken as 0, and whatever lies from 0 to below the tolerance becomes unset, which
    // the check below lets through. A negative number is left as it is, so that CheckSlopeDistance
    // refuses it instead of its passing for no distance.
    auto parsed = text.trimmed().isEmpty() ? AsTyped(0) : ParseDistanceField(text, DistanceKind::Slope, distance);
    if (parsed && parsed->value >= 0 && parsed->value < kLengthTolerance) parsed->value = kUnset;
    return parsed;
  };
  const auto check = [](CDataExchange& exchange, double value) {
    if (value != kUnset) CheckSlopeDistance(exchange, value);
  };
  MeasuredField{parse, FormatForEditing, check}.Exchange(dx, id, distance);
}

void DDX_VerticalDistance(CDataExchange& dx, ControlId id, double& distance) {
  ExchangeLength(dx, id, distance, DistanceKind::Vertical, FormatForEditing, CheckHeightDifference);
}

// Differs from DDX_VerticalDistance in its format alone: three decimals without digit groups.
void DDX_Height(CDataExchange& dx, ControlId id, double& height) {
  ExchangeLength(dx, id, height, DistanceKind::Vertical, FormatHeight, CheckHeightDifference);
}

// Much narrower than DDX_Height: 99 of the job's unit either way instead of 100000 m.
void DDX_TargetHeight(CDataExchange& dx, ControlId id, double& height) {
  ExchangeLength(dx, id, height, DistanceKind::Vertical, FormatHeight, DDV_HeightRange);
}

void DDX_InstrumentHeight(CDataExchange& dx, ControlId id, double& height) {
  DDX_TargetHeight(dx, id, height);
}

bool DDX_AntennaHeight(CDataExchange& dx, ControlId id, CAntenna& antenna) {
  return ExchangeAntennaHeight(dx, id, antenna, kMaxSmallDistance);
}

bool DDX_AntennaHeightLimited(CDataExchange& dx, ControlId id, CAntenna& antenna) {
  return ExchangeAntennaHeight(dx, id, antenna, kMaxLimitedAntennaMetres);
}

// The member and its bounds are millimetres whatever the job's unit.
void DDX_Millimetres(CDataExchange& dx, ControlId id, double& millimetres) {
  const auto format = [](double value) { return FormatMillimetres(value); };
  MeasuredField{ParseLengthMillimetres, format, DDV_MillimetreRange}.Exchange(dx, id, millimetres);
}

void DDX_PrismConstant(CDataExchange& dx, ControlId id, double& millimetres) {
  DDX_Millimetres(dx, id, millimetres);
}

void DDX_Northing(CDataExchange& dx, ControlId id, double& northing) {
  ExchangeCoordinate(dx, id, northing, DDV_CoordinateRange);
}

void DDX_Easting(CDataExchange& dx, ControlId id, double& easting) {
  ExchangeCoordinate(dx, id, easting, DDV_CoordinateRange);
}

void DDX_NorthingEasting(CDataExchange& dx, ControlId northingId, ControlId eastingId, double& northing,
                         double& easting) {
  // Two blanks together mean no position and make both members unset. While loading, or when only
  // one is blank or a control is disabled, both go through the ordinary exchange.
  if (IsReadEmpty(dx, northingId) && IsReadEmpty(dx, eastingId)) {
    northing = kUnset;
    easting = kUnset;
    return;
  }
  DDX_Northing(dx, northingId, northing);
  DDX_Easting(dx, eastingId, easting);
}

// Takes 0 to 99 only, so unlike DDX_Northing it refuses a negative value.
void DDX_BoundedNorthing(CDataExchange& dx, ControlId id, double& northing) {
  ExchangeCoordinate(dx, id, northing, DDV_SmallDistanceRange);
}

void DDX_Elevation(CDataExchange& dx, ControlId id, double& elevation) {
  const auto parse = [elevation](const QString& text) {
    // A blank is caught before the parser and read as no elevation, which DDV_ElevationRange
    // accepts.
    return text.trimmed().isEmpty() ? AsTyped(kUnset) : ParseDistanceField(text, DistanceKind::Vertical, elevation);
  };
  const auto format = [](double value) { return FormatElevation(value, kFieldFormWithUnit); };
  MeasuredField{parse, format, DDV_ElevationRange, kNotAnElevation}.Exchange(dx, id, elevation);
}

void DDX_RequiredElevation(CDataExchange& dx, ControlId id, double& elevation) {
  DDX_Elevation(dx, id, elevation);
  // DDX_Elevation accepts a blank as unset, so the refusal has to be made here by looking at the
  // control again.
  if (IsReadEmpty(dx, id)) FailDataExchange(dx, kNotAValue);
}

void DDX_Grade(CDataExchange& dx, ControlId id, double& ratio) {
  const auto format = [](double value) { return FormatPercent(value, kEditForm); };
  const auto parse = [](const QString& text) {
    const CJobFileDoc* job = GetJobDocumentSettings();
    return job ? ParseGradeOrPoints(*job, text) : AsTyped(ParsePercent(text));
  };
  const auto check = [](CDataExchange& exchange, double value) {
    // The member is a ratio but the bounds are percent: 0.05 is checked as 5, and the largest
    // ratio allowed is 100.
    DDV_MinMaxValue(exchange, value * kPercentPerRatio, -kMaxGradePercent, kMaxGradePercent);
  };
  MeasuredField{parse, format, check}.Exchange(dx, id, ratio);
}

void DDX_Station(CDataExchange& dx, ControlId id, double& station) {
  // The station is taken as it stands, without the zone and the road that DDX_RoadStation brings
  // in.
  const auto parse = [](const QString& text) { return AsTyped(ParseStation(text)); };
  const auto format = [](double value) { return FormatStation(value, kFieldForm); };
  MeasuredField{parse, format, CheckSigned}.Exchange(dx, id, station);
}

void DDX_RoadStation(CDataExchange& dx, ControlId id, double& station) {
  const auto parse = [](const QString& text) -> std::optional<ParsedValue> {
    const std::optional<ZonedStation> typed = ParseStationWithZone(text);
    // No result means that the text is not a station and brings the field's general refusal. An
    // unset result, further down, means a station outside its zone and gets a message of its own.
    if (!typed) return {};
    // On a road with station equations the typed station is a displayed one, which its zone turns into the road's
    // running station; it is unset when the station does not lie in that zone.
    const CRoadRecord* road = CurrentRoadOf(GetJobDocument());
    // Without a road the typed zone has nothing to apply to and is dropped.
    if (!road) return ParsedValue{typed->station};
    // Zones are counted from the first; the road takes a zone below it as none given and would place the station
    // in whichever zone holds it.
    if (road->HasStationEquations() && typed->zone < kFirstZone) return ParsedValue{kUnset};
    return ParsedValue{road->ToInternalStation(typed->station, typed->zone)};
  };
  const auto format = [](double value) {
    return FormatStationWithZone(CurrentRoadOf(GetJobDocument()), value, {.grouping = false});
  };
  const auto check = [](CDataExchange& exchange, double value) {
    // Tested before the range, so that an unset station is reported as outside its zone and not as
    // out of bounds.
    if (!IsSet(value)) FailDataExchange(exchange, kStationNotInZone);
    CheckSigned(exchange, value);
  };
  MeasuredField{parse, format, check}.Exchange(dx, id, station);
}

void DDV_DistanceRange(CDataExchange& dx, double distance) {
  DDV_DistanceMinMax(dx, distance, 0, kMaxDistance);
}

void DDV_SmallDistanceRange(CDataExchange& dx, double distance) {
  DDV_DistanceMinMax(dx, distance, 0, kMaxSmallDistance);
}

// The number in the job's unit is what is bounded, so the same bounds allow a shorter length in
// feet than in metres.
void DDV_CoordinateRange(CDataExchange& dx, double coordinate) {
  CheckSigned(dx, MetersToDisplayDistance(coordinate));
}

void DDV_ElevationRange(CDataExchange& dx, double elevation) {
  if (elevation != kUnset) DDV_CoordinateRange(dx, elevation);
}

// The 99 counts in the job's unit: 31 m passes in a metre job, but it is 101.7 in international
// feet and is refused there. DDV_SmallDistanceRange hands its 99 on without converting the
// distance.
void DDV_HeightRange(CDataExchange& dx, double height) {
  DDV_MinMaxValue(dx, MetersToDisplayDistance(height), -kMaxSmallDistance, kMaxSmallDistance);
}

// The range is signed because a prism constant, which shares it, may be negative.
void DDV_MillimetreRange(CDataExchange& dx, double millimetres) {
  DDV_MinMaxValue(dx, millimetres, -kMaxMillimetres, kMaxMillimetres);
}

}  // namespace corvane
