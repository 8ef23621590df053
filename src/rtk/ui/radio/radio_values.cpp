/*
 * Writes a radio's channel and sensitivity through the receiver, then brings the receiver back in
 * line with what the radio accepted, storing accepted values in the registration file's memory.
 */
#include "rtk/ui/radio/radio_values.h"

#include "framework/settings/ini_file.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {

// A receiver without a registration file makes this a silent no-op. The entry is the current modem
// type's key with `key` appended, so that type must still be the current one at the call.
void StoreRadioValue(const CRtkReceiver& receiver, const char* key, int value) {
  CIniFile* file = receiver.GetHeaderIni();
  if (!file) return;
  // What the radio holds, kept in the registration file's memory for its next save.
  std::ignore = file->WriteInt(CInstHeader::SectionName(receiver.GetUserAssignedName()),
                               CRtkReceiver::GetModemKey(receiver.GetCurrentModemType()) + key, value);
}

RadioChoice WriteRadioChoice(CRtkReceiver& receiver, RadioChoice choice, bool withSensitivity,
                             const std::function<rtkReceiverError(bool&, bool&)>& write) {
  // Read before the setters run, because afterwards the receiver would only give back the new
  // choice.
  const RadioChoice previous{receiver.GetRadioChannel(), receiver.GetRadioSensitivity()};
  receiver.SetRadioChannel(choice.channel);
  if (withSensitivity) receiver.SetRadioSensitivity(choice.sensitivity);
  bool channelTaken = false;
  bool sensitivityTaken = false;
  rtkReceiverError result = rtkReceiverError::Ok;
  {
    const CWaitCursor wait;
    result = write(channelTaken, sensitivityTaken);
  }
  if (result != rtkReceiverError::Ok) {
    // A command that never went out is the connection's fault, which the surveyor can mend.
    QString message = rtkGetErrorString(rtkReceiverError::ModemWriteFailed);
    if (result == rtkReceiverError::SendFailed) message += u'\n' + rtkGetErrorString(result);
    framework::MessageBoxText(message);
    // An error outranks any flag that `write` raised before it failed, so nothing is stored and
    // the old values return below.
    channelTaken = sensitivityTaken = false;
  }
  // Each value is settled by itself: from {3, 1} to {5, 2} with only the channel taken, the result
  // is {5, 1}.
  if (channelTaken) {
    StoreRadioValue(receiver, "Channel", choice.channel);
  } else {
    choice.channel = previous.channel;
    receiver.SetRadioChannel(previous.channel);
  }
  if (!withSensitivity) return choice;
  if (sensitivityTaken) {
    StoreRadioValue(receiver, "Sens", choice.sensitivity);
  } else {
    choice.sensitivity = previous.sensitivity;
    receiver.SetRadioSensitivity(previous.sensitivity);
  }
  return choice;
}

}  // namespace rtk
