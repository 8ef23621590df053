#pragma once

#include "components/database/database.h"
#include "cscore/document/document.h"
#include "cscore/entries/database_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/records_kit.h"
#include "support/test_kit.h"

namespace csselect {

/// A client's document over the small database (a zone on a datum with a geoid grid whose file is not there), with a
/// second zone "Bare" without datum or geoid, a site on the first zone and the program's WGS 84 method, remembering
/// its choices in the section "Client".
struct SelectionDocument {
  CVARNUDoc document;
  SmallDatabase small;
  tTransverseMercatorZoneRecord* bare = nullptr;
  QString path;

  explicit SelectionDocument(bool withSite = true) {
    bare = small.Add(std::make_unique<tTransverseMercatorZoneRecord>(
        tZoneIdentity{.m_Identity = UserIdentity("Bare"), .m_ZoneGroup = small.group}, 0, 0.2, 0, 500000, 0.9996));
    if (withSite) {
      auto* site = small.Add(std::make_unique<tZoneBasedSiteRecord>());
      site->SetName("Quarry");
      site->SetExportName("Quarry");
      site->SetZone(small.zone);
    }
    auto outside = std::make_shared<components::Database>();
    EXPECT_FALSE(Failed(small.database.ExportTo(*outside)));
    path = test::WriteFile("client.zcf", {});
    EXPECT_FALSE(Failed(components::WorkAreaDatabase().SaveFile(path, *outside)));
    EXPECT_EQ(document.LoadFile(path), tAutomationResult::Ok);
    document.GetDatabase()->AddRecord(
        std::make_unique<tNoDatumConversionRecord>(tDatumIdentity{SystemIdentity("WGS 1984", 1)}));
    document.BuildRecordLists();
    document.SetProfileSection(QStringLiteral("Client"));
  }

  CVARNURecord& Entry(const tGeolibDatabaseRecord& record) const {
    CVARNURecord* entry = document.FindRecordByKey(record.GetKey());
    EXPECT_TRUE(entry) << record.GetKey().toStdString();
    return *entry;
  }
  QString Key(const tGeolibDatabaseRecord& record) const { return QString::fromLatin1(Entry(record).BuildKey()); }
};

}  // namespace csselect
