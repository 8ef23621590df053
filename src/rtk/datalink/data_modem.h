#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include <QString>

#include "rtk/correction_format.h"
#include "rtk/receiver_error.h"

namespace framework {
class CIniFile;
}

namespace rtk {

class CRtkReceiver;
class CNTRIPServiceData;
class CNTRIPServiceList;

/// The options of a data link, by id, in the order the settings screens show them.
enum class enumRtkDataModemFeature {
  RadioProtocol = 0,
  Channel = 1,
  Sensitivity = 2,
  /// The over-the-air protocol and link speed.
  RadioMode = 5,
  DialUpConnection = 6,
  ServerAddress = 7,
  ServerPort = 8,
  Frequency = 10,
  AccessPointName = 11,
  PhoneNumber = 12,
  Login = 13,
  Password = 14,
  SimPin = 15,
  // The commands and PINs of a cell modem that the surveyor defines.
  AutoAnswer = 16,
  HangUp = 17,
  DialCommand = 18,
  NumberToDial = 19,
  BasePin = 20,
  RoverPin = 21,
  DefinitionName = 22,
  // Further options of two radio families.
  PylonOption1 = 23,
  PylonOption2 = 24,
  OspreyOption1 = 25,
  OspreyOption2 = 26,
  OspreyOption3 = 27,
  GsmBand = 28,
  SendGga = 29,
  /// "AUT" or "MAN".
  PowerMode = 30,
  /// 2G or 3G, as a number.
  NetworkGeneration = 31,
  BluetoothAddress = 32,
  CasterUser = 33,
  CasterPassword = 34,
};

/// A baud rate and a parity code: 0 none, 1 odd, 2 even.
struct ModemPortSettings {
  bool operator==(const ModemPortSettings&) const = default;

  static constexpr int kOpen = -1;
  int baudRate = kOpen;
  int parity = kOpen;
};

/// The choices of one option of a link, as a settings screen lists them: a label and (text, value) pairs.
struct CGenericSettingsList {
  struct Choice {
    QString text;
    int value = 0;
  };

  QString label;
  std::vector<Choice> choices;
};

/// Which of a receiver's links a call is about.
enum class RTKMODEM_SELECTION { Primary = 0, Backup = 1 };

/// The values of a link's options: a number and a text for each.
class CRtkDataModemParams {
 public:
  struct Value {
    int number = 0;
    QString text;
  };

  [[nodiscard]] bool Has(enumRtkDataModemFeature feature) const { return m_values.contains(feature); }
  [[nodiscard]] Value Get(enumRtkDataModemFeature feature) const;
  void Set(enumRtkDataModemFeature feature, const Value& value) { m_values[feature] = value; }
  void SetValue(enumRtkDataModemFeature feature, int number) { m_values[feature].number = number; }
  void SetText(enumRtkDataModemFeature feature, const QString& text) { m_values[feature].text = text; }
  [[nodiscard]] QString GetText(enumRtkDataModemFeature feature) const { return Get(feature).text; }

 private:
  std::map<enumRtkDataModemFeature, Value> m_values;
};

/// The device over which a receiver sends or receives corrections: a radio, a cell modem, a network connection or a
/// caster client. Each type of link derives from it and answers what it can do; the rest answers as a link that cannot.
/// The receiver that owns it is borrowed, and may be none. Used under the receiver's lock.
class CRtkDataModem {
 public:
  explicit CRtkDataModem(CRtkReceiver* receiver = nullptr) : m_receiver(receiver) {}
  virtual ~CRtkDataModem() = default;
  CRtkDataModem(const CRtkDataModem&) = delete;
  CRtkDataModem& operator=(const CRtkDataModem&) = delete;

  [[nodiscard]] virtual int GetModemType() const = 0;
  /// Links that the surveyor defines are named after their section in the data-link file.
  [[nodiscard]] const QString& GetName() const { return m_name; }
  void SetName(const QString& name) { m_name = name; }
  [[nodiscard]] CRtkReceiver* GetReceiver() const { return m_receiver; }

  // A definition kept in the data-link file.
  [[nodiscard]] virtual bool LoadFromFile(const framework::CIniFile& /*file*/) { return true; }
  [[nodiscard]] virtual bool SaveToFile(framework::CIniFile& /*file*/) const { return true; }

  // The option values kept in the receiver's settings section, passwords and PINs sealed. Without a receiver there
  // is nothing to read or write, which succeeds.
  virtual bool LoadSettings(CRtkDataModemParams& params);
  virtual bool SaveSettings(const CRtkDataModemParams& params);
  /// Reloads the link's own options from the settings section.
  bool LoadOwnSettings() { return LoadSettings(m_params); }
  /// Stores the link's own options.
  bool SaveOwnSettings() { return SaveSettings(m_params); }
  /// Programs the device with the link's options. The base stores them.
  virtual rtkReceiverError ApplySettings();

  // The connection.
  virtual rtkReceiverError Configure() { return rtkReceiverError::NotSupported; }
  /// Starts the link for a rover: from then on the corrections reach the receiver.
  virtual rtkReceiverError Connect() { return rtkReceiverError::NotSupported; }
  /// Starts the link for a base, whose corrections go out on it. Most links start the same way either way.
  virtual rtkReceiverError ConnectAsBase() { return Connect(); }
  virtual rtkReceiverError Disconnect() { return rtkReceiverError::NotSupported; }
  [[nodiscard]] virtual bool IsConnected() const { return false; }
  virtual rtkReceiverError PowerOn() { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError PowerOff() { return rtkReceiverError::NotSupported; }
  void SetOnline(bool online) { m_online = online; }
  [[nodiscard]] bool IsOnline() const { return m_online; }
  /// Whether it serves the receiver's primary or backup link.
  void SetLinkSelection(RTKMODEM_SELECTION link) { m_link = link; }
  [[nodiscard]] RTKMODEM_SELECTION GetLinkSelection() const { return m_link; }

  /// The port test: whether the link has a port of the receiver to itself, whose speed and parity the brand sets before
  /// the link starts. A link that reaches the board over the data collector's own cable has none.
  [[nodiscard]] virtual bool HasReceiverPort() const { return true; }

  // Serial settings of the device; -1 in both when any will do.
  [[nodiscard]] virtual bool CanReadPortSettings() const { return false; }
  virtual rtkReceiverError ReadPortSettings(int& /*baudRate*/, int& /*parity*/) {
    return rtkReceiverError::NotSupported;
  }
  virtual void GetDefaultPortSettings(int& baudRate, int& parity) const;

  // Setting up a radio.
  virtual rtkReceiverError BeginRadioSession() { return rtkReceiverError::NotSupported; }
  virtual bool EndRadioSession() { return false; }
  [[nodiscard]] virtual bool HasModemSettings() const { return false; }
  [[nodiscard]] virtual bool SupportsRadioOption() const { return false; }
  virtual rtkReceiverError SetRadioOption(int /*option*/, int /*value*/) { return rtkReceiverError::NotSupported; }

  // Options.
  [[nodiscard]] virtual bool SupportsFeature(enumRtkDataModemFeature feature) const;
  /// The options in the order the settings screens show them.
  [[nodiscard]] const std::vector<enumRtkDataModemFeature>& Features() const { return m_features; }
  [[nodiscard]] virtual QString GetFeatureName(enumRtkDataModemFeature feature) const;
  [[nodiscard]] virtual QString GetFeatureText(enumRtkDataModemFeature feature) const;
  virtual rtkReceiverError SetFeatureText(enumRtkDataModemFeature feature, const QString& text);
  [[nodiscard]] virtual int GetFeatureChoice(enumRtkDataModemFeature feature) const;
  virtual rtkReceiverError SetFeatureChoice(enumRtkDataModemFeature feature, int value);
  [[nodiscard]] const CRtkDataModemParams& GetParams() const { return m_params; }
  /// The text of a feature's value, for a feature whose values have names; empty for the others.
  [[nodiscard]] virtual QString GetFeatureValueText(enumRtkDataModemFeature feature, int value) const;
  /// Fills the choices of a feature; NotSupported where the link names none.
  virtual rtkReceiverError GetFeatureChoices(enumRtkDataModemFeature feature, CGenericSettingsList& list) const;
  /// The receiver library's text of an error.
  [[nodiscard]] virtual QString GetErrorText(rtkReceiverError error) const;
  /// The caster service the link has chosen; none where the link has no caster client.
  [[nodiscard]] virtual const CNTRIPServiceData* GetNTRIPServiceData() const { return nullptr; }

  // Casters and corrections.
  /// Ok when the link can talk to a caster.
  [[nodiscard]] virtual rtkReceiverError CheckNtripSupport() const { return rtkReceiverError::NotSupported; }
  /// Ok when the link can pass corrections through to the receiver itself.
  [[nodiscard]] virtual rtkReceiverError CheckCorrectionPiping() const { return rtkReceiverError::NotSupported; }
  virtual rtkReceiverError GetNTRIPServices(CNTRIPServiceList& /*services*/) { return rtkReceiverError::NoModemAnswer; }
  /// Chooses a caster's mount point and connects to it.
  virtual rtkReceiverError SetNTRIPService(const CNTRIPServiceData& /*service*/) {
    return rtkReceiverError::NoModemAnswer;
  }
  /// Starts passing the corrections that arrive on to the receiver.
  virtual rtkReceiverError StartDataStream() { return rtkReceiverError::NoModemAnswer; }
  /// NotSupported while nothing can be told yet.
  virtual rtkReceiverError DetectCorrectionType(CorrectionFormat& /*format*/) { return rtkReceiverError::NotSupported; }

  // What kind of link it is.
  /// True for the types that reach the corrections over a cell network.
  [[nodiscard]] virtual bool IsCellModem() const;
  [[nodiscard]] virtual bool IsNetworkLink() const { return false; }
  [[nodiscard]] virtual bool IsBluetoothModem() const { return false; }
  virtual rtkReceiverError GetBluetoothState(bool& /*connected*/, QString& /*device*/) {
    return rtkReceiverError::NotSupported;
  }

 protected:
  /// Replaces the options, each with an empty value until one is set or loaded.
  void SetFeatureList(std::span<const enumRtkDataModemFeature> features);
  /// The options that the settings section keeps: those of the list, unless the link has more.
  [[nodiscard]] virtual std::span<const enumRtkDataModemFeature> StoredFeatures() const { return m_features; }

  std::vector<enumRtkDataModemFeature> m_features;
  CRtkDataModemParams m_params;

 private:
  CRtkReceiver* m_receiver;
  QString m_name;
  // A link's reader thread marks it offline when its stream drops.
  std::atomic<bool> m_online = false;
  RTKMODEM_SELECTION m_link = RTKMODEM_SELECTION::Primary;
};

/// The link of a type, owned by the receiver given; none for a type that names no link, or one not built.
[[nodiscard]] std::unique_ptr<CRtkDataModem> CreateDataModem(int type, CRtkReceiver* receiver = nullptr);

/// Types 14 and 29, which the surveyor defines in the data-link file.
[[nodiscard]] bool IsExternalIpModemType(int type);

}  // namespace rtk
