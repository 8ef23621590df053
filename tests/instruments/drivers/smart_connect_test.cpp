#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/leica/leica.h"
#include "instruments/drivers/nikon/nikon.h"
#include "instruments/drivers/pentax/pentax.h"
#include "instruments/drivers/rangemark/rangemark.h"
#include "instruments/drivers/sokkia/sokkia.h"
#include "instruments/drivers/zeiss/zeiss.h"
#include "support/instruments/instrument_kit.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

struct Driver {
  const char* name;
  int brand;
  int model;
  QStringList settings;
};

void PrintTo(const Driver& driver, std::ostream* out) {
  *out << driver.name;
}

class SmartConnect : public testing::TestWithParam<Driver> {
 protected:
  const test::FastClock clock{20};
};

// A screen that finds its instrument disconnected connects it again through the library, and goes on only when that
// succeeds. A driver that opens its port before every exchange has nothing to connect beforehand: it counts as
// connected, says nothing to the instrument, and the next exchange opens the port.
TEST_P(SmartConnect, ADriverThatOpensItsPortForEachExchangeCountsAsConnectedWithoutSendingAnything) {
  const Driver& driver = GetParam();
  test::WiredInstrument wire(driver.brand, driver.model, driver.settings);
  EXPECT_TRUE(iSmartConnect(wire, true));
  EXPECT_EQ(iGetLastError(wire), InstError::None);
  EXPECT_EQ(wire.Received(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, SmartConnect,
    testing::Values(
        Driver{"RoboticZeiss", brand::kZeiss, CZeiss::kRobotic, {"RemoteControl=1"}},
        Driver{"ZeissTotalStation", brand::kZeiss, CZeiss::kManualStation, {}},
        Driver{"ZeissLevel", brand::kZeiss, CZeiss::kLevel, {}},
        Driver{"LeicaTotalStation", brand::kLeica, CLeica::kTotalStation, {}},
        Driver{"LeicaLevel", brand::kLeica, CLeica::kLevel, {}}, Driver{"Sokkia", brand::kSokkia, CSokkia::kBasic, {}},
        Driver{"MotorisedSokkia", brand::kSokkia, CSokkia::kMotorised, {}},
        Driver{"Pentax", brand::kPentax, CPentax::kPtsIii, {}}, Driver{"Nikon", brand::kNikon, CNikon::kTopGun, {}},
        Driver{"LaserAtlanta", brand::kLaserAtlanta, 0, {}}, Driver{"LaserCraft", brand::kLaserCraft, 0, {}},
        Driver{"LaserTechnology", brand::kLaserTech, 0, {}}, Driver{"Riegl", brand::kRiegl, 0, {}},
        Driver{"Rangemark", brand::kRangemark, CRangemark::kParameterModel, {}},
        Driver{"RangemarkDirectReflex", brand::kRangemark, CRangemark::kDirectReflexModel, {}},
        Driver{"MotorisedAspect", brand::kAspect10, aspect::kMotorised, {}}),
    [](const testing::TestParamInfo<Driver>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace instruments
