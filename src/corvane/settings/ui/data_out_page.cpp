/*
 * Edits a copy of the settings for sending coordinates and observations to a port or to an XML
 * file. Clicks on the switches and the choice of port change the copy at once, and ShowAndEnable
 * fits the page to it; text and list fields pass through DoDataExchange, which also checks the
 * file name or the port. Apply stores the copy and gives the previous settings to
 * FollowNewSettings, which opens, reopens, updates or shuts down the output. Between construction
 * and Apply the file path is held in two parts, m_folder and m_fileName.
 */
#include "corvane/settings/ui/data_out_page.h"

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/exchange/external_data_out.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/settings/data_out_change.h"
#include "corvane/settings/settings.h"
#include "framework/bluetooth/known_devices.h"
#include "framework/files/path_names.h"
#include "framework/ui/bluetooth/bluetooth_dialogs.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21063};
constexpr ControlId kEnabled{3704};
constexpr ControlId kToPort{3705};
constexpr ControlId kToFile{3712};
constexpr ControlId kPortLabel{2944};
constexpr ControlId kPort{1227};
constexpr ControlId kBaudLabel{2945};
constexpr ControlId kBaud{697};
constexpr ControlId kParityLabel{2946};
constexpr ControlId kParity{513};
constexpr ControlId kDeviceLabel{2947};
constexpr ControlId kDevice{514};
constexpr ControlId kManageDevices{2662};
constexpr ControlId kFolderLabel{3714};
constexpr ControlId kFolder{3713};
constexpr ControlId kFileLabel{3708};
constexpr ControlId kFileName{858};
constexpr ControlId kBrowse{3709};
constexpr ControlId kSendCoordinates{3710};
constexpr ControlId kSendObservations{3711};

// The parity setting is exchanged as an index into the list filled from this array, so changing
// the order would change what a stored value means.
constexpr TextId kParities[] = {TextId{3700}, TextId{3701}, TextId{3698}};
constexpr TextId kPortInUse{6426};
constexpr TextId kSetupNotSent{6446};

const QString kXmlExtension = "xml";
const QString kAddedExtension = ".XML";
const QString kXmlFilter = "XML (*.XML)|*.xml||";

// Only a name without a suffix is extended: "survey" becomes "survey.XML", while "survey.txt"
// stays as it is.
QString WithExtension(const QString& name) {
  return QFileInfo(name).suffix().isEmpty() ? name + kAddedExtension : name;
}

QString JobFolder() {
  const CCorvaneDoc* document = GetJobDocument();
  return document ? GetFolderOrPath(document->GetJobFilePath()) : QString();
}

/// The connection of the instrument or receiver that the operating mode uses; none without one.
std::optional<CInstHeader> ActiveDeviceConnection() {
  // The operating mode decides which registry is asked. The header is returned as a copy, so the
  // caller does not depend on how long the original lives.
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss) {
    const CInstHeader* receiver = rtkGetInstrumentHeader(GetSettings().GetActiveReceiverName());
    return receiver ? std::optional(*receiver) : std::nullopt;
  }
  const CInstHeader* instrument = iGetRegisteredInstrumentHeader(iGetActiveInstrumentName());
  return instrument ? std::optional(*instrument) : std::nullopt;
}

// Expects the new settings to be stored already, since it compares them with the earlier ones
// passed in and opens the output under them.
void FollowNewSettings(const DataOutSettings& before) {
  CSettings& settings = GetSettings();
  CExternalDataOut& output = CExternalDataOut::GetInstance();
  switch (StepForDataOutChange(before, settings.m_dataOut)) {
    case DataOutStep::None:
      return;
    case DataOutStep::ShutDown:
      CExternalDataOut::DestroyInstance();
      return;
    case DataOutStep::SendSetup:
      if (!output.SendCurrentSetup()) MessageBoxByIdType(kSetupNotSent, MessageStyle::Error);
      return;
    case DataOutStep::Reopen:
      output.Close();
      [[fallthrough]];
    case DataOutStep::Open:
      if (output.Open()) return;
      // An output that cannot be opened is switched off at once, so that it is not tried again at the next start.
      CExternalDataOut::DestroyInstance();
      settings.m_dataOut.enabled = false;
      settings.LoadSave(true);
      return;
  }
}

}  // namespace

// The initialisers of m_folder and m_fileName read m_dataOut, so the class must declare m_dataOut
// ahead of both.
CProgramSettingsDataOut::CProgramSettingsDataOut()
    : CProgramSettingsPage(kLayout),
      m_dataOut(GetSettings().m_dataOut),
      m_folder(GetFolderOrPath(m_dataOut.fileName)),
      m_fileName(GetFileNameFromPath(m_dataOut.fileName)),
      m_ports(true) {
  if (m_folder.isEmpty()) m_folder = JobFolder();
  // These handlers write to m_dataOut directly instead of calling UpdateData(true), so a
  // half-filled page can be switched about without setting off the checks in DoDataExchange.
  OnClick(kEnabled, [this] {
    m_dataOut.enabled = IsDlgButtonChecked(kEnabled);
    ShowAndEnable();
  });
  OnClick(kToPort, [this] {
    m_dataOut.destination = DataOutDestination::Port;
    ShowAndEnable();
  });
  OnClick(kToFile, [this] {
    m_dataOut.destination = DataOutDestination::File;
    ShowAndEnable();
  });
  OnSelect(kPort, [this] {
    m_dataOut.comPort = m_ports.GetPort();
    ShowAndEnable();
  });
  OnClick(kManageDevices, [this] { OnManageDevices(); });
  OnClick(kBrowse, [this] { OnBrowse(); });
}

void CProgramSettingsDataOut::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kPort, m_ports);
  DDX_Control(dx, kBaud, m_bauds);
  DDX_Check(dx, kEnabled, m_dataOut.enabled);
  DDX_Choice(dx, kToPort, m_dataOut.destination);
  DDX_ComPort(dx, kPort, m_dataOut.comPort);
  DDX_BaudRate(dx, kBaud, m_dataOut.baud);
  DDX_ComboIndex(dx, kParity, m_dataOut.parity);
  DDX_ComboStringExact(dx, kDevice, m_dataOut.bluetoothAddress);
  DDX_Check(dx, kSendCoordinates, m_dataOut.sendCoordinates);
  DDX_Check(dx, kSendObservations, m_dataOut.sendObservations);
  DDX_Text(dx, kFolder, m_folder);
  // Loading ends here: the stored name is shown as it is, and the checks below run only when the
  // controls are read.
  if (dx.IsLoading()) {
    DDX_Text(dx, kFileName, m_fileName);
    return;
  }
  // While the output is off, neither name nor port is checked, so an unfinished entry does not
  // hold up the page; m_fileName then keeps its last value.
  if (!m_dataOut.enabled) return;
  if (ToFile()) {
    DDX_FileName(dx, kFileName, m_fileName);
    m_fileName = WithExtension(m_fileName);
  } else {
    CheckPortIsFree(dx);
  }
}

void CProgramSettingsDataOut::CheckPortIsFree(CDataExchange& dx) const {
  const std::optional<CInstHeader> device = ActiveDeviceConnection();
  if (!device || device->GetComPort() != m_dataOut.comPort) return;
  // An equal port number is a clash on an ordinary port. On the Bluetooth port the address decides
  // as well: with the instrument at address A, an output set to B passes and one set to A is
  // refused.
  const bool bluetooth = m_dataOut.comPort == CComPortCtrl::kBluetoothPort;
  if (bluetooth && device->GetBluetoothAddress() != m_dataOut.bluetoothAddress) return;
  // Named before Fail, so that the exchange knows which control the failure belongs to.
  dx.PrepareCtrl(kPort);
  MessageBoxByIdType(kPortInUse, MessageStyle::Error);
  dx.Fail();
}

void CProgramSettingsDataOut::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  auto& parities = Item<CCustomComboBox>(kParity);
  for (const TextId parity : kParities) parities.AddString(parity);
  FillDevices();
  // The lists must be filled first, or the stored choices would have no entries to select.
  // ShowAndEnable follows because it asks m_ports which port is selected.
  LoadControls();
  ShowAndEnable();
}

void CProgramSettingsDataOut::FillDevices() {
  auto& devices = Item<CCustomComboBox>(kDevice);
  devices.ResetContent();
  QStringList known;
  if (ListKnownDeviceDescriptions(known)) {
    for (const QString& device : known) devices.AddString(device);
  }
  // The position in known serves as the position in the list, which holds only while the combo box
  // keeps entries in the order they were added. A device that is not found gives -1, and the first
  // entry is selected instead.
  const int chosen = static_cast<int>(known.indexOf(m_dataOut.bluetoothAddress));
  devices.SetCurSel(chosen >= 0 ? chosen : 0);
}

void CProgramSettingsDataOut::OnActivateDialog(bool active) {
  if (!active || !m_ports.IsBluetoothSelected()) return;
  // A device added meanwhile is listed, and the one chosen stays chosen.
  auto& devices = Item<CCustomComboBox>(kDevice);
  // Saved before FillDevices empties the list, which then looks the device up again by this text.
  // With nothing selected, the earlier value stands.
  if (devices.GetCurSel() >= 0) m_dataOut.bluetoothAddress = devices.GetLBText(devices.GetCurSel());
  FillDevices();
}

void CProgramSettingsDataOut::OnManageDevices() {
  CBluetoothManagerDialog manager;
  manager.DoModal();
  // Refreshes the list straight away with whatever was changed in the manager.
  OnActivateDialog(true);
}

void CProgramSettingsDataOut::OnBrowse() {
  CFileDialogCE chooser(false, kXmlExtension, m_fileName,
                        FileDialogFlags::AskBeforeOverwriting | FileDialogFlags::FolderMustExist, kXmlFilter);
  if (chooser.DoModal() != DialogResult::Ok) return;
  const QString path = chooser.GetPathName();
  m_folder = GetFolderOrPath(path);
  m_fileName = WithExtension(GetFileNameFromPath(path));
  // Only these two controls are updated, so entries elsewhere on the page are left alone.
  SetDlgItemText(kFolder, m_folder);
  SetDlgItemText(kFileName, m_fileName);
}

// Visibility follows the destination and the port, even while the output is off: a file shows the
// folder and name, an ordinary port shows baud rate and parity, and Bluetooth shows the device
// instead of those two. The switch only enables or greys the controls.
void CProgramSettingsDataOut::ShowAndEnable() {
  const bool toFile = ToFile();
  const bool bluetooth = m_ports.IsBluetoothSelected();
  ShowDlgItems({kPortLabel, kPort}, !toFile);
  ShowDlgItems({kBaudLabel, kBaud, kParityLabel, kParity}, !toFile && !bluetooth);
  ShowDlgItems({kDeviceLabel, kDevice, kManageDevices}, !toFile && bluetooth);
  ShowDlgItems({kFolderLabel, kFolder, kFileLabel, kFileName, kBrowse}, toFile);
  EnableDlgItems({kToPort, kToFile, kPortLabel, kPort, kBaudLabel, kBaud, kParityLabel, kParity, kDeviceLabel, kDevice,
                  kManageDevices, kFileName, kSendCoordinates, kSendObservations},
                 m_dataOut.enabled);
}

void CProgramSettingsDataOut::Apply() {
  // Copied before the settings are overwritten, as FollowNewSettings needs both states to find the
  // step to take.
  const DataOutSettings before = GetSettings().m_dataOut;
  // Without a name there is no file, and the job's folder alone is none either.
  m_dataOut.fileName = m_fileName.isEmpty() ? QString() : m_folder + m_fileName;
  GetSettings().m_dataOut = m_dataOut;
  FollowNewSettings(before);
}

}  // namespace corvane
