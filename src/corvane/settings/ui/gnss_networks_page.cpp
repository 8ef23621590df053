/*
 * Lists the correction networks and shows the address, port and correction format of the current
 * one below the list. The page holds no copy of the network data: ShowCurrentNetwork reads it from
 * the networks manager after each filling of the list and whenever a row is selected. OnInitDialog
 * has to create the list before anything can fill it.
 */
#include "corvane/settings/ui/gnss_networks_page.h"

#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "framework/text/resource_strings.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20994};
constexpr ControlId kListPlace{3593};
constexpr ControlId kAddress{3588};
constexpr ControlId kFormat{3721};
constexpr ControlId kFormatLabel{3929};
constexpr TextId kPortOnly{7629};
constexpr int kRowHeight = 48;

}  // namespace

CProgramSettingsGnssNetworks::CProgramSettingsGnssNetworks() : CProgramSettingsPage(kLayout), m_list(*this) {
  OnSelect(kListPlace, [this] { ShowCurrentNetwork(); });
}

void CProgramSettingsGnssNetworks::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  m_list.CreateInPlaceOf(kListPlace, kRowHeight);
  m_list.FillNetworks();
  ShowCurrentNetwork();
}

void CProgramSettingsGnssNetworks::OnActivate(bool active) {
  CProgramSettingsPage::OnActivate(active);
  // An activation that comes before OnInitDialog has created the list finds no window to fill.
  if (!active || !m_list.IsWindow()) return;
  // Networks added or chosen elsewhere since the page was last shown.
  m_list.FillNetworks();
  ShowCurrentNetwork();
}

void CProgramSettingsGnssNetworks::ShowCurrentNetwork() {
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  CGnssNetworkData network;
  if (!networks.ReadNetwork(networks.GetCurrentNetwork(), network)) {
    SetDlgItemText(kAddress, "---");
    SetDlgItemText(kFormat, "---");
    return;
  }
  const QString address =
      network.m_mode == GnssNetworkMode::BasePortOnly ? LoadResourceString(kPortOnly) : network.m_address;
  SetDlgItemText(kAddress, QString("%1 : %2").arg(address).arg(network.m_port));
  // A rover stream shows its format whatever type was detected, other modes only when a stream was
  // detected. Otherwise the value and its label are hidden together.
  const bool stream =
      network.m_mode == GnssNetworkMode::RoverStream || network.m_detectedNetworkType == DetectedNetworkType::Stream;
  SetDlgItemText(kFormat, rtkGetCorrectionFormatString(network.m_correctionFormat));
  ShowDlgItems({kFormat, kFormatLabel}, stream);
}

}  // namespace corvane
