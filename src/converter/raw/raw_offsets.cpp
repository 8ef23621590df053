/*
 * Writes a shot taken with an angle or distance offset as OF lines for what was measured, then an
 * SS line for the shot that would have reached the point directly. WriteOffsetRecord writes the
 * setup and then branches by kind of offset. Both branches reduce the readings twice over: once in
 * face one for the geometry, and once through ReduceObservation for the printed OF line, which
 * keeps the face of the reading. Distance offsets go through coordinates in
 * ComputeDistanceOffsetShot, while angle offsets need only the horizontal distance to the prism
 * and some trigonometry. OF lines are written before the SS line, and pending notes come last.
 */
#include <cmath>

#include "converter/document/survey_file_document.h"
#include "converter/geometry/observation_reduction.h"
#include "converter/raw/raw_writer.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/writer_values.h"
#include "framework/angles.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "platform/text/format.h"

// Angle and distance offsets: the OF lines of the shot to the prism and of the offset, then the point's SS line.
namespace converter {
namespace {

/// Tapes shorter than this were not taken.
constexpr double kShortestTape = 0.001;

// The sign is ignored because a tape may run either way: -0.25 counts as taped and -0.0004 does
// not. An unset tape is treated as zero.
bool IsTaped(double tape) {
  return std::abs(OrZero(tape)) >= kShortestTape;
}

/// The elevation above the horizon of a zenith angle read in either face.
double ElevationAngle(double zenith) {
  // A face-two zenith of 280 degrees becomes 80, an elevation of 10 degrees; a face-one zenith of
  // 95 gives -5.
  const double faceOne = zenith > kPi ? NormalizeRadians(kTwoPi - zenith) : zenith;
  return kHalfPi - faceOne;
}

// Fills in the raw readings only, so each caller starts from a fresh reduction and adds the
// corrections it wants.
CObservationReduction ReadingsOf(const ConventionalOffsetRecord& offset) {
  CObservationReduction reduction;
  reduction.m_rawHorizontalAngle = offset.m_AngleRight;
  reduction.m_rawZenithAngle = offset.m_ZenithAngle;
  reduction.m_rawSlopeDistance = offset.m_SlopeDistance;
  return reduction;
}

/// The reduction with the target's prism alone, before the setup's corrections are applied.
void ReduceWithPrism(CObservationReduction& reduction, const CSurveyFileRecordConventionalTarget& target) {
  reduction.m_prismConstant = target.m_prismConstant;
  reduction.m_targetKind = target.m_prismType;
  reduction.Reduce();
}

/// The same readings again with the setup's corrections.
void ReduceWithCorrections(CObservationReduction& reduction, const CSurveyFileRecordStationSetup& setup) {
  // Neither the prism constant nor the target kind is set here, so ReduceWithPrism must have run
  // on the same object first.
  reduction.m_curvatureAndRefraction = setup.m_setupFlags.testFlag(SetupFlag::EarthCurvature);
  reduction.m_refractionCoefficient = setup.m_earthRefractionCorrectionFactor;
  if (setup.m_setupFlags.testFlag(SetupFlag::ApplyPpm)) reduction.m_ppm = setup.m_ppmFactor;
  reduction.Reduce();
}

}  // namespace

// Takes angle and distance offsets only. A missing setup link ends as Reported, while a failure in
// the offset itself ends as Failed.
CRawWriter::RecordOutcome CRawWriter::WriteOffsetRecord(const ConventionalOffsetRecord& offset) {
  if (!WriteSetupForOffset(offset)) {
    if (!m_writeFailed) ReportError("Wrong observation record for OC+BK+LS", offset);
    return RecordOutcome::Reported;
  }
  const auto* angle = RecordCast<AngleOffset>(&offset);
  // Whatever is not an angle offset is cast to a distance offset without a check, so a new kind of
  // offset record needs a branch of its own before this.
  const bool written =
      angle ? WriteAngleOffset(*angle) : WriteDistanceOffset(static_cast<const DistanceOffset&>(offset));
  // A write failure overrides a true result from either method.
  return written && !m_writeFailed ? RecordOutcome::Written : RecordOutcome::Failed;
}

// Follows the links from the offset to setup, instrument, station, station reduction and target,
// stopping at the first that is missing. The instrument is required here, whereas WriteHeightsLine
// accepts a setup that names none.
bool CRawWriter::WriteSetupForOffset(const ConventionalOffsetRecord& offset) {
  const auto* setup = LookupRecord<Setup>(offset.m_Setup);
  if (!setup) return ReportError("No setup record for observation", offset);
  const auto* instrument = LookupRecord<Instrument>(setup->m_instrument);
  if (!instrument) return ReportError("No instrument record for observation", *setup);
  const auto* station = LookupStationPoint(*setup);
  if (!station) return false;
  const auto* stationReduction = LookupRecord<CSurveyFileRecordPointReduction>(station->m_reduction);
  if (!stationReduction) return ReportError("No point reduction for station", *station);
  const auto* target = LookupRecord<Target>(offset.m_TargetRecord);
  if (!target) return ReportError("No target record for observation", offset);
  return WriteStationSetup(*setup, instrument, *station, *stationReduction, *target);
}

// Both messages are warnings: the offset is then taken as horizontal and the conversion goes on.
bool CRawWriter::IsVerticalAngleOffset(const AngleOffset& offset) {
  const bool horizontal = IsSet(offset.m_OffsetHorizAngle);
  const bool vertical = IsSet(offset.m_OffsetZenithAngle);
  if (horizontal && vertical)
    ReportError("Angle offset contains values for both vertical and horizontal offsets", offset);
  if (!horizontal && !vertical)
    ReportError("Angle offset contains no values for vertical or horizontal offsets", offset);
  return vertical && !horizontal;
}

// Combines two sightings: the distance comes from the prism, and one angle comes from the second
// sighting to the point. The other angle is kept from the prism shot.
bool CRawWriter::WriteAngleOffset(const AngleOffset& offset) {
  const auto* setup = LookupRecord<Setup>(offset.m_Setup);
  if (!setup) return ReportError("No station setup record for observation", offset);
  const auto* target = LookupRecord<Target>(offset.m_TargetRecord);
  if (!target) return ReportError("No target record for observation", offset);
  const auto* station = LookupStationPoint(*setup);
  if (!station) return false;
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(offset.m_PointMetadata);
  if (!point) return ReportError("No point metadata for observation", offset);
  // The leading dashes turn a line into a comment. Deletion of either the offset or its point is
  // enough.
  const QString prefix = offset.IsDeleted() || point->IsDeleted() ? QStringLiteral("--") : QString();
  if (!LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction))
    return ReportError("No point reduction for observation", offset);

  // The shot to the offset point: the prism's horizontal distance, at the offset's own angle.
  bool vertical = IsVerticalAngleOffset(offset);
  CObservationReduction toPrism = ReadingsOf(offset);
  ReduceWithPrism(toPrism, *target);
  ReduceWithCorrections(toPrism, *setup);
  const double horizontal = toPrism.m_horizontalDistance;
  double offsetDistance = kUnset;
  if (vertical) {
    // The point is taken to stand plumb above or below the prism. With 100 to the prism and an
    // offset zenith of 80 degrees, the elevation angle is 10, the rise 17.633 and the slope
    // distance 101.543.
    const double rise = horizontal * std::tan(ElevationAngle(offset.m_OffsetZenithAngle));
    offsetDistance = std::hypot(horizontal, rise);
  } else {
    // The point is taken to lie on the line through the prism at right angles to the sight. With
    // 100 to the prism and a turn of 10 degrees, the distance across is 100 / cos 10 = 101.543. At
    // 90 degrees or more the sight never meets that line, so the prism's distance is kept.
    const double turn = std::cos(std::abs(offset.m_OffsetHorizAngle - offset.m_AngleRight));
    const double across = turn > 0 ? horizontal / turn : horizontal;
    // The point is seen at the prism's own zenith angle, so the slope grows with the distance: at
    // 85 degrees, 101.543 becomes 101.931.
    offsetDistance = std::hypot(across, std::tan(ElevationAngle(toPrism.m_zenithAngle)) * across);
  }

  // A second reduction from the raw readings, as toPrism is in face one and the OF line shows the
  // face that was read.
  CObservationReduction shot = ReadingsOf(offset);
  ReduceObservation(shot, *target, *setup);
  QString lines = Format("%sOF,AR%s,ZE%s,SD%s\n", prefix, m_format.FormatAngle(offset.m_AngleRight, 6),
                         m_format.FormatAngle(shot.m_zenithAngle, 6), m_format.FormatDistance6(shot.m_slopeDistance));
  // Horizontal is tested first, so an offset holding both angles is written as horizontal, in step
  // with IsVerticalAngleOffset.
  if (IsSet(offset.m_OffsetHorizAngle)) {
    lines +=
        Format("%sOF,AR%s,--%s\n", prefix, m_format.FormatAngle(offset.m_OffsetHorizAngle, 6), "Right Angle Offset");
  } else if (IsSet(offset.m_OffsetZenithAngle)) {
    lines +=
        Format("%sOF,ZE%s,--%s\n", prefix, m_format.FormatAngle(offset.m_OffsetZenithAngle, 6), "Vert Angle Offset");
    vertical = true;
  }
  if (vertical) {
    // The offset is read to the point itself, so no rod stands on it.
    m_lastHeightsText = Format("LS,HI%s,HR%s", m_format.FormatDistance(OrZero(InstrumentHeight(*setup)), 3),
                               m_format.FormatDistance(0, 3));
    // Remembering this text matters: the next shot with a rod then differs from it, and
    // WriteHeightsLine states the real rod height again instead of leaving zero in force.
    lines += m_lastHeightsText + u'\n';
  }
  if (!WriteLine(lines)) return false;
  // The two angles swap roles: a vertical offset keeps the prism's angle right and takes the new
  // zenith, a horizontal one does the reverse.
  const double angleRight = vertical ? offset.m_AngleRight : offset.m_OffsetHorizAngle;
  const double zenith = vertical ? offset.m_OffsetZenithAngle : shot.m_zenithAngle;
  const QString line = Format("%sSS,OP%s,FP%s,AR%s,ZE%s,SD%s,--", prefix, GetRawPointName(station),
                              GetRawPointName(point), m_format.FormatAngle(angleRight, 6),
                              m_format.FormatAngle(zenith, 6), m_format.FormatDistance6(offsetDistance));
  if (!WritePointLine(*point, line, prefix)) return false;
  return !HasPendingNotes(offset) || WriteNotes(offset);
}

// All links are resolved and the final shot computed before the first line is written, so a
// missing record leaves no OF lines without their SS line.
bool CRawWriter::WriteDistanceOffset(const DistanceOffset& offset) {
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(offset.m_PointMetadata);
  if (!point) return ReportError("No point metadata for observation", offset);
  const QString prefix = offset.IsDeleted() || point->IsDeleted() ? QStringLiteral("--") : QString();
  if (!LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction))
    return ReportError("No point reduction for observation", offset);
  const auto* setup = LookupRecord<Setup>(offset.m_Setup);
  if (!setup) return ReportError("No station setup record for observation", offset);
  const auto* station = LookupStationPoint(*setup);
  if (!station) return false;
  const auto* target = LookupRecord<Target>(offset.m_TargetRecord);
  if (!target) return ReportError("No target record for observation", offset);

  OffsetShot toPoint;
  if (!ComputeDistanceOffsetShot(offset, toPoint)) return false;
  CObservationReduction shot = ReadingsOf(offset);
  ReduceObservation(shot, *target, *setup);
  QString lines = Format("%sOF,AR%s,ZE%s,SD%s\n", prefix, m_format.FormatAngle(offset.m_AngleRight, 6),
                         m_format.FormatAngle(shot.m_zenithAngle, 6), m_format.FormatDistance6(shot.m_slopeDistance));
  // A tape below the threshold loses only its OF line; ComputeDistanceOffsetShot still applies its
  // length.
  if (IsTaped(offset.m_TapeInOut))
    lines +=
        Format("%sOF,HD%s,--%s\n", prefix, m_format.FormatDistance6(offset.m_TapeInOut), "Horizontal Distance Offset");
  if (IsTaped(offset.m_TapeRightLeft))
    lines +=
        Format("%sOF,LR%s,--%s\n", prefix, m_format.FormatDistance6(offset.m_TapeRightLeft), "Left / Right Offset");
  if (IsTaped(offset.m_TapeUpDown))
    lines += Format("%sOF,VD%s,--%s\n", prefix, m_format.FormatDistance(offset.m_TapeUpDown, 3), "Elevation Offset");
  if (!WriteLine(lines)) return false;
  const QString line = Format("%sSS,OP%s,FP%s,AR%s,ZE%s,SD%s,--", prefix, GetRawPointName(station),
                              GetRawPointName(point), m_format.FormatAngle(toPoint.angleRight, 6),
                              m_format.FormatAngle(toPoint.zenith, 6), m_format.FormatDistance6(toPoint.distance));
  if (!WritePointLine(*point, line, prefix)) return false;
  return !HasPendingNotes(offset) || WriteNotes(offset);
}

// The shot that would have reached the offset point: the prism's position from the face-1 reduction, moved by the
// tapes, then seen from the station. Without elevations the zenith stays that of the shot to the prism, and the
// distance is the one that gives the offset point's horizontal distance at that zenith.
bool CRawWriter::ComputeDistanceOffsetShot(const DistanceOffset& offset, OffsetShot& shot) {
  const auto* setup = LookupRecord<Setup>(offset.m_Setup);
  if (!setup) return ReportError("No station setup record for observation", offset);
  const auto* station = LookupStationPoint(*setup);
  if (!station) return false;
  const auto* stationReduction = LookupRecord<CSurveyFileRecordPointReduction>(station->m_reduction);
  if (!stationReduction) return ReportError("No reduction record found for observation", *station);
  const auto* target = LookupRecord<Target>(offset.m_TargetRecord);
  if (!target) return ReportError("No target record for observation", offset);
  const CLocation from = PositionOf(*stationReduction);

  // A backsight azimuth stored with the setup takes precedence. Otherwise it is computed from the
  // station's position to that of the backsight point, which must then have a reduction.
  double backsight = setup->m_backsightAzimuth;
  if (!IsSet(backsight)) {
    const auto* backsightPoint = LookupRecord<CSurveyFileRecordPointMetaData>(setup->m_backsightPoint);
    if (!backsightPoint) return ReportError("No backsight point meta data for observation", *setup);
    const auto* backsightReduction = LookupRecord<CSurveyFileRecordPointReduction>(backsightPoint->m_reduction);
    if (!backsightReduction) return ReportError("No backsight point reduction for observation", *backsightPoint);
    double distance = 0;
    from.InverseTo(PositionOf(*backsightReduction), distance, backsight);
    backsight = NormalizeRadians(backsight);
  }
  const double circle = setup->GetCorrectedInstrumentCircle();

  CObservationReduction toPrism = ReadingsOf(offset);
  ReduceWithPrism(toPrism, *target);
  ReduceWithCorrections(toPrism, *setup);
  // The reduction is in face 1, whichever face the prism was read in.
  const double faceOneZenith = toPrism.m_zenithAngle;
  // The angle right is subtracted from the sum of circle and backsight, and the result below is
  // turned back with the same sum. With a sum of 200 degrees and an angle of 50, the direction is
  // 150, and 200 - 150 gives 50 again when no tape moves the point. Both places must change
  // together.
  const double direction = NormalizeRadians(circle + backsight - toPrism.m_horizontalAngle);

  const bool flat = from.IsSet2DOnly() || setup->m_setupFlags.testFlag(SetupFlag::HorizontalOnly);
  CLocation point = from.PointAtDirectionDistance(direction, toPrism.m_horizontalDistance);
  // The elevation is worked out apart from the plan position, and is left unset when the station
  // has none or the setup is horizontal only.
  point.elevation = flat ? kUnset : from.elevation + toPrism.m_verticalDistance;
  // The in/out tape runs along the sight to the prism, and the right/left tape at 90 degrees less
  // than that direction, from where the first one ends.
  point = point.PointAtDirectionDistance(direction, OrZero(offset.m_TapeInOut))
              .PointAtDirectionDistance(direction - kHalfPi, OrZero(offset.m_TapeRightLeft));
  // Adding to an unset elevation would make it look like a real one.
  if (IsSet(point.elevation)) point.elevation += OrZero(offset.m_TapeUpDown);

  double horizontal = 0;
  double towards = 0;
  from.InverseTo(point, horizontal, towards);
  shot.angleRight = NormalizeRadians(circle + backsight - towards);
  if (flat || !IsSet(point.elevation)) {
    shot.zenith = faceOneZenith;
    const double sine = std::sin(faceOneZenith);
    // With a horizontal distance of 100 and a zenith of 80 degrees, the slope is 100 / sin 80 =
    // 101.543. An unset zenith, or one whose sine is not positive, cannot be divided by, so the
    // horizontal distance stands in.
    shot.distance = IsSet(faceOneZenith) && sine > 0 ? horizontal / sine : horizontal;
    return true;
  }
  const double rise = point.elevation - from.elevation;
  // A rise of 10 over 100 gives a zenith of 84.289 degrees and a slope distance of 100.499. The
  // zenith comes out in face one whatever face was read.
  shot.zenith = kHalfPi - Atan2OrUnset(rise, horizontal);
  shot.distance = std::hypot(rise, horizontal);
  return true;
}

}  // namespace converter
