/*
 * Recognises receivers by their Bluetooth names and prepares what registering one needs. One table
 * leads from name marks to model numbers, another from capability bits to setup types; the setup
 * type is in turn the key to the GPS mode and correction format. Nothing is kept between calls.
 */
#include "corvane/gnss/receivers/receiver_scan.h"

#include <array>

namespace corvane {
namespace {

struct NameMark {
  const char* text;
  int model;
};

/// Tested in this order: the first mark that the name holds decides the model.
constexpr std::array kNameMarks{
    NameMark{"GnLk", 0}, NameMark{"MERIDIA35", 1}, NameMark{"MERIDIA 50", 2}, NameMark{"MK700_", 8},
    NameMark{"MK_", 4},  NameMark{"FX_", 6},       NameMark{"OV_", 9},        NameMark{"OV60_", 10},
};

struct CapabilitySetup {
  int bits;
  ScannedSetupType setup;
};

constexpr int kNetworkRoverBit = 0x08;
constexpr int kRoverBit = 0x01;
constexpr int kBaseBit = 0x02;
constexpr int kNetworkBaseBits = 0x40 | 0x80;
constexpr int kCorrectionServiceBit = 0x20;

// The row order is the order of the offer, because SetupTypesOfCapabilities walks the table from
// the top.
const std::array kCapabilitySetups{
    CapabilitySetup{kNetworkRoverBit, {rtkSetupType::NetworkRover, TextId{7165}}},
    CapabilitySetup{kRoverBit, {rtkSetupType::Rover, TextId{4749}}},
    CapabilitySetup{kBaseBit, {rtkSetupType::Base, TextId{4748}}},
    CapabilitySetup{kNetworkBaseBits, {rtkSetupType::NetworkBase, TextId{7166}}},
    CapabilitySetup{kCorrectionServiceBit, {rtkSetupType::CorrectionServiceRover, TextId{3420}}},
};

constexpr int kBaseGpsMode = 1;
constexpr int kRoverGpsMode = 2;
constexpr int kNetworkRoverGpsMode = 6;
constexpr int kCorrectionServiceGpsMode = 7;

}  // namespace

QStringList ScannedReceiverModel::NameMarks() {
  QStringList marks;
  for (const NameMark& mark : kNameMarks) marks << QString::fromLatin1(mark.text);
  return marks;
}

std::optional<int> ScannedReceiverModel::FromBluetoothName(const QString& name) {
  for (const NameMark& mark : kNameMarks) {
    // The mark may stand anywhere in the name, but its case must match.
    if (name.contains(QLatin1String(mark.text), Qt::CaseSensitive)) return mark.model;
  }
  return std::nullopt;
}

QString ProposeReceiverName(const QString& model, const QString& serialNumber, const QString& setup) {
  constexpr qsizetype kSerialDigits = 4;
  constexpr int kMostNumbers = 999;
  QString serial = serialNumber;
  // Stripping comes before the cut to four, so only kept characters count: 12[34]5 becomes 12345
  // and yields 2345.
  serial.removeIf([](QChar c) { return c.unicode() < u' ' || c == u'[' || c == u']'; });
  // Filling all three places in one call keeps a percent sign in the model from being read as a
  // placeholder; simplified() closes the gap that an empty serial number would leave.
  const QString base = QString("%1 %2 %3").arg(model, serial.right(kSerialDigits), setup).simplified();
  if (rtkIsValidInstrumentName(base)) return base;
  for (int number = 2; number <= kMostNumbers; ++number) {
    const QString numbered = base + QString::number(number);
    if (rtkIsValidInstrumentName(numbered)) return numbered;
  }
  return base;
}

std::vector<ScannedSetupType> SetupTypesOfCapabilities(int capabilities) {
  std::vector<ScannedSetupType> setups;
  for (const CapabilitySetup& entry : kCapabilitySetups) {
    // All bits of a row must be set: 0x40 alone does not offer a network base, 0xC0 does. A value
    // of 0x0B yields network rover, rover and base.
    if ((capabilities & entry.bits) == entry.bits) setups.push_back(entry.setup);
  }
  return setups;
}

CSurveySettingsBlock SurveySettingsForSetupType(rtkSetupType setupType) {
  CSurveySettingsBlock settings;
  settings.m_setupType = setupType;
  switch (setupType) {
    case rtkSetupType::Rover:
      settings.m_gpsMode = kRoverGpsMode;
      settings.m_correctionFormat = CorrectionFormat::Rtcm30;
      break;
    case rtkSetupType::Base:
    case rtkSetupType::NetworkBase:
      settings.m_gpsMode = kBaseGpsMode;
      settings.m_correctionFormat = CorrectionFormat::Rtcm30;
      break;
    case rtkSetupType::NetworkRover:
      settings.m_gpsMode = kNetworkRoverGpsMode;
      settings.m_correctionFormat = CorrectionFormat::Automatic;
      break;
    case rtkSetupType::CorrectionServiceRover:
      settings.m_gpsMode = kCorrectionServiceGpsMode;
      settings.m_correctionFormat = CorrectionFormat::Nvq;
      break;
    // Mode and format keep the defaults of the settings block here.
    case rtkSetupType::Unset:
      break;
  }
  return settings;
}

}  // namespace corvane
