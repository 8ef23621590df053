#pragma once

#include <optional>

#include "rtk/namespace.h"
#include "rtk/ui/tabs/modem_tab.h"

// The tabs of radios that the receiver configures through its port: channel and sensitivity, the serial line, and
// the radio's own settings dialog.
namespace rtk {

/// The radio dialog in which a tab's radio is edited without a connection.
enum class OfflineDialog { None, Seacliff, Caldris, CaldrisSeacliff };

/// How a radio tab sets its radio up; the tabs differ in these few steps.
struct RadioProcedure {
  /// Without a connection the radio is edited in this dialog; with none, nothing happens.
  OfflineDialog offline = OfflineDialog::Seacliff;
  /// The radio must not be on the receiver port that the data collector uses.
  bool checksPort = true;
  /// The same check, made once more before anything else.
  bool checksPortFirst = false;
  /// The receiver asks whether to power the radio first.
  bool powerPrompt = true;
  /// What a failure to begin the configuration shows: the code's own text, or a message of the tab's.
  bool showsErrorCode = false;
  /// Asks whether the receiver's port should take the radio's serial settings.
  bool followsPort = true;
  /// The type made current for the configuration; the host's own when unset.
  std::optional<int> configuredType;
  /// A radio on the data collector's port also has the receiver's port closed.
  bool closesPortOnMatch = false;
  /// Tells the receiver's text of the code that beginning the configuration failed with.
  bool showsReturnedCode = false;
  /// A radio configuration that cannot be ended is told as this error.
  std::optional<rtkReceiverError> endFailure;
  /// The host's link is chosen again once the port is checked.
  bool reselectsAfterCheck = false;
};

/// A Seacliff radio on or inside the receiver: its port, channel and sensitivity.
class CGpsModemTabSeacliff : public CGpsModemTabBase {
 public:
  CGpsModemTabSeacliff(const QString& receiverName, int type, CSettingsModemBase& host);

  void OnActivate(bool active) override;

 protected:
  CGpsModemTabSeacliff(DialogId layout, const QString& receiverName, CSettingsModemBase& host,
                       RadioProcedure procedure);
  /// The port and the radio's values.
  virtual void ShowSettings();
  void ConfigureRadio();

 private:
  void FollowRadioPortSettings();
  void ShowBeginFailure(rtkReceiverError result) const;
  void EditOffline();
  /// False, after telling why, when the radio is on the data collector's port.
  [[nodiscard]] bool PortIsFree() const;

  RadioProcedure m_procedure;
  bool m_hasPort;
};

/// A radio inside a Javad receiver: its channel and, for some, its protocol.
class CGpsModemTabInternalUHF : public CGpsModemTabSeacliff {
 public:
  CGpsModemTabInternalUHF(const QString& receiverName, int type, CSettingsModemBase& host);

 protected:
  void ShowSettings() override;

 private:
  int m_type;
};

/// The parent maker's radios: channel and radio mode, inside the receiver or on its port.
class CGpsModemTabMorwickInt : public CGpsModemTabSeacliff {
 public:
  CGpsModemTabMorwickInt(const QString& receiverName, int type, CSettingsModemBase& host);

 protected:
  CGpsModemTabMorwickInt(DialogId layout, const QString& receiverName, CSettingsModemBase& host,
                         RadioProcedure procedure);
  void ShowSettings() override;
};

class CGpsModemTabMorwickExt : public CGpsModemTabMorwickInt {
 public:
  CGpsModemTabMorwickExt(const QString& receiverName, int type, CSettingsModemBase& host);
};

/// The Caldris radio of a Ventrix receiver, on the receiver's port or inside it, and the Nexa radio inside it.
class CGpsModemTabCaldrisExt : public CGpsModemTabSeacliff {
 public:
  CGpsModemTabCaldrisExt(const QString& receiverName, int type, CSettingsModemBase& host);

 protected:
  CGpsModemTabCaldrisExt(DialogId layout, const QString& receiverName, CSettingsModemBase& host,
                         RadioProcedure procedure);
  void ShowSettings() override;
};

class CGpsModemTabCaldrisInt : public CGpsModemTabCaldrisExt {
 public:
  CGpsModemTabCaldrisInt(const QString& receiverName, int type, CSettingsModemBase& host);
};

class CGpsModemTabCaldrisNexaInt : public CGpsModemTabCaldrisExt {
 public:
  CGpsModemTabCaldrisNexaInt(const QString& receiverName, int type, CSettingsModemBase& host);

 protected:
  using CGpsModemTabCaldrisExt::CGpsModemTabCaldrisExt;
  void ShowSettings() override;
};

/// A Nexa radio on the port of a Ventrix receiver, which the receiver finds on its port before it is set up.
class CGpsModemTabCaldrisNexaExt : public CGpsModemTabCaldrisNexaInt {
 public:
  CGpsModemTabCaldrisNexaExt(const QString& receiverName, int type, CSettingsModemBase& host);

 private:
  void ConfigureNexaRadio();
};

/// The Satel radio inside a Sokkia receiver: its frequency.
class CGpsModemTabSatelInt : public CGpsModemTabBase {
 public:
  CGpsModemTabSatelInt(const QString& receiverName, int type, CSettingsModemBase& host);

  void OnActivate(bool active) override;

 protected:
  void OnInitDialog() override;

 private:
  void ShowFrequency();
  void ConfigureRadio();
};

/// The Harrier rover radio reached by Bluetooth: the device, the channel and the sensitivity.
class CGpsModemTabSeacliffBluetooth : public CGpsModemTabSeacliff {
 public:
  CGpsModemTabSeacliffBluetooth(const QString& receiverName, int type, CSettingsModemBase& host);

 protected:
  void ShowSettings() override;

 private:
  void ChooseDevice();
};

/// The Quokka radio on a data-collector port, and the Markon receivers' radios.
class CGpsModemTabQuokka : public CGpsModemTabSeacliff {
 public:
  CGpsModemTabQuokka(const QString& receiverName, int type, CSettingsModemBase& host);
};

/// The Seacliff radio inside an Orvalis receiver.
class CGpsModemTabOrvalisNexaInt : public CGpsModemTabSeacliff {
 public:
  CGpsModemTabOrvalisNexaInt(const QString& receiverName, int type, CSettingsModemBase& host);
};

}  // namespace rtk
