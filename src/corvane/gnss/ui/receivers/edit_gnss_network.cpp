/*
 * Lets the surveyor enter a new correction network or edit a stored one, as rover or base. The
 * kModes table drives the form: ApplySetupType builds the connection menu from the rows of the
 * current role, and ApplyMode takes one row and shows the fields it calls for. Typed values gather
 * in m_network, while the role stays apart in m_setupType until MakeRecord joins the two. OnOK
 * takes in the controls with their checks, tests a new name and only then writes the record.
 */
#include "corvane/gnss/ui/receivers/edit_gnss_network.h"

#include <array>

#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "platform/ui/icons.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20996};
constexpr ControlId kIcon{3802};
constexpr ControlId kShownName{3594};
constexpr ControlId kNameEdit{3595};
constexpr ControlId kSetupType{3717};
constexpr ControlId kModeMenu{3720};
constexpr ControlId kPortOnlyNote{3718};
constexpr ControlId kAddress{3008};
constexpr ControlId kPort{390};
constexpr ControlId kMountPoint{3010};
constexpr ControlId kCorrectionFormat{3716};
constexpr ControlId kUserName{3009};
constexpr ControlId kPassword{391};
constexpr ControlId kForcePassword{3768};

constexpr IconId kRoverIcon{15067};
constexpr IconId kBaseIcon{15066};
constexpr TextId kRoverEntry{7623};
constexpr TextId kBaseEntry{7622};
constexpr TextId kAddressRequired{7630};
constexpr TextId kMountPointRequired{7631};
constexpr TextId kNameTaken{6204};
constexpr TextId kWriteFailed{6205};

constexpr int kNewNetworkPort = 2101;
constexpr int kLargestPort = 999999;

/// One entry of the connection menu, with what it shows.
struct ModeEntry {
  ControlId command;
  TextId text;
  TextId description;
  GnssNetworkMode mode;
  bool base;
  bool address;
  bool mountPoint;
  bool format;
  bool forcePassword;
};

// The flags follow the order of ModeEntry. The 57329 row reads: not a base, address shown, no
// mount point, format shown, no forced password. CommandFor falls back to the table's front for a
// rover, so a rover row has to stay first.
constexpr std::array<ModeEntry, 6> kModes = {{
    {ControlId{57330}, TextId{4783}, TextId{1243}, GnssNetworkMode::RoverDetect, false, true, false, false, true},
    {ControlId{57328}, TextId{6712}, TextId{7105}, GnssNetworkMode::RoverCaster, false, true, false, false, true},
    {ControlId{57329}, TextId{7107}, TextId{7106}, GnssNetworkMode::RoverStream, false, true, false, true, false},
    {ControlId{57327}, TextId{5393}, TextId{7626}, GnssNetworkMode::BasePortOnly, true, false, false, true, false},
    {ControlId{57326}, TextId{7628}, TextId{7625}, GnssNetworkMode::BaseAddress, true, true, false, true, false},
    {ControlId{57325}, TextId{7627}, TextId{7624}, GnssNetworkMode::BaseMountPoint, true, true, true, true, false},
}};

// These two repeat command numbers from the table and must change with it, because the
// required-field checks compare against them.
constexpr ControlId kBasePortOnly{57327};
constexpr ControlId kBaseMountPoint{57325};

constexpr std::array kFormats = {
    CorrectionFormat::Velm,   CorrectionFormat::VelmCompact, CorrectionFormat::VelmSuperCompact,
    CorrectionFormat::Qtr,    CorrectionFormat::QtrPlus,     CorrectionFormat::QtrX,
    CorrectionFormat::Rtcm23, CorrectionFormat::Rtcm30,      CorrectionFormat::Rtcm32};

const ModeEntry* FindMode(ControlId command) {
  for (const ModeEntry& entry : kModes) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}

/// The entry of the mode among those of the kind, else the kind's first.
ControlId CommandFor(GnssNetworkMode mode, bool base) {
  // Role and mode both have to match. RoverStream with base false gives 57329; with base true no
  // row fits, and the result is 57327.
  for (const ModeEntry& entry : kModes) {
    if (entry.base == base && entry.mode == mode) return entry.command;
  }
  return base ? kBasePortOnly : kModes.front().command;
}

void SelectByData(CCustomComboBox& box, int value) {
  const int index = box.FindItemData(value);
  // A value not in the list selects the first entry, so that the box is not left without a choice.
  box.SetCurSel(index >= 0 ? index : 0);
}

}  // namespace

// An empty name means a new network. Any receiver setup type but NetworkBase starts the form as a
// rover; for a stored network OnInitDialog replaces that with the stored role.
CEditGnssNetwork::CEditGnssNetwork(Window* owner, rtkSetupType receiverSetupType, const QString& name)
    : CDialogCE(kLayout, owner),
      m_editing(!name.isEmpty()),
      m_name(name),
      m_setupType(receiverSetupType == rtkSetupType::NetworkBase ? rtkSetupType::NetworkBase
                                                                 : rtkSetupType::NetworkRover) {
  ShowOkCancelButtons();
  m_network.m_port = kNewNetworkPort;
  m_network.m_correctionFormat = CorrectionFormat::Rtcm30;
  m_network.m_mode = GnssNetworkMode::RoverDetect;
  OnSelect(kSetupType, [this] { OnSetupTypeChanged(); });
  for (const ModeEntry& entry : kModes) {
    OnClick(entry.command, [this, command = entry.command] { ApplyMode(command); });
  }
}

void CEditGnssNetwork::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kModeMenu, m_modeMenu);
  // A stored network keeps its name, which is the key that OnOK writes under.
  if (!m_editing) DDX_Text(dx, kNameEdit, m_name);
  // Hidden fields are exchanged too, so what was typed for one mode is still there after a switch
  // to another.
  DDX_Text(dx, kAddress, m_network.m_address);
  DDX_TextInt(dx, kPort, m_network.m_port);
  if (dx.IsSaving()) DDV_MinMaxInt(dx, m_network.m_port, 0, kLargestPort);
  DDX_Text(dx, kMountPoint, m_network.m_mountPoint);
  DDX_ComboItemData(dx, kCorrectionFormat, m_network.m_correctionFormat);
  DDX_Text(dx, kUserName, m_network.m_userName);
  DDX_Text(dx, kPassword, m_network.m_password);
  DDX_Check(dx, kForcePassword, m_network.m_forcePassword);
  // Only 57325 needs a mount point, while each mode except 57327 needs an address. Loading skips
  // these checks, as a new network starts with both fields empty.
  if (!dx.IsSaving()) return;
  if (m_modeCommand == kBaseMountPoint && m_network.m_mountPoint.isEmpty()) {
    dx.PrepareEditCtrl(kMountPoint);
    FailDataExchange(dx, kMountPointRequired);
  }
  if (m_modeCommand != kBasePortOnly && m_network.m_address.isEmpty()) {
    dx.PrepareEditCtrl(kAddress);
    FailDataExchange(dx, kAddressRequired);
  }
}

void CEditGnssNetwork::OnInitDialog() {
  CDialogCE::OnInitDialog();
  ShowDlgItem(m_editing ? kNameEdit : kShownName, false);
  if (m_editing) {
    // Read before ApplySetupType, which picks the menu and the mode from this record.
    std::ignore = GetGnssNetworksManager().ReadNetwork(m_name, m_network);
    m_setupType = m_network.m_setupType;
    SetDlgItemText(kShownName, m_name);
  }
  auto& formats = Item<CCustomComboBox>(kCorrectionFormat);
  for (const CorrectionFormat format : kFormats)
    formats.AddStringWithData(rtkGetCorrectionFormatString(format), format);
  auto& setupTypes = Item<CCustomComboBox>(kSetupType);
  setupTypes.AddStringWithData(kRoverEntry, rtkSetupType::NetworkRover);
  setupTypes.AddStringWithData(kBaseEntry, rtkSetupType::NetworkBase);
  ApplySetupType();
  LoadControls();
  SelectByData(formats, static_cast<int>(m_network.m_correctionFormat));
  // The exchange does not cover this list, so its selection is set by hand.
  SelectByData(setupTypes, static_cast<int>(m_setupType));
}

// A change of role first takes in what was typed, with the checks of OK; the role changes only when they pass.
void CEditGnssNetwork::OnSetupTypeChanged() {
  auto& setupTypes = Item<CCustomComboBox>(kSetupType);
  // The list already shows the new role, so a failed check has to turn it back to m_setupType.
  const auto chosen = setupTypes.GetItemData(setupTypes.GetCurSel()).As<rtkSetupType>();
  if (!UpdateData()) {
    SelectByData(setupTypes, static_cast<int>(m_setupType));
    return;
  }
  m_setupType = chosen;
  ApplySetupType();
}

void CEditGnssNetwork::ApplySetupType() {
  const bool base = m_setupType == rtkSetupType::NetworkBase;
  Item<StaticIcon>(kIcon).SetIcon(base ? kBaseIcon : kRoverIcon);
  m_modeMenu.Clear();
  for (const ModeEntry& entry : kModes) {
    if (entry.base == base)
      m_modeMenu.AddItem(entry.command, LoadResourceString(entry.text), LoadResourceString(entry.description));
  }
  // After a change of role the mode still belongs to the old one, so CommandFor gives the new
  // role's first row: BaseMountPoint turned rover becomes RoverDetect.
  ApplyMode(CommandFor(m_network.m_mode, base));
}

void CEditGnssNetwork::ApplyMode(ControlId command) {
  const ModeEntry* entry = FindMode(command);
  if (!entry) return;
  // Command and mode are set together: the command steers the checks in DoDataExchange, and the
  // mode is what gets stored.
  m_modeCommand = command;
  m_network.m_mode = entry->mode;
  m_modeMenu.SelectItem(command);
  ShowDlgItem(kAddress, entry->address);
  ShowDlgItem(kMountPoint, entry->mountPoint);
  ShowDlgItem(kCorrectionFormat, entry->format);
  ShowDlgItem(kForcePassword, entry->forcePassword);
  ShowDlgItem(kPortOnlyNote, entry->mode == GnssNetworkMode::BasePortOnly);
}

CGnssNetworkData CEditGnssNetwork::MakeRecord() const {
  CGnssNetworkData record = m_network;
  record.m_setupType = m_setupType;
  return record;
}

void CEditGnssNetwork::OnOK() {
  if (!UpdateData()) return;
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  // An edited network is exempt, since its name is already in use by itself.
  if (!m_editing && !networks.IsValidNewNetworkName(m_name)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(FormatResourceStringValue(kNameTaken, m_name), MessageStyle::Error);
    return;
  }
  if (!networks.WriteNetwork(m_name, MakeRecord())) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kWriteFailed, MessageStyle::Error);
    return;
  }
  CloseDialog(DialogResult::Ok);
}

}  // namespace corvane
