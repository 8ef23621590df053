/*
 * Fills combo boxes with names for the link settings. Both dial-up functions read the system's
 * connection names through CRasManager, the external modem list comes from the receiver library,
 * and Fill empties the box before adding them.
 */
#include "framework/ui/controls/combo_box.h"
#include "rtk/datalink/dial_up.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/rtk.h"

// The choice lists of the link settings: the dial-up connections and the surveyor's external IP modems.
namespace rtk {
namespace {

void Fill(framework::CCustomComboBox& box, const QStringList& names) {
  box.ResetContent();
  for (const QString& name : names) box.AddString(name);
}

}  // namespace

rtkReceiverError CRtkReceiver::FillDialUpCombo(framework::CCustomComboBox* box) const {
  // A missing box is answered with NoReceiver, while an empty list of names still clears the box
  // and answers Ok.
  if (!box) return rtkReceiverError::NoReceiver;
  QStringList names;
  CRasManager().GetEntryNames(names);
  Fill(*box, names);
  return rtkReceiverError::Ok;
}

void CRtkReceiver::FillExternalIpModemCombo(int type, framework::CCustomComboBox& box) const {
  Fill(box, ReceiverLibrary().ExternalIpModems().ExternalIpModemNames(type));
}

// The receiver handle is not used, so the names do not depend on it.
rtkReceiverError rtkLoadRasServices(ReceiverHandle /*receiver*/, framework::CCustomComboBox* box) {
  if (!box) return rtkReceiverError::NoReceiver;
  QStringList names;
  CRasManager().GetEntryNames(names);
  Fill(*box, names);
  return rtkReceiverError::Ok;
}

}  // namespace rtk
