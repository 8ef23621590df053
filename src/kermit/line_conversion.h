#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "kermit/incoming_file.h"
#include "kermit/namespace.h"

// The standard variant moves files as lines of text. Plain text travels with CR LF line ends, a legacy coordinate
// file (".CR5") as one comma-separated line a point, and a plot file (".PL5") in the peer's plot syntax. The extended
// variant copies bytes and uses none of this.
namespace kermit {

enum class FileKind { Text, Coordinates, Plot };

/// By the name's extension, in any case.
[[nodiscard]] FileKind KindOfFile(const QString& name);

/// The legacy coordinate file's layout: a 38-byte header, then 45-byte point records, little-endian.
inline constexpr qsizetype kCoordinateHeaderSize = 38;
inline constexpr qsizetype kCoordinateRecordSize = 45;

struct CoordinateRecord {
  std::int32_t number = 0;
  double northing = 0;
  double easting = 0;
  double elevation = 0;
  QByteArray description;
};

/// "12,100.0000000000,200.0000000000,-99999.9999000000,PEG\n". A missing elevation is written as -99999.9999.
[[nodiscard]] QByteArray CoordinateLine(const CoordinateRecord& record);
/// Number, northing, easting and elevation, then the rest of the line as the description; nothing when a field of the
/// first four is missing. The two values that stand for a missing elevation read as unset.
[[nodiscard]] std::optional<CoordinateRecord> ReadCoordinateLine(QByteArrayView line);
[[nodiscard]] QByteArray CoordinateRecordBytes(const CoordinateRecord& record);
[[nodiscard]] std::optional<CoordinateRecord> ReadCoordinateRecord(QByteArrayView bytes);
/// The header of a received file: its short name, the largest point number, and the sequential layout.
[[nodiscard]] QByteArray CoordinateHeader(const QString& fileName, std::int32_t largestNumber);

/// Hands out the bytes of a file to send, converted for the wire, one at a time. Nothing is read ahead of need.
class FileSource {
 public:
  [[nodiscard]] bool Open(const QString& path);
  void Close();
  [[nodiscard]] bool IsOpen() const { return m_file.isOpen(); }
  [[nodiscard]] qint64 Size() const;
  [[nodiscard]] bool Failed() const { return m_failed; }

  /// The next byte, or nothing at the end of the file or after a read error (see Failed).
  [[nodiscard]] std::optional<std::uint8_t> Next();

 private:
  [[nodiscard]] bool FillLine();
  [[nodiscard]] bool FillTextLine();
  [[nodiscard]] bool FillCoordinateLine();
  [[nodiscard]] bool FillPlotLine();

  QFile m_file;
  FileKind m_kind = FileKind::Text;
  QByteArray m_line;
  qsizetype m_position = 0;
  bool m_failed = false;
};

/// Takes the decoded bytes of a received file and writes them in the local form. The file takes its name only when it
/// is closed whole.
class FileSink {
 public:
  enum class Result { Ok, BadCoordinateLine, WriteFailed };

  /// Begins the file anew, beside the path.
  [[nodiscard]] bool Create(const QString& path);
  [[nodiscard]] bool IsOpen() const { return m_incoming.IsOpen(); }
  [[nodiscard]] const QString& Path() const { return m_path; }

  [[nodiscard]] Result Write(QByteArrayView bytes);
  /// Completes a last line that lacks its line end and, for coordinates, writes the final header; then gives the file
  /// its name.
  [[nodiscard]] Result Close();
  /// For a file that did not arrive whole: what came is removed, and a file of the name stays as it was.
  void Discard();

 private:
  [[nodiscard]] Result WriteByte(char byte);
  [[nodiscard]] Result FinishLine();
  [[nodiscard]] Result FinishCoordinateLine(const QByteArray& line);

  IncomingFile m_incoming;
  QString m_path;
  FileKind m_kind = FileKind::Text;
  QByteArray m_line;
  std::int32_t m_largestNumber = 0;
  bool m_lineOpen = false;  // a text line that has not yet had its line end
};

}  // namespace kermit
