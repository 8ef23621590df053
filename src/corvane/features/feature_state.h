#pragma once

#include <memory>

#include <QString>

#include "corvane/features/linework_state.h"
#include "corvane/features/recent_codes.h"
#include "corvane/jobdata/feature_code_info.h"
#include "corvane/namespace.h"

namespace corvane {

class CKdlData;

/// What the feature-code screens and the job document share for the program's run: the loaded feature library, the
/// open feature lines, the codes used lately and the values last entered for each code. The user-interface thread
/// only.
struct FeatureCodeState {
  std::unique_ptr<CKdlData> library;
  OngoingFeaturesList ongoingFeatures;
  RecentFeatureCodes recentCodes;
  CSortableRecentCodesArray usage;
  /// The values to offer for the next point of a code, one item for each code used.
  KdlFeatureCodeInfoList rememberedAttributes;
  /// The attribute screen has just changed the values that it was given; whoever stores the point reads and clears it.
  bool attributesEdited = false;
};

[[nodiscard]] FeatureCodeState& GetFeatureCodeState();

/// The loaded feature library; null when none is loaded.
[[nodiscard]] CKdlData* GetFeatureLibrary();
/// Makes the library the program's one loaded library, destroying the one before; null unloads it. The values
/// remembered for its codes are forgotten with it.
void SetFeatureLibrary(std::unique_ptr<CKdlData> library);
[[nodiscard]] OngoingFeaturesList& GetOngoingFeatures();

/// The values entered last for the code, ignoring case; null when none were.
[[nodiscard]] const CKdlAttributeBuffer* FindRememberedAttributes(const QString& userCode);
/// Keeps each item's values as those to offer for the next point of its code, replacing older ones.
void RememberAttributes(const KdlFeatureCodeInfoList& items);

}  // namespace corvane
