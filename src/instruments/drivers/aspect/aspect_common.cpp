#include "instruments/drivers/aspect/aspect_common.h"

#include "framework/text/resource_strings.h"
#include "instruments/units.h"
#include "platform/text/format.h"

namespace instruments {

QStringList AspectModelNames() {
  return {LoadResourceString(TextId{1468}),
          LoadResourceString(TextId{1469}),
          LoadResourceString(TextId{1478}),
          "ASPECT 50/55",
          "ASPECT 7/7+",
          "ASPECT 9/9+",
          "ASPECT 3"};
}

std::vector<ModelChoice> AspectModelChoices(const CInstrument& instrument) {
  std::vector<ModelChoice> choices;
  for (const int model : {aspect::kMarlinModel, aspect::kAspect9, aspect::kAspect7, aspect::kAspect3,
                          aspect::kOrvalisModel, aspect::kMotorised, aspect::kAspect4}) {
    choices.push_back({instrument.GetModelName(model), model});
  }
  return choices;
}

QString AspectLabelAngle(double radians) {
  constexpr double kWireScale = 10'000;
  return Format("%.4lf", AngleUnitSteps(radians) / kWireScale);
}

}  // namespace instruments
