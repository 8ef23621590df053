/*
 * Runs the prompt that picks a rover network for the receiver's backup link, writes that link's
 * settings and connects it. Refresh fills the list through FillNetworkChoice, which also makes the
 * pick the networks manager's current network; from then on the code reads the network back
 * through the manager instead of the list. OnConnect relies on this, so Refresh has to run first,
 * as OnInitDialog sees to.
 */
#include "corvane/gnss/ui/receivers/backup_network_prompt.h"

#include "corvane/gnss/receivers/gnss_connection_choices.h"
#include "corvane/gnss/ui/receivers/connection_prompt_pages.h"
#include "corvane/gnss/ui/receivers/gnss_link_connection.h"
#include "corvane/settings/ui/program_settings.h"
#include "framework/text/resource_strings.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21433};
constexpr ControlId kNetworks{3587};
constexpr ControlId kUseLastService{3878};
constexpr ControlId kEditNetworks{3888};
constexpr ControlId kConnect{3583};
constexpr ControlId kRefresh{57330};

constexpr TextId kUseServiceCaption{7121};

bool IsOfferedForBackup(const CGnssNetworkData& network) {
  return network.m_setupType == rtkSetupType::NetworkRover && !IsServiceMode(network.m_mode);
}

}  // namespace

CBackupRTKNetworkPrompt::CBackupRTKNetworkPrompt(Window* owner)
    : CDialogCE(kLayout, owner),
      m_useLastService(GetGnssConnectionChoices().useLastService),
      m_lastRoverNetwork(GetGnssConnectionChoices().lastRoverNetwork) {
  ShowCancelButton();
  OnSelect(kNetworks, [this] { OnNetworkChosen(); });
  // Keeps the member in step with the box, so that the LoadControls at the end of a Refresh does
  // not put back an older tick.
  OnClick(kUseLastService, [this] { m_useLastService = IsDlgButtonChecked(kUseLastService); });
  OnClick(kEditNetworks, [this] { OnEditNetworks(); });
  OnClick(kConnect, [this] { OnConnect(); });
  OnClick(kRefresh, [this] { Refresh(); });
}

void CBackupRTKNetworkPrompt::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Check(dx, kUseLastService, m_useLastService);
}

void CBackupRTKNetworkPrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  Refresh();
}

void CBackupRTKNetworkPrompt::Refresh() {
  m_chosenNetwork =
      FillNetworkChoice(Item<CCustomComboBox>(kNetworks), m_chosenNetwork, m_lastRoverNetwork, IsOfferedForBackup);
  m_serviceCaption.clear();
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  CGnssNetworkData network;
  CNTRIPServiceData service;
  // The caster's address and port come from the network just read, hence the order. When either
  // call fails the caption stays empty, which hides the check box.
  if (networks.ReadNetwork(networks.GetCurrentNetwork(), network) &&
      rtkGetLastNTRIPService(network.m_address, network.m_port, service) == rtkReceiverError::Ok) {
    m_serviceCaption = FormatResourceStringValue(kUseServiceCaption, service.GetServiceName());
  }
  SetDlgItemText(kUseLastService, m_serviceCaption);
  ShowDlgItem(kUseLastService, !m_serviceCaption.isEmpty());
  LoadControls();
}

void CBackupRTKNetworkPrompt::OnNetworkChosen() {
  auto& box = Item<CCustomComboBox>(kNetworks);
  const QString name = box.GetLBText(box.GetCurSel());
  if (!GetGnssNetworksManager().SetCurrentNetwork(name)) return;
  m_chosenNetwork = name;
  // Posted, not called: Refresh empties and refills the very list whose selection handler is still
  // running.
  PostCommand(kRefresh);
}

void CBackupRTKNetworkPrompt::OnEditNetworks() {
  CProgramSettings settings(JobHandle::OpenJob(), settings_pages::kGnssNetworks);
  settings.DoModal();
  Refresh();
}

void CBackupRTKNetworkPrompt::OnConnect() {
  if (!UpdateData()) return;
  const ReceiverHandle receiver = rtkGetInstrument({});
  CSurveySettingsBlock block;
  if (rtkGetBackupRtkSettings(receiver, block) != rtkReceiverError::Ok) return;
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  CGnssNetworkData network;
  std::ignore = networks.ReadNetwork(networks.GetCurrentNetwork(), network);
  // The block was read from the receiver first, so whatever this call leaves untouched goes back
  // as it was.
  FillBackupNetworkSettings(network, block, rtkGetCompatibleCorrectionFormat(receiver, network.m_correctionFormat));
  std::ignore = rtkSetBackupRtkSettings(receiver, block);  // the connection below reports
  GetGnssConnectionChoices().lastRoverNetwork = networks.GetCurrentNetwork();
  // A tick made for one network outlives a switch to another with no remembered service; the
  // caption test keeps that hidden tick from counting.
  const bool useLastService = !m_serviceCaption.isEmpty() && m_useLastService;
  if (ConnectNetworkCorrections(useLastService, RTKMODEM_SELECTION::Backup)) CloseDialog(DialogResult::Ok);
}

}  // namespace corvane
