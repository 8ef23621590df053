#pragma once

#include <cstdint>

#include <QString>

#include "components/result_code.h"

namespace components {

/// What the database component knows of its installation: the system database that it ships, and so the newest
/// release of the system records.
class ZCFRegistry {
 public:
  /// The user's or else the machine's shared setting "SystemDatabaseFile", and by default "template.cst" in the home.
  static QString SystemDatabaseFile();

  /// The upgrade level of the system database.
  [[nodiscard]] ResultCode GetNewestUpgradeLevel(std::uint16_t& level) const;
};

}  // namespace components
