#include "instruments/drivers/robotic/marlin_settings.h"

#include "platform/files/bytes.h"
#include "platform/system/secrets.h"
#include "platform/text/code_pages.h"

namespace instruments {
namespace {

constexpr auto kCircleAdjustmentKey = "CircleAdjustment";
constexpr auto kRadioTypeKey = "RadioType";
constexpr auto kRadioPortKey = "RadioPortNumber";
constexpr auto kRadioChannelKey = "RadioChannel";
constexpr auto kRadioNetworkKey = "RadioNetworkId";
constexpr auto kUseBridgeKey = "UseMorwickBridge";
constexpr auto kBridgeAddressKey = "MorwickBridgeAddr";
constexpr auto kBluetoothComPortKey = "BluetoothComPortNumber";
constexpr auto kBluetoothAddressKey = "BluetoothAddress";
constexpr auto kBridgePinKey = "MorwickBridgeBtPinCode";
constexpr auto kLinkTypeKey = "LinkType";

constexpr auto kSmartAimingKey = "IsSmartAiming";
constexpr auto kTrackLightSpeedKey = "TrackLightSpeed";
constexpr auto kFace2BacklightKey = "Face2BacklightOn";
constexpr auto kReticleBrightnessKey = "ReticleBrightness";
constexpr auto kHorizontalRangeKey = "HorizontalSearchRange";
constexpr auto kVerticalRangeKey = "VerticalSearchRange";
constexpr auto kAutoSearchKey = "AutosearchOn";
constexpr auto kSnapToTargetKey = "EnableSnapToTarget";
constexpr auto kLostTrackTimeKey = "LostTrackTime";
constexpr auto kJoystickSpeedKey = "JoystickTurnSpeed";

constexpr QByteArrayView kLineEnd = "\r\n";

/// A decimal text, read as the signed number that it has always been stored as; anything else is 0.
std::uint64_t BluetoothAddressFromText(const QString& text) {
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  return ok ? static_cast<std::uint64_t>(value) : 0;
}

QString BluetoothAddressText(std::uint64_t address) {
  return QString::number(address);
}

/// The PIN as it is stored: sealed, or nothing when no key can be had, so that it is never kept in the clear.
QString StoredPin(const QString& pin) {
  return platform::SealSecret(pin).value_or(QString());
}

/// A stored PIN that cannot be opened, having been sealed elsewhere or damaged, gives the default.
QString PinFromStore(const QString& stored, const QString& fallback) {
  return platform::OpenSecret(stored).value_or(fallback);
}

void WriteLine(ByteWriter& out, const QString& text) {
  out.WriteBytes(EncodeText(text));
  out.WriteBytes(kLineEnd);
}

QString ReadLine(ByteReader& in) {
  const qsizetype start = in.Position();
  const QByteArrayView rest = in.ReadBytes(in.Remaining());
  const qsizetype end = rest.indexOf(kLineEnd);
  if (end < 0) {
    in.Fail();
    return {};
  }
  in.Seek(start + end + kLineEnd.size());
  return DecodeText(rest.first(end));
}

bool ReadFlag(ByteReader& in) {
  return in.Read<std::int32_t>() != 0;
}

}  // namespace

MarlinSettings MarlinSettings::Load(const InstrumentSection& section, const MarlinSettings& current,
                                    const QString& defaultBridgePin) {
  MarlinSettings settings = current;
  MarlinLinkSettings& link = settings.m_link;
  link.m_circleAdjustment = section.GetDouble(kCircleAdjustmentKey, 0);
  link.m_radioType = section.GetInt(kRadioTypeKey, link.m_radioType);
  link.m_radioPort = section.GetInt(kRadioPortKey, 0);
  link.m_radioChannel = section.GetInt(kRadioChannelKey, 1);
  link.m_radioNetworkId = section.GetInt(kRadioNetworkKey, 1);
  link.m_useBridge = section.GetInt(kUseBridgeKey, 0) != 0;
  link.m_bridgeAddress = section.GetString(kBridgeAddressKey);
  link.m_bluetoothComPort = section.GetInt(kBluetoothComPortKey, 0);
  link.m_bluetoothAddress = BluetoothAddressFromText(section.GetString(kBluetoothAddressKey));
  const QString storedPin = section.GetString(kBridgePinKey);
  link.m_bridgePin = storedPin.isEmpty() ? defaultBridgePin : PinFromStore(storedPin, defaultBridgePin);
  link.m_iLinkType = section.GetInt(kLinkTypeKey, 0);

  MarlinEdmSettings& edm = settings.m_edm;
  edm.m_smartAiming = section.GetInt(kSmartAimingKey, edm.m_smartAiming) != 0;

  MarlinLightSettings& lights = settings.m_lights;
  lights.m_trackLightSpeed = section.GetInt(kTrackLightSpeedKey, lights.m_trackLightSpeed);
  lights.m_face2Backlight = section.GetInt(kFace2BacklightKey, lights.m_face2Backlight) != 0;
  lights.m_reticleBrightness = section.GetInt(kReticleBrightnessKey, lights.m_reticleBrightness);

  MarlinSearchSettings& search = settings.m_search;
  search.m_horizontalRange = section.GetInt(kHorizontalRangeKey, search.m_horizontalRange);
  search.m_verticalRange = section.GetInt(kVerticalRangeKey, search.m_verticalRange);
  search.m_autoSearch = section.GetInt(kAutoSearchKey, search.m_autoSearch) != 0;
  search.m_snapToTarget = section.GetInt(kSnapToTargetKey, search.m_snapToTarget) != 0;
  search.m_lostTrackTime = section.GetInt(kLostTrackTimeKey, search.m_lostTrackTime);
  search.m_joystickSpeed = section.GetInt(kJoystickSpeedKey, search.m_joystickSpeed);
  return settings;
}

void MarlinSettings::Save(const InstrumentSection& section) const {
  section.WriteDouble(kCircleAdjustmentKey, m_link.m_circleAdjustment);
  section.WriteInt(kRadioTypeKey, m_link.m_radioType);
  section.WriteInt(kRadioPortKey, m_link.m_radioPort);
  section.WriteInt(kRadioChannelKey, m_link.m_radioChannel);
  section.WriteInt(kRadioNetworkKey, m_link.m_radioNetworkId);
  section.WriteInt(kUseBridgeKey, m_link.m_useBridge);
  section.WriteString(kBridgeAddressKey, m_link.m_bridgeAddress);
  section.WriteInt(kBluetoothComPortKey, m_link.m_bluetoothComPort);
  section.WriteInt(kLinkTypeKey, m_link.m_iLinkType);
  section.WriteString(kBluetoothAddressKey, BluetoothAddressText(m_link.m_bluetoothAddress));
  section.WriteString(kBridgePinKey, StoredPin(m_link.m_bridgePin));

  section.WriteInt(kSmartAimingKey, m_edm.m_smartAiming);

  section.WriteInt(kTrackLightSpeedKey, m_lights.m_trackLightSpeed);
  section.WriteInt(kFace2BacklightKey, m_lights.m_face2Backlight);
  section.WriteInt(kReticleBrightnessKey, m_lights.m_reticleBrightness);

  section.WriteInt(kHorizontalRangeKey, m_search.m_horizontalRange);
  section.WriteInt(kVerticalRangeKey, m_search.m_verticalRange);
  section.WriteInt(kAutoSearchKey, m_search.m_autoSearch);
  section.WriteInt(kSnapToTargetKey, m_search.m_snapToTarget);
  section.WriteInt(kLostTrackTimeKey, m_search.m_lostTrackTime);
  section.WriteInt(kJoystickSpeedKey, m_search.m_joystickSpeed);
}

void MarlinSettings::Write(ByteWriter& out) const {
  out.Write<std::int32_t>(m_edm.m_smartAiming);
  for (const int value :
       {m_lights.m_reticleBrightness, m_lights.m_trackLightSpeed, static_cast<int>(m_lights.m_face2Backlight)}) {
    out.Write<std::int32_t>(value);
  }
  for (const int value :
       {m_search.m_horizontalRange, m_search.m_verticalRange, static_cast<int>(m_search.m_autoSearch),
        static_cast<int>(m_search.m_snapToTarget), m_search.m_lostTrackTime, m_search.m_joystickSpeed}) {
    out.Write<std::int32_t>(value);
  }
  for (const int value : {m_link.m_radioType, m_link.m_radioPort, m_link.m_radioChannel, m_link.m_radioNetworkId,
                          static_cast<int>(m_link.m_useBridge)}) {
    out.Write<std::int32_t>(value);
  }
  WriteLine(out, m_link.m_bridgeAddress);
  out.Write<std::int32_t>(m_link.m_bluetoothComPort);
  out.Write<std::int32_t>(m_link.m_iLinkType);
  WriteLine(out, BluetoothAddressText(m_link.m_bluetoothAddress));
  WriteLine(out, StoredPin(m_link.m_bridgePin));
}

void MarlinSettings::Read(ByteReader& in) {
  m_edm.m_smartAiming = ReadFlag(in);
  m_lights.m_reticleBrightness = in.Read<std::int32_t>();
  m_lights.m_trackLightSpeed = in.Read<std::int32_t>();
  m_lights.m_face2Backlight = ReadFlag(in);
  m_search.m_horizontalRange = in.Read<std::int32_t>();
  m_search.m_verticalRange = in.Read<std::int32_t>();
  m_search.m_autoSearch = ReadFlag(in);
  m_search.m_snapToTarget = ReadFlag(in);
  m_search.m_lostTrackTime = in.Read<std::int32_t>();
  m_search.m_joystickSpeed = in.Read<std::int32_t>();
  m_link.m_radioType = in.Read<std::int32_t>();
  m_link.m_radioPort = in.Read<std::int32_t>();
  m_link.m_radioChannel = in.Read<std::int32_t>();
  m_link.m_radioNetworkId = in.Read<std::int32_t>();
  // Only the first byte of the flag counts.
  m_link.m_useBridge = (in.Read<std::uint32_t>() & 0xFF) != 0;
  m_link.m_bridgeAddress = ReadLine(in);
  m_link.m_bluetoothComPort = in.Read<std::int32_t>();
  m_link.m_iLinkType = in.Read<std::int32_t>();
  m_link.m_bluetoothAddress = BluetoothAddressFromText(ReadLine(in));
  const QString storedPin = ReadLine(in);
  m_link.m_bridgePin = PinFromStore(storedPin, m_link.m_bridgePin);
}

}  // namespace instruments
