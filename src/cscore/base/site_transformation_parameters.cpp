#include "cscore/base/site_transformation_parameters.h"

#include <array>

namespace cscore {
namespace {

constexpr std::uint8_t kVersion = 0;
using Fields = std::array<double tSiteTransformationParameters::*, 7>;
constexpr Fields kValues = {
    &tSiteTransformationParameters::m_TranslationX, &tSiteTransformationParameters::m_TranslationY,
    &tSiteTransformationParameters::m_TranslationZ, &tSiteTransformationParameters::m_RotationX,
    &tSiteTransformationParameters::m_RotationY,    &tSiteTransformationParameters::m_RotationZ,
    &tSiteTransformationParameters::m_Scale,
};

}  // namespace

tSiteTransformationParameters::tSiteTransformationParameters(tInputStream& stream) {
  if (stream.ReadByte() != kVersion) stream.SetError();
  if (stream.Failed()) return;
  tSiteTransformationParameters read;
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

}  // namespace cscore
