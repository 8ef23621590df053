#include "rtk/datalink/cell_modems.h"

#include <algorithm>

#include "rtk/library/receiver_library.h"

namespace rtk {
namespace {

constexpr auto kJavadSimPinKey = "JavadSimPin";
constexpr auto kDefaultJavadSimPin = "9061";
constexpr int kJavadPinDigits = 4;

/// The Javad cell modems give every option an empty text. The receiver reads their stored settings once it has made
/// them, as it does for every link, so that a derived type reads its own keys.
void PrepareJavadCellModem(CRtkDataModem& modem) {
  // Cannot fail: it only keeps the value in the modem's settings.
  for (const enumRtkDataModemFeature feature : modem.Features()) std::ignore = modem.SetFeatureText(feature, {});
}

}  // namespace

QString JavadModemSimPin() {
  const QString pin = ReceiverLibrary().GetOption(kJavadSimPinKey, kDefaultJavadSimPin);
  const bool fourDigits =
      pin.size() == kJavadPinDigits && std::ranges::all_of(pin, [](QChar c) { return c.isDigit(); });
  return fourDigits ? pin : QString(kDefaultJavadSimPin);
}

CJavadInternalDigitalUhfModemWithGsm::CJavadInternalDigitalUhfModemWithGsm(CRtkReceiver* receiver)
    : CatalogueModem(receiver) {
  PrepareJavadCellModem(*this);
}

CJavadInternalDigitalUhfModemWithCdma::CJavadInternalDigitalUhfModemWithCdma(CRtkReceiver* receiver)
    : CatalogueModem(receiver) {
  PrepareJavadCellModem(*this);
}

CJavadInternalGsmFH915PlusWithGSM::CJavadInternalGsmFH915PlusWithGSM(CRtkReceiver* receiver)
    : CatalogueModem(receiver) {
  PrepareJavadCellModem(*this);
}

CJavadInternalFH915PlusWithCDMA::CJavadInternalFH915PlusWithCDMA(CRtkReceiver* receiver) : CatalogueModem(receiver) {
  PrepareJavadCellModem(*this);
}

}  // namespace rtk
