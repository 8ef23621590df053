#pragma once

#include <vector>

#include <QString>

#include "corvane/editors/raw_data/record_selection.h"
#include "jobfile/records/gnss_records.h"

// The correction of a stored GNSS antenna, for all the records that use it or only for some of them.
namespace corvane {

struct AntennaValues {
  double measured = kUnset;  ///< metres, as the antenna's measuring method takes it
  QString serialNumber;
  /// The mark the height was measured to, as the antenna file numbers them; -1 is the phase centre.
  int measureMethod = -1;
};

/// A mark of an antenna type to which a height can be measured.
struct AntennaMark {
  int method = -1;
  QString name;
};

/// The marks that the antenna file gives the type, phase centre first; none for a type that the file lacks.
[[nodiscard]] std::vector<AntennaMark> AntennaMarksOf(const QString& antennaType);

[[nodiscard]] AntennaValues ReadAntennaValues(const CSurveyFileRecordGpsAntenna& record);
/// A serial number that differs only in its capitals is the same.
[[nodiscard]] bool AntennaValuesDiffer(const CSurveyFileRecordGpsAntenna& record, const AntennaValues& values);
/// Whether a ticked record is a base, whose antenna moves every point measured from it.
[[nodiscard]] bool IsBaseAntennaChange(const CCorvaneDoc& document, const CRecordSelectionList& selection);

struct AntennaChangeResult {
  bool stored = false;  ///< the antenna itself
  int failed = 0;       ///< records that could not be pointed to the new antenna
};

/// Stores the change for the ticked records: as a new version of the antenna when all are ticked, else as a new
/// antenna to which the ticked observations and bases are pointed. Recomputes the job when anything was stored.
AntennaChangeResult StoreAntennaChange(CCorvaneDoc& document, const CSurveyFileRecordGpsAntenna& record,
                                       const AntennaValues& values, const CRecordSelectionList& selection);

}  // namespace corvane
