#pragma once

#include "corvane/namespace.h"
#include "jobfile/db_id.h"

namespace jobfile {
struct CSurveyFileRecordStationSetup;
}

namespace corvane {

class CCorvaneDoc;

/// The links between the job's records that no record keeps itself, found by walking the job's records: which setup
/// and which repetition store a reading of a set belongs to, and the points that setups and GNSS bases stand on. Made
/// with the job for the calls at hand; it writes nothing and keeps nothing of its own. Deleted records link nothing.
class JobRecordLinks {
 public:
  explicit JobRecordLinks(const CCorvaneDoc& job) : m_job(job) {}

  /// The setup that a reading of a set was observed from, through its repetition store or the resection solved from
  /// it; null when neither holds it.
  [[nodiscard]] CSurveyFileRecordStationSetup* FindSetupOfRepetitionObservation(const CDbId& observationId) const;
  /// None when no repetition store holds the reading.
  [[nodiscard]] CDbId FindRepetitionStoreOfObservation(const CDbId& observationId) const;
  /// The points that setups, or GNSS bases, stand on, each once and in the order of first use.
  [[nodiscard]] DbIdList GetOccupiedPointIds() const;
  [[nodiscard]] DbIdList GetGpsBasePointIds() const;

 private:
  const CCorvaneDoc& m_job;
};

}  // namespace corvane
