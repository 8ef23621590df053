/*
 * Finds the system database, where the user's setting goes before the machine's and a file in the
 * home comes last, and reads its upgrade level.
 */
#include "components/database/zcf_registry.h"

#include "components/database/database.h"
#include "platform/files/home.h"
#include "platform/system/registry.h"

namespace components {
namespace {

const QString kShareKey = "Software\\Morwick\\Share";
const QString kSystemDatabaseValue = "SystemDatabaseFile";
const QString kDefaultSystemDatabase = "template.cst";

}  // namespace

QString ZCFRegistry::SystemDatabaseFile() {
  if (auto path = platform::Registry::User().GetText(kShareKey, kSystemDatabaseValue)) return *path;
  if (auto path = platform::Registry::Machine().GetText(kShareKey, kSystemDatabaseValue)) return *path;
  // The program's own database is shipped into the home under that name.
  return platform::HomePath(kDefaultSystemDatabase);
}

ResultCode ZCFRegistry::GetNewestUpgradeLevel(std::uint16_t& level) const {
  // Only the head of the file is read, and `level` stays as it was unless the result is Ok.
  return WorkAreaDatabase().ReadUpgradeLevel(SystemDatabaseFile(), level);
}

}  // namespace components
