/*
 * Carries the Q-Series settings between memory and two stored forms. One is a section of named
 * values, where a missing entry has a fallback, so entries may stand in any order. The other is a
 * byte stream without names, where position alone says which value is which, so its writer and
 * reader must change together. The two forms do not hold the same values: the unlock code and the
 * circle adjustment go only into the section.
 */
#include "instruments/drivers/robotic/qseries_settings.h"

#include "platform/files/bytes.h"

namespace instruments {
namespace {

// These strings are the names under which values already stored are found. Changing one makes Load
// miss the old entry and take its fallback instead.
constexpr auto kUnlockCodeKey = "UnlockCode";
constexpr auto kCircleAdjustmentKey = "CircleAdjustment";
constexpr auto kRadioChannelKey = "RadioChannel";
constexpr auto kRadioNetworkKey = "RadioNetworkId";
constexpr auto kLinkTypeKey = "LinkType";

// The stored number is the position of the choice, not the instrument's own code: the driver turns
// 0, 1 and 2 into measurement modes 1, 3 and 2.
constexpr auto kEdmModeKey = "EdmMode";
constexpr auto kFace2BacklightKey = "Face2BacklightOn";
constexpr auto kReticleBrightnessKey = "ReticleBrightness";
constexpr auto kTargetTypeKey = "TargetType";
constexpr auto kTrackLightOnKey = "TrackLightOn";
constexpr auto kTrackLightSpeedKey = "TrackLightSpeed";

constexpr auto kLaserPointerKey = "LaserPointerOn";
constexpr auto kMaximumDistanceKey = "MaximumDistance";
constexpr auto kMinimumDistanceKey = "MinimumDistance";
constexpr auto kStandardDeviationKey = "StandardDeviation2";
constexpr auto kWeakSignalKey = "WeakSignalCompensationOn";

constexpr auto kAutoSearchKey = "AutosearchOn";
// Stored in the negative: 1 here means that the driver's search settings have snapping switched
// off.
constexpr auto kSnapToTargetOffKey = "SnapToTargetOff";
constexpr auto kHorizontalRangeKey = "HorizontalSearchRange";
constexpr auto kVerticalRangeKey = "VerticalSearchRange";
// A choice, not a time: the driver turns 0, 1, 2 and 3 into 1, 1000, 2000 and 3000 milliseconds,
// and any other number into 0.
constexpr auto kLostTrackTimeKey = "LostTrackTime";
constexpr auto kServoKnobSpeedKey = "ServoKnobSpeed";

// Flags travel as whole 32-bit integers, so reading one as a single byte would shift everything
// after it. Any value but zero counts as on.
bool ReadFlag(ByteReader& in) {
  return in.Read<std::int32_t>() != 0;
}

void WriteInts(ByteWriter& out, std::initializer_list<int> values) {
  for (const int value : values) out.Write<std::int32_t>(value);
}

}  // namespace

// Starts from a copy of the current settings and overlays what the section holds. Numbers are
// taken as stored, without a range check; the driver decides what an unknown choice means, so a
// target type of 7, for example, ends as the prism mode.
QSeriesSettings QSeriesSettings::Load(const InstrumentSection& section, const QSeriesSettings& current) {
  QSeriesSettings settings = current;
  QSeriesLinkSettings& link = settings.m_link;
  // The link values fall back to fixed defaults, not to the current ones: with a current radio
  // channel of 5 and no entry in the section, the result is channel 1. The groups below keep their
  // current value in that case.
  link.m_unlockCode = static_cast<std::uint32_t>(section.GetInt(kUnlockCodeKey, 0));
  link.m_circleAdjustment = section.GetDouble(kCircleAdjustmentKey, 0);
  link.m_radioChannel = section.GetInt(kRadioChannelKey, 1);
  link.m_radioNetworkId = section.GetInt(kRadioNetworkKey, 1);
  link.m_iLinkType = section.GetInt(kLinkTypeKey, 0);

  QSeriesEdmSettings& edm = settings.m_edm;
  edm.m_edmMode = section.GetInt(kEdmModeKey, edm.m_edmMode);
  // The current flag goes in as 0 or 1 to serve as the fallback, and the comparison turns the
  // integer back into a flag.
  edm.m_face2Backlight = section.GetInt(kFace2BacklightKey, edm.m_face2Backlight) != 0;
  edm.m_reticleBrightness = section.GetInt(kReticleBrightnessKey, edm.m_reticleBrightness);
  edm.m_targetType = section.GetInt(kTargetTypeKey, edm.m_targetType);
  edm.m_trackLightOn = section.GetInt(kTrackLightOnKey, edm.m_trackLightOn) != 0;
  edm.m_trackLightSpeed = section.GetInt(kTrackLightSpeedKey, edm.m_trackLightSpeed);

  QSeriesDirectReflexSettings& reflex = settings.m_directReflex;
  reflex.m_laserPointer = section.GetInt(kLaserPointerKey, reflex.m_laserPointer) != 0;
  reflex.m_maximumDistance = section.GetDouble(kMaximumDistanceKey, reflex.m_maximumDistance);
  reflex.m_minimumDistance = section.GetDouble(kMinimumDistanceKey, reflex.m_minimumDistance);
  reflex.m_standardDeviation = section.GetDouble(kStandardDeviationKey, reflex.m_standardDeviation);
  reflex.m_weakSignalCompensation = section.GetInt(kWeakSignalKey, reflex.m_weakSignalCompensation) != 0;

  QSeriesSearchSettings& search = settings.m_search;
  search.m_autoSearch = section.GetInt(kAutoSearchKey, search.m_autoSearch) != 0;
  search.m_snapToTargetOff = section.GetInt(kSnapToTargetOffKey, search.m_snapToTargetOff) != 0;
  search.m_horizontalRange = section.GetInt(kHorizontalRangeKey, search.m_horizontalRange);
  search.m_verticalRange = section.GetInt(kVerticalRangeKey, search.m_verticalRange);
  search.m_lostTrackTime = section.GetInt(kLostTrackTimeKey, search.m_lostTrackTime);
  search.m_servoKnobSpeed = section.GetInt(kServoKnobSpeedKey, search.m_servoKnobSpeed);
  return settings;
}

void QSeriesSettings::Save(const InstrumentSection& section) const {
  // The section holds signed integers, so a code with its top bit set is stored as a negative
  // number: 0xFFFFFFFF becomes -1, and the cast in Load restores it.
  section.WriteInt(kUnlockCodeKey, static_cast<int>(m_link.m_unlockCode));
  section.WriteDouble(kCircleAdjustmentKey, m_link.m_circleAdjustment);
  section.WriteInt(kRadioChannelKey, m_link.m_radioChannel);
  section.WriteInt(kRadioNetworkKey, m_link.m_radioNetworkId);
  section.WriteInt(kLinkTypeKey, m_link.m_iLinkType);

  section.WriteInt(kEdmModeKey, m_edm.m_edmMode);
  section.WriteInt(kFace2BacklightKey, m_edm.m_face2Backlight);
  section.WriteInt(kReticleBrightnessKey, m_edm.m_reticleBrightness);
  section.WriteInt(kTargetTypeKey, m_edm.m_targetType);
  section.WriteInt(kTrackLightOnKey, m_edm.m_trackLightOn);
  section.WriteInt(kTrackLightSpeedKey, m_edm.m_trackLightSpeed);

  section.WriteInt(kLaserPointerKey, m_directReflex.m_laserPointer);
  section.WriteDouble(kMaximumDistanceKey, m_directReflex.m_maximumDistance);
  section.WriteDouble(kMinimumDistanceKey, m_directReflex.m_minimumDistance);
  section.WriteDouble(kStandardDeviationKey, m_directReflex.m_standardDeviation);
  section.WriteInt(kWeakSignalKey, m_directReflex.m_weakSignalCompensation);

  section.WriteInt(kAutoSearchKey, m_search.m_autoSearch);
  section.WriteInt(kSnapToTargetOffKey, m_search.m_snapToTargetOff);
  section.WriteInt(kHorizontalRangeKey, m_search.m_horizontalRange);
  section.WriteInt(kVerticalRangeKey, m_search.m_verticalRange);
  section.WriteInt(kLostTrackTimeKey, m_search.m_lostTrackTime);
  section.WriteInt(kServoKnobSpeedKey, m_search.m_servoKnobSpeed);
}

// Writes 17 integers and 3 doubles with no names, count or version mark. A value added, removed or
// moved here needs the same change at the same place in Read, and streams written before it would
// no longer line up.
void QSeriesSettings::Write(ByteWriter& out) const {
  WriteInts(out, {m_edm.m_edmMode, m_edm.m_reticleBrightness, m_edm.m_targetType, m_edm.m_trackLightSpeed,
                  static_cast<int>(m_edm.m_face2Backlight), static_cast<int>(m_edm.m_trackLightOn)});
  for (const double value :
       {m_directReflex.m_maximumDistance, m_directReflex.m_minimumDistance, m_directReflex.m_standardDeviation}) {
    out.Write<double>(value);
  }
  WriteInts(out, {static_cast<int>(m_directReflex.m_laserPointer),
                  static_cast<int>(m_directReflex.m_weakSignalCompensation)});
  WriteInts(out, {m_search.m_horizontalRange, m_search.m_verticalRange, static_cast<int>(m_search.m_autoSearch),
                  static_cast<int>(m_search.m_snapToTargetOff), m_search.m_servoKnobSpeed, m_search.m_lostTrackTime});
  WriteInts(out, {m_link.m_radioChannel, m_link.m_radioNetworkId, m_link.m_iLinkType});
}

// Takes the values in exactly the order of Write, one statement each, which fixes the sequence of
// the reads. The unlock code and the circle adjustment are not in the stream, so this object keeps
// those it had.
void QSeriesSettings::Read(ByteReader& in) {
  m_edm.m_edmMode = in.Read<std::int32_t>();
  m_edm.m_reticleBrightness = in.Read<std::int32_t>();
  m_edm.m_targetType = in.Read<std::int32_t>();
  m_edm.m_trackLightSpeed = in.Read<std::int32_t>();
  m_edm.m_face2Backlight = ReadFlag(in);
  m_edm.m_trackLightOn = ReadFlag(in);
  m_directReflex.m_maximumDistance = in.Read<double>();
  m_directReflex.m_minimumDistance = in.Read<double>();
  m_directReflex.m_standardDeviation = in.Read<double>();
  m_directReflex.m_laserPointer = ReadFlag(in);
  m_directReflex.m_weakSignalCompensation = ReadFlag(in);
  m_search.m_horizontalRange = in.Read<std::int32_t>();
  m_search.m_verticalRange = in.Read<std::int32_t>();
  m_search.m_autoSearch = ReadFlag(in);
  m_search.m_snapToTargetOff = ReadFlag(in);
  m_search.m_servoKnobSpeed = in.Read<std::int32_t>();
  m_search.m_lostTrackTime = in.Read<std::int32_t>();
  m_link.m_radioChannel = in.Read<std::int32_t>();
  m_link.m_radioNetworkId = in.Read<std::int32_t>();
  m_link.m_iLinkType = in.Read<std::int32_t>();
}

}  // namespace instruments
