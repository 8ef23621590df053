/*
 * Compares a shot with what the current setup and the job's coordinates lead one to expect, and
 * reports the result both as lines for the screen and as notes in the job. ReportAngleCheck looks
 * at the circle reading alone, ReportFullCheck adds distance and height to the backsight, and
 * ReportPointCheck compares the measured position with a named point. The last two also store the
 * shot as a check shot. Lines appear in the order they are added to m_lines, and each of the three
 * checks closes with the setup summary, which ends in the weather lines.
 */
#include "corvane/document/backsight_check.h"

#include <cmath>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_units_record.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/format/number_format.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/rep_set.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kStationLabel{6071};
constexpr TextId kBacksightLabel{6072};
constexpr TextId kDescriptionLabel{1361};
constexpr TextId kCodesLabel{4987};
constexpr TextId kBacksightCircle{1529};
constexpr TextId kBacksightAzimuth{1553};
constexpr TextId kBacksightBearing{1552};
constexpr TextId kCurvatureLabel{6656};
constexpr TextId kCurvatureOff{1813};
constexpr TextId kAngleError{1945};
constexpr TextId kCircleReading{3250};
constexpr TextId kAngleErrorNote{2618};
constexpr TextId kDistanceError{2932};
constexpr TextId kHeightError{3089};
constexpr TextId kZenithLabel{1446};
constexpr TextId kSlopeDistanceLabel{2933};
constexpr TextId kCheckHeading{7239};
constexpr TextId kHorizontalShort{3605};
constexpr TextId kVerticalShort{1355};
constexpr TextId kSlopeShort{3763};
constexpr TextId kReducedShotNote{4023};
constexpr TextId kFullCheckNote{1953};
constexpr TextId kSlopeDistanceShort{2047};
constexpr TextId kDistanceErrorShort{2931};
constexpr TextId kHeightErrorShort{1530};
constexpr TextId kBacksightTarget{6302};
constexpr TextId kBacksightTargetHeight{7478};
constexpr TextId kPpmApplied{6780};
constexpr TextId kPpmValue{6781};
constexpr TextId kTemperature{6782};
constexpr TextId kPressure{6783};
constexpr TextId kAppliedByProgram{6630};
constexpr TextId kNotApplied{6632};
constexpr TextId kCelsius{6619};
constexpr TextId kFahrenheit{6624};
constexpr TextId kMillimetresOfMercury{6622};
constexpr TextId kMillibar{6621};
constexpr TextId kInchesOfMercury{6623};

constexpr TextId kMeasuredPosition{3929};
constexpr TextId kCheckShotNote{4024};
constexpr TextId kPointLabel{2950};
constexpr TextId kElevationDifferenceLabel{5782};
constexpr TextId kDzLabel{5766};

constexpr TextId kSetLabel{6834};
constexpr TextId kHorizontalDifference{1248};
constexpr TextId kZenithDifference{7837};
constexpr TextId kDistanceDifference{7838};
constexpr TextId kMeanZenith{7839};
constexpr TextId kMeanDistance{7840};

constexpr int kRefractionDecimals = 2;

QString Text(TextId id) {
  return LoadResourceString(id);
}

/// The zenith label is written to run on after other text (" Zenith: "); a format that puts its own colon after a
/// label takes it bare, or the note reads "Zenith: :".
QString BareLabel(TextId id) {
  // Trimmed first so that a colon followed by a space is found at the end, and again below for a
  // space that stood before the colon: " Zenith : " comes out as "Zenith".
  QString label = Text(id).trimmed();
  if (label.endsWith(u':')) label.chop(1);
  return label.trimmed();
}

QString NumberOrNone(double value, int decimals) {
  // The dashes stand both for an unset value and for one that formats to nothing.
  const QString text = IsSet(value) ? FormatNumber(value, decimals) : QString();
  return text.isEmpty() ? QStringLiteral("---") : text;
}

}  // namespace

double BacksightCheck::BacksightDirection() const {
  // Worked out from the coordinates of the two points, not taken from the azimuth kept in the
  // setup. The result is unset when either point is missing or no direction can be had between
  // them, so callers must test it before use.
  const CurrentSetup& setup = m_document.GetCurrentSetup();
  const CPointRecord* station = setup.GetOccupiedPoint();
  const CPointRecord* backsight = setup.GetBacksightPoint();
  if (!station || !backsight) return kUnset;
  const double direction = station->GetGridLocation().InverseTo(backsight->GetGridLocation()).direction;
  // An unset value skips mod2PI, which could otherwise turn the marker into an ordinary-looking
  // angle.
  return IsSet(direction) ? mod2PI(direction) : kUnset;
}

double BacksightCheck::AngleError(double reading, double backsightDirection) const {
  // Angles are in radians. For a direction within one turn the result has no sign and lies between
  // zero and half a turn.
  const double circle = m_document.GetCurrentSetup().GetBacksightCircle();
  // A reading above the backsight circle lowers the direction by the same amount. In degrees, with
  // a circle of 10 and a backsight direction of 100, a reading of 10.5 gives 99.5, an error of
  // 0.5.
  const double observed = mod2PI(circle + backsightDirection - reading);
  const double error = std::abs(backsightDirection - observed);
  // Takes the short way round. In degrees, a direction of 0 and an observed 359.99 differ by
  // 359.99 as plain numbers, but the error is 0.01.
  return error > std::numbers::pi ? 2 * std::numbers::pi - error : error;
}

void BacksightCheck::ReportAngleCheck(const CShotData& shot) {
  const CurrentSetup& setup = m_document.GetCurrentSetup();
  // The azimuth in the setup serves only when there is no backsight record. With a record, the
  // direction between the two points replaces it.
  double reference = setup.GetBacksightAzimuth();
  if (setup.BacksightRecordExists()) {
    reference = BacksightDirection();
    // Leaves before any line or note is added, so a check without a reference direction changes
    // nothing.
    if (!IsSet(reference)) return;
  }
  const double reading = shot.m_horizontalAngle;
  const double error = AngleError(reading, reference);
  m_lines.AddLine(kAngleError, FormatAngle(error, 0), GetAngleUnitName(true));
  m_lines.AddBlankLine();
  m_lines.AddAngleLine(kCircleReading, reading);
  // The observed direction, by the same formula as in AngleError; the two must change together or
  // the error shown will not match the direction below it.
  m_lines.AddAzimuthBearingLines(mod2PI(setup.GetBacksightCircle() + reference - reading));
  m_lines.AddAngleLine(kBacksightCircle, setup.GetBacksightCircle());
  m_lines.AddDirectionLine(kBacksightAzimuth, kBacksightBearing, reference);
  m_lines.AddBlankLine();
  AddSetupSummaryLines(true);
  // A history note; the check's figures are on the screen, and the setup is stored apart from it.
  std::ignore = m_document.AddNote(NoteType::Program, Text(kAngleErrorNote) + FormatAngle(error, kSettingsDecimals),
                                   setup.GetStationSetupRecordId());
}

bool BacksightCheck::ReportFullCheck(const CShotData& shot, bool withSound) {
  const CurrentSetup& setup = m_document.GetCurrentSetup();
  const CPointRecord* station = setup.GetOccupiedPoint();
  const CPointRecord* backsight = setup.GetBacksightPoint();
  const double reference = BacksightDirection();
  // Returns before anything is written to the job or the lines. The direction is tested besides
  // the points because two existing points may still give none.
  if (!station || !backsight || !IsSet(reference)) return false;

  const double error = AngleError(shot.m_horizontalAngle, reference);
  const Inverse3D computed = station->GetGridLocation().InverseTo3D(backsight->GetGridLocation());
  // Positive when the shot measured longer than the coordinates say: 100.005 measured against
  // 100.000 computed gives 0.005.
  const double distanceError = shot.m_horizontalDistance - computed.distance;
  // Instrument height plus vertical distance less target height is the measured rise from station
  // to backsight. With 1.60, 0.50 and 1.80 that is 0.30, and against a computed 0.29 the error is
  // 0.01. A height that is not set counts as zero.
  const double heightError = ZeroIfUnset(setup.GetInstrumentHeight()) + shot.m_verticalDistance -
                             ZeroIfUnset(setup.GetBacksightTargetHeight()) - computed.dElevation;
  // Decides whether the height error is reported, both in the lines and in the summary note; the
  // value above is worked out either way and means nothing without elevations.
  const bool withHeight = !setup.IsHorizontalOnlySetup() && backsight->HasElevation();
  const CDbId setupId = setup.GetStationSetupRecordId();

  // The id of this note is kept because the note on the reduced shot is attached to it, while the
  // later notes are attached to the setup.
  const CDbId first =
      m_document.AddNoteGetId(NoteType::Program,
                              Format("%s: %s:%s %s:%s %s:%s", Text(kCheckHeading), Text(kHorizontalShort),
                                     FormatAngle(shot.m_horizontalAngle, kSettingsDecimals), BareLabel(kVerticalShort),
                                     FormatAngleDefault(shot.m_reducedZenithAngle), Text(kSlopeShort),
                                     FormatOffsetDistance(shot.m_slopeDistance)),
                              setupId);
  AddReducedShotNote(shot, first);

  // Carries the name of the backsight itself, so m_storeAsCheckShot has to be set before storing
  // to mark it as a check on that point.
  CNewTrssPoint check(m_document, backsight->GetName(), {}, shot);
  check.m_target = setup.GetBacksightTarget();
  check.m_storeAsCheckShot = true;
  check.m_noFeedbackSound = !withSound;
  // A failure to store is reported but does not end the check: the lines and notes below still
  // follow, and the method still returns true.
  if (!JobPointStore(m_document).StorePoint(check)) check.ReportIfNotWritten();

  m_lines.AddLine(kAngleError, FormatAngle(error, 0), GetAngleUnitName(true));
  m_lines.AddDistanceLine(kDistanceError, distanceError);
  if (withHeight) m_lines.AddDistanceLine2(kHeightError, heightError);
  m_lines.AddBlankLine();
  m_lines.AddAngleLine(kBacksightCircle, setup.GetBacksightCircle());
  m_lines.AddDirectionLine(kBacksightAzimuth, kBacksightBearing, reference);
  m_lines.AddBlankLine();
  m_lines.AddAngleLine(kCircleReading, shot.m_horizontalAngle);
  m_lines.AddAzimuthBearingLines(mod2PI(setup.GetBacksightCircle() + reference - shot.m_horizontalAngle));
  m_lines.AddAngleLine(kZenithLabel, shot.m_reducedZenithAngle);
  m_lines.AddDistanceLine3(kSlopeDistanceLabel, shot.m_reducedSlopeDistance);
  m_lines.AddBlankLine();
  AddSetupSummaryLines(true);

  // Repeats in one history note the figures that the lines above give, and leaves out the height
  // error under the same condition.
  QString summary = FormatResourceStringValue(kFullCheckNote, station->GetName(), backsight->GetName()) +
                    Text(kVerticalShort) + FormatAngleDefault(shot.m_reducedZenithAngle) + Text(kSlopeDistanceShort) +
                    FormatOffsetDistance(shot.m_reducedSlopeDistance) + Text(kDistanceErrorShort) +
                    FormatDistance(distanceError);
  if (withHeight) summary += Text(kHeightErrorShort) + FormatVerticalDistance(heightError);
  // As for the angle check above.
  std::ignore = m_document.AddNote(NoteType::Program, summary, setupId);
  // A history note only, as the summary: the figures are on the screen.
  std::ignore =
      m_document.AddNote(NoteType::Program, Text(kAngleErrorNote) + FormatAngle(error, kSettingsDecimals), setupId);
  return true;
}

// Shared by the full check and the point check. The id is that of the note each of them wrote just
// before, so that note must be added first.
void BacksightCheck::AddReducedShotNote(const CShotData& shot, const CDbId& first) {
  // The check shot is stored as a point of its own, which says so when it cannot be; the note only describes it.
  std::ignore = m_document.AddNote(
      NoteType::Program,
      FormatResourceStringValue(
          kReducedShotNote, FormatVerticalDistance(m_document.GetCurrentSetup().GetTargetHeight()),
          FormatAngle(shot.m_reducedHorizontalAngle, kSettingsDecimals),
          FormatOffsetDistance(shot.m_reducedSlopeDistance), FormatAngleDefault(shot.m_reducedZenithAngle)),
      first);
}

bool BacksightCheck::ReportPointCheck(const CShotData& shot, const QString& pointName) {
  const CurrentSetup& setup = m_document.GetCurrentSetup();
  const CPointRecord* known = m_document.GetPointDatabase().FindPointByName(pointName);
  // An unknown name or a setup without an occupied point ends the check with nothing reported.
  if (!setup.GetOccupiedPoint() || !known) return false;

  const CLocation measured = setup.GetShotLocation(shot);
  const CLocation coordinates = known->GetGridLocation();
  const bool withHeight = known->HasElevation() && !setup.IsHorizontalOnlySetup();
  // Known less measured, the opposite sense to the distance error of the full check: a known x of
  // 1000.00 and a measured 999.98 give 0.02. The height difference is left unset when the point
  // has no elevation or the setup is horizontal only.
  const CLocation differences(coordinates.x - measured.x, coordinates.y - measured.y,
                              withHeight ? coordinates.z - measured.z : kUnset);
  // A local record that gives the measured position a name for the result lines. It is not the
  // point stored in the job, which is built separately below.
  const CTemporaryPointRecord shotPoint(Text(kMeasuredPosition), {}, measured);
  // Guards only what is written to the job. The comparison lines further down are added in either
  // case.
  if (shotPoint.IsValid()) {
    const CDbId first = m_document.AddNoteGetId(NoteType::Program, FormatResourceStringValue(kCheckShotNote, pointName),
                                                setup.GetStationSetupRecordId());
    // As the reduced shot's note below.
    std::ignore = m_document.AddNote(NoteType::Program, FormatCoordinateDifferences(differences), first);
    AddReducedShotNote(shot, first);
    CNewTrssPoint check(m_document, known->GetName(), {}, shot);
    // The target now in use, where the full check takes the backsight's target, because this shot
    // may go to any point of the job.
    check.m_target = setup.GetCurrentTarget();
    check.m_storeAsCheckShot = true;
    // Always silent here, while the full check leaves the sound to its caller.
    check.m_noFeedbackSound = true;
    if (!JobPointStore(m_document).StorePoint(check)) check.ReportIfNotWritten();
  }

  AddDifferenceLines(differences);
  m_lines.AddBlankLine();
  m_lines.AddNamedObjectLine(kPointLabel, known);
  m_lines.AddCoordinatesLines({}, coordinates);
  m_lines.AddBlankLine();
  m_lines.AddNamedObjectLine(kPointLabel, &shotPoint);
  m_lines.AddCoordinatesLines({}, measured);
  m_lines.AddBlankLine();
  AddSetupSummaryLines(true);
  return true;
}

void BacksightCheck::AddDifferenceLines(const CLocation& differences) {
  const CoordinateDisplayOrder order = GetCoordinateDisplayOrder();
  // The display order settles two separate things: whether the labels name axes or directions, and
  // whether x or y comes first.
  const bool byAxis =
      order == CoordinateDisplayOrder::EastNorthByAxis || order == CoordinateDisplayOrder::NorthEastByAxis;
  const QString north = byAxis ? GetResultSecondCoordinateLabel() : GetResultNorthLabel();
  const QString east = byAxis ? GetResultFirstCoordinateLabel() : GetResultEastLabel();
  const bool eastFirst = order == CoordinateDisplayOrder::EastNorth || order == CoordinateDisplayOrder::EastNorthByAxis;
  // The x line is added either before or after the y line, never twice, and the height line comes
  // last in every order.
  if (eastFirst) m_lines.AddDistanceLine(east, differences.x);
  m_lines.AddDistanceLine(north, differences.y);
  if (!eastFirst) m_lines.AddDistanceLine(east, differences.x);
  // The height difference may be unset when it comes from ReportPointCheck, and is handed on as it
  // is.
  m_lines.AddConvertedDistanceLine(byAxis ? kDzLabel : kElevationDifferenceLabel, differences.z);
}

void BacksightCheck::AddSetLines(const CRepSetList& sets, bool withDistances) {
  const auto pair = [](TextId label, const QString& value) { return Format("%s: %s", Text(label), value); };
  int number = 0;
  for (const CRepSet& set : sets) {
    // The differences and means need both faces. A set that lacks one still gets its number and
    // its lines, but the formatters are given the unset marker in place of its figures, so the
    // numbering keeps step with the list.
    const bool bothFaces = set.m_backsightFace1.IsValid() && set.m_backsightFace2.IsValid();
    const auto angle = [&](double value) { return FormatAngle(bothFaces ? value : kUnset, 0); };
    const auto distance = [&](double value) { return FormatDistanceDecimals(bothFaces ? value : kUnset, 3); };
    // The number is raised before it is printed, so the first set is 1.
    m_lines.AddLine(Format("%s: %d", Text(kSetLabel), ++number));
    m_lines.AddLine(pair(kHorizontalDifference, angle(set.m_horizontalDifference)),
                    pair(kHorizontalShort, angle(set.m_meanHorizontal)));
    m_lines.AddLine(pair(kZenithDifference, angle(set.m_zenithDifference)), pair(kMeanZenith, angle(set.m_meanZenith)));
    // Chosen for the whole list: each set takes three lines without distances and four with them.
    if (withDistances)
      m_lines.AddLine(pair(kDistanceDifference, distance(set.m_distanceDifference)),
                      pair(kMeanDistance, distance(set.m_meanDistance)));
  }
}

void BacksightCheck::AddSetupSummaryLines(bool afterOtherLines) {
  const CurrentSetup& setup = m_document.GetCurrentSetup();
  if (setup.HasBacksightTarget()) {
    // The flag tells whether a blank line is needed to part this block from what stands above.
    // Called with false and a target, the method adds no leading blank, but the target lines then
    // turn the flag true and a blank comes before the station.
    if (afterOtherLines) m_lines.AddBlankLine();
    afterOtherLines = true;
    m_lines.AddLine(kBacksightTarget, setup.GetBacksightTarget()->m_strName);
    m_lines.AddDistanceLine2(kBacksightTargetHeight, setup.GetBacksightTargetHeight());
  }
  if (afterOtherLines) m_lines.AddBlankLine();
  m_lines.AddNamedObjectLine(kStationLabel, setup.GetOccupiedPoint());
  // Without a backsight record the point, its description and its codes are left out, but the
  // circle and azimuth below are still shown.
  if (setup.BacksightRecordExists()) {
    const CPointRecord* backsight = setup.GetBacksightPoint();
    m_lines.AddNamedObjectLine(kBacksightLabel, backsight);
    if (backsight && !backsight->GetDescription().isEmpty())
      m_lines.AddLine(kDescriptionLabel, backsight->GetDescription());
    if (backsight && !backsight->GetCodesText().isEmpty()) m_lines.AddLine(kCodesLabel, backsight->GetCodesText());
  }
  m_lines.AddAngleLine(kBacksightCircle, setup.GetBacksightCircle());
  // This is the azimuth held in the setup. The checks above may show a direction worked out from
  // coordinates under the same label, and the two can differ.
  m_lines.AddDirectionLine(kBacksightAzimuth, kBacksightBearing, setup.GetBacksightAzimuth());
  m_lines.AddBlankLine();
  // The refraction coefficient appears only while the correction is on; otherwise the text for off
  // takes its place.
  m_lines.AddLine(kCurvatureLabel, setup.IsCurvatureCorrectionOn()
                                       ? FormatNumber(setup.GetRefractionCoefficient(), kRefractionDecimals)
                                       : Text(kCurvatureOff));
  m_lines.AddBlankLine();
  AddWeatherLines();
}

void BacksightCheck::AddWeatherLines() {
  const PpmCorrection ppm = m_document.GetCurrentSetup().GetSetupPpmCorrection();
  // A job that gives no units here falls back to Celsius and millibars.
  const auto units = m_document.UnitsRecord().GetTemperatureAndPressureUnits();
  const TemperatureUnit temperature = units ? units->temperature : TemperatureUnit::Celsius;
  const PressureUnit pressure = units ? units->pressure : PressureUnit::Millibars;
  // Every pressure unit other than the two tested is named millibar, so a new unit needs its own
  // branch here.
  const TextId pressureName = pressure == PressureUnit::MillimetresOfMercury ? kMillimetresOfMercury
                              : pressure == PressureUnit::InchesOfMercury    ? kInchesOfMercury
                                                                             : kMillibar;
  m_lines.AddLine(kPpmApplied, Text(ppm.IsApplied() ? kAppliedByProgram : kNotApplied));
  // The ppm value, temperature and pressure are listed even when the line above says that no
  // correction is applied.
  m_lines.AddLine(kPpmValue, NumberOrNone(ppm.GetPpm(), 3));
  // Value and unit name must be chosen from the same unit, here and for the pressure, or the
  // figure would carry the wrong name.
  m_lines.AddLine(kTemperature, NumberOrNone(ppm.GetTemperature(temperature), 1),
                  Text(temperature == TemperatureUnit::Fahrenheit ? kFahrenheit : kCelsius));
  m_lines.AddLine(kPressure, NumberOrNone(ppm.GetPressure(pressure), 3), Text(pressureName));
}

}  // namespace corvane
