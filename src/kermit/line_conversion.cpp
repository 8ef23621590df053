#include "kermit/line_conversion.h"

#include <QFileInfo>

#include "kermit/plot_lines.h"
#include "platform/files/bytes.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"

namespace kermit {
namespace {

constexpr double kWireNoElevation = -99999.9999;
/// What older peers write for a missing elevation.
constexpr double kShortNoElevation = -99999.99;
constexpr int kWireDecimals = 10;
constexpr qsizetype kDescriptionSize = 17;
constexpr qsizetype kShortNameSize = 10;
constexpr qsizetype kShortNameLength = 8;
constexpr qsizetype kHeaderPadding = 20;
constexpr std::int32_t kSequentialLayout = -1;
/// A received coordinate line longer than this is not a point.
constexpr qsizetype kLongestCoordinateLine = 511;
constexpr qsizetype kLongestPlotLine = 79;
constexpr std::int64_t kLowestPointNumber = 1;

QByteArray Number(double value) {
  return QByteArray::number(value, 'f', kWireDecimals);
}

}  // namespace

FileKind KindOfFile(const QString& name) {
  if (name.endsWith(QLatin1String(".CR5"), Qt::CaseInsensitive)) return FileKind::Coordinates;
  if (name.endsWith(QLatin1String(".PL5"), Qt::CaseInsensitive)) return FileKind::Plot;
  return FileKind::Text;
}

QByteArray CoordinateLine(const CoordinateRecord& record) {
  const double elevation = record.elevation < kWireNoElevation ? kWireNoElevation : record.elevation;
  return QByteArray::number(record.number) + ',' + Number(record.northing) + ',' + Number(record.easting) + ',' +
         Number(elevation) + ',' + record.description + '\n';
}

std::optional<CoordinateRecord> ReadCoordinateLine(QByteArrayView line) {
  const QString text = QString::fromLatin1(line);
  QStringView rest(text);
  CoordinateRecord record;

  // A record numbered 0 or below is a deleted point in the file, which no peer sends: stored, the point would be lost
  // without a word. Such a number is a line damaged on the way, "10" that lost its first digit.
  const auto number = platform::ReadLeadingInteger(rest);
  if (!number || number->value > std::numeric_limits<std::int32_t>::max() || number->value < kLowestPointNumber) {
    return std::nullopt;
  }
  record.number = static_cast<std::int32_t>(number->value);
  rest = rest.sliced(number->length);

  for (double* value : {&record.northing, &record.easting, &record.elevation}) {
    if (!rest.startsWith(u',')) return std::nullopt;
    rest = rest.sliced(1);
    const auto read = platform::ReadLeadingDouble(rest);
    if (!read) return std::nullopt;
    *value = read->value;
    rest = rest.sliced(read->length);
  }
  // The elevation ends the line or comes before the description: anything else beside it is a line damaged on the
  // way, whose description and the rest of whose elevation would be lost. A peer that pads its numbers leaves blanks
  // after the elevation, which are no damage.
  while (rest.startsWith(u' ') || rest.startsWith(u'\t')) rest = rest.sliced(1);
  if (!rest.isEmpty() && !rest.startsWith(u',') && !rest.startsWith(u'\r') && !rest.startsWith(u'\n'))
    return std::nullopt;
  if (record.elevation == kShortNoElevation || record.elevation == kWireNoElevation)
    record.elevation = platform::kUnset;

  if (rest.startsWith(u',')) {
    QStringView description = rest.sliced(1);
    const qsizetype end =
        std::ranges::find_if(description, [](QChar c) { return c == u'\r' || c == u'\n'; }) - description.begin();
    description = description.first(end);
    record.description = description.toLatin1().left(kDescriptionSize - 1);
  }
  return record;
}

QByteArray CoordinateRecordBytes(const CoordinateRecord& record) {
  platform::ByteWriter writer;
  writer.Write<std::int32_t>(record.number);
  writer.Write<double>(record.northing);
  writer.Write<double>(record.easting);
  writer.Write<double>(record.elevation);
  writer.WritePadded(record.description.left(kDescriptionSize - 1), kDescriptionSize);
  return writer.Bytes();
}

std::optional<CoordinateRecord> ReadCoordinateRecord(QByteArrayView bytes) {
  platform::ByteReader reader(bytes);
  CoordinateRecord record;
  record.number = reader.Read<std::int32_t>();
  record.northing = reader.Read<double>();
  record.easting = reader.Read<double>();
  record.elevation = reader.Read<double>();
  const QByteArrayView description = reader.ReadBytes(kDescriptionSize);
  if (!reader.Ok()) return std::nullopt;
  const qsizetype end = description.indexOf('\0');
  record.description = (end < 0 ? description : description.first(end)).toByteArray();
  return record;
}

QByteArray CoordinateHeader(const QString& fileName, std::int32_t largestNumber) {
  platform::ByteWriter writer;
  writer.WritePadded(QFileInfo(fileName).completeBaseName().toLatin1().left(kShortNameLength), kShortNameSize);
  writer.WritePadded({}, kHeaderPadding);
  writer.Write<std::int32_t>(largestNumber);
  writer.Write<std::int32_t>(kSequentialLayout);
  return writer.Bytes();
}

bool FileSource::Open(const QString& path) {
  Close();
  m_kind = KindOfFile(path);
  m_file.setFileName(path);
  if (!m_file.open(QIODevice::ReadOnly)) return false;
  if (m_kind == FileKind::Coordinates && !m_file.seek(kCoordinateHeaderSize)) {
    m_file.close();
    return false;
  }
  return true;
}

void FileSource::Close() {
  if (m_file.isOpen()) m_file.close();
  m_line.clear();
  m_position = 0;
  m_failed = false;
}

qint64 FileSource::Size() const {
  return m_kind == FileKind::Coordinates ? 0 : m_file.size();
}

std::optional<std::uint8_t> FileSource::Next() {
  if (m_position == m_line.size() && !FillLine()) return std::nullopt;
  return static_cast<std::uint8_t>(m_line[m_position++]);
}

bool FileSource::FillLine() {
  m_line.clear();
  m_position = 0;
  if (!m_file.isOpen() || m_failed) return false;
  switch (m_kind) {
    case FileKind::Coordinates:
      return FillCoordinateLine();
    case FileKind::Plot:
      return FillPlotLine();
    case FileKind::Text:
      break;
  }
  return FillTextLine();
}

bool FileSource::FillPlotLine() {
  // A plot line is read as a text line of at most 79 characters, and one that the peer has no use for is not sent.
  while (!m_file.atEnd()) {
    QByteArray line = m_file.readLine(kLongestPlotLine + 1);
    if (line.isEmpty() && m_file.error() != QFileDevice::NoError) {
      m_failed = true;
      return false;
    }
    if (line.endsWith("\r\n")) line.remove(line.size() - 2, 1);
    line = PlotToRemote(line);
    if (line.isEmpty()) continue;
    if (line.endsWith('\n')) line.insert(line.size() - 1, '\r');
    m_line = line;
    return true;
  }
  return false;
}

bool FileSource::FillTextLine() {
  // Every line end, CR LF, LF or a lone CR, travels as CR LF.
  char byte = 0;
  while (m_file.getChar(&byte)) {
    if (byte == '\r') {
      char next = 0;
      if (m_file.getChar(&next) && next != '\n') m_file.ungetChar(next);
      m_line.append("\r\n");
      return true;
    }
    if (byte == '\n') {
      m_line.append("\r\n");
      return true;
    }
    m_line.append(byte);
  }
  if (m_file.error() != QFileDevice::NoError) m_failed = true;
  return !m_line.isEmpty() && !m_failed;
}

bool FileSource::FillCoordinateLine() {
  // Records numbered 0 or below are deleted points, and stay at home.
  while (true) {
    const QByteArray bytes = m_file.read(kCoordinateRecordSize);
    if (bytes.size() < kCoordinateRecordSize) {
      if (m_file.error() != QFileDevice::NoError) m_failed = true;
      return false;
    }
    const auto record = ReadCoordinateRecord(bytes);
    if (record && record->number > 0) {
      m_line = CoordinateLine(*record);
      m_line.replace("\n", "\r\n");
      return true;
    }
  }
}

bool FileSink::Create(const QString& path) {
  m_path = path;
  m_kind = KindOfFile(path);
  m_line.clear();
  m_lineOpen = false;
  m_largestNumber = 0;
  if (!m_incoming.Create(path)) return false;
  if (m_kind == FileKind::Coordinates &&
      m_incoming.Writing().write(CoordinateHeader(path, 1)) != kCoordinateHeaderSize) {
    Discard();
    return false;
  }
  return true;
}

FileSink::Result FileSink::Write(QByteArrayView bytes) {
  for (const char byte : bytes) {
    if (const Result result = WriteByte(byte); result != Result::Ok) return result;
  }
  return Result::Ok;
}

FileSink::Result FileSink::WriteByte(char byte) {
  if (byte == '\r') return Result::Ok;
  if (m_kind == FileKind::Text) {
    m_lineOpen = byte != '\n';
    return m_incoming.Writing().putChar(byte) ? Result::Ok : Result::WriteFailed;
  }
  m_line.append(byte);
  if (byte == '\n') return FinishLine();
  if (m_line.size() <= kLongestCoordinateLine) return Result::Ok;
  // No point or plot command is that long; a plot line is taken as it stands.
  return m_kind == FileKind::Plot ? FinishLine() : Result::BadCoordinateLine;
}

FileSink::Result FileSink::FinishLine() {
  const QByteArray line = std::exchange(m_line, {});
  if (m_kind == FileKind::Coordinates) return FinishCoordinateLine(line);
  const QByteArray local = PlotToLocal(line);
  return m_incoming.Writing().write(local) == local.size() ? Result::Ok : Result::WriteFailed;
}

FileSink::Result FileSink::FinishCoordinateLine(const QByteArray& line) {
  const auto record = ReadCoordinateLine(line);
  if (!record) return Result::BadCoordinateLine;
  if (m_incoming.Writing().write(CoordinateRecordBytes(*record)) != kCoordinateRecordSize) return Result::WriteFailed;
  m_largestNumber = std::max(m_largestNumber, record->number);
  return Result::Ok;
}

FileSink::Result FileSink::Close() {
  if (!m_incoming.IsOpen()) return Result::Ok;
  QFile& file = m_incoming.Writing();
  Result result = Result::Ok;
  if (m_kind == FileKind::Text && m_lineOpen) result = WriteByte('\n');
  if (m_kind == FileKind::Plot && !m_line.isEmpty()) result = WriteByte('\n');
  if (m_kind == FileKind::Coordinates) {
    if (!m_line.trimmed().isEmpty()) result = FinishLine();
    if (result == Result::Ok &&
        (!file.seek(0) || file.write(CoordinateHeader(m_path, m_largestNumber)) != kCoordinateHeaderSize)) {
      result = Result::WriteFailed;
    }
  }
  // A file that could not be finished is no file of the peer's.
  if (result != Result::Ok) {
    Discard();
    return result;
  }
  return m_incoming.Keep() ? Result::Ok : Result::WriteFailed;
}

void FileSink::Discard() {
  m_incoming.Discard();
  m_line.clear();
}

}  // namespace kermit
