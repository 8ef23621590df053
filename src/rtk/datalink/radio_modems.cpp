/*
 * Answers what settings a radio link offers and which names their values carry, mostly from
 * constants and the tables in `radio_tables`, without contacting the radio. A class handles the
 * features it has names for and passes requests for other features' choices to its base, so an
 * answer may come from further up the hierarchy. `FillChoices` builds a choice list from the same
 * naming functions that `GetFeatureValueText` uses, which keeps the two in step. Osprey models
 * supply a type check and a firmware threshold, and the shared `TakeRadioIdentity` applies both.
 * Only `ReadSupplyVoltage` exchanges bytes with a radio, through the receiver.
 */
#include "rtk/datalink/radio_modems.h"

#include <algorithm>
#include <array>

#include "rtk/datalink/modem_packet.h"
#include "rtk/datalink/radio_tables.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

using Feature = enumRtkDataModemFeature;

constexpr std::array kChannelAndSensitivity{Feature::Channel, Feature::Sensitivity};
constexpr std::array kChannelAndRadioMode{Feature::Channel, Feature::RadioMode};
constexpr int kNoParity = 0;
constexpr int kMeridiaRadioBaudRate = 38400;

/// The firmware from which the Summit and Meridia radios offer their further options.
constexpr RadioFirmware kSummitFirmware{3, 4, 0};
constexpr RadioFirmware kHarrierFirmware{1, 0, 0};
// Compared as a number, 65, against the type code that the radio reports.
constexpr std::uint8_t kHarrierTypeCode = 'A';
constexpr std::array kHarrierOptions{Feature::Channel, Feature::Sensitivity, Feature::RadioMode, Feature::OspreyOption1,
                                     Feature::OspreyOption2};

/// The value texts of a table, as a choice list labelled with the feature's name.
template <class NameOf>
rtkReceiverError FillChoices(CGenericSettingsList& list, int count, NameOf nameOf) {
  // The caller's list may have been used before; without this the new choices would follow the old
  // ones.
  list.choices.clear();
  for (int value = 0; value < count; ++value) {
    // A value without a name is skipped, but later ones keep their own number. With names for 0
    // and 2 only, the second entry carries 2, so use the stored value and not the position in the
    // list.
    if (const QString text = nameOf(value); !text.isEmpty()) list.choices.push_back({text, value});
  }
  return rtkReceiverError::Ok;
}

/// The radio's command for its supply voltage, framed as its commands are, and the answer it gives.
constexpr std::uint8_t kFrameStart = 0x01;
constexpr std::uint8_t kSupplyVoltageCommand = 83;
// Equals the command with its top bit set: 83 is 0x53, and 0x53 + 0x80 = 0xD3.
constexpr std::uint8_t kSupplyVoltageAnswer = 0xD3;
constexpr qsizetype kSupplyVoltageReply = 4;
constexpr auto kSupplyVoltageLimit = std::chrono::milliseconds(2000);
/// Volts of one step of the radio's reading, and its offset (the radio maker's scale).
constexpr double kVoltsPerStep = 0.06213;
constexpr double kVoltsOffset = 0.01563;

}  // namespace

// Sends three bytes, the start byte, the command and its check, and decodes one byte of the
// answer. `volts` is written only on success, so the caller's value survives every error return.
rtkReceiverError COrvalisSeacliffInternalModem::ReadSupplyVoltage(int port, double& volts) {
  CRtkReceiver* receiver = GetReceiver();
  if (!receiver) return rtkReceiverError::NoReceiver;
  const QByteArray command(1, static_cast<char>(kSupplyVoltageCommand));
  QByteArray frame(1, static_cast<char>(kFrameStart));
  frame += command;
  // The check is computed over the command alone; the start byte stays out of it, which is why
  // `command` is kept apart from `frame`.
  frame += static_cast<char>(ModemPacketCheck(command));
  std::array<std::uint8_t, kSupplyVoltageReply> answer{};
  // Goes in as the room in `answer` and is read again below as the length of the reply.
  std::uint32_t size = answer.size();
  if (const rtkReceiverError error =
          receiver->TransferAtPort(port, frame, answer.data(), size, kSupplyVoltageLimit, true);
      error != rtkReceiverError::Ok) {
    return error;
  }
  // The code is in byte 1 and the reading in byte 2, so three bytes are enough although the buffer
  // holds four.
  if (size < 3 || answer[1] != kSupplyVoltageAnswer) return rtkReceiverError::ModemNotConfigured;
  // A reading of 200 gives 200 * 0.06213 - 0.01563 = 12.41037 V; the largest, 255, gives about
  // 15.83 V.
  volts = answer[2] * kVoltsPerStep - kVoltsOffset;
  return rtkReceiverError::Ok;
}

// Both outputs receive the marker `kOpen`, not a real setting, so a caller has to test for it
// before using either as a rate or parity.
rtkReceiverError CGenericModem::ReadPortSettings(int& baudRate, int& parity) {
  baudRate = parity = ModemPortSettings::kOpen;
  return rtkReceiverError::Ok;
}

CSeacliffModemBaseClass::CSeacliffModemBaseClass(CRtkReceiver* receiver) : CRtkDataModem(receiver) {
  SetFeatureList(kChannelAndSensitivity);
}

// Channels run from 0 to 15, shown as plain numbers; 16, a negative value or another feature gives
// an empty text.
QString CSeacliffModemBaseClass::GetFeatureValueText(Feature feature, int value) const {
  if (feature == Feature::Sensitivity) return radio_tables::SensitivityName(value);
  if (feature == Feature::Channel && value >= 0 && value < kChannelCount) return QString::number(value);
  return {};
}

rtkReceiverError CSeacliffModemBaseClass::GetFeatureChoices(Feature feature, CGenericSettingsList& list) const {
  list.label = GetFeatureName(feature);
  switch (feature) {
    case Feature::Channel:
      return FillChoices(list, kChannelCount, [](int value) { return QString::number(value); });
    case Feature::Sensitivity:
      return FillChoices(list, radio_tables::kSensitivityCount, radio_tables::SensitivityName);
    default:
      return CRtkDataModem::GetFeatureChoices(feature, list);
  }
}

// Channel and sensitivity still get the Seacliff texts, because whatever is not the radio mode
// goes on to the base class.
QString CMorwickGannetModem::GetFeatureValueText(Feature feature, int value) const {
  if (feature == Feature::RadioMode) return radio_tables::MorwickRadioModeValueText(value);
  return CatalogueModem::GetFeatureValueText(feature, value);
}

rtkReceiverError CMorwickGannetModem::GetFeatureChoices(Feature feature, CGenericSettingsList& list) const {
  if (feature != Feature::RadioMode) return CatalogueModem::GetFeatureChoices(feature, list);
  list.label = GetFeatureName(feature);
  return FillChoices(list, radio_tables::kMorwickRadioModeCount, radio_tables::MorwickRadioModeValueText);
}

// The type is tested first, so a refused radio changes neither the stored firmware nor the feature
// list. Both checks are virtual and take the model's own values. With a minimum of 3.4.0, firmware
// 3.3.9 cuts the list to channel and sensitivity, while 3.4.0 leaves it alone. The base class's
// minimum is 0.0.0, which no firmware is below.
rtkReceiverError CSeacliffOspreyModem::TakeRadioIdentity(std::uint8_t typeCode, RadioFirmware firmware) {
  if (!IsExpectedRadioType(typeCode)) return rtkReceiverError::ModemUnavailable;
  m_firmware = firmware;
  if (firmware < GetMinimumExtendedFirmware()) SetFeatureList(kChannelAndSensitivity);
  return rtkReceiverError::Ok;
}

rtkReceiverError CInternalSeacliffMeridia50OspreyModem::ReadPortSettings(int& baudRate, int& parity) {
  baudRate = kMeridiaRadioBaudRate;
  parity = kNoParity;
  return rtkReceiverError::Ok;
}

// Two type codes are accepted for this model; `TakeRadioIdentity` turns down the others.
bool CInternalSeacliffMeridia50OspreyModem::IsExpectedRadioType(std::uint8_t code) const {
  return code == 7 || code == 13;
}

RadioFirmware CInternalSeacliffMeridia50OspreyModem::GetMinimumExtendedFirmware() const {
  return kSummitFirmware;
}

bool CSeacliffOspreySummit::IsExpectedRadioType(std::uint8_t code) const {
  return code == 9;
}

RadioFirmware CSeacliffOspreySummit::GetMinimumExtendedFirmware() const {
  return kSummitFirmware;
}

// Differs from the Summit's code, 9, so neither model accepts the other's radio, though both share
// one firmware threshold.
bool CSeacliffOspreySummitPro::IsExpectedRadioType(std::uint8_t code) const {
  return code == 11;
}

RadioFirmware CSeacliffOspreySummitPro::GetMinimumExtendedFirmware() const {
  return kSummitFirmware;
}

bool CSeacliffHarrierRover::SupportsFeature(Feature feature) const {
  return std::ranges::find(kHarrierOptions, feature) != kHarrierOptions.end();
}

bool CSeacliffHarrierRover::IsExpectedRadioType(std::uint8_t code) const {
  return code == kHarrierTypeCode;
}

RadioFirmware CSeacliffHarrierRover::GetMinimumExtendedFirmware() const {
  return kHarrierFirmware;
}

CMorwickModem::CMorwickModem(CRtkReceiver* receiver) : CRtkDataModem(receiver) {
  SetFeatureList(kChannelAndRadioMode);
}

QString CMorwickModem::GetFeatureValueText(Feature feature, int value) const {
  if (feature == Feature::RadioMode) return radio_tables::MorwickRadioModeValueText(value);
  return {};
}

rtkReceiverError CMorwickModem::GetFeatureChoices(Feature feature, CGenericSettingsList& list) const {
  if (feature != Feature::RadioMode) return CRtkDataModem::GetFeatureChoices(feature, list);
  list.label = GetFeatureName(feature);
  return FillChoices(list, radio_tables::kMorwickRadioModeCount, radio_tables::MorwickRadioModeValueText);
}

// The protocol numbers are named by this radio's own table; the 915 model below has a different
// one, so a number's name depends on the class asked.
QString CJavadInternalUHFModem::GetFeatureValueText(Feature feature, int value) const {
  if (feature == Feature::RadioProtocol) return radio_tables::JavadUhfProtocolName(value);
  return {};
}

rtkReceiverError CJavadInternalUHFModem::GetFeatureChoices(Feature feature, CGenericSettingsList& list) const {
  if (feature != Feature::RadioProtocol) return CatalogueModem::GetFeatureChoices(feature, list);
  list.label = GetFeatureName(feature);
  return FillChoices(list, radio_tables::kJavadUhfProtocolCount, radio_tables::JavadUhfProtocolName);
}

QString CJavadInternalFh915plusModem::GetFeatureValueText(Feature feature, int value) const {
  if (feature == Feature::RadioProtocol) return radio_tables::JavadFh915ProtocolName(value);
  return {};
}

rtkReceiverError CJavadInternalFh915plusModem::GetFeatureChoices(Feature feature, CGenericSettingsList& list) const {
  if (feature != Feature::RadioProtocol) return CatalogueModem::GetFeatureChoices(feature, list);
  list.label = GetFeatureName(feature);
  return FillChoices(list, radio_tables::kJavadFh915ProtocolCount, radio_tables::JavadFh915ProtocolName);
}

}  // namespace rtk
