// The exported functions that describe a receiver and set it up for a survey.

#include "framework/text/resource_strings.h"
#include "rtk/rtk.h"

namespace rtk {
namespace {

constexpr int kNoSetupType = -1;
constexpr int kNetworkRover = 2;
constexpr int kNetworkBase = 3;
constexpr int kCorrectionServiceRover = 4;
constexpr TextId kSetupTypeNames[] = {TextId{1231}, TextId{1230}, TextId{1600}, TextId{1601}};

CRtkReceiver* Receiver(ReceiverHandle handle) {
  return const_cast<CRtkReceiver*>(static_cast<const CRtkReceiver*>(handle));
}

bool HasSetupType(ReceiverHandle handle, int setupType) {
  return handle && Receiver(handle)->GetSetupType() == setupType;
}

}  // namespace

QString rtkGetBrandName(ReceiverHandle handle) {
  return handle ? Receiver(handle)->GetInstBrandName() : QString();
}

QString rtkGetModelName(ReceiverHandle handle) {
  return handle ? Receiver(handle)->GetInstModelName() : QString();
}

QString rtkGetSerialNumber(ReceiverHandle handle) {
  return handle ? Receiver(handle)->GetSerialNumber() : QString();
}

unsigned rtkGetCaps(ReceiverHandle handle, rtkReceiverCaps query) {
  return handle ? Receiver(handle)->GetCaps(query) : 0;
}

rtkReceiverError rtkGetStoredCapabilities(ReceiverHandle handle, unsigned& capabilities) {
  if (!handle) return rtkReceiverError::NoReceiver;
  capabilities = static_cast<unsigned>(Receiver(handle)->GetStoredCapabilities());
  return rtkReceiverError::Ok;
}

int rtkGetSetupType(ReceiverHandle handle) {
  return handle ? Receiver(handle)->GetSetupType() : kNoSetupType;
}

void rtkSetSetupType(ReceiverHandle handle, int setupType) {
  if (handle) Receiver(handle)->SetSetupType(setupType);
}

bool rtkIsNetworkRover(ReceiverHandle handle) {
  // TODO(rtk): a backup link set up as a network rover, once receivers have backup links.
  return HasSetupType(handle, kNetworkRover);
}

bool rtkIsNetworkBase(ReceiverHandle handle) {
  return HasSetupType(handle, kNetworkBase);
}

bool rtkIsNvqRover(ReceiverHandle handle) {
  return HasSetupType(handle, kCorrectionServiceRover);
}

QString rtkGetSetupTypeString(int setupType) {
  if (setupType < 0 || setupType >= static_cast<int>(std::size(kSetupTypeNames))) return {};
  return LoadResourceString(kSetupTypeNames[setupType]);
}

void rtkGetSurveySettings(ReceiverHandle handle, CSurveySettingsBlock& block, RTKMODEM_SELECTION link) {
  if (!handle) return;
  if (link == RTKMODEM_SELECTION::Backup) {
    block = Receiver(handle)->GetBackupRtkSettings();
  } else {
    Receiver(handle)->GetSurveySettings(block);
  }
}

rtkReceiverError rtkSetSurveySettings(ReceiverHandle handle, const CSurveySettingsBlock& block,
                                      RTKMODEM_SELECTION link) {
  if (!handle) return rtkReceiverError::NoReceiver;
  if (link == RTKMODEM_SELECTION::Backup) return Receiver(handle)->SetBackupRtkSettings(block);
  return Receiver(handle)->SetSurveySettings(block);
}

void rtkSetDefaultSettings(ReceiverHandle handle) {
  if (handle) rtkSetDefaultSettings(handle, Receiver(handle)->GetDefaultModem(Receiver(handle)->GetSetupType()));
}

void rtkSetDefaultSettings(ReceiverHandle handle, int modemType) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return;
  receiver->ResetModemToDefault(modemType);
  std::ignore = receiver->SetReceiverAntenna(receiver->GetDefaultAntennaParameters());
  if (receiver->GetCaps(rtkReceiverCaps::DetectsCorrectionFormat) != 0 && receiver->GetSetupType() == 0) {
    ReceiverSettings settings = receiver->GetSettings();
    settings.m_correctionFormat = CorrectionFormat::Automatic;
    receiver->SetSettings(settings);
  }
}

int rtkGetDefaultModem(ReceiverHandle handle, int setupType) {
  return handle ? Receiver(handle)->GetDefaultModem(setupType) : 0;
}

}  // namespace rtk
