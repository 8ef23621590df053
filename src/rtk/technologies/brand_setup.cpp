#include <algorithm>
#include <array>

#include "framework/comm/com_provider.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/system/clock.h"
#include "platform/ui/wait_cursor.h"
#include "rtk/datalink/collector_modems.h"
#include "rtk/library/receiver_library.h"
#include "rtk/records/ntrip_service.h"
#include "rtk/technologies/rtk_brand.h"

// The brand-level receiver's setup sequences: a receiver set up as base, rover or off, the rover's preparation,
// logging stops, occupations and the search for the link settings. Each sequence ends at its first failing step
// with that step's error.
namespace rtk {
namespace {

using namespace std::chrono_literals;

constexpr TextId kStoreNotReady{1518};
constexpr TextId kStoreNotReadyKeep{1340};
constexpr TextId kStoreNotReadyStop{1370};
constexpr TextId kStopLogging{1108};
constexpr TextId kStopLoggingYes{1063};
constexpr TextId kStopLoggingNo{1427};

/// Receiver modes beyond those that the receiver reports: checks and logging only, and a rover set up without its
/// data modem's steps.
constexpr auto kNoNewSetup = static_cast<rtkReceiverMode>(4);
constexpr auto kRoverWithoutModem = static_cast<rtkReceiverMode>(6);
constexpr int kNetworkBaseMode = 3;
/// The "GPS Mode" of a rover on a correction network.
constexpr int kNetworkRoverMode = 6;
constexpr auto kRoverSettleTime = 1000ms;
/// The types of data modem that are marked in use while they carry corrections.
constexpr std::array kMarkedModemTypes{11, 13, 14, 19, 28, 29, 31, 33, 34, 38, 40, 41, 43, 45, 46, 47, 48, 60, 63, 64};
constexpr int kInternalRadioModemType = 62;
/// Capability bits of which a rover needs one.
constexpr unsigned kRoverCapabilities = 0x1 | 0x8 | 0x20;

bool IsMarkedModemType(int type) {
  return std::ranges::find(kMarkedModemTypes, type) != kMarkedModemTypes.end();
}

/// A link that reaches a caster carries its service, which says whether the caster is one of the parent maker's.
bool ReachesMakersNetworkServer(const CRtkDataModem& modem) {
  const CNTRIPServiceData* service = modem.GetNTRIPServiceData();
  return service && service->IsMorwickServer();
}

bool AsksForLogging(const CRtkInputData& input) {
  return input.m_loggingIntervalSeconds > 0;
}

framework::DialogResult Ask(TextId text, TextId yes, TextId no) {
  const platform::WaitCursorPause pause;
  return framework::MessageBoxTextWithLabels(LoadResourceString(text),
                                             framework::MessageStyle::YesNo | framework::MessageStyle::Question,
                                             LoadResourceString(yes), LoadResourceString(no));
}

}  // namespace

int CRtkBrand::SetupStationId() const {
  const ReceiverSettings& settings = GetSettings();
  if (!settings.m_useStationIndex || !m_technology) return -1;
  return m_technology->SupportsStationId(settings.m_setupType, settings.m_correctionFormat) ? settings.m_stationIndex
                                                                                            : -1;
}

void CRtkBrand::FillSetupInput(CRtkInputData& input) const {
  input.m_stationIndex = SetupStationId();
  input.m_networkMode = static_cast<RoverNetworkMode>(GetSettings().m_roverOptions);
  input.m_elevationCutoffDegrees = GetElevationCutoff();
}

void CRtkBrand::PrepareCurrentModemPort(bool followLink) {
  std::ignore = SelectDataModem(GetCurrentModemType());
  const CRtkDataModem* link = GetDataModem();
  if (!link) return;
  ModemSettings modem = GetModemSettings();
  if (link->HasReceiverPort()) {
    std::ignore = SetModemPortComms(modem.m_port, modem.m_baudRate, modem.m_parity);
  } else if (followLink) {
    // Setting the speed of the port that the data collector itself is on would cut the receiver off from it.
    modem.m_baudRate = GetReceiverBaudRate();
    modem.m_parity = static_cast<int>(GetReceiverParity());
    SetModemSettings(modem);
  }
}

bool CRtkBrand::CorrectionsComeThroughCollector() const {
  return dynamic_cast<const CDataCollectorModem*>(GetDataModem()) != nullptr;
}

rtkReceiverError CRtkBrand::StartRoverLink(CRtkDataModem& modem, bool sendGga, int ggaPort) {
  if (const rtkReceiverError error = modem.Connect(); error != rtkReceiverError::Ok) return error;
  if (IsMarkedModemType(modem.GetModemType())) modem.SetOnline(true);
  if (CheckFeatureOne() == rtkReceiverError::Ok) return EnableGgaOutput(sendGga, ggaPort);
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::HandleLogging(CRtkInputData& input) {
  if (!CanLogRawData()) return rtkReceiverError::Ok;
  if (AsksForLogging(input)) {
    const rtkReceiverError started = m_technology->StartLogging(input);
    if (started != rtkReceiverError::MemoryNotReady) return started;
    return Ask(kStoreNotReady, kStoreNotReadyKeep, kStoreNotReadyStop) == framework::DialogResult::Yes
               ? rtkReceiverError::Cancelled
               : rtkReceiverError::MemoryNotReady;
  }
  if (m_technology->GetStatusFlag(TechnologyStatus::Logging)) return m_technology->StopLogging();
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::ReceiverSet(rtkReceiverMode mode, CRtkInputData& input,
                                        CRtkPositionOutputData& /*position*/) {
  const platform::CWaitCursor wait;
  if (!m_technology) return rtkReceiverError::NoReceiver;
  if (mode != kNoNewSetup) {
    if (const rtkReceiverError error = StopLoggingWithPrompt(true); error != rtkReceiverError::Ok) return error;
  }
  if (const rtkReceiverError error = m_technology->ResetToRover(); error != rtkReceiverError::Ok) return error;
  FillSetupInput(input);
  if (const rtkReceiverError error = m_technology->SetElevationCutoff(input.m_elevationCutoffDegrees);
      error != rtkReceiverError::Ok) {
    return error;
  }
  if (mode != kNoNewSetup) PrepareCurrentModemPort(false);

  const CorrectionFormat format = GetSettings().m_correctionFormat;
  CRtkDataModem* modem = GetDataModem();
  bool offerAntiTheft = false;
  rtkReceiverError error = rtkReceiverError::Ok;
  if (mode == rtkReceiverMode::Base) {
    m_technology->SetModemPort(GetModemPort());
    const bool setupFirst =
        GetSetupType() == rtkSetupType::NetworkBase && GetSettings().m_baseNetworkMode == kNetworkBaseMode;
    if (setupFirst) {
      error = m_technology->SetupBase(format, input);
      if (error == rtkReceiverError::Ok) error = SetReceiverAntenna(input.m_baseAntenna);
      if (error == rtkReceiverError::Ok && modem) error = modem->ConnectAsBase();
    } else {
      if (modem) error = modem->ConnectAsBase();
      if (error == rtkReceiverError::Ok) error = m_technology->SetupBase(format, input);
      if (error == rtkReceiverError::Ok) error = SetReceiverAntenna(input.m_baseAntenna);
    }
    offerAntiTheft = true;
  } else if (mode == rtkReceiverMode::Rover) {
    if (modem) error = StartRoverLink(*modem, GetSettings().m_sendRoverGga, GetModemPort());
    if (error == rtkReceiverError::Ok) {
      ResetRtcmDatumData();
      input.m_correctionsThroughCollector = CorrectionsComeThroughCollector();
      error = m_technology->SetupRover(format, input);
    }
    if (error == rtkReceiverError::Ok) error = m_technology->SaveConfiguration();
    if (error == rtkReceiverError::Ok) std::ignore = SetReceiverAntenna(input.m_collectionAntenna);
  } else if (mode == rtkReceiverMode::Off) {
    error = m_technology->SaveConfiguration();
  } else if (mode == kNoNewSetup) {
    offerAntiTheft = AsksForLogging(input);
  } else if (mode == kRoverWithoutModem) {
    error = m_technology->SetupRover(format, input);
    if (error == rtkReceiverError::Ok) error = m_technology->SaveConfiguration();
  }
  if (error != rtkReceiverError::Ok) return error;
  if (m_technology->GetCaps(technology_caps::kBackupRtk) != 0) {
    if (error = m_technology->SetBackupRtkSettings(GetBackupRtkSettings()); error != rtkReceiverError::Ok) return error;
  }
  if (error = HandleLogging(input); error != rtkReceiverError::Ok) return error;
  if (offerAntiTheft) OfferAntiTheft();
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::InitializeRover() {
  const std::lock_guard lock(m_brandLock);
  if (!m_technology) return rtkReceiverError::NoReceiver;
  if (!GetDataModem()) return rtkReceiverError::NoModemSelected;
  if ((BoardCapabilities() & kRoverCapabilities) == 0) return rtkReceiverError::CannotBeRover;
  if (CanLogRawData()) std::ignore = StopLoggingWithPrompt(false);
  {
    const platform::CWaitCursor wait;
    PrepareCurrentModemPort(true);
  }
  if (const rtkReceiverError error = m_technology->ResetToRover(); error != rtkReceiverError::Ok) return error;
  const bool keepDatum = m_technology->GetCaps(technology_caps::kResetsDatumOnService) != 0 &&
                         GetSettings().m_gpsMode == kNetworkRoverMode;
  if (!keepDatum) ResetRtcmDatumData();
  return PresetRover();
}

rtkReceiverError CRtkBrand::PresetRover() {
  const std::lock_guard lock(m_brandLock);
  if (!m_technology) return rtkReceiverError::NoReceiver;
  ClearBaseFilter();
  CRtkInputData input;
  input.m_elevationCutoffDegrees = GetElevationCutoff();
  input.m_networkMode = static_cast<RoverNetworkMode>(GetSettings().m_roverOptions);
  input.m_useRtcmTransformation = GetUseRTCM3Transform();
  input.m_collectionAntenna = GetReceiverAntenna();
  if (!input.m_collectionAntenna.IsSet()) input.m_collectionAntenna = GetDefaultAntennaParameters();
  input.m_stationIndex = SetupStationId();
  input.m_correctionsThroughCollector = CorrectionsComeThroughCollector();
  // What the link brought before is not this rover's stream.
  std::ignore = StopCorrectionDetection();
  if (const rtkReceiverError error = m_technology->SetElevationCutoff(input.m_elevationCutoffDegrees);
      error != rtkReceiverError::Ok) {
    return error;
  }
  if (m_technology->GetCaps(technology_caps::kCorrectionServiceDatum) != 0) {
    // No board family selects the service's datum on the board: each answers that it is not supported, and the datum
    // kept on the receiver is what the stored points' notes name.
    std::ignore = m_technology->SetNvqDatum(GetNvqDatum());
  }
  if (CRtkDataModem* modem = GetDataModem()) {
    if (const rtkReceiverError error = StartRoverLink(*modem, GetSettings().m_sendRoverGga, GetModemPort());
        error != rtkReceiverError::Ok) {
      return error;
    }
    input.m_networkServer = GetSettings().m_gpsMode == kNetworkRoverMode && ReachesMakersNetworkServer(*modem);
  }
  if (const rtkReceiverError error = m_technology->SetupRover(GetSettings().m_correctionFormat, input);
      error != rtkReceiverError::Ok) {
    return error;
  }
  if (m_technology->GetCaps(technology_caps::kBackupRtk) == 0) return rtkReceiverError::Ok;
  m_technology->SetModemPort(GetBackupModemPort().m_port);
  if (CRtkDataModem* backup = GetBackupModem(); backup && BackupRtkEnabled()) {
    if (const rtkReceiverError error =
            StartRoverLink(*backup, GetBackupRtkSettings().m_sendRoverGga, GetBackupModemPort().m_port);
        error != rtkReceiverError::Ok) {
      return error;
    }
  }
  return m_technology->SetBackupRtkSettings(GetBackupRtkSettings());
}

rtkReceiverError CRtkBrand::RoverReceiverSet(CRtkInputData& input) {
  const std::lock_guard lock(m_brandLock);
  if (!m_technology) return rtkReceiverError::NoReceiver;
  if (CanLogRawData()) std::ignore = StopLoggingWithPrompt(false);
  if (SetReceiverAntenna(input.m_collectionAntenna) == rtkReceiverError::Ok) {
    std::ignore = m_technology->SetAntenna(input.m_collectionAntenna);
  }
  // The rover's positions are laid off from the base as the surveyor knows it; without it they have no baseline.
  SetBaseFromInput(input);
  FillSetupInput(input);
  platform::Clock::Sleep(kRoverSettleTime);
  return HandleLogging(input);
}

rtkReceiverError CRtkBrand::ChangeReceiverMode(rtkReceiverMode mode) {
  if (mode != rtkReceiverMode::Off) return rtkReceiverError::NotSupported;
  if (!m_technology) return rtkReceiverError::NoReceiver;
  if (const rtkReceiverError error = m_technology->ResetToRover(); error != rtkReceiverError::Ok) return error;
  return m_technology->SaveConfiguration();
}

// Logging.

rtkReceiverError CRtkBrand::StopLoggingWithPrompt(bool ask) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  if (!m_technology->GetStatusFlag(TechnologyStatus::Logging)) return rtkReceiverError::Ok;
  if (ask && Ask(kStopLogging, kStopLoggingYes, kStopLoggingNo) != framework::DialogResult::Yes) {
    return rtkReceiverError::Cancelled;
  }
  return m_technology->StopLogging();
}

rtkReceiverError CRtkBrand::ShutDownLogging() {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  return m_technology->GetStatusFlag(TechnologyStatus::LoggingToStop) ? StopLoggingWithPrompt(false)
                                                                      : rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::StopReceiverLogging() {
  if (!HasFeature(TechnologyFeature::LogsToHandheld)) return rtkReceiverError::Ok;
  return StopLoggingWithPrompt(false);
}

// Occupations.

rtkReceiverError CRtkBrand::StartDataCollection(CRtkInputData input) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  if (input.m_sessionKind != 0 && input.m_sessionKind != 1) return rtkReceiverError::Ok;
  if (const rtkReceiverError error = m_technology->StartDataCollection(input); error != rtkReceiverError::Ok) {
    return error;
  }
  if (m_technology->HasFeature(TechnologyFeature::ReceiverAverages)) StartAveraging();
  if (m_technology->HasFeature(TechnologyFeature::ReceiverTimesOccupation)) BeginEpochCounting();
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::StopDataCollection(CRtkRawOutputData& /*raw*/, CRtkPositionOutputData& /*position*/) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  if (m_technology->GetStatusFlag(TechnologyStatus::Occupying)) {
    CRtkInputData empty;
    if (const rtkReceiverError error = m_technology->StopDataCollection(empty); error != rtkReceiverError::Ok) {
      return error;
    }
  }
  if (m_technology->HasFeature(TechnologyFeature::ReceiverAverages)) StopAveraging();
  if (m_technology->HasFeature(TechnologyFeature::ReceiverTimesOccupation)) EndEpochCounting();
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::ConfigurePostProcessReceiver(CRtkInputData& input) {
  CRtkPositionOutputData scratch;
  return ReceiverSet(kNoNewSetup, input, scratch);
}

// The search for the link settings.

rtkReceiverError CRtkBrand::TryAutoDetectAt(int controllerPort, int baudRate, int parity, int& receiverPort) {
  framework::CComProvider& port = ReceiverLibrary().ReceiverPort();
  port.SetPortNumber(controllerPort);
  port.SetBaudRate(baudRate);
  port.SetParity(static_cast<Parity>(parity));
  std::ignore = port.ApplySettings();
  if (const rtkReceiverError error = IdentifyAndSwitch(); error != rtkReceiverError::Ok) return error;
  return m_technology->GetConnectedPort(receiverPort);
}

rtkReceiverError CRtkBrand::AutoDetect(int dataCollectorPortIndex, int /*unused*/) {
  if (!m_technology) return rtkReceiverError::NoReceiver;
  if (m_technology->GetCaps(technology_caps::kDetectsComSettings) != 0) {
    if (OpenPort(true) != rtkReceiverError::Ok) return rtkReceiverError::NotDetected;
    int receiverPort = -1;
    int baudRate = 0;
    int parity = 0;
    const rtkReceiverError detected = m_technology->DetectComSettings(receiverPort, baudRate, parity);
    if (detected == rtkReceiverError::Ok) {
      SetCommParams(GetComPort(), baudRate, static_cast<Parity>(parity));
      SetDataCollectorPortIndex(receiverPort);
    }
    // The result is that of the work before; a port that will not close is reported at its next open.
    std::ignore = CloseCom();
    return detected == rtkReceiverError::Ok ? rtkReceiverError::Ok : rtkReceiverError::NotDetected;
  }
  if (OpenPort(true) != rtkReceiverError::Ok) return rtkReceiverError::NotDetected;
  std::vector<int> baudRates;
  std::vector<int> parities;
  m_technology->GetBaudRateList(baudRates, parities);
  bool found = false;
  for (const int baudRate : baudRates) {
    for (const int parity : parities) {
      int receiverPort = -1;
      if (!m_technology ||
          TryAutoDetectAt(dataCollectorPortIndex, baudRate, parity, receiverPort) != rtkReceiverError::Ok) {
        continue;
      }
      SetCommParams(dataCollectorPortIndex, baudRate, static_cast<Parity>(parity));
      SetDataCollectorPortIndex(receiverPort);
      found = true;
      break;
    }
    if (found) break;
  }
  // The result is that of the work before; a port that will not close is reported at its next open.
  std::ignore = CloseCom();
  return found ? rtkReceiverError::Ok : rtkReceiverError::NotDetected;
}

// Radio dialogs.

rtkReceiverError CRtkBrand::ShowRadioSettings(bool ask) {
  if (GetCaps(technology_caps::kOwnRadioDialog) != 0) return rtkReceiverError::NotSupported;
  if (!PortIsOpen()) return rtkReceiverError::Failed;
  const std::lock_guard lock(m_brandLock);
  return CRtkReceiver::ShowRadioSettings(ask);
}

rtkReceiverError CRtkBrand::ShowInternalRadioSettings() {
  if (!m_technology) return rtkReceiverError::Failed;
  const int radio = m_technology->GetInternalRadioModem();
  if (radio == -1) return rtkReceiverError::NotSupported;
  const int parkedType = GetCurrentModemType();
  const ModemSettings parked = GetModemSettings();
  ModemSettings modem = parked;
  std::ignore = m_technology->GetModemPortSettings(radio, modem.m_port, modem.m_baudRate, modem.m_parity);
  SetModemSettings(modem);
  const bool temporary = !GetDataModem() || GetDataModem()->GetModemType() != kInternalRadioModemType;
  if (temporary) std::ignore = ChangeCurrentModem(kInternalRadioModemType);
  const rtkReceiverError shown = ShowRadioSettings(false);
  if (temporary) std::ignore = ChangeCurrentModem(parkedType);
  SetModemSettings(parked);
  return shown;
}

// Data-modem connections.

rtkReceiverError CRtkBrand::ConnectModemAsBase() {
  CRtkDataModem* modem = GetDataModem();
  return modem ? modem->ConnectAsBase() : rtkReceiverError::NoModemSelected;
}

rtkReceiverError CRtkBrand::DialCurrentModem(RTKMODEM_SELECTION link) {
  CRtkDataModem* modem = GetLinkModem(link);
  if (!modem) return rtkReceiverError::NoModemSelected;
  if (const rtkReceiverError error = modem->Connect(); error != rtkReceiverError::Ok) return error;
  if (CheckFeatureOne() == rtkReceiverError::Ok) {
    const bool backup = link == RTKMODEM_SELECTION::Backup;
    const bool gga = backup ? GetBackupRtkSettings().m_sendRoverGga : GetSettings().m_sendRoverGga;
    const int port = backup ? GetBackupModemPort().m_port : GetModemPort();
    if (const rtkReceiverError error = EnableGgaOutput(gga, port); error != rtkReceiverError::Ok) return error;
  }
  modem->SetOnline(true);
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkBrand::HangUpCurrentModem(RTKMODEM_SELECTION link) {
  CRtkDataModem* modem = GetLinkModem(link);
  if (!modem) return rtkReceiverError::NoModemSelected;
  modem->SetOnline(false);
  if (CheckFeatureOne() == rtkReceiverError::Ok) {
    const int port = link == RTKMODEM_SELECTION::Backup ? GetBackupModemPort().m_port : GetModemPort();
    if (const rtkReceiverError error = EnableGgaOutput(false, port); error != rtkReceiverError::Ok) return error;
  }
  return modem->Disconnect();
}

rtkReceiverError CRtkBrand::SetNTRIPService(const CNTRIPServiceData* service, RTKMODEM_SELECTION link) {
  if (GetCaps(technology_caps::kResetsDatumOnService) != 0) ResetRtcmDatumData();
  return CRtkReceiver::SetNTRIPService(service, link);
}

}  // namespace rtk
