#pragma once

#include <functional>

#include "rtk/namespace.h"
#include "rtk/receiver_error.h"

// What the radio dialogs share: the radio's channel and sensitivity, written through the receiver and kept with the
// current link's settings.
namespace rtk {

class CRtkReceiver;

struct RadioChoice {
  int channel = 0;
  int sensitivity = 0;
};

/// Stores a value of the current link's radio under its key ("Channel", "Sens") in the receiver's section.
void StoreRadioValue(const CRtkReceiver& receiver, const char* key, int value);

/// Hands the choice to the receiver and has `write` program the radio, telling the surveyor of a failure. Each value
/// that the radio did not take returns to what the receiver had; those it took are stored. Gives what the radio has
/// now.
RadioChoice WriteRadioChoice(CRtkReceiver& receiver, RadioChoice choice, bool withSensitivity,
                             const std::function<rtkReceiverError(bool& channelTaken, bool& sensitivityTaken)>& write);

}  // namespace rtk
