#pragma once

#include <QChar>

#include "corvane/namespace.h"

namespace corvane {

/// The layout of coordinate files that the text import and export remember in the profile. Columns count from 1.
struct AsciiValues {
  QChar delimiter = u',';
  int importUnit = 0;
  int importFormat = 0;
  bool skipFirstLine = false;
  bool importName = true;
  bool importElevation = true;
  bool importDescription = true;
  int nameColumn = 1;
  int northingColumn = 2;
  int eastingColumn = 3;
  int elevationColumn = 4;
  int descriptionColumn = 5;
  int columns = -1;  ///< -1 while not known.
  bool useMissingElevation = false;
  double missingElevationValue = -9.99e7;
  bool latitudeFirst = true;
  int exportType = 0;
};

/// The layout last used, which `RememberAsciiLayout` has read and written with the globals.
[[nodiscard]] AsciiValues& RememberedAsciiLayout();
/// Has the layout read and written with the globals.
void RememberAsciiLayout();

}  // namespace corvane
