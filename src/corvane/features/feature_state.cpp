/*
 * Keeps one state for the whole program, built on first use, and every function here reads or
 * changes that same object. RememberAttributes fills the list that FindRememberedAttributes
 * searches, and SetFeatureLibrary empties it, so a pointer into the list must not be held across
 * either call.
 */
#include "corvane/features/feature_state.h"

#include <algorithm>

#include "corvane/features/feature_library.h"

namespace corvane {
namespace {

// Only the wanted code is trimmed, so the list has to hold trimmed codes: " fence " finds "Fence",
// but a stored "Fence " would not be found.
CFeatureCodeInfoItem* FindRemembered(const QString& userCode) {
  KdlFeatureCodeInfoList& remembered = GetFeatureCodeState().rememberedAttributes;
  const QString code = userCode.trimmed();
  const auto found = std::ranges::find_if(remembered, [&code](const CFeatureCodeInfoItem& item) {
    return item.userCode.compare(code, Qt::CaseInsensitive) == 0;
  });
  return found == remembered.end() ? nullptr : &*found;
}

}  // namespace

FeatureCodeState& GetFeatureCodeState() {
  static FeatureCodeState state;
  return state;
}

CKdlData* GetFeatureLibrary() {
  return GetFeatureCodeState().library.get();
}

void SetFeatureLibrary(std::unique_ptr<CKdlData> library) {
  FeatureCodeState& state = GetFeatureCodeState();
  state.library = std::move(library);
  // Values were entered for the codes of the library before, and in the job before: another job starts afresh.
  state.rememberedAttributes.clear();
  state.attributesEdited = false;
}

OngoingFeaturesList& GetOngoingFeatures() {
  return GetFeatureCodeState().ongoingFeatures;
}

const CKdlAttributeBuffer* FindRememberedAttributes(const QString& userCode) {
  const CFeatureCodeInfoItem* item = FindRemembered(userCode);
  return item ? &item->attributes : nullptr;
}

void RememberAttributes(const KdlFeatureCodeInfoList& items) {
  for (const CFeatureCodeInfoItem& item : items) {
    // An item without values is skipped, so storing a point with none leaves the older values on
    // offer.
    if (item.userCode.trimmed().isEmpty() || !item.attributes.HasData()) continue;
    if (CFeatureCodeInfoItem* remembered = FindRemembered(item.userCode)) {
      remembered->attributes = item.attributes;
    } else {
      GetFeatureCodeState().rememberedAttributes.push_back(
          {.definedName = item.definedName, .userCode = item.userCode.trimmed(), .attributes = item.attributes});
    }
  }
}

}  // namespace corvane
