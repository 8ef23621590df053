// Makes the coordinate-system database that ships with the program.
//   make_zone_database <proj.db> <database to write>
// Its values come from the EPSG Geodetic Parameter Dataset, which is owned by IOGP
// (https://epsg.org/terms-of-use.html).
#include <iostream>

#include <QCollator>

#include "components/database/database.h"
#include "epsg_zones.h"

namespace {

using namespace components;
using Records = std::vector<std::shared_ptr<Record>>;

/// Raise it when the dataset or our choices change.
constexpr std::uint16_t kUpgradeLevel = 1;

std::shared_ptr<Record> MakeWorldGeoid() {
  constexpr int kEgm96Code = 5171;
  auto geoid = std::make_shared<GridGeoidRecord>();
  geodata::RecordNames().Name(*geoid, "EGM96 (Global)", kEgm96Code);
  geoid->SetGridFile("WW15MGH.GGF");
  return geoid;
}

/// Sub-records before their owners, and each family in natural order, so that zone 9 comes before zone 10.
Records InListingOrder(const std::set<std::shared_ptr<Record>>& records) {
  QCollator collator(QLocale::English);
  collator.setNumericMode(true);
  const auto rank = [](const Record& record) {
    const RecordFamily family = record.GetFamily();
    return family == RecordFamily::ZoneGroup ? RecordFamily::None : family;
  };
  Records ordered(records.begin(), records.end());
  std::sort(ordered.begin(), ordered.end(), [&](const auto& first, const auto& second) {
    if (rank(*first) != rank(*second)) return rank(*first) < rank(*second);
    const int order = collator.compare(first->GetName(), second->GetName());
    return order != 0 ? order < 0 : first->GetNotes() < second->GetNotes();
  });
  return ordered;
}

Records MakeRecords(const geodata::EpsgTables& tables) {
  geodata::EpsgDatums datums(tables);
  std::set<std::shared_ptr<Record>> records{MakeWorldGeoid()};
  for (const auto& datum : datums.MakeGridDatums()) records.insert({datum, datum->GetEllipsoid()});
  for (const auto& zone : geodata::MakeZones(tables, datums)) {
    records.insert({zone, zone->GetZoneGroup(), zone->GetDatum(), zone->GetDatum()->GetEllipsoid()});
  }
  return InListingOrder(records);
}

/// An id is a hash of the family and the EPSG code, moved on to the next free one when that is taken. Codes are served
/// from the lowest, and new ones are mostly higher, so a later dataset leaves nearly all ids as they were.
void MarkAsSystemRecords(const Records& records) {
  std::map<std::pair<int, RecordFamily>, Record*> byCode;
  for (const auto& record : records) {
    byCode[{record->GetNotes().section(':', 1).section(' ', 0, 0).toInt(), record->GetFamily()}] = record.get();
  }
  if (byCode.size() != records.size()) throw std::runtime_error("two records have one EPSG code");

  constexpr int kFamilySpread = 23;
  std::set<std::uint16_t> taken{Record::kNoSystemId};
  for (const auto& [key, record] : byCode) {
    const auto& [code, family] = key;
    auto id = static_cast<std::uint16_t>(code + kFamilySpread * static_cast<int>(family));
    while (!taken.insert(id).second) ++id;
    record->SetSystem(true);
    record->SetSystemId(id);
  }
}

void MakeDatabase(const QString& source, const QString& target) {
  const geodata::EpsgTables tables(source);
  const Records records = MakeRecords(tables);
  MarkAsSystemRecords(records);

  const QString acknowledgement =
      QString(". From the EPSG Geodetic Parameter Dataset %1 of IOGP.").arg(tables.Version());
  const auto database = std::make_shared<Database>();
  database->SetUpgradeLevel(kUpgradeLevel);
  for (const auto& record : records) {
    if (record->GetFamily() == RecordFamily::ZoneGroup) record->SetNotes(record->GetNotes() + acknowledgement);
    if (Failed(database->AddRecord(record))) throw std::runtime_error("cannot add " + record->GetName().toStdString());
  }
  if (Failed(WorkAreaDatabase().SaveFile(target, *database))) throw std::runtime_error("cannot write the database");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc != 3) throw std::runtime_error("give proj.db and the database to write");
    MakeDatabase(argv[1], argv[2]);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "make_zone_database: " << error.what() << '\n';
    return 1;
  }
}
