/*
 * Lets a rover choose the Bluetooth partner of its data link. The tab takes the modem from its
 * host when it is shown, lists the devices the receiver knows and keeps the chosen one as text,
 * which Apply hands to the modem. The scan dialog works on the same modem: it searches, connects
 * the chosen device and, after OK, gives its text back to the tab, which then reads the list
 * again.
 */
#include "rtk/ui/tabs/cv_bluetooth_tabs.h"

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/list_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;
using Error = rtkReceiverError;
using Feature = enumRtkDataModemFeature;

constexpr DialogId kBluetoothLayout{21340};
constexpr ControlId kIcon{1254};
constexpr IconId kBluetoothIcon{1254};
constexpr ControlId kDevices{1253};
constexpr ControlId kScan{1102};
constexpr ControlId kDelete{1101};

constexpr DialogId kScanLayout{21341};
constexpr ControlId kFound{1255};
constexpr ControlId kPin{1127};
constexpr ControlId kConnect{1250};
/// The dialog starts its search once it shows.
constexpr auto kScanDelay = 100ms;
constexpr int kScanTimer = 1;

constexpr TextId kAskDelete{1077};
constexpr TextId kNoDevice{1377};
constexpr TextId kNotConnected{1380};
constexpr TextId kNotDeleted{15064};
constexpr TextId kSearching{15068};
constexpr TextId kNotSearched{15069};

// The text is a format with a place for the device, which is filled with the name part only.
void TellFailure(TextId text, const QString& device) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(platform::Format(LoadResourceString(text), GetBluetoothDeviceName(device)), MessageStyle::Error);
}

}  // namespace

QString GetBluetoothDeviceName(const QString& device) {
  // Searches from the end, so brackets within the name survive: "Unit (2) (address):1" gives "Unit
  // (2)". Text without " (" comes back whole.
  const qsizetype open = device.lastIndexOf(u" (");
  return open < 0 ? device : device.first(open);
}

CGpsModemTabCVBluetooth::CGpsModemTabCVBluetooth(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabBase(kBluetoothLayout, receiverName, host) {
  OnClick(kScan, [this] { Scan(); });
  OnClick(kDelete, [this] { DeleteDevice(); });
}

void CGpsModemTabCVBluetooth::OnInitDialog() {
  CGpsModemTabBase::OnInitDialog();
  Item<StaticIcon>(kIcon).SetIcon(kBluetoothIcon);
}

void CGpsModemTabCVBluetooth::DoDataExchange(CDataExchange& dx) {
  CGpsModemTabBase::DoDataExchange(dx);
  DDX_Text(dx, kDevices, m_device);
}

// The host's modem type is activated first, so that GetModem is asked for that type's modem. A
// modem of another class leaves m_modem null, which the methods that use it test for.
void CGpsModemTabCVBluetooth::TakeModem() {
  std::ignore = Host().ActivateModemType(Host().GetModemType());
  m_modem = dynamic_cast<CMarkonDataModem*>(Host().GetModem());
}

void CGpsModemTabCVBluetooth::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  // Taking the modem and reading its list wait until the tab is really on the screen.
  if (!active || !IsWindowVisible()) return;
  TakeModem();
  RefreshDevices();
}

void CGpsModemTabCVBluetooth::RefreshDevices() {
  if (!m_modem) return;
  // A base has no partner to choose, so its controls are hidden and the receiver is not asked for
  // its list.
  ShowDlgItems({kIcon, kDevices, kScan, kDelete}, IsRover());
  if (!IsRover()) return;
  const CWaitCursor wait;
  // The modem's stored device only fills a gap; one already chosen in this tab, as by a scan, is
  // kept.
  if (m_device.isEmpty()) m_device = m_modem->GetFeatureText(Feature::BluetoothAddress);
  QStringList devices;
  std::ignore = m_modem->ReadReceiverBluetoothList(devices);
  auto& list = Item<CCustomComboBox>(kDevices);
  list.ResetContent();
  for (const QString& device : devices) list.AddString(device);
  LoadControls();
  // A bad field is told by its own message and keeps the focus, and OK or Next saves again.
  std::ignore = UpdateData();
  if (m_device.isEmpty() && list.GetCount() > 0) {
    list.SetCurSel(0);
    // The member is set along with the selection, so that both name the same device.
    m_device = list.GetLBText(0);
  }
}

bool CGpsModemTabCVBluetooth::Validate() {
  if (!IsRover()) return true;
  // There is no modem yet if the tab was never shown. The stored device is then put into the list
  // as its only entry, without asking the receiver, because UpdateData below reads m_device back
  // from that control and would otherwise find it empty.
  if (!m_modem) {
    TakeModem();
    if (m_modem) {
      m_device = m_modem->GetFeatureText(Feature::BluetoothAddress);
      auto& list = Item<CCustomComboBox>(kDevices);
      list.ResetContent();
      list.AddString(m_device);
      LoadControls();
    }
  }
  if (!UpdateData()) return false;
  if (m_device.isEmpty()) {
    MessageBoxByIdType(kNoDevice, MessageStyle::Error);
    return false;
  }
  return true;
}

// Returns 0 when done and 1 when a field cannot be read. A link that is no rover's, or has no
// modem, has nothing to store and also gives 0.
int CGpsModemTabCVBluetooth::Apply() {
  if (!IsRover() || !m_modem) return 0;
  if (!UpdateData()) return 1;
  std::ignore = m_modem->SetFeatureText(Feature::BluetoothAddress, m_device);  // cannot fail: it only keeps the value
  // Into the registration file's memory; the settings dialog's OK saves it and says when it cannot.
  std::ignore = m_modem->ApplySettings();
  return 0;
}

void CGpsModemTabCVBluetooth::Scan() {
  CCVBluetoothScanDialog scan(m_modem, this);
  if (scan.DoModal() != DialogResult::Ok) return;
  // Set before the refresh, which would otherwise fall back on the modem's stored device.
  m_device = scan.GetDevice();
  LoadControls();
  RefreshDevices();
}

void CGpsModemTabCVBluetooth::DeleteDevice() {
  if (!m_modem || !UpdateData()) return;
  if (m_device.isEmpty()) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNoDevice, MessageStyle::Error);
    return;
  }
  if (!AskYesNo(platform::Format(LoadResourceString(kAskDelete), GetBluetoothDeviceName(m_device)))) return;
  if (m_modem->DeleteReceiverBluetoothDevice(m_device) != Error::Ok) return TellFailure(kNotDeleted, m_device);
  PlayFeedbackSound(FeedbackSound::Success);
  // With no device chosen, RefreshDevices picks anew, first the modem's stored one and then the
  // first in the list.
  m_device.clear();
  RefreshDevices();
}

CCVBluetoothScanDialog::CCVBluetoothScanDialog(CMarkonDataModem* modem, Window* parent)
    : CDialogCEShared(kScanLayout, parent), m_modem(modem) {
  OnClick(kScan, [this] { Scan(); });
  OnClick(kConnect, [this] { ConnectDevice(); });
}

void CCVBluetoothScanDialog::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_Text(dx, kFound, m_device);
  DDX_Text(dx, kPin, m_pin);
}

void CCVBluetoothScanDialog::OnInitDialog() {
  // OK is not offered as a button; the dialog ends with it only when ConnectDevice succeeds.
  ShowCancelButtonOnly();
  CDialogCEShared::OnInitDialog();
  SetTimer(kScanTimer, kScanDelay, [this] {
    // Stopped before the search begins, which makes it a single shot: no later tick can start a
    // second search.
    KillTimer(kScanTimer);
    Scan();
  });
}

void CCVBluetoothScanDialog::Scan() {
  if (!m_modem) return;
  m_found.clear();
  // The wait dialog lives only inside the lambda, so it is gone before a message or the results
  // appear.
  const auto result = [&] {
    const CWaitDialog wait(kSearching);
    return m_modem->ScanReceiverBluetooth(m_found);
  }();
  if (result != Error::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNotSearched, MessageStyle::Error);
    return;
  }
  PlayFeedbackSound(FeedbackSound::Success);
  auto& list = Item<CEasyListBox>(kFound);
  list.ResetContent();
  for (const QString& device : m_found) list.AddString(device);
  if (m_device.isEmpty() && !m_found.isEmpty()) m_device = m_found.front();
  // A device chosen before stays selected if the new search found it again, at its new place; if
  // it was not found, indexOf gives -1 and no row is selected.
  const int chosen = static_cast<int>(m_found.indexOf(m_device));
  list.SetCurSel(chosen);
}

void CCVBluetoothScanDialog::ConnectDevice() {
  if (!m_modem || !UpdateData() || m_device.isEmpty()) return;
  const auto result = [&] {
    const CWaitCursor wait;
    return m_modem->ConnectReceiverBluetoothDevice(m_device, m_pin);
  }();
  // The dialog stays open after a failure, so that another PIN or device can be tried.
  if (result != Error::Ok) return TellFailure(kNotConnected, m_device);
  PlayFeedbackSound(FeedbackSound::Success);
  EndDialog(DialogResult::Ok);
}

}  // namespace rtk
