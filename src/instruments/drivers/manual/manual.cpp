#include "instruments/drivers/manual/manual.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace instruments {
namespace {

constexpr TextId kManualName{1283};
constexpr TextId kHasNoSettings{1284};

constexpr std::uint32_t kOneHourMs = 3'600'000;

}  // namespace

CManual::CManual(int brand, const QString& name) : CInstrument(brand, name, {Name()}) {
  SetComPort(kNoPort);
}

QString CManual::Name() {
  return LoadResourceString(kManualName);
}

std::uint32_t CManual::GetCaps(InstCaps query) const {
  switch (query) {
    case InstCaps::KeyedIn:
    case InstCaps::HasNoSettings:
    case InstCaps::Reflectorless:
    case InstCaps::LongRangePrism:
    case InstCaps::LongRangeReflectorless:
    case InstCaps::PrismKinds:
    case InstCaps::SecondPrismKind:
      return 1;
    case InstCaps::ContinuousShotIntervalMs:
    case InstCaps::KeepAliveIntervalMs:
    case InstCaps::BatteryCheckIntervalMs:
      return kOneHourMs;
    default:
      return 0;
  }
}

CInstrumentPrecisions CManual::GetInstrumentPrecisionValues() const {
  return PrecisionSettings().ToPrecisions();
}

bool CManual::AddSettingsPages(CSettings&) {
  MessageBoxById(kHasNoSettings);
  return false;
}

}  // namespace instruments
