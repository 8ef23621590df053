// The exported functions on the base that a rover works against.

#include "rtk/rtk.h"

namespace rtk {
namespace {

CRtkReceiver* Receiver(ReceiverHandle handle) {
  return const_cast<CRtkReceiver*>(static_cast<const CRtkReceiver*>(handle));
}

}  // namespace

void rtkRoverReceiverSetVariables(ReceiverHandle handle, const CRtkInputData& input) {
  if (CRtkReceiver* receiver = Receiver(handle)) receiver->SetBaseFromInput(input);
}

void rtkResetAfterDcob(ReceiverHandle handle) {
  if (CRtkReceiver* receiver = Receiver(handle)) std::ignore = receiver->ResetAverages();
}

rtkReceiverError rtkRecalculateBaseline(ReceiverHandle handle, CRtkPositionOutputData& position) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver ? receiver->RecalculateBaseline(position) : rtkReceiverError::Failed;
}

}  // namespace rtk
