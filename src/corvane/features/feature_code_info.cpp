#include "corvane/features/feature_code_info.h"

#include <algorithm>

#include "corvane/features/feature_library.h"

namespace corvane {
namespace {

// The same attribute with its value taken away, as the next point of a code starts.
KdlAttributeValue Blanked(const KdlAttributeValue& value) {
  KdlAttributeValue blank{value.kind, value.name, {}};
  if (value.kind != KdlAttributeKind::Integer && value.kind != KdlAttributeKind::Real) blank.value = QString();
  return blank;
}

}  // namespace

void CopyKdlAttributes(KdlFeatureCodeInfoList& target, const KdlFeatureCodeInfoList& source) {
  target = source;
}

void CopyKdlAttributeNames(KdlFeatureCodeInfoList& target, const KdlFeatureCodeInfoList& source) {
  target = source;
  for (CFeatureCodeInfoItem& item : target) item.attributes.BlankValues();
}

void CKdlAttributeBuffer::BlankValues() {
  std::ranges::transform(m_values, m_values.begin(), Blanked);
}

bool HasRequiredAttribute(const CKdlData* library, const KdlFeatureCodeInfoList& items) {
  if (!library) return false;
  return std::ranges::any_of(items, [library](const CFeatureCodeInfoItem& item) {
    const CKdlFeatureDefinition* feature = library->LookupFeature(item.definedName);
    if (!feature) feature = library->FindFeatureDefinition(item.userCode);
    return feature && std::ranges::any_of(feature->attributes, &CKdlAttributeDefinition::IsRequired);
  });
}

QStringList UserCodesOf(const KdlFeatureCodeInfoList& items) {
  QStringList codes;
  for (const CFeatureCodeInfoItem& item : items) codes.append(item.userCode);
  return codes;
}

}  // namespace corvane
