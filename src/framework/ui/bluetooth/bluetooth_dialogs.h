#pragma once

#include "framework/bluetooth/bluetooth_device.h"
#include "framework/ui/dialog_shared.h"

namespace framework {

/// A device that the surveyor chose or paired, with the PIN of the pairing; the PIN is kept in memory only, for the
/// screen that asked, and is empty when the device was chosen without being paired there.
struct ChosenBluetoothDevice {
  CBluetoothDevice device;
  QString pin;
};

/// Lists the known Bluetooth devices, to edit or remove them and to search for more.
class CBluetoothManagerDialog : public CDialogCEShared {
 public:
  CBluetoothManagerDialog();

  /// Once it has closed: the device last paired in its search or its editor, or chosen in its list after that, as it
  /// is stored now; none when that device has since been removed.
  [[nodiscard]] std::optional<ChosenBluetoothDevice> GetChosenDevice() const;

 protected:
  explicit CBluetoothManagerDialog(DialogId layout);

  /// Also called when another dialog has closed over this one.
  virtual void RefreshList();
  [[nodiscard]] const CBluetoothDeviceList& Devices() const { return m_devices; }
  [[nodiscard]] std::optional<CBluetoothDevice> SelectedDevice() const;
  void SelectDevice(int row);
  void OnActivateDialog(bool active) override;

 private:
  void EnableButtons();
  void OnChoose();
  void OnContextMenu(const Command& click);
  void OnSearch();
  void OnEdit();
  void OnRemove();

  CBluetoothDeviceList m_devices;
  std::optional<ChosenBluetoothDevice> m_chosen;
};

/// The same list, from which a connection screen has one device chosen.
class CBluetoothPickerDialog : public CBluetoothManagerDialog {
 public:
  CBluetoothPickerDialog();

  /// A device's description: the one to start on, and after OK the one chosen.
  void SetSelection(const QString& description) { m_selection = description; }
  [[nodiscard]] const QString& GetSelection() const { return m_selection; }

 protected:
  void RefreshList() override;
  void OnOK() override;

 private:
  QString m_selection;
};

/// Searches for devices that are not known yet, and adds those that are ticked. It ends with OK once one was added.
class CBluetoothScanDialog : public CDialogCEShared {
 public:
  CBluetoothScanDialog();

  /// The last device that it added, with the PIN it was paired with.
  [[nodiscard]] const std::optional<ChosenBluetoothDevice>& GetAdded() const { return m_added; }

 protected:
  void OnDialogShown() override { OnSearch(); }

 private:
  void OnSearch();
  void TickAll(bool ticked);
  void OnAdd();

  CBluetoothDeviceList m_found;
  std::optional<ChosenBluetoothDevice> m_added;
};

/// Names a device and pairs with it. A known device is renamed in the store; any other only in the dialog's copy.
class CEditBluetoothDeviceDialog : public CDialogCEShared {
 public:
  explicit CEditBluetoothDeviceDialog(CBluetoothDevice device);

  [[nodiscard]] const CBluetoothDevice& GetDevice() const { return m_device; }
  /// The PIN that it was paired with; empty when it was paired without one.
  [[nodiscard]] const QString& GetPin() const { return m_pin; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  [[nodiscard]] bool Rename();
  [[nodiscard]] bool Pair();

  CBluetoothDevice m_device;
  QString m_pin;
};

}  // namespace framework
