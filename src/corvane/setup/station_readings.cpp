/*
 * Puts the setup in force into one line of text and works out the readings at which the instrument
 * sees a position. GetCircleToLocation is the base: the zenith is added to its circle where both
 * ends have elevations, and the point and backsight functions lead back to it, except for a
 * backsight without a record, which uses the setup's own circle. An empty result means that the
 * reading cannot be given. ReduceShotForDisplay stands apart and sends a reduced shot to the
 * instrument's display.
 */
#include "corvane/setup/station_readings.h"

#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"
#include "rtk/antennas/antenna.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr TextId kNotSetUp{3200};
constexpr TextId kTwoDimensional{6290};
constexpr TextId kStationLabel{3199};
constexpr TextId kInstrumentHeightLabel{3413};
constexpr TextId kBacksightLabel{3252};
constexpr TextId kBacksightHeight{6832};
constexpr TextId kNoAntenna{1642};
constexpr TextId kAntennaHeight{1824};

constexpr int kAntennaDecimals = 3;

QString DescribeStationSetup(const CurrentSetup& setup, bool brief) {
  if (!setup.IsBacksightKnown()) return LoadResourceString(kNotSetUp);
  const bool hasHeights = !setup.IsHorizontalOnlySetup();
  const CPointRecord* backsight = setup.GetBacksightPoint();

  // A horizontal-only setup is marked as such at the front, and both heights are then left out of
  // the line.
  QString text = hasHeights ? QString() : LoadResourceString(kTwoDimensional) + u' ';
  text += LoadResourceString(kStationLabel) + setup.GetOccupiedPoint()->GetName();
  if (hasHeights)
    text +=
        LoadResourceString(kInstrumentHeightLabel) + FormatDistance3Decimals(setup.GetInstrumentHeight(), kWithUnit);
  text += LoadResourceString(kBacksightLabel);
  // A backsight without a point has no name to show, so the azimuth follows the label directly.
  if (backsight) text += backsight->GetName() + ", ";
  text += FormatAzimuth(setup.GetBacksightAzimuth());
  if (!brief && backsight && hasHeights && setup.HasBacksightTarget())
    text += ", " + LoadResourceString(kBacksightHeight) + u':' +
            FormatDistance3Decimals(setup.GetBacksightTargetHeight(), kWithUnit);
  return text;
}

}  // namespace

QString GetCurrentSetupText(const CurrentSetup& setup, bool brief) {
  const CSettings& settings = setup.Settings();
  if (settings.IsConventionalMode()) return DescribeStationSetup(setup, brief);
  // A mode that is neither conventional nor GNSS has no setup to describe and gives an empty text.
  if (settings.m_general.operatingMode != OperatingMode::Gnss) return {};
  CAntenna antenna;
  // The order matters: the receiver call fills the antenna that the last test looks at. The
  // setup's rover antenna only decides whether to ask; the height shown is the one the receiver
  // call gave.
  const bool antennaKnown = setup.GetGnssSetup().m_roverAntenna.IsSet() &&
                            rtkGetReceiverAntenna(rtkGetInstrument({}), antenna) == rtkReceiverError::Ok &&
                            antenna.IsSet();
  if (!antennaKnown) return LoadResourceString(kNoAntenna);
  return FormatResourceStringValue(kAntennaHeight, FormatLength(antenna.m_measuredHeight, kAntennaDecimals, kWithUnit),
                                   GetAntennaMeasureText(antenna, false));
}

std::optional<double> GetCircleToLocation(const CurrentSetup& setup, const CLocation& location) {
  const CPointRecord* station = setup.GetOccupiedPoint();
  if (!station) return std::nullopt;
  const Inverse line = station->GetGridLocation().InverseTo(location);
  const double backsightCircle = setup.GetBacksightCircle();
  const double backsightDirection = setup.GetBacksightAzimuth();
  // So close to the station the direction means nothing, and an unset backsight angle would give a
  // reading that looks real.
  if (line.distance < kLengthTolerance || !IsSet(backsightCircle) || !IsSet(backsightDirection)) return std::nullopt;
  // In degrees, a backsight at circle 20 and direction 90 puts a line at direction 150 at 20 + 90
  // - 150 = -40, which mod2PI brings to 320.
  return mod2PI(backsightCircle + backsightDirection - line.direction);
}

std::optional<double> GetCircleToPoint(const CurrentSetup& setup, const CPointRecord& point) {
  return GetCircleToLocation(setup, point.GetGridLocation());
}

std::optional<CircleAndZenith> GetCircleAndZenithToLocation(const CurrentSetup& setup, const CLocation& location,
                                                            bool useBacksightTarget) {
  const std::optional<double> circle = GetCircleToLocation(setup, location);
  if (!circle) return std::nullopt;
  // A circle was found, so there is an occupied point and it needs no second null test.
  const CLocation station = setup.GetOccupiedPoint()->GetGridLocation();
  if (!station.HasElevation() || !location.HasElevation()) return std::nullopt;

  const double targetHeight = useBacksightTarget ? setup.GetBacksightTargetHeight() : setup.GetTargetHeight();
  // The rise runs from the instrument's axis to the target, not from ground to ground: a point 2 m
  // higher, with a target at 1.5 and an instrument at 1.6, gives 1.9. A positive rise makes the
  // zenith less than a quarter turn, a negative one more.
  const double rise = location.z + ZeroIfUnset(targetHeight) - station.z - ZeroIfUnset(setup.GetInstrumentHeight());
  return CircleAndZenith{*circle, kHalfPi - ArcTangent2(rise, station.HorizontalDistanceTo(location))};
}

std::optional<CircleAndZenith> GetCircleAndZenithToPoint(const CurrentSetup& setup, const CPointRecord& point,
                                                         bool useBacksightTarget) {
  return GetCircleAndZenithToLocation(setup, point.GetGridLocation(), useBacksightTarget);
}

std::optional<CircleAndZenith> GetBacksightReadings(const CurrentSetup& setup) {
  if (!setup.BacksightRecordExists()) return CircleAndZenith{setup.GetBacksightCircle(), kHalfPi};
  const CPointRecord* backsight = setup.GetBacksightPoint();
  // The backsight's own target height is used, which may differ from that of the target being
  // measured. A record whose point is not found gives nothing.
  return backsight ? GetCircleAndZenithToPoint(setup, *backsight, true) : std::nullopt;
}

std::optional<CircleAndZenith> GetBacksightReadingsOrCircle(const CurrentSetup& setup) {
  // The full readings fail when an elevation is lacking, though the circle needs none, so it is
  // worked out again alone. Callers must test the zenith with IsSet before they use it.
  if (const auto readings = GetBacksightReadings(setup)) return readings;
  const CPointRecord* backsight = setup.GetBacksightPoint();
  const std::optional<double> circle = backsight ? GetCircleToPoint(setup, *backsight) : std::nullopt;
  if (!circle) return std::nullopt;
  return CircleAndZenith{*circle, kUnset};
}

bool ReduceShotForDisplay(const CurrentSetup& setup, CShotData shot, const CSmartTarget* target) {
  // The shot is a copy, so the reduction leaves the caller's own as it was measured. The display
  // is touched only once the reduction has succeeded.
  if (!setup.ReduceShot(shot, target)) return false;
  iSetDisplayMode_Shotdata(shot.m_horizontalAngle, shot.m_zenithAngle, shot.m_horizontalDistance,
                           shot.m_verticalDistance, shot.m_reducedSlopeDistance);
  return true;
}

}  // namespace corvane
