#pragma once

#include "framework/ui/dialog_shared.h"
#include "rtk/namespace.h"
#include "rtk/ui/tabs/modem_tab.h"

// The tabs of cell modems and network connections.
namespace rtk {

/// The number that the receiver's cell phone dials.
class CGpsModemTabCellphoneInt : public CGpsModemTabBase {
 public:
  CGpsModemTabCellphoneInt(const QString& receiverName, int type, CSettingsModemBase& host);

  [[nodiscard]] bool Validate() override;
  [[nodiscard]] int Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  QString m_number;
};

/// The access point name and SIM PIN of a network connection of the data collector.
class CGpsModemTabDcIpApn : public CDialogCEShared {
 public:
  explicit CGpsModemTabDcIpApn(Window* parent = nullptr);

  QString m_accessPointName;
  QString m_simPin;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
};

/// A network connection of the data collector: the system's dial-up entry, or the connection it has already.
class CGpsModemTabDcIp : public CGpsModemTabBase {
 public:
  CGpsModemTabDcIp(const QString& receiverName, int type, CSettingsModemBase& host);

  void OnActivate(bool active) override;
  void OnDialogCreated() override { RefreshConnections(); }
  [[nodiscard]] bool Validate() override;
  [[nodiscard]] int Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void LoadStoredSettings();
  void RefreshConnections();
  void UpdateApnButton();
  void EditApn();

  int m_type;
  QString m_connection;
  QString m_serverAddress;
  int m_serverPort = 0;
  QString m_accessPointName;
  QString m_simPin;
};

/// The login of a cell modem inside the receiver: access point name, user name, password and SIM PIN.
class CGpsModemTabGprsInt : public CGpsModemTabBase {
 public:
  CGpsModemTabGprsInt(const QString& receiverName, int type, CSettingsModemBase& host);

  void OnActivate(bool active) override;
  [[nodiscard]] int Apply() override;

 protected:
  CGpsModemTabGprsInt(DialogId layout, const QString& receiverName, CSettingsModemBase& host);
  void DoDataExchange(CDataExchange& dx) override;
  /// Fills the entries from the link's options.
  void ReadFeatures(const CRtkDataModem& modem);
  /// Hands the entries to the link's options.
  void WriteFeatures(CRtkDataModem& modem) const;

  QString m_accessPointName;
  QString m_login;
  QString m_password;
  QString m_simPin;
};

/// The GPRS modem inside a Markon or OV4 receiver: its login, network and power modes, and its power.
class CGpsModemTabMarkonGprs : public CGpsModemTabGprsInt {
 public:
  CGpsModemTabMarkonGprs(const QString& receiverName, int type, CSettingsModemBase& host);

  void OnActivate(bool active) override;
  [[nodiscard]] int Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  /// Reads the link's options into the entries; false without a link.
  virtual bool Load();

 private:
  void SwitchPower(bool on);

  int m_networkGeneration = 0;
  int m_powerMode = 0;
};

/// The OV4 receiver's GPRS modem, whose settings are read back from the receiver once.
class CGpsModemTabOV4InternalGprs : public CGpsModemTabMarkonGprs {
 public:
  using CGpsModemTabMarkonGprs::CGpsModemTabMarkonGprs;

  void OnActivate(bool active) override;

 protected:
  bool Load() override;

 private:
  bool m_loaded = false;
};

/// The GSM modem inside a Markon receiver: the number it calls, its PIN, whether the rover sends its position, and
/// its network and power modes.
class CGpsModemTabMarkonGsmInt : public CGpsModemTabBase {
 public:
  CGpsModemTabMarkonGsmInt(const QString& receiverName, int type, CSettingsModemBase& host);

  void OnActivate(bool active) override;
  [[nodiscard]] int Apply() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void SwitchPower(bool on);

  QString m_phoneNumber;
  QString m_simPin;
  bool m_sendPositions = false;
  int m_networkGeneration = 0;
  int m_powerMode = 0;
};

}  // namespace rtk
