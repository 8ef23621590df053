#pragma once

#include "rtk/records/alerts.h"
#include "rtk/technologies/markon/markon_technology.h"

namespace rtk {

/// The maker's OV4 boards (the OV80 and the OV60). They speak the family's "$ZUVI" sentences and are identified,
/// set up and read as the other boards of the family are; what is theirs is their own links (the GPRS modem and the
/// Wi-Fi) and the protection that those links serve: alerts to a list of contacts by e-mail and text message, the
/// anti-theft alarm and the password lock.
///
/// The receiver's contact directory has ten slots: 0 to 4 hold e-mail addresses, 5 to 9 telephone numbers.
class COV4Technology : public CMarkonTechnology {
 public:
  /// The board's own cellular modem and its Wi-Fi, as links of the receiver.
  static constexpr int kInternalGprsModem = 63;
  static constexpr int kWiFiModem = 64;
  static constexpr int kFirstEmailSlot = 0;
  static constexpr int kFirstPhoneSlot = 5;
  static constexpr int kSlotsPerType = 5;
  /// How long the receiver may take to say that a test message went out.
  static constexpr std::chrono::milliseconds kTestConfirmationLimit{60000};

  [[nodiscard]] std::uint32_t GetCaps(rtkReceiverCaps capability) const override;
  void GetBaudRateList(std::vector<int>& baudRates, std::vector<int>& parities) const override;
  [[nodiscard]] int GetGgaPort() const override { return 0; }
  /// The board records in its own memory only.
  rtkReceiverError SelectMemory(int memory) override;
  /// A receiver that refuses to say what it is is asked why: AntiTheftLocked while its alarm is raised,
  /// PasswordProtected while its lock holds.
  rtkReceiverError Identify(QString& name, TechnologyModel& model, int& capabilities) override;

  rtkReceiverError GetModemList(std::vector<int>& types) override;
  [[nodiscard]] QString GetModemName(int modemType) const override;
  [[nodiscard]] int GetModemConnectionKind(int modemType) const override;
  rtkReceiverError GetDefaultModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  rtkReceiverError GetModemPortSettings(int modemType, int& port, int& baudRate, int& parity) override;
  [[nodiscard]] int GetDefaultModem(rtkSetupType /*setupType*/) const override { return kInternalGprsModem; }

  /// Only "no backup link" can be given to the board; a backup link it would keep itself is NotSupported.
  rtkReceiverError SetBackupRtkSettings(const CSurveySettingsBlock& settings) override;

  /// Unset: the receiver works the heights out itself.
  [[nodiscard]] double AntennaHeightApc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightBroadcastPc(const CAntenna& antenna) const override;
  [[nodiscard]] double AntennaHeightRoverUsedPc(const CAntenna& antenna) const override;

  // Alerts. A contact without a slot is given the first free one of its type; a full directory is CommandRefused.
  rtkReceiverError GetAlertContacts(std::vector<CAlertsContact>& contacts) override;
  rtkReceiverError SetAlertContacts(const std::vector<CAlertsContact>& contacts) override;
  rtkReceiverError TestAlertContact(CAlertsContact contact) override;
  rtkReceiverError DeleteAlertContact(CAlertsContact contact) override;
  rtkReceiverError SetAlertLevel(int level) override;
  rtkReceiverError GetEmailSettings(CEmailSettings& settings) override;
  rtkReceiverError SetEmailSettings(CEmailSettings settings) override;

  // Anti-theft protection and the password lock, which share one password.
  rtkReceiverError GetAntiTheftStatus(bool& on) override;
  rtkReceiverError EnableAntiTheft() override;
  rtkReceiverError DisableAntiTheft(const QString& password) override;
  /// PasswordNotAvailable while the receiver keeps it to itself (anti-theft on).
  rtkReceiverError GetAntiTheftPassword(QString& password) override;
  rtkReceiverError SetAntiTheftPassword(const QString& password) override;
  rtkReceiverError TestAntiTheft() override;
  /// 0 off, 1 on, 2 locked.
  rtkReceiverError GetLockMode(int& mode) override;
  /// Moves the lock from the state the receiver reports to `mode`.
  rtkReceiverError SetLockMode(const QString& password, int mode) override;
  rtkReceiverError GetLockPassword(QString& password) override;

 private:
  /// The contacts of one type as the receiver lists them; an empty slot is listed with no address.
  rtkReceiverError ReadDirectory(ContactType type, std::vector<CAlertsContact>& contacts);
  /// The address into its slot, then the slot's two lists.
  rtkReceiverError WriteContact(const CAlertsContact& contact);
  /// Why a receiver refused a command: its protection, or CommandRefused.
  rtkReceiverError ReasonForRefusal();
  /// A set command whose texts a sentence can carry; Failed, with nothing sent, when one of them it cannot.
  rtkReceiverError SendTextCommand(const QString& command, const QStringList& texts);
};

/// The OV80 board, model number 12.
class COV80 : public COV4Technology {
 public:
  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::OV80; }
};

/// The OV60 board, model number 14.
class COV60 : public COV4Technology {
 public:
  [[nodiscard]] TechnologyModel GetModelNumber() const override { return TechnologyModel::OV60; }
};

/// Makes the two OV4 models known to the maker's brand.
void JoinOv4Models();

}  // namespace rtk
