/*
 * Lists the correction networks as rows and carries out what the surveyor does with them. The
 * networks manager holds the data; a row holds only the network's name as its text, and that name
 * is the key by which rows and networks find each other. Row commands arrive in OnBarNotify and go
 * to the method for tap, edit, add or menu. Changes to the current network go to the manager
 * first, and SelectCurrentNetwork then reads it back, selects its row and notifies the parent.
 */
#include "corvane/gnss/ui/receivers/gnss_networks_control.h"

#include "corvane/controls/prompters/prompter.h"
#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "corvane/gnss/ui/receivers/edit_gnss_network.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr MenuId kRowMenu{20995};
constexpr ControlId kRename{1231};
constexpr ControlId kDelete{33204};

constexpr IconId kEditIcon{15046};
constexpr IconId kAddIcon{15054};
constexpr TextId kAddNetwork{6202};
constexpr TextId kRenameTitle{6206};
constexpr TextId kRenamePrompt{6207};
constexpr TextId kNameTaken{6208};
constexpr TextId kRenameFailed{6209};
constexpr TextId kDeleteNetwork{6210};
constexpr TextId kNotSaved{8995};

constexpr QSize kIconSize{24, 24};
constexpr int kGap = 4;
constexpr int kMargin = 2;

QIcon RoleIcon(rtkSetupType setupType) {
  return GlyphIcon(setupType == rtkSetupType::NetworkRover ? "wifi_tethering" : "router");
}

rtkSetupType ActiveSetupType() {
  return rtkGetSetupType(rtkGetInstrument({}));
}

void Refuse(const QString& text) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(text, MessageStyle::Error);
}

}  // namespace

CGnssNetworksControl::CGnssNetworksControl(Window& parent, const QString& caption) : CInfoBarControl(parent, caption) {}

// The bar's text has to be the bare network name, since FindBarByText and the commands look it up
// by that. When the network cannot be read, the row is still made, with the icon for a default
// record's role.
std::unique_ptr<CInfoBar> CGnssNetworksControl::MakeNetworkRow(const QString& name) {
  CGnssNetworkData network;
  std::ignore = GetGnssNetworksManager().ReadNetwork(name, network);
  auto row = std::make_unique<CInfoBar>(*this, name, GetBarSize(), kMargin, kTap, kMenu);
  row->AddIcon({}, kIconSize, kGap, RoleIcon(network.m_setupType));
  row->AddText(name, {0, kIconSize.height()}, kGap, true);
  row->AddIconButton({}, kIconSize, kGap, LoadIcon(kEditIcon), kEdit);
  return row;
}

std::unique_ptr<CInfoBar> CGnssNetworksControl::MakeAddRow() {
  const QString text = LoadResourceString(kAddNetwork);
  auto row = std::make_unique<CInfoBar>(*this, text, GetBarSize(), kMargin, kAdd);
  row->AddIcon({}, kIconSize, kGap, LoadIcon(kAddIcon));
  row->AddText(text, {0, kIconSize.height()}, kGap, false);
  return row;
}

void CGnssNetworksControl::FillNetworks() {
  // Repainting is off while the rows are destroyed and rebuilt, so the half-filled list is not
  // drawn; each path through this method has to turn it on again.
  setUpdatesEnabled(false);
  DestroyAllBars();
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  const QString current = networks.GetCurrentNetwork();
  QStringList names;
  networks.GetNetworkNames(names);
  for (const QString& name : names) {
    CGnssNetworkData network;
    // Networks that cannot be read are left out along with the service entries, so the manager may
    // hold more names than there are rows.
    if (!networks.ReadNetwork(name, network) || IsServiceMode(network.m_mode)) continue;
    CInfoBar& row = AddBar(MakeNetworkRow(name));
    if (name == current) row.SetHighlight(true);
  }
  AddBar(MakeAddRow());
  ScrollToBar(FindBarByText(current));
  setUpdatesEnabled(true);
}

void CGnssNetworksControl::OnBarNotify(CInfoBar& bar, int command) {
  // For the add row this is its label and not a network, which is why kAdd passes no name on.
  const QString name = bar.GetText();
  switch (command) {
    case kTap:
      // The manager must have the new current network before the selection, which asks the manager
      // and not the tapped bar.
      std::ignore = GetGnssNetworksManager().SetCurrentNetwork(name);
      SelectCurrentNetwork();
      PlayFeedbackSound(FeedbackSound::Success);
      break;
    case kEdit:
      EditNetwork(name);
      break;
    case kAdd:
      AddNetwork();
      break;
    case kMenu:
      ShowRowMenu(bar);
      break;
    default:
      break;
  }
}

void CGnssNetworksControl::SelectCurrentNetwork() {
  const Position position = FindBarByText(GetGnssNetworksManager().GetCurrentNetwork());
  // A current network without a row, such as a service entry that FillNetworks skipped, is neither
  // selected nor announced to the parent.
  if (!position) return;
  SelectBar(position);
  if (Window* parent = GetParent()) parent->PostCommand({GetDlgCtrlID(), Notification::Select, this});
}

void CGnssNetworksControl::EditNetwork(const QString& name) {
  CEditGnssNetwork editor(GetParent(), ActiveSetupType(), name);
  if (editor.DoModal() != DialogResult::Ok) return;
  SelectCurrentNetwork();
  PlayFeedbackSound(FeedbackSound::Success);
}

// The new network sits above the add row until the list is filled again.
void CGnssNetworksControl::AddNetwork() {
  CEditGnssNetwork editor(GetParent(), ActiveSetupType());
  if (editor.DoModal() != DialogResult::Ok) return;
  const QString name = editor.GetName();
  std::ignore = GetGnssNetworksManager().SetCurrentNetwork(name);
  // The add row is the last one, so its index is the count less one. With three networks there are
  // four bars; the new row goes in before index 3 and the add row moves to 4.
  InsertBarBefore(MakeNetworkRow(name), GetBarCount() - 1);
  SelectCurrentNetwork();
  ScrollToBar(FindBarByText(name));
  PlayFeedbackSound(FeedbackSound::Success);
}

void CGnssNetworksControl::ShowRowMenu(CInfoBar& bar) {
  Menu menu(kRowMenu);
  const std::optional<ControlId> choice = menu.Choose(bar.GetContextMenuPoint());
  // A menu closed without a choice gives an empty optional, which equals neither id, so nothing
  // happens.
  if (choice == kRename) RenameNetwork(bar.GetText());
  if (choice == kDelete) DeleteNetwork(bar.GetText());
}

// Another letter case of its own name is the network's to take.
void CGnssNetworksControl::RenameNetwork(const QString& name) {
  CPrompter prompter(PromptKind::Text);
  prompter.m_strTitle = LoadResourceString(kRenameTitle);
  prompter.m_strPrompt = LoadResourceString(kRenamePrompt);
  prompter.m_strValue = name;
  if (prompter.DoModal() != DialogResult::Ok) return;
  const QString renamed = prompter.m_strValue;
  if (renamed == name) return PlayFeedbackSound(FeedbackSound::Success);
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  // Both tests must fail for a refusal. Renaming "North" to "NORTH" compares as equal without case
  // and goes on, even if the manager finds the name taken; "South" has to be valid as a new name.
  if (!networks.IsValidNewNetworkName(renamed) && renamed.compare(name, Qt::CaseInsensitive) != 0)
    return Refuse(FormatResourceStringValue(kNameTaken, renamed));
  // Noted before the rename, while the manager still knows the network by its old name.
  const bool wasCurrent = networks.GetCurrentNetwork() == name;
  if (!networks.RenameNetwork(name, renamed)) return Refuse(FormatResourceStringValue(kRenameFailed, name, renamed));
  if (wasCurrent) std::ignore = networks.SetCurrentNetwork(renamed);
  // The row still carries the old name here, so it is looked up by that. Its highlight is read
  // before the replacement, because MakeNetworkRow builds a bar without one and it has to be set
  // again.
  const Position position = FindBarByText(name);
  const bool highlighted = GetBarAt(position) && GetBarAt(position)->IsHighlighted();
  if (ReplaceBar(MakeNetworkRow(renamed), position) && highlighted) GetBarAt(position)->SetHighlight(true);
  PlayFeedbackSound(FeedbackSound::Success);
}

void CGnssNetworksControl::DeleteNetwork(const QString& name) {
  if (MessageBoxTextType(FormatResourceStringValue(kDeleteNetwork, name),
                         MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) {
    return;
  }
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  // Asked before the deletion, after which the manager could no longer be compared with this name.
  const bool wasCurrent = networks.GetCurrentNetwork() == name;
  // Gone for this run either way; a file that kept it would bring it back at the next start.
  const bool saved = networks.DeleteNetwork(name);
  RemoveBar(FindBarByText(name));
  if (wasCurrent) {
    QStringList names;
    networks.GetNetworkNames(names);
    // The first remaining name becomes current. With no network left, value(0) yields an empty
    // name instead of reading past the end of the list.
    std::ignore = networks.SetCurrentNetwork(names.value(0));  // false only for a network that is gone
    SelectCurrentNetwork();
    ScrollToBar(FindBarByText(networks.GetCurrentNetwork()));
  }
  // A failed save is reported only now, so that the row and the current network already match the
  // manager when the message appears.
  if (!saved) return Refuse(LoadResourceString(kNotSaved));
  PlayFeedbackSound(FeedbackSound::Success);
}

}  // namespace corvane
