/*
 * Stores, compares and exchanges the methods that tie a local datum to WGS 84. The stream form is
 * built in layers: the base part, the datum part with its default mark and ellipsoid index, then
 * the fields of the concrete kind, with a version byte ahead of the datum part and of each kind's
 * fields. Reading constructors and write methods must therefore keep the same order. Export and
 * import follow the same chain, a derived method first running its base's and stopping on failure,
 * then casting the component object to its own kind. The ellipsoid is a reference to another
 * record: an index in the stream, a plain pointer in memory.
 */
#include "cscore/records/datum_records.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/database/datum_records.h"
#include "cscore/records/database.h"
#include "cscore/records/ellipsoid_record.h"

namespace cscore {
namespace {

// Readers accept exactly this value for the datum part, so raising it also makes blocks with the
// present value unreadable unless the reader is taught both.
constexpr std::uint8_t kDatumPartVersion = 0;
constexpr std::uint8_t kKindPartVersion = 0;
/// Version 1 of the grid part added the height grid.
constexpr std::uint8_t kGridPartVersion = 1;
// These go to SetMinimumVersion and are database versions, unlike the part version bytes above,
// which describe the layout of a single block.
constexpr double kGridVersion = 1.1;
constexpr double kHeightGridVersion = 1.2;
constexpr double kRegressionVersion = 1.1;

// Limits for the two parameter checks at the end. Constructors, setters and imports do not apply
// them, so a record can hold values outside these ranges.
constexpr double kLargestShift = 5000;
constexpr double kLargestRotation = 2 * std::numbers::pi;
constexpr double kSmallestScale = 0.75;
constexpr double kLargestScale = 1.25;
/// How near two seven-parameter values must be to count as equal.
constexpr double kSevenParameterTolerance = 1e-10;

constexpr char kWgs84EllipsoidName[] = "World Geodetic System 1984";
// The axes are given to the component as a pair of lengths, in metres, when a WGS 84 datum is
// exported; the flattening is left for it to derive.
constexpr double kWgs84SemiMajorAxis = 6378137.0;
constexpr double kWgs84SemiMinorAxis = 6356752.3142;

// Consumes one byte and marks the stream as failed on a mismatch. It returns nothing, so a caller
// with more fields to read has to test Failed() first, or it would take bytes of an unknown layout
// for values.
void ReadKindVersion(tInputStream& stream, std::uint8_t expected = kKindPartVersion) {
  if (stream.ReadByte() != expected) stream.SetError();
}

bool NearlyEqualAndSet(double first, double second) {
  // The bound is strict and absolute, the same for metres, radians and the scale. Shifts of 100
  // and 100.00000000005 are equal, 100 and 100.000000001 are not. An unset value equals nothing,
  // not even another unset one.
  return IsSet(first) && IsSet(second) && std::abs(first - second) < kSevenParameterTolerance;
}

template <class Outside>
Outside* OutsideKind(const std::shared_ptr<components::Record>& object) {
  // Gives null for an empty pointer as well as for an object of another kind. The result is
  // borrowed: the shared pointer must outlive it.
  return dynamic_cast<Outside*>(object.get());
}

/// The database's record of the ellipsoid, or else the first of its ellipsoids of that name or with those axes.
tEllipsoidRecord* FindWgs84Ellipsoid(const components::Record& outside, const tGeolibDatabase& database) {
  tGeolibDatabaseRecord* found = nullptr;
  // The database's own match wins; name and axes are tried when that lookup fails.
  if (Succeeded(database.FindRecordForOutsideObject(outside, found))) return RecordAs<tEllipsoidRecord>(found);
  // Null when the outside record is no ellipsoid, in which case the name alone can match.
  const auto* axes = dynamic_cast<const components::EllipsoidRecord*>(&outside);
  const auto matches = [&](const tEllipsoidRecord* ellipsoid) {
    if (ellipsoid->GetName() == outside.GetName()) return true;
    // The axes are compared exactly: a semi-minor axis of 6356752.3142 does not match one of
    // 6356752.314245. Name and axes rank equally, so an ellipsoid with the right axes is taken
    // ahead of a later one with the right name.
    return axes && ellipsoid->GetSemiMajorAxis() == axes->GetSemiMajorAxis() &&
           ellipsoid->GetSemiMinorAxis() == axes->GetSemiMinorAxis();
  };
  const auto ellipsoids = database.GetEllipsoids();
  const auto match = std::ranges::find_if(ellipsoids, matches);
  return match != ellipsoids.end() ? *match : nullptr;
}

}  // namespace

// The ellipsoid is held by pointer with no index yet, as after SetEllipsoid.
tDatumConversionRecord::tDatumConversionRecord(const tDatumIdentity& identity)
    : tGeolibDatabaseRecord(identity.m_Identity),
      m_IsDefaultMethod(identity.m_IsDefaultMethod),
      m_Ellipsoid{tRecordReference::kNone, identity.m_Ellipsoid} {}

// Restores the index of the ellipsoid, not the pointer. Until the reference is resolved,
// GetEllipsoid() has no record to give, so code that needs the ellipsoid cannot run from a reading
// constructor.
tDatumConversionRecord::tDatumConversionRecord(tInputStream& stream) : tGeolibDatabaseRecord(stream) {
  ReadKindVersion(stream, kDatumPartVersion);
  // After a failure the default mark and the index keep their initial values; derived constructors
  // test the stream again for their own fields.
  if (stream.Failed()) return;
  m_IsDefaultMethod = stream.ReadInt32() != 0;
  m_Ellipsoid.m_Index = stream.ReadInt32();
}

void tDatumConversionRecord::WriteDatumPart(tOutputStream& stream) const {
  WriteBasePart(stream);
  stream.WriteByte(kDatumPartVersion);
  stream.WriteInt32(m_IsDefaultMethod ? 1 : 0);
  // The index is written as it stands and is not worked out from the pointer. It must have been
  // assigned before writing, since SetEllipsoid resets it to kNone.
  stream.WriteInt32(m_Ellipsoid.m_Index);
}

// Compares the ellipsoids through their pointers, so both records need resolved references; the
// stream indexes play no part.
bool tDatumConversionRecord::IsDatumPartEqual(const tDatumConversionRecord& other, bool ignoreDefaults) const {
  if (!ignoreDefaults && m_IsDefaultMethod != other.m_IsDefaultMethod) return false;
  return IsSameRecord(m_Ellipsoid.m_Record, other.m_Ellipsoid.m_Record);
}

// GetEllipsoid() uses an unchecked static_cast, so a reference read from a stream must pass this
// test before the ellipsoid is used.
bool tDatumConversionRecord::HasReferencesOfTheirKinds() const {
  return PointsAtKind<tEllipsoidRecord>(m_Ellipsoid);
}

// A missing ellipsoid is left out, so receivers get no null entry from here.
void tDatumConversionRecord::CollectReferences(std::vector<const tGeolibDatabaseRecord*>& records) const {
  if (m_Ellipsoid.m_Record) records.push_back(m_Ellipsoid.m_Record);
}

// A datum is no more widely available than its ellipsoid: a 1.1 grid datum on an ellipsoid that
// needs 1.2 is unavailable in 1.1. Without an ellipsoid its own minimum version decides.
bool tDatumConversionRecord::IsAvailableInVersion(double version) const {
  return tGeolibDatabaseRecord::IsAvailableInVersion(version) &&
         (!m_Ellipsoid.m_Record || m_Ellipsoid.m_Record->IsAvailableInVersion(version));
}

// Fills the part that the datum kinds share; derived exports call it before adding their values. A
// failure can leave the object partly filled, so callers must go by the result code and not by
// whether an object came back.
ResultCode tDatumConversionRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  if (const ResultCode result = tGeolibDatabaseRecord::ExportToOutside(object); Failed(result)) return result;
  auto* datum = OutsideKind<components::DatumRecord>(object);
  if (!datum) return ResultCode::WrongRecordKind;
  // The default-method mark travels as the component's selectable flag, and import reads it back
  // from there.
  datum->SetSelectable(m_IsDefaultMethod);
  // A datum without its ellipsoid cannot be stored by the component.
  if (!GetEllipsoid()) return ResultCode::RecordIncomplete;
  std::shared_ptr<components::Record> ellipsoid;
  if (const ResultCode result = GetEllipsoid()->ExportToOutside(ellipsoid); Failed(result)) return result;
  datum->SetEllipsoid(std::dynamic_pointer_cast<components::EllipsoidRecord>(ellipsoid));
  return ResultCode::Ok;
}

// Overwrites this record step by step, without rollback: if the ellipsoid is not found, the base
// fields and the default mark have already changed.
ResultCode tDatumConversionRecord::ImportFromOutside(const components::Record& object,
                                                     const tGeolibDatabase& database) {
  if (const ResultCode result = tGeolibDatabaseRecord::ImportFromOutside(object, database); Failed(result))
    return result;
  const auto* datum = OutsideAs<components::DatumRecord>(object);
  if (!datum) return ResultCode::WrongRecordKind;
  m_IsDefaultMethod = datum->IsSelectable();
  // A virtual call, so that a kind can have its own rule for a missing or unknown ellipsoid while
  // sharing the rest of the import.
  return ImportEllipsoid(datum->GetEllipsoid().get(), database);
}

ResultCode tDatumConversionRecord::ImportEllipsoid(const components::Record* ellipsoid,
                                                   const tGeolibDatabase& database) {
  if (!ellipsoid) return ResultCode::Fail;
  tGeolibDatabaseRecord* found = nullptr;
  // The ellipsoid is looked up, not added, so it must be in the database before the datums that
  // use it are imported.
  if (const ResultCode result = database.FindRecordForOutsideObject(*ellipsoid, found); Failed(result)) return result;
  SetEllipsoid(RecordAs<tEllipsoidRecord>(found));
  return ResultCode::Ok;
}

tMolodenskyRecord::tMolodenskyRecord(const tDatumIdentity& identity, std::int32_t direction,
                                     const tVector3& translation)
    : tDatumConversionRecord(identity), m_Translation(translation), m_Direction(direction) {}

// The base constructor has consumed the datum part by now, leaving the stream at this kind's
// version byte.
tMolodenskyRecord::tMolodenskyRecord(tInputStream& stream) : tDatumConversionRecord(stream) {
  ReadKindVersion(stream);
  if (stream.Failed()) return;
  m_Direction = stream.ReadInt32();
  m_Translation.Read(stream);
}

// Kept apart from the virtual Write so that the seven-parameter kind can put this part ahead of
// its own, matching the order in which its constructors read.
void tMolodenskyRecord::WriteMolodenskyPart(tOutputStream& stream) const {
  WriteDatumPart(stream);
  stream.WriteByte(kKindPartVersion);
  stream.WriteInt32(m_Direction);
  m_Translation.Write(stream);
}

void tMolodenskyRecord::Write(tOutputStream& stream) const {
  WriteMolodenskyPart(stream);
}

bool tMolodenskyRecord::IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool) const {
  const auto* datum = SameKind(*this, other);
  // The shifts are compared with the vector's own equality, not with the tolerance used for
  // seven-parameter records.
  return datum && IsDatumPartEqual(*datum, ignoreDefaults) && (ignoreDefaults || m_Direction == datum->m_Direction) &&
         m_Translation == datum->m_Translation;
}

ResultCode tMolodenskyRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  if (const ResultCode result = tDatumConversionRecord::ExportToOutside(object); Failed(result)) return result;
  auto* datum = OutsideKind<components::HelmertDatumRecord>(object);
  if (!datum) return ResultCode::WrongRecordKind;
  // Any stored direction other than kWgs84ToLocal goes out as LocalToWgs84: 0 does, and so would
  // 7, since neither the setter nor the stream constructor restricts the number.
  datum->SetDirection(m_Direction == kWgs84ToLocal ? components::DatumDirection::Wgs84ToLocal
                                                   : components::DatumDirection::LocalToWgs84);
  datum->SetShifts(ToEngine(m_Translation));
  return ResultCode::Ok;
}

ResultCode tMolodenskyRecord::ImportFromOutside(const components::Record& object, const tGeolibDatabase& database) {
  if (const ResultCode result = tDatumConversionRecord::ImportFromOutside(object, database); Failed(result))
    return result;
  const auto* datum = OutsideAs<components::HelmertDatumRecord>(object);
  if (!datum) return ResultCode::WrongRecordKind;
  m_Direction = datum->GetDirection() == components::DatumDirection::Wgs84ToLocal ? kWgs84ToLocal : kLocalToWgs84;
  // FromEngine undoes the ToEngine of the export; the two must be changed together.
  m_Translation = FromEngine(datum->GetShifts());
  return ResultCode::Ok;
}

tSevenParameterRecord::tSevenParameterRecord(const tDatumIdentity& identity, std::int32_t direction,
                                             const tVector3& translation, const tVector3& rotation, double scaleFactor)
    : tMolodenskyRecord(identity, direction, translation), m_Rotation(rotation), m_ScaleFactor(scaleFactor) {}

// Reads the last of three nested parts: datum, Molodensky, then rotations and scale, each behind
// its own version byte.
tSevenParameterRecord::tSevenParameterRecord(tInputStream& stream) : tMolodenskyRecord(stream) {
  ReadKindVersion(stream);
  if (stream.Failed()) return;
  m_Rotation.Read(stream);
  m_ScaleFactor = stream.ReadDouble();
}

void tSevenParameterRecord::Write(tOutputStream& stream) const {
  WriteMolodenskyPart(stream);
  stream.WriteByte(kKindPartVersion);
  m_Rotation.Write(stream);
  stream.WriteDouble(m_ScaleFactor);
}

bool tSevenParameterRecord::IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool) const {
  const auto* datum = SameKind(*this, other);
  // Here ignoreDefaults affects just the default-method mark.
  if (!datum || !IsDatumPartEqual(*datum, ignoreDefaults)) return false;
  const tVector3& shift = GetTranslation();
  const tVector3& otherShift = datum->GetTranslation();
  return NearlyEqualAndSet(shift.x, otherShift.x) && NearlyEqualAndSet(shift.y, otherShift.y) &&
         NearlyEqualAndSet(shift.z, otherShift.z) && NearlyEqualAndSet(m_Rotation.x, datum->m_Rotation.x) &&
         NearlyEqualAndSet(m_Rotation.y, datum->m_Rotation.y) && NearlyEqualAndSet(m_Rotation.z, datum->m_Rotation.z) &&
         NearlyEqualAndSet(m_ScaleFactor, datum->m_ScaleFactor);
}

ResultCode tSevenParameterRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  // The Molodensky export casts the same object to HelmertDatumRecord, so the component's
  // seven-parameter kind has to derive from that one.
  if (const ResultCode result = tMolodenskyRecord::ExportToOutside(object); Failed(result)) return result;
  auto* datum = OutsideKind<components::SevenParameterDatumRecord>(object);
  if (!datum) return ResultCode::WrongRecordKind;
  datum->SetRotations(ToEngine(m_Rotation));
  datum->SetScale(m_ScaleFactor);
  return ResultCode::Ok;
}

ResultCode tSevenParameterRecord::ImportFromOutside(const components::Record& object, const tGeolibDatabase& database) {
  if (const ResultCode result = tMolodenskyRecord::ImportFromOutside(object, database); Failed(result)) return result;
  const auto* datum = OutsideAs<components::SevenParameterDatumRecord>(object);
  if (!datum) return ResultCode::WrongRecordKind;
  m_Rotation = FromEngine(datum->GetRotations());
  m_ScaleFactor = datum->GetScale();
  return ResultCode::Ok;
}

// Each constructor of this kind sets the minimum version itself, the reading one included; a new
// constructor must do so too, or the record could be offered to databases below 1.1.
tMultipleRegressionRecord::tMultipleRegressionRecord() {
  SetMinimumVersion(kRegressionVersion);
}

tMultipleRegressionRecord::tMultipleRegressionRecord(const tDatumIdentity& identity, const QString& fileName)
    : tDatumConversionRecord(identity), m_FileName(fileName) {
  SetMinimumVersion(kRegressionVersion);
}

tMultipleRegressionRecord::tMultipleRegressionRecord(tInputStream& stream) : tDatumConversionRecord(stream) {
  SetMinimumVersion(kRegressionVersion);
  ReadKindVersion(stream);
  if (!stream.Failed()) m_FileName = stream.ReadWideString();
}

void tMultipleRegressionRecord::Write(tOutputStream& stream) const {
  WriteDatumPart(stream);
  stream.WriteByte(kKindPartVersion);
  stream.WriteWideString(m_FileName);
}

bool tMultipleRegressionRecord::IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool) const {
  const auto* datum = SameKind(*this, other);
  // Compares the file names as text; the files are not opened.
  return datum && IsDatumPartEqual(*datum, ignoreDefaults) && m_FileName == datum->m_FileName;
}

ResultCode tMultipleRegressionRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  if (const ResultCode result = tDatumConversionRecord::ExportToOutside(object); Failed(result)) return result;
  auto* datum = OutsideKind<components::MultipleRegressionDatumRecord>(object);
  if (!datum) return ResultCode::WrongRecordKind;
  datum->SetParameterFile(m_FileName);
  return ResultCode::Ok;
}

ResultCode tMultipleRegressionRecord::ImportFromOutside(const components::Record& object,
                                                        const tGeolibDatabase& database) {
  if (const ResultCode result = tDatumConversionRecord::ImportFromOutside(object, database); Failed(result))
    return result;
  const auto* datum = OutsideAs<components::MultipleRegressionDatumRecord>(object);
  if (!datum) return ResultCode::WrongRecordKind;
  m_FileName = datum->GetParameterFile();
  return ResultCode::Ok;
}

tDatumGridRecord::tDatumGridRecord() {
  SetMinimumVersion(kGridVersion);
}

tDatumGridRecord::tDatumGridRecord(const tDatumIdentity& identity, const QString& latitudeFile,
                                   const QString& longitudeFile)
    : tDatumConversionRecord(identity), m_LatitudeFile(latitudeFile), m_LongitudeFile(longitudeFile) {
  SetMinimumVersion(kGridVersion);
}

// Accepts part versions 0 and 1, unlike the kinds that insist on a single value.
tDatumGridRecord::tDatumGridRecord(tInputStream& stream) : tDatumConversionRecord(stream) {
  const std::uint8_t version = stream.ReadByte();
  if (version > kGridPartVersion) stream.SetError();
  if (!stream.Failed()) {
    m_LatitudeFile = stream.ReadWideString();
    m_LongitudeFile = stream.ReadWideString();
    // A version 0 part ends after the longitude file. Reading a third string from it would eat
    // into whatever follows in the stream.
    if (version == kGridPartVersion) m_HeightFile = stream.ReadWideString();
  }
  // Follows the content, not the part version: a version 1 part with an empty height file still
  // gives 1.1, one with a name gives 1.2.
  SetMinimumVersion(m_HeightFile.isEmpty() ? kGridVersion : kHeightGridVersion);
}

// Keeps the minimum version in step with the height file, also back down to 1.1 when the name is
// cleared. Assigning the member directly would break that link.
void tDatumGridRecord::SetHeightFile(const QString& name) {
  m_HeightFile = name;
  SetMinimumVersion(m_HeightFile.isEmpty() ? kGridVersion : kHeightGridVersion);
}

void tDatumGridRecord::Write(tOutputStream& stream) const {
  WriteDatumPart(stream);
  stream.WriteByte(kGridPartVersion);
  stream.WriteWideString(m_LatitudeFile);
  stream.WriteWideString(m_LongitudeFile);
  // Written even when empty, because the version byte is always 1 and the reader then expects
  // three strings.
  stream.WriteWideString(m_HeightFile);
}

bool tDatumGridRecord::IsEqual(const tGeolibDatabaseRecord& other, bool, bool) const {
  const auto* datum = SameKind(*this, other);
  // Passing true here is what leaves the default mark out, whatever the caller asked for.
  return datum && IsDatumPartEqual(*datum, true) && m_LatitudeFile == datum->m_LatitudeFile &&
         m_LongitudeFile == datum->m_LongitudeFile && m_HeightFile == datum->m_HeightFile;
}

ResultCode tDatumGridRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  if (const ResultCode result = tDatumConversionRecord::ExportToOutside(object); Failed(result)) return result;
  auto* datum = OutsideKind<components::GridDatumRecord>(object);
  if (!datum) return ResultCode::WrongRecordKind;
  datum->SetLatitudeFile(m_LatitudeFile);
  datum->SetLongitudeFile(m_LongitudeFile);
  // Without a height grid neither the flag nor the name is touched, so the object keeps what it
  // had.
  if (!m_HeightFile.isEmpty()) {
    datum->SetHasVerticalFile(true);
    datum->SetVerticalFile(m_HeightFile);
  }
  return ResultCode::Ok;
}

ResultCode tDatumGridRecord::ImportFromOutside(const components::Record& object, const tGeolibDatabase& database) {
  if (const ResultCode result = tDatumConversionRecord::ImportFromOutside(object, database); Failed(result))
    return result;
  const auto* datum = OutsideAs<components::GridDatumRecord>(object);
  if (!datum) return ResultCode::WrongRecordKind;
  m_LatitudeFile = datum->GetLatitudeFile();
  m_LongitudeFile = datum->GetLongitudeFile();
  // The flag decides: a vertical file name left in the component while the flag is off is dropped.
  // Going through the setter also updates the minimum version.
  SetHeightFile(datum->GetHasVerticalFile() ? datum->GetVerticalFile() : QString());
  return ResultCode::Ok;
}

// No fields follow the version byte, so there is nothing to guard; a mismatch still leaves the
// stream marked as failed.
tNoDatumConversionRecord::tNoDatumConversionRecord(tInputStream& stream) : tDatumConversionRecord(stream) {
  ReadKindVersion(stream);
}

void tNoDatumConversionRecord::Write(tOutputStream& stream) const {
  WriteDatumPart(stream);
  stream.WriteByte(kKindPartVersion);
}

bool tNoDatumConversionRecord::IsEqual(const tGeolibDatabaseRecord& other, bool ignoreDefaults, bool) const {
  const auto* datum = SameKind(*this, other);
  return datum && IsDatumPartEqual(*datum, ignoreDefaults);
}

ResultCode tNoDatumConversionRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  // The names and flags go too: the component lists no record without a name, and the field program finds this
  // method by its name.
  if (const ResultCode result = tGeolibDatabaseRecord::ExportToOutside(object); Failed(result)) return result;
  // The base record's export was called directly, passing over the datum layer, which would return
  // RecordIncomplete for a record without an ellipsoid. The selectable flag must therefore be set
  // here as well.
  auto* datum = OutsideKind<components::WGS84DatumRecord>(object);
  if (!datum) return ResultCode::WrongRecordKind;
  datum->SetSelectable(IsDefaultMethod());
  // The ellipsoid is built from the constants, not from this record. If it cannot be created or
  // its definition is refused, the datum goes out without one and the result is still Ok.
  if (auto ellipsoid = CreateOutside<components::EllipsoidRecord>(OutsideProgId("EllipsoidRecord"))) {
    ellipsoid->SetName(kWgs84EllipsoidName);
    if (Succeeded(ellipsoid->SetDefinition(kWgs84SemiMajorAxis, components::EllipsoidDefinition::SemiMinorAxis,
                                           kWgs84SemiMinorAxis)))
      datum->SetEllipsoid(ellipsoid);
  }
  return ResultCode::Ok;
}

// Reached through the virtual call in the shared import. A null ellipsoid or a failed search
// clears the reference, so GetEllipsoid() may be null afterwards and users of this kind must allow
// for it.
ResultCode tNoDatumConversionRecord::ImportEllipsoid(const components::Record* ellipsoid,
                                                     const tGeolibDatabase& database) {
  // The method's ellipsoid is WGS 84 whatever the file names, so one that the database lacks is no failure.
  SetEllipsoid(ellipsoid ? FindWgs84Ellipsoid(*ellipsoid, database) : nullptr);
  return ResultCode::Ok;
}

// The numbers 0 to 2 tell the caller which argument a finding belongs to, so they must follow the
// parameter order.
tRangeResult CheckMolodenskyParameters(double dx, double dy, double dz) {
  tRangeResult result;
  CheckWithin(result, dx, 0, -kLargestShift, kLargestShift);
  CheckWithin(result, dy, 1, -kLargestShift, kLargestShift);
  CheckWithin(result, dz, 2, -kLargestShift, kLargestShift);
  return result;
}

// Adds to the result of the shift check, which is why the numbering goes on at 3. The scale is a
// factor, not parts per million: a change of 2.5 ppm is passed as 1.0000025, while 2.5 itself lies
// outside the range.
tRangeResult CheckSevenParameters(double dx, double dy, double dz, double rx, double ry, double rz, double scale) {
  tRangeResult result = CheckMolodenskyParameters(dx, dy, dz);
  CheckWithin(result, rx, 3, -kLargestRotation, kLargestRotation);
  CheckWithin(result, ry, 4, -kLargestRotation, kLargestRotation);
  CheckWithin(result, rz, 5, -kLargestRotation, kLargestRotation);
  CheckWithin(result, scale, 6, kSmallestScale, kLargestScale);
  return result;
}

}  // namespace cscore
