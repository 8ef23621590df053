#pragma once

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "converter/cvqwf.h"
#include "converter/library/conversion_output.h"
#include "converter/library/progress_report.h"
#include "converter/namespace.h"
#include "converter/reader/new_job_file.h"
#include "jobfile/records/projection_record.h"
#include "platform/text/numbers.h"
#include "roadfmt/lnx_importer.h"

namespace jobfile {
struct CSurveyFileRecordKeyinPoint;
}

namespace converter {

/// The converter's table of the points that it has written to the new job: name to point metadata record.
using PointNameTable = LnxPointIndex;

/// Reads an exchange-XML job into a new job file, or into its records for a caller that keeps them: a version note, the
/// job's layer and the control layer, the units and the coordinate system, every reduced point, the road files that
/// came with it and the calibration point pairs. The field book with the raw observations is not read. Every problem is
/// a line in the caller's message list; a conversion that fails leaves no job file behind.
class CSurveyFileWriter {
 public:
  CSurveyFileWriter(QStringList& messages, ConvertProgressCallback progress);
  CSurveyFileWriter(const CSurveyFileWriter&) = delete;
  CSurveyFileWriter& operator=(const CSurveyFileWriter&) = delete;
  /// Deletes the job file of a conversion that did not succeed, which leaves what was at the output path as it was.
  virtual ~CSurveyFileWriter();

  /// Once per reader, this or Read.
  [[nodiscard]] bool Convert(const QString& inputPath, const QString& outputPath);
  /// As Convert, but hands the new job's records to `receiver` a block at a time rather than writing a file.
  [[nodiscard]] bool Read(const QString& inputPath, NewJobFile::Receiver receiver);

 private:
  using Element = pugi::xml_node;

  /// Reads the exchange-XML job into the records of the new job.
  [[nodiscard]] bool ReadJob(const QString& inputPath);

  [[nodiscard]] bool WriteVersionNote();
  [[nodiscard]] bool WriteJobLayer(const QString& inputPath);
  [[nodiscard]] bool WriteControlLayer();
  [[nodiscard]] bool Write(CSurveyFileRecord& record);
  /// As Write, and says so when the record cannot be written.
  [[nodiscard]] bool WriteOrSay(CSurveyFileRecord& record);
  [[nodiscard]] bool Fail(const QString& message);

  // The display settings, the time zone and the coordinate system.
  [[nodiscard]] bool ReadEnvironment(const Element& root);
  [[nodiscard]] bool ReadUnits(const Element& environment);
  [[nodiscard]] bool ReadCoordinateSystem(const Element& environment);
  [[nodiscard]] bool ReadEllipsoid(const Element& ellipsoid, CSurveyFileRecordProjection& projection);
  [[nodiscard]] bool ReadProjection(const Element& element, CSurveyFileRecordProjection& projection);
  [[nodiscard]] bool ReadLocalSite(const Element& site, CSurveyFileRecordProjection& projection);
  [[nodiscard]] bool ReadDatum(const Element& datum, CSurveyFileRecordProjection& projection);
  [[nodiscard]] bool ReadHorizontalAdjustment(const Element& adjustment, CSurveyFileRecordProjection& projection);
  [[nodiscard]] bool ReadVerticalAdjustment(const Element& adjustment, CSurveyFileRecordProjection& projection);

  // The points.
  [[nodiscard]] bool ReadReductions(const Element& root);
  [[nodiscard]] bool ReadReductionPoint(const Element& point);
  /// Tells, in the order of the file, of each point converted under a name that a point before it had.
  void TellOfRepeatedNames();
  struct CoordinateElement {
    const char* name;
    const char* missing;  ///< The message when there is no such element.
    platform::NumberRange range{};
  };
  using CoordinateElements = std::array<CoordinateElement, 3>;
  using Coordinates = std::array<double, 3>;
  /// The three coordinates of the point: each element must be there, and be empty or a number in its range.
  [[nodiscard]] bool ReadCoordinates(const Element& parent, const CoordinateElements& elements, const QString& point,
                                     Coordinates& values);
  [[nodiscard]] bool ReadGridCoordinates(const Element& grid, const QString& point, CSurveyFileRecordKeyinPoint& keyin);
  /// In degrees in the file.
  [[nodiscard]] bool ReadGeodeticCoordinates(const Element& geodetic, const QString& point,
                                             CSurveyFileRecordKeyinPoint& keyin);
  [[nodiscard]] bool ReadCalibrationPointPairs(const Element& root);
  [[nodiscard]] bool ReadCalibrationPointPair(const Element& pair);

  // The road files.
  [[nodiscard]] bool ReadAssociatedFiles(const Element& root, const QString& inputFolder);
  [[nodiscard]] bool ReadAssociatedFileList(const Element& jobLineFiles, const QString& inputFolder);
  [[nodiscard]] std::unique_ptr<CSurveyFileRecord> ReadLnxFile(const QString& path);

  /// False when the caller cancels. `countsAsDone` moves the percentage on by one point.
  [[nodiscard]] bool ReportProgress(int stage, bool countsAsDone);

  QStringList& m_messages;
  ProgressReport m_progress;
  NewJobFile m_file;
  QString m_outputPath;
  /// Removes the job file, once the destructor has closed it, unless it took the output path's place.
  std::optional<ConversionOutput> m_output;
  CDbId m_jobLayer;
  CDbId m_controlLayer;
  CSurveyFileRecordProjection m_projection;
  PointNameTable m_pointNames;
  /// Every point converted, also where no table is kept, by the hash of its name, to tell of a name that comes twice
  /// once all are read. The name itself is read again from the element only where hashes agree, which spares a job of
  /// many points a copy of each name kept to the end.
  struct ConvertedPoint {
    std::size_t nameHash;
    std::uint32_t order;
    Element point;
  };
  std::vector<ConvertedPoint> m_convertedPoints;
  bool m_keepsPointNames = true;
  int m_pointsTotal = 0;
  int m_pointsDone = 0;
};

}  // namespace converter
