#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/document/existing_points.h"
#include "corvane/jobdata/point_record.h"
#include "jobfile/db_id.h"

namespace framework {
class CXMLElement;
}

namespace corvane {

class CCorvaneDoc;

class CIXLCustomImporter;

/// A point that a record gives: on the grid, or by latitude and longitude in radians, WGS84 or local.
struct CustomImportPoint {
  QString name;  ///< As the record has it, which may be no valid name.
  QString description;
  CLocation location = CLocation::InitNull();
  CoordinateKind kind = CoordinateKind::Grid;
};

/// One piece of text taken from one line of a record: fixed columns or a delimited field.
struct CIXLComponent {
  [[nodiscard]] bool Load(const framework::CXMLElement& element);

  int startColumn = 0;  ///< 0-based
  int length = 0;
  QString text;                  ///< What a rule's component must find, as written.
  int line = 1;                  ///< 1-based, within the record
  int delimitedField = 0;        ///< 1-based; 0 gives an empty text
  int impliedDecimalPlaces = 0;  ///< Kept, not applied.
  QString nullValue;
  QString suffix;
  QString prefix;
};

/// A field of a definition, or one of its rules: the components whose texts make it up.
class CIXLMatch {
 public:
  /// Fails for a rule that has been read already.
  [[nodiscard]] bool Load(const framework::CXMLElement& element, QString& error);

  [[nodiscard]] const std::vector<CIXLComponent>& Components() const { return m_components; }
  /// At least 1, so that an omitted line cannot match again for ever.
  [[nodiscard]] int GetLinesToOmit() const { return std::max(m_linesToOmit, 1); }
  [[nodiscard]] int GetMaxLine() const;

  // Reading a record (custom_import_reader.cpp). Each fails for a line that the record does not hold.

  [[nodiscard]] static std::optional<QString> ExtractComponent(const QString& line, const CIXLComponent& component,
                                                               const CIXLCustomImporter& definition);
  /// As a text: every component with its prefix and suffix. As a number: the first component alone, empty when it
  /// equals its null value.
  [[nodiscard]] std::optional<QString> GetComponentsText(const QStringList& lines, const CIXLCustomImporter& definition,
                                                         bool numberMode) const;
  [[nodiscard]] std::optional<QString> GetText(const QStringList& lines, const CIXLCustomImporter& definition) const {
    return GetComponentsText(lines, definition, /*numberMode=*/false);
  }
  /// A name: the text of the components, each without the blanks that fill its columns, with its prefix and suffix.
  [[nodiscard]] std::optional<QString> GetName(const QStringList& lines, const CIXLCustomImporter& definition) const;
  /// Unset when empty or equal to the null value.
  [[nodiscard]] std::optional<double> GetNumber(const QStringList& lines, const CIXLCustomImporter& definition) const;
  /// Radians, from decimal degrees or from degrees, minutes and seconds with their signs; unset when empty.
  [[nodiscard]] std::optional<double> GetAngle(const QStringList& lines, const CIXLCustomImporter& definition) const;
  [[nodiscard]] bool Matches(const QStringList& lines, const CIXLCustomImporter& definition) const;

 private:
  [[nodiscard]] std::optional<QString> JoinedText(const QStringList& lines, const CIXLCustomImporter& definition,
                                                  bool trimmedParts) const;

  std::vector<CIXLComponent> m_components;
  int m_linesToOmit = 1;
};

/// The fields that a definition may give, in the order of its slots.
enum class IxlField {
  PointName,
  Northing,
  Easting,
  Elevation,
  Wgs84Latitude,
  Wgs84Longitude,
  Wgs84Height,
  LocalLatitude,
  LocalLongitude,
  LocalHeight,
  LineName,
  StartPointName,
  EndPointName,
  Azimuth,
  Distance,
  StartStation,
  StationInterval,
  Code,
  Note,
  Description1,
  Description2,
  DefaultDataLineMatch,
};
inline constexpr std::size_t kIxlFieldCount = 22;

enum class IxlFormat { Fixed = 0, CommaDelimited = 1, Delimited = 2 };
enum class IxlEntity { Point = 0, Line = 1 };

/// A user's description of a text file of points or lines: an ".ixl" file of the program's "IXL" folder.
class CIXLCustomImporter {
 public:
  /// The error text says why a definition is refused.
  [[nodiscard]] bool LoadDefinition(const QString& path, QString& error);
  void Reset() { *this = CIXLCustomImporter(); }

  [[nodiscard]] const QString& GetDefinitionPath() const { return m_path; }
  [[nodiscard]] const QStringList& GetFileSpecification() const { return m_fileSpecification; }
  [[nodiscard]] IxlEntity GetEntityType() const { return m_entity; }
  [[nodiscard]] IxlFormat GetFormatType() const { return m_format; }
  [[nodiscard]] bool UsesDecimalComma() const { return m_decimalComma; }
  [[nodiscard]] bool HasDmsAngles() const { return m_dmsAngles; }
  [[nodiscard]] int GetHeaderLinesToSkip() const { return m_headerLines; }
  /// The separator of a delimited line.
  [[nodiscard]] QString GetDelimiter() const;
  [[nodiscard]] const CIXLMatch* Field(IxlField field) const { return m_fields[static_cast<std::size_t>(field)].get(); }
  /// The largest line that a data field reads, at least 1.
  [[nodiscard]] int GetLinesPerRecord() const;

  /// Reads the file into `job`, onto the layer, with progress that the surveyor may cancel, and gives the lines
  /// of the summary. Nothing when the file cannot be read, which the surveyor is told of (custom_import_run.cpp).
  [[nodiscard]] std::optional<QStringList> Import(CCorvaneDoc& job, const QString& path, const CDbId& layer,
                                                  const AskAboutExistingPoint& ask) const;

  // Recognising records (custom_import_reader.cpp).

  [[nodiscard]] std::optional<int> GetOmitCount(const QStringList& lines) const;
  [[nodiscard]] bool IsDataLine(const QStringList& lines, const QStringList& window, bool pending) const;
  /// Nothing when the record does not make a point.
  [[nodiscard]] std::optional<CustomImportPoint> BuildPoint(const QStringList& lines) const;

 private:
  [[nodiscard]] bool LoadFields(const framework::CXMLElement& fields, QString& error);
  [[nodiscard]] bool CheckFields(QString& error) const;

  IxlFormat m_format = IxlFormat::CommaDelimited;
  IxlEntity m_entity = IxlEntity::Point;
  bool m_decimalComma = false;
  QString m_delimiter = QStringLiteral(",");
  QStringList m_fileSpecification;
  int m_headerLines = 0;
  bool m_dmsAngles = true;
  QString m_path;
  std::vector<CIXLMatch> m_matchRules;
  std::vector<CIXLMatch> m_omitRules;
  std::array<std::shared_ptr<const CIXLMatch>, kIxlFieldCount> m_fields;
};

/// Reads the records of one file by a definition, a window of lines at a time.
class CustomRecordReader {
 public:
  /// The lines after the definition's header lines.
  CustomRecordReader(const CIXLCustomImporter& definition, QStringList lines);

  /// Nothing at the end of the lines.
  [[nodiscard]] std::optional<CustomImportPoint> ReadNextPointRecord();
  /// Reads up to the next record that `build` makes a line of, which it keeps; false at the end of the lines.
  [[nodiscard]] bool ReadNextLineRecord(const std::function<bool(const QStringList& lines)>& build);

  [[nodiscard]] int FailedRecords() const { return m_failed; }
  [[nodiscard]] qsizetype CharactersRead() const { return m_charactersRead; }

 private:
  /// The reading that points and lines share. A line record keeps a default data line at the head of its window, and
  /// takes its whole window with it.
  [[nodiscard]] bool ReadNextRecord(IxlEntity entity, const std::function<bool(const QStringList& lines)>& build);
  [[nodiscard]] bool ReadLine();
  [[nodiscard]] bool HasTooFewLines() const;
  /// Ends the reading; false, as at the end of the lines.
  [[nodiscard]] bool End();
  [[nodiscard]] QStringList RecordLines() const;
  void DropFirstLine();

  const CIXLCustomImporter& m_definition;
  QStringList m_lines;
  qsizetype m_next = 0;
  QStringList m_window;
  int m_linesPerRecord;
  bool m_pending = false;
  QString m_pendingLine;
  int m_failed = 0;
  /// Whether a record was made, or tried, from the lines so far.
  bool m_anyRecord = false;
  qsizetype m_charactersRead = 0;
};

/// The definitions of the folder that load, in the order of the folder's entries.
[[nodiscard]] std::vector<CIXLCustomImporter> LoadImportDefinitions(const QString& folder);
/// A negative index gives the first.
[[nodiscard]] const CIXLCustomImporter* GetImportDefinitionAt(const std::vector<CIXLCustomImporter>& definitions,
                                                              int index);

}  // namespace corvane
