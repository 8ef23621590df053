/*
 * Writes satellite survey records as raw lines, following their references to point, reduction and
 * antenna records and reporting an error when a needed one is missing. WriteGnssVector first has
 * WriteGnssEquipment put out base and rover details if they differ from those remembered in
 * m_baseEquipment and m_roverEquipment, so the order of the vectors affects the output. It then
 * writes the vector, its quality and covariance, the point and the notes, and last the offsets
 * that m_gnssOffsetsByReference lists for that point; that table must be filled beforehand.
 * Positions go through WriteGnssPosition and do not touch the equipment state.
 */
#include "converter/document/survey_file_document.h"
#include "converter/raw/raw_writer.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/writer_values.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"
#include "platform/text/format.h"

// GNSS measurements: the equipment of base and rover when it changed, then EP, BL, GQ, CV and GS for a vector, EP and
// GS for a position, and the GO lines of offsets measured from the point.
namespace converter {
namespace {

constexpr const char* kRover = "ROVER";
/// Dilutions that a vector does not state are written as 1 on its EP line.
constexpr double kNoDilution = 1;

QString PrecisionText(const RawUnits& format, double precision) {
  return precision > 0 ? format.FormatDistance6(precision) : QStringLiteral("0.0");
}

// Scientific form keeps the digits of small covariances: 0.000012345 gives 1.234500e-05, where six
// fixed decimals would leave 0.000012.
QString Exponent(double value) {
  return QString::number(value, 'e', 6);
}

}  // namespace

// The virtual flag is tested before the receiver flag, so a base that has both is named VRSBASE.
QString CRawWriter::GetBaseName(const CSurveyFileRecordGpsBase& base) const {
  if (!LookupRecord(base.m_BaseAntenna)) return {};
  if (base.m_BaseFlags.testFlag(GpsBaseFlag::VirtualBase)) return QStringLiteral("VRSBASE");
  if (base.m_BaseFlags.testFlag(GpsBaseFlag::FromReceiver)) return QStringLiteral("GETBASE");
  return QStringLiteral("BASE");
}

// Builds the RX, EQ and AH lines of one station without writing them, so that the caller can
// compare them with the last ones. The point text stays empty; only the base gets one, from the
// caller.
CRawWriter::EquipmentTexts CRawWriter::AntennaTexts(const QString& station, const CSurveyFileRecordGpsAntenna& antenna,
                                                    const QString& withoutReceiver) const {
  // The receiver is optional: without it RX takes the withoutReceiver text, Broadcast for a base
  // and empty for the rover, and RS stays empty.
  const auto* receiver = LookupRecord<CSurveyFileRecordGpsInstrument>(antenna.m_GpsInstrument);
  const QString height = m_format.FormatDistance(AntennaHeight(antenna), 4);
  EquipmentTexts texts;
  texts.receiver = Format("RX,DC%s,RA%s,RE%d,FI%s\n", station, height, 0, QString());
  texts.equipment = Format(
      "EQ,DC%s,RX%s,RS%s,AN%u,AI%d,AT%s,TS%s,TA%s,HO%s,VO%s\n", station, receiver ? receiver->m_Model : withoutReceiver,
      receiver ? receiver->m_SerialNumber : QString(), antenna.m_IniIndex, antenna.m_MeasureMethod, QString(),
      antenna.m_SerialNumber, m_format.FormatDistance(0, 3), m_format.FormatDistance(OrZero(antenna.m_SlantRadius), 3),
      m_format.FormatDistance(antenna.m_PhaseCenterOffset, 3));
  texts.height = Format("AH,DC%s,MA%s,ME%d,RA%s\n", station, m_format.FormatDistance(antenna.m_Measured, 3),
                        antenna.m_MeasureMethod == -1 ? 1 : 2, height);
  return texts;
}

// Writes nothing and leaves the remembered texts alone until each record it needs has been found,
// so a vector with a broken reference does not disturb the comparison for the next one.
bool CRawWriter::WriteGnssEquipment(const CSurveyFileRecordGpsObservation& vector) {
  const auto* base = LookupRecord<CSurveyFileRecordGpsBase>(vector.m_GpsBase);
  if (!base) return ReportError("Unable to find the gps base from the gps observation record", vector);
  const auto* baseAntenna = LookupRecord<CSurveyFileRecordGpsAntenna>(base->m_BaseAntenna);
  if (!baseAntenna) return ReportError("Unable to find the base antenna from the base record", *base);
  const auto* basePoint = LookupRecord<CSurveyFileRecordPointMetaData>(base->m_BasePoint);
  if (!basePoint) return ReportError("Failed to get meta data for gps base point", *base);
  const auto* baseReduction = LookupRecord<CSurveyFileRecordPointReduction>(basePoint->m_reduction);
  if (!baseReduction) return ReportError("Failed to get reduction for gps base point record metadata", *basePoint);
  const auto* roverAntenna = LookupRecord<CSurveyFileRecordGpsAntenna>(vector.m_RoverAntenna);
  if (!roverAntenna) return ReportError("No rover antenna for gps observation record", vector);

  EquipmentTexts baseTexts = AntennaTexts(GetBaseName(*base), *baseAntenna, QStringLiteral("Broadcast"));
  baseTexts.point = Format(
      "BP,PN%s,LA%s,LN%s,HT%s,SG0\n", GetRawPointName(basePoint), FormatLatitude(baseReduction->m_currentLatitude, 9),
      FormatLongitude(baseReduction->m_currentLongitude, 9), m_format.FormatDistance6(baseReduction->m_currentHeight));
  const EquipmentTexts roverTexts = AntennaTexts(kRover, *roverAntenna, QString());
  // The finished texts are compared, not the record numbers. Two antenna records that print alike
  // are the same equipment, and a difference lost in rounding is no change. Remembered texts that
  // are still empty cannot match, as a receiver text starts with RX, so the base then counts as
  // new.
  const bool newBase = baseTexts.receiver != m_baseEquipment.receiver ||
                       baseTexts.equipment != m_baseEquipment.equipment || baseTexts.height != m_baseEquipment.height ||
                       baseTexts.point != m_baseEquipment.point;
  QString lines;
  // A new base brings the rover's three lines along even if the rover is unchanged.
  if (newBase) {
    lines = baseTexts.receiver + baseTexts.equipment + baseTexts.height + baseTexts.point + roverTexts.receiver +
            roverTexts.equipment + roverTexts.height;
    m_baseEquipment = baseTexts;
    m_roverEquipment = roverTexts;
  } else if (roverTexts.equipment != m_roverEquipment.equipment) {
    // The height line goes along with new rover equipment even when its own text is the same; a
    // change of height alone gives just AH.
    lines = roverTexts.equipment + roverTexts.height;
    m_roverEquipment.equipment = roverTexts.equipment;
    m_roverEquipment.height = roverTexts.height;
  } else if (roverTexts.height != m_roverEquipment.height) {
    lines = roverTexts.height;
    m_roverEquipment.height = roverTexts.height;
  }
  return lines.isEmpty() || WriteLine(lines);
}

// Equipment is handled before the check of the point's source, so a vector that no longer defines
// its point can still put out equipment lines. It then writes nothing more: no EP, no notes and no
// offsets.
bool CRawWriter::WriteGnssVector(const CSurveyFileRecordGpsObservation& vector) {
  if (!WriteGnssEquipment(vector)) return false;
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(vector.m_PointMetaData);
  if (!point) return ReportError("Unable to find gps observation coordinate point meta data", vector);
  const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction);
  if (!reduction) return ReportError("No point reduction for GPS observation", vector);
  const QString prefix = DeletionPrefix(*point);
  // A later record gave the point its position.
  if (reduction->m_horizontalSource != vector.GetId()) return true;

  const int method = RawGnssMethodCode(static_cast<int>(vector.m_SurveyMethod));
  const int classification = RawClassificationCode(static_cast<int>(vector.m_Classification));
  // An unset dilution becomes 1.000 on EP. WriteGnssQuality treats the same unset value
  // differently and drops its whole line.
  const auto dilution = [](double value) { return FormatFixed(IsSet(value) ? value : kNoDilution, 3); };
  const QString name = GetRawPointName(point);
  QString lines = Format(
      "%sEP,TM%s,LA%s,LN%s,HT%s,RH%s,RV%s,DH%s,DV%s,GM%d,CL%d\n", prefix, FormatTimeOfDay(vector.GetTimeStamp()),
      FormatLatitude(reduction->m_currentLatitude, 9), FormatLongitude(reduction->m_currentLongitude, 9),
      m_format.FormatDistance6(reduction->m_currentHeight), m_format.FormatDistance6(vector.m_HorizontalPrecision),
      m_format.FormatDistance6(vector.m_VerticalPrecision), dilution(vector.m_MaximumHdop),
      dilution(vector.m_MaximumVdop), method, classification);
  // Only the first line of the description is used here, since a line break would cut BL in two.
  // An empty description splits into one empty part, so first() still has something to return.
  lines += Format("%sBL,DC%s,PN%s,DX%s,DY%s,DZ%s,--%s,GM%d,CL%d,HP%s,VP%s\n", prefix, kRover, name,
                  m_format.FormatDistance6(vector.m_DeltaX), m_format.FormatDistance6(vector.m_DeltaY),
                  m_format.FormatDistance6(vector.m_DeltaZ), point->m_pointDescription.split(u'\n').first(), method,
                  classification, m_format.FormatDistance6(vector.m_HorizontalPrecision),
                  m_format.FormatDistance6(vector.m_VerticalPrecision));
  if (!WriteLine(lines) || !WriteGnssQuality(prefix, vector) || !WriteGnssCovariance(prefix, vector)) return false;
  const QString line = Format(
      "%sGS,PN%s,N %s,E %s,EL%s,--", prefix, name, m_format.FormatDistance6(reduction->m_currentNorth),
      m_format.FormatDistance6(reduction->m_currentEast), m_format.FormatDistance6(reduction->m_currentElevation));
  if (!WritePointLine(*point, line, prefix)) return false;
  if (HasPendingNotes(vector) && !WriteNotes(vector)) return false;

  // The table is keyed by the number of the reference point. A point without an entry simply has
  // no offsets.
  const auto offsets = m_gnssOffsetsByReference.find(point->GetId().GetNumber());
  if (offsets == m_gnssOffsetsByReference.end()) return true;
  for (const CDbId& number : offsets->second) {
    const auto* offset = LookupRecord<CSurveyFileRecordGpsOffset>(number);
    if (!offset) return ReportError("Unable to lookup offset record for observation.", vector);
    // Two kinds of failure are kept apart: if the output itself failed the result is false,
    // otherwise the offset goes to ReportRecordFailure. Both leave the loop, so later offsets of
    // this point are not written.
    if (!WriteGnssOffset(*offset)) return m_writeFailed ? false : ReportRecordFailure(*offset);
  }
  return true;
}

// Writes GQ only when all six values are usable: a dilution must be set and not negative, while
// the RMS and the two seconds need only be set. One gap, such as a PDOP of -1, drops the whole
// line, and that counts as success.
bool CRawWriter::WriteGnssQuality(const QString& prefix, const CSurveyFileRecordGpsObservation& vector) {
  const auto known = [](double dilution) { return IsSet(dilution) && dilution >= 0; };
  if (!known(vector.m_MaximumPdop) || !known(vector.m_MaximumHdop) || !known(vector.m_MaximumVdop) ||
      !IsSet(vector.m_ScalarRms) || !IsSet(vector.m_GpsStartSecond) || !IsSet(vector.m_GpsEndSecond))
    return true;
  return WriteLine(Format("%sGQ,DC%s,SV%u,DR%d,PD%s,DH%s,DV%s,RM%s,NE%d,RH,RV,WS%u,FS%s,WE%u,ES%s,IM%d\n", prefix,
                          kRover, vector.m_MinimumSvsTracked, 0, FormatFixed(vector.m_MaximumPdop, 5),
                          FormatFixed(vector.m_MaximumHdop, 5), FormatFixed(vector.m_MaximumVdop, 5),
                          FormatFixed(vector.m_ScalarRms, 6), vector.m_PositionsInSolution, vector.m_GpsStartWeek,
                          FormatFixed(vector.m_GpsStartSecond, 1), vector.m_GpsEndWeek,
                          FormatFixed(vector.m_GpsEndSecond, 1), 1));
}

bool CRawWriter::WriteGnssCovariance(const QString& prefix, const CSurveyFileRecordGpsObservation& vector) {
  // The upper triangle of the symmetric matrix, row by row. The indexes below pair with the labels
  // XX to ZZ in this order, so both must change together.
  const double terms[] = {vector.m_VCVxx, vector.m_VCVxy, vector.m_VCVxz,
                          vector.m_VCVyy, vector.m_VCVyz, vector.m_VCVzz};
  if (std::ranges::none_of(terms, [](double term) { return IsSet(term); })) return true;
  return WriteLine(Format("%sCV,DC%s,SV%u,SC%s,XX%s,XY%s,XZ%s,YY%s,YZ%s,ZZ%s\n", prefix, kRover,
                          vector.m_MinimumSvsTracked, FormatFixed(vector.m_ErrorScale, 9), Exponent(terms[0]),
                          Exponent(terms[1]), Exponent(terms[2]), Exponent(terms[3]), Exponent(terms[4]),
                          Exponent(terms[5])));
}

// Geodetic values come from the position record itself, grid values from the point's reduction.
// Unlike a vector, a position is written without checking whether it is still the source of its
// point.
bool CRawWriter::WriteGnssPosition(const CSurveyFileRecordGpsObservationCoordinate& position) {
  // A position may have no antenna at all, but a reference that leads nowhere is an error.
  if (!position.m_RoverAntenna.IsNone() && !LookupRecord(position.m_RoverAntenna))
    return ReportError("Unable to find antenna record for GPS Observation Coordinates", position);
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(position.m_PointMetaData);
  if (!point) return ReportError("Unable to find gps observation coordinate point meta data", position);
  const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction);
  if (!reduction) return ReportError("No point reduction for GPS observation", position);
  const QString prefix = DeletionPrefix(*point);
  const QString head =
      Format("%sEP,TM%s,LA%s,LN%s,HT%s,RH%s,RV%s", prefix, FormatTimeOfDay(position.GetTimeStamp()),
             FormatLatitude(position.m_Latitude, 9), FormatLongitude(position.m_Longitude, 9),
             m_format.FormatDistance6(position.m_Height), PrecisionText(m_format, position.m_HorizontalPrecision),
             PrecisionText(m_format, position.m_VerticalPrecision));
  const int classification = RawClassificationCode(static_cast<int>(position.m_Classification));
  const QString north = m_format.FormatDistance6(reduction->m_currentNorth);
  const QString east = m_format.FormatDistance6(reduction->m_currentEast);
  const QString elevation = m_format.FormatDistance6(reduction->m_currentElevation);
  const QString name = GetRawPointName(point);
  bool written = false;
  // An autonomous base is written as EE, EP with GM1 and no dilutions, and SP in place of GS. The
  // three lines go out as one text, each with its own prefix, since a comment mark covers one line
  // only; head already holds the prefix for EP.
  if (position.m_SurveyMethod == GnssSurveyMethod::AutonomousBase) {
    written =
        WriteLine(Format("%sEE,GF0,SG0\n%s,GM1,CL%d\n%sSP,PN%s,N %s,E %s,EL%s,--%s\n", prefix, head, classification,
                         prefix, name, north, east, elevation, CommentText(point->m_pointDescription)));
  } else {
    written =
        WriteLine(Format("%s,DH%s,DV%s,GM%d,CL%d\n", head, FormatFixed(position.m_MaximumHdop, 3),
                         FormatFixed(position.m_MaximumVdop, 3),
                         RawGnssMethodCode(static_cast<int>(position.m_SurveyMethod)), classification)) &&
        WritePointLine(*point, Format("%sGS,PN%s,N %s,E %s,EL%s,--", prefix, name, north, east, elevation), prefix);
  }
  return written && (!HasPendingNotes(position) || WriteNotes(position));
}

// The reference point is looked up only to prove that it exists. GO does not name it, so the line
// depends on its place after the GS of that point, which WriteGnssVector arranges.
bool CRawWriter::WriteGnssOffset(const CSurveyFileRecordGpsOffset& offset) {
  if (!LookupRecord(offset.m_ReferencePoint))
    return ReportError("Unable to find the reference point for GPS offset record", offset);
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(offset.m_PointMetaData);
  if (!point) return ReportError("Unable to find the point data for GPS offset record", offset);
  const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction);
  if (!reduction) return ReportError("No point reduction for GPS offset observation", offset);
  const QString prefix = offset.IsDeleted() || point->IsDeleted() ? QStringLiteral("--") : QString();
  double direction = offset.m_AngleRight;
  // The declination comes off before the conversion to an azimuth: in degrees, 40 with a
  // declination of 3 goes on as 37. An unset declination counts as 0. NormalizeRadians comes last,
  // as the steps before it can leave the range of one turn.
  if (offset.m_Flags.testFlag(GpsOffsetFlag::MagneticBearing)) direction -= OrZero(offset.m_MagneticDeclination);
  const double azimuth = NormalizeRadians(MathAngleToAzimuth(direction, IsSouthAzimuth()));
  // The azimuth is already in the job's sense, so it is written as an angle.
  const QString line =
      Format("%sGO,PN%s,AZ%s,ZE%s,SD%s,HI%s,HR%s,--", prefix, GetRawPointName(point), m_format.FormatAngle(azimuth, 6),
             m_format.FormatAngle(offset.m_ZenithAngle, 6), m_format.FormatDistance6(offset.m_SlopeDistance),
             m_format.FormatDistance(offset.m_HeightOfInstrument, 3), m_format.FormatDistance(offset.m_HeightOfRod, 3));
  if (!WritePointLine(*point, line, prefix)) return false;
  // Notes of the point come before those of the offset record, and both follow the GO line.
  if (HasPendingNotes(*point) && !WriteNotes(*point)) return false;
  return !HasPendingNotes(offset) || WriteNotes(offset);
}

}  // namespace converter
