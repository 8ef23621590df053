/*
 * Wraps blocking receiver library calls so that each runs off the user-interface thread while its
 * caller still gets the result as a plain return value. The functions share one pattern and keep
 * no state: a local result is filled in by a lambda and then returned.
 */
#include "corvane/gnss/receivers/caster_requests.h"

#include "platform/system/ui_thread.h"

namespace corvane {

rtkReceiverError ListCasterServices(ReceiverHandle receiver, CNTRIPServiceList& services, RTKMODEM_SELECTION link) {
  // Starts as Failed, so that is what the caller gets unless the library call assigns something
  // else.
  rtkReceiverError result = rtkReceiverError::Failed;
  // The lambda captures by reference and the result is read on the next line, so this relies on
  // RunOffUiThread returning only once the work is done.
  platform::RunOffUiThread([&] { result = rtkGetNTRIPServices(receiver, services, link); });
  return result;
}

rtkReceiverError OpenCasterService(ReceiverHandle receiver, const CNTRIPServiceData* service, RTKMODEM_SELECTION link) {
  rtkReceiverError result = rtkReceiverError::Failed;
  platform::RunOffUiThread([&] { result = rtkSetNTRIPService(receiver, service, link); });
  return result;
}

rtkReceiverError DialLink(ReceiverHandle receiver, RTKMODEM_SELECTION link) {
  rtkReceiverError result = rtkReceiverError::Failed;
  platform::RunOffUiThread([&] { result = rtkDialCurrentModem(receiver, link); });
  return result;
}

rtkReceiverError SetUpBaseLink(ReceiverHandle receiver, CRtkInputData& input, CRtkPositionOutputData& position) {
  rtkReceiverError result = rtkReceiverError::Failed;
  platform::RunOffUiThread([&] { result = rtkReceiverSet(receiver, rtkReceiverMode::Base, input, position); });
  return result;
}

rtkReceiverError InitializeRoverLink(ReceiverHandle receiver) {
  rtkReceiverError result = rtkReceiverError::Failed;
  platform::RunOffUiThread([&] { result = rtkInitializeRover(receiver); });
  return result;
}

rtkReceiverError PresetRoverLink(ReceiverHandle receiver) {
  rtkReceiverError result = rtkReceiverError::Failed;
  platform::RunOffUiThread([&] { result = rtkPresetRover(receiver); });
  return result;
}

rtkReceiverError DecodeNetworkKind(ReceiverHandle receiver, rtkNetworkType& type, RTKMODEM_SELECTION link) {
  rtkReceiverError result = rtkReceiverError::Failed;
  platform::RunOffUiThread([&] { result = rtkDecodeNetworkConnection(receiver, type, link); });
  return result;
}

}  // namespace corvane
