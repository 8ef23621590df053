/*
 * Stores a vector as a version byte followed by x, y and z, and reads it back in that order.
 */
#include "cscore/base/vector3.h"

namespace cscore {
namespace {

constexpr std::uint8_t kVectorVersion = 0;

}  // namespace

void tVector3::Write(tOutputStream& stream) const {
  stream.WriteByte(kVectorVersion);
  stream.WriteDouble(x);
  stream.WriteDouble(y);
  stream.WriteDouble(z);
}

void tVector3::Read(tInputStream& stream) {
  if (stream.ReadByte() != kVectorVersion) stream.SetError();
  if (stream.Failed()) return;
  const double readX = stream.ReadDouble();
  const double readY = stream.ReadDouble();
  const double readZ = stream.ReadDouble();
  // Assigned in one step, so a failure at z leaves no mix of old and new values.
  if (!stream.Failed()) *this = {readX, readY, readZ};
}

}  // namespace cscore
