#include "corvane/setup/ui/bluetooth_address_dialog.h"

#include <utility>

#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/settings/globals.h"
#include "framework/bluetooth/known_devices.h"
#include "framework/system/host_device.h"
#include "framework/ui/bluetooth/bluetooth_dialogs.h"
#include "framework/ui/controls/combo_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20905};
constexpr ControlId kBluetoothMode{3502};
constexpr ControlId kComPortMode{3503};
constexpr ControlId kManageDevices{3542};
constexpr ControlId kSystemSettings{15027};
constexpr ControlId kDevice{498};
constexpr ControlId kPortNumber{3501};

constexpr int kFirstPort = 4;
constexpr int kLastPort = 99;
/// From this number on, the system knows a COM port only by its long device name.
constexpr int kFirstLongNamePort = 10;

}  // namespace

QString ComDeviceName(int port) {
  return port < kFirstLongNamePort ? QString("COM%1:").arg(port) : QString("\\\\.\\COM%1").arg(port);
}

bool FillRememberedDeviceList(CCustomComboBox& devices, QString& deviceText, QStringList& listed) {
  if (devices.GetCurSel() >= 0) deviceText = devices.GetLBText(devices.GetCurSel());
  devices.ResetContent();
  QStringList known;
  if (!ListKnownDeviceDescriptions(known)) return false;
  for (const QString& device : known) {
    devices.AddString(device);
    if (!listed.isEmpty() && !listed.contains(device)) deviceText = device;
  }
  const int chosen = static_cast<int>(known.indexOf(deviceText));
  devices.SetCurSel(chosen >= 0 ? chosen : 0);
  listed = std::move(known);
  return true;
}

CBluetoothAddressComPortDlg::CBluetoothAddressComPortDlg() : CDialogCE(kLayout) {
  TakeRemembered();
  ShowOkCancelButtons();
  OnClick(kBluetoothMode, [this] { OnModeClicked(kBluetoothDevice); });
  OnClick(kComPortMode, [this] { OnModeClicked(kComPort); });
  OnClick(kManageDevices, [this] { OnManageDevices(); });
  OnClick(kSystemSettings, [] { ShowDeviceBluetoothSettings(); });
}

void CBluetoothAddressComPortDlg::TakeRemembered() {
  const BluetoothValues& remembered = GetGlobals().m_bluetooth;
  m_mode = remembered.option;
  m_portNumber = remembered.comPort;
  m_deviceText = remembered.address;
  m_secondText = remembered.marlinPin;
}

void CBluetoothAddressComPortDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Radio(dx, kBluetoothMode, m_mode);
  DDX_ComboStringExact(dx, kDevice, m_deviceText);
  // The number is checked in either mode, so that the COM port is ready when the surveyor turns to it.
  DDX_TextInt(dx, kPortNumber, m_portNumber);
  DDV_MinMaxInt(dx, m_portNumber, kFirstPort, kLastPort);
}

void CBluetoothAddressComPortDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  UpdateEnabling();
  LoadControls();
}

void CBluetoothAddressComPortDlg::OnActivateDialog(bool active) {
  if (active && GetDlgItem(kDevice)) UpdateEnabling();
}

void CBluetoothAddressComPortDlg::OnModeClicked(int mode) {
  if (!GetDlgItem(kDevice) || !GetDlgItem(kPortNumber)) return;
  m_mode = mode;
  UpdateEnabling();
}

void CBluetoothAddressComPortDlg::UpdateEnabling() {
  FillDeviceList();
  EnableDlgItems({kPortNumber, kSystemSettings}, m_mode == kComPort);
  EnableDlgItems({kDevice, kManageDevices}, m_mode == kBluetoothDevice);
}

bool CBluetoothAddressComPortDlg::FillDeviceList() {
  // Compared with the list as last shown, so that a device picked after the manager stays picked when the dialog comes
  // back to the front.
  return FillRememberedDeviceList(Item<CCustomComboBox>(kDevice), m_deviceText, m_listed);
}

void CBluetoothAddressComPortDlg::OnManageDevices() {
  CBluetoothManagerDialog manager;
  manager.DoModal();
  FillDeviceList();
}

void CBluetoothAddressComPortDlg::OnOK() {
  if (!UpdateData()) return;
  BluetoothValues& remembered = GetGlobals().m_bluetooth;
  remembered.option = m_mode;
  remembered.comPort = m_portNumber;
  remembered.address = m_deviceText;
  remembered.marlinPin = m_secondText;
  EndDialog(DialogResult::Ok);
}

void CBluetoothAddressComPortDlg::OnCancel() {
  // A mode clicked before Cancel must not become the connection that the page gives the library.
  TakeRemembered();
  CDialogCE::OnCancel();
}

}  // namespace corvane
