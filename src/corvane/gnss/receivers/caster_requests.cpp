#include "corvane/gnss/receivers/caster_requests.h"

#include "platform/system/ui_thread.h"

namespace corvane {

rtkReceiverError ListCasterServices(ReceiverHandle receiver, CNTRIPServiceList& services, RTKMODEM_SELECTION link) {
  rtkReceiverError result = rtkReceiverError::Failed;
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

}  // namespace corvane
