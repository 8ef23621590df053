/*
 * Lists the services that a caster offers over one receiver link and opens the one chosen.
 * FillList copies the services into m_services, and each list row carries the index of its copy,
 * through which SelectedService finds it again. Each selection runs UpdateLoginArea, which loads
 * the login for the current network and shows or hides its fields. OnOK writes the login into the
 * selected copy, opens the service, and after that succeeds stores the login, the job's service
 * and the last service name.
 */
#include "corvane/gnss/ui/receivers/ntrip_services_prompt.h"

#include <array>

#include "corvane/document/job_document.h"
#include "corvane/gnss/receivers/caster_requests.h"
#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "platform/ui/wait_cursor.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20765};
constexpr ControlId kServices{1128};
constexpr ControlId kLoginArea{3125};
constexpr ControlId kUserName{3123};
constexpr ControlId kPassword{3008};
constexpr ControlId kSavePassword{3124};

constexpr TextId kNoServiceChosen{4598};
constexpr TextId kServiceWithoutFormat{4964};
constexpr TextId kSingleBaseSolution{4604};
constexpr TextId kNetworkSolution{4633};
constexpr TextId kTableNetworkSolution{4621};
/// The source table's own number for a network solution, which a service stored by an older version keeps.
constexpr auto kTableNetwork = static_cast<rtkNTRIPSolutionTypes>(1);

constexpr auto kProfileSection = "NTRIPService";
constexpr auto kLastServiceKey = "LastService";

/// The list's images by solution type: one for an unknown type, then single base, a table's network and a network.
constexpr std::array kSolutionIcons{IconId{15079}, IconId{20757}, IconId{20759}, IconId{20761}};

// The result is an index into kSolutionIcons, so the numbers here must follow the order of that
// array. A table's network solution, for example, gives 2 and so the third icon.
int SolutionImage(rtkNTRIPSolutionTypes type) {
  constexpr int kUnknownImage = 0;
  switch (type) {
    case rtkNTRIPSolutionTypes::SingleBase:
      return 1;
    case rtkNTRIPSolutionTypes::Network:
      return 3;
    default:
      // kTableNetwork is a number cast to the type, so it is compared here and not given a case of
      // its own.
      return type == kTableNetwork ? 2 : kUnknownImage;
  }
}

QString SolutionText(rtkNTRIPSolutionTypes type) {
  switch (type) {
    case rtkNTRIPSolutionTypes::SingleBase:
      return LoadResourceString(kSingleBaseSolution);
    case rtkNTRIPSolutionTypes::Network:
      return LoadResourceString(kNetworkSolution);
    default:
      return type == kTableNetwork ? LoadResourceString(kTableNetworkSolution) : QString("--");
  }
}

QString FormatText(CorrectionFormat format) {
  const QString name = rtkGetCorrectionFormatString(format);
  return name.isEmpty() ? QString("---") : name;
}

CGnssNetworkData CurrentNetwork() {
  CGnssNetworkData network;
  CGnssNetworksManager& manager = GetGnssNetworksManager();
  // The result of the read is ignored, so callers get the record as the read left it and see no
  // error.
  std::ignore = manager.ReadNetwork(manager.GetCurrentNetwork(), network);
  return network;
}

}  // namespace

CGpsNtripServicesPrompt::CGpsNtripServicesPrompt(RTKMODEM_SELECTION link, Window* owner)
    : CDialogCE(kLayout, owner), m_link(link) {
  ShowCancelButton();
  OnSelect(kServices, [this] { UpdateLoginArea(); });
}

void CGpsNtripServicesPrompt::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Text(dx, kUserName, m_userName);
  DDX_Text(dx, kPassword, m_password);
  DDX_Check(dx, kSavePassword, m_savePassword);
}

void CGpsNtripServicesPrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  CEasyListCtrl& list = Item<CEasyListCtrl>(kServices);
  for (const IconId icon : kSolutionIcons) list.AddIcon(icon);
  // No service has been listed yet, so this hides the login area until a selection asks for it.
  UpdateLoginArea();
}

void CGpsNtripServicesPrompt::OnDialogShown() {
  // The caster is asked once the dialog is on screen, as the request runs under a wait cursor. If
  // it fails there is nothing to choose from, and the prompt closes as cancelled.
  if (!FillList()) return CloseDialog(DialogResult::Cancel);
  UpdateLoginArea();
}

bool CGpsNtripServicesPrompt::FillList() {
  CEasyListCtrl& list = Item<CEasyListCtrl>(kServices);
  list.DeleteAllItems();
  m_services.clear();
  CNTRIPServiceList services;
  {
    // The braces end the wait cursor as soon as the request is done, before the list is filled.
    const CWaitCursor wait;
    if (!CheckRtkLinkResult(ListCasterServices(rtkGetInstrument({}), services, m_link), m_link)) return false;
  }
  const QString last = GetProfileString(kProfileSection, kLastServiceKey);
  const CGnssNetworkData network = CurrentNetwork();
  int remembered = -1;
  // The loop takes each service by value, because a network that forces a password changes the
  // copy, and that changed copy is what goes into m_services.
  for (CNTRIPServiceData service : services) {
    if (network.m_forcePassword) service.SetPasswordRequired(true);
    // The size before push_back is the index that the service is about to get: the third service
    // is added with 2 and then stored at m_services[2].
    const int row = list.AddRow({service.GetServiceName(), SolutionText(service.GetSolutionType()),
                                 FormatText(service.GetCorrectionType()), service.GetSystemType()},
                                Param(static_cast<int>(m_services.size())), SolutionImage(service.GetSolutionType()));
    // Case is ignored in the comparison. If several services share the remembered name, the last
    // of them is selected.
    if (!last.isEmpty() && service.GetServiceName().compare(last, Qt::CaseInsensitive) == 0) remembered = row;
    m_services.push_back(service);
  }
  list.AutoSizeColumns();
  if (remembered >= 0) {
    list.SelectItem(remembered);
    list.EnsureVisible(remembered);
  }
  return true;
}

CNTRIPServiceData* CGpsNtripServicesPrompt::SelectedService() {
  const int row = Item<CEasyListCtrl>(kServices).GetSelectedItem();
  if (row < 0) return nullptr;
  const auto index = Item<CEasyListCtrl>(kServices).GetItemData(row).As<std::size_t>();
  // The pointer leads into m_services, so OnOK changes the stored entry itself. It holds until
  // FillList clears or refills the vector. No selection or an index out of range gives null.
  return index < m_services.size() ? &m_services[index] : nullptr;
}

// The correction service's rover logs in with the receiver's own settings, so it shows no login.
void CGpsNtripServicesPrompt::UpdateLoginArea() {
  const CNTRIPServiceData* service = SelectedService();
  bool show = service && service->GetPasswordRequired();
  if (show) {
    const CGnssNetworkData network = CurrentNetwork();
    if (network.m_mode == GnssNetworkMode::ServiceRover) {
      CSurveySettingsBlock block;
      rtkGetSurveySettings(rtkGetInstrument({}), block, m_link);
      m_userName = block.m_casterUser;
      m_password = block.m_casterPassword;
      show = false;
    } else {
      CGnssNetworksManager& manager = GetGnssNetworksManager();
      std::ignore = manager.GetNetworkLogin(manager.GetCurrentNetwork(), m_userName, m_password);
      // A stored user name or password, either one, means that the login was kept before, so the
      // box starts ticked.
      m_savePassword = !m_userName.isEmpty() || !m_password.isEmpty();
    }
  }
  ShowDlgItem(kLoginArea, show);
  LoadControls();
}

void CGpsNtripServicesPrompt::OnOK() {
  CNTRIPServiceData* service = SelectedService();
  if (!service) {
    MessageBoxByIdType(kNoServiceChosen, MessageStyle::Error);
    return;
  }
  // A service without a correction format is turned down here, before any login is read or the
  // link is used.
  if (service->GetCorrectionType() == CorrectionFormat::Unset) {
    MessageBoxByIdType(kServiceWithoutFormat, MessageStyle::Error);
    return;
  }
  if (!UpdateData()) return;
  const CWaitCursor wait;
  // The login goes into the service before it is opened, since OpenCasterService receives it
  // inside that record.
  if (service->GetPasswordRequired()) {
    service->SetUserName(m_userName);
    service->SetPassword(m_password);
    service->SetSavePassword(m_savePassword);
  }
  // On failure the prompt stays open, and the stored login, the job and the remembered service
  // remain as they were.
  if (!CheckRtkLinkResult(OpenCasterService(rtkGetInstrument({}), service, m_link), m_link)) return;
  CGnssNetworksManager& manager = GetGnssNetworksManager();
  // Without the tick, or for a service that needs no password, empty strings replace the network's
  // stored login.
  const bool keep = m_savePassword && service->GetPasswordRequired();
  manager.SetNetworkLogin(manager.GetCurrentNetwork(), keep ? m_userName : QString(), keep ? m_password : QString());
  // The job's setup is updated only if a job is open; the prompt works without one.
  if (CCorvaneDoc* document = GetJobDocument()) document->GetCurrentSetup().GetGnssSetup().m_ntripService = *service;
  std::ignore =
      WriteProfileString(kProfileSection, kLastServiceKey, service->GetServiceName());  // a remembered choice only
  CloseDialog(DialogResult::Ok);
}

}  // namespace corvane
