// What the station setup wizard puts into the job, and how it orients the instrument's circle.

#include <cmath>
#include <numbers>

#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/core/tolerances.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/traverse.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/ui/instrument_steps.h"
#include "corvane/setup/ui/remembered_setup.h"
#include "corvane/setup/ui/station_setup_wizard.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"

namespace corvane {
namespace {

constexpr TextId kBacksightHasNoDirection{2135};
constexpr TextId kCircleNotRead{3538};
constexpr TextId kCircleNotSet{3539};
constexpr TextId kStationLacksElevation{6289};
constexpr TextId kCircleIsNotTrueAzimuth{6779};

/// The coefficients of the job's curvature-and-refraction choice.
constexpr double kRefraction014 = 0.14;
constexpr double kRefraction02 = 0.2;

// An empty name means that no point was chosen, and is not looked up.
const CPointRecord* FindPoint(const JobHandle& job, const QString& name) {
  return name.isEmpty() ? nullptr : job.Document().GetPointDatabase().FindPointByName(name);
}

bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

// Always returns false, so that a check can end in "|| Refuse(...)" and report and fail in one
// expression.
bool Refuse(TextId text, MessageStyle style = MessageStyle::Ok) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(text, style);
  return false;
}

// With no correction chosen the block's coefficient and flags stay untouched. Otherwise the
// coefficient is set and both flags go on together.
void SetCurvature(StationSetupParameterBlock& block) {
  switch (GetSettings().GetEarthCurvatureRefraction()) {
    case CurvatureRefraction::None:
      return;
    case CurvatureRefraction::Coefficient014:
      block.m_refractionCoefficient = kRefraction014;
      break;
    case CurvatureRefraction::Coefficient02:
      block.m_refractionCoefficient = kRefraction02;
      break;
  }
  block.m_flags |= SetupFlag::EarthCurvature | SetupFlag::Refraction;
}

// Points are compared by address, so both must come from the same point database. An empty
// traverse ends on no point.
bool TraverseEndsOn(const CTraverse& traverse, const CPointRecord& point) {
  return !traverse.Stations().empty() && traverse.Stations().back().m_occupiedPoint == &point;
}

/// A setup on another point than the one in force starts the current traverse anew from its station. A traverse
/// step only makes sure that the traverse reaches the station it leaves: its caller appends the new station once
/// the wizard has ended with the setup made.
void FollowTraverse(CTraverse& traverse, const CPointRecord& station, const CPointRecord* inForce,
                    const CPointRecord* stepFrom) {
  const CPointRecord* start = stepFrom ? stepFrom : &station;
  // Say the traverse is A, B and B is in force. A plain setup on C clears it and leaves only C. A
  // step leaving B keeps A, B, while a step leaving D clears it and starts from D. With no setup
  // in force, a plain setup clears nothing.
  if (stepFrom ? !TraverseEndsOn(traverse, *stepFrom) : inForce && inForce != &station) traverse.RemoveAllStations();
  // Also keeps a repeated setup on the last station from adding that station twice.
  if (!TraverseEndsOn(traverse, *start)) traverse.AddStation(*start);
}

}  // namespace

// Empty when either point is missing or when their positions give no direction.
std::optional<double> CStationSetupWizard::BacksightDirection() const {
  const CPointRecord* station = FindPoint(m_job, m_occupiedName);
  const CPointRecord* backsight = FindPoint(m_job, m_backsightName);
  if (!station || !backsight) return std::nullopt;
  const double direction = station->GetGridLocation().InverseTo(backsight->GetGridLocation()).direction;
  return IsSet(direction) ? std::optional(mod2PI(direction)) : std::nullopt;
}

// A setup without a backsight point works with an entered azimuth and has no geometry to check.
bool CStationSetupWizard::CheckBacksightGeometry() const {
  return m_backsightName.isEmpty() || BacksightDirection() || Refuse(kBacksightHasNoDirection);
}

// Passes at once when true azimuths are off. Otherwise the circle value held in the wizard must
// equal the backsight's azimuth to within one arc second, so that value has to be set before the
// call.
bool CStationSetupWizard::CheckTrueAzimuth() const {
  if (!GetSettings().m_surveying.trueAz) return true;
  const double direction = m_backsightName.isEmpty() ? m_backsightAzimuth : BacksightDirection().value_or(kUnset);
  const double azimuth = mod2PI(DirectionToAzimuthRadians(direction));
  // The remainder measures the difference the short way round. An azimuth of 359°59'59.8" and a
  // circle of 0°00'00.2" differ by 0.4" and agree, where a plain subtraction would give nearly a
  // full turn. An unset direction never agrees.
  const bool agrees =
      IsSet(direction) && std::abs(std::remainder(azimuth - m_backsightCircle, 2 * std::numbers::pi)) <= kOneArcSecond;
  return agrees || Refuse(kCircleIsNotTrueAzimuth, MessageStyle::Error);
}

// Fills what does not depend on the backsight; StoreSetup adds the circle, backsight, engines and
// target.
StationSetupParameterBlock CStationSetupWizard::MakeParameterBlock() const {
  StationSetupParameterBlock block;
  block.m_flags.setFlag(SetupFlag::HorizontalOnly, m_horizontalOnly);
  SetCurvature(block);
  block.m_flags.setFlag(SetupFlag::TrueAzimuth, GetSettings().m_surveying.trueAz);
  block.m_occupiedPointName = m_occupiedName;
  block.m_instrumentName = iGetActiveInstrumentName();
  block.m_instrumentHeight = HeightOfInstrument(m_instrumentHeight);
  // The weather of the PPM page is booked with the setup when the page asks for that.
  if (GetSettings().m_surveying.promptForPpmInStationSetupWizard && m_bookPpm) {
    block.m_ppm.SetTemperature(m_ppmValues.m_airTemperature, m_ppmValues.m_temperatureUnit);
    block.m_ppm.SetPressure(m_ppmValues.m_airPressure, m_ppmValues.m_pressureUnit);
    // The flag tells whether the program itself applies the PPM value.
    block.m_ppm.SetPpm(m_ppmValues.m_ppm, m_ppmValues.m_state == PpmState::AppliedByProgram);
  }
  return block;
}

void CStationSetupWizard::SendPpm() const {
  if (!GetSettings().m_surveying.promptForPpmInStationSetupWizard) return;
  // Only the weather remembered for the instrument's next PPM page: the setup books its own PPM, and a file not
  // saved loses nothing of the job.
  iSetPpmValues(iGetInstrument(), m_ppmValues);
}

// The common end of each way to make a setup. Up to ApplyStationSetup it only gathers values and
// sends the PPM; the traverse, the remembered choices and the wizard's stored mark change only
// after that call has succeeded.
bool CStationSetupWizard::StoreSetup() {
  const CWaitCursor wait;
  const CPointRecord* station = FindPoint(m_job, m_occupiedName);
  if (!station) {
    PlayFeedbackSound(FeedbackSound::Error);
    return false;
  }

  CurrentSetup& setup = m_job.Setup();
  // Read before the new setup is applied, because FollowTraverse compares the earlier station with
  // the new one.
  const CPointRecord* inForce = setup.GetOccupiedPoint();
  StationSetupParameterBlock block = MakeParameterBlock();
  // Both flags come from observations held by the current setup, so its engines must still be
  // there when this runs.
  block.m_flags.setFlag(SetupFlag::Resection, setup.HasResectionObservations());
  block.m_flags.setFlag(SetupFlag::MultipleBacksights, setup.HasMultiBacksightObservations());
  SendPpm();
  block.m_instrumentCircle = m_backsightCircle;
  block.m_resection = setup.GetResectionEngine();
  block.m_multiBacksight = setup.GetMultiBacksightEngine();
  // An empty backsight name means the direction is the entered azimuth; otherwise it follows from
  // the named point.
  if (m_backsightName.isEmpty()) {
    block.SetBacksightAzimuth(m_backsightAzimuth);
  } else {
    block.SetBacksightPointName(m_backsightName);
  }
  // A target of its own needs a backsight point; with an azimuth alone the choice is ignored.
  const bool ownTarget = m_useBacksightTarget && !m_backsightName.isEmpty();
  if (ownTarget) block.m_target = setup.GetTargetStore().FindByName(m_backsightTargetName);
  if (!setup.ApplyStationSetup(block)) return false;
  // Only a setup that was made moves the traverse on.
  FollowTraverse(m_job.Traverse(), *station, inForce,
                 m_mode == StationSetupMode::OnGivenPoint ? FindPoint(m_job, m_stationLeft) : nullptr);
  // The remote elevation is linked only while the setup still stands on the point it was measured
  // for. The result is ignored: the setup is already made and stays valid without the link.
  if (m_remoteElevationId && m_remoteElevationPoint == m_occupiedName)
    std::ignore = JobRepetitionRecords(m_job.Document()).SetRemoteElevationSetup(m_remoteElevationId);

  SetupChoices& remembered = RememberedSetupChoices();
  // Relies on the order of the enumerators: types after NewPoint are not remembered.
  if (m_backsightType <= BacksightType::NewPoint) remembered.lastBacksightType = static_cast<int>(m_backsightType);
  if (ownTarget) {
    setup.SetBacksightTarget(m_backsightTargetName);
    // The screens that show the target refresh their rows.
    PostInstrumentMessage(InstrumentEvent::TargetChanged, setup.GetCurrentTargetType());
  } else {
    setup.ClearBacksightTarget();
  }
  // LastUsed only refers to an earlier choice, so remembering it would lose the type it stands
  // for.
  if (m_setupType != SetupType::LastUsed) remembered.lastSetupType = static_cast<int>(m_setupType);
  // Shots per set and reverse option have a meaning only for setups with sets of observations, so
  // other setups leave the remembered values alone.
  if (block.m_flags.testAnyFlags(SetupFlag::Resection | SetupFlag::MultipleBacksights)) {
    remembered.resectionShotsPerSet = m_shotsPerSet;
    remembered.resectionReverseShotOption = m_reverseOption;
  }
  m_setupChanged = m_setupStored = true;
  return true;
}

// Sets the circle to the value held in the wizard, then stores. Every check comes before the
// instrument is touched, so a refused setup leaves the circle as it was.
bool CStationSetupWizard::SetCircleAndStore() {
  if (Can(InstCaps::CircleCannotBeSet)) return Refuse(kCircleNotSet);
  if (!CheckBacksightGeometry() || !CheckTrueAzimuth()) return false;
  // Keyed-in readings have no circle to turn, so the setup is stored with the value as entered.
  if (!Can(InstCaps::KeyedIn)) {
    const CWaitCursor wait;
    if (!IsInstrumentFace1()) return false;
    if (!iSetCircle(iGetInstrument(), m_backsightCircle)) return Refuse(kCircleNotSet);
  }
  m_setupChanged = true;
  PlayFeedbackSound(FeedbackSound::Success);
  if (!StoreSetup()) return false;
  m_backsightDone = true;
  return true;
}

// The counterpart of SetCircleAndStore: the circle stays as it is and its reading becomes the
// backsight circle. Keyed-in readings offer nothing to read, so that case fails without a message.
bool CStationSetupWizard::ReadCircleAndStore() {
  if (Can(InstCaps::KeyedIn) || !CheckBacksightGeometry()) return false;
  {
    const CWaitCursor wait;
    if (!IsInstrumentFace1()) return false;
    const std::optional<double> circle = iGetCircle(iGetInstrument());
    if (!circle) {
      MessageBoxById(kCircleNotRead);
      return false;
    }
    m_backsightCircle = *circle;
  }
  // Can only be checked now, because it tests the reading just taken. The block above has ended,
  // and with it the wait cursor, before this may show a message.
  if (!CheckTrueAzimuth()) return false;
  m_setupChanged = true;
  PlayFeedbackSound(FeedbackSound::Success);
  if (!StoreSetup()) return false;
  m_backsightDone = true;
  return true;
}

// Expects the occupied name to be set, and returns false without a message when it names no point.
bool CStationSetupWizard::CheckOccupiedPoint() {
  const CPointRecord* station = FindPoint(m_job, m_occupiedName);
  if (!station) return false;
  // Without an elevation of its own the station's distances are reduced at the scale's reference.
  if (m_horizontalOnly) return EnsureScaleReference(m_job);
  if (station->Has3DPosition()) return true;
  if (MessageBoxByIdType(kStationLacksElevation, MessageStyle::YesNo) != DialogResult::Yes) return false;
  // The user accepted a setup without elevation; MakeParameterBlock turns this into the
  // HorizontalOnly flag.
  m_horizontalOnly = true;
  return true;
}

}  // namespace corvane
