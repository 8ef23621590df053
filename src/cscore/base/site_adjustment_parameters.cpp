/*
 * Moves the eleven values of a site adjustment to and from a stream and compares them. A single
 * table of member pointers drives reading, writing and comparison, so the three cannot disagree
 * about which values count or in what order.
 */
#include "cscore/base/site_adjustment_parameters.h"

#include <array>

namespace cscore {
namespace {

constexpr std::uint8_t kVersion = 0;
using Fields = std::array<double tSiteAdjustmentParameters::*, 11>;
// This order is the stream's layout: 1 version byte and 11 x 8 bytes, 89 in all. Moving an entry
// would make existing streams read into the wrong fields.
constexpr Fields kFields = {
    &tSiteAdjustmentParameters::m_OriginNorth,
    &tSiteAdjustmentParameters::m_OriginEast,
    &tSiteAdjustmentParameters::m_Rotation,
    &tSiteAdjustmentParameters::m_TranslationNorth,
    &tSiteAdjustmentParameters::m_TranslationEast,
    &tSiteAdjustmentParameters::m_Scale,
    &tSiteAdjustmentParameters::m_VerticalOriginNorth,
    &tSiteAdjustmentParameters::m_VerticalOriginEast,
    &tSiteAdjustmentParameters::m_ConstantAdjustment,
    &tSiteAdjustmentParameters::m_SlopeNorth,
    &tSiteAdjustmentParameters::m_SlopeEast,
};

}  // namespace

tSiteAdjustmentParameters::tSiteAdjustmentParameters(tInputStream& stream) {
  if (stream.ReadByte() != kVersion) stream.SetError();
  if (stream.Failed()) return;
  // Reads into a separate object, so a stream that ends halfway leaves the defaults and not a
  // mixture.
  tSiteAdjustmentParameters read;
  for (auto field : kFields) read.*field = stream.ReadDouble();
  if (!stream.Failed()) *this = read;
}

void tSiteAdjustmentParameters::Write(tOutputStream& stream) const {
  stream.WriteByte(kVersion);
  for (auto field : kFields) stream.WriteDouble(this->*field);
}

// A nonzero origin alone makes this false, even with no rotation and a scale of 1.
bool tSiteAdjustmentParameters::IsHorizontalIdentity() const {
  return m_OriginNorth == 0 && m_OriginEast == 0 && m_Rotation == 0 && m_TranslationNorth == 0 &&
         m_TranslationEast == 0 && m_Scale == 1;
}

bool tSiteAdjustmentParameters::IsVerticalIdentity() const {
  return m_VerticalOriginNorth == 0 && m_VerticalOriginEast == 0 && m_ConstantAdjustment == 0 && m_SlopeNorth == 0 &&
         m_SlopeEast == 0;
}

bool tSiteAdjustmentParameters::IsEqual(const tSiteAdjustmentParameters& other) const {
  for (auto field : kFields) {
    if (this->*field != other.*field) return false;
  }
  return true;
}

}  // namespace cscore
