#pragma once

#include <QString>

#include "jobfile/records/road_records.h"
#include "roadfmt/lnx_host.h"
#include "roadfmt/namespace.h"

namespace roadfmt {

/// What the writer names as the file's product; a file that names it was written by this program.
inline constexpr QLatin1StringView kLnxWriterProduct{"Corvane"};

/// Writes one road record as a road XML file in UTF-8. The file is written beside its target and put in its place only
/// when it is whole, so a failed or cancelled write leaves a file of that name as it was.
class CLnxRoadWriter {
 public:
  struct Options {
    bool compactNumbers = false;    ///< Without the zeros at the end of a fraction.
    const LnxHost* host = nullptr;  ///< With a progress display: its texts and its Cancel.
    bool exportTitle = false;       ///< Which title the progress display shows.
  };

  /// The road is borrowed and must outlive the writer. Azimuths are written from south when `southAzimuth` is set.
  CLnxRoadWriter(const CSurveyFileRecordLnxRoad& road, QString path, bool southAzimuth);
  CLnxRoadWriter(const CSurveyFileRecordLnxRoad& road, QString path, bool southAzimuth, Options options);

  /// Once. False when the file could not be written or the surveyor cancelled.
  [[nodiscard]] bool Write();

 private:
  const CSurveyFileRecordLnxRoad& m_road;
  QString m_path;
  bool m_southAzimuth;
  Options m_options;
  int m_itemsTotal = 0;
  int m_itemsWritten = 0;

  friend class LnxDocumentWriter;
};

/// An azimuth in degrees with 10 decimals, from a direction counter-clockwise from grid east; empty when unset.
[[nodiscard]] QString LnxFormatAzimuth(double direction, bool southAzimuth);

}  // namespace roadfmt
