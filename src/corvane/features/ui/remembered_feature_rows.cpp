#include "corvane/features/ui/remembered_feature_rows.h"

#include "corvane/features/ui/description_rows.h"
#include "corvane/settings/remembered_values.h"

namespace corvane {

void RememberFeatureRowValues() {
  RememberWithTheGlobals("feature rows", {.exchange = [](const ProfileSection&) {},
                                          .forgetJob = [] { CurrentFeatureCodeText().clear(); }});
}

}  // namespace corvane
