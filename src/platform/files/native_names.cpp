#include "platform/files/native_names.h"

#include <QStringEncoder>

namespace platform {

std::optional<QByteArray> EncodeFileName(QStringView name) {
  // Stateless, so that half of a surrogate pair at the end is a fault rather than kept for a next call.
  QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
  QByteArray bytes = encoder.encode(name);
  if (encoder.hasError()) return std::nullopt;
  return bytes;
}

}  // namespace platform
