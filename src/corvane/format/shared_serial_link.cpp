/*
 * Decides from the stored port and link settings of two named devices whether both depend on the
 * serial link. The checks run from the general to the particular: default devices, then ports,
 * then the instrument's kind of link. A device without a header counts as not sharing.
 */
#include "corvane/format/shared_serial_link.h"

#include "devices/inst_header.h"
#include "instruments/instruments.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using devices::CInstHeader;
using devices::kBluetoothPort;
using devices::kNoPort;
using rtk::rtkGetActiveInstrumentName;
using rtk::rtkGetDefaultInstrumentName;
using rtk::rtkGetInstrumentHeader;

// The kinds of link of an instrument that can be reached in several ways, on port 0.
constexpr int kRadioLink = 1;
constexpr int kOwnLink = 2;

}  // namespace

bool DevicesShareSerialLink(const QString& receiverName, const QString& instrumentName) {
  if (receiverName == rtkGetDefaultInstrumentName() || instrumentName == instruments::iGetDefaultInstrumentName()) {
    return false;
  }
  const CInstHeader* receiver = rtkGetInstrumentHeader(receiverName);
  if (!receiver || receiver->GetComPort() == kBluetoothPort) return false;
  const CInstHeader* instrument = instruments::iGetInstrumentHeader(instrumentName);
  if (!instrument) return false;
  // Any other port settles the matter by itself; the kind of link is asked just for an instrument
  // on kNoPort.
  if (instrument->GetComPort() != kNoPort) return instrument->GetComPort() != kBluetoothPort;

  const std::optional<int> link = instruments::iGetQxLinkType(instruments::iGetInstrument(instrumentName));
  if (link == kRadioLink && instruments::iIsUsingWithMorwickBridge(instruments::iGetInstrument())) return false;
  // An instrument that reports no link type counts as sharing, because an empty optional differs
  // from kOwnLink.
  return link != kOwnLink;
}

bool ActiveDevicesShareSerialLink() {
  return DevicesShareSerialLink(rtkGetActiveInstrumentName(), instruments::iGetActiveInstrumentName());
}

}  // namespace corvane
