/*
 * Implements the geoid models that a database record can hold: a grid file, the height part of a
 * site calibration, and no geoid. Each stream holds the base part, a version byte for the common
 * geoid part and another for the concrete class, then that class's values; the constructors read
 * these layers in the order in which WriteGeoidPart and Write put them. Grid and site records go
 * outside by letting the base class create the object and then filling it through its own
 * interface, while the no-geoid record clears the pointer. The free functions supply the shared
 * no-geoid record, a constant-separation object made without a record, and a check of calibration
 * values.
 */
#include "cscore/records/geoid_records.h"

#include <numbers>

#include "components/database/geoid_records.h"

namespace cscore {
namespace {

// One constant serves the common part and the part of each concrete class. Raising it changes all
// of these at once, and the readers would then refuse streams written with 0.
constexpr std::uint8_t kPartVersion = 0;
// Earth-centred coordinates can have either sign, so the limit is used as plus and minus this
// value.
constexpr double kLargestOrigin = 6'500'000;
constexpr double kLargestTranslation = 1000;
// One full turn in radians, about 6.2832, allowed in either direction.
constexpr double kLargestRotation = 2 * std::numbers::pi;
constexpr double kSmallestScale = 0.75;
constexpr double kLargestScale = 1.25;

void ReadPartVersion(tInputStream& stream) {
  // Only an exact match is accepted, so a lower version would fail here as well as a higher one.
  if (stream.ReadByte() != kPartVersion) stream.SetError();
}

}  // namespace

tGeoidConversionRecord::tGeoidConversionRecord(tInputStream& stream) : tGeolibDatabaseRecord(stream) {
  ReadPartVersion(stream);
}

// Each Write of the concrete classes calls this first, since the constructor of the common class
// has read these bytes before a derived constructor takes its own.
void tGeoidConversionRecord::WriteGeoidPart(tOutputStream& stream) const {
  WriteBasePart(stream);
  stream.WriteByte(kPartVersion);
}

tGeoidGridRecord::tGeoidGridRecord(tInputStream& stream) : tGeoidConversionRecord(stream) {
  ReadPartVersion(stream);
  // After a failure the name is not read and stays empty.
  if (!stream.Failed()) m_FileName = stream.ReadWideString();
}

void tGeoidGridRecord::Write(tOutputStream& stream) const {
  WriteGeoidPart(stream);
  stream.WriteByte(kPartVersion);
  stream.WriteWideString(m_FileName);
}

bool tGeoidGridRecord::IsEqual(const tGeolibDatabaseRecord& other, bool, bool) const {
  const auto* geoid = SameKind(*this, other);
  return geoid && m_FileName == geoid->m_FileName;
}

ResultCode tGeoidGridRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  if (const ResultCode result = tGeolibDatabaseRecord::ExportToOutside(object); Failed(result)) return result;
  // The base class has created the object from GetProgId; the cast checks that it offers the grid
  // interface. On a mismatch the object stays in the caller's pointer, so the result code has to
  // be looked at first.
  auto* geoid = dynamic_cast<components::GridGeoidRecord*>(object.get());
  if (!geoid) return ResultCode::WrongRecordKind;
  geoid->SetGridFile(m_FileName);
  return ResultCode::Ok;
}

ResultCode tGeoidGridRecord::ImportFromOutside(const components::Record& object, const tGeolibDatabase& database) {
  if (const ResultCode result = tGeolibDatabaseRecord::ImportFromOutside(object, database); Failed(result))
    return result;
  const auto* geoid = OutsideAs<components::GridGeoidRecord>(object);
  if (!geoid) return ResultCode::WrongRecordKind;
  m_FileName = geoid->GetGridFile();
  return ResultCode::Ok;
}

tSiteCalibrationGeoidRecord::tSiteCalibrationGeoidRecord(const tRecordIdentity& identity, const tVector3& origin,
                                                         double translationZ, double rotationX, double rotationY,
                                                         double scaleFactor)
    : tGeoidConversionRecord(identity),
      m_Origin(origin),
      m_TranslationZ(translationZ),
      m_RotationX(rotationX),
      m_RotationY(rotationY),
      m_ScaleFactor(scaleFactor) {}

tSiteCalibrationGeoidRecord::tSiteCalibrationGeoidRecord(tInputStream& stream) : tGeoidConversionRecord(stream) {
  ReadPartVersion(stream);
  // Stopping here leaves the origin and the four numbers unset, so a refused version does not fill
  // them from bytes of another layout.
  if (stream.Failed()) return;
  m_Origin.Read(stream);
  m_TranslationZ = stream.ReadDouble();
  m_RotationX = stream.ReadDouble();
  m_RotationY = stream.ReadDouble();
  m_ScaleFactor = stream.ReadDouble();
}

void tSiteCalibrationGeoidRecord::Write(tOutputStream& stream) const {
  WriteGeoidPart(stream);
  stream.WriteByte(kPartVersion);
  m_Origin.Write(stream);
  stream.WriteDouble(m_TranslationZ);
  stream.WriteDouble(m_RotationX);
  stream.WriteDouble(m_RotationY);
  stream.WriteDouble(m_ScaleFactor);
}

bool tSiteCalibrationGeoidRecord::IsEqual(const tGeolibDatabaseRecord& other, bool, bool) const {
  const auto* geoid = SameKind(*this, other);
  // Values are compared bit for bit in effect, without a tolerance: a rotation that differs in its
  // last digit makes the records differ.
  return geoid && m_Origin == geoid->m_Origin && m_TranslationZ == geoid->m_TranslationZ &&
         m_RotationX == geoid->m_RotationX && m_RotationY == geoid->m_RotationY &&
         m_ScaleFactor == geoid->m_ScaleFactor;
}

ResultCode tSiteCalibrationGeoidRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  if (const ResultCode result = tGeolibDatabaseRecord::ExportToOutside(object); Failed(result)) return result;
  auto* geoid = dynamic_cast<components::SiteCalibratedGeoidRecord*>(object.get());
  if (!geoid) return ResultCode::WrongRecordKind;
  // Just the origin, the Z translation, the X and Y rotations and the scale are filled in. The
  // other members keep what SiteTransformation starts with, as this record has no fields for them.
  geodesy::SiteTransformation transformation;
  transformation.origin = {m_Origin.x, m_Origin.y, m_Origin.z};
  transformation.helmert.translation.z = m_TranslationZ;
  transformation.helmert.rotation.x = m_RotationX;
  transformation.helmert.rotation.y = m_RotationY;
  transformation.helmert.scale = m_ScaleFactor;
  geoid->SetTransformation(transformation);
  return ResultCode::Ok;
}

ResultCode tSiteCalibrationGeoidRecord::ImportFromOutside(const components::Record& object,
                                                          const tGeolibDatabase& database) {
  if (const ResultCode result = tGeolibDatabaseRecord::ImportFromOutside(object, database); Failed(result))
    return result;
  const auto* geoid = OutsideAs<components::SiteCalibratedGeoidRecord>(object);
  if (!geoid) return ResultCode::WrongRecordKind;
  // The same six quantities that export fills are taken back, counting the origin as three
  // coordinates with the four numbers after it; an X or Y translation or a Z rotation in the
  // object is not kept.
  const geodesy::SiteTransformation& transformation = geoid->GetTransformation();
  m_Origin = {transformation.origin.x, transformation.origin.y, transformation.origin.z};
  m_RotationX = transformation.helmert.rotation.x;
  m_RotationY = transformation.helmert.rotation.y;
  m_TranslationZ = transformation.helmert.translation.z;
  m_ScaleFactor = transformation.helmert.scale;
  return ResultCode::Ok;
}

tNoGeoidConversionRecord::tNoGeoidConversionRecord(tInputStream& stream) : tGeoidConversionRecord(stream) {
  ReadPartVersion(stream);
}

void tNoGeoidConversionRecord::Write(tOutputStream& stream) const {
  WriteGeoidPart(stream);
  stream.WriteByte(kPartVersion);
}

bool tNoGeoidConversionRecord::IsEqual(const tGeolibDatabaseRecord& other, bool, bool) const {
  // There are no values to compare, so two records of this kind are equal whatever their names.
  return SameKind(*this, other) != nullptr;
}

ResultCode tNoGeoidConversionRecord::ExportToOutside(std::shared_ptr<components::Record>& object) const {
  // The base export is not called, since it would create an object. Callers must expect Ok
  // together with a null pointer, and whatever the pointer held before is released.
  object.reset();
  return ResultCode::Ok;
}

tNoGeoidConversionRecord& SharedNoGeoidRecord() {
  // Built on the first call and the same object on every later one. Its constructor registers a
  // handle, so the handle map is complete before this record is and outlives it at exit, when the
  // destructor still needs the map.
  static tNoGeoidConversionRecord record;
  return record;
}

ResultCode CreateConstantSeparationGeoid(double separation, std::shared_ptr<components::Record>& object) {
  auto geoid = CreateOutside<components::ConstantSeparationGeoidRecord>(OutsideProgId("ConstantSeparationGeoidRecord"));
  // Assigned before the test, so that on failure the caller's pointer is null and does not keep an
  // earlier object.
  object = geoid;
  if (!geoid) return ResultCode::Fail;
  // A double needs up to 17 significant digits to be told from its neighbours, and this format
  // gives 18: 25.5 becomes "2.55000000000000000e+01".
  geoid->SetName(QString::asprintf("%.17e", separation));
  geoid->SetSeparation(separation);
  return ResultCode::Ok;
}

tRangeResult CheckSiteCalibratedGeoid(double originX, double originY, double originZ, double translationZ,
                                      double rotationX, double rotationY, double scaleFactor) {
  // All checks share this result, and each returns at once after a failure, so the lowest failing
  // index is reported. With a translation of 1500 and a scale factor of 2, the answer is index 3,
  // AboveMaximum, with a maximum of 1000.
  tRangeResult result;
  CheckWithin(result, originX, 0, -kLargestOrigin, kLargestOrigin);
  CheckWithin(result, originY, 1, -kLargestOrigin, kLargestOrigin);
  CheckWithin(result, originZ, 2, -kLargestOrigin, kLargestOrigin);
  CheckWithin(result, translationZ, 3, -kLargestTranslation, kLargestTranslation);
  CheckWithin(result, rotationX, 4, -kLargestRotation, kLargestRotation);
  CheckWithin(result, rotationY, 5, -kLargestRotation, kLargestRotation);
  CheckWithin(result, scaleFactor, 6, kSmallestScale, kLargestScale);
  return result;
}

}  // namespace cscore
