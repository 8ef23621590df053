/*
 * Stores ellipsoids and converts them to and from streams and the outside component, as two axes
 * plus a definition: a kind number and the value that goes with it. SetSemiMinorAxis keeps the
 * semi-minor axis and the definition in step, so the axis constructor, the reading of axes-only
 * data and the import all go through it. The stream constructor reads fields in the order in which
 * Write puts them, after the base part. CheckEllipsoidAxes only reports on a pair of axes; the
 * constructors and setters store what they are given.
 */
#include "cscore/records/ellipsoid_record.h"

#include "components/database/datum_records.h"

namespace cscore {
namespace {

constexpr std::uint8_t kBodyVersion = 1;
/// Version 0 had the two axes only.
constexpr std::uint8_t kAxesOnlyVersion = 0;
constexpr double kSmallestAxis = 6'300'000;
constexpr double kLargestAxis = 6'400'000;

}  // namespace

tEllipsoidRecord::tEllipsoidRecord(const tRecordIdentity& identity, double semiMajorAxis, double semiMinorAxis)
    : tGeolibDatabaseRecord(identity), m_SemiMajorAxis(semiMajorAxis) {
  SetSemiMinorAxis(semiMinorAxis);
}

tEllipsoidRecord::tEllipsoidRecord(tInputStream& stream) : tGeolibDatabaseRecord(stream) {
  const std::uint8_t version = stream.ReadByte();
  if (version > kBodyVersion) stream.SetError();
  if (stream.Failed()) return;
  m_SemiMajorAxis = stream.ReadDouble();
  m_SemiMinorAxis = stream.ReadDouble();
  // Axes-only data carries no definition, so it is made from the axis: 6356752 gives kind 1 and
  // value 6356752. Write later stores such a record as version 1.
  if (version == kAxesOnlyVersion) {
    SetSemiMinorAxis(m_SemiMinorAxis);
    return;
  }
  m_DefinitionKind = stream.ReadByte();
  m_DefinitionValue = stream.ReadDouble();
}

void tEllipsoidRecord::Write(tOutputStream& stream) const {
  WriteBasePart(stream);
  stream.WriteByte(kBodyVersion);
  stream.WriteDouble(m_SemiMajorAxis);
  stream.WriteDouble(m_SemiMinorAxis);
  stream.WriteByte(m_DefinitionKind);
  stream.WriteDouble(m_DefinitionValue);
}

void tEllipsoidRecord::SetSemiMinorAxis(double axis) {
  m_SemiMinorAxis = axis;
  m_DefinitionKind = kBySemiMinorAxis;
  m_DefinitionValue = axis;
}

bool tEllipsoidRecord::IsEqual(const tGeolibDatabaseRecord& other, bool, bool) const {
  const auto* ellipsoid = SameKind(*this, other);
  // The comparison is exact, and equal axes are not enough: two records whose definitions are of
  // different kinds differ.
  return ellipsoid && m_SemiMajorAxis == ellipsoid->m_SemiMajorAxis && m_SemiMinorAxis == ellipsoid->m_SemiMinorAxis &&
         m_DefinitionKind == ellipsoid->m_DefinitionKind && m_DefinitionValue == ellipsoid->m_DefinitionValue;
}

ResultCode tEllipsoidRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  if (const ResultCode result = tGeolibDatabaseRecord::ExportToOutside(object); Failed(result)) return result;
  auto* ellipsoid = dynamic_cast<components::EllipsoidRecord*>(object.get());
  if (!ellipsoid) return ResultCode::WrongRecordKind;
  // The component works out every other quantity from the definition.
  return ellipsoid->SetDefinition(m_SemiMajorAxis, static_cast<components::EllipsoidDefinition>(m_DefinitionKind),
                                  m_DefinitionValue);
}

ResultCode tEllipsoidRecord::ImportFromOutside(const components::Record& object, const tGeolibDatabase& database) {
  if (const ResultCode result = tGeolibDatabaseRecord::ImportFromOutside(object, database); Failed(result))
    return result;
  const auto* ellipsoid = OutsideAs<components::EllipsoidRecord>(object);
  if (!ellipsoid) return ResultCode::WrongRecordKind;
  m_SemiMajorAxis = ellipsoid->GetSemiMajorAxis();
  // This has to come before the kind is stored, because it overwrites kind and value. The value it
  // sets stays when the kind lies outside 1 to 7, as GetValue is then not asked.
  SetSemiMinorAxis(ellipsoid->GetSemiMinorAxis());
  const auto kind = static_cast<std::uint8_t>(ellipsoid->GetDefinition());
  m_DefinitionKind = kind;
  if (kind >= kBySemiMinorAxis && kind <= kLastDefinitionKind)
    m_DefinitionValue = ellipsoid->GetValue(static_cast<components::EllipsoidDefinition>(kind));
  return ResultCode::Ok;
}

tRangeResult CheckEllipsoidAxes(double semiMajorAxis, double semiMinorAxis) {
  // Axes 6378137 and 6356752 pass. Swapped, the first still passes, but the second fails as
  // AboveMaximum at index 1, with a maximum of 6356752.
  tRangeResult result;
  // A sphere, with both axes equal, is an ellipsoid too.
  if (CheckWithin(result, semiMajorAxis, 0, kSmallestAxis, kLargestAxis))
    CheckWithin(result, semiMinorAxis, 1, kSmallestAxis, semiMajorAxis);
  return result;
}

}  // namespace cscore
