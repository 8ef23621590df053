#pragma once

#include <memory>

#include "components/database/database.h"
#include "cscore/records/records_kit.h"
#include "csmanager/editor_document.h"
#include "platform/system/registry.h"
#include "support/test_kit.h"

namespace csmanager {

/// Writes a model as a database file of the test's home.
inline QString SaveDatabaseFile(const tGeolibDatabase& model, const QString& name) {
  auto outside = std::make_shared<components::Database>();
  EXPECT_FALSE(Failed(model.ExportTo(*outside)));
  const QString path = test::WriteFile(name, {});
  EXPECT_FALSE(Failed(components::WorkAreaDatabase().SaveFile(path, *outside)));
  return path;
}

/// The small database with a second ellipsoid, a second datum group and a site on the zone, as the system
/// database from which new databases are made.
struct ManagerDatabase : SmallDatabase {
  tEllipsoidRecord* clarke = nullptr;
  tSevenParameterRecord* helmert = nullptr;
  tZoneBasedSiteRecord* site = nullptr;

  ManagerDatabase() {
    // As new as the component knows of, so that no upgrade is offered.
    database.SetUpgradeLevel(CVARNUDoc::kDefaultUpgradeLevel);
    clarke = Add(std::make_unique<tEllipsoidRecord>(UserIdentity("Clarke"), 6378206.4, 6356583.8));
    helmert = Add(std::make_unique<tSevenParameterRecord>());
    helmert->SetName("Helmert datum");
    helmert->SetExportName("Helmert datum");
    helmert->SetEllipsoid(clarke);
    site = Add(std::make_unique<tZoneBasedSiteRecord>());
    site->SetName("Quarry");
    site->SetExportName("Quarry");
    site->SetZone(zone);
  }
};

/// Makes the database the system database of the test's home.
inline QString InstallSystemDatabase(const tGeolibDatabase& model) {
  const QString path = SaveDatabaseFile(model, "template.cst");
  EXPECT_TRUE(platform::Registry::User().Set("Software\\Morwick\\Share", "SystemDatabaseFile", path));
  return path;
}

inline QStringList NamesOf(const CVARNURecordArray& entries) {
  QStringList names;
  for (const auto& entry : entries) names.append(entry->GetDisplayName());
  return names;
}

}  // namespace csmanager
