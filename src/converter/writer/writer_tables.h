#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <QString>

#include "converter/namespace.h"
#include "jobfile/db_id.h"

namespace converter {

/// What an observation of a station setup refers to: the exchange ids of the setup's StationRecord and
/// BackBearingRecord (0 until written), and the name of its backsight point (empty until known).
struct CStationSetupIds {
  std::uint32_t m_stationId = 0;
  std::uint32_t m_backBearingId = 0;
  QString m_backsightName;
};

/// The SurveyMethod and Classification texts of the PointRecord last written for a point.
struct PointMethodTexts {
  QString m_surveyMethod;
  QString m_classification;
};

/// The receiver equipment last written for a receiver record, and the antenna it was written with.
struct GnssEquipmentEntry {
  std::uint32_t m_antennaRecord = 0;
  std::uint32_t m_equipmentId = 0;
};

/// A map from a record number (or an exchange id) to a value. Inserting a key that is already there keeps the old
/// value; writers that replace a value say so with Replace.
template <class Value>
class WriterTable {
 public:
  /// False, and nothing stored, when the key is there already.
  bool Insert(std::uint32_t key, Value value) { return m_entries.try_emplace(key, std::move(value)).second; }
  void Replace(std::uint32_t key, Value value) { m_entries.insert_or_assign(key, std::move(value)); }
  void Remove(std::uint32_t key) { m_entries.erase(key); }

  [[nodiscard]] Value* Find(std::uint32_t key) {
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
  }
  [[nodiscard]] const Value* Find(std::uint32_t key) const {
    const auto found = m_entries.find(key);
    return found == m_entries.end() ? nullptr : &found->second;
  }
  [[nodiscard]] bool Has(std::uint32_t key) const { return m_entries.contains(key); }

  /// The value, or nothing when the key is missing.
  [[nodiscard]] std::optional<Value> Get(std::uint32_t key) const {
    const Value* value = Find(key);
    return value ? std::optional<Value>(*value) : std::nullopt;
  }

 private:
  std::map<std::uint32_t, Value> m_entries;
};

/// Record numbers in the order met. Lists are shared where two keys name the same features.
using RecordNumberList = std::shared_ptr<jobfile::DbIdList>;

/// The cross references of one conversion: from the record numbers of the job to the exchange ids written for them,
/// and the notes and features that belong to each record.
struct WriterTables {
  /// Target and GNSS antenna records to their TargetRecord or AntennaRecord.
  WriterTable<std::uint32_t> m_equipmentIds;
  WriterTable<std::uint32_t> m_verticalOffsetTargetIds;
  WriterTable<std::uint32_t> m_horizontalOffsetTargetIds;
  /// Key-in records to the vertical source of their point.
  WriterTable<std::uint32_t> m_keyinVerticalSources;
  /// Point metadata to the methods of its last PointRecord.
  WriterTable<PointMethodTexts> m_pointMethodsByMetadata;
  /// GNSS receiver records (0 included) to the equipment last written for them.
  WriterTable<GnssEquipmentEntry> m_gnssEquipmentByInstrument;
  WriterTable<std::uint32_t> m_gnssBaseIds;
  WriterTable<RecordNumberList> m_notesByRecord;
  WriterTable<CStationSetupIds> m_stationEntries;
  /// Point metadata to the PointRecord that carries the point's position.
  WriterTable<std::uint32_t> m_recordExchangeIds;
  /// The horizontal source of a point to its feature records.
  WriterTable<RecordNumberList> m_featuresByObservation;
  WriterTable<RecordNumberList> m_featuresByRepetitionObservation;
  /// Projection records to the calibration residuals that name them.
  WriterTable<std::uint32_t> m_calibrationResidualsByRecord;
  WriterTable<std::uint32_t> m_levelLoopIds;
  /// Keyed by the exchange id of a LevelLoopOpenRecord.
  WriterTable<std::uint32_t> m_loopBacksightIds;
  WriterTable<std::uint32_t> m_reducedLevelIds;
};

}  // namespace converter
