/*
 * Fills the pages of the connection prompt and turns what they show into link settings. A page
 * refreshes itself when it is activated: the radio page asks the active receiver about its modem,
 * while the network page lists the networks that match the receiver's setup type. The networks
 * manager's current network is the shared state: FillNetworkChoice sets it, and the service
 * caption and the network page's FillSurveySettings read it back. A refresh must therefore come
 * before the settings are filled, or they describe whichever network was current earlier.
 */
#include "corvane/gnss/ui/receivers/connection_prompt_pages.h"

#include "corvane/gnss/receivers/gnss_connection_choices.h"
#include "corvane/gnss/ui/receivers/gnss_link_connection.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/ui/program_settings.h"
#include "framework/text/resource_strings.h"
#include "platform/ui/wait_cursor.h"
#include "rtk/records/receiver_info.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kRadioLayout{20976};
constexpr DialogId kNetworkLayout{20977};
constexpr DialogId kBlankLayout{20978};

constexpr ControlId kModemName{3882};
constexpr ControlId kOptionName{3883};
constexpr ControlId kOptionValue{3884};
constexpr ControlId kRadioSettings{3889};

constexpr ControlId kNetworks{3587};
constexpr ControlId kUseLastService{3878};
constexpr ControlId kEditNetworks{3888};
/// Posted to the page so that it refreshes once the choice has settled.
constexpr ControlId kRefresh{57330};

constexpr TextId kUseServiceCaption{7121};

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

/// The caption that offers the caster's last service again; empty when the library remembers none.
QString LastServiceCaption() {
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  CGnssNetworkData network;
  if (!networks.ReadNetwork(networks.GetCurrentNetwork(), network)) return {};
  CNTRIPServiceData service;
  if (rtkGetLastNTRIPService(network.m_address, network.m_port, service) != rtkReceiverError::Ok) return {};
  return FormatResourceStringValue(kUseServiceCaption, service.GetServiceName());
}

}  // namespace

// Tries three picks in turn. With A, B and C listed, an empty `chosen` and B as `fallback`, the
// first search gives -1 and the second 1, so B is selected; were B gone too, index 0 would select
// A.
QString FillNetworkChoice(CCustomComboBox& box, const QString& chosen, const QString& fallback,
                          const std::function<bool(const CGnssNetworkData&)>& offered) {
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  QStringList names;
  networks.GetNetworkNames(names);
  box.ResetContent();
  for (const QString& name : names) {
    CGnssNetworkData network;
    // A network that cannot be read is left out, since `offered` would have no record to judge.
    if (networks.ReadNetwork(name, network) && offered(network)) box.AddString(name);
  }
  const auto find = [&box](const QString& name) {
    for (int index = 0; index < box.GetCount(); ++index) {
      if (box.GetLBText(index) == name) return index;
    }
    return -1;
  };
  int index = find(chosen);
  if (index < 0) index = find(fallback);
  if (index < 0 && box.GetCount() > 0) index = 0;
  // An empty list leaves -1 here, which selects nothing and passes the empty name on as the
  // current network.
  box.SetCurSel(index);
  const QString choice = index >= 0 ? box.GetLBText(index) : QString();
  std::ignore = networks.SetCurrentNetwork(choice);  // false only for a network that is gone
  return choice;
}

CGnssRadioRtkTabPage::CGnssRadioRtkTabPage() : CGnssConnectionPromptTabPage(kRadioLayout) {
  OnClick(kRadioSettings, [this] { OnRadioSettings(); });
}

void CGnssRadioRtkTabPage::FillSurveySettings(CSurveySettingsBlock& block) {
  // Set outright, because the block may arrive with sending switched on.
  block.m_sendRoverGga = false;
}

void CGnssRadioRtkTabPage::OnActivate(bool active) {
  CGnssConnectionPromptTabPage::OnActivate(active);
  if (active) Refresh();
}

void CGnssRadioRtkTabPage::Refresh() {
  // A refresh may be asked for before the page has a window; there are then no controls to fill.
  if (!IsWindow() || !UpdateData()) return;
  const ReceiverHandle receiver = ActiveReceiver();
  // A receiver that names no data modem, such as the simulated one, leaves out the caption rather than show it bare.
  const QString modem = rtkGetCurrentModemName(receiver);
  SetDlgItemText(kModemName, modem);
  ShowDlgItem(kModemName, !modem.isEmpty());
  CRtkRadioOptions options;
  // The order matters: options are read only when the receiver supports them, and the emptiness
  // test guards the front() below.
  const bool hasOptions = rtkSupportsModemSettings(receiver) && rtkGetCurrentModemOptions(receiver, options) &&
                          !options.GetOptions().empty();
  if (hasOptions) {
    const CRtkOptionPair first = options.GetOptions().front();
    SetDlgItemText(kOptionName, first.m_name);
    SetDlgItemText(kOptionValue, first.m_value);
  }
  ShowDlgItem(kOptionValue, hasOptions);  // and its caption, the option's name
  ShowDlgItem(kRadioSettings, hasOptions);
}

void CGnssRadioRtkTabPage::OnRadioSettings() {
  const CWaitCursor wait;
  if (!OpenActiveReceiverPort(true)) return;
  // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
  std::ignore = CheckRtkResult(rtkShowRadioSettings(ActiveReceiver(), false));
  // The settings dialog can change the modem's first option, so the page reads it again, whatever
  // the result was.
  Refresh();
}

CGnssNetworkRtkTabPage::CGnssNetworkRtkTabPage()
    : CGnssConnectionPromptTabPage(kNetworkLayout),
      m_useLastService(GetGnssConnectionChoices().useLastService),
      m_lastRoverNetwork(GetGnssConnectionChoices().lastRoverNetwork),
      m_lastBaseNetwork(GetGnssConnectionChoices().lastBaseNetwork) {
  OnSelect(kNetworks, [this] { OnNetworkChosen(); });
  OnClick(kUseLastService, [this] { m_useLastService = IsDlgButtonChecked(kUseLastService); });
  OnClick(kEditNetworks, [this] { OnEditNetworks(); });
  OnClick(kRefresh, [this] { Refresh(); });
}

void CGnssNetworkRtkTabPage::DoDataExchange(CDataExchange& dx) {
  CGnssConnectionPromptTabPage::DoDataExchange(dx);
  DDX_Check(dx, kUseLastService, m_useLastService);
}

void CGnssNetworkRtkTabPage::OnActivate(bool active) {
  CGnssConnectionPromptTabPage::OnActivate(active);
  if (active) Refresh();
}

void CGnssNetworkRtkTabPage::Refresh() {
  if (!IsWindow()) return;
  const rtkSetupType setupType = rtkGetSetupType(ActiveReceiver());
  const bool base = setupType == rtkSetupType::NetworkBase;
  // Only the role has to match here, so service modes stay listed, unlike in the backup prompt.
  // The remembered name is taken from the same role, since the other role's network would not be
  // in the list.
  m_chosenNetwork = FillNetworkChoice(
      Item<CCustomComboBox>(kNetworks), m_chosenNetwork, base ? m_lastBaseNetwork : m_lastRoverNetwork,
      [setupType](const CGnssNetworkData& network) { return network.m_setupType == setupType; });
  // A base never gets the offer: its empty caption hides the check box and makes
  // UseLastNtripService answer false.
  m_serviceCaption = setupType == rtkSetupType::NetworkRover ? LastServiceCaption() : QString();
  SetDlgItemText(kUseLastService, m_serviceCaption);
  ShowDlgItem(kUseLastService, !m_serviceCaption.isEmpty());
  LoadControls();
}

void CGnssNetworkRtkTabPage::OnNetworkChosen() {
  auto& box = Item<CCustomComboBox>(kNetworks);
  const QString name = box.GetLBText(box.GetCurSel());
  if (!GetGnssNetworksManager().SetCurrentNetwork(name)) return;
  m_chosenNetwork = name;
  PostCommand(kRefresh);
}

void CGnssNetworkRtkTabPage::OnEditNetworks() {
  CProgramSettings settings(JobHandle::OpenJob(), settings_pages::kGnssNetworks);
  settings.DoModal();
  // The chosen network may have been renamed or deleted meanwhile; the refresh then falls back to
  // another.
  Refresh();
}

bool CGnssNetworkRtkTabPage::UseLastNtripService() {
  return IsWindow() && !m_serviceCaption.isEmpty() && m_useLastService;
}

void CGnssNetworkRtkTabPage::FillSurveySettings(CSurveySettingsBlock& block) {
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  CGnssNetworkData network;
  // Without a readable current network the block keeps the values it came with.
  if (!networks.ReadNetwork(networks.GetCurrentNetwork(), network)) return;
  FillNetworkSurveySettings(network, block,
                            rtkGetCompatibleCorrectionFormat(ActiveReceiver(), network.m_correctionFormat));
}

CGnssBlankTabPage::CGnssBlankTabPage() : CGnssConnectionPromptTabPage(kBlankLayout) {}

}  // namespace corvane
