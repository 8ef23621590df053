// The exported functions that check a receiver's antenna.

#include "rtk/rtk.h"

namespace rtk {
namespace {

const CRtkReceiver* Receiver(ReceiverHandle handle) {
  return static_cast<const CRtkReceiver*>(handle);
}

}  // namespace

rtkReceiverError rtkCheckAndCorrectAntennaIndices(ReceiverHandle handle, CAntenna& antenna) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver ? receiver->CheckAndCorrectAntennaIndices(antenna) : rtkReceiverError::NoReceiver;
}

bool rtkUsingExternalAntenna(ReceiverHandle handle) {
  const CRtkReceiver* receiver = Receiver(handle);
  return receiver && receiver->UsingExternalAntenna();
}

}  // namespace rtk
