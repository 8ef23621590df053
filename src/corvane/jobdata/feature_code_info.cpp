#include "corvane/jobdata/feature_code_info.h"

#include <algorithm>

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

QStringList UserCodesOf(const KdlFeatureCodeInfoList& items) {
  QStringList codes;
  for (const CFeatureCodeInfoItem& item : items) codes.append(item.userCode);
  return codes;
}

}  // namespace corvane
