// The exported functions on a receiver's post-processing status, the datum transformation that a network sends, and
// the texts of its epoch counter.

#include <mutex>

#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"

namespace rtk {
namespace {

CRtkReceiver* Receiver(ReceiverHandle handle) {
  return const_cast<CRtkReceiver*>(static_cast<const CRtkReceiver*>(handle));
}

bool DeliversDatum(const CRtkReceiver& receiver) {
  return receiver.GetCaps(rtkReceiverCaps::RtcmDatumMessages) != 0;
}

}  // namespace

rtkReceiverError rtkReturnPostProcessStatus(ReceiverHandle handle, CRtkStatusOutputData& status) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  if (Has(receiver->GetUpdateMask(), UpdateMask::PostProcessingStatus)) {
    return receiver->ReadCachedPostProcessStatus(status);
  }
  const std::scoped_lock library(ReceiverLibrary().LibraryLock());
  const rtkReceiverError result = receiver->ReturnPostProcessStatus(status);
  status.CheckAndCorrectSolutionType();
  return result;
}

void rtkSetUseRTCM3Transform(ReceiverHandle handle, bool use) {
  if (CRtkReceiver* receiver = Receiver(handle)) receiver->SetUseRTCM3Transform(use);
}

bool rtkNewRTCMDatumParameters(ReceiverHandle handle) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver && receiver->NewRTCMDatumParameters();
}

bool rtkNewRTCMDatumResGrid(ReceiverHandle handle) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver && receiver->NewRTCMDatumResGrid();
}

rtkReceiverError rtkReturnRTCMDatumParameters(ReceiverHandle handle, CDatumRTCMParameters& parameters) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  if (!DeliversDatum(*receiver)) return rtkReceiverError::NotSupported;
  parameters = receiver->TakeRTCMDatumParameters();
  return rtkReceiverError::Ok;
}

rtkReceiverError rtkReturnRTCMDatumResGrid(ReceiverHandle handle, CDatumRTCMResGrid& grid) {
  CRtkReceiver* receiver = Receiver(handle);
  if (!receiver) return rtkReceiverError::NoReceiver;
  if (!DeliversDatum(*receiver)) return rtkReceiverError::NotSupported;
  grid = receiver->TakeRTCMDatumResGrid();
  return rtkReceiverError::Ok;
}

QString rtkFormatEpochCounter(ReceiverHandle handle, int first, int second, bool flag) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver ? receiver->FormatEpochCounter(first, second, flag) : QString();
}

QString rtkEpochCounterTag(ReceiverHandle handle, bool flag) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver ? receiver->EpochCounterTag(flag) : QString();
}

}  // namespace rtk
