/*
 * Keeps the station setup in force as a record id with a validity flag, and answers questions
 * about it by looking the records up in the job on each call. A new setup is stored first, checked
 * against the projection's scale and only then put in force. The station, backsight direction,
 * heights and scale found this way feed the reduction of shots and the calculation of their
 * coordinates. The same object owns the coordinate system engine, whose scale it sets and compares
 * with the settings, and the two solvers that the setup screens create and delete.
 */
#include "corvane/setup/current_setup.h"

#include <algorithm>

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/projection_job.h"
#include "corvane/coordsys/system_tolerances.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/setup/grid_scaling.h"
#include "corvane/setup/multi_backsight_engine.h"
#include "corvane/setup/projection_grid_scaling.h"
#include "corvane/setup/resection_engine.h"
#include "corvane/setup/results/ground_values.h"
#include "corvane/setup/setup_job.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

constexpr TextId kNoStationSetup{3261};
constexpr TextId kNoHeightWithoutOwnRecord{5058};
constexpr TextId kNoScaleWithoutOwnRecord{5059};
constexpr TextId kCombinedFactorNote{5060};
constexpr TextId kHeightAboveGroundNote{5061};
constexpr TextId kStationHeightNote{5102};
constexpr TextId kGroundFactorNote{5103};
constexpr TextId kNoCombinedFactor{1926};
constexpr TextId kNoteNotStored{8984};
// At eight decimals the last digit is worth 0.01 mm over a kilometre.
constexpr int kFactorDecimals = 8;

// Returns an empty solver whether it was just made or already there, so observations from an
// earlier use are lost. The reference holds until the solver is deleted.
template <class Solver>
Solver& EnsureSolver(std::unique_ptr<Solver>& solver) {
  if (!solver) solver = std::make_unique<Solver>();
  solver->Reset();
  return *solver;
}

// Gives -1 without a solver, which keeps that case apart from a solver that has no observations
// yet.
int CountPoints(const KnownPointSolver* solver) {
  return solver ? static_cast<int>(solver->Observations().size()) : -1;
}

// Angles are in radians: latitude within a quarter turn and longitude within a half turn, limits
// included.
bool IsGeodeticPosition(double latitude, double longitude) {
  return IsSet(latitude) && IsSet(longitude) && std::abs(latitude) <= M_PI_2 && std::abs(longitude) <= M_PI;
}

/// Two project points are the same place at the same height, or, where neither is a place, at the same height. The
/// height counts in both cases: the elevation factor is taken there wherever a distance comes without a position.
bool IsSameReference(const Coordinates& engine, const ScaleSetting& setting) {
  const bool engineIsPlace = IsGeodeticPosition(engine.first, engine.second);
  const bool settingIsPlace = IsGeodeticPosition(setting.latitude, setting.longitude);
  const bool sameHeight = std::abs(engine.third - setting.height) < kLengthTolerance;
  // With a place on one side only, the references differ even at equal heights, because the return
  // below asks for both.
  if (!engineIsPlace && !settingIsPlace) return sameHeight;
  return engineIsPlace && settingIsPlace && std::abs(engine.first - setting.latitude) < kSystemAngleTolerance &&
         std::abs(engine.second - setting.longitude) < kSystemAngleTolerance && sameHeight;
}

}  // namespace

// The members are built in the order of their declaration: the grid scaling and the ground values
// take the projection, so it must come before them. While MakeProjectionJob receives this object,
// only the two references are initialised. The target store's callbacks read the backsight target
// when they are called, not now.
CurrentSetup::CurrentSetup(SetupJob& job)
    : m_job(job),
      m_document(job.JobData()),
      m_projection(std::make_unique<CHvnProjection>(job.MakeProjectionJob(*this))),
      m_gridScaling(std::make_unique<ProjectionGridScaling>(*m_projection)),
      m_groundValues(MakeEngineGroundValues(*m_projection, m_document.Settings())),
      m_levelLoops(m_document),
      m_gnss(std::make_unique<GnssSetup>(job)),
      m_targets({.getBacksightName = [this] { return m_backsightTarget ? m_backsightTarget->m_strName : QString(); },
                 .forgetTarget = [this](const CSmartTarget& target) { ForgetTarget(target); }}) {}

// Defined here, where the classes held by unique_ptr are complete; the header only declares
// several of them.
CurrentSetup::~CurrentSetup() = default;

void CurrentSetup::ForgetJob() {
  ClearCalibrationPairs();
  m_levelLoops.ResetLevelLoops();
  m_gnss->ResetGnssStaticReceiver();
  // Their observations point into the job.
  DeleteResectionEngine();
  DeleteMultiBacksightEngine();
}

CSettings& CurrentSetup::Settings() const {
  return m_document.Settings();
}

// The record is stored before the scale is checked because the notes written by that check are
// attached to its id. Each early return leaves the id, the validity flag and the backsight sets of
// the previous setup untouched.
bool CurrentSetup::ApplyStationSetup(const StationSetupParameterBlock& block) {
  if (!IsValidPointName(block.m_occupiedPointName)) return false;
  const CDbId stored = m_job.StoreStationSetup(block);
  if (!stored) return false;
  // A setup that the projection's scale refuses stays in the job, and the one before it stays in force.
  if (m_projection->GetScaleMode() == static_cast<int>(ScaleMode::Projection)) {
    // Looked up by the block's name, since GetOccupiedPoint would still answer for the previous
    // setup.
    const CPointRecord* station = m_document.GetPointDatabase().FindPointByName(block.m_occupiedPointName);
    if (!station || !NoteProjectionScale(station->GetGridLocation(), stored)) return false;
  }
  // Must come before the two assignments, as it resets both members; it also drops the backsight
  // sets measured at the previous setup.
  ClearStationSetup();
  m_setupRecordId = stored;
  m_setupValid = true;
  // Called last, so that whoever is told finds the new setup already in force.
  m_job.SetupApplied();
  return true;
}

bool CurrentSetup::HasOwnProjectionRecord() const {
  // The coordinate system in force must be the one that the job's own projection record gives.
  return m_projection->HasProjection() && m_projection->GetRecordId() &&
         m_document.FindRecord<CSurveyFileRecordProjection>(m_projection->GetRecordId());
}

// Only a missing projection record or a missing combined factor refuses the setup. A note that
// cannot be stored is reported, but the result is still true.
bool CurrentSetup::NoteProjectionScale(const CLocation& station, const CDbId& setupRecord) {
  if (!HasOwnProjectionRecord()) {
    MessageBoxByIdType(kNoScaleWithoutOwnRecord, MessageStyle::Error);
    return false;
  }
  const auto factor = m_projection->GetCombinedScaleFactor(station);
  if (!factor) {
    MessageBoxTextType(FormatResourceStringValue(kNoCombinedFactor, m_projection->GetErrorText()), MessageStyle::Error);
    return false;
  }
  const TextId note = m_projection->UsesGroundCoordinates() ? kGroundFactorNote : kCombinedFactorNote;
  // The setup stands on the factor in force all the same; the notes are the job's account of it.
  const bool noted = m_document.AddNote(
      NoteType::Program, FormatResourceStringValue(note, FormatNumber(*factor, kFactorDecimals)), setupRecord);
  if (!noted) MessageBoxByIdType(kNoteNotStored, MessageStyle::Error);
  // It says itself why a height cannot be told; a note that the job did not take was said above.
  (void)AddStationHeightNote(station, setupRecord);
  return true;
}

// Also true when there is nothing to note: under another scale mode, or when the position does not
// convert and no ground coordinates are used. False also when the ground height is not to be had
// or the job does not take the note.
bool CurrentSetup::AddStationHeightNote(const CLocation& station, const CDbId& setupRecord) {
  if (m_projection->GetScaleMode() != static_cast<int>(ScaleMode::Projection)) return true;
  if (!HasOwnProjectionRecord()) {
    MessageBoxByIdType(kNoHeightWithoutOwnRecord, MessageStyle::Error);
    return false;
  }
  using enum components::CoordinateKind;
  // The engine takes y before x: a station at x = 1000, y = 5000 is passed as {5000, 1000, z}. The
  // height comes back as the third value.
  const auto local = m_projection->Convert(Grid, {station.y, station.x, station.z}, LocalGeodetic);
  if (m_projection->UsesGroundCoordinates()) {
    // Falls back on the station's grid elevation when the conversion fails. With a height of 152.4
    // and a ground height of 150.0, the note gives 2.4.
    const double height = local ? local->third : station.z;
    const auto ground = m_projection->GetGroundHeightOffset();
    if (!ground) return false;
    return m_document.AddNote(NoteType::Program,
                              FormatResourceStringValue(kHeightAboveGroundNote, FormatElevation(height - *ground)),
                              setupRecord);
  }
  if (!local) return true;
  return m_document.AddNote(NoteType::Program,
                            FormatResourceStringValue(kStationHeightNote, FormatElevation(local->third)), setupRecord);
}

// Starts from a copy of the remembered setup, changes the reading and applies the result as a new
// record. It therefore passes the same scale check, writes the same notes and empties the
// backsight sets.
bool CurrentSetup::ReorientStationSetup(double backsightCircle) {
  StationSetupParameterBlock block(m_document.GetPointDatabase(), GetStationSetupRecord());
  // Without a backsight direction a circle reading cannot orient the instrument, so nothing is
  // stored.
  if (!IsSet(block.GetBacksightAzimuth(m_document.GetPointDatabase()))) return false;
  // The new orientation rests on one reading, so the marks of a resection or of several backsights
  // no longer apply.
  block.m_flags &= ~(SetupFlag::Resection | SetupFlag::MultipleBacksights);
  // The backsight's own target, which is null when it has none.
  block.m_target = m_backsightTarget;
  block.m_instrumentCircle = backsightCircle;
  // The record holds no units, and the job must keep those in which the surveyor gave the weather.
  if (const auto units = m_job.GetTemperatureAndPressureUnits())
    block.m_ppm.SetUnits(units->temperature, units->pressure);
  return ApplyStationSetup(block);
}

// Only forgets the setup here; its record stays in the job.
void CurrentSetup::ClearStationSetup() {
  m_setupRecordId = {};
  m_setupValid = false;
  m_backsightSets = {};
}

// Stores nothing, writes no notes and does not call SetupApplied, unlike ApplyStationSetup. An id
// that is none leaves no setup in force.
void CurrentSetup::ResumeStationSetup(const CDbId& recordId) {
  ClearStationSetup();
  m_setupRecordId = recordId;
  m_setupValid = !recordId.IsNone();
}

CSurveyFileRecordStationSetup* CurrentSetup::GetStationSetupRecord() const {
  return m_document.FindRecord<CSurveyFileRecordStationSetup>(m_setupRecordId);
}

// Goes from the setup record to the station's metadata record, and from the name in that to the
// point database. A gap at any step gives null.
CPointRecord* CurrentSetup::GetOccupiedPoint() const {
  const auto* setup = GetStationSetupRecord();
  const auto* station = setup ? m_document.FindRecord<CSurveyFileRecordPointMetaData>(setup->m_occupyPoint) : nullptr;
  return station ? m_document.GetPointDatabase().FindPointByName(station->m_pointName) : nullptr;
}

// Found by the id in the setup record, unlike the occupied point, which is found by name. Null for
// a setup oriented by an azimuth alone.
CPointRecord* CurrentSetup::GetBacksightPoint() const {
  const auto* setup = GetStationSetupRecord();
  return setup && setup->m_backsightPoint ? m_document.GetPointDatabase().FindPointById(setup->m_backsightPoint)
                                          : nullptr;
}

bool CurrentSetup::BacksightRecordExists() const {
  const auto* setup = GetStationSetupRecord();
  return m_setupValid && setup && m_document.FindRecord(setup->m_backsightPoint);
}

// A backsight point counts only while its record exists; without a point, a stored azimuth is
// enough.
bool CurrentSetup::IsBacksightKnown() const {
  if (!HasOccupiedPoint()) return false;
  const auto* setup = GetStationSetupRecord();
  // The setup record cannot be null here, since HasOccupiedPoint found the station through it.
  return setup->m_backsightPoint ? BacksightRecordExists() : IsSet(setup->m_backsightAzimuth);
}

bool CurrentSetup::IsSetupReferencePoint(const CPointRecord& point) const {
  if (!BacksightRecordExists()) return false;
  const auto* setup = GetStationSetupRecord();
  if (setup->m_backsightPoint == point.GetMetaDataId()) return true;
  // The list of resection points is searched only under the multiple-backsights flag; the points
  // of a plain resection are not reference points.
  return setup->m_setupFlags.testFlag(SetupFlag::MultipleBacksights) &&
         std::ranges::any_of(setup->m_resectionPoints, [&](const CDbId& id) {
           const auto* backsight = m_document.FindRecord<CSurveyFileRecordResectionPoint>(id);
           return backsight && backsight->m_Point == point.GetMetaDataId();
         });
}

// Leaves the calculation to the parameter block, so that this answer and the test in
// ReorientStationSetup agree.
double CurrentSetup::GetBacksightAzimuth() const {
  const CPointDatabase& points = m_document.GetPointDatabase();
  return StationSetupParameterBlock(points, GetStationSetupRecord()).GetBacksightAzimuth(points);
}

double CurrentSetup::GetBacksightCircle() const {
  const auto* setup = GetStationSetupRecord();
  return setup ? setup->GetCorrectedInstrumentCircle() : kUnset;
}

double CurrentSetup::GetInstrumentHeight() const {
  const auto* setup = GetStationSetupRecord();
  return setup ? HeightOfInstrument(*setup).GetHeight() : kUnset;
}

bool CurrentSetup::IsCurvatureCorrectionOn() const {
  const auto* setup = GetStationSetupRecord();
  return setup && setup->m_setupFlags.testFlag(SetupFlag::EarthCurvature);
}

double CurrentSetup::GetRefractionCoefficient() const {
  const auto* setup = GetStationSetupRecord();
  return setup ? setup->m_earthRefractionCorrectionFactor : kUnset;
}

PpmCorrection CurrentSetup::GetSetupPpmCorrection() const {
  const auto* setup = GetStationSetupRecord();
  return setup ? PpmCorrection(*setup) : PpmCorrection();
}

// Either the setup's flag or the station point is enough. With neither a setup nor a station the
// answer is false.
bool CurrentSetup::IsHorizontalOnlySetup() const {
  const auto* setup = GetStationSetupRecord();
  const CPointRecord* station = GetOccupiedPoint();
  return (setup && setup->m_setupFlags.testFlag(SetupFlag::HorizontalOnly)) || (station && station->IsHorizontalOnly());
}

// Without a station the reduction carries only the target, and its other values keep their
// defaults. Both ReduceShot and UnreduceShot come through here, so a shot is reduced and restored
// on the same basis.
ObservationReduction CurrentSetup::MakeReduction(const CSmartTarget* target) const {
  ObservationReduction reduction;
  const CSmartTarget* sighted = target ? target : GetCurrentTarget();
  reduction.SetObservationTarget(sighted);
  if (const CPointRecord* station = GetOccupiedPoint()) {
    reduction.m_station = station->GetGridLocation();
    // An unset instrument or target height counts as zero, as it does in GetShotLocation.
    reduction.m_instrumentHeight = ZeroIfUnset(GetInstrumentHeight());
    reduction.m_targetHeight = ZeroIfUnset(HeightOfTarget(sighted).GetHeight());
    reduction.m_applyCurvature = IsCurvatureCorrectionOn();
    reduction.m_refractionCoefficient = GetRefractionCoefficient();
    reduction.m_ppm = GetSetupPpm();
    reduction.m_scaling = GetGridScaling();
    // The direction at circle reading zero is enough to turn each other reading into a direction
    // by subtraction.
    reduction.m_circleZeroDirection = GetDirectionOfCircle(0);
  }
  return reduction;
}

bool CurrentSetup::ReduceShot(CShotData& shot, const CSmartTarget* target) const {
  return MakeReduction(target).ReduceObservation(shot);
}

// The circle turns clockwise while directions run counter-clockwise, hence the subtraction. With
// the backsight at 90° (grid north) and a backsight circle of 10°, a reading of 100° gives 90 + 10
// - 100 = 0°, which is grid east.
double CurrentSetup::GetDirectionOfCircle(double circle) const {
  const double zeroDirection = GetBacksightAzimuth() + GetBacksightCircle();
  return IsSet(zeroDirection) && IsSet(circle) ? mod2PI(zeroDirection - circle) : kUnset;
}

// Expects a shot that has been reduced, and gives a null location without a station, a direction
// or a horizontal distance. The target height is the one current at the call, so the target must
// not change between shot and call.
CLocation CurrentSetup::GetShotLocation(const CShotData& shot) const {
  const CPointRecord* station = GetOccupiedPoint();
  const double direction = GetDirectionOfCircle(shot.m_reducedHorizontalAngle);
  if (!station || !IsSet(direction) || !IsSet(shot.m_horizontalDistance)) return CLocation::InitNull();
  const CLocation mark = station->GetGridLocation();
  if (IsHorizontalOnlySetup()) return mark.PointAtDirectionDistance(direction, shot.m_horizontalDistance, false);
  // From mark to mark: an instrument height of 1.5, a vertical distance of 2.0 and a target height
  // of 1.8 give a rise of 1.7.
  const double rise = ZeroIfUnset(GetInstrumentHeight()) + shot.m_verticalDistance - ZeroIfUnset(GetTargetHeight());
  return mark.PointAtDirectionDistanceHeight(direction, shot.m_horizontalDistance, rise);
}

const GridScaling* CurrentSetup::GetGridScaling() const {
  return m_projection->UsesProjection() ? m_gridScaling.get() : nullptr;
}

void CurrentSetup::SetScaleMode(ScaleMode mode, double factor, double latitude, double longitude, double height) {
  m_projection->SetScaleMode(static_cast<int>(mode), factor, {latitude, longitude, height});
  // Only a reference given is remembered: a mode set without one leaves the last for the reference to be asked for.
  ProjectionValues& remembered = RememberedProjection();
  if (mode == ScaleMode::Projection && IsSet(latitude) && IsSet(longitude)) {
    remembered.scaleReferenceLatitude = latitude;
    remembered.scaleReferenceLongitude = longitude;
  }
  // Kept apart from the position because a fixed factor with elevation has a height but needs no
  // place; the remembered latitude and longitude then stay as they were.
  if ((mode == ScaleMode::Projection || mode == ScaleMode::FixedWithElevation) && IsSet(height)) {
    remembered.scaleReferenceHeight = height;
  }
}

// Compares only what the mode uses: the reference and the ground choice for a projection's scale,
// the factor for the other modes, and the height as well for a fixed factor with elevation.
bool CurrentSetup::ScaleSettingsDiffer(const ScaleSetting& setting) const {
  if (static_cast<int>(setting.mode) != m_projection->GetScaleMode()) return true;
  const Coordinates reference = m_projection->GetScaleOrigin();
  if (setting.mode == ScaleMode::Projection) {
    // The two flags have opposite senses, so equal values mean a difference: a setting without
    // ground against an engine that uses ground coordinates is true == true.
    return !IsSameReference(reference, setting) || setting.withoutGround == m_projection->UsesGroundCoordinates();
  }
  const auto factor = m_projection->GetFixedScaleFactor();
  // An engine that can give no fixed factor counts as different.
  if (!factor || std::abs(*factor - setting.factor) >= kNegligibleGroundValue) return true;
  return setting.mode == ScaleMode::FixedWithElevation &&
         std::abs(reference.third - setting.height) >= kLengthTolerance;
}

// Without an orientation to compare, nothing differs. The grid counts as south-west only with both
// flags set, so one that is south but not west matches a setting of false.
bool CurrentSetup::GroundSettingsDiffer(bool southAzimuth, bool southWestGrid) const {
  const auto flags = m_projection->GetGridOrientation();
  if (!flags) return false;
  return southAzimuth != flags->southAzimuth || southWestGrid != (flags->southGrid && flags->westGrid);
}

// With no setup in force the result is empty and no message appears, even when not quiet; the
// message is for a setup in force whose station is no longer found.
std::optional<double> CurrentSetup::GridToGroundAtStation(double distance, double heightDifference, bool quiet) const {
  if (!m_setupValid) return std::nullopt;
  const CPointRecord* station = GetOccupiedPoint();
  if (!station) {
    if (!quiet) MessageBoxByIdType(kNoStationSetup, MessageStyle::Error);
    return std::nullopt;
  }
  const GridScaling* scaling = GetGridScaling();
  // Without a scale or projection, ground and grid lengths are the same and the distance is
  // returned unchanged.
  return scaling ? scaling->GridToGroundDistance(station->GetGridLocation(), distance, heightDifference) : distance;
}

CDbId CurrentSetup::FindCalibrationPair(const QString& pointName) const {
  const auto found = m_calibrationPairs.find(pointName);
  return found == m_calibrationPairs.end() ? CDbId() : found->second;
}

// Has three answers: empty when the point has no control record, otherwise whether that record is
// marked as not used.
std::optional<bool> CurrentSetup::IsPairLeftOut(const QString& pointName) const {
  const auto* control = m_document.FindRecord<CSurveyFileRecordGpsControl>(FindCalibrationPair(pointName));
  if (!control) return std::nullopt;
  return control->m_ControlFlags.testFlag(GpsControlFlag::NotUsed);
}

bool CurrentSetup::IsCalibrationPairFlagged(const QString& pointName) const {
  return IsPairLeftOut(pointName).value_or(false);
}

// Not the opposite of IsCalibrationPairFlagged: the defaults are chosen so that both are false for
// a point without a pair.
bool CurrentSetup::IsCalibrationPairUnflagged(const QString& pointName) const {
  return !IsPairLeftOut(pointName).value_or(true);
}

ResectionEngineV2& CurrentSetup::EnsureResectionEngine() {
  return EnsureSolver(m_resection);
}

// Pointers and references handed out earlier by GetResectionEngine or EnsureResectionEngine are
// invalid after this.
void CurrentSetup::DeleteResectionEngine() {
  m_resection.reset();
}

int CurrentSetup::GetResectionPointCount() const {
  return CountPoints(m_resection.get());
}

// Held apart from the resection solver, so preparing one leaves the observations of the other
// alone.
CMultiBacksightEngine& CurrentSetup::EnsureMultiBacksightEngine() {
  return EnsureSolver(m_multiBacksight);
}

void CurrentSetup::DeleteMultiBacksightEngine() {
  m_multiBacksight.reset();
}

int CurrentSetup::GetMultiBacksightCount() const {
  return CountPoints(m_multiBacksight.get());
}

}  // namespace corvane
