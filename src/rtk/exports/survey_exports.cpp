// The exported functions that describe a receiver and set it up for a survey.

#include <mutex>

#include "framework/text/resource_strings.h"
#include "rtk/library/receiver_library.h"
#include "rtk/rtk.h"

namespace rtk {
namespace {

/// The names of the setup types from the rover on; the correction-service rover has none.
constexpr TextId kSetupTypeNames[] = {TextId{1231}, TextId{1230}, TextId{1600}, TextId{1601}};

CRtkReceiver* Receiver(ReceiverHandle handle) {
  return const_cast<CRtkReceiver*>(static_cast<const CRtkReceiver*>(handle));
}

bool HasSetupType(ReceiverHandle handle, rtkSetupType setupType) {
  return handle && Receiver(handle)->GetSetupType() == setupType;
}

const CRtkReceiver* Prototype(int brand) {
  return ReceiverLibrary().Prototype(brand);
}

/// The antenna of the receiver's defaults, and a rover that finds its corrections' format by itself.
void ResetAntennaAndFormat(CRtkReceiver& receiver) {
  std::ignore = receiver.SetReceiverAntenna(receiver.GetDefaultAntennaParameters());
  if (receiver.GetCaps(rtkReceiverCaps::DetectsCorrectionFormat) != 0 &&
      receiver.GetSetupType() == rtkSetupType::Rover) {
    ReceiverSettings settings = receiver.GetSettings();
    settings.m_correctionFormat = CorrectionFormat::Automatic;
    receiver.SetSettings(settings);
  }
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

rtkSetupType rtkGetSetupType(ReceiverHandle handle) {
  return handle ? Receiver(handle)->GetSetupType() : rtkSetupType::Unset;
}

void rtkSetSetupType(ReceiverHandle handle, rtkSetupType setupType) {
  if (handle) Receiver(handle)->SetSetupType(setupType);
}

bool rtkIsNetworkRover(ReceiverHandle handle) {
  if (!handle) return false;
  if (HasSetupType(handle, rtkSetupType::NetworkRover)) return true;
  // A rover whose backup link reaches a network counts as one as well.
  const CRtkReceiver& receiver = *Receiver(handle);
  return receiver.BackupRtkEnabled() && receiver.GetBackupRtkSettings().m_setupType == rtkSetupType::NetworkRover;
}

bool rtkIsNetworkBase(ReceiverHandle handle) {
  return HasSetupType(handle, rtkSetupType::NetworkBase);
}

bool rtkIsNvqRover(ReceiverHandle handle) {
  return HasSetupType(handle, rtkSetupType::CorrectionServiceRover);
}

QString rtkGetSetupTypeString(rtkSetupType setupType) {
  const auto index = static_cast<int>(setupType);
  if (index < 0 || index >= static_cast<int>(std::size(kSetupTypeNames))) return {};
  return LoadResourceString(kSetupTypeNames[index]);
}

rtkReceiverError rtkGetSurveySettings(ReceiverHandle handle, CSurveySettingsBlock& block, RTKMODEM_SELECTION link) {
  if (!handle) return rtkReceiverError::NoReceiver;
  if (link == RTKMODEM_SELECTION::Backup) {
    block = Receiver(handle)->GetBackupRtkSettings();
  } else {
    Receiver(handle)->GetSurveySettings(block);
  }
  return rtkReceiverError::Ok;
}

rtkReceiverError rtkSetSurveySettings(ReceiverHandle handle, const CSurveySettingsBlock& block,
                                      RTKMODEM_SELECTION link) {
  if (!handle) return rtkReceiverError::NoReceiver;
  if (link == RTKMODEM_SELECTION::Backup) return Receiver(handle)->SetBackupRtkSettings(block);
  return Receiver(handle)->SetSurveySettings(block);
}

void rtkSetDefaultSettings(ReceiverHandle handle) {
  if (!handle) return;
  Receiver(handle)->ResetModemToSetupDefault();
  ResetAntennaAndFormat(*Receiver(handle));
}

void rtkSetDefaultSettings(ReceiverHandle handle, int modemType) {
  if (!handle) return;
  Receiver(handle)->ResetModemToDefault(modemType);
  ResetAntennaAndFormat(*Receiver(handle));
}

int rtkGetDefaultModem(ReceiverHandle handle, rtkSetupType setupType) {
  return handle ? Receiver(handle)->GetDefaultModem(setupType) : 0;
}

QString rtkGetShortModelName(ReceiverHandle handle) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver ? receiver->GetShortModelName(receiver->GetInstModel()) : QString();
}

void rtkGetRxSettingsBlock(ReceiverHandle handle, CRxSettingsBlock& block) {
  if (const CRtkReceiver* receiver = Receiver(handle)) receiver->FillRxSettingsBlock(block);
}

bool rtkIsMorwick(ReceiverHandle handle) {
  return handle && Receiver(handle)->IsMorwick();
}

bool rtkIsLogToDC(ReceiverHandle handle) {
  return handle && Receiver(handle)->IsLogToDC();
}

bool rtkIsVentrix(ReceiverHandle handle) {
  return handle && Receiver(handle)->IsVentrix();
}

rtkReceiverError rtkGetCurrentCapabilities(ReceiverHandle handle, unsigned& capabilities) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  const std::scoped_lock locks(receiver->ReceiverLock(), ReceiverLibrary().LibraryLock());
  return receiver->GetCurrentCapabilities(capabilities);
}

rtkReceiverError rtkCheckAndCorrectRxSettings(ReceiverHandle handle, int& value) {
  return handle ? Receiver(handle)->CheckAndCorrectRxSettings(value) : rtkReceiverError::NoReceiver;
}

bool rtkStandaloneBase(ReceiverHandle handle) {
  return handle && Receiver(handle)->StandaloneBase();
}

rtkReceiverError rtkGetBaseType(ReceiverHandle handle, rtkBaseType& type) {
  return handle ? Receiver(handle)->GetBaseType(type) : rtkReceiverError::NoReceiver;
}

QString rtkGetBaseId(ReceiverHandle handle) {
  return handle ? Receiver(handle)->GetBaseId() : QString();
}

rtkReceiverError rtkGetRoverNetworkMode(ReceiverHandle handle, RoverNetworkMode& mode) {
  if (!handle) return rtkReceiverError::NoReceiver;
  mode = static_cast<RoverNetworkMode>(Receiver(handle)->GetSettings().m_roverOptions);
  return rtkReceiverError::Ok;
}

rtkReceiverError rtkVerifyBaseNetworkMode(ReceiverHandle handle, BaseNetworkMode mode) {
  if (!handle) return rtkReceiverError::Failed;
  return Receiver(handle)->VerifyBaseNetworkMode(static_cast<int>(mode));
}

rtkReceiverError rtkSupportsStopGo(ReceiverHandle handle) {
  return handle ? Receiver(handle)->SupportsStopGo() : rtkReceiverError::NoReceiver;
}

rtkReceiverError rtkSupports5HzMode(ReceiverHandle handle, bool& supported) {
  return handle ? Receiver(handle)->Supports5HzMode(supported) : rtkReceiverError::NoReceiver;
}

QString rtkGetModelName(int brand, int model) {
  const CRtkReceiver* prototype = Prototype(brand);
  return prototype ? prototype->GetModelName(model) : QString();
}

QString rtkGetShortModelName(int brand, int model) {
  const CRtkReceiver* prototype = Prototype(brand);
  return prototype ? prototype->GetShortModelName(model) : QString();
}

}  // namespace rtk
