#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QStringList>

#include "corvane/exchange/existing_points.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "jobfile/records/projection_record.h"

// DC data files: lines of fixed-column records from older data collectors, with points and a coordinate system.

namespace corvane {

/// The grid files of a datum of the coordinate-system database.
struct DatumGridFiles {
  QString latitude;
  QString longitude;
  QString vertical;
};

/// Reads a DC data file into temporary points and the job's projection record.
class CConvDcFile {
 public:
  /// Finds a datum's grid files by its name; nothing for a datum that is not known.
  using DatumLookup = std::function<std::optional<DatumGridFiles>(const QString& name)>;

  /// By default the datums are looked up in the coordinate-system database.
  explicit CConvDcFile(DatumLookup lookup = {});

  /// The record type of a line: its first two characters as a number of base 36.
  [[nodiscard]] static int GetRecordType(QStringView line);
  /// The place of the line's code in the table of codes; 98 for one that is not there.
  [[nodiscard]] static int GetCodeIndex(QStringView line);

  /// Adds the points of the file to `points` (when given) and its coordinate system to `projection`, with progress that
  /// the surveyor may cancel. The messages say what was read, and why the conversion stopped when it answers false.
  [[nodiscard]] bool Convert(const QString& path, QStringList& messages,
                             std::vector<std::unique_ptr<CTemporaryPointRecord>>* points,
                             CSurveyFileRecordProjection& projection);

 private:
  DatumLookup m_lookup;
};

}  // namespace corvane
