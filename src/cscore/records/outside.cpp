#include "cscore/records/outside.h"

namespace cscore {

QString OutsideProgId(const char* className) {
  return QString::fromLatin1(components::kDatabaseProgramIdPrefix) + QLatin1String(className);
}

}  // namespace cscore
