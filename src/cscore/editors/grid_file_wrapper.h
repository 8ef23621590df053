#pragma once

#include <QString>

#include "components/result_code.h"
#include "cscore/namespace.h"

namespace cscore {

/// "Morwick.GridFileWrapper": reads what a geoid grid file says of itself.
inline constexpr char kGridFileWrapperId[] = "Morwick.GridFileWrapper";

/// A grid file, opened by its full path, that tells its descriptive text: the name in its header.
class IGridFileWrapper {
 public:
  virtual ~IGridFileWrapper() = default;

  [[nodiscard]] virtual components::ResultCode Open(const QString& path) = 0;
  /// Empty when the header names nothing; fails before a file is open.
  [[nodiscard]] virtual components::ResultCode GetText(QString& text) const = 0;
};

}  // namespace cscore
