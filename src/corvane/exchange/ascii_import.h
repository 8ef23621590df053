#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <QStringList>

#include "corvane/document/existing_points.h"
#include "corvane/exchange/ascii_file.h"
#include "corvane/jobdata/temporary_point_record.h"

namespace corvane {

class CCorvaneDoc;

/// The least and the greatest number that one column of the file's first lines holds; empty where it holds none.
struct AsciiNumberSpan {
  double least = std::numeric_limits<double>::infinity();
  double most = -std::numeric_limits<double>::infinity();
  /// Every number taken, a few lines' worth.
  std::vector<double> numbers;

  [[nodiscard]] bool IsEmpty() const { return least > most; }
  void Take(double number) {
    least = std::min(least, number);
    most = std::max(most, number);
    numbers.push_back(number);
  }
  /// The middle number, which one odd line among those taken does not move far; none while empty.
  [[nodiscard]] double Median() const {
    std::vector<double> sorted = numbers;
    const auto middle = sorted.begin() + std::ssize(sorted) / 2;
    std::ranges::nth_element(sorted, middle);
    return *middle;
  }
  /// How far the number lies outside the span; 0 within it.
  [[nodiscard]] double DistanceTo(double number) const {
    return number < least ? least - number : number > most ? number - most : 0;
  }
};

/// How a delimited text file of points is read. Columns are 1-based; lengths come in the file's unit.
struct AsciiImportOptions {
  QChar separator = u',';
  int fileUnit = 0;  ///< 0 metres, 1 international feet, 2 US survey feet
  AsciiCoordinates coordinates = AsciiCoordinates::Grid;
  AsciiColumns columns = NoAsciiColumns();
  int columnCount = 0;
  /// The columns that most of the file's first lines fill, past which a line may be one that a thousands separator
  /// parted; 0 takes `columnCount`.
  int usualColumnCount = 0;
  /// Whether every one of the file's first lines holds text, not a number, in each column: a line of no more columns
  /// than those lines that puts a number there only as read unjoined at a thousands separator was parted there.
  std::vector<bool> textColumns;
  /// The numbers of each column of the file's first lines. Such a line, as it stands, is parted at a thousands
  /// separator only where its number joined lies nearer them than its first part does: "500,500" is no 500,500 in a
  /// file of norths near 500.
  std::vector<AsciiNumberSpan> columnSpans;
  bool skipFirstLine = false;
  /// Elevations below this are missing; a geodetic height below it spoils its line.
  std::optional<double> missingElevation;
  /// Points are named from this on, in place of a name column.
  bool automaticNames = false;
  QString startName;
};

/// The columns of the first lines, and whether each held only numbers.
struct AsciiColumnScan {
  int count = 0;
  std::vector<bool> numeric;
  /// The columns that most of those lines fill, the more of two counts that are as common.
  int usual = 0;
  /// Whether each column held text, never a number, on those of the lines that fill it.
  std::vector<bool> textOnly;
  /// The numbers that each column held on those lines.
  std::vector<AsciiNumberSpan> spans;
};

inline constexpr int kMostAsciiColumns = 255;

/// Nothing when the file cannot be read.
[[nodiscard]] std::optional<AsciiColumnScan> ScanAsciiColumns(const QString& path, QChar separator, bool skipFirst);

/// The fields of one line, as the file's separator divides them; a blank separator takes runs of blanks as one.
[[nodiscard]] QStringList SplitAsciiLine(const QString& line, QChar separator);

/// The point that a line gives, or nothing for a line that counts as bad. Its fields not in the file stay unset. A
/// field of a number must be one whole: "5000abc" and "5000,5" are not cut short to 5000 but spoil the line, and the
/// first such field is handed back through `notANumber`.
[[nodiscard]] std::unique_ptr<CTemporaryPointRecord> ReadAsciiPoint(QStringView line, const AsciiImportOptions& options,
                                                                    QString* notANumber = nullptr);

/// A line that was skipped because a field of a number held something else.
struct AsciiLineWithText {
  int line;  ///< From 1, counting every line of the file.
  /// The first field of a number that held something else; empty for a line that lacks a value the import reads.
  QString field;
  int column = 0;            ///< That field's, from 1; or the column that the line leaves empty, where it has all.
  QString readAs;            ///< The heading of what the column is read as.
  bool name = false;         ///< The field is a point name that no point can have rather than a number.
  bool description = false;  ///< The field is a description holding a control character rather than a number.
  /// The columns of a line that a decimal comma or a thousands separator in a file parted by commas shifts; 0 for any
  /// other line. Where such a line holds no more columns than the usual,
  /// `column` and `field` give the number that it puts where the file's first lines hold text.
  int columns = 0;
  /// The line holds a number written with a decimal comma, which parts it at `column`; `field` gives the two halves.
  bool decimalComma = false;
};

/// Reads the lines of a file one after the other, for a preview or an import.
class AsciiPointReader {
 public:
  explicit AsciiPointReader(const AsciiImportOptions& options) : m_options(options) {}

  [[nodiscard]] bool Open(const QString& path);
  /// Up to `limit` points; none once the file is read.
  [[nodiscard]] std::vector<std::unique_ptr<CTemporaryPointRecord>> ReadPoints(int limit);
  /// The same, as the points that an import stores.
  [[nodiscard]] std::vector<ImportedPoint> ReadImportedPoints(int limit);

  [[nodiscard]] int BadLines() const { return m_badLines; }
  /// The bad lines, in file order, with the first field of a number that was none.
  [[nodiscard]] const std::vector<AsciiLineWithText>& LinesWithText() const { return m_linesWithText; }
  /// Of the lines read so far, for progress.
  [[nodiscard]] qsizetype CharactersRead() const { return m_charactersRead; }
  [[nodiscard]] qsizetype FileLength() const { return m_text.size(); }

 private:
  template <typename Point, typename MakePoint>
  std::vector<Point> ReadLines(int limit, MakePoint makePoint);

  const AsciiImportOptions& m_options;
  QString m_text;
  qsizetype m_position = 0;
  bool m_firstLineSkipped = false;
  int m_badLines = 0;
  int m_lineNumber = 0;
  std::vector<AsciiLineWithText> m_linesWithText;
  qsizetype m_charactersRead = 0;
};

/// Whether an imported point is where the job's point of that name already is.
[[nodiscard]] bool IsSameAsciiPoint(const CPointRecord& existing, const CPointRecord& imported, bool geodetic);

/// Reads the file into `job`, onto the layer, with progress that the surveyor may cancel. False when the file
/// cannot be read or what was stored could not be written; a cancel or a failed store ends the import with the points
/// stored so far.
[[nodiscard]] bool ImportAsciiPoints(CCorvaneDoc& job, const QString& path, const AsciiImportOptions& options,
                                     const CDbId& layer, const AskAboutExistingPoint& ask, ImportCounts& counts);

}  // namespace corvane
