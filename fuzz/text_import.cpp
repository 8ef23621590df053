// Delimited text files of points, as the import reads them and the text viewer shows them.
#include <algorithm>
#include <array>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "corvane/exchange/ascii_import.h"
#include "corvane/exchange/text_file_reader.h"
#include "platform/unset.h"

namespace {

constexpr char kSeparators[] = {' ', ',', '\t', ';'};
constexpr int kUnits = 3;
constexpr double kMissingElevation = -999;

QString Place(const char* name, QByteArrayView bytes) {
  const QString path = QDir::temp().filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
    std::abort();
  return path;
}

/// The first byte chooses the separator, the kind of coordinates, the unit, a header line and a missing elevation;
/// the columns are the name, the two coordinates, the height and the description, in that order.
corvane::AsciiImportOptions OptionsOf(std::uint8_t choice) {
  using enum corvane::AsciiField;
  corvane::AsciiImportOptions options;
  options.separator = QChar::fromLatin1(kSeparators[choice % std::size(kSeparators)]);
  choice /= std::size(kSeparators);
  const bool geodetic = choice % 2 != 0;
  options.coordinates = geodetic ? corvane::AsciiCoordinates::GeodeticDms : corvane::AsciiCoordinates::Grid;
  choice /= 2;
  options.fileUnit = choice % kUnits;
  choice /= kUnits;
  options.skipFirstLine = choice % 2 != 0;
  if (choice / 2 % 2 != 0) options.missingElevation = kMissingElevation;
  constexpr std::array kGrid{Name, Northing, Easting, Elevation, Description};
  constexpr std::array kGeodetic{Name, Latitude, Longitude, Height, Description};
  for (const corvane::AsciiField field : geodetic ? kGeodetic : kGrid)
    ColumnOf(options.columns, field) = ++options.columnCount;
  return options;
}

/// Every point read, as the names and numbers of a file in metres with the same separator: a number's shortest text
/// that reads back the same, and an unset one left empty. Points whose text could not stand in such a line are left
/// out, and so is any when the first read was of latitudes and longitudes.
QByteArray Rewritten(const std::vector<std::unique_ptr<corvane::CTemporaryPointRecord>>& points, QChar separator) {
  QByteArray text;
  const auto number = [](double value) { return platform::IsSet(value) ? QString::number(value, 'g', 17) : QString(); };
  // Printable ASCII only: the round trip is about lines and numbers, not about how a file's bytes are decoded.
  const auto fits = [separator](const QString& field) {
    return field == field.trimmed() && std::all_of(field.begin(), field.end(), [separator](QChar c) {
             return c >= u' ' && c <= u'~' && c != separator && c != u'"';
           });
  };
  for (const auto& point : points) {
    if (!fits(point->GetName()) || point->GetName().isEmpty() || !fits(point->GetDescription())) continue;
    const auto location = point->GetGridLocation();
    // Runs of blanks are one separator, so a blank-separated line cannot hold an empty number.
    const bool hasEmptyNumber =
        !platform::IsSet(location.x) || !platform::IsSet(location.y) || !platform::IsSet(location.z);
    if (separator == u' ' && hasEmptyNumber) continue;
    text += QStringList{point->GetName(), number(location.y), number(location.x), number(location.z),
                        point->GetDescription()}
                .join(separator)
                .toUtf8() +
            "\r\n";
  }
  return text;
}

/// The points of the rewritten file must be those that were written, to the last bit.
void CheckRoundTrip(const std::vector<std::unique_ptr<corvane::CTemporaryPointRecord>>& points,
                    const corvane::AsciiImportOptions& first) {
  corvane::AsciiImportOptions options = first;
  options.fileUnit = 0;
  options.skipFirstLine = false;
  options.missingElevation.reset();
  const QByteArray text = Rewritten(points, options.separator);
  const QString path = Place("rewritten.csv", text);
  corvane::AsciiPointReader reader(options);
  if (!reader.Open(path)) std::abort();
  std::vector<std::unique_ptr<corvane::CTemporaryPointRecord>> again;
  for (auto read = reader.ReadPoints(100); !read.empty(); read = reader.ReadPoints(100))
    for (auto& point : read) again.push_back(std::move(point));
  if (reader.BadLines() != 0 || Rewritten(again, options.separator) != text) std::abort();
}

}  // namespace

// A text file, whatever it holds, gives points or counts its lines as bad: never a crash, and never a line read twice.
// The grid points that it gives, written back as text, read back the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const corvane::AsciiImportOptions options = OptionsOf(data[0]);
  const QByteArrayView text(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const QString path = Place("fuzzed.csv", text);

  std::ignore = corvane::ScanAsciiColumns(path, options.separator, options.skipFirstLine);
  corvane::AsciiPointReader reader(options);
  if (!reader.Open(path)) std::abort();
  std::vector<std::unique_ptr<corvane::CTemporaryPointRecord>> points;
  for (auto read = reader.ReadPoints(2); !read.empty(); read = reader.ReadPoints(2))
    for (auto& point : read) points.push_back(std::move(point));
  if (reader.CharactersRead() > reader.FileLength() + 1) std::abort();
  if (options.coordinates == corvane::AsciiCoordinates::Grid) CheckRoundTrip(points, options);

  corvane::CTextFileReader viewer;
  viewer.m_headerRow = options.skipFirstLine;
  if (!viewer.ReadFile(path)) std::abort();
  return 0;
}
