#pragma once

#include <QStringList>

#include "rtk/datalink/ntrip_protocol.h"
#include "rtk/datalink/radio_modems.h"
#include "rtk/records/ntrip_service.h"

// The cell modems inside the receivers and those driven by AT commands, and the Markon and OV4 receivers' modems.
namespace rtk {

/// A modem that the library drives with editable AT commands and recognises by the words it answers.
class CAtStringBasedModem : public CRtkDataModem {
 public:
  using CRtkDataModem::CRtkDataModem;

  [[nodiscard]] const QString& GetReply() const { return m_reply; }

 protected:
  void SetReply(const QString& reply) { m_reply = reply; }

 private:
  QString m_reply;
};

/// The parent maker's cell phone.
class CMorwickGsmModem : public CatalogueModem<CAtStringBasedModem, 13> {
 public:
  using CatalogueModem::CatalogueModem;
};

/// A cell modem that a definition of the surveyor's (the "Modems" folder) drives by its commands and PINs.
class CGenericAtModem : public CatalogueModem<CAtStringBasedModem, 38> {
 public:
  using CatalogueModem::CatalogueModem;
};

/// The SIM PIN that the Javad receivers' PPP set-up is given: a setting of the library, four digits.
[[nodiscard]] QString JavadModemSimPin();

class CJavadInternalDigitalUhfModemWithGsm : public CatalogueModem<CJavadInternalDigitalUhfModem, 31> {
 public:
  explicit CJavadInternalDigitalUhfModemWithGsm(CRtkReceiver* receiver = nullptr);

  [[nodiscard]] virtual QString GetDataPortName() const { return "/dev/ser/b"; }
  [[nodiscard]] const CNTRIPServiceData* GetNTRIPServiceData() const override { return &m_service; }

 private:
  CNTRIPServiceData m_service;
};
class CJavadHiPerIIDigitalUhfModemWithGsm : public CatalogueModem<CJavadInternalDigitalUhfModemWithGsm, 46> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] QString GetDataPortName() const override { return "/dev/tcp/a"; }
};
class CJavadInternalDigitalUhfModemWithCdma : public CatalogueModem<CJavadInternalDigitalUhfModem, 41> {
 public:
  explicit CJavadInternalDigitalUhfModemWithCdma(CRtkReceiver* receiver = nullptr);

  [[nodiscard]] virtual QString GetDataPortName() const { return "/dev/ser/b"; }
  [[nodiscard]] const CNTRIPServiceData* GetNTRIPServiceData() const override { return &m_service; }

 private:
  CNTRIPServiceData m_service;
};
class CJavadHiPerIIDigitalUhfModemWithCdma : public CatalogueModem<CJavadInternalDigitalUhfModemWithCdma, 45> {
 public:
  using CatalogueModem::CatalogueModem;

  [[nodiscard]] QString GetDataPortName() const override { return "/dev/tcp/a"; }
};

/// The PPP set-up of the Javad GSM modems.
class CJavadInternalGsmBaseClass : public CJavadInternalModem {
 public:
  using CJavadInternalModem::CJavadInternalModem;

  [[nodiscard]] int GetModemType() const override { return 32; }
  [[nodiscard]] virtual QString GetPppModemKind() const { return "tps"; }
  [[nodiscard]] virtual QString GetPppExtendedMode() const { return "off"; }
  [[nodiscard]] virtual QString GetDialString() const { return "*99***1#"; }
  [[nodiscard]] virtual QString GetModemPortName() const { return "c"; }
  [[nodiscard]] virtual QString GetSimPin() const { return JavadModemSimPin(); }
  [[nodiscard]] virtual QString GetDataPortName() const { return "/dev/ser/b"; }
};
class CJavadInternalGsmFH915PlusWithGSM : public CatalogueModem<CJavadInternalGsmBaseClass, 33> {
 public:
  explicit CJavadInternalGsmFH915PlusWithGSM(CRtkReceiver* receiver = nullptr);

  [[nodiscard]] QString GetPppExtendedMode() const override { return "on"; }
  [[nodiscard]] QString GetDialString() const override { return "*99#"; }
  [[nodiscard]] const CNTRIPServiceData* GetNTRIPServiceData() const override { return &m_service; }

 private:
  CNTRIPServiceData m_service;
};

/// The PPP set-up of the Javad CDMA modems.
class CJavadInternalCdmaBaseClass : public CJavadInternalModem {
 public:
  using CJavadInternalModem::CJavadInternalModem;

  [[nodiscard]] int GetModemType() const override { return 42; }
  [[nodiscard]] virtual QString GetPppModemKind() const { return "tps"; }
  [[nodiscard]] virtual QString GetPppExtendedMode() const { return "off"; }
  [[nodiscard]] virtual QString GetDialString() const { return "#777"; }
  [[nodiscard]] virtual QString GetModemPortName() const { return "c"; }
  [[nodiscard]] virtual QString GetSimPin() const { return JavadModemSimPin(); }
  [[nodiscard]] virtual QString GetDataPortName() const { return "/dev/ser/b"; }
};
class CJavadInternalFH915PlusWithCDMA : public CatalogueModem<CJavadInternalCdmaBaseClass, 43> {
 public:
  explicit CJavadInternalFH915PlusWithCDMA(CRtkReceiver* receiver = nullptr);

  [[nodiscard]] QString GetPppExtendedMode() const override { return "on"; }
  [[nodiscard]] const CNTRIPServiceData* GetNTRIPServiceData() const override { return &m_service; }

 private:
  CNTRIPServiceData m_service;
};

/// A Wi-Fi network that an OV4 receiver sees or has stored.
struct CWiFiNetwork {
  enum class State { Unknown = -1, OutOfRange = 0, InRange = 1, Connected = 2 };

  bool operator==(const CWiFiNetwork&) const = default;

  QString m_ssid;
  State m_state = State::Unknown;
  /// 0 to 5.
  int m_signalLevel = 0;
  /// 0 to 8, as the receiver names its kinds of security.
  int m_security = 0;
  /// Stored in the receiver.
  bool m_stored = false;
};

/// The modems of the Markon and OV4 receivers, driven by the receiver's own sentences. The OV4 receivers' Wi-Fi and
/// the CV receivers' long-range Bluetooth are set up in the receiver with the commands below; each answers Ok once
/// the receiver has taken it, and Failed for a name or key that a sentence cannot carry (a comma, "*", "$" or a line
/// end would end or split the sentence).
class CMarkonDataModem : public CRtkDataModem {
 public:
  using CRtkDataModem::CRtkDataModem;

  // The receiver's Wi-Fi.
  /// The receiver powers its Wi-Fi itself.
  rtkReceiverError EnableWifi();
  rtkReceiverError DisableWifi();
  rtkReceiverError StartWifiScan();
  /// The networks the receiver has found, then those it has stored and did not find.
  rtkReceiverError ReadWifiNetworks(std::vector<CWiFiNetwork>& networks);
  /// A stored network, by its place in the receiver's list.
  rtkReceiverError DeleteWifiNetwork(const QString& ssid);
  rtkReceiverError SelectWifiNetwork(const QString& ssid);
  rtkReceiverError AddOpenWifiNetwork(const QString& ssid, bool automatic);
  rtkReceiverError AddKeyedWifiNetwork(const QString& ssid, bool automatic, const QString& key);
  rtkReceiverError AddLoginWifiNetwork(const QString& ssid, bool automatic, const QString& login,
                                       const QString& password);
  rtkReceiverError DisconnectWifiNetwork();
  rtkReceiverError GetWifiStatus(bool& on, bool& connected);

  // The receiver's long-range Bluetooth. Devices are written "name (address):number".
  rtkReceiverError ReadReceiverBluetoothList(QStringList& devices);
  /// The receiver searches, then lists what it found.
  rtkReceiverError ScanReceiverBluetooth(QStringList& devices);
  /// With a PIN when it is not empty.
  rtkReceiverError ConnectReceiverBluetoothDevice(const QString& device, const QString& pin);
  rtkReceiverError DeleteReceiverBluetoothDevice(const QString& device);

  // The receiver's cell modem, for the links that have one (those with a power mode); NotSupported for the others.
  /// Sends the modem's settings, then switches it on.
  rtkReceiverError PowerOn() override;
  /// Sends the modem's settings, then switches it off.
  rtkReceiverError PowerOff() override;

 protected:
  /// NoReceiver without a receiver.
  rtkReceiverError SendSentence(const QString& sentence, QString& reply);
  rtkReceiverError SendSetting(const QString& sentence);
  /// The fields of the reply to a query behind "$PVTXR" and its words; BadReply for another reply.
  rtkReceiverError Query(const QString& words, QStringList& fields);
  /// Whether the link has a cell modem in the receiver to set up and power.
  [[nodiscard]] bool HasCellModem() const { return SupportsFeature(enumRtkDataModemFeature::PowerMode); }
  /// The cell modem's settings into the receiver: access point, login, password, SIM PIN, power mode and network
  /// generation. Failed for a text that a sentence cannot carry.
  rtkReceiverError SendModemSettings();
  /// The cell modem's settings, then its start on the network, which the receiver answers once it is registered.
  /// Nothing for a link without a cell modem.
  rtkReceiverError StartCellModem();

 private:
  /// The receiver's numbers of its stored entries, in the order of its list.
  rtkReceiverError StoredIndex(const QString& words, qsizetype fieldsPerEntry, const QString& name, int& index);
  rtkReceiverError AddWifiNetwork(const QString& ssid, bool automatic, const QString& tail,
                                  std::initializer_list<QString> texts);
};

/// A Markon network link: the receiver's own caster client and servers, over its cell modem or its Wi-Fi. A rover
/// gives the receiver the caster and, once one is chosen, the mount point; a base serves its corrections as the
/// receiver's settings say: on a port of its own, to a caster under a mount point, or to an address.
class CMarkonNetworkModem : public CMarkonDataModem {
 public:
  using CMarkonDataModem::CMarkonDataModem;

  rtkReceiverError Connect() override;
  rtkReceiverError ConnectAsBase() override;
  rtkReceiverError Disconnect() override;
  [[nodiscard]] bool IsConnected() const override { return m_started != Started::Nothing; }
  /// The receiver fetches the caster's table and hands it on.
  rtkReceiverError GetNTRIPServices(CNTRIPServiceList& services) override;
  /// The receiver takes the mount point's stream, which it applies itself.
  rtkReceiverError SetNTRIPService(const CNTRIPServiceData& service) override;
  [[nodiscard]] const CNTRIPServiceData* GetNTRIPServiceData() const override { return &m_service; }

 private:
  enum class Started { Nothing, CasterClient, CasterServer, PortServer, AddressClient };

  /// The caster of the link's settings, with the service's own address and login where it names them.
  [[nodiscard]] CasterAddress Caster(const CNTRIPServiceData& service = {}) const;
  /// The sentence that names the caster; none for one without an address or with a text it cannot carry.
  [[nodiscard]] static std::optional<QString> CasterSentence(const CasterAddress& caster);
  /// The cell modem, then the caster, into the receiver.
  rtkReceiverError StartCasterClient(const CasterAddress& caster);

  CNTRIPServiceData m_service;
  Started m_started = Started::Nothing;
};

/// A radio on or inside a Markon receiver. The receiver sends or takes the corrections on the radio's port as its
/// base or rover set-up says, and the radio's own settings session programs it, so starting or stopping the link has
/// nothing to send.
class CMarkonRadioModem : public CMarkonDataModem {
 public:
  using CMarkonDataModem::CMarkonDataModem;

  rtkReceiverError Connect() override { return rtkReceiverError::Ok; }
  rtkReceiverError Disconnect() override { return rtkReceiverError::Ok; }
};

class CMarkon200NetworkModem : public CatalogueModem<CMarkonNetworkModem, 47> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CMarkonInternalGprsModem : public CatalogueModem<CMarkonNetworkModem, 48> {
 public:
  using CatalogueModem::CatalogueModem;
};
/// The OV4 receiver's GPRS modem; it also serves the receiver's alerts. The receiver keeps its settings, so they are
/// read back from it and sent to it when they are applied.
class COV4InternalGprsModem : public CatalogueModem<CMarkonNetworkModem, 63> {
 public:
  using CatalogueModem::CatalogueModem;

  /// The settings that the receiver holds, in place of the link's.
  rtkReceiverError ReadSettingsFromReceiver();
  /// Stores the settings, then sends them to the receiver and answers what it said.
  rtkReceiverError ApplySettings() override;
};
class COV4WiFiModem : public CatalogueModem<CMarkonNetworkModem, 64> {
 public:
  using CatalogueModem::CatalogueModem;
};
/// The GSM modem inside a Markon receiver: a rover's receiver dials the base's number, a base's receiver answers.
class CMarkonInternalGSMModem : public CatalogueModem<CMarkonDataModem, 60> {
 public:
  using CatalogueModem::CatalogueModem;

  rtkReceiverError Connect() override;
  rtkReceiverError ConnectAsBase() override;
  /// Hangs up.
  rtkReceiverError Disconnect() override;
  [[nodiscard]] bool IsConnected() const override { return m_connected; }

 private:
  bool m_connected = false;
};
class CCVLongRangeBluetooth : public CatalogueModem<CMarkonDataModem, 70> {
 public:
  using CatalogueModem::CatalogueModem;
};

class CMarkonSeacliffInternalOspreyModem : public CatalogueModem<CMarkonRadioModem, 49> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CMarkonSeacliffExternalOspreySummitModem : public CatalogueModem<CMarkonRadioModem, 50> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CMarkonSeacliffInternalNexaRxoModem : public CatalogueModem<CMarkonRadioModem, 51> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CMarkonSeacliffExternalNexaModem : public CatalogueModem<CMarkonRadioModem, 52> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CMarkonInternalPylonRxoModem : public CatalogueModem<CMarkonRadioModem, 53> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CMarkonExternalPylonModem : public CatalogueModem<CMarkonRadioModem, 54> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CMarkonGenericExternalModem : public CatalogueModem<CMarkonRadioModem, 55> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CMarkonBaseStaticIpModem : public CatalogueModem<CMarkonRadioModem, 56> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CMarkonExternalSatelModem : public CatalogueModem<CMarkonRadioModem, 57> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CMarkonSeacliffExternalOspreySummitProModem : public CatalogueModem<CMarkonRadioModem, 58> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CMarkonExternalHarrierRover : public CatalogueModem<CMarkonRadioModem, 61> {
 public:
  using CatalogueModem::CatalogueModem;
};
class CMarkonInternalHarrierMicro : public CatalogueModem<CMarkonRadioModem, 62> {
 public:
  using CatalogueModem::CatalogueModem;
};

}  // namespace rtk
