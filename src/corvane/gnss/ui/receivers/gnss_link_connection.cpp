/*
 * Brings up the correction link of the active receiver, on its primary or its backup modem. A
 * network rover is taken through a position wait, the current network's data and then one of three
 * routes: the last service, a plain stream or a service picked in a prompt. The global service
 * takes a shorter path, with a service record built here instead of a stored network. Receiver
 * calls pass through the result checks, and the first failure ends the attempt with false. The
 * service opened by either path is kept in the job's GNSS setup when a job is open.
 */
#include "corvane/gnss/ui/receivers/gnss_link_connection.h"

#include <optional>

#include "corvane/document/job_document.h"
#include "corvane/format/ui/gnss_position_wait.h"
#include "corvane/gnss/receivers/caster_requests.h"
#include "corvane/gnss/receivers/gnss_connection_choices.h"
#include "corvane/gnss/receivers/gnss_networks_manager.h"
#include "corvane/gnss/ui/receivers/ntrip_services_prompt.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "rtk/records/output_data.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr TextId kCannotTalkToReceiver{6171};
constexpr TextId kNoPosition{6570};

constexpr int kStreamGpsMode = 2;
constexpr int kCasterGpsMode = 6;
constexpr int kServiceGpsMode = 7;

// The global correction service's mount point; its caster's host is a setting.
constexpr auto kServiceName = "NORV";
constexpr auto kServiceGenerator = "Morwick Global";
constexpr int kServicePort = 2101;

// The primary link is asked directly. The backup link counts only when it is enabled, its settings
// can be read and those settings name a network rover; a failed read therefore means false.
bool IsNetworkRoverOn(ReceiverHandle receiver, RTKMODEM_SELECTION link) {
  if (link == RTKMODEM_SELECTION::Primary) return rtkIsNetworkRover(receiver);
  CSurveySettingsBlock backup;
  return rtkBackupRtkEnabled(receiver) && rtkGetBackupRtkSettings(receiver, backup) == rtkReceiverError::Ok &&
         backup.m_setupType == rtkSetupType::NetworkRover;
}

GnssSetup* JobGnssSetup() {
  CCorvaneDoc* document = GetJobDocument();
  return document ? &document->GetCurrentSetup().GetGnssSetup() : nullptr;
}

void KeepService(const CNTRIPServiceData& service) {
  if (GnssSetup* setup = JobGnssSetup()) setup->m_ntripService = service;
}

/// Whether the network at that address streams plain corrections, detecting it through the receiver when that is
/// still unknown and the receiver can tell. None, when the receiver's detection failed (which it has told the
/// surveyor of) or the network is not one that a rover connects to.
std::optional<DetectedNetworkType> NetworkKind(ReceiverHandle receiver, const QString& name,
                                               const CGnssNetworkData& network, RTKMODEM_SELECTION link) {
  // The two explicit modes answer at once, without asking the receiver. Only the detect and
  // service modes go on to the steps below, and any other mode ends here with no answer.
  switch (network.m_mode) {
    case GnssNetworkMode::RoverStream:
      return DetectedNetworkType::Stream;
    case GnssNetworkMode::RoverCaster:
      return DetectedNetworkType::Caster;
    case GnssNetworkMode::RoverDetect:
    case GnssNetworkMode::ServiceRover:
      break;
    default:
      return std::nullopt;
  }
  // A kind found earlier is reused, which spares the receiver another detection. A receiver that
  // cannot decode the connection is given the caster route, where the surveyor picks a service.
  if (network.m_detectedNetworkType != DetectedNetworkType::NotDetected) return network.m_detectedNetworkType;
  if (!rtkSupportsNetworkConnectionDecoding(receiver)) return DetectedNetworkType::Caster;
  rtkNetworkType decoded = rtkNetworkType::NotYetKnown;
  if (!CheckRtkResult(DecodeNetworkKind(receiver, decoded, link))) return std::nullopt;
  // Only a definite streaming answer selects the stream route; a result still at NotYetKnown after
  // a successful call is treated as a caster.
  if (decoded != rtkNetworkType::Streaming) return DetectedNetworkType::Caster;
  // The receiver has found the stream's format; the network keeps it for its next connection.
  GetGnssNetworksManager().SetCorrectionFormat(name, rtkGetCorrectionFormat(receiver));
  return DetectedNetworkType::Stream;
}

/// The global correction service's one mount point, open to any rover with a subscription.
CNTRIPServiceData CorrectionService() {
  CNTRIPServiceData service;
  service.SetServiceName(kServiceName);
  service.SetIPAddress(GetSettings().m_correctionServiceHost);
  service.SetPort(kServicePort);
  service.SetPasswordRequired(false);
  service.SetSavePassword(false);
  service.SetGGARequired(false);
  service.SetPayService(false);
  service.SetSolutionType(rtkNTRIPSolutionTypes::SingleBase);
  service.SetCorrectionType(CorrectionFormat::Nvq);
  service.SetAuthType(rtkNTRIPAuthTypes::None);
  service.SetSystemType("---");
  service.SetNetworkDescription({});
  service.SetGenerator(kServiceGenerator);
  service.SetNetworkMode(RoverNetworkMode::SingleBase);
  service.SetIsMorwickServer(true);
  service.SetUserName({});
  service.SetPassword({});
  return service;
}

// The block is read first, so that writing it back changes only the mode and the format and keeps
// the link's other settings. The format goes back to Automatic here, so a known format has to be
// set after this call.
bool SetLinkMode(ReceiverHandle receiver, RTKMODEM_SELECTION link, int gpsMode) {
  CSurveySettingsBlock block;
  rtkGetSurveySettings(receiver, block, link);
  block.m_gpsMode = gpsMode;
  block.m_correctionFormat = CorrectionFormat::Automatic;
  return CheckRtkResult(rtkSetSurveySettings(receiver, block, link));
}

}  // namespace

bool OpenActiveReceiverPort(bool messages) {
  const rtkReceiverError result = rtkOpenCom(rtkGetInstrument({}));
  if (result != rtkReceiverError::Ok) {
    // The two cancel results come from the surveyor's own choice and stay silent even with
    // messages on; the return value is false all the same.
    if (messages && result != rtkReceiverError::Cancelled && result != rtkReceiverError::DialogCancelled)
      MessageBoxByIdType(kCannotTalkToReceiver, MessageStyle::Error);
    return false;
  }
  // The name is stored only once the port is open, so a failed attempt leaves the former active
  // receiver in the settings.
  GetSettings().SetActiveReceiverName(rtkGetActiveInstrumentName());
  return true;
}

bool ConnectNetworkCorrections(bool useLastService, RTKMODEM_SELECTION link) {
  const ReceiverHandle receiver = rtkGetInstrument({});
  if (!IsNetworkRoverOn(receiver, link)) return false;
  // Without a position nothing below runs, so neither the receiver's link settings nor the
  // remembered choices have changed at this point.
  CRtkPositionOutputData position;
  if (!WaitForGnssPosition(position)) {
    MessageBoxByIdType(kNoPosition, MessageStyle::Ok);
    return false;
  }
  CGnssNetworksManager& networks = GetGnssNetworksManager();
  const QString current = networks.GetCurrentNetwork();
  CGnssNetworkData network;
  if (!networks.ReadNetwork(current, network)) return false;

  // The last-service route never detects anything and keeps this value, so its network is recorded
  // as a caster at the end.
  DetectedNetworkType kind = DetectedNetworkType::Caster;
  if (useLastService) {
    CNTRIPServiceData service;
    if (!CheckRtkResult(rtkGetLastNTRIPService(network.m_address, network.m_port, service))) return false;
    if (!CheckRtkLinkResult(OpenCasterService(receiver, &service, link), link)) return false;
    KeepService(service);
  } else if (const auto found = NetworkKind(receiver, current, network, link); !found) {
    return false;
  } else if (kind = *found; kind == DetectedNetworkType::Stream) {
    // The mode goes first because SetLinkMode writes the Automatic format; the format that the
    // network keeps is handed over afterwards.
    if (!SetLinkMode(receiver, link, kStreamGpsMode)) return false;
    CorrectionFormat format = CorrectionFormat::Automatic;
    // Nothing is lost without one: a network that keeps no format is decoded automatically.
    std::ignore = networks.GetCorrectionFormat(current, format);
    if (!CheckRtkResult(rtkSetDecodedNetworkCorrectionType(receiver, format))) return false;
  } else {
    if (!SetLinkMode(receiver, link, kCasterGpsMode)) return false;
    CGpsNtripServicesPrompt prompt(link);
    if (prompt.DoModal() != DialogResult::Ok) return false;
  }
  // Reached only when one of the routes has succeeded. Every earlier return leaves the last rover
  // network, the detected kind and the last-service choice as they were, though a link mode
  // already written to the receiver is not taken back.
  GnssConnectionChoices& choices = GetGnssConnectionChoices();
  choices.lastRoverNetwork = current;
  networks.SetDetectedNetworkType(current, kind);
  choices.useLastService = useLastService;
  return true;
}

bool UseGlobalCorrectionService(RTKMODEM_SELECTION link) {
  const ReceiverHandle receiver = rtkGetInstrument({});
  if (!receiver) return false;
  const CNTRIPServiceData service = CorrectionService();
  CSurveySettingsBlock block;
  // As in SetLinkMode, the current block is the starting point and the fields not named here
  // survive. Server, port and GGA flag are read from the same record that is opened below, so the
  // two cannot differ: the port is 2101 in both and the GGA flag is false.
  rtkGetSurveySettings(receiver, block, link);
  block.m_gpsMode = kServiceGpsMode;
  block.m_correctionFormat = CorrectionFormat::Nvq;
  block.m_sendRoverGga = service.GetGGARequired();
  block.m_linkText = service.GetIPAddress();
  block.m_linkValue = service.GetPort();
  if (!CheckRtkResult(rtkSetSurveySettings(receiver, block, link))) return false;
  if (!CheckRtkResult(OpenCasterService(receiver, &service, link))) return false;
  // The job keeps the service only after the receiver has taken the settings and opened it.
  KeepService(service);
  return true;
}

}  // namespace corvane
