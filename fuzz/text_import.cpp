// Delimited text files of points, as the import reads them and the text viewer shows them.
#include <array>

#include <QDir>
#include <QFile>

#include "corvane/exchange/ascii_import.h"
#include "corvane/exchange/text_file_reader.h"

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

}  // namespace

// A text file, whatever it holds, gives points or counts its lines as bad: never a crash, and never a line read twice.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const corvane::AsciiImportOptions options = OptionsOf(data[0]);
  const QByteArrayView text(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const QString path = Place("fuzzed.csv", text);

  std::ignore = corvane::ScanAsciiColumns(path, options.separator, options.skipFirstLine);
  corvane::AsciiPointReader reader(options);
  if (!reader.Open(path)) std::abort();
  while (!reader.ReadPoints(2).empty()) {
  }
  if (reader.CharactersRead() > reader.FileLength() + 1) std::abort();

  corvane::CTextFileReader viewer;
  viewer.m_headerRow = options.skipFirstLine;
  if (!viewer.ReadFile(path)) std::abort();
  return 0;
}
