#pragma once

#include <vector>

#include <QString>

#include "corvane/document/point_derivation.h"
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

/// The name of the point that a GNSS record stands for: a base's point or an observation's, also through a stake
/// that was measured by GNSS. `kind` is told which of the two it is. Empty for any other record.
[[nodiscard]] QString GetRecordPointName(const CCorvaneDoc& document, const CDbId& id, QString& kind);
/// Appends each point of `source` that `target` does not hold yet.
void AppendUniquePoints(PointList& target, const PointList& source);
/// The points that move with the ticked bases: those measured from them and every point computed from those.
[[nodiscard]] PointList CollectBaseAffectedPoints(const CCorvaneDoc& document, const CRecordSelectionList& selection);

/// The question before a rover's antenna changes, naming each ticked point that others are computed from.
[[nodiscard]] QString BuildRoverAntennaChangeText(const CCorvaneDoc& document, const CRecordSelectionList& selection);
/// The question before a base's antenna changes, naming the ticked points and those that move with them.
[[nodiscard]] QString BuildBaseAntennaChangeText(const CCorvaneDoc& document, const CRecordSelectionList& selection,
                                                 PointList affected);
/// Ask those questions; true to go on.
[[nodiscard]] bool ConfirmRoverAntennaChange(const CCorvaneDoc& document, const CRecordSelectionList& selection);
[[nodiscard]] bool ConfirmBaseAntennaChange(const CCorvaneDoc& document, const CRecordSelectionList& selection,
                                            const PointList& affected);

struct AntennaChangeResult {
  bool stored = false;  ///< the antenna itself
  int failed = 0;       ///< records that could not be pointed to the new antenna
};

/// Stores the change for the ticked records: as a new version of the antenna when all are ticked, else as a new
/// antenna to which the ticked observations and bases are pointed. Recomputes the job when anything was stored.
AntennaChangeResult StoreAntennaChange(CCorvaneDoc& document, const CSurveyFileRecordGpsAntenna& record,
                                       const AntennaValues& values, const CRecordSelectionList& selection);

}  // namespace corvane
