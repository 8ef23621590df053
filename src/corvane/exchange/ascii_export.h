#pragma once

#include "corvane/exchange/ascii_file.h"

namespace corvane {

class CCorvaneDoc;

class CPointRecord;
class CSelection;

/// How the job's points are written to a delimited text file, one point a line.
struct AsciiExportOptions {
  QChar separator = u',';
  AsciiCoordinates coordinates = AsciiCoordinates::Grid;
  bool headerLine = false;
  AsciiColumns columns = NoAsciiColumns();
};

/// Name, then the position's three fields, then the description.
[[nodiscard]] AsciiColumns DefaultAsciiExportColumns(AsciiCoordinates coordinates);
/// Swaps the two fields when the later one is wanted first.
void PutAsciiColumnFirst(AsciiColumns& columns, AsciiField first, AsciiField second);

/// The line of one point, in the job's distance unit and decimals, with an empty field for each unset value.
[[nodiscard]] QString FormatAsciiLine(const CPointRecord& point, const AsciiExportOptions& options);

/// Whether a point of `job` that the export writes has a latitude and longitude. Without one, as in a job without a
/// coordinate system, a geodetic export would hold no coordinates at all.
[[nodiscard]] bool HasExportedGeodeticPosition(const CCorvaneDoc& job, const CSelection* selection = nullptr);

/// Writes the points of `job` in name order, or those of the selection, with progress that the surveyor may cancel.
/// The file at `path` is replaced only by a complete file (or by the lines written before a cancel), and stays as it
/// was after a failure, which the surveyor is told of. `cancelled` learns whether the surveyor stopped it.
/// A point with a coordinate off the earth, as only damage to the job makes one, is left out, and `pointsLeftOut`
/// learns its name.
[[nodiscard]] bool WriteAsciiFile(const CCorvaneDoc& job, const QString& path, const AsciiExportOptions& options,
                                  const CSelection* selection = nullptr, bool* cancelled = nullptr,
                                  QStringList* pointsLeftOut = nullptr);

}  // namespace corvane
