/*
 * Streams and compares a seven-parameter transformation with its origin, and converts it to and
 * from the geodesy engine's type. The origin is handled by itself, and the seven plain values go
 * through one table of member pointers shared by reading, writing and comparison.
 */
#include "cscore/base/site_transformation_parameters.h"

#include <array>

namespace cscore {
namespace {

constexpr std::uint8_t kVersion = 0;
using Fields = std::array<double tSiteTransformationParameters::*, 7>;
// The order is that of the stream, after the version byte and the three origin coordinates: 1 + 24
// + 56 = 81 bytes.
constexpr Fields kValues = {
    &tSiteTransformationParameters::m_TranslationX, &tSiteTransformationParameters::m_TranslationY,
    &tSiteTransformationParameters::m_TranslationZ, &tSiteTransformationParameters::m_RotationX,
    &tSiteTransformationParameters::m_RotationY,    &tSiteTransformationParameters::m_RotationZ,
    &tSiteTransformationParameters::m_Scale,
};

}  // namespace

tSiteTransformationParameters::tSiteTransformationParameters(tInputStream& stream) {
  if (stream.ReadByte() != kVersion) stream.SetError();
  // A failed read gives 0, which equals the version, so the end of the stream shows only in this
  // test.
  if (stream.Failed()) return;
  tSiteTransformationParameters read;
  // Braces evaluate their elements from left to right, so the coordinates are read as x, y, z.
  read.m_Origin = {stream.ReadDouble(), stream.ReadDouble(), stream.ReadDouble()};
  for (auto field : kValues) read.*field = stream.ReadDouble();
  if (!stream.Failed()) *this = read;
}

void tSiteTransformationParameters::Write(tOutputStream& stream) const {
  stream.WriteByte(kVersion);
  stream.WriteDouble(m_Origin.x);
  stream.WriteDouble(m_Origin.y);
  stream.WriteDouble(m_Origin.z);
  for (auto field : kValues) stream.WriteDouble(this->*field);
}

bool tSiteTransformationParameters::IsEqual(const tSiteTransformationParameters& other) const {
  if (m_Origin != other.m_Origin) return false;
  for (auto field : kValues) {
    if (this->*field != other.*field) return false;
  }
  return true;
}

// The values are passed by position and unchanged: translation, rotation, then scale. Reordering
// the engine's members would change their meaning here, while FromEngine() goes by name.
geodesy::SiteTransformation ToEngine(const tSiteTransformationParameters& values) {
  return {ToEngine(values.m_Origin),
          {{values.m_TranslationX, values.m_TranslationY, values.m_TranslationZ},
           {values.m_RotationX, values.m_RotationY, values.m_RotationZ},
           values.m_Scale}};
}

tSiteTransformationParameters FromEngine(const geodesy::SiteTransformation& transformation) {
  tSiteTransformationParameters values;
  values.m_Origin = FromEngine(transformation.origin);
  const geodesy::SevenParameters& helmert = transformation.helmert;
  values.m_TranslationX = helmert.translation.x;
  values.m_TranslationY = helmert.translation.y;
  values.m_TranslationZ = helmert.translation.z;
  values.m_RotationX = helmert.rotation.x;
  values.m_RotationY = helmert.rotation.y;
  values.m_RotationZ = helmert.rotation.z;
  values.m_Scale = helmert.scale;
  return values;
}

}  // namespace cscore
