#include "corvane/exchange/ascii_import.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <ranges>

#include <QFileInfo>
#include <QRegularExpression>
#include <QVarLengthArray>

#include "corvane/document/job_document.h"
#include "corvane/exchange/exchange_values.h"
#include "corvane/format/progress_scope.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/files/file.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

constexpr TextId kCannotOpenFile{3447};
constexpr TextId kImportTitle{2198};
constexpr TextId kImporting{1359};
constexpr TextId kLineWithText{5604};
constexpr TextId kMoreLinesWithText{5624};
constexpr TextId kLineWithoutValue{5005};
constexpr TextId kLineWithEmptyField{9451};
constexpr TextId kLineWithBadName{7978};
constexpr TextId kLineWithControlInDescription{9482};
constexpr TextId kMoreSkippedLines{5006};
constexpr TextId kLineWithMoreColumns{9783};
constexpr TextId kLineWithNumberAmongText{9961};
constexpr TextId kLineWithDecimalComma{9952};

constexpr int kScannedLines = 10;
constexpr qsizetype kFieldsOfATypicalLine = 16;
constexpr int kPointsPerBlock = 15;
constexpr qsizetype kMostLinesNamed = 5;
/// A number column's values on fewer of the first lines tell too little of where its numbers lie.
constexpr qsizetype kLinesThatShowAColumnsNumbers = 3;
constexpr QChar kDecimalComma = u',';
constexpr double kLargestLatitude = 90;
constexpr double kLargestLongitude = 180;

constexpr double kSameGeodeticTolerance = 0.003;
/// About 0.1 mm on the earth.
constexpr double kSameLatitude = 1.567889620570712e-11;
constexpr double kSameHeight = 0.001;
constexpr double kPoleLatitude = 3.141592653574114;
constexpr double kFullTurn = 2 * 3.14159265358979323846;

/// The lines of a file, with the length of each for progress.
std::optional<QString> ReadText(const QString& path) {
  const std::optional<QByteArray> bytes = ReadWholeFile(path);
  if (!bytes) {
    MessageBoxTextType(FormatResourceStringValue(kCannotOpenFile, path), MessageStyle::Error);
    return std::nullopt;
  }
  QString text = DecodeTextFile(*bytes);
  EndLinesAtLoneCarriageReturns(text);
  return text;
}

/// Whether a quoted field that closed just before `position` ends there: at the separator, a line end or the end of
/// the text (a blank separator: at any white space). A quote followed by anything else opened no quoted field.
bool EndsQuotedField(QStringView text, qsizetype position, QChar separator) {
  if (position >= text.size()) return true;
  const QChar next = text[position];
  if (separator == u' ') return next.isSpace();
  return next == separator || next == u'\n' ||
         (next == u'\r' && (position + 1 == text.size() || text[position + 1] == u'\n'));
}

/// The closing quote of a quoted field whose text starts at `position`, past doubled quotes; none when it has none.
std::optional<qsizetype> ClosingQuote(QStringView text, qsizetype position) {
  for (;;) {
    const qsizetype quote = text.indexOf(kAsciiQuote, position);
    if (quote < 0) return std::nullopt;
    if (quote + 1 < text.size() && text[quote + 1] == kAsciiQuote) {
      position = quote + 2;
      continue;
    }
    return quote;
  }
}

/// Reads a line that may hold fields in quotes, up to its first line break outside them, giving where that is. Only a
/// field that begins with a quote and whose closing quote ends it is quoted: any other field stands as it is, up to
/// the next separator or line break, so that a file without quoted fields reads as the plain splitting reads it.
/// `fields`, when given, takes the fields, quoted ones without their quotes and with doubled quotes made single.
qsizetype ReadQuotedLine(QStringView text, QChar separator, QStringList* fields) {
  const bool isBlank = separator == u' ';
  qsizetype position = 0;
  const auto skipBlanks = [&] {
    while (isBlank && position < text.size() && text[position] != u'\n' && text[position].isSpace()) ++position;
  };
  const auto passSeparator = [&] {
    if (position < text.size() && text[position] == separator) {
      ++position;
      skipBlanks();
    } else {
      skipBlanks();
    }
  };
  skipBlanks();
  while (position < text.size() && text[position] != u'\n') {
    if (text[position] == kAsciiQuote) {
      const std::optional<qsizetype> close = ClosingQuote(text, position + 1);
      if (close && EndsQuotedField(text, *close + 1, separator)) {
        if (fields) {
          fields->append(text.sliced(position + 1, *close - position - 1)
                             .toString()
                             .replace(QString(2, kAsciiQuote), QString(kAsciiQuote)));
        }
        position = *close + 1;
        if (position < text.size() && text[position] == u'\r') ++position;
        passSeparator();
        continue;
      }
    }
    qsizetype end = position;
    while (end < text.size() && text[end] != separator && text[end] != u'\n') ++end;
    if (fields) fields->append(text.sliced(position, end - position).toString());
    position = end;
    passSeparator();
  }
  return position;
}

/// Cuts the next line off the text at `position`, without its line end; nothing at the end of the text. A line break
/// inside a quoted field belongs to the line.
std::optional<QStringView> NextLine(const QString& text, QChar separator, qsizetype& position, qsizetype& length) {
  if (position >= text.size()) return std::nullopt;
  qsizetype end = text.indexOf(u'\n', position);
  if (end < 0) end = text.size();
  if (QStringView(text).sliced(position, end - position).contains(kAsciiQuote))
    end = position + ReadQuotedLine(QStringView(text).sliced(position), separator, nullptr);
  QStringView line = QStringView(text).mid(position, end - position);
  length = end - position + (end < text.size() ? 1 : 0);
  position += length;
  if (line.endsWith(u'\r')) line.chop(1);
  return line;
}

/// The values of one line as they are read.
struct PointFields {
  QString name;
  QString description;
  CLocation grid = CLocation::InitNull();
  CLocation geodetic = CLocation::InitNull();
  /// The first field of a number that held something else, its column and what the column is read as.
  QString notANumber;
  int notANumberColumn = 0;
  std::optional<AsciiField> notANumberReadAs;
  /// That field is a name that no point can have.
  bool badName = false;
  /// That field is a description holding a control character.
  bool badDescription = false;
  /// The first column that the line holds but leaves empty where a point needs a value, and what it is read as.
  int emptyColumn = 0;
  std::optional<AsciiField> emptyReadAs;
};

/// The whole field as a number, white space aside: a number followed by text is none, and its text is noted.
std::optional<double> ReadNumber(QStringView field, PointFields& point) {
  const std::optional<double> number = ReadWholeDouble(field);
  if (!number && point.notANumber.isEmpty()) point.notANumber = field.trimmed().toString();
  return number;
}

/// A coordinate, an elevation or a height: within the range of coordinates, or the unset value that files write for
/// none. One beyond is noted as a field that holds no number it can take.
std::optional<double> ReadCoordinate(QStringView field, PointFields& point) {
  const std::optional<double> number = ReadNumber(field, point);
  if (!number) return std::nullopt;
  const std::optional<double> coordinate = CoordinateOrUnset(*number);
  if (!coordinate && point.notANumber.isEmpty()) point.notANumber = field.trimmed().toString();
  return coordinate;
}

/// A northing or an easting. The value that files write for none leaves the point without a place, as an empty field
/// does, and is told as one that the field cannot hold.
std::optional<double> ReadPlanCoordinate(QStringView field, int unit, PointFields& point) {
  const std::optional<double> value = ReadCoordinate(field, point);
  if (!value) return std::nullopt;
  if (*value == kUnset) {
    if (point.notANumber.isEmpty()) point.notANumber = field.trimmed().toString();
    return std::nullopt;
  }
  return AsciiUnitToMetres(*value, unit);
}

/// An elevation or a height: empty is unset, and so is one below the surveyor's threshold for a missing elevation.
std::optional<double> ReadElevation(QStringView field, const AsciiImportOptions& options, PointFields& point) {
  const QStringView trimmed = field.trimmed();
  if (trimmed.isEmpty()) return kUnset;
  const std::optional<double> value = ReadCoordinate(trimmed, point);
  if (!value) return std::nullopt;
  if (*value == kUnset || (options.missingElevation && *value < *options.missingElevation)) return kUnset;
  return AsciiUnitToMetres(*value, options.fileUnit);
}

std::optional<double> ReadAngle(QStringView field, double largest, AsciiCoordinates coordinates, PointFields& point) {
  const std::optional<double> value = ReadNumber(field, point);
  if (!value) return std::nullopt;
  if (std::abs(*value) > largest) {
    if (point.notANumber.isEmpty()) point.notANumber = field.trimmed().toString();
    return std::nullopt;
  }
  // 45.0099 would be 45° 00' 99": a packed angle of 60 minutes or seconds and more is no angle, and is told as text.
  if (coordinates == AsciiCoordinates::GeodeticDms && !IsPackedDms(*value)) {
    if (point.notANumber.isEmpty()) point.notANumber = field.trimmed().toString();
    return std::nullopt;
  }
  const double degrees = coordinates == AsciiCoordinates::GeodeticDegrees ? *value : SignedDmsToDegrees(*value);
  // Signed, as southern latitudes and western longitudes are.
  return corvane::DegreesToRadians(degrees);
}

std::optional<AsciiField> FieldInColumn(const AsciiColumns& columns, int column) {
  const auto found = std::ranges::find(columns, column);
  if (found == columns.end()) return std::nullopt;
  return static_cast<AsciiField>(found - columns.begin());
}

/// The fields of a line, which they point into: two separators in a row give an empty field, one at the end none.
/// A blank separator takes a run of white space as one, and the line's leading and trailing white space as none.
/// A field in quotes is read whole, into `unquoted`, which must outlive the fields.
QVarLengthArray<QStringView, kFieldsOfATypicalLine> SplitAsciiFields(QStringView line, QChar separator,
                                                                     QStringList& unquoted) {
  const bool isBlank = separator == u' ';
  if (isBlank) line = line.trimmed();
  if (line.contains(kAsciiQuote)) {
    unquoted.clear();
    ReadQuotedLine(line, separator, &unquoted);
    QVarLengthArray<QStringView, kFieldsOfATypicalLine> fields;
    for (const QString& field : unquoted) fields.append(field);
    return fields;
  }
  QVarLengthArray<QStringView, kFieldsOfATypicalLine> fields;
  for (qsizetype position = 0; position < line.size();) {
    qsizetype end = line.indexOf(separator, position);
    if (end < 0) end = line.size();
    fields.append(line.sliced(position, end - position));
    position = end + 1;
    while (isBlank && position < line.size() && line[position].isSpace()) ++position;
  }
  return fields;
}

bool ReadField(AsciiField field, QStringView text, const AsciiImportOptions& options, PointFields& point) {
  const auto take = [](std::optional<double> value, double& into) {
    if (value) into = *value;
    return value.has_value();
  };
  switch (field) {
    case AsciiField::Name: {
      point.name = text.trimmed().toString().replace(u' ', u'_');
      if (IsValidPointName(point.name)) return true;
      // An empty name is a missing column; any other is named, or the line would seem to lack one.
      if (!point.name.isEmpty() && point.notANumber.isEmpty()) {
        point.notANumber = text.trimmed().toString();
        point.badName = true;
      }
      return false;
    }
    case AsciiField::Description:
      if (HoldsControlCharacter(text)) {
        if (point.notANumber.isEmpty()) {
          point.notANumber = text.toString();
          point.badDescription = true;
        }
        return false;
      }
      point.description = text.toString();
      return true;
    case AsciiField::Northing:
      return take(ReadPlanCoordinate(text, options.fileUnit, point), point.grid.y);
    case AsciiField::Easting:
      return take(ReadPlanCoordinate(text, options.fileUnit, point), point.grid.x);
    case AsciiField::Elevation:
      return take(ReadElevation(text, options, point), point.grid.z);
    case AsciiField::Latitude:
      return take(ReadAngle(text, kLargestLatitude, options.coordinates, point), point.geodetic.x);
    case AsciiField::Longitude:
      return take(ReadAngle(text, kLargestLongitude, options.coordinates, point), point.geodetic.y);
    case AsciiField::Height:
      return take(ReadElevation(text, options, point), point.geodetic.z);
  }
  return false;
}

/// The summary names the first few of them, so that the surveyor can mend the file.
QStringList DescribeLinesWithText(const std::vector<AsciiLineWithText>& lines) {
  QStringList described;
  for (const AsciiLineWithText& line : lines | std::views::take(kMostLinesNamed)) {
    if (line.decimalComma) {
      described.append(
          FormatResourceStringValue(kLineWithDecimalComma, line.line, line.column, line.column + 1, line.field));
    } else if (line.columns > 0 && line.column > 0) {
      described.append(FormatResourceStringValue(kLineWithNumberAmongText, line.line, line.field, line.column));
    } else if (line.columns > 0) {
      described.append(FormatResourceStringValue(kLineWithMoreColumns, line.line, line.columns));
    } else if (line.field.isEmpty() && line.column > 0) {
      described.append(FormatResourceStringValue(kLineWithEmptyField, line.line, line.column, line.readAs));
    } else if (line.field.isEmpty()) {
      described.append(FormatResourceStringValue(kLineWithoutValue, line.line));
    } else if (line.name) {
      described.append(FormatResourceStringValue(kLineWithBadName, line.line, line.column, line.field));
    } else if (line.description) {
      described.append(FormatResourceStringValue(kLineWithControlInDescription, line.line, line.column));
    } else {
      described.append(FormatResourceStringValue(kLineWithText, line.line, line.column, line.readAs, line.field));
    }
  }
  if (std::ssize(lines) > kMostLinesNamed) {
    const auto rest = lines | std::views::drop(kMostLinesNamed);
    const bool allWithText = std::ranges::none_of(
        rest, [](const auto& line) { return line.field.isEmpty() || line.name || line.description; });
    described.append(FormatResourceStringValue(allWithText ? kMoreLinesWithText : kMoreSkippedLines,
                                               static_cast<int>(std::ssize(lines) - kMostLinesNamed)));
  }
  return described;
}

bool MayBeMissing(std::optional<AsciiField> field) {
  return field == AsciiField::Description || field == AsciiField::Height || field == AsciiField::Elevation;
}

/// The fields up to the last that holds more than blanks: empty columns at a line's end shift nothing.
int CountFilledFields(const auto& fields) {
  const auto last = std::ranges::find_if(fields.rbegin(), fields.rend(),
                                         [](QStringView field) { return !field.trimmed().isEmpty(); });
  return static_cast<int>(std::distance(fields.begin(), last.base()));
}

bool IsNumberField(std::optional<AsciiField> field) {
  return field && *field != AsciiField::Name && *field != AsciiField::Description;
}

/// Whether a number column's field and the one after it are the two halves of a number that a thousands separator
/// parted, as "5" and "000.5" of "5,000.5". The second half is three digits; without a fraction, it could as well be a
/// value of its own in the column beyond the last one read, as an elevation of 101 followed by a code of 301.
bool IsPartedAtThousands(QStringView field, QStringView next, bool nextIsRead) {
  static const QRegularExpression kLeadingGroup(QStringLiteral(R"(^[+-]?\d{1,3}$)"));
  static const QRegularExpression kFollowingGroup(QStringLiteral(R"(^(\d{3})(\.\d*)?$)"));
  const QRegularExpressionMatch following = kFollowingGroup.match(next.trimmed());
  return kLeadingGroup.match(field.trimmed()).hasMatch() && following.hasMatch() &&
         (nextIsRead || following.hasCaptured(2));
}

/// Whether the line, read with its fields at `column` and after it joined into one number, still holds a number in each
/// number column after that one: a line whose description would then stand in its elevation's column, as
/// "1,500,500,100,CP" gives, was never parted there.
bool HoldsNumbersWhenJoinedAt(const auto& fields, int column, const AsciiImportOptions& options) {
  for (int later = column + 1; later <= options.columnCount && later < std::ssize(fields); ++later) {
    const QStringView field = fields[later].trimmed();
    if (IsNumberField(FieldInColumn(options.columns, later)) && !field.isEmpty() && !ReadLeadingDouble(field))
      return false;
  }
  return true;
}

/// The column, from 1, in which the line as it stands holds a number where the file's first lines hold only text,
/// while read with its fields at `column` and after it joined it does not; 0 where there is none. A line parted at its
/// thousands whose description is missing, or whose attributes most of the first lines have, puts its elevation in its
/// description's column.
int NumberInATextColumnUnlessJoinedAt(const auto& fields, int column, const AsciiImportOptions& options) {
  const auto isNumber = [&fields](qsizetype index) {
    return index < std::ssize(fields) && !fields[index].trimmed().isEmpty() && ReadLeadingDouble(fields[index]);
  };
  for (qsizetype index = column; index < std::ssize(fields) && index < std::ssize(options.textColumns); ++index) {
    if (options.textColumns[index] && isNumber(index) && !isNumber(index + 1)) return static_cast<int>(index) + 1;
  }
  return 0;
}

/// Whether the number that the fields at `column` and after it give joined lies nearer the file's first lines' numbers
/// of that column than the first field alone: a spreadsheet writes a control point at 500, 500 as "500,500", which in
/// a file of norths near 500 is no north of 500,500. Where the first lines hold no number there, it does.
bool JoinedLiesNearer(const auto& fields, int column, const AsciiImportOptions& options) {
  if (column > std::ssize(options.columnSpans) || options.columnSpans[column - 1].IsEmpty()) return true;
  const auto alone = ReadLeadingDouble(fields[column - 1]);
  const auto joined = ReadLeadingDouble(fields[column - 1].trimmed().toString() + fields[column].trimmed().toString());
  if (!alone || !joined) return true;
  const AsciiNumberSpan& span = options.columnSpans[column - 1];
  return span.DistanceTo(joined->value) < span.DistanceTo(alone->value);
}

/// Whether a number column's whole number and the digits after it are the two halves of a number written with a
/// decimal comma, as "5009" and "5" of "5009,5 ,2009": read as it stands, the number column after it takes the digits
/// after the comma, and those lie farther from the middle of the numbers that the file's first lines hold in that
/// column than the field after them does (the line may be one of those). A code or a description after an elevation
/// may be digits alone, so only a number column followed by another is looked at; and where both halves could be those
/// of a number parted at its thousands, that is how it is read.
bool IsPartedAtDecimalComma(const auto& fields, int column, const AsciiImportOptions& options) {
  static const QRegularExpression kWholeNumber(QStringLiteral(R"(^[+-]?\d+$)"));
  static const QRegularExpression kDigits(QStringLiteral(R"(^\d+$)"));
  const auto next = static_cast<qsizetype>(column);  // the index of the field after the column's
  if (options.separator != kDecimalComma || !IsNumberField(FieldInColumn(options.columns, column + 1)) ||
      next + 1 >= std::ssize(fields) || next >= std::ssize(options.columnSpans) ||
      std::ssize(options.columnSpans[next].numbers) < kLinesThatShowAColumnsNumbers) {
    return false;
  }
  if (!kWholeNumber.match(fields[next - 1].trimmed()).hasMatch() || !kDigits.match(fields[next].trimmed()).hasMatch() ||
      IsPartedAtThousands(fields[next - 1], fields[next], true)) {
    return false;
  }
  const auto asItStands = ReadLeadingDouble(fields[next]);
  const auto shifted = ReadLeadingDouble(fields[next + 1]);
  if (!asItStands || !shifted) return false;
  const double middle = options.columnSpans[next].Median();
  return std::abs(shifted->value - middle) < std::abs(asItStands->value - middle);
}

/// How a line is read shifted by a thousands separator or a decimal comma that parts one of its numbers.
struct Shift {
  bool isShifted = false;
  /// The column of text in which the line as it stands puts a number; 0 for a line of more columns than the usual.
  int textColumn = 0;
  /// The column whose number a decimal comma parts; 0 for a thousands separator.
  int decimalCommaColumn = 0;
};

/// A line of more columns than the file's first lines would be read shifted where a thousands separator parts one of
/// its numbers in a file parted by commas: each value after it lands in the column beyond, and "5,000.5" gives a north
/// of 5 and an east of 0.5. Any other line of more columns, as one whose description or attributes go on past the
/// columns of the first lines, is read in the columns that those lines have. A line of no more columns than the usual
/// is one whose description is missing or whose attributes the usual lines have: it is parted where, read as it
/// stands, a number lands in a column of text.
Shift ReadShift(const auto& fields, int filled, const AsciiImportOptions& options) {
  // The usual lines, not the widest of the first: one line of attributes among them would let every later line of as
  // many columns through.
  const int usual = options.usualColumnCount > 0 ? options.usualColumnCount : options.columnCount;
  if (usual <= 0) return {};
  for (int column = 1; column <= options.columnCount && column < filled; ++column) {
    // A decimal comma parts a number into a field more than the usual lines hold. A line of no more fields than they
    // hold may as well be whole numbers, as "1000,3000,100" of a local grid whose first points lie near 1000, 1000.
    if (filled > usual && IsNumberField(FieldInColumn(options.columns, column)) &&
        IsPartedAtDecimalComma(fields, column, options) && HoldsNumbersWhenJoinedAt(fields, column, options)) {
      return {.isShifted = true, .decimalCommaColumn = column};
    }
    if (!IsNumberField(FieldInColumn(options.columns, column)) ||
        !IsPartedAtThousands(fields[column - 1], fields[column], column + 1 <= options.columnCount) ||
        !HoldsNumbersWhenJoinedAt(fields, column, options)) {
      continue;
    }
    if (filled > usual) return {true, 0};
    const int textColumn = NumberInATextColumnUnlessJoinedAt(fields, column, options);
    if (textColumn > 0 && JoinedLiesNearer(fields, column, options)) return {true, textColumn};
  }
  return {};
}

/// The fields of a point that a line gives, or nothing for a line that counts as bad, whose refused field, if any,
/// goes to `refused`.
std::optional<PointFields> ReadAsciiFields(QStringView line, const AsciiImportOptions& options,
                                           AsciiLineWithText* refused) {
  const auto wanted = std::ranges::count_if(options.columns, [](int column) { return column > 0; });
  QStringList unquoted;
  const auto fields = SplitAsciiFields(line, options.separator, unquoted);
  const int filled = CountFilledFields(fields);
  if (const Shift shift = ReadShift(fields, filled, options); shift.isShifted) {
    if (refused && shift.decimalCommaColumn > 0) {
      refused->decimalComma = true;
      refused->column = shift.decimalCommaColumn;
      refused->field = fields[shift.decimalCommaColumn - 1].trimmed().toString() + u',' +
                       fields[shift.decimalCommaColumn].trimmed().toString();
    } else if (refused) {
      refused->columns = filled;
      refused->column = shift.textColumn;
      if (shift.textColumn > 0) refused->field = fields[shift.textColumn - 1].trimmed().toString();
    }
    return std::nullopt;
  }
  PointFields point;
  int found = 0;
  for (int column = 1; column <= options.columnCount && column <= fields.size() && found < wanted; ++column) {
    const std::optional<AsciiField> field = FieldInColumn(options.columns, column);
    if (!field) continue;
    const bool noneRefusedYet = point.notANumber.isEmpty();
    if (ReadField(*field, fields[column - 1], options, point)) {
      ++found;
    } else if (point.emptyColumn == 0 && fields[column - 1].trimmed().isEmpty()) {
      point.emptyColumn = column;
      point.emptyReadAs = field;
    }
    if (noneRefusedYet && !point.notANumber.isEmpty()) {
      point.notANumberColumn = column;
      point.notANumberReadAs = field;
    }
  }

  // A line may end before a last column of the description, the elevation or the height, which then stays empty.
  const bool endsEarly =
      found + 1 == wanted && MayBeMissing(FieldInColumn(options.columns, static_cast<int>(fields.size()) + 1));
  if (found != wanted && !endsEarly) {
    if (refused) {
      refused->field = point.notANumber;
      refused->column = point.notANumberColumn;
      refused->readAs = point.notANumberReadAs ? AsciiFieldHeading(*point.notANumberReadAs) : QString();
      refused->name = point.badName;
      refused->description = point.badDescription;
      if (point.notANumber.isEmpty() && point.emptyReadAs) {
        refused->column = point.emptyColumn;
        refused->readAs = AsciiFieldHeading(*point.emptyReadAs);
      }
    }
    return std::nullopt;
  }
  return point;
}

}  // namespace

QStringList SplitAsciiLine(const QString& line, QChar separator) {
  QStringList fields;
  QStringList unquoted;
  for (const QStringView field : SplitAsciiFields(line, separator, unquoted)) fields.append(field.toString());
  return fields;
}

std::optional<AsciiColumnScan> ScanAsciiColumns(const QString& path, QChar separator, bool skipFirst) {
  const std::optional<QString> text = ReadText(path);
  if (!text) return std::nullopt;
  AsciiColumnScan scan;
  qsizetype position = 0;
  qsizetype length = 0;
  std::map<int, int> linesOfFilled;
  std::vector<bool> holdsText;
  if (skipFirst) std::ignore = NextLine(*text, separator, position, length);
  for (int examined = 0; examined < kScannedLines; ++examined) {
    const std::optional<QStringView> line = NextLine(*text, separator, position, length);
    if (!line) break;
    QStringList unquoted;
    const auto fields = SplitAsciiFields(*line, separator, unquoted);
    ++linesOfFilled[CountFilledFields(fields)];
    for (qsizetype index = 0; index < fields.size() && index < kMostAsciiColumns; ++index) {
      if (index >= scan.count) {
        scan.numeric.push_back(true);
        ++scan.count;
      }
      if (index >= std::ssize(scan.textOnly)) {
        scan.textOnly.push_back(true);
        scan.spans.emplace_back();
        holdsText.push_back(false);
      }
      if (fields[index].trimmed().isEmpty()) continue;
      const auto number = ReadLeadingDouble(fields[index]);
      if (!number) {
        scan.numeric[index] = false;
        holdsText[index] = true;
      } else {
        scan.textOnly[index] = false;
        scan.spans[index].Take(number->value);
      }
    }
  }
  int mostLines = 0;
  for (const auto& [filled, lines] : linesOfFilled) {
    if (lines < mostLines) continue;
    mostLines = lines;
    scan.usual = filled;
  }
  for (std::size_t index = 0; index < scan.textOnly.size(); ++index)
    scan.textOnly[index] = scan.textOnly[index] && holdsText[index];
  return scan;
}

std::unique_ptr<CTemporaryPointRecord> ReadAsciiPoint(QStringView line, const AsciiImportOptions& options,
                                                      QString* notANumber) {
  AsciiLineWithText refused{};
  std::optional<PointFields> point = ReadAsciiFields(line, options, &refused);
  if (!point) {
    if (notANumber) *notANumber = refused.field;
    return nullptr;
  }
  auto record = std::make_unique<CTemporaryPointRecord>(point->name, point->description, point->grid, point->geodetic);
  record->SetPositionGeodetic(IsGeodetic(options.coordinates));
  return record;
}

bool AsciiPointReader::Open(const QString& path) {
  std::optional<QString> text = ReadText(path);
  if (!text) return false;
  m_text = std::move(*text);
  return true;
}

template <typename Point, typename MakePoint>
std::vector<Point> AsciiPointReader::ReadLines(int limit, MakePoint makePoint) {
  std::vector<Point> points;
  qsizetype length = 0;
  if (m_options.skipFirstLine && !m_firstLineSkipped) {
    if (NextLine(m_text, m_options.separator, m_position, length)) ++m_lineNumber;
    m_charactersRead += length;
    m_firstLineSkipped = true;
  }
  while (limit < 0 || std::cmp_less(points.size(), limit)) {
    const std::optional<QStringView> line = NextLine(m_text, m_options.separator, m_position, length);
    if (!line) break;
    // A line whose quoted field holds line breaks is named by its first, and counts as all the lines it covers.
    const int firstLine = m_lineNumber + 1;
    m_lineNumber += 1 + static_cast<int>(line->count(u'\n'));
    m_charactersRead += length;
    if (line->isEmpty()) continue;
    AsciiLineWithText refused{.line = firstLine};
    if (std::optional<PointFields> fields = ReadAsciiFields(*line, m_options, &refused)) {
      points.push_back(makePoint(std::move(*fields)));
    } else {
      ++m_badLines;
      m_linesWithText.push_back(std::move(refused));
    }
  }
  return points;
}

std::vector<std::unique_ptr<CTemporaryPointRecord>> AsciiPointReader::ReadPoints(int limit) {
  return ReadLines<std::unique_ptr<CTemporaryPointRecord>>(limit, [this](PointFields&& point) {
    auto record =
        std::make_unique<CTemporaryPointRecord>(point.name, std::move(point.description), point.grid, point.geodetic);
    record->SetPositionGeodetic(IsGeodetic(m_options.coordinates));
    return record;
  });
}

std::vector<ImportedPoint> AsciiPointReader::ReadImportedPoints(int limit) {
  const bool geodetic = IsGeodetic(m_options.coordinates);
  return ReadLines<ImportedPoint>(limit, [geodetic](PointFields&& point) {
    return ImportedPoint{std::move(point.name), std::move(point.description), geodetic ? point.geodetic : point.grid,
                         geodetic ? CoordinateKind::Geodetic : CoordinateKind::Grid};
  });
}

bool IsSameAsciiPoint(const CPointRecord& existing, const CPointRecord& imported, bool geodetic) {
  if (!geodetic) return existing.GetGridLocation().Equals(imported.GetGridLocation());
  const CLocation first = existing.GetGeodeticPosition();
  const CLocation second = imported.GetGeodeticPosition();
  if (first.HasGeodeticPosition() && second.HasGeodeticPosition()) {
    return first.IsWithinTolerance(second, kSameGeodeticTolerance);
  }
  if (std::abs(first.x - second.x) > kSameLatitude) return false;
  const double lower = std::min(first.x, second.x);
  const double longitudeTolerance =
      lower > -kPoleLatitude && lower < kPoleLatitude ? kSameLatitude * std::cos(lower) : kFullTurn;
  if (std::abs(first.y - second.y) > longitudeTolerance) return false;
  const bool firstSet = first.HasElevation();
  const bool secondSet = second.HasElevation();
  return firstSet == secondSet && (!firstSet || std::abs(first.z - second.z) <= kSameHeight);
}

bool ImportAsciiPoints(CCorvaneDoc& job, const QString& path, const AsciiImportOptions& options, const CDbId& layer,
                       const AskAboutExistingPoint& ask, ImportCounts& counts) {
  AsciiPointReader reader(options);
  if (!reader.Open(path)) return false;
  const bool geodetic = IsGeodetic(options.coordinates);

  ProgressScope progress;
  progress.SetTitle(LoadResourceString(kImportTitle));
  progress.ShowById(kImporting);

  ImportedPointStore store(job, ask, layer, options.startName);
  const auto isSame = [geodetic](const CPointRecord& existing, const ImportedPoint& point) {
    const CTemporaryPointRecord imported(point.name, point.description,
                                         geodetic ? CLocation::InitNull() : point.position,
                                         geodetic ? point.position : CLocation::InitNull());
    return IsSameAsciiPoint(existing, imported, geodetic) &&
           existing.GetDescription().compare(point.description, Qt::CaseInsensitive) == 0;
  };
  // A cancel is looked for once a block of lines rather than before each point, as each look reads the clock.
  for (bool going = true; going;) {
    const std::vector<ImportedPoint> block = reader.ReadImportedPoints(kPointsPerBlock);
    if (block.empty()) break;
    progress.SetPosition(static_cast<int>(reader.CharactersRead() * 100 / std::max<qsizetype>(reader.FileLength(), 1)));
    going = !progress.IsCancelled();
    for (auto point = block.begin(); going && point != block.end(); ++point) going = store.Store(*point, isSame);
  }
  const bool isWritten = store.Finish();
  counts = store.counts;
  counts.skipped += reader.BadLines();
  counts.problems = DescribeLinesWithText(reader.LinesWithText());
  return isWritten;
}

}  // namespace corvane
