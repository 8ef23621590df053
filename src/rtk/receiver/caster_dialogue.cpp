#include <cmath>

#include "framework/ui/message_box.h"
#include "platform/system/clock.h"
#include "platform/system/computer_clock.h"
#include "platform/text/format.h"
#include "rtk/datalink/ntrip_manager.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/correction_detection.h"
#include "rtk/receiver/rtk_receiver.h"

// What a rover says to a caster and to a network link: the mount points, the choice of one, the position it reports
// and the corrections that arrive.
namespace rtk {
namespace {

using namespace std::chrono_literals;

constexpr auto kSpoofNotice = "Spoofing rx. position to server at %013.8f lat, and %014.8f long";
constexpr auto kDetectionPause = 500ms;

/// The GPS mode that tells the screens how far network decoding has come.
constexpr int kDecodingMode = 6;
constexpr int kDecodedMode = 2;

/// The network links that the data collector connects itself before it looks at their corrections.
constexpr int kSelfConnectedLinks[] = {19, 28, 34};

}  // namespace

/// The surveyor's link settings that network decoding fills, for the primary or the backup link.
struct CRtkReceiver::NetworkLinkFields {
  int& gpsMode;
  CorrectionFormat& format;
  int& roverOptions;
  bool& sendRoverGga;
};

rtkReceiverError CRtkReceiver::CheckModemReply(const QString& reply) const {
  return rtk::CheckModemReply(reply);
}

rtkReceiverError CRtkReceiver::GetNTRIPServices(CNTRIPServiceList& services, RTKMODEM_SELECTION link) {
  CRtkDataModem* modem = GetLinkModem(link);
  if (!modem) return rtkReceiverError::NoModemSelected;
  if (modem->CheckNtripSupport() != rtkReceiverError::Ok) return rtkReceiverError::NotSupported;
  return modem->GetNTRIPServices(services);
}

rtkReceiverError CRtkReceiver::SetNTRIPService(const CNTRIPServiceData* service, RTKMODEM_SELECTION link) {
  CRtkDataModem* modem = GetLinkModem(link);
  if (!modem) return rtkReceiverError::NotSupported;
  if (modem->CheckNtripSupport() != rtkReceiverError::Ok) return rtkReceiverError::ModemUnavailable;
  // Without a mount point there is nothing to choose.
  if (!service) return rtkReceiverError::Failed;
  const CorrectionFormat format = GetCompatibleCorrectionFormat(service->GetCorrectionType());
  const int networkMode = static_cast<int>(service->GetNetworkMode());
  if (link == RTKMODEM_SELECTION::Backup) {
    m_backupSettings.m_correctionFormat = format;
    m_backupSettings.m_roverOptions = networkMode;
    m_backupSettings.m_sendRoverGga = service->GetGGARequired();
  } else {
    m_networkCorrectionFormat = format;
    m_settings.m_roverOptions = networkMode;
    m_settings.m_sendRoverGga = service->GetGGARequired();
  }
  if (!SupportsCorrectionFormat(format, networkMode)) return rtkReceiverError::FormatNotSupported;
  if (const DebugOptions& debug = ReceiverLibrary().GetDebugOptions(); debug.m_spoofGga) {
    std::ignore =
        framework::MessageBoxText(platform::Format(kSpoofNotice, debug.m_spoofedLatitude, debug.m_spoofedLongitude));
  }
  if (const rtkReceiverError result = modem->SetNTRIPService(*service); result != rtkReceiverError::Ok) return result;
  modem->SetOnline(true);
  m_lastCasterService = *service;
  // The corrections flow either way; only the caster offered first next time would be missing.
  std::ignore = GetNtripManager().StoreService(*service);
  return rtkReceiverError::Ok;
}

rtkReceiverError CRtkReceiver::DecodeNetworkConnection(rtkNetworkType& networkType, RTKMODEM_SELECTION link) {
  if (link == RTKMODEM_SELECTION::Backup) return DecodeBackupNetworkConnection(networkType);
  CRtkDataModem* modem = m_dataModem.get();
  if (!modem) return rtkReceiverError::NoModemSelected;
  if (modem->CheckNtripSupport() != rtkReceiverError::Ok || !modem->IsNetworkLink())
    return rtkReceiverError::NotSupported;
  if (modem->CheckCorrectionPiping() != rtkReceiverError::Ok) {
    ApplyModemCommDefaults(GetCurrentModemType());
    if (const rtkReceiverError result = SetPortBaudRate(m_modem.m_port, m_modem.m_baudRate, m_modem.m_parity);
        result != rtkReceiverError::Ok) {
      return result;
    }
  }
  NetworkLinkFields fields{m_settings.m_gpsMode, m_networkCorrectionFormat, m_settings.m_roverOptions,
                           m_settings.m_sendRoverGga};
  fields.gpsMode = kDecodingMode;
  const std::scoped_lock lock(m_receiverLock);
  if (std::ranges::find(kSelfConnectedLinks, GetCurrentModemType()) != std::end(kSelfConnectedLinks)) {
    if (const rtkReceiverError result = modem->Connect(); result != rtkReceiverError::Ok) return result;
    modem->SetOnline(true);
  }
  return DecodeArrivingCorrections(*modem, fields, networkType);
}

rtkReceiverError CRtkReceiver::DecodeBackupNetworkConnection(rtkNetworkType& networkType) {
  CRtkDataModem* modem = GetBackupModem();
  if (!modem) return rtkReceiverError::NoModemSelected;
  if (modem->CheckNtripSupport() != rtkReceiverError::Ok || !modem->IsNetworkLink())
    return rtkReceiverError::NotSupported;
  if (modem->CheckCorrectionPiping() != rtkReceiverError::Ok) {
    BackupModemPort line = m_backupPort;
    GetBackupModemCommDefaults(m_backupModemType, line.m_port, line.m_baudRate, line.m_parity);
    if (const rtkReceiverError result = SetPortBaudRate(line.m_port, line.m_baudRate, line.m_parity);
        result != rtkReceiverError::Ok) {
      return result;
    }
  }
  NetworkLinkFields fields{m_backupSettings.m_gpsMode, m_backupSettings.m_correctionFormat,
                           m_backupSettings.m_roverOptions, m_backupSettings.m_sendRoverGga};
  fields.gpsMode = kDecodingMode;
  const std::scoped_lock lock(m_receiverLock);
  if (std::ranges::find(kSelfConnectedLinks, m_backupModemType) != std::end(kSelfConnectedLinks)) {
    if (const rtkReceiverError result = modem->Connect(); result != rtkReceiverError::Ok) return result;
    modem->SetOnline(true);
  }
  return DecodeArrivingCorrections(*modem, fields, networkType);
}

rtkReceiverError CRtkReceiver::DecodeArrivingCorrections(CRtkDataModem& modem, const NetworkLinkFields& fields,
                                                         rtkNetworkType& networkType) {
  Clock::Sleep(kDetectionPause);
  CorrectionFormat detected = CorrectionFormat::Unset;
  if (const rtkReceiverError result = modem.DetectCorrectionType(detected); result != rtkReceiverError::Ok) {
    if (result != rtkReceiverError::NotSupported) return result;
    fields.gpsMode = kDecodingMode;
    networkType = rtkNetworkType::NotYetKnown;
    modem.SetOnline(true);
    return rtkReceiverError::Ok;
  }
  fields.gpsMode = kDecodedMode;
  fields.format = GetCompatibleCorrectionFormat(detected);
  if (fields.format == CorrectionFormat::Unset) return rtkReceiverError::NotSupported;
  // A stream that does not start is no connection, whatever was found on it.
  if (const rtkReceiverError result = modem.StartDataStream(); result != rtkReceiverError::Ok) return result;
  fields.roverOptions = 0;
  fields.sendRoverGga = true;
  networkType = rtkNetworkType::Streaming;
  modem.SetOnline(true);
  return rtkReceiverError::Ok;
}

}  // namespace rtk
