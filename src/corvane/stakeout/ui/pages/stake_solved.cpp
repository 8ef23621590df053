/*
 * Works out where to turn the instrument and how far the design location lies from the station,
 * and shows it as text. RefreshSolution drives the page: it computes the solution, lets guidance
 * from a measured rod replace the values, then loads the controls and redraws the map.
 * OrientCircle starts from the computed turn angle and changes the instrument's circle, the stored
 * station setup and the page's values, in that order, so that the design direction reads zero. The
 * derived pages change where Next leads, draw the line and offset, and on Back undo the station
 * step held in the memory of the run.
 */
#include "corvane/stakeout/ui/pages/stake_solved.h"

#include <cmath>
#include <memory>
#include <utility>

#include "corvane/core/tolerances.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/stake_guidance.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/pages/skew_line.h"
#include "corvane/stakeout/ui/wizard/stake_gun.h"
#include "corvane/stakeout/wizard/stake_measurement.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "instruments/shot_data.h"
#include "platform/color.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

/// The distances to turn to name their unit.
constexpr TextForm kReadOut{.withUnit = true};
constexpr ControlId kHorizontalDistance{401};
constexpr ControlId kHorizontalDistanceCaption{1545};
constexpr ControlId kVerticalDistance{557};
constexpr ControlId kTurnAngle{323};
constexpr ControlId kTurnAngleCaption{3793};
constexpr ControlId kZenith{880};
constexpr ControlId kZenithCaption{128};
constexpr ControlId kVerticalDistanceCaption{298};
constexpr ControlId kSetupText{465};
constexpr ControlId kOrientCircle{696};
constexpr ControlId kCircleResidual{906};
constexpr ControlId kCircleResidualIcon{3604};
constexpr ControlId kSpareIndicator{3570};
constexpr ControlId kSpareIndicatorIcon{3600};
constexpr ControlId kMeasuredHeading{1481};
constexpr ControlId kMeasuredClock{1484};
constexpr ControlId kMeasuredDistance{1485};

constexpr TextId kHorizontalDistanceText{1699};
constexpr TextId kGroundDistanceCaption{7604};
constexpr TextId kRangefinderHasNoCircle{2084};
constexpr TextId kAskToReorient{2976};
constexpr TextId kReorienting{6461};
constexpr TextId kCircleNotRead{3538};
constexpr TextId kCircleNotSet{3539};
constexpr TextId kCircleCheckFailed{6462};

constexpr auto kCircleSettles = std::chrono::milliseconds(1500);
/// A circle that reads back further from the value set is not to be trusted.
constexpr double kCircleCheck = 5 * kOneArcSecond;

constexpr ColorRef kOffsetLineColour = MakeColor(0, 0, 0);
constexpr ColorRef kLineColour = MakeColor(255, 0, 0);
constexpr ColorRef kBaseLineColour = MakeColor(192, 192, 192);
constexpr IconId kDesignSymbol{237};

// Asks the instrument active at the moment of the call, so nothing is remembered from one
// instrument to the next.
bool Can(InstCaps capability) {
  return iGetCaps(iGetInstrument(), capability) != 0;
}

}  // namespace

CStakeSolved::CStakeSolved() : CStakeSolutionBaseClass(kPageId) {
  OnClick(kOrientCircle, [this] { OrientCircle(); });
}

void CStakeSolved::DoDataExchange(CDataExchange& dx) {
  CStakeSolutionBaseClass::DoDataExchange(dx);
  DDX_Text(dx, kHorizontalDistance, m_horizontalDistance);
  DDX_Text(dx, kHorizontalDistanceCaption, m_horizontalDistanceCaption);
  DDX_Text(dx, kVerticalDistance, m_verticalDistance);
  DDX_Text(dx, kTurnAngle, m_turnAngle);
  DDX_Text(dx, kZenith, m_zenith);
  DDX_Text(dx, kSetupText, m_setupText);
}

void CStakeSolved::OnInitDialog() {
  CStakeSolutionBaseClass::OnInitDialog();
  // An instrument that turns itself has no need to have its circle zeroed on the design.
  if (Can(InstCaps::CanTurn)) ShowDlgItem(kOrientCircle, false);
  ShowDlgItems({kCircleResidual, kCircleResidualIcon, kSpareIndicator, kSpareIndicatorIcon, kMeasuredHeading,
                kMeasuredClock, kMeasuredDistance},
               false);
}

PageChoice CStakeSolved::OnWizardNext() {
  return PageChoice{CStakeGun::kPageId};
}

// Everything is set to unset first, so that leaving early without a station or a design position
// cannot show the values of an earlier target.
void CStakeSolved::ComputeStakeSolution() {
  m_solution = {};
  m_turnAngle = m_zenith = m_horizontalDistance = m_verticalDistance = FormatUnset();
  m_horizontalDistanceCaption = LoadResourceString(kHorizontalDistanceText);
  const std::optional<StakeStation> station = GetStakeStation(Job().Setup());
  if (!station || !m_designLocation.HasPosition()) return;
  const StakeTurnValues values = ComputeSightedTurnValues(Job().Setup(), *station, m_designLocation);
  // The solution keeps the grid distance; only the text below is scaled. With a grid distance of
  // 100.000 that is 100.020 on the ground, the page shows 100.020 under the ground caption while
  // GetSolution() still gives 100.000.
  m_solution = {.turnAngle = values.horizontalAngle,
                .zenith = values.zenith,
                .horizontalDistance = values.horizontalDistance,
                .verticalDistance = values.verticalDistance};
  m_turnAngle = FormatAngle(values.horizontalAngle, kSettingsDecimals);
  const bool vertical = IsSet(values.verticalDistance);
  // Where the grid is scaled, the distance that the instrument will measure on the ground, and said to be so.
  const CurrentSetup& setup = Job().Setup();
  // Without elevations the scaling is done for a height difference of 0. If there is no scaling,
  // or it gives no result, the grid distance and its usual caption stay.
  const std::optional<double> ground =
      setup.GetGridScaling()
          ? setup.GridToGroundAtStation(values.horizontalDistance, vertical ? values.verticalDistance : 0, true)
          : std::nullopt;
  m_horizontalDistance = FormatDistance(ground.value_or(values.horizontalDistance), kReadOut);
  if (ground) m_horizontalDistanceCaption = LoadResourceString(kGroundDistanceCaption);
  m_verticalDistance = vertical ? FormatVerticalDistance(values.verticalDistance, kReadOut) : FormatUnset();
  // A zenith angle means nothing without a height difference, so both are shown as unset together.
  m_zenith = vertical ? FormatAngle(values.zenith, kSettingsDecimals) : FormatUnset();
}

void CStakeSolved::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(Job().Setup(), false);
}

void CStakeSolved::RefreshSolution() {
  ShowDesignTexts();
  ComputeStakeSolution();
  RefreshSetupText();
  const bool measured = UpdateMeasuredSummary();
  // The guidance from the rod takes the place of the values, captions and all.
  ShowDlgItems({kTurnAngle, kZenith, kHorizontalDistance, kVerticalDistance, kTurnAngleCaption, kZenithCaption,
                kHorizontalDistanceCaption, kVerticalDistanceCaption},
               !measured);
  // Without a window the texts are computed all the same, but there are no controls to load and no
  // map to draw.
  if (GetHandle() == WindowHandle::None) return;
  LoadControls();
  RefreshMap();
}

// Clears the station setup at once but defers closing the wizard, because this runs inside a
// handler of one of the wizard's own pages, which must return first.
void CStakeSolved::AbandonSetup(TextId reason) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxById(reason);
  Job().Setup().ClearStationSetup();
  if (CWizardCE* wizard = GetWizard()) wizard->Defer([wizard] { wizard->EndDialog(DialogResult::Cancel); });
}

// Shifts the circle so that the design direction reads zero. Up to the call that sets the circle,
// a failure just returns and the old setup stays valid; from that call on, circle and setup may
// disagree, so each failure goes through AbandonSetup.
void CStakeSolved::OrientCircle() {
  if (Can(InstCaps::CircleCannotBeSet)) {
    MessageBoxById(kRangefinderHasNoCircle);
    return;
  }
  CStakeWizardBaseClass* wizard = GetStakeWizard();
  if (!wizard) return;
  const std::optional<StakeStation> station = GetStakeStation(wizard->Job().Setup());
  if (!station || !IsSet(m_solution.turnAngle)) return;
  // The flag is set by the first reorientation that succeeds, so the question is not asked again
  // for later ones in the same wizard.
  if (!wizard->m_forgetSetupOnClose) {
    PlayFeedbackSound(FeedbackSound::KeyClick);
    if (MessageBoxByIdType(kAskToReorient, MessageStyle::YesNo | MessageStyle::Warning) != DialogResult::Yes) return;
  }
  // With a backsight circle of 90° and a design direction reading 30°, the new backsight circle is
  // 60° and the design reads 0. A backsight of 10° gives -20°, which wraps to 340°.
  const double newBacksightCircle = mod2PI(station->backsightCircle - m_solution.turnAngle);
  double residual = 0;
  // With a keyed-in instrument there is no circle to set or check; only the stored setup turns,
  // and the residual stays 0.
  if (!Can(InstCaps::KeyedIn)) {
    std::unique_ptr<CWaitDialog> wait = std::make_unique<CWaitDialog>(kReorienting);
    const InstrumentHandle instrument = iGetInstrument();
    const std::optional<double> reading = iGetCircle(instrument);
    if (!reading) {
      wait.reset();
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxById(kCircleNotRead);
      return;
    }
    // Moves the present reading by the same amount as the backsight, so the telescope need not
    // point exactly at the design. In the example of 90° to 60°, a reading of 32° is set to 2°.
    double value = mod2PI(*reading + newBacksightCircle - station->backsightCircle);
    // A value less than a second short of the full circle, such as 359°59'59.5", is set as plain
    // 0.
    if (kTwoPi - value < kOneArcSecond) value = 0;
    if (!iSetCircle(instrument, value)) {
      wait.reset();
      return AbandonSetup(kCircleNotSet);
    }
    // The circle gets time to settle, or the check could read it too early.
    Clock::Sleep(kCircleSettles);
    const std::optional<double> readBack = iGetCircle(instrument);
    wait.reset();
    if (!readBack) return AbandonSetup(kCircleCheckFailed);
    double read = *readBack;
    double set = value;
    // A plain difference would fail across zero: 359°59'59" read against 0 set is one second off,
    // not almost a full circle.
    AlignAnglePair(read, set);
    residual = std::abs(read - set);
    // A difference of 4" is accepted and shown as the residual; 6" gives up the setup.
    if (residual > kCircleCheck) return AbandonSetup(kCircleCheckFailed);
  }
  // Only a circle that passed its check reaches the stored setup, which then takes the same new
  // backsight value.
  if (!wizard->Job().Setup().ReorientStationSetup(newBacksightCircle)) return AbandonSetup(kCircleNotSet);
  wizard->m_forgetSetupOnClose = true;
  wizard->m_reorientedSetup = wizard->Job().Setup().GetStationSetupRecordId();
  // A rod measured before on the old circle is told from where it stood.
  TurnMeasuredShot(newBacksightCircle - station->backsightCircle);
  // The circle now reads zero towards the design, so zeroing it again turns nothing.
  m_solution.turnAngle = 0;
  // Shows what the circle is really off by, not the zero just stored: 2" of residual appears as a
  // turn of 2".
  m_turnAngle = FormatAngle(residual, kSettingsDecimals);
  // Written straight to the controls, because a full RefreshSolution() would compute the turn
  // angle anew and replace the residual.
  SetDlgItemText(kTurnAngle, m_turnAngle);
  SetDlgItemText(kCircleResidual, m_turnAngle);
  RefreshSetupText();
  SetDlgItemText(kSetupText, m_setupText);
}

void CStakeSolved::DrawTargetOffLine(const CPolyRecord& line, const CLocation& linePoint) {
  CMiniPreviewMapCtrl& map = GetMap();
  if (m_designLocation.HasPosition()) {
    // Where the two points coincide horizontally the offset has no length and no direction, so
    // only the symbol is drawn.
    if (linePoint.HasPosition() && !linePoint.HorizontalEquals(m_designLocation)) {
      map.AddPreviewLine(std::make_unique<CLineSegment>(linePoint, m_designLocation), kOffsetLineColour, 1);
    }
    map.AddPreviewLocation(m_designLocation, kDesignSymbol);
  }
  map.AddPreviewSet(line, kLineColour, 2);
}

// The measuring page of this wizard has an id of its own, so the page order leads there instead of
// the id that the base class names.
PageChoice CStakePointSolved::OnWizardNext() {
  return kAdjacentPage;
}

// With stations from 0 to 100 at an interval of 20, picking 40 and stepping on makes 60 the next
// station; this puts 40 back. The flag is cleared by the first call, even where the values allow
// no step, so a second call changes nothing.
void StepStationBack() {
  StationSteppingValues& stepping = StakeMemoryOfTheRun().stationStepping;
  if (!std::exchange(stepping.steppedOn, false)) return;
  if (IsSet(stepping.startStation) && IsSet(stepping.endStation) && IsSet(stepping.interval) &&
      stepping.endStation - stepping.startStation >= stepping.interval) {
    stepping.nextStation = stepping.pickedStation;
  }
}

PageChoice CStakeSolvedStationAndOffset::OnWizardBack() {
  // Done before the base class handles Back, so that the picked station is already restored when
  // the page is left.
  StepStationBack();
  return CStakeSolved::OnWizardBack();
}

void CStakeSolvedStationAndOffset::RefreshMap() {
  CMiniPreviewMapCtrl& map = GetMap();
  map.ClearPreviewAndRedraw(true);
  const auto* wizard = dynamic_cast<const CStakeWizardOffsetBaseClass*>(GetStakeWizard());
  // The map has been cleared by now, so with another kind of wizard or without a design it stays
  // empty.
  if (!wizard || (!m_designPoint && !m_designLocation.HasPosition())) return;
  DrawStationSetupOnMap(map, true);
  const CPointDatabase& points = wizard->Job().Document().GetPointDatabase();
  for (const QString& name : {wizard->m_startReferenceName, wizard->m_endReferenceName}) {
    // Empty names and names no longer in the database are passed over; the rest of the map is
    // still drawn.
    if (CPointRecord* point = name.isEmpty() ? nullptr : points.FindPointByName(name)) map.AddPreviewPoint(*point);
  }
  DrawTargetOffLine(wizard->m_line, wizard->m_offsetBase);
  const SkewLineMemory& skew = GetSkewLineMemory();
  if (skew.valid && skew.savedBaseLine.GetPointCount() > 0) map.AddPreviewSet(skew.savedBaseLine, kBaseLineColour, 2);
  // Comes last, since the extents must take in everything added above.
  map.ZoomToPreviewExtents(false);
}

}  // namespace corvane
