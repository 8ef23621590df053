#pragma once

#include "corvane/controls/small_controls.h"
#include "corvane/gnss/ui/receivers/receiver_scan_pages.h"
#include "corvane/setup/ui/connection_pages.h"
#include "framework/ui/easy_tab.h"
#include "framework/ui/wizard.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/records/receiver_info.h"
#include "rtk/rtk.h"

namespace corvane {

class CAddReceiverWizard;

/// The cable port, baud rate and parity of a new receiver.
class CAddReceiverSerialTab : public CEasyTabPage {
 public:
  explicit CAddReceiverSerialTab(CAddReceiverWizard& wizard);

  /// Shows what the receiver lets the surveyor set.
  void UpdatePortControls();

  int m_port = 1;
  int m_baudRate = 9600;
  int m_parity = 0;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CAddReceiverWizard& m_wizard;
  CComPortCtrl m_ports{false};
  CBaudControl m_bauds;
};

/// Brand, model and connection.
class CAddReceiverWizardManualPage1 : public CWizardCEPage {
 public:
  explicit CAddReceiverWizardManualPage1(CAddReceiverWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;
  void RefreshBluetoothDevices();

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  void OnBrandChanged();
  void OnModelChanged();
  void OnConnectionChanged();
  void OnScanReceivers();
  void ShowConnection();
  [[nodiscard]] int SelectedData(ControlId list) const;

  CAddReceiverWizard& m_wizard;
  int m_brand = -1;
  int m_model = -1;
  bool m_bluetooth = false;
  bool m_tabsAdded = false;
  /// Once the search was chosen, Next always leads to it.
  bool m_scan = false;
  CEasyTab m_tabs{TabPresentation::Invisible};
  CCommsTabBluetooth m_bluetoothTab;
  CAddReceiverSerialTab m_serialTab;
};

/// The receiver library's own settings of the new receiver.
class CAddReceiverWizardManualPage2 : public CWizardCEPage {
 public:
  explicit CAddReceiverWizardManualPage2(CAddReceiverWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardNext() override;

 private:
  void ShowSettings();

  CAddReceiverWizard& m_wizard;
};

/// The name under which the receiver is registered.
class CAddReceiverWizardManualPage3 : public CWizardCEPage {
 public:
  explicit CAddReceiverWizardManualPage3(CAddReceiverWizard& wizard);

  bool IsPageAvailable(bool forward) override;
  PageChoice OnWizardBack() override;
  bool OnWizardFinish() override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;

 private:
  [[nodiscard]] QString ProposeName() const;

  CAddReceiverWizard& m_wizard;
  QString m_name;
};

/// Registers a new GNSS receiver with the receiver library and leaves it the active receiver. The whole way works on
/// one temporary registration, which Finish renames and Cancel deletes, giving the receiver that was active before
/// its place back.
class CAddReceiverWizard : public CWizardCE {
 public:
  static constexpr auto kTemporaryReceiver = "__TEMP_RECEIVER";

  explicit CAddReceiverWizard(Window* owner = nullptr);

  /// 0 when one receiver was added by hand.
  [[nodiscard]] int GetResultKind() const { return m_resultKind; }
  [[nodiscard]] const QString& GetReceiverName() const { return m_block.m_name; }
  /// Whether the wizard took over a registration of its starting name left by an earlier run, which the finished
  /// receiver now replaces.
  [[nodiscard]] bool ReplacedReceiver() const { return m_replacedReceiver; }
  /// The name the registration had when the wizard began.
  [[nodiscard]] QString GetStartName() const { return kTemporaryReceiver; }

  void OnCancel() override;
  void OnActivateDialog(bool active) override;

  void RegisterTemporaryReceiver();
  [[nodiscard]] bool IdentifyTemporaryReceiver();
  /// The temporary receiver's default setup type and settings.
  void ApplyDefaults();
  [[nodiscard]] ReceiverHandle Handle() const { return m_handle; }
  [[nodiscard]] unsigned Caps(int query) const;
  /// Deletes the temporary registration and makes the receiver that was active before active again.
  void DropTemporaryReceiver();
  /// The receivers are to be found by a Bluetooth search; the caller then lists the receivers again.
  void ChooseScanPath() { m_resultKind = kScanned; }

  static constexpr int kScanned = 1;
  /// The devices that the search found and the surveyor chose.
  CBluetoothDeviceList m_chosenDevices;

  CRxSettingsBlock m_block;
  CRtkReceiverInfo m_identity;

 private:
  CAddReceiverWizardManualPage1 m_page1;
  CAddReceiverWizardManualPage2 m_page2;
  CAddReceiverWizardManualPage3 m_page3;
  CAddReceiverWizardOrvalisScanPage1 m_scanPage1;
  CAddReceiverWizardOrvalisScanPage2 m_scanPage2;
  ReceiverHandle m_handle = nullptr;
  QString m_previousReceiver;
  int m_resultKind = 0;
  bool m_replacedReceiver = false;
};

}  // namespace corvane
