#pragma once

#include <array>
#include <compare>
#include <cstdint>

#include "rtk/datalink/modem_catalogue.h"

// The radio links: the Seacliff family, the parent maker's radios, the Ventrix and Javad receivers' radios and the
// Satel radios. Each answers what the catalogue gives it; talking to the radio itself is the receiver's.
namespace rtk {

/// A radio's firmware version, compared major first.
struct RadioFirmware {
  auto operator<=>(const RadioFirmware&) const = default;

  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t patch = 0;
};

/// A device the library does not control: any serial settings do, and there is nothing to connect.
class CGenericModem : public CatalogueModem<CRtkDataModem, 0> {
 public:
  using CatalogueModem::CatalogueModem;

  rtkReceiverError ReadPortSettings(int& baudRate, int& parity) override;
  rtkReceiverError Configure() override { return rtkReceiverError::Ok; }
  rtkReceiverError Connect() override { return rtkReceiverError::Ok; }
  rtkReceiverError Disconnect() override { return rtkReceiverError::Ok; }
};

/// A base station reached at a fixed IP address.
class CBaseStaticIpModem : public CatalogueModem<CGenericModem, 40> {
 public:
  using CatalogueModem::CatalogueModem;
};

/// The Seacliff radios, set up in the radio's own command mode: channel and sensitivity.
class CSeacliffModemBaseClass : public CRtkDataModem {
 public:
  static constexpr int kChannelCount = 16;

  explicit CSeacliffModemBaseClass(CRtkReceiver* receiver);

  [[nodiscard]] int GetModemType() const override { return 1; }
  // A radio passes corrections as soon as it is on, and its own settings session programs its channel, so starting or
  // stopping the link has nothing to send.
  rtkReceiverError Connect() override { return rtkReceiverError::Ok; }
  rtkReceiverError Disconnect() override { return rtkReceiverError::Ok; }
  /// A radio that the library configures tells which serial settings it uses.
  [[nodiscard]] bool CanReadPortSettings() const override { return HasModemSettings(); }
  [[nodiscard]] QString GetFeatureValueText(enumRtkDataModemFeature feature, int value) const override;
  rtkReceiverError GetFeatureChoices(enumRtkDataModemFeature feature, CGenericSettingsList& list) const override;
};

class CSeacliffNexaModem : public CatalogueModem<CSeacliffModemBaseClass, 21> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CSeacliffGenericModem : public CatalogueModem<CSeacliffNexaModem, 1> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CSeacliffInternalModem : public CatalogueModem<CSeacliffNexaModem, 5> {
 public:
  using CatalogueModem::CatalogueModem;
};
/// The Seacliff radio inside an Orvalis receiver, which also measures the receiver's supply.
class COrvalisSeacliffInternalModem : public CatalogueModem<CSeacliffInternalModem, 23> {
 public:
  using CatalogueModem::CatalogueModem;

  /// The supply voltage that the radio on that port of the receiver measures; ModemNotConfigured for an answer that
  /// is not the voltage's.
  rtkReceiverError ReadSupplyVoltage(int port, double& volts);
};
/// The parent maker's high-power radio, with the radio modes of the parent maker's radios.
class CMorwickGannetModem : public CatalogueModem<CSeacliffNexaModem, 17> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] QString GetFeatureValueText(enumRtkDataModemFeature feature, int value) const override;
  rtkReceiverError GetFeatureChoices(enumRtkDataModemFeature feature, CGenericSettingsList& list) const override;
};
class CMorwickNexaModem : public CatalogueModem<CMorwickGannetModem, 16> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CSeacliffTernModem : public CatalogueModem<CSeacliffModemBaseClass, 22> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CSeacliffInternalTernModem : public CatalogueModem<CSeacliffTernModem, 35> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CSeacliffTernModemNoConfigure : public CatalogueModem<CSeacliffTernModem, 36> {
 public:
  using CatalogueModem::CatalogueModem;
};

/// The Osprey radios, which tell their type and firmware when their command mode is entered. A radio of another
/// type is refused; one whose firmware is older than the model needs keeps only channel and sensitivity.
class CSeacliffOspreyModem : public CatalogueModem<CSeacliffModemBaseClass, 37> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] virtual bool IsExpectedRadioType(std::uint8_t /*code*/) const { return true; }
  [[nodiscard]] virtual RadioFirmware GetMinimumExtendedFirmware() const { return {}; }
  /// ModemUnavailable for a radio of another type.
  rtkReceiverError TakeRadioIdentity(std::uint8_t typeCode, RadioFirmware firmware);
  [[nodiscard]] RadioFirmware GetFirmware() const { return m_firmware; }

 private:
  RadioFirmware m_firmware;
};

class CInternalSeacliffOspreyModem : public CatalogueModem<CSeacliffOspreyModem, 39> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CInternalSeacliffMeridia50OspreyModem : public CatalogueModem<CInternalSeacliffOspreyModem, 44> {
 public:
  using CatalogueModem::CatalogueModem;

  /// The radio inside this receiver always uses 38400 baud and no parity.
  rtkReceiverError ReadPortSettings(int& baudRate, int& parity) override;
  [[nodiscard]] bool IsExpectedRadioType(std::uint8_t code) const override;
  [[nodiscard]] RadioFirmware GetMinimumExtendedFirmware() const override;
};
class CSeacliffOspreySummit : public CatalogueModem<CSeacliffOspreyModem, 65> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] bool IsExpectedRadioType(std::uint8_t code) const override;
  [[nodiscard]] RadioFirmware GetMinimumExtendedFirmware() const override;
};
class CSeacliffOspreySummitPro : public CatalogueModem<CSeacliffOspreyModem, 66> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] bool IsExpectedRadioType(std::uint8_t code) const override;
  [[nodiscard]] RadioFirmware GetMinimumExtendedFirmware() const override;
};
class CSeacliffHarrierRover : public CatalogueModem<CSeacliffOspreyModem, 67> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] bool SupportsFeature(enumRtkDataModemFeature feature) const override;
  [[nodiscard]] bool IsExpectedRadioType(std::uint8_t code) const override;
  [[nodiscard]] RadioFirmware GetMinimumExtendedFirmware() const override;
};

/// The parent maker's radios inside its receivers: channel and radio mode.
class CMorwickModem : public CRtkDataModem {
 public:
  explicit CMorwickModem(CRtkReceiver* receiver);
  // A radio passes corrections as soon as it is on, and its own settings session programs its channel, so starting or
  // stopping the link has nothing to send.
  rtkReceiverError Connect() override { return rtkReceiverError::Ok; }
  rtkReceiverError Disconnect() override { return rtkReceiverError::Ok; }

  [[nodiscard]] QString GetFeatureValueText(enumRtkDataModemFeature feature, int value) const override;
  rtkReceiverError GetFeatureChoices(enumRtkDataModemFeature feature, CGenericSettingsList& list) const override;
};
class CMorwickInternalModem : public CatalogueModem<CMorwickModem, 4> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CLinkmark3Modem : public CatalogueModem<CMorwickModem, 6> {
 public:
  using CatalogueModem::CatalogueModem;
};

/// The radios and modems of the Ventrix receivers.
class CVentrixModem : public CRtkDataModem {
 public:
  using CRtkDataModem::CRtkDataModem;
};
class CVentrixCaldrisModem : public CatalogueModem<CVentrixModem, 8> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CVentrixQuillCdrModem : public CatalogueModem<CVentrixModem, 9> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CVentrixQuillNexaModem : public CatalogueModem<CVentrixModem, 10> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CVentrixQuillGsmModem : public CatalogueModem<CVentrixModem, 11> {
 public:
  using CatalogueModem::CatalogueModem;
};

/// The radios inside the Javad receivers.
class CJavadInternalModem : public CRtkDataModem {
 public:
  using CRtkDataModem::CRtkDataModem;
};
class CJavadSpreadSpectrumModem : public CatalogueModem<CJavadInternalModem, 2> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CJavadFreqHoppingModem : public CatalogueModem<CJavadInternalModem, 3> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CJavadInternalUHFModem : public CatalogueModem<CJavadInternalModem, 15> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] QString GetFeatureValueText(enumRtkDataModemFeature feature, int value) const override;
  rtkReceiverError GetFeatureChoices(enumRtkDataModemFeature feature, CGenericSettingsList& list) const override;
};
class CJavadInternalFh915Modem : public CatalogueModem<CJavadInternalModem, 26> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CJavadInternalFh915plusModem : public CatalogueModem<CJavadInternalFh915Modem, 27> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] QString GetFeatureValueText(enumRtkDataModemFeature feature, int value) const override;
  rtkReceiverError GetFeatureChoices(enumRtkDataModemFeature feature, CGenericSettingsList& list) const override;
};
class CJavadInternalDigitalUhfModem : public CatalogueModem<CJavadInternalModem, 30> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CJavadInternalDigitalUhfIIModem : public CatalogueModem<CJavadInternalDigitalUhfModem, 59> {
 public:
  using CatalogueModem::CatalogueModem;
};

/// The Satel radios, tuned by frequency. The centre frequency and the version are known once the radio has been
/// read in a radio session; until then they are 0 and empty.
class CSatelModem : public CRtkDataModem {
 public:
  using CRtkDataModem::CRtkDataModem;

  /// In megahertz.
  [[nodiscard]] double GetCentreFrequency() const { return m_centreFrequency; }
  [[nodiscard]] const QString& GetVersion() const { return m_version; }

 protected:
  void SetRadioIdentity(double centreFrequency, const QString& version) {
    m_centreFrequency = centreFrequency;
    m_version = version;
  }

 private:
  double m_centreFrequency = 0;
  QString m_version;
};
class CSokkiaInternalSatel : public CatalogueModem<CSatelModem, 24> {
 public:
  using CatalogueModem::CatalogueModem;
};

}  // namespace rtk
