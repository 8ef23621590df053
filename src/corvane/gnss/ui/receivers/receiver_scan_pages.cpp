/*
 * Finds receivers by Bluetooth, identifies them and registers one receiver for each ticked way of
 * working. Page 1 runs the inquiry and hands the ticked devices to page 2 through the wizard's
 * m_chosenDevices. Page 2 registers each device briefly under a temporary name to ask for its
 * identity, then turns its capabilities into profile rows. OnWizardFinish registers the ticked
 * rows under their own names, matching row numbers to m_profiles. The profiles point to receivers
 * that m_receivers owns, so both vectors have to be cleared and filled together.
 */
#include "corvane/gnss/ui/receivers/receiver_scan_pages.h"

#include <array>

#include "corvane/format/shared_serial_link.h"
#include "corvane/gnss/receivers/receiver_scan.h"
#include "corvane/gnss/ui/receivers/add_receiver_wizard.h"
#include "devices/inst_header.h"
#include "framework/bluetooth/known_devices.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "platform/text/format.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kScanPage1{21338};
constexpr DialogId kScanPage2{21339};
constexpr ControlId kDevices{3299};
constexpr ControlId kSearch{3300};
constexpr ControlId kTickAll{848};
constexpr ControlId kClearAll{3301};
constexpr ControlId kProfiles{3918};

constexpr TextId kNoBluetooth{4848};
constexpr TextId kNothingTicked{7167};
constexpr TextId kSearching{7168};
constexpr TextId kNothingFound{7169};
constexpr TextId kIdentifying{7170};
constexpr TextId kNoAnswer{7171};
constexpr TextId kLeaveOut{3591};
constexpr TextId kTryAgain{7172};
constexpr TextId kWaitTitle{7173};

/// The profile list's images, in this order, and the image of each way of working.
constexpr std::array kProfileIcons{IconId{15068}, IconId{15067}, IconId{15065}, IconId{15066}};
constexpr int kRoverImage = 0;
constexpr int kNetworkRoverImage = 1;
constexpr int kBaseImage = 2;
constexpr int kNetworkBaseImage = 3;

// The result is an index into kProfileIcons. Both rovers that get corrections through a network or
// service share image 1, and a type not named here gets the plain rover's image.
int ProfileImage(rtkSetupType setupType) {
  switch (setupType) {
    case rtkSetupType::Base:
      return kBaseImage;
    case rtkSetupType::NetworkBase:
      return kNetworkBaseImage;
    case rtkSetupType::NetworkRover:
    case rtkSetupType::CorrectionServiceRover:
      return kNetworkRoverImage;
    default:
      return kRoverImage;
  }
}

/// A scanned receiver talks over the serial-port profile on this channel.
constexpr int kSerialChannel = 1;
constexpr int kScanBaudRate = 38400;
/// The receiver library's capability queries for the line settings that a receiver's own link takes.
constexpr auto kLinkBaudRate = static_cast<rtkReceiverCaps>(1);
constexpr auto kLinkParity = static_cast<rtkReceiverCaps>(2);

CEasyListCtrl& ListOf(CWizardCEPage& page, ControlId id) {
  return page.Item<CEasyListCtrl>(id);
}

void TickAll(CEasyListCtrl& list, bool tick) {
  for (int row = 0; row < list.GetItemCount(); ++row) list.SetCheck(row, tick);
}

/// The receivers that are registered on the device already.
bool IsDeviceRegistered(const CBluetoothDevice& device) {
  QList<ReceiverHandle> receivers;
  // The lookup uses the GetDescription text, the same form that IdentifyScannedReceiver stores as
  // the receiver's Bluetooth address. The two must stay alike for a registered device to be
  // recognised.
  rtkGetInstrumentsUsingBluetoothAddress(device.GetDescription(), receivers);
  return !receivers.isEmpty();
}

}  // namespace

int ScannedReceiver::DefaultModem(rtkSetupType setupType) const {
  for (const auto& [type, modem] : defaultModems) {
    if (type == setupType) return modem;
  }
  // A setup type that was not asked about during identification has no entry and gives modem 0.
  return 0;
}

// --- Page 1 ------------------------------------------------------------------------------------------------------

CAddReceiverWizardOrvalisScanPage1::CAddReceiverWizardOrvalisScanPage1(CAddReceiverWizard& wizard)
    : CWizardCEPage(kScanPage1), m_wizard(wizard) {
  OnClick(kSearch, [this] { ScanForReceivers(); });
  OnClick(kTickAll, [this] { TickAll(ListOf(*this, kDevices), true); });
  OnClick(kClearAll, [this] { TickAll(ListOf(*this, kDevices), false); });
}

bool CAddReceiverWizardOrvalisScanPage1::IsPageAvailable(bool forward) {
  // The search is posted as a click on the search button, so it runs through the same handler
  // after this call has returned. Coming back from page 2 starts no new search and keeps the
  // earlier list.
  if (forward) PostCommand({kSearch, Notification::Clicked});
  return true;
}

void CAddReceiverWizardOrvalisScanPage1::ScanForReceivers() {
  const QStringList marks = ScannedReceiverModel::NameMarks();
  // The active receiver's connection is closed first, so the inquiry runs without it.
  rtkCloseCom(rtkGetInstrument({}));
  // A failed start returns before m_devices is touched, so the devices of an earlier search remain
  // listed.
  if (!BeginBluetoothInquiry()) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kNoBluetooth, MessageStyle::Error);
    return;
  }
  CCancelDialog wait;
  QString status = LoadResourceString(kSearching) + "\n\n";
  wait.Create(LoadResourceString(kWaitTitle), status, false);
  CBluetoothDeviceList found;
  CBluetoothDevice device;
  while (NextBluetoothInquiryResult(device, marks)) {
    if (!device.IsNamedAndAddressed()) continue;
    // The channel is set on the device before it is stored, so the copies passed to page 2 carry
    // it too.
    device.serialPortChannel = kSerialChannel;
    found.push_back(device);
    // The size already counts the new device, so the comma is left out before the first name: two
    // devices A and B give "A" and then "A, B".
    if (found.size() > 1) status += ", ";
    status += device.name;
    wait.SetStatusText(status);
  }
  EndBluetoothInquiry();
  // The wait window goes before the list is shown and before the message that nothing was found.
  wait.DestroyWindow();
  m_devices = std::move(found);
  ShowDevices();
  if (m_devices.empty()) MessageBoxByIdType(kNothingFound, MessageStyle::Information);
}

void CAddReceiverWizardOrvalisScanPage1::ShowDevices() {
  CEasyListCtrl& list = ListOf(*this, kDevices);
  list.DeleteAllItems();
  for (const CBluetoothDevice& device : m_devices) {
    if (device.name.isEmpty()) continue;
    const int row = list.InsertItem(list.GetItemCount(), device.name);
    // A device already in use by a registered receiver stays in the list and can still be ticked
    // by hand.
    list.SetCheck(row, !IsDeviceRegistered(device));
  }
  list.AutoSizeColumns();
}

// Rows are matched to devices by the name they show. The pointer leads into m_devices and holds
// until the next search replaces that list; an unknown name gives null.
const CBluetoothDevice* CAddReceiverWizardOrvalisScanPage1::FindScannedDevice(const QString& name) const {
  for (const CBluetoothDevice& device : m_devices) {
    if (device.name == name) return &device;
  }
  return nullptr;
}

PageChoice CAddReceiverWizardOrvalisScanPage1::OnWizardNext() {
  // The choice is rebuilt on each Next, so devices ticked on an earlier pass do not stay behind.
  m_wizard.m_chosenDevices.clear();
  const CEasyListCtrl& list = ListOf(*this, kDevices);
  for (int row = 0; row < list.GetItemCount(); ++row) {
    if (!list.GetCheck(row)) continue;
    const CBluetoothDevice* device = FindScannedDevice(list.GetItemText(row, 0));
    if (!device || !device->IsUsable()) continue;
    m_wizard.m_chosenDevices.push_back(*device);
    std::ignore = StoreKnownBluetoothDevice(*device);  // remembered only; a search finds it again
  }
  // Ticked devices that cannot be used were skipped above, so a list can have ticks and still end
  // in the warning.
  if (!m_wizard.m_chosenDevices.empty()) return kScanPage2;
  PlayFeedbackSound(FeedbackSound::Warning);
  MessageBoxByIdType(kNothingTicked, MessageStyle::Warning);
  return kStayOnPage;
}

// --- Page 2 ------------------------------------------------------------------------------------------------------

CAddReceiverWizardOrvalisScanPage2::CAddReceiverWizardOrvalisScanPage2(CAddReceiverWizard& wizard)
    : CWizardCEPage(kScanPage2), m_wizard(wizard) {
  OnClick(kTickAll, [this] { TickAll(ListOf(*this, kProfiles), true); });
  OnClick(kClearAll, [this] { TickAll(ListOf(*this, kProfiles), false); });
}

void CAddReceiverWizardOrvalisScanPage2::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  CEasyListCtrl& list = ListOf(*this, kProfiles);
  for (const IconId icon : kProfileIcons) list.AddIcon(icon);
}

bool CAddReceiverWizardOrvalisScanPage2::IsPageAvailable(bool forward) {
  // The devices are identified on the way forward, before this call returns, so the rows are ready
  // when it does.
  if (forward) IdentifyAllDevices();
  return true;
}

PageChoice CAddReceiverWizardOrvalisScanPage2::OnWizardBack() {
  return kScanPage1;
}

void CAddReceiverWizardOrvalisScanPage2::IdentifyAllDevices() {
  const CBluetoothDeviceList& devices = m_wizard.m_chosenDevices;
  CCancelDialog progress;
  progress.SetNoCancel();
  progress.Create(LoadResourceString(kWaitTitle), {}, true, 0, static_cast<int>(devices.size()));
  // The profiles go first because they hold plain pointers to the receivers cleared next.
  m_profiles.clear();
  m_receivers.clear();
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const CBluetoothDevice& device = devices[i];
    progress.SetStatusText(
        FormatResourceStringValue(kIdentifying, device.name, QString::number(i + 1), QString::number(devices.size())));
    // The bar counts finished devices while the text counts from one: for the second of three, the
    // text says 2 and the bar stands at 1.
    progress.SetProgress(static_cast<int>(i));
    // The loop repeats one device until it is identified or left out. A device that is left out
    // adds neither a receiver nor rows.
    for (;;) {
      if (std::unique_ptr<ScannedReceiver> receiver = IdentifyScannedReceiver(device)) {
        // The rows keep the receiver's address. Moving the unique_ptr into m_receivers, or growing
        // that vector, moves the pointer and not the object, so the address remains valid.
        AddProfileRows(*receiver);
        m_receivers.push_back(std::move(receiver));
        break;
      }
      const DialogResult answer = MessageBoxTextWithLabels(
          FormatResourceStringValue(kNoAnswer, device.name), MessageStyle::YesNo | MessageStyle::Error,
          LoadResourceString(kLeaveOut), LoadResourceString(kTryAgain));
      // The No button carries the "try again" label, so any other answer leaves the device out.
      if (answer != DialogResult::No) break;
    }
  }
  progress.DestroyWindow();
  ShowProfiles();
}

std::unique_ptr<ScannedReceiver> CAddReceiverWizardOrvalisScanPage2::IdentifyScannedReceiver(
    const CBluetoothDevice& device) const {
  // A name that matches no model ends here, before anything is registered, so there is nothing to
  // undo.
  const std::optional<int> model = ScannedReceiverModel::FromBluetoothName(device.name);
  if (!model) return nullptr;
  auto receiver = std::make_unique<ScannedReceiver>();
  // The reference writes straight into the result, so the temporary settings set here are later
  // overwritten with what the receiver reports.
  CRxSettingsBlock& block = receiver->block;
  block.m_name = CAddReceiverWizard::kTemporaryReceiver;
  block.m_type = InstType::GnssReceiver;
  block.m_port = kBluetoothPort;
  block.m_baudRate = kScanBaudRate;
  block.m_bluetoothAddress = device.GetDescription();
  block.m_brand = ScannedReceiverModel::kBrand;
  block.m_model = *model;
  // Each device uses the same temporary name, so the one before must have been deleted by now.
  if (!rtkRegisterInstrument(block)) return nullptr;

  // The active receiver's name is read before the switch below, as it is needed to switch back
  // afterwards.
  const QString previous = rtkGetActiveInstrumentName();
  // An active instrument that shares the serial link is deactivated before the temporary receiver
  // is made active on it.
  if (DevicesShareSerialLink(CAddReceiverWizard::kTemporaryReceiver, iGetActiveInstrumentName()))
    iDeactivateInstrument(iGetActiveInstrumentName());
  const ReceiverHandle handle = rtkSetActiveInstrument(CAddReceiverWizard::kTemporaryReceiver);
  rtkSetDefaultSettings(handle);
  CRtkReceiverInfo identity;
  // The handle is tested first, so no identity is asked for without one. Failure does not return
  // here, because the steps after the block must run in either case.
  const bool identified = handle && rtkGetReceiverInfo(handle, identity) == rtkReceiverError::Ok;
  if (identified) {
    block.m_serialNumber = identity.m_serialNumber;
    block.m_capabilities = identity.m_capabilities;
    // The name only hints at the model; the receiver, once it has said what it is, knows its model and its line.
    CRxSettingsBlock header;
    rtkGetRxSettingsBlock(handle, header);
    block.m_model = header.m_model;
    block.m_baudRate = static_cast<int>(rtkGetCaps(handle, kLinkBaudRate));
    block.m_parity = static_cast<Parity>(rtkGetCaps(handle, kLinkParity));
    for (const rtkSetupType type : {rtkSetupType::Base, rtkSetupType::Rover, rtkSetupType::NetworkRover,
                                    rtkSetupType::CorrectionServiceRover, rtkSetupType::NetworkBase}) {
      // The modems are asked for while the handle exists, since the temporary receiver is deleted
      // below and OnWizardFinish needs them later.
      receiver->defaultModems.emplace_back(type, rtkGetDefaultModem(handle, type));
    }
  }
  // The previous receiver becomes active again before the temporary one is deleted, so the
  // deletion does not hit the active receiver. Both steps run whether or not the device answered.
  std::ignore = rtkSetActiveInstrument(previous);
  rtkDeleteRegisteredInstrument(CAddReceiverWizard::kTemporaryReceiver);
  return identified ? std::move(receiver) : nullptr;
}

void CAddReceiverWizardOrvalisScanPage2::AddProfileRows(const ScannedReceiver& receiver) {
  // One receiver gives a row for each setup type in its capabilities, all pointing to the same
  // record. The proposed name combines model, serial number and setup type, which tells those rows
  // apart.
  for (const ScannedSetupType& setup : SetupTypesOfCapabilities(receiver.block.m_capabilities)) {
    m_profiles.push_back({ProposeReceiverName(rtkGetShortModelName(receiver.block.m_brand, receiver.block.m_model),
                                              receiver.block.m_serialNumber, LoadResourceString(setup.nameText)),
                          &receiver, setup.setupType});
  }
}

void CAddReceiverWizardOrvalisScanPage2::ShowProfiles() {
  CEasyListCtrl& list = ListOf(*this, kProfiles);
  list.DeleteAllItems();
  for (const Profile& profile : m_profiles) {
    // Rows are added at the end in the order of m_profiles, which lets OnWizardFinish use a row
    // number as an index.
    list.InsertItem(list.GetItemCount(), profile.name, ProfileImage(profile.setupType));
  }
  list.AutoSizeColumns();
}

bool CAddReceiverWizardOrvalisScanPage2::OnWizardFinish() {
  const CEasyListCtrl& list = ListOf(*this, kProfiles);
  bool any = false;
  for (int row = 0; row < list.GetItemCount() && row < static_cast<int>(m_profiles.size()); ++row) {
    if (!list.GetCheck(row)) continue;
    any = true;
    const Profile& profile = m_profiles[static_cast<std::size_t>(row)];
    // The block is copied because several rows may share one receiver. If a receiver is ticked as
    // base and as rover, it is registered twice, with the same address and serial number but
    // different names.
    CRxSettingsBlock block = profile.receiver->block;
    block.m_name = profile.name;
    // A name that another row of this scan took already cannot be registered twice.
    if (!rtkRegisterInstrument(block)) continue;
    // The handle is fetched by the new name, which exists only after the registration above.
    const ReceiverHandle handle = rtkGetInstrument(profile.name);
    // On failure the defaults stay, as the receiver's settings show.
    std::ignore = rtkSetSurveySettings(handle, SurveySettingsForSetupType(profile.setupType));
    // The modem is the one noted for this setup type during identification, so a base and a rover
    // made from one receiver can get different modems.
    rtkSetDefaultSettings(handle, profile.receiver->DefaultModem(profile.setupType));
  }
  if (any) return true;
  MessageBoxByIdType(kNothingTicked, MessageStyle::Warning);
  return false;
}

}  // namespace corvane
