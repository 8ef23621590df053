#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QStringList>

#include "corvane/document/existing_points.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "jobfile/records/projection_record.h"

// DC data files: lines of fixed-column records from older data collectors, with points and a coordinate system.
// Numbers are as the file gives them, in its own units; a blank number is unset.

namespace corvane {

/// The grid files of a datum of the coordinate-system database.
struct DatumGridFiles {
  QString latitude;
  QString longitude;
  QString vertical;
};

// The records that a conversion reads, each as its line holds it.

/// "00": the program version and the units of the records that follow.
struct DcHeaderRecord {
  QString version;
  /// False for a line too short to hold the unit flags.
  bool hasUnits = false;
  QChar angleUnit;
  QChar distanceUnit;
  QChar coordinateOrder;
};

/// "49": a datum by its shift, rotations and scale.
struct DcDatumTransformationRecord {
  QChar kind;
  double rotateX = 0;
  double rotateY = 0;
  double rotateZ = 0;
  double translateX = 0;
  double translateY = 0;
  double translateZ = 0;
  double scalePpm = 0;
};

/// "50": the horizontal adjustment of a site.
struct DcHorizontalAdjustmentRecord {
  double originNorth = 0;
  double originEast = 0;
  double translationNorth = 0;
  double translationEast = 0;
  double rotation = 0;
  double scale = 0;
};

/// "64" and the first part of "D0": a projection by its kind and parameters.
struct DcProjectionRecord {
  QChar kind;
  double originLatitude = 0;
  double originLongitude = 0;
  double originHeight = 0;
  double falseNorth = 0;
  double falseEast = 0;
  double originElevation = 0;
  double scaleFactor = 0;
  double orientationOne = 0;
  double orientationTwo = 0;
};

/// "D0": a projection with its options and grid files.
struct DcExtendedProjectionRecord : DcProjectionRecord {
  QChar originCentre;
  QChar azimuthFormat;
  QChar rectify;
  QChar area;
  QString gridFileOne;
  QString gridFileTwo;
};

/// "65".
struct DcEllipsoidRecord {
  double semiMajorAxis = 0;
  double inverseFlattening = 0;
};

/// "66", "68" and "69": a point by latitude, longitude and height, or by its two grid coordinates and elevation.
struct DcPointRecord {
  QString name;
  double first = 0;
  double second = 0;
  double height = 0;
  QString description;
  QChar pointClass;
};

/// "74": a datum of the coordinate-system database, by its name.
struct DcDatumGridRecord {
  QString datumName;
};

/// "78" and "D4".
struct DcProjectionModeRecord {
  int mode = 1;
  QChar option;
};

/// "81": the vertical adjustment of a site, or none, and the geoid.
struct DcVerticalAdjustmentRecord {
  bool isAdjusted = false;
  double originNorth = 0;
  double originEast = 0;
  double constant = 0;
  double slopeNorth = 0;
  double slopeEast = 0;
  QString geoidName;
};

/// "C8": a coordinate system of the database, by the names of its zone group, zone and datum.
struct DcCoordinateSystemNameRecord {
  QChar option;
  QString zoneGroupName;
  QString zoneName;
  QString datumName;
};

/// "D5": the ground coordinates of a project.
struct DcGroundScaleRecord {
  double latitude = 0;
  double longitude = 0;
  double height = 0;
  double scale = 0;
  double falseNorthOffset = 0;
  double falseEastOffset = 0;
};

/// "D8".
struct DcGridFileRecord {
  QString fileName;
};

/// A DC file, read a line at a time, and the readers of its records. The file is 8-bit text of the code page, or
/// text that an editor saved with its mark as UTF-8 or UTF-16; lines end in CR LF, LF or CR alone.
class CDcFile {
 public:
  /// Reads the whole file; false when it cannot be read.
  [[nodiscard]] bool OpenForReading(const QString& path);
  /// The next line; false at the end of the file.
  [[nodiscard]] bool ReadLine(QString& line);
  /// The characters of the file, and of the lines read so far, for the progress.
  [[nodiscard]] qsizetype GetLength() const { return m_text.size(); }
  [[nodiscard]] qsizetype GetPosition() const { return m_position; }

  /// The record type of a line: its first two characters as a number of base 36; -1 for other characters.
  [[nodiscard]] static int GetRecordType(QStringView line);
  /// The place of the line's code in the table of codes; 98 for one that is not there.
  [[nodiscard]] static int GetCodeIndex(QStringView line);

  // Each takes the fields of its record from the columns of a line; fields beyond the line are blank. A number field
  // that is not wholly a number is unset, and the first such field's text goes to `badNumber` when one is given.
  [[nodiscard]] static DcHeaderRecord ParseHeaderRecord(QStringView line);
  [[nodiscard]] static DcDatumTransformationRecord ParseDatumTransformationRecord(QStringView line,
                                                                                  QString* badNumber = nullptr);
  [[nodiscard]] static DcHorizontalAdjustmentRecord ParseHorizontalAdjustmentRecord(QStringView line,
                                                                                    QString* badNumber = nullptr);
  [[nodiscard]] static DcProjectionRecord ParseProjectionRecord(QStringView line, QString* badNumber = nullptr);
  [[nodiscard]] static DcEllipsoidRecord ParseEllipsoidRecord(QStringView line, QString* badNumber = nullptr);
  /// Nothing for a line that holds no more than its type and code.
  [[nodiscard]] static std::optional<DcPointRecord> ParseGeodeticPointRecord(QStringView line,
                                                                             QString* badNumber = nullptr);
  [[nodiscard]] static std::optional<DcPointRecord> ParseShortGeodeticPointRecord(QStringView line,
                                                                                  QString* badNumber = nullptr);
  [[nodiscard]] static DcPointRecord ParseGridPointRecord(QStringView line, QString* badNumber = nullptr);
  [[nodiscard]] static DcDatumGridRecord ParseDatumGridRecord(QStringView line);
  [[nodiscard]] static DcProjectionModeRecord ParseProjectionModeRecord(QStringView line);
  [[nodiscard]] static DcVerticalAdjustmentRecord ParseVerticalAdjustmentRecord(QStringView line,
                                                                                QString* badNumber = nullptr);
  [[nodiscard]] static DcCoordinateSystemNameRecord ParseCoordinateSystemNameRecord(QStringView line);
  [[nodiscard]] static DcExtendedProjectionRecord ParseExtendedProjectionRecord(QStringView line,
                                                                                QString* badNumber = nullptr);
  [[nodiscard]] static DcGroundScaleRecord ParseGroundScaleRecord(QStringView line, QString* badNumber = nullptr);
  [[nodiscard]] static DcGridFileRecord ParseGridFileRecord(QStringView line);

 private:
  QString m_text;
  qsizetype m_position = 0;
};

/// The base of the converters that read an outside file into the points and the coordinate system of a new job.
class CConvFile {
 public:
  virtual ~CConvFile() = default;

  /// Adds the points of the file to `points` (when given) and its coordinate system to `projection`, with progress that
  /// the surveyor may cancel. The messages say what was read, and why the conversion stopped when it answers false.
  [[nodiscard]] virtual bool Convert(const QString& path, QStringList& messages,
                                     std::vector<std::unique_ptr<CTemporaryPointRecord>>* points,
                                     CSurveyFileRecordProjection& projection) = 0;
};

/// Reads a DC data file into temporary points and the job's projection record.
class CConvDcFile : public CConvFile {
 public:
  /// Finds a datum's grid files by its name; nothing for a datum that is not known.
  using DatumLookup = std::function<std::optional<DatumGridFiles>(const QString& name)>;

  /// By default the datums are looked up in the coordinate-system database.
  explicit CConvDcFile(DatumLookup lookup = {});

  /// False, without a message, also for a file that cannot be opened.
  [[nodiscard]] bool Convert(const QString& path, QStringList& messages,
                             std::vector<std::unique_ptr<CTemporaryPointRecord>>* points,
                             CSurveyFileRecordProjection& projection) override;

 private:
  DatumLookup m_lookup;
};

}  // namespace corvane
