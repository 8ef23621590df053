#pragma once

#include <optional>

#include <QStringList>

#include "framework/ui/dialog_shared.h"
#include "instruments/drivers/robotic/marlin_settings.h"
#include "instruments/namespace.h"

namespace instruments {

class CCvMarlin;

/// The radio between the controller and a Marlin instrument: its channel and network, and how the controller reaches
/// its own radio, on one of its serial ports or through the Bluetooth radio bridge. Whether new values are sent at
/// once, kept for the next connection or refused depends on how the instrument is connected.
class CCvMarlinRadioSettings : public CDialogCEShared {
 public:
  /// The values were only kept, as the radio link was being made or was lost.
  static constexpr DialogResult kStoredForNextConnection{4};

  explicit CCvMarlinRadioSettings(CCvMarlin& instrument, Window* parent = nullptr);

  /// The bridge's address from a device as the Bluetooth list shows it, "Bridge (0011223344AA):1": nothing when the
  /// text has no address in parentheses, 0 when what stands there is not twelve hexadecimal digits.
  [[nodiscard]] static std::optional<std::uint64_t> BridgeAddressOf(const QString& deviceText);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void ExchangeBridge(CDataExchange& dx);
  void EnableLinkPart();
  void OnLinkChoice();
  void FillDevices();
  void OnBluetoothManager();
  void Restore();
  [[nodiscard]] bool Changed() const;

  CCvMarlin& m_instrument;
  MarlinLinkSettings m_link;
  MarlinLinkSettings m_opened;
  QStringList m_namesBeforePairing;
};

}  // namespace instruments
