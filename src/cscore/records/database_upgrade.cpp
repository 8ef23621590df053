// The upgrade of a user's database to a newly installed system database.
#include <map>

#include "cscore/records/database.h"
#include "cscore/records/zone_based_site_record.h"

namespace cscore {
namespace {

bool IsDatumZoneOrSite(const tGeolibDatabaseRecord& record) {
  return RecordAs<tDatumConversionRecord>(&record) || RecordAs<tZoneRecord>(&record) || RecordAs<tSiteRecord>(&record);
}

/// Whether two records are of one family, so that one can stand for the other.
bool SameFamily(const tGeolibDatabaseRecord& first, const tGeolibDatabaseRecord& second) {
  const auto family = [](const tGeolibDatabaseRecord& record) {
    if (RecordAs<tEllipsoidRecord>(&record)) return 1;
    if (RecordAs<tDatumConversionRecord>(&record)) return 2;
    if (RecordAs<tGeoidConversionRecord>(&record)) return 3;
    if (RecordAs<tZoneGroupRecord>(&record)) return 4;
    if (RecordAs<tZoneRecord>(&record)) return 5;
    return 6;
  };
  return family(first) == family(second);
}

/// Carries the user's records into the new database.
class Upgrader {
 public:
  explicit Upgrader(tGeolibDatabase& target) : m_Target(target) {}

  /// The first record of the new database that is the same record; null for none.
  template <class Kind>
  Kind* Same(const Kind* record) const {
    if (!record) return nullptr;
    for (int index = 0; index < m_Target.GetRecordCount(); ++index) {
      tGeolibDatabaseRecord* candidate = m_Target.GetRecord(index);
      if (SameFamily(*candidate, *record) && IsSameRecord(candidate, record)) return static_cast<Kind*>(candidate);
    }
    return nullptr;
  }

  /// The same record, and with the same values.
  template <class Kind>
  Kind* Counterpart(const Kind* record) const {
    Kind* same = Same(record);
    return same && same->IsEqual(*record, true, true) ? same : nullptr;
  }

  /// Adds a copy of the record, with unique names.
  tGeolibDatabaseRecord* Add(tGeolibDatabaseRecord& record) {
    // False only when the names " (1)" to " (999)" are all taken; the record then keeps its own name.
    static_cast<void>(m_Target.MakeNameUnique(record));
    return m_Target.AddRecord(record.Clone());
  }

  /// The user's own copy of a record that has no counterpart, made once for the whole upgrade.
  template <class Kind>
  Kind* CopyOf(const Kind* record) {
    if (!record) return nullptr;
    if (const auto made = m_Copies.find(record); made != m_Copies.end()) return static_cast<Kind*>(made->second);
    std::unique_ptr<tGeolibDatabaseRecord> copy = record->Clone();
    copy->SetSystem(false);
    // False only when the names " (1)" to " (999)" are all taken; the record then keeps its own name.
    static_cast<void>(m_Target.MakeNameUnique(*copy));
    auto* added = static_cast<Kind*>(m_Target.AddRecord(std::move(copy)));
    m_Copies[record] = added;
    return added;
  }

  template <class Kind>
  Kind* CounterpartOrCopy(const Kind* record) {
    Kind* counterpart = Counterpart(record);
    return counterpart ? counterpart : CopyOf(record);
  }

  tDatumConversionRecord* DatumFor(const tDatumConversionRecord* datum) {
    if (!datum) return nullptr;
    tEllipsoidRecord* ellipsoid = Counterpart(datum->GetEllipsoid());
    tDatumConversionRecord* counterpart = Counterpart(datum);
    if (counterpart && (ellipsoid || !datum->GetEllipsoid())) return counterpart;
    tDatumConversionRecord* copy = CopyOf(datum);
    copy->SetEllipsoid(CounterpartOrCopy(datum->GetEllipsoid()));
    return copy;
  }

  void CarrySite(tSiteRecord& site) {
    // False only when the names " (1)" to " (999)" are all taken; the record then keeps its own name.
    static_cast<void>(m_Target.MakeNameUnique(site));
    auto* onDatum = RecordAs<tLatLongSiteRecord>(&site);
    auto* onZone = RecordAs<tZoneBasedSiteRecord>(&site);
    if (onZone && onZone->GetZone()) {
      const tZoneRecord* zone = onZone->GetZone();
      tZoneRecord* counterpart = Counterpart(zone);
      const bool matched =
          counterpart && Counterpart(zone->GetZoneGroup()) &&
          (!zone->GetDatum() || (Counterpart(zone->GetDatum()) && (!zone->GetDatum()->GetEllipsoid() ||
                                                                   Counterpart(zone->GetDatum()->GetEllipsoid())))) &&
          (!zone->GetGeoid() || Counterpart(zone->GetGeoid()));
      if (!matched) {
        auto* copy = CopyOf(zone);
        copy->SetZoneGroup(CounterpartOrCopy(zone->GetZoneGroup()));
        copy->SetDatum(DatumFor(zone->GetDatum()));
        if (zone->GetGeoid()) copy->SetGeoid(CounterpartOrCopy(zone->GetGeoid()));
        counterpart = copy;
      }
      onZone->SetZone(counterpart);
    }
    // What the site holds of its own must not stay in the database that is left behind.
    if (onDatum && onDatum->GetOwnDatum()) onDatum->SetDatum(DatumFor(onDatum->GetOwnDatum()));
    const bool ownGeoid = !onZone || !onZone->GetGeoidFromZone();
    if (ownGeoid && site.GetGeoid()) {
      const double separation = site.GetGeoidSeparation();
      site.SetGeoid(CounterpartOrCopy(site.GetGeoid()));
      if (IsSet(separation)) site.SetGeoidSeparation(separation);
    }
    m_Target.AddRecord(site.Clone());
  }

 private:
  tGeolibDatabase& m_Target;
  std::map<const tGeolibDatabaseRecord*, tGeolibDatabaseRecord*> m_Copies;
};

/// Leaves the first record that keeps the mark of each datum group, and clears it on the others.
void KeepOneDefaultMethod(const std::vector<tDatumConversionRecord*>& datums) {
  std::map<QByteArray, std::vector<tDatumConversionRecord*>> groups;
  for (tDatumConversionRecord* datum : datums) groups[datum->GetExportName()].push_back(datum);
  for (auto& [name, members] : groups) {
    tDatumConversionRecord* keeper = nullptr;
    if (members.size() > 1) {
      const auto first = [&members](auto test) {
        const auto found = std::ranges::find_if(members, test);
        return found == members.end() ? nullptr : *found;
      };
      keeper = first([](const auto* datum) { return !datum->IsSystem() && datum->IsDefaultMethod(); });
      if (!keeper) keeper = first([](const auto* datum) { return datum->IsSystem() && datum->IsDefaultMethod(); });
      if (!keeper) keeper = members.front();
    }
    for (tDatumConversionRecord* member : members) member->SetDefaultMethod(member == keeper);
  }
}

}  // namespace

bool tGeolibDatabase::Upgrade(tGeolibDatabase& target, const tDependentsConfirmation& confirmObsolete,
                              const tDependentsConfirmation& confirmChanged) {
  std::vector<tGeolibDatabaseRecord*> obsolete;
  std::vector<tGeolibDatabaseRecord*> changed;
  const auto systemRecordOf = [&target](std::int32_t id) -> tGeolibDatabaseRecord* {
    for (int index = 0; index < target.GetRecordCount(); ++index) {
      tGeolibDatabaseRecord* record = target.GetRecord(index);
      if (record->IsSystem() && record->GetSystemId() == id) return record;
    }
    return nullptr;
  };
  for (const auto& record : m_Records) {
    if (!record->IsSystem()) continue;
    const tGeolibDatabaseRecord* replacement = systemRecordOf(record->GetSystemId());
    if (!replacement)
      obsolete.push_back(record.get());
    else if (!record->IsEqual(*replacement, true, true))
      changed.push_back(record.get());
  }

  tDependents kept = GetDependents(obsolete);
  const bool convertObsolete = kept.size() > obsolete.size();
  if (convertObsolete) {
    std::erase_if(kept, [&kept](const tDependent& entry) {
      return !entry.m_Cause &&
             std::ranges::none_of(kept, [&entry](const tDependent& other) { return other.m_Cause == entry.m_Record; });
    });
    if (!confirmObsolete(kept)) return false;
  }
  if (!confirmChanged(GetDependents(changed))) return false;

  for (int index = 0; index < target.GetRecordCount(); ++index) {
    tGeolibDatabaseRecord* record = target.GetRecord(index);
    if (!record->IsSystem()) continue;
    for (const auto& own : m_Records) {
      if (own->IsSystem() && own->IsHidden() && own->GetSystemId() == record->GetSystemId()) record->SetHidden(true);
    }
  }
  if (convertObsolete) {
    for (const tDependent& entry : kept) {
      if (entry.m_Cause) const_cast<tGeolibDatabaseRecord*>(entry.m_Cause)->SetSystem(false);
    }
  }

  Upgrader upgrader(target);
  std::vector<tGeolibDatabaseRecord*> users;
  for (const auto& record : m_Records) {
    if (!record->IsSystem()) users.push_back(record.get());
  }
  for (tGeolibDatabaseRecord* record : users) {
    if (!IsDatumZoneOrSite(*record)) upgrader.Add(*record);
  }
  for (tGeolibDatabaseRecord* record : users) {
    auto* datum = RecordAs<tDatumConversionRecord>(record);
    if (!datum) continue;
    // False only when the names " (1)" to " (999)" are all taken; the record then keeps its own name.
    static_cast<void>(target.MakeNameUnique(*datum));
    datum->SetEllipsoid(upgrader.Same(datum->GetEllipsoid()));
    target.AddRecord(datum->Clone());
  }
  for (tGeolibDatabaseRecord* record : users) {
    auto* zone = RecordAs<tZoneRecord>(record);
    if (!zone) continue;
    // False only when the names " (1)" to " (999)" are all taken; the record then keeps its own name.
    static_cast<void>(target.MakeNameUnique(*zone));
    zone->SetDatum(upgrader.Same(zone->GetDatum()));
    // A zone with a constant separation and no geoid keeps its separation.
    if (zone->GetGeoid()) zone->SetGeoid(upgrader.Same(zone->GetGeoid()));
    zone->SetZoneGroup(upgrader.Same(zone->GetZoneGroup()));
    target.AddRecord(zone->Clone());
  }
  for (tGeolibDatabaseRecord* record : users) {
    if (auto* site = RecordAs<tSiteRecord>(record)) upgrader.CarrySite(*site);
  }

  KeepOneDefaultMethod(target.GetDatumConversions());
  target.m_FormatVersion = m_FormatVersion;
  return true;
}

}  // namespace cscore
