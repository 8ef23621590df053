/*
 * Builds a survey job in memory as a list of linked records, then writes it out in one pass. The
 * functions that make records hand them to Add, which passes ownership to Keep for numbering and
 * stamping and returns a reference that stays good while the job lives. Links between records are
 * ids, so a record has to be added before another can point at it. ReadingTo works back from
 * coordinates to the angles and distance of a shot, and AddShotTo stores these as an observation.
 */
#include "support/converter/exchange_job.h"

#include <cmath>
#include <numbers>

#include "jobfile/survey_file.h"

namespace converter::test {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// Written into the setups made here and used again by ReadingTo, which does not look at the
// setup's own height field.
constexpr double kInstrumentHeight = 1.6;

// Brings an angle into the turn that starts at 0. fmod keeps the sign of its input, so -π/2 stays
// negative and gains a turn to become 3π/2, while 5π/2 becomes π/2.
double Normalized(double angle) {
  const double turned = std::fmod(angle, kTurn);
  return turned < 0 ? turned + kTurn : turned;
}

}  // namespace

ExchangeJob::ExchangeJob(const QString& name) : m_path(::test::WriteFile(name + ".survey", {})) {}

ExchangeJob::~ExchangeJob() = default;

// The number is given here, so the id of a record that has not been through Add must not be used
// as a link. A record that brings its own time keeps it and uses up no second of m_nextTime.
void ExchangeJob::Keep(std::unique_ptr<CSurveyFileRecord> record) {
  record->NumberIfNew();
  if (record->GetTimeStamp() == 0) record->SetTimeStamp(m_nextTime++);
  m_records.push_back(std::move(record));
}

// A failed ASSERT leaves only this function, and the calling test runs on unless it checks for a
// fatal failure. The records stay in the job afterwards.
void ExchangeJob::Save() {
  CSurveyFile file;
  ASSERT_TRUE(file.Create(m_path));
  ASSERT_TRUE(file.SetDelayedWrite(true));
  for (const auto& record : m_records) ASSERT_TRUE(file.WriteRecord(*record));
  ASSERT_TRUE(file.Close());
}

CSurveyFileRecordUnits& ExchangeJob::AddUnits(DistanceUnit distances) {
  CSurveyFileRecordUnits units;
  units.m_distanceUnit = distances;
  return Add(units);
}

CSurveyFileRecordProjection& ExchangeJob::AddProjection() {
  CSurveyFileRecordProjection projection;
  projection.m_zoneType = ZoneType::ScaleOnly;
  projection.m_surveyScaleFactor = 1.0;
  projection.m_zoneGroupName = "Local";
  projection.m_recordName = "Site";
  return Add(projection);
}

// Both records are added empty and filled in place, because the name record needs the id that the
// position record gets when it is added. The returned JobPoint and the copy in m_points point at
// the same two records, so a change through either is seen by ReadingTo.
JobPoint ExchangeJob::AddPoint(const QString& name, double north, double east, double elevation,
                               const QString& description) {
  JobPoint point;
  point.metadata = &Add<CSurveyFileRecordPointMetaData>();
  point.reduction = &Add<CSurveyFileRecordPointReduction>();
  point.metadata->m_pointName = name;
  point.metadata->m_pointDescription = description;
  point.metadata->m_reduction = point.reduction->GetId();
  point.reduction->m_currentNorth = north;
  point.reduction->m_currentEast = east;
  point.reduction->m_currentElevation = elevation;
  m_points.push_back(point);
  return point;
}

JobPoint ExchangeJob::AddKeyinPoint(const QString& name, double north, double east, double elevation,
                                    const QString& description) {
  const JobPoint point = AddPoint(name, north, east, elevation, description);
  auto& keyin = Add<CSurveyFileRecordKeyinPoint>();
  keyin.m_sourceType = KeyinSourceType::Grid;
  keyin.m_classification = PointClassification::Normal;
  keyin.m_metaData = point.Id();
  // The same coordinates stand in the position record already; nothing here reduces one from the
  // other.
  keyin.SetGridPosition(north, east, elevation);
  SetSource(point, keyin);
  return point;
}

// Writes through the pointer in `point`, so a const JobPoint is enough. The last call wins: a
// keyed-in point that is shot later has the observation as its source.
void ExchangeJob::SetSource(const JobPoint& point, const CSurveyFileRecord& source) {
  point.reduction->m_horizontalSource = source.GetId();
}

CSurveyFileRecordNote& ExchangeJob::AddNote(const QString& text, const CDbId& linkedRecord) {
  return Add(CSurveyFileRecordNote(NoteType::User, linkedRecord, text));
}

CSurveyFileRecordFeature& ExchangeJob::AddFeature(const JobPoint& point, const QString& code, const QString& lineCode) {
  CSurveyFileRecordFeature feature;
  feature.m_pointMetadata = point.Id();
  feature.m_featureNameDefined = code;
  feature.m_userCodeName = code;
  feature.m_autolineCode = lineCode;
  return Add(feature);
}

CSurveyFileRecordConventionalInstrument& ExchangeJob::AddInstrument() {
  CSurveyFileRecordConventionalInstrument instrument;
  instrument.m_brand = "Morwick";
  instrument.m_model = "M5";
  // One second of arc in radians: 1/3600 of a degree times π/180, about 4.85e-6.
  instrument.m_HorizontalAnglePrecision = 1.0 / 3600 * std::numbers::pi / 180;
  instrument.m_VerticalAnglePrecision = 1.0 / 3600 * std::numbers::pi / 180;
  instrument.m_EdmPrecision = 0.002;
  instrument.m_EdmPpm = 2;
  instrument.m_CenteringError = 0.001;
  return Add(instrument);
}

CSurveyFileRecordConventionalTarget& ExchangeJob::AddTarget(double height, double prismConstant, PrismType prism) {
  CSurveyFileRecordConventionalTarget target;
  target.m_userHeightOfRod = height;
  target.m_userEnteredVerticalOffset = 0;
  target.m_prismConstant = prismConstant;
  target.m_measureMark = HeightMethod::TrueHeight;
  target.m_targetType = TargetType::Prism;
  target.m_prismType = prism;
  return Add(target);
}

CSurveyFileRecordStationSetup& ExchangeJob::AddSetup(const JobPoint& station, const JobPoint& backsight,
                                                     const CSurveyFileRecordConventionalInstrument& instrument) {
  CSurveyFileRecordStationSetup setup;
  setup.m_occupyPoint = station.Id();
  setup.m_backsightPoint = backsight.Id();
  setup.m_instrument = instrument.GetId();
  setup.m_heightOfInstrumentMeasured = kInstrumentHeight;
  setup.m_instrumentCircle = 0;
  setup.m_earthRefractionCorrectionFactor = 0.13;
  return Add(setup);
}

// Sets no backsight point. ReadingTo takes the azimuth when it is set and works out a direction
// from the backsight point only when it is not.
CSurveyFileRecordStationSetup& ExchangeJob::AddAzimuthSetup(const JobPoint& station, double direction,
                                                            const CSurveyFileRecordConventionalInstrument& instrument) {
  CSurveyFileRecordStationSetup setup;
  setup.m_occupyPoint = station.Id();
  setup.m_backsightAzimuth = direction;
  setup.m_instrument = instrument.GetId();
  setup.m_heightOfInstrumentMeasured = kInstrumentHeight;
  setup.m_instrumentCircle = 0;
  setup.m_earthRefractionCorrectionFactor = 0.13;
  return Add(setup);
}

CSurveyFileRecordConventionalObservation& ExchangeJob::AddObservation(const CSurveyFileRecordStationSetup& setup,
                                                                      const CSurveyFileRecordConventionalTarget& target,
                                                                      const JobPoint& point, double circle,
                                                                      double zenith, double distance) {
  CSurveyFileRecordConventionalObservation shot;
  shot.m_setupRecord = setup.GetId();
  shot.m_targetRecord = target.GetId();
  shot.m_classification = ObservationClassification::Normal;
  shot.m_angleRight = circle;
  shot.m_zenithAngle = zenith;
  shot.m_slopeDistance = distance;
  shot.m_pointMetadata = point.Id();
  auto& added = Add(shot);
  // The source must be the added record: the local `shot` is a copy that was never numbered.
  SetSource(point, added);
  return added;
}

// Searches by the id of the name record and gives null for a point that did not come from
// AddPoint. The pointer leads into m_points, so adding another point may invalidate it.
const JobPoint* ExchangeJob::FindPoint(const CDbId& metadata) const {
  for (const JobPoint& point : m_points) {
    if (point.Id() == metadata) return &point;
  }
  return nullptr;
}

ExchangeJob::Reading ExchangeJob::ReadingTo(const CSurveyFileRecordStationSetup& setup,
                                            const CSurveyFileRecordConventionalTarget& target, double north,
                                            double east, double elevation) const {
  const JobPoint* station = FindPoint(setup.m_occupyPoint);
  EXPECT_NE(station, nullptr);
  const CSurveyFileRecordPointReduction& from = *station->reduction;
  double backsight = setup.m_backsightAzimuth;
  if (!IsSet(backsight)) {
    const JobPoint* point = FindPoint(setup.m_backsightPoint);
    EXPECT_NE(point, nullptr);
    // North comes first in atan2, so directions run counter-clockwise from grid east, as
    // m_backsightAzimuth does: a backsight due north gives π/2.
    backsight = std::atan2(point->reduction->m_currentNorth - from.m_currentNorth,
                           point->reduction->m_currentEast - from.m_currentEast);
  }
  const double direction = std::atan2(north - from.m_currentNorth, east - from.m_currentEast);
  const double horizontal = std::hypot(north - from.m_currentNorth, east - from.m_currentEast);
  // From the instrument's axis to the prism, not from ground to ground. With both points at 100 m,
  // a 1.5 m rod and the 1.6 m instrument, the rise is -0.1 m; at 50 m the zenith is then about π/2
  // + 0.002.
  const double rise = (elevation + target.m_userHeightOfRod) - (from.m_currentElevation + kInstrumentHeight);
  // The circle grows clockwise while directions grow counter-clockwise, hence the minus. With the
  // backsight due north (π/2), the circle at 0 and the target due east (0), it reads π/2. The
  // prism constant is taken off because the stored distance is the one before that constant is
  // added.
  return {Normalized(setup.m_instrumentCircle + backsight - direction),
          std::numbers::pi / 2 - std::atan2(rise, horizontal), std::hypot(horizontal, rise) - target.m_prismConstant};
}

CSurveyFileRecordConventionalObservation& ExchangeJob::AddShotTo(const CSurveyFileRecordStationSetup& setup,
                                                                 const CSurveyFileRecordConventionalTarget& target,
                                                                 const JobPoint& point, bool face2) {
  Reading reading = ReadingTo(setup, target, point.reduction->m_currentNorth, point.reduction->m_currentEast,
                              point.reduction->m_currentElevation);
  // In face 2 the telescope is turned over: the circle reads half a turn more and the zenith
  // counts from the other side. A circle of 3π/2 becomes π/2, and a zenith of 1.5 becomes about
  // 4.783.
  if (face2) {
    reading.circle = Normalized(reading.circle + std::numbers::pi);
    reading.zenith = kTurn - reading.zenith;
  }
  return AddObservation(setup, target, point, reading.circle, reading.zenith, reading.distance);
}

}  // namespace converter::test
