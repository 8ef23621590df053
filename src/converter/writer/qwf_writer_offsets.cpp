/*
 * Writes shots whose point is not where the prism stood: angle offsets, with a second reading of
 * one circle, and distance offsets, with taped lengths from the prism. Both reduce the prism shot
 * with ReducePrism, work out the offset point, and turn it back with Unreduce into the raw
 * readings a direct shot to it would have given. These go into Circle, and what was really
 * measured goes into an element for the offset. Target IDs must be in the tables beforehand, and
 * the target referred to must fit the prism constant used in the computation.
 */
#include <cmath>
#include <numbers>

#include "converter/geometry/location.h"
#include "converter/geometry/observation_reduction.h"
#include "converter/vocabulary/exchange_values.h"
#include "converter/writer/qwf_writer.h"
#include "converter/writer/writer_values.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"

namespace converter {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kQuarterTurn = std::numbers::pi / 2;
/// Tapes shorter than this were not used.
constexpr double kShortestTape = 0.001;
constexpr int kTapeDecimals = 4;
constexpr const char* kNoStationId = "No station setup QWF ID for observation";
constexpr const char* kNoTargetId = "No target QWF ID for observation";
constexpr const char* kNoTarget = "No target record for observation";

// Brings an angle into a single turn, which the test in IsFace2 and the sums of directions below
// rely on.
double Normalized(double angle) {
  return mod2PI(angle);
}

/// Unset also between unset points.
double Direction(const CLocation& from, const CLocation& to) {
  if (!from.IsSet2D() || !to.IsSet2D()) return kUnset;
  return DirectionBetween(from.easting, from.northing, to.easting, to.northing);
}

// A zenith reading past half a turn was taken in face 2: 280 degrees is face 2, 80 degrees is face
// 1. An unset zenith counts as face 1.
bool IsFace2(double zenith) {
  return IsSet(zenith) && Normalized(zenith) > std::numbers::pi;
}

/// The angle above the horizon of a zenith reading, taken in face 1.
double ElevationAngle(double zenith) {
  // A zenith of 80 degrees gives 10 degrees. Its face 2 counterpart of 280 is first turned to 360
  // - 280 = 80 and gives the same 10.
  return kQuarterTurn - (IsFace2(zenith) ? kTurn - Normalized(zenith) : zenith);
}

// The cosine goes to the easting, so direction 0 is east and a quarter turn is north, counted
// anticlockwise. The elevation is carried over unchanged.
CLocation Moved(const CLocation& from, double direction, double distance) {
  CLocation moved = from;
  moved.easting += distance * std::cos(direction);
  moved.northing += distance * std::sin(direction);
  return moved;
}

/// The measurement to the prism, reduced first for the prism alone and then with the setup's corrections.
struct PrismReduction {
  CObservationReduction reduction;
  double firstZenith = kUnset;
  double firstDistance = kUnset;
};

// Reduces the same raw reading twice. The setup's corrections are set only after the first pass,
// so the first values have the prism constant alone in them.
PrismReduction ReducePrism(const ConventionalOffsetRecord& offset, const CSurveyFileRecordStationSetup& setup,
                           const CSurveyFileRecordConventionalTarget& target) {
  PrismReduction prism;
  CObservationReduction& reduction = prism.reduction;
  reduction.m_rawHorizontalAngle = offset.m_AngleRight;
  reduction.m_rawZenithAngle = offset.m_ZenithAngle;
  reduction.m_rawSlopeDistance = offset.m_SlopeDistance;
  reduction.m_targetKind = target.m_prismType;
  reduction.m_prismConstant = target.m_prismConstant;
  reduction.Reduce();
  // Must be saved here, as the second Reduce writes its results to the same fields.
  prism.firstZenith = reduction.m_zenithAngle;
  prism.firstDistance = reduction.m_slopeDistance;

  reduction.m_curvatureAndRefraction = setup.m_setupFlags.testFlag(SetupFlag::EarthCurvature);
  reduction.m_refractionCoefficient = setup.m_earthRefractionCorrectionFactor;
  // Without the flag m_ppm keeps its initial value, even if the setup holds a factor.
  if (setup.m_setupFlags.testFlag(SetupFlag::ApplyPpm)) reduction.m_ppm = setup.m_ppmFactor;
  reduction.Reduce();
  return prism;
}

}  // namespace

// The prism gives the distance and the second reading gives the missing angle: the zenith for a
// vertical offset, the horizontal circle for a horizontal one.
bool CQwfJobWriter::WriteAngleOffset(const Element& fieldBook, const CSurveyFileRecordConventionalOffsetAngle& offset) {
  const CStationSetupIds* station = m_tables.m_stationEntries.Find(offset.m_Setup.GetNumber());
  if (!station) return ReportRecordError(kNoStationId, offset);
  const bool vertical = IsVerticalAngleOffset(offset);
  const auto* setup = Lookup<CSurveyFileRecordStationSetup>(offset.m_Setup);
  if (!setup) return ReportRecordError("No station setup record for observation", offset);
  const auto* target = Lookup<CSurveyFileRecordConventionalTarget>(offset.m_TargetRecord);
  if (!target) return ReportRecordError(kNoTarget, offset);
  const auto* metadata = Lookup<CSurveyFileRecordPointMetaData>(offset.m_PointMetadata);
  if (!metadata) return ReportRecordError("No point metadata for observation", offset);
  const auto* reduction = LookupReduction(*metadata);
  if (!reduction) return ReportRecordError("No point reduction for observation", offset);
  const std::uint32_t targetNumber = target->GetId().GetNumber();
  // Vertical and horizontal offsets have separate targets in the output, so one job target can
  // have a different ID in each table.
  const std::optional<std::uint32_t> offsetTargetId = IsVerticalAngleOffset(offset)
                                                          ? m_tables.m_verticalOffsetTargetIds.Get(targetNumber)
                                                          : m_tables.m_horizontalOffsetTargetIds.Get(targetNumber);
  if (!offsetTargetId || !m_tables.m_equipmentIds.Has(targetNumber)) return ReportRecordError(kNoTargetId, offset);
  bool superseded = false;
  if (!CheckPointSource(*reduction, offset, *metadata, superseded)) return false;

  const CStationSetupIds ids = *station;
  const auto element = OpenConventionalPoint(
      fieldBook, {offset, *metadata, vertical ? "VerticalAngleOffset" : "HorizontalAngleOffset", "Normal", superseded});
  if (!element) return false;
  InstrumentPrecisions precisions{};
  if (!GetInstrumentPrecisions(offset.m_Setup, precisions)) {
    return ReportRecordError("No instrument precision for angle offset observation", offset);
  }
  // Belongs to the measured distance, so it is written with FirstRawObservation alone; the
  // distance in Circle is computed, and the second reading has none.
  const double measuredError = EdmStandardError(offset.m_SlopeDistance, precisions.distance, precisions.ppm);

  PrismReduction prism = ReducePrism(offset, *setup, *target);
  CObservationReduction& computed = prism.reduction;
  double horizontal = computed.m_horizontalDistance;
  const double reducedZenith = computed.m_zenithAngle;
  // The offset point has no prism, so Unreduce must not take a constant into account. This has to
  // follow ReducePrism, which needs the real one.
  computed.m_prismConstant = 0;
  double circle = offset.m_AngleRight;
  if (vertical) {
    // The point is taken to lie straight above or below the prism, so the horizontal distance
    // stays and only the height follows the new zenith. With 40 horizontally and a tangent of 0.75
    // the rise is 30 and the slope distance 50.
    const double rise = horizontal * std::tan(ElevationAngle(offset.m_OffsetZenithAngle));
    computed.m_slopeDistance = std::hypot(horizontal, rise);
    computed.m_zenithAngle = offset.m_OffsetZenithAngle;
  } else {
    // The point is taken to lie square to the line of sight at the prism, so its distance is the
    // longer side: 40 at a difference of 60 degrees becomes 40 / 0.5 = 80. From a quarter turn on
    // there is no such point, and the distance is left as it is.
    const double cosine = std::cos(std::abs(offset.m_OffsetHorizAngle - offset.m_AngleRight));
    if (cosine > 0) horizontal /= cosine;
    // Uses the lengthened distance with the prism's zenith, so the rise grows in the same
    // proportion.
    const double rise = horizontal * std::tan(ElevationAngle(reducedZenith));
    computed.m_slopeDistance = std::hypot(horizontal, rise);
    computed.m_zenithAngle = reducedZenith;
    // The zenith is now that of face 1, so a reading taken in face 2 is turned to match it.
    circle = IsFace2(offset.m_ZenithAngle) && IsSet(offset.m_OffsetHorizAngle)
                 ? Normalized(offset.m_OffsetHorizAngle + std::numbers::pi)
                 : offset.m_OffsetHorizAngle;
  }
  // Works back from the zenith and slope distance set above, with the setup's corrections from
  // ReducePrism still in force.
  computed.Unreduce();

  {
    const Element circleElement(element->GetFile(), element.get(), "Circle");
    WriteCircleObservation(circleElement, {circle, computed.m_rawZenithAngle, computed.m_rawSlopeDistance, 0, 0, kUnset,
                                           kUnset, precisions.horizontalAngle, precisions.verticalAngle, kUnset});
  }
  WriteObservationReferences(*element, ids, *offsetTargetId);
  {
    const Element angleOffset(element->GetFile(), element.get(), "AngleOffset");
    WriteExchangeId(angleOffset, "TargetID", *offsetTargetId);
    {
      const Element first(angleOffset.GetFile(), &angleOffset, "FirstRawObservation");
      // The circle reading is as measured, while zenith and distance are those of the first
      // reduction, with the prism constant but without the setup's corrections.
      WriteCircleObservation(first, {offset.m_AngleRight, prism.firstZenith, prism.firstDistance, 0, 0, kUnset, kUnset,
                                     precisions.horizontalAngle, precisions.verticalAngle, measuredError});
    }
    const Element second(angleOffset.GetFile(), &angleOffset, "SecondRawObservation");
    // Only one angle is new in the second reading; the other is repeated from the first.
    WriteCircleObservation(second, {vertical ? offset.m_AngleRight : offset.m_OffsetHorizAngle,
                                    vertical ? offset.m_OffsetZenithAngle : offset.m_ZenithAngle, kUnset, 0, 0, kUnset,
                                    kUnset, precisions.horizontalAngle, precisions.verticalAngle, kUnset});
  }
  return CloseConventionalPoint(*element, offset);
}

bool CQwfJobWriter::FindBacksightDirection(const CSurveyFileRecordStationSetup& setup, const CLocation& station,
                                           double& direction) {
  // A stored azimuth takes precedence over the backsight point, which then need not exist. It is
  // used as it stands, so it has to count in the same way as the directions in Moved.
  if (IsSet(setup.m_backsightAzimuth)) {
    direction = setup.m_backsightAzimuth;
    return true;
  }
  const auto* backsight = Lookup<CSurveyFileRecordPointMetaData>(setup.m_backsightPoint);
  if (!backsight) return ReportRecordError("No backsight point meta data for observation", setup);
  const auto* reduction = LookupReduction(*backsight);
  if (!reduction) return ReportRecordError("No backsight point reduction for observation", *backsight);
  // Unset when the station or the backsight point has no horizontal position; the method still
  // returns true then.
  direction = Direction(station, PositionOf(*reduction));
  return true;
}

// Places the prism from the station, moves it by the taped lengths, and works out the reading that
// would have hit the moved point directly. The results come back in computed, with the first
// reduction of the prism beside them.
bool CQwfJobWriter::ComputeDistanceOffsetObservation(const CSurveyFileRecordConventionalOffsetDist& offset,
                                                     ComputedObservation& computed) {
  const auto* setup = Lookup<CSurveyFileRecordStationSetup>(offset.m_Setup);
  const auto* target = Lookup<CSurveyFileRecordConventionalTarget>(offset.m_TargetRecord);
  // WriteDistanceOffset has already looked up and reported both records, so no message is given
  // here.
  if (!setup || !target) return false;
  const CSurveyFileRecordPointMetaData* stationPoint = GetStationMetaData(*setup);
  if (!stationPoint) return false;
  const auto* stationReduction = LookupReduction(*stationPoint);
  if (!stationReduction) return ReportRecordError("No reduction record found for observation", *stationPoint);
  const CLocation station = PositionOf(*stationReduction);
  double backsight = kUnset;
  if (!FindBacksightDirection(*setup, station, backsight)) return false;

  PrismReduction prism = ReducePrism(offset, *setup, *target);
  CObservationReduction& reduction = prism.reduction;
  reduction.m_station = station;
  computed.firstZenith = prism.firstZenith;
  computed.firstDistance = prism.firstDistance;

  // The line of sight follows the reduced reading, which a face-2 shot has turned to face 1.
  const double circle = setup->GetCorrectedInstrumentCircle();
  // Circle readings grow clockwise and directions anticlockwise, so the reading is subtracted.
  // With a circle correction of 0, a backsight due north at 90 degrees and a reading of 90, the
  // sight is 0, which is east, to the right of the backsight.
  const double sight = Normalized(circle + backsight - reduction.m_horizontalAngle);
  CLocation prismPosition = Moved(station, sight, reduction.m_horizontalDistance);
  // Without a station elevation, or in a setup that is horizontal only, the point has no height at
  // all, and the elevation is left unset instead of being counted from zero.
  const bool withElevation = IsSet(station.elevation) && !setup->m_setupFlags.testFlag(SetupFlag::HorizontalOnly);
  prismPosition.elevation = withElevation ? station.elevation + reduction.m_verticalDistance : kUnset;

  // A positive length leads away from the station. Both horizontal tapes use the sight to the
  // prism, so they stay at right angles to each other whichever is applied first.
  if (IsSet(offset.m_TapeInOut) && std::abs(offset.m_TapeInOut) >= kShortestTape) {
    prismPosition = Moved(prismPosition, sight, offset.m_TapeInOut);
  }
  // A quarter turn less is to the right: looking north at 90 degrees, it gives 0, which is east. A
  // negative length therefore goes left.
  if (IsSet(offset.m_TapeRightLeft) && std::abs(offset.m_TapeRightLeft) >= kShortestTape) {
    prismPosition = Moved(prismPosition, sight - kQuarterTurn, offset.m_TapeRightLeft);
  }
  if (IsSet(offset.m_TapeUpDown) && std::abs(offset.m_TapeUpDown) >= kShortestTape && IsSet(prismPosition.elevation)) {
    prismPosition.elevation += offset.m_TapeUpDown;
  }

  // Going on with the sight to the east: a prism at 38 with 2 outwards and 30 to the right ends 40
  // east and 30 south of the station, 50 away horizontally.
  const double horizontal =
      std::hypot(prismPosition.easting - station.easting, prismPosition.northing - station.northing);
  const double direction = Direction(station, prismPosition);
  // Without an elevation the rise is 0, so the zenith below becomes a quarter turn and the slope
  // distance equals the horizontal one.
  const double rise = IsSet(prismPosition.elevation) ? prismPosition.elevation - station.elevation : 0.0;
  // The sum for the sight solved for the reading, so both must keep the same signs. For the point
  // 40 east and 30 south the direction is about -36.87 degrees, and with a backsight of 90 the
  // reading is about 126.87.
  reduction.m_horizontalAngle = Normalized(circle + backsight - (IsSet(direction) ? direction : 0.0));
  // With atan2 a point straight above the station, at horizontal distance 0, gets a zenith of 0
  // without a division by zero.
  reduction.m_zenithAngle = kQuarterTurn - std::atan2(rise, horizontal);
  reduction.m_slopeDistance = std::hypot(horizontal, rise);
  // The point is written to the target that a reader will reduce it with: the job's own target for a plain prism,
  // whose constant it then adds again, and a target without constant for the others.
  reduction.m_prismConstant = target->m_prismType == PrismType::Custom ? target->m_prismConstant : 0.0;
  // Set for every target, so from here on the kinds differ only in the constant chosen above.
  reduction.m_targetKind = PrismType::Custom;
  reduction.Unreduce();
  computed.horizontal = reduction.m_rawHorizontalAngle;
  computed.zenith = reduction.m_rawZenithAngle;
  computed.distance = reduction.m_rawSlopeDistance;
  return true;
}

// Checks all records and IDs and computes the shot before the point record is opened, so a failure
// up to that point leaves no started record behind.
bool CQwfJobWriter::WriteDistanceOffset(const Element& fieldBook,
                                        const CSurveyFileRecordConventionalOffsetDist& offset) {
  const CStationSetupIds* station = m_tables.m_stationEntries.Find(offset.m_Setup.GetNumber());
  if (!station) return ReportRecordError(kNoStationId, offset);
  const std::uint32_t targetNumber = offset.m_TargetRecord.GetNumber();
  const std::optional<std::uint32_t> plainTargetId = m_tables.m_equipmentIds.Get(targetNumber);
  if (!plainTargetId) return ReportRecordError(kNoTargetId, offset);
  const auto* metadata = Lookup<CSurveyFileRecordPointMetaData>(offset.m_PointMetadata);
  if (!metadata) return ReportRecordError("No point metadata for observation", offset);
  const auto* reduction = LookupReduction(*metadata);
  if (!reduction) return ReportRecordError("No point reduction for observation", offset);
  bool superseded = false;
  if (!CheckPointSource(*reduction, offset, *metadata, superseded)) return false;
  if (!Lookup<CSurveyFileRecordStationSetup>(offset.m_Setup)) {
    return ReportRecordError("No station setup record for observation", offset);
  }
  const auto* target = Lookup<CSurveyFileRecordConventionalTarget>(offset.m_TargetRecord);
  if (!target) return ReportRecordError(kNoTarget, offset);
  ComputedObservation computed{};
  if (!ComputeDistanceOffsetObservation(offset, computed)) return false;
  // Required for every prism type, even for a custom one, whose references use the plain target.
  const std::optional<std::uint32_t> offsetTargetId = m_tables.m_horizontalOffsetTargetIds.Get(targetNumber);
  if (!offsetTargetId) return ReportRecordError(kNoTargetId, offset);

  const CStationSetupIds ids = *station;
  const auto element = OpenConventionalPoint(fieldBook, {offset, *metadata, "DistanceOffset", "Normal", superseded});
  if (!element) return false;
  const auto prismType = static_cast<std::int32_t>(target->m_prismType);
  {
    const Element circle(element->GetFile(), element.get(), "Circle");
    // Angle and distance come from the computation, so no precision is given. The first reduction
    // of the measured prism goes in the places where a plain shot repeats its own readings.
    WriteCircleObservation(circle, {computed.horizontal, computed.zenith, computed.distance, 0, prismType,
                                    computed.firstDistance, computed.firstZenith, kUnset, kUnset, kUnset});
  }
  // Makes the same choice as ComputeDistanceOffsetObservation does for the prism constant. If the
  // two differed, a reader would reduce the distance with a constant it was not computed for.
  WriteObservationReferences(*element, ids,
                             target->m_prismType == PrismType::Custom ? *plainTargetId : *offsetTargetId);
  {
    const Element distanceOffset(element->GetFile(), element.get(), "DistanceOffset");
    InstrumentPrecisions precisions{};
    if (!GetInstrumentPrecisions(offset.m_Setup, precisions)) {
      return ReportRecordError("No instrument precision for distance offset observation", offset);
    }
    {
      const Element raw(distanceOffset.GetFile(), &distanceOffset, "RawObservation");
      // The reading to the prism as it was measured, the only one here that carries the precisions
      // of the instrument.
      WriteCircleObservation(
          raw, {offset.m_AngleRight, offset.m_ZenithAngle, offset.m_SlopeDistance, 0, prismType, computed.firstDistance,
                computed.firstZenith, precisions.horizontalAngle, precisions.verticalAngle,
                EdmStandardError(offset.m_SlopeDistance, precisions.distance, precisions.ppm)});
    }
    // The lengths are written as stored, also where the computation passed them over: 0.0005 moves
    // nothing but still appears. Positive values mean right, out and up.
    WriteNumber(distanceOffset, "LeftRightOffset", offset.m_TapeRightLeft, kTapeDecimals);
    WriteNumber(distanceOffset, "InOutOffset", offset.m_TapeInOut, kTapeDecimals);
    WriteNumber(distanceOffset, "DownUpOffset", offset.m_TapeUpDown, kTapeDecimals);
  }
  return CloseConventionalPoint(*element, offset);
}

}  // namespace converter
