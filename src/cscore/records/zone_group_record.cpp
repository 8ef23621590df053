/*
 * Stores a zone group as its base record, one version byte and the default display parameters; the
 * stream constructor and Write must keep that order.
 */
#include "cscore/records/zone_group_record.h"

namespace cscore {
namespace {

constexpr std::uint8_t kBodyVersion = 0;

}  // namespace

tZoneGroupRecord::tZoneGroupRecord(tInputStream& stream) : tGeolibDatabaseRecord(stream) {
  if (stream.ReadByte() != kBodyVersion) stream.SetError();
  // After a failed read the parameters stay as they were constructed.
  if (!stream.Failed()) m_DefaultParameters = tAziParameters(stream);
}

void tZoneGroupRecord::Write(tOutputStream& stream) const {
  WriteBasePart(stream);
  stream.WriteByte(kBodyVersion);
  m_DefaultParameters.Write(stream);
}

bool tZoneGroupRecord::IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool) const {
  const auto* group = SameKind(*this, other);
  return group && (ignoreDefaults || m_DefaultParameters.IsEqual(group->m_DefaultParameters));
}

}  // namespace cscore
