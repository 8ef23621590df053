/*
 * Describes the current setup in words and works out what the instrument should read when it
 * points at a location. GetCircleToLocation is the base: the zenith functions add heights to its
 * circle, and the backsight functions apply them to the backsight point. An empty result means
 * that the setup or the coordinates do not allow an answer. The setup is fetched afresh for each
 * question, so a change made by the wizard shows at once.
 */
#include "corvane/format/setup_helpers.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "rtk/antennas/antenna.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr TextId kNoStationSetup{3261};
constexpr TextId kSetUpNow{1150};
constexpr TextId kNotNow{3080};
constexpr TextId kNotSetUp{3200};
constexpr TextId kTwoDimensional{6290};
constexpr TextId kStationLabel{3199};
constexpr TextId kInstrumentHeightLabel{3413};
constexpr TextId kBacksightLabel{3252};
constexpr TextId kBacksightHeight{6832};
constexpr TextId kNoAntenna{1642};
constexpr TextId kAntennaHeight{1824};

constexpr int kAntennaDecimals = 3;

// Needs an open job, since the document pointer is used without a test. ReduceShotForDisplay does
// its own test instead of coming through here.
const CurrentSetup& Setup() {
  return GetJobDocument()->GetCurrentSetup();
}

QString DescribeStationSetup(const CurrentSetup& setup, bool brief) {
  // Everything below relies on this check, including the occupied point, whose name is read
  // without a null test.
  if (!setup.IsBacksightKnown()) return LoadResourceString(kNotSetUp);
  const bool hasHeights = !setup.IsHorizontalOnlySetup();
  const CPointRecord* backsight = setup.GetBacksightPoint();

  QString text = hasHeights ? QString() : LoadResourceString(kTwoDimensional) + u' ';
  text += LoadResourceString(kStationLabel) + setup.GetOccupiedPoint()->GetName();
  if (hasHeights)
    text += LoadResourceString(kInstrumentHeightLabel) + FormatDistance3Decimals(setup.GetInstrumentHeight());
  text += LoadResourceString(kBacksightLabel);
  // A setup may know its backsight by azimuth alone; then there is no point to name and the
  // azimuth stands by itself.
  if (backsight) text += backsight->GetName() + ", ";
  text += FormatAzimuth(setup.GetBacksightAzimuth());
  if (!brief && backsight && hasHeights && setup.HasBacksightTarget())
    text +=
        ", " + LoadResourceString(kBacksightHeight) + u':' + FormatDistance3Decimals(setup.GetBacksightTargetHeight());
  return text;
}

}  // namespace

bool RunStationSetupIfNeeded() {
  if (Setup().IsBacksightKnown()) return true;
  if (AskYesNo(LoadResourceString(kNoStationSetup), LoadResourceString(kSetUpNow), LoadResourceString(kNotNow)))
    GetJobDocument()->GetScreens().RunStationSetupWizard();
  // The setup is asked again instead of trusting the answer, because the wizard may end without a
  // known backsight.
  return Setup().IsBacksightKnown();
}

QString GetCurrentSetupText(bool brief) {
  if (GetSettings().IsConventionalMode()) return DescribeStationSetup(Setup(), brief);
  if (GetSettings().m_general.operatingMode != OperatingMode::Gnss) return {};
  CAntenna antenna;
  // The order matters: rtkGetReceiverAntenna has to fill `antenna` before its IsSet() is tested,
  // and the receiver is not asked while the setup has no rover antenna.
  const bool antennaKnown = Setup().GetGnssSetup().m_roverAntenna.IsSet() &&
                            rtkGetReceiverAntenna(rtkGetInstrument({}), antenna) == rtkReceiverError::Ok &&
                            antenna.IsSet();
  if (!antennaKnown) return LoadResourceString(kNoAntenna);
  return FormatResourceStringValue(kAntennaHeight, FormatDistanceDecimals(antenna.m_measuredHeight, kAntennaDecimals),
                                   GetAntennaMeasureText(antenna, false));
}

std::optional<double> GetCircleToLocation(const CLocation& location) {
  const CPointRecord* station = Setup().GetOccupiedPoint();
  if (!station) return std::nullopt;
  const Inverse line = station->GetGridLocation().InverseTo(location);
  const double backsightCircle = Setup().GetBacksightCircle();
  const double backsightDirection = Setup().GetBacksightAzimuth();
  // A location practically on top of the station has no usable direction, so it gets no circle.
  if (line.distance < kLengthTolerance || !IsSet(backsightCircle) || !IsSet(backsightDirection)) return std::nullopt;
  // Directions are subtracted because they grow against the circle. With the backsight at circle
  // 0° and direction 90°, a line at direction 0° reads 90°, and one at 120° gives -30°, which
  // mod2PI brings to 330°.
  return mod2PI(backsightCircle + backsightDirection - line.direction);
}

std::optional<double> GetCircleToPoint(const CPointRecord& point) {
  return GetCircleToLocation(point.GetGridLocation());
}

std::optional<CircleAndZenith> GetCircleAndZenithToLocation(const CLocation& location, bool useBacksightTarget) {
  const std::optional<double> circle = GetCircleToLocation(location);
  if (!circle) return std::nullopt;
  // The occupied point can't be null here, since a circle was found from it.
  const CLocation station = Setup().GetOccupiedPoint()->GetGridLocation();
  if (!station.HasElevation() || !location.HasElevation()) return std::nullopt;

  const double targetHeight = useBacksightTarget ? Setup().GetBacksightTargetHeight() : Setup().GetTargetHeight();
  // The rise runs from the instrument's axis to the target, not from ground to ground. From 100 to
  // 102 with a target of 2.0 and an instrument height of 1.5 it is 2.5; over a distance of 2.5 the
  // zenith angle is 45°. Unset heights count as zero.
  const double rise = location.z + ZeroIfUnset(targetHeight) - station.z - ZeroIfUnset(Setup().GetInstrumentHeight());
  return CircleAndZenith{*circle, kHalfPi - ArcTangent2(rise, station.HorizontalDistanceTo(location))};
}

std::optional<CircleAndZenith> GetCircleAndZenithToPoint(const CPointRecord& point, bool useBacksightTarget) {
  return GetCircleAndZenithToLocation(point.GetGridLocation(), useBacksightTarget);
}

std::optional<CircleAndZenith> GetBacksightReadings() {
  // Without a backsight record the stored circle is returned with a level sight. It is not tested,
  // so it may be unset.
  if (!Setup().BacksightRecordExists()) return CircleAndZenith{Setup().GetBacksightCircle(), kHalfPi};
  const CPointRecord* backsight = Setup().GetBacksightPoint();
  return backsight ? GetCircleAndZenithToPoint(*backsight, true) : std::nullopt;
}

std::optional<CircleAndZenith> GetBacksightReadingsOrCircle() {
  // Falls back to a circle alone when the full readings fail, for example for lack of an
  // elevation. The zenith angle is then kUnset, which callers must check before using it.
  if (const auto readings = GetBacksightReadings()) return readings;
  const CPointRecord* backsight = Setup().GetBacksightPoint();
  const std::optional<double> circle = backsight ? GetCircleToPoint(*backsight) : std::nullopt;
  if (!circle) return std::nullopt;
  return CircleAndZenith{*circle, kUnset};
}

// The shot is taken by value, so reducing it leaves the caller's shot as it was. The display is
// touched only after a successful reduction.
bool ReduceShotForDisplay(CShotData shot, const CSmartTarget* target) {
  const CCorvaneDoc* job = GetJobDocument();
  if (!job || !job->GetCurrentSetup().ReduceShot(shot, target)) return false;
  iSetDisplayMode_Shotdata(shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_horizontalDistance,
                           shot.m_verticalDistance, shot.m_reducedSlopeDistance);
  return true;
}

}  // namespace corvane
