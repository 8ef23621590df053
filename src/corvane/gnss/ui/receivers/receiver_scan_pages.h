#pragma once

#include <memory>
#include <vector>

#include "corvane/namespace.h"
#include "framework/bluetooth/bluetooth_device.h"
#include "framework/ui/wizard.h"
#include "rtk/records/receiver_info.h"
#include "rtk/records/survey_settings.h"

namespace corvane {

class CAddReceiverWizard;

/// Searches by Bluetooth for the maker's own receivers, known by their names, and lets the surveyor tick those to add.
/// A device that a registered receiver uses already starts without a tick.
class CAddReceiverWizardOrvalisScanPage1 : public CWizardCEPage {
 public:
  explicit CAddReceiverWizardOrvalisScanPage1(CAddReceiverWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 private:
  void ScanForReceivers();
  void ShowDevices();
  [[nodiscard]] const CBluetoothDevice* FindScannedDevice(const QString& name) const;

  CAddReceiverWizard& m_wizard;
  CBluetoothDeviceList m_devices;
};

/// One receiver found by the scan, as the library identified it, and the default modem of each setup type.
struct ScannedReceiver {
  CRxSettingsBlock block;
  std::vector<std::pair<rtkSetupType, int>> defaultModems;

  [[nodiscard]] int DefaultModem(rtkSetupType setupType) const;
};

/// Asks each chosen device who it is, offers one row for every setup type that it supports, and registers one receiver
/// for every ticked row.
class CAddReceiverWizardOrvalisScanPage2 : public CWizardCEPage {
 public:
  explicit CAddReceiverWizardOrvalisScanPage2(CAddReceiverWizard& wizard);

  void OnInitDialog() override;
  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;
  bool OnWizardFinish() override;

 private:
  /// One row of the profile list.
  struct Profile {
    QString name;
    const ScannedReceiver* receiver;
    rtkSetupType setupType;
  };

  void IdentifyAllDevices();
  [[nodiscard]] std::unique_ptr<ScannedReceiver> IdentifyScannedReceiver(const CBluetoothDevice& device) const;
  void AddProfileRows(const ScannedReceiver& receiver);
  void ShowProfiles();

  CAddReceiverWizard& m_wizard;
  std::vector<std::unique_ptr<ScannedReceiver>> m_receivers;
  std::vector<Profile> m_profiles;
};

}  // namespace corvane
