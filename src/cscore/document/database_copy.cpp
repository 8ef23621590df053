// The copy of the outside component's database into the document's model (CopyDatabase() and the document's site
// import). A zone-based site carries its own coordinate system, which may differ from the model's system of the same
// key only in its geoid or datum: the site then takes over the difference, so that the system is shared. Other
// records that conflict are added under numbered names.

#include "components/database/database.h"
#include "cscore/document/document.h"
#include "cscore/entries/field_routines.h"
#include "cscore/records/database.h"
#include "cscore/records/zone_record.h"

namespace cscore {
namespace {

using components::ResultCode;

constexpr int kMaxNumberedNames = 1000;
constexpr auto kUnexpected = static_cast<ResultCode>(0x8000FFFF);

bool IsConstantSeparation(const components::Record* record) {
  return record && record->GetType() == components::RecordKind::ConstantSeparationGeoid;
}

ResultCode Add(const components::Record& record, tGeolibDatabase& model, tGeolibDatabaseRecord** added = nullptr) {
  std::unique_ptr<tGeolibDatabaseRecord> made;
  return model.ImportRecord(record, made, true, added);
}

ResultCode CopyCollection(const components::RecordList& list, tGeolibDatabase& model) {
  for (const auto& item : list.GetItems()) {
    if (const ResultCode added = Add(*item, model); Failed(added)) return added;
  }
  return ResultCode::Ok;
}

/// A geoid that cannot be copied ends the walk, but not the load: the models copied so far stay.
void CopyGeoidModels(tGeolibDatabase& model, components::Database& outside) {
  for (const auto& item : outside.GetGeoidList().GetItems()) {
    if (IsConstantSeparation(item.get())) continue;
    if (Failed(Add(*item, model))) return;
  }
}

ResultCode CopyZoneGroups(tGeolibDatabase& model, components::Database& outside) {
  for (const auto& item : outside.GetZoneGroupList().GetItems()) {
    const auto group = components::RecordAs<components::ZoneGroupRecord>(item);
    if (!group) return ResultCode::WrongRecordKind;
    tGeolibDatabaseRecord* groupRecord = nullptr;
    if (const ResultCode added = Add(*group, model, &groupRecord); Failed(added)) return added;
    for (const auto& zone : outside.GetZoneList(*group).GetItems()) {
      tGeolibDatabaseRecord* zoneRecord = nullptr;
      if (const ResultCode added = Add(*zone, model, &zoneRecord); Failed(added)) return added;
      if (auto* modelZone = dynamic_cast<tZoneRecord*>(zoneRecord)) {
        modelZone->SetZoneGroup(dynamic_cast<tZoneGroupRecord*>(groupRecord));
      }
    }
  }
  return ResultCode::Ok;
}

ResultCode CopyEllipsoids(tGeolibDatabase& model, components::Database& outside) {
  return CopyCollection(outside.GetEllipsoidList(), model);
}

ResultCode CopyDatumTransformations(tGeolibDatabase& model, components::Database& outside) {
  return CopyCollection(outside.GetDatumList(), model);
}

ResultCode CopySites(CVARNUDoc& document, tGeolibDatabase& model, components::Database& outside) {
  const components::RecordList sites = outside.GetSiteList();
  if (const ResultCode imported = document.ImportZoneBasedSites(sites, model); Failed(imported)) return imported;
  return CopyCollection(sites, model);
}

/// The outside copy of a model record, to compare with.
std::shared_ptr<components::Record> OutsideCopy(const tGeolibDatabaseRecord& record) {
  std::shared_ptr<components::Record> copy;
  if (Failed(record.ExportToOutside(copy))) return nullptr;
  return copy;
}

bool IsWgs84Method(const components::Record* record) {
  return record && record->GetType() == components::RecordKind::Wgs84Datum;
}

/// The WGS 84 method is on the WGS 84 ellipsoid whatever ellipsoid a file names beside it, and the model hands the
/// component one of its own: so the copy of a model record takes the file's ellipsoid of that method, alone or under
/// a zone, before the two are compared.
void TakeWgs84Ellipsoid(components::Record& copy, const components::Record& record) {
  if (IsWgs84Method(&copy) && IsWgs84Method(&record)) {
    static_cast<components::DatumRecord&>(copy).SetEllipsoid(
        static_cast<const components::DatumRecord&>(record).GetEllipsoid());
    return;
  }
  auto* copyZone = dynamic_cast<components::ZoneRecord*>(&copy);
  const auto* zone = dynamic_cast<const components::ZoneRecord*>(&record);
  if (!copyZone || !zone || !IsWgs84Method(copyZone->GetOwnDatum().get()) || !IsWgs84Method(zone->GetOwnDatum().get()))
    return;
  const auto datum = components::CloneOf(copyZone->GetOwnDatum());
  datum->SetEllipsoid(zone->GetOwnDatum()->GetEllipsoid());
  copyZone->SetDatum(datum);
}

/// Whether a record equals the outside copy of a model record.
bool IsEqualToCopy(const components::Record& record, components::Record& copy) {
  TakeWgs84Ellipsoid(copy, record);
  return copy.IsEqual(record);
}

bool CompareWithExisting(const components::Record& record, const tGeolibDatabaseRecord& existing, bool withNames) {
  const auto copy = OutsideCopy(existing);
  if (!copy) return false;
  if (!withNames) {
    copy->SetName(record.GetName());
    copy->SetShortName(record.GetShortName());
  }
  return IsEqualToCopy(record, *copy);
}

QByteArray KeyForExportName(const components::Record& record, const QString& exportName) {
  const auto copy = record.Clone();
  if (!copy) return {};
  copy->SetShortName(exportName);
  return copy->GetKey().toLatin1();
}

/// A system takes the model's group of its outside zone's group key.
ResultCode LinkZoneToGroup(const components::Record& record, tGeolibDatabase& model, tGeolibDatabaseRecord& added) {
  const auto* zone = dynamic_cast<const components::ZoneRecord*>(&record);
  auto* modelZone = dynamic_cast<tZoneRecord*>(&added);
  if (!zone || !zone->GetZoneGroup() || !modelZone) return kUnexpected;
  auto* group = dynamic_cast<tZoneGroupRecord*>(model.FindByKey(zone->GetZoneGroup()->GetKey().toLatin1()));
  if (!group) return kUnexpected;
  modelZone->SetZoneGroup(group);
  return ResultCode::Ok;
}

}  // namespace

void MakeNumberedNames(int n, QString& name, QString& exportName) {
  const QString suffix = QStringLiteral(" (%1)").arg(n);
  const qsizetype kept = kMaxNameLength - suffix.size();
  name = name.left(kept) + suffix;
  exportName = exportName.left(kept) + suffix;
}

ResultCode ImportRecordUnique(components::Record& record, tGeolibDatabase& model) {
  const tGeolibDatabaseRecord* existing = model.FindByKey(record.GetKey().toLatin1());
  if (existing) {
    if (CompareWithExisting(record, *existing, true)) return ResultCode::Ok;
    // A numbered copy of a system record is the surveyor's own: it is keyed by its numbered export name, and does
    // not answer to the original's id.
    record.SetSystem(false);
    record.SetSystemId(components::Record::kNoSystemId);
    const QString baseName = existing->GetName();
    const QString baseExportName = QString::fromLatin1(existing->GetExportName());
    bool different = true;
    for (int n = 1; different && existing && n < kMaxNumberedNames; ++n) {
      QString name = baseName;
      QString exportName = baseExportName;
      MakeNumberedNames(n, name, exportName);
      existing = model.FindByKey(KeyForExportName(record, exportName));
      different = !existing || !CompareWithExisting(record, *existing, false);
      record.SetName(name);
      record.SetShortName(exportName);
    }
    if (!different) return ResultCode::Ok;
  }
  tGeolibDatabaseRecord* added = nullptr;
  if (const ResultCode result = Add(record, model, &added); Failed(result) || !dynamic_cast<tZoneRecord*>(added)) {
    return result;
  }
  return LinkZoneToGroup(record, model, *added);
}

ResultCode CopyDatabase(CVARNUDoc& document, tGeolibDatabase& model, components::Database& outside) {
  CopyGeoidModels(model, outside);
  if (const ResultCode copied = CopyEllipsoids(model, outside); Failed(copied)) return copied;
  if (const ResultCode copied = CopyDatumTransformations(model, outside); Failed(copied)) return copied;
  if (const ResultCode copied = CopyZoneGroups(model, outside); Failed(copied)) return copied;
  if (const ResultCode copied = CopySites(document, model, outside); Failed(copied)) return copied;
  model.SetUpgradeLevel(outside.GetUpgradeLevel());
  model.IndexReferences();
  return ResultCode::Ok;
}

ResultCode CVARNUDoc::ImportZoneBasedSites(const components::RecordList& sites, tGeolibDatabase& model) {
  for (const auto& item : sites.GetItems()) {
    auto site = components::RecordAs<components::ZoneBasedSiteRecord>(item);
    if (!site) continue;
    if (const ResultCode imported = ImportZoneBasedSite(*site, model); Failed(imported)) return imported;
  }
  return ResultCode::Ok;
}

ResultCode CVARNUDoc::ImportZoneBasedSite(components::ZoneBasedSiteRecord& site, tGeolibDatabase& model) {
  const std::shared_ptr<components::ZoneRecord> zone = site.GetZone();
  if (!zone) return ResultCode::RecordIncomplete;
  tGeolibDatabaseRecord* modelZone = nullptr;
  if (Failed(model.FindRecordForOutsideObject(*zone, modelZone)) || !modelZone) {
    return ImportSiteDependencies(site, model);
  }
  const auto existing = components::RecordAs<components::ZoneRecord>(OutsideCopy(*modelZone));
  if (!existing) return ResultCode::Fail;
  if (IsEqualToCopy(*zone, *existing)) return ResultCode::Ok;
  MatchZoneToExisting(*zone, *existing, site);
  return ImportSiteDependencies(site, model);
}

bool CVARNUDoc::MatchZoneToExisting(components::ZoneRecord& zone, components::ZoneRecord& existing,
                                    components::ZoneBasedSiteRecord& site) {
  const bool siteHasOwnDatum = site.GetOwnDatum() != nullptr;
  const bool siteHasOwnGeoid = !site.GetFollowsZoneGeoid();
  const auto zoneDatum = zone.GetDatum();
  const auto zoneGeoid = zone.GetGeoid();
  const auto existingDatum = existing.GetDatum();
  const auto existingGeoid = existing.GetGeoid();

  bool equal = false;
  if (!siteHasOwnGeoid) {
    existing.SetGeoid(zoneGeoid);
    equal = zone.IsEqual(existing);
    existing.SetGeoid(existingGeoid);
    if (equal) MoveGeoidToSite(zoneGeoid, existingGeoid, site, zone);
  }
  if (!equal && !siteHasOwnDatum) {
    // The existing zone is a copy for comparing, so its datum need not be put back.
    existing.SetDatum(zoneDatum);
    equal = zone.IsEqual(existing);
    if (equal) {
      MoveDatumToSite(zoneDatum, existingDatum, site, zone);
    } else if (!siteHasOwnGeoid) {
      existing.SetGeoid(zoneGeoid);
      equal = zone.IsEqual(existing);
      if (equal) {
        MoveGeoidToSite(zoneGeoid, existingGeoid, site, zone);
        MoveDatumToSite(zoneDatum, existingDatum, site, zone);
      }
    }
  }
  return equal;
}

void CVARNUDoc::MoveGeoidToSite(const std::shared_ptr<components::GeoidRecord>& zoneGeoid,
                                const std::shared_ptr<components::GeoidRecord>& existingGeoid,
                                components::ZoneBasedSiteRecord& site, components::ZoneRecord& zone) {
  site.SetGeoid(zoneGeoid);
  site.SetFollowsZoneGeoid(false);
  zone.SetGeoid(existingGeoid);
}

void CVARNUDoc::MoveDatumToSite(const std::shared_ptr<components::DatumRecord>& zoneDatum,
                                const std::shared_ptr<components::DatumRecord>& existingDatum,
                                components::ZoneBasedSiteRecord& site, components::ZoneRecord& zone) {
  site.SetDatum(zoneDatum);
  zone.SetDatum(existingDatum);
}

ResultCode CVARNUDoc::ImportSiteDependencies(components::ZoneBasedSiteRecord& site, tGeolibDatabase& model) {
  const std::shared_ptr<components::ZoneRecord> zone = site.GetZone();
  if (!zone) return ResultCode::RecordIncomplete;
  const auto zoneDatum = zone->GetOwnDatum();
  const auto siteDatum = site.GetOwnDatum();
  const std::shared_ptr<components::GeoidRecord> siteGeoid = site.GetFollowsZoneGeoid() ? nullptr : site.GetOwnGeoid();
  // The site itself comes after, with the other sites.
  const std::vector<std::shared_ptr<components::Record>> records{
      zoneDatum ? zoneDatum->GetEllipsoid() : nullptr,
      zoneDatum,
      zone->GetOwnGeoid(),
      siteDatum ? siteDatum->GetEllipsoid() : nullptr,
      siteDatum,
      siteGeoid,
      zone->GetZoneGroup(),
      zone,
  };
  for (const auto& record : records) {
    if (!record || IsConstantSeparation(record.get())) continue;
    if (const ResultCode imported = ImportRecordUnique(*record, model); Failed(imported)) return imported;
  }
  return ResultCode::Ok;
}

}  // namespace cscore
