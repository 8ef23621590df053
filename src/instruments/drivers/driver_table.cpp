#include "instruments/brands.h"
#include "instruments/drivers/aspect/aspect10.h"
#include "instruments/drivers/aspect/aspect4.h"
#include "instruments/drivers/laser_atlanta/laser_atlanta.h"
#include "instruments/drivers/laser_craft/laser_craft.h"
#include "instruments/drivers/laser_tech/laser_tech.h"
#include "instruments/drivers/leica/leica.h"
#include "instruments/drivers/manual/manual.h"
#include "instruments/drivers/nikon/nikon.h"
#include "instruments/drivers/pentax/pentax.h"
#include "instruments/drivers/rangemark/rangemark.h"
#include "instruments/drivers/riegl/riegl.h"
#include "instruments/drivers/robotic/marlin.h"
#include "instruments/drivers/robotic/qseries.h"
#include "instruments/drivers/sokkia/sokkia.h"
#include "instruments/drivers/sokkia_robotic/sokkia_robotic.h"
#include "instruments/drivers/undriven/undriven_brand.h"
#include "instruments/drivers/zeiss/zeiss.h"

namespace instruments {

// One line a brand, in the order of the ids. A brand that is missing here is not offered to the surveyor, and its
// instruments stay untouched in the instrument file.
DriverTable BuiltInDrivers() {
  return {
      {brand::kManual, MakeDriver<CManual>},
      {brand::kRangemark, MakeDriver<CRangemark>},
      {brand::kZeiss, MakeDriver<CZeiss>},
      {brand::kNikon, MakeDriver<CNikon>},
      {brand::kLeica, MakeDriver<CLeica>},
      {brand::kSokkia, MakeDriver<CSokkia>},
      {brand::kPentax, MakeDriver<CPentax>},
      {brand::kLaserAtlanta, MakeDriver<CLaserAtlanta>},
      {brand::kLaserCraft, MakeDriver<CLaserCraft>},
      {brand::kLaserTech, MakeDriver<CLaserTech>},
      {brand::kRiegl, MakeDriver<CRiegl>},
      {brand::kMorwickQx, MakeDriver<CMorwickQx>},
      {brand::kAspect10, MakeDriver<CAspect10>},
      {brand::kSokkiaRobotic, MakeDriver<CSokkiaRobotic>},
      {brand::kAspect4, MakeDriver<CAspect4>},
      {brand::kMarlin, MakeDriver<CCvMarlin>},
      {brand::kAspect6, MakeDriver<CAspect4>},
      {brand::kAspect8, MakeDriver<CAspect4>},
      {brand::kAspect2, MakeDriver<CAspect4>},
      // Kept in the list, and said not to be driven; the family's first model among them.
      {brand::kMorwickDirectConnect, MakeDriver<CUndrivenBrand>},
      {brand::kMorwickLegacy, MakeDriver<CUndrivenBrand>},
      {brand::kTopconLegacy, MakeDriver<CUndrivenBrand>},
      {brand::kOrvalis, MakeDriver<CUndrivenBrand>},
      {brand::kMorwickMSeries, MakeDriver<CUndrivenBrand>},
      {brand::kTopcon, MakeDriver<CUndrivenBrand>},
  };
}

}  // namespace instruments
