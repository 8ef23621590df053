#include "framework/ui/bluetooth/bluetooth_dialogs.h"

#include <algorithm>

#include <QCursor>

#include "framework/bluetooth/known_devices.h"
#include "framework/system/host_device.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/ui/menu.h"

namespace framework {
namespace {

constexpr DialogId kManagerLayout{15038};
constexpr DialogId kScanLayout{15041};
constexpr DialogId kEditLayout{15071};
constexpr DialogId kPickerLayout{15081};
constexpr MenuId kDeviceMenu{15070};
constexpr unsigned kManagerHelp = 2130;

constexpr ControlId kList{15025};
constexpr ControlId kOpenSearch{15028};
constexpr ControlId kAdd{15033};
constexpr ControlId kTickAll{15034};
constexpr ControlId kUntickAll{15035};
constexpr ControlId kSearch{15036};
constexpr ControlId kPin{15039};
constexpr ControlId kUsePin{15044};
constexpr ControlId kName{15046};
constexpr ControlId kHeader{15047};
constexpr ControlId kRemove{40006};
constexpr ControlId kEdit{40007};

constexpr TextId kChooseDevice{10107};
constexpr TextId kCannotRemove{15064};
constexpr TextId kCannotRename{15065};
constexpr TextId kPinMissing{15066};
constexpr TextId kCannotSetPin{15067};
constexpr TextId kSearching{15068};
constexpr TextId kCannotSearch{15069};
constexpr TextId kNoneFound{15070};
constexpr TextId kCountFound{15071};
constexpr TextId kCannotStore{15072};
constexpr TextId kNoneTicked{15073};
constexpr TextId kCannotPair{15074};

bool Fail(TextId message, const QString& deviceName = {}) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(FormatResourceToString(message, deviceName), MessageStyle::Error);
  return false;
}

void ShowDevices(CEasyListCtrl& list, const CBluetoothDeviceList& devices) {
  list.DeleteAllItems();
  for (const CBluetoothDevice& device : devices) list.AddRow({device.name});
}

/// Runs a search that has been begun, naming the devices as they come.
CBluetoothDeviceList CollectNewDevices() {
  CBluetoothDeviceList known;
  LoadKnownBluetoothDevices(known);
  CBluetoothDeviceList found;
  QStringList names;
  CWaitDialog wait(kSearching);
  for (CBluetoothDevice device; NextBluetoothInquiryResult(device);) {
    if (!device.IsNamedAndAddressed() || std::ranges::count(known, device.address, &CBluetoothDevice::address))
      continue;
    found.push_back(device);
    names << device.name;
    wait.SetStatusText(LoadResourceString(kSearching) + "\n\n" + names.join(", "));
  }
  EndBluetoothInquiry();
  return found;
}

}  // namespace

CBluetoothManagerDialog::CBluetoothManagerDialog() : CBluetoothManagerDialog(kManagerLayout) {
  SetHelpId(kManagerHelp);
}

CBluetoothManagerDialog::CBluetoothManagerDialog(DialogId layout) : CDialogCEShared(layout) {
  OnClick(kOpenSearch, &CBluetoothManagerDialog::OnSearch);
  OnClick(kEdit, &CBluetoothManagerDialog::OnEdit);
  OnClick(kRemove, &CBluetoothManagerDialog::OnRemove);
  OnSelect(kList, &CBluetoothManagerDialog::OnChoose);
  OnNotify(kList, Notification::ContextMenu, &CBluetoothManagerDialog::OnContextMenu);
}

std::optional<ChosenBluetoothDevice> CBluetoothManagerDialog::GetChosenDevice() const {
  if (!m_chosen) return std::nullopt;
  CBluetoothDeviceList known;
  LoadKnownBluetoothDevices(known);
  // A device renamed since it was chosen is taken by its new name; one removed since is no longer there to take.
  const auto stored = std::ranges::find(known, m_chosen->device.address, &CBluetoothDevice::address);
  if (stored == known.end()) return std::nullopt;
  return ChosenBluetoothDevice{*stored, m_chosen->pin};
}

void CBluetoothManagerDialog::OnActivateDialog(bool active) {
  if (active && GetDlgItem(kList)) RefreshList();
}

void CBluetoothManagerDialog::RefreshList() {
  LoadKnownBluetoothDevices(m_devices);
  std::erase_if(m_devices, std::not_fn(&CBluetoothDevice::IsUsable));
  ShowDevices(Item<CEasyListCtrl>(kList), m_devices);
  EnableButtons();
}

std::optional<CBluetoothDevice> CBluetoothManagerDialog::SelectedDevice() const {
  const int row = Item<CEasyListCtrl>(kList).GetSelectedItem();
  return row < 0 ? std::nullopt : std::optional(m_devices.at(row));
}

void CBluetoothManagerDialog::SelectDevice(int row) {
  Item<CEasyListCtrl>(kList).SelectItem(row);
  EnableButtons();
}

void CBluetoothManagerDialog::EnableButtons() {
  EnableDlgItems({kEdit, kRemove}, SelectedDevice().has_value());
}

void CBluetoothManagerDialog::OnChoose() {
  EnableButtons();
  const std::optional<CBluetoothDevice> device = SelectedDevice();
  // The device just paired keeps its PIN when its row is chosen.
  if (device && (!m_chosen || m_chosen->device.address != device->address)) m_chosen = {*device, {}};
}

void CBluetoothManagerDialog::OnContextMenu(const Command& click) {
  if (click.row < 0) return;
  SelectDevice(click.row);
  Menu(kDeviceMenu).TrackPopupMenu(QCursor::pos(), *this);
}

void CBluetoothManagerDialog::OnSearch() {
  CBluetoothScanDialog scan;
  if (scan.DoModal() == DialogResult::Ok && scan.GetAdded()) m_chosen = scan.GetAdded();
}

void CBluetoothManagerDialog::OnEdit() {
  const auto device = SelectedDevice();
  if (!device) return;
  CEditBluetoothDeviceDialog editor(*device);
  if (editor.DoModal() == DialogResult::Ok && !editor.GetPin().isEmpty()) m_chosen = {*device, editor.GetPin()};
}

void CBluetoothManagerDialog::OnRemove() {
  if (const auto device = SelectedDevice(); device && !RemoveKnownBluetoothDevice(*device)) {
    Fail(kCannotRemove, device->name);
  }
  RefreshList();
}

CBluetoothPickerDialog::CBluetoothPickerDialog() : CBluetoothManagerDialog(kPickerLayout) {
  ShowOkCancelButtons();
}

void CBluetoothPickerDialog::RefreshList() {
  CBluetoothManagerDialog::RefreshList();
  for (int row = 0; row < std::ssize(Devices()); ++row) {
    if (m_selection.contains(Devices()[row].GetDescription())) SelectDevice(row);
  }
}

void CBluetoothPickerDialog::OnOK() {
  if (const auto device = SelectedDevice()) {
    m_selection = device->GetDescription();
    EndDialog(DialogResult::Ok);
  } else {
    MessageBoxById(kChooseDevice);
  }
}

CBluetoothScanDialog::CBluetoothScanDialog() : CDialogCEShared(kScanLayout) {
  ShowCancelButtonOnly();
  OnClick(kSearch, &CBluetoothScanDialog::OnSearch);
  OnClick(kTickAll, [this] { TickAll(true); });
  OnClick(kUntickAll, [this] { TickAll(false); });
  OnClick(kAdd, &CBluetoothScanDialog::OnAdd);
}

void CBluetoothScanDialog::OnSearch() {
  if (!BeginBluetoothInquiry()) {
    Fail(kCannotSearch);
    return;
  }
  m_found = CollectNewDevices();
  ShowDevices(Item<CEasyListCtrl>(kList), m_found);
  SetDlgItemText(kHeader, m_found.empty() ? LoadResourceString(kNoneFound)
                                          : FormatResourceToString(kCountFound, QString::number(m_found.size())));
}

void CBluetoothScanDialog::TickAll(bool ticked) {
  auto& list = Item<CEasyListCtrl>(kList);
  for (int row = 0; row < list.GetItemCount(); ++row) list.SetCheck(row, ticked);
}

void CBluetoothScanDialog::OnAdd() {
  bool anyTicked = false;
  bool anyAdded = false;
  for (int row = 0; row < std::ssize(m_found); ++row) {
    if (!Item<CEasyListCtrl>(kList).GetCheck(row)) continue;
    anyTicked = true;
    CEditBluetoothDeviceDialog editor(m_found[row]);
    if (editor.DoModal() != DialogResult::Ok) return;
    CBluetoothDevice device = editor.GetDevice();
    const bool stored = QuerySerialPortChannel(device) && StoreKnownBluetoothDevice(device);
    if (stored) m_added = {device, editor.GetPin()};
    anyAdded |= stored || Fail(kCannotStore, device.name);
  }
  if (anyAdded) EndDialog(DialogResult::Ok);
  if (!anyTicked) Fail(kNoneTicked);
}

CEditBluetoothDeviceDialog::CEditBluetoothDeviceDialog(CBluetoothDevice device)
    : CDialogCEShared(kEditLayout), m_device(std::move(device)) {
  ShowOkCancelButtons();
  OnClick(kUsePin, [this] { ShowDlgItem(kPin, IsDlgButtonChecked(kUsePin)); });
}

void CEditBluetoothDeviceDialog::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  SetDlgItemText(kName, m_device.name);
}

void CEditBluetoothDeviceDialog::OnOK() {
  const CWaitCursor wait;
  if (!Rename() || !Pair()) return;
  PlayFeedbackSound(FeedbackSound::Success);
  CDialogCEShared::OnOK();
}

bool CEditBluetoothDeviceDialog::Rename() {
  const QString name = GetDlgItemText(kName).trimmed();
  if (!name.isEmpty() && !IsKnownBluetoothDevice(m_device)) m_device.name = name;
  return RenameKnownBluetoothDevice(m_device, name) || Fail(kCannotRename, m_device.name);
}

bool CEditBluetoothDeviceDialog::Pair() {
  const QString description = m_device.GetDescription();
  if (!IsDlgButtonChecked(kUsePin)) {
    RevokeDevicePin(description);
    return true;
  }
  const QString pin = GetDlgItemText(kPin);
  if (pin.isEmpty()) return Fail(kPinMissing);
  if (!RevokeDevicePin(description) || !SetDevicePin(description, pin)) return Fail(kCannotSetPin);
  if (!AuthenticateBluetoothDevice(m_device, pin)) return Fail(kCannotPair, m_device.name);
  m_pin = pin;
  return true;
}

}  // namespace framework
