// The exported functions on a receiver's data links, its casters and its correction formats.

#include <mutex>

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "rtk/datalink/ntrip_manager.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/correction_detection.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"

namespace rtk {
namespace {

constexpr TextId kNoModemName{1569};
constexpr TextId kStopCorrections{1447};
constexpr unsigned kNoModemCaps = 60;
constexpr unsigned kNetworkLinkBit = 0x4;
constexpr unsigned kNoDecodingBit = 0x10;

constexpr const char* kCorrectionFormatNames[] = {"",
                                                  "",
                                                  "Automatic",
                                                  "QTR",
                                                  "QTR +plus",
                                                  "QTRx",
                                                  "sQTRx",
                                                  "RTCM 2.1",
                                                  "RTCM 2.2",
                                                  "RTCM 2.3",
                                                  "RTCM 2.x FKP",
                                                  "RTCM 3.0",
                                                  "RTCM 3.1 Network",
                                                  "RTCM 3.1",
                                                  "RTCA",
                                                  "KRUV",
                                                  "RTCM",
                                                  "VELM",
                                                  "VELM Compact",
                                                  "VELM Super Compact",
                                                  "RTCM 3.2",
                                                  "NVQ"};

CRtkReceiver* Receiver(ReceiverHandle handle) {
  return const_cast<CRtkReceiver*>(static_cast<const CRtkReceiver*>(handle));
}

/// Calls the receiver under its own lock and the library's.
template <class Call>
rtkReceiverError Locked(ReceiverHandle handle, Call call) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  const std::scoped_lock locks(receiver->ReceiverLock(), ReceiverLibrary().LibraryLock());
  return call(*receiver);
}

}  // namespace

rtkReceiverError rtkDialCurrentModem(ReceiverHandle handle, RTKMODEM_SELECTION link) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.DialCurrentModem(link); });
}

rtkReceiverError rtkHangUpCurrentModem(ReceiverHandle handle, RTKMODEM_SELECTION link) {
  return Locked(handle, [&](CRtkReceiver& receiver) { return receiver.HangUpCurrentModem(link); });
}

rtkReceiverError rtkStopCorrectionsPromptOnInstrumentSwitch(ReceiverHandle handle, bool& stopped) {
  stopped = false;
  if (!handle) return rtkReceiverError::Ok;
  for (const RTKMODEM_SELECTION link : {RTKMODEM_SELECTION::Primary, RTKMODEM_SELECTION::Backup}) {
    if (!Receiver(handle)->IsModemConnectedWithCorrections(link)) continue;
    if (framework::MessageBoxByIdType(kStopCorrections, framework::MessageStyle::OkCancel) !=
        framework::DialogResult::Ok)
      return rtkReceiverError::Cancelled;
    stopped = true;
    return rtkHangUpCurrentModem(handle, link);
  }
  return rtkReceiverError::Ok;
}

bool rtkIsACellModem(ReceiverHandle handle, RTKMODEM_SELECTION link) {
  return handle && Receiver(handle)->IsACellModem(link);
}

bool rtkIsCellModemOnline(ReceiverHandle handle, RTKMODEM_SELECTION link) {
  return handle && Receiver(handle)->IsCellModemOnline(link);
}

bool rtkModemSupportsCorrectionPiping(ReceiverHandle handle, RTKMODEM_SELECTION link) {
  return handle && Receiver(handle)->ModemSupportsCorrectionPiping(link);
}

bool rtkIsABluetoothModem(ReceiverHandle handle, RTKMODEM_SELECTION link) {
  return !handle || Receiver(handle)->IsABluetoothModem(link);
}

rtkReceiverError rtkGetBluetoothModemState(ReceiverHandle handle, RTKMODEM_SELECTION link, bool& connected,
                                           QString& device) {
  if (!handle) return rtkReceiverError::Failed;
  return Receiver(handle)->GetBluetoothModemState(link, connected, device);
}

rtkReceiverError rtkGetNTRIPServices(ReceiverHandle handle, CNTRIPServiceList& services, RTKMODEM_SELECTION link) {
  return handle ? Receiver(handle)->GetNTRIPServices(services, link) : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkSetNTRIPService(ReceiverHandle handle, const CNTRIPServiceData* service, RTKMODEM_SELECTION link) {
  return handle ? Receiver(handle)->SetNTRIPService(service, link) : rtkReceiverError::NoReceiver;
}

QString rtkGetLinkErrorString(ReceiverHandle handle, rtkReceiverError error, RTKMODEM_SELECTION link) {
  const CRtkDataModem* modem = handle ? Receiver(handle)->GetLinkModem(link) : nullptr;
  return modem ? modem->GetErrorText(error) : rtkGetErrorString(error);
}

rtkReceiverError rtkGetLastNTRIPService(const QString& address, int port, CNTRIPServiceData& service) {
  return GetNtripManager().GetLastService(address, port, service);
}

void rtkForgetNTRIPServerLogin(const QString& address, int port) {
  GetNtripManager().ForgetLogin(address, port);
}

rtkReceiverError rtkDecodeNetworkConnection(ReceiverHandle handle, rtkNetworkType& type, RTKMODEM_SELECTION link) {
  return handle ? Receiver(handle)->DecodeNetworkConnection(type, link) : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkSetDecodedNetworkCorrectionType(ReceiverHandle handle, CorrectionFormat format) {
  if (!handle) return rtkReceiverError::NoReceiver;
  Receiver(handle)->SetNetworkCorrectionFormat(format);
  return rtkReceiverError::Ok;
}

bool rtkSupportsNetworkConnectionDecoding(ReceiverHandle handle) {
  if (!handle) return false;
  const unsigned caps = Receiver(handle)->GetCurrentModemCaps();
  return (caps & kNetworkLinkBit) != 0 && (caps & kNoDecodingBit) == 0;
}

unsigned rtkGetCurrentModemCaps(ReceiverHandle handle) {
  return handle ? Receiver(handle)->GetCurrentModemCaps() : kNoModemCaps;
}

QString rtkGetCurrentModemName(ReceiverHandle handle) {
  return handle ? Receiver(handle)->GetCurrentModemName() : LoadResourceString(kNoModemName);
}

bool rtkSupportsModemSettings(ReceiverHandle handle) {
  if (!handle) return false;
  const CRtkReceiver& receiver = *Receiver(handle);
  return receiver.GetCaps(rtkReceiverCaps::NoModemSettings) == 0 && receiver.GetDataModem() &&
         receiver.GetDataModem()->HasModemSettings();
}

bool rtkGetCurrentModemOptions(ReceiverHandle handle, CRtkRadioOptions& options) {
  if (!rtkSupportsModemSettings(handle)) return false;
  Receiver(handle)->FillRadioOptions(options);
  return !options.GetOptions().empty();
}

rtkReceiverError rtkShowInternalRadioSettings(ReceiverHandle handle) {
  return handle ? Receiver(handle)->ShowInternalRadioSettings() : rtkReceiverError::Failed;
}

rtkReceiverError rtkGetCorrectionFormatList(ReceiverHandle handle, std::vector<CorrectionFormat>& formats) {
  if (!handle) return rtkReceiverError::NoReceiver;
  // A receiver that offers none leaves the list empty, which says enough.
  std::ignore = Receiver(handle)->GetCorrectionFormatList(formats);
  return rtkReceiverError::Ok;
}

rtkReceiverError rtkGetIsRtcmCorrections(ReceiverHandle handle, bool& isRtcm) {
  if (!handle) return rtkReceiverError::NoReceiver;
  isRtcm = IsRtcmCorrections(Receiver(handle)->GetCorrectionFormat());
  return rtkReceiverError::Ok;
}

QString rtkGetCorrectionFormatString(CorrectionFormat format) {
  const auto code = static_cast<std::size_t>(format);
  return code < std::size(kCorrectionFormatNames) ? kCorrectionFormatNames[code] : QString();
}

}  // namespace rtk
