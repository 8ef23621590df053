// The NGS datasheet, a fixed-column text report on control marks, one sheet a mark and several to a file. Each line of
// a sheet starts with the mark's identifier; a star in column 7 marks the current survey control, which comes as a
// horizontal line and the vertical line after it; a keyword in column 9 has its value from column 22.
#include "corvane/gnss/ngs_datasheet_reader.h"

#include <cmath>
#include <numbers>
#include <optional>

#include <QStringList>

#include "corvane/gnss/gps_data_sheet.h"
#include "framework/files/buffered_file.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/text/numbers.h"
#include "platform/unset.h"

namespace corvane {
namespace {

constexpr TextId kMarksLeftOut{6697};

constexpr char kSheetHeader[] = "1        National Geodetic Survey";
constexpr qsizetype kStarColumn = 7;
constexpr qsizetype kControlTextColumn = 8;
constexpr qsizetype kKeywordColumn = 9;
constexpr qsizetype kValueColumn = 22;
/// The words of an orthometric height between the height and its source: its unit, the height in feet and that unit.
constexpr int kHeightWordsSkipped = 3;

constexpr double kMaxLatitudeDegrees = 90;
constexpr double kMaxLongitudeDegrees = 360;
constexpr double kMaxMinutesOrSeconds = 60;

bool IsControlLine(const QString& line) {
  return line.indexOf('*') == kStarColumn;
}

bool HasKeyword(const QString& line, const char* keyword) {
  return QStringView(line).mid(kKeywordColumn).startsWith(QLatin1String(keyword));
}

QString ValueOf(const QString& line) {
  return line.mid(kValueColumn);
}

/// The text split at runs of blanks, and what is left after the first `count` words.
struct Words {
  QStringList words;
  QString rest;
};

Words TakeWords(const QString& text, int count) {
  Words result;
  qsizetype position = 0;
  while (result.words.size() < count) {
    while (position < text.size() && text[position] == ' ') ++position;
    if (position >= text.size()) break;
    const qsizetype end = text.indexOf(' ', position);
    const qsizetype stop = end < 0 ? text.size() : end;
    result.words.append(text.mid(position, stop - position));
    position = stop;
  }
  result.rest = text.mid(position);
  return result;
}

QString FirstWord(const QString& text) {
  const Words words = TakeWords(text, 1);
  return words.words.isEmpty() ? QString() : words.words.front();
}

/// Heights are metres inside. A sheet names the unit after a height in brackets; one that names another unit is refused
/// rather than read as metres, and a height without the word is taken as the sheet's metres.
bool IsInMetresOrUnnamed(const QString& unitWord) {
  return !unitWord.startsWith(u'(') || unitWord == QLatin1String("(meters)");
}

bool InRange(double value, double low, double high) {
  return value >= low && value <= high;
}

/// A mark's height above the ellipsoid or the geoid: beyond this it is no mark on the earth but a damaged sheet.
bool IsHeightOnEarth(double metres) {
  constexpr double kFurthestHeightMetres = 1e5;
  return std::abs(metres) <= kFurthestHeightMetres;
}

struct Dms {
  double degrees, minutes, seconds;
};

/// The three parts of an angle, each wholly a number: "40x" or "nan" is no angle, where it was read as 40 or 0.
std::optional<Dms> ReadDms(const QString& degrees, const QString& minutes, const QString& seconds) {
  const std::optional<double> d = platform::ReadWholeDouble(degrees);
  const std::optional<double> m = platform::ReadWholeDouble(minutes);
  const std::optional<double> s = platform::ReadWholeDouble(seconds);
  if (!d || !m || !s) return std::nullopt;
  return Dms{*d, *m, *s};
}

double DegreesToRadians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

/// The pieces of "40 30 15.5(N) 105 12 45.25(W) ADJUSTED": both angles and their hemispheres, and the source text.
struct HorizontalPieces {
  QString latitude, latitudeHemisphere, longitude, longitudeHemisphere, source;
};

std::optional<HorizontalPieces> SplitHorizontal(const QString& text) {
  QStringList pieces;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size() && pieces.size() < 4; ++i) {
    if (text[i] == '(' || text[i] == ')') {
      pieces.append(text.mid(start, i - start));
      start = i + 1;
    }
  }
  if (pieces.size() == 3) {
    pieces.append(text.mid(start));
    start = text.size();
  }
  if (pieces.size() < 4) return std::nullopt;
  return HorizontalPieces{pieces[0], pieces[1], pieces[2], pieces[3], text.mid(start).trimmed()};
}

using DmsParser = bool (*)(const QString&, const QString&, const QString&, double&);

std::optional<double> ParseAngle(const QString& text, const QString& hemisphere, DmsParser parse, const char* positive,
                                 const char* negative) {
  const Words dms = TakeWords(text, 3);
  double radians = 0;
  // The sheet gives the side of the equator or of Greenwich by its letter: a minus as well says it twice, and
  // "-40 30 15.5(S)" would lie in the north.
  if (dms.words.size() < 3 || dms.words[0].startsWith(u'-')) return std::nullopt;
  if (!parse(dms.words[0], dms.words[1], dms.words[2], radians)) return std::nullopt;
  if (hemisphere == QLatin1String(negative)) return -radians;
  if (hemisphere == QLatin1String(positive)) return radians;
  return std::nullopt;
}

/// The vertical line of the starred pair: its datum, then perhaps the height, two more words and the source.
bool ReadVerticalControl(const QString& line, CGpsDataSheetPoint& point) {
  const QString text = line.mid(kControlTextColumn);
  const qsizetype dash = text.indexOf('-');
  point.AddProperty({"VERTICAL DATUM", text.left(dash < 0 ? text.size() : dash).trimmed()});
  if (dash < 0) return true;
  const Words height = TakeWords(text.mid(dash + 1), 1);
  if (height.words.isEmpty()) return true;
  const QString& value = height.words.front();
  // A height that is no number makes the sheet unreadable, as a bad position does, rather than a height of 0.
  const std::optional<double> metres = platform::ReadWholeDouble(value);
  if (!metres || !IsHeightOnEarth(*metres)) return false;
  point.SetOrthometricHeight(*metres);
  point.AddProperty({"VERTICAL CONTROL", value});
  const Words skipped = TakeWords(height.rest, kHeightWordsSkipped);
  if (skipped.words.size() < kHeightWordsSkipped || !IsInMetresOrUnnamed(skipped.words.front())) return false;
  point.AddProperty({"VERTICAL SOURCE", skipped.rest.trimmed()});
  return true;
}

/// The horizontal line of the starred pair, and the vertical line that must follow it. Its label, such as
/// " NAD 83(1986)", names the mark's preferred position; a label seen before keeps its first position.
bool ReadHorizontalControl(framework::CFileCE& file, const QString& line, CGpsDataSheetPoint& point) {
  const QString text = line.mid(kControlTextColumn);
  if (text.isEmpty()) return false;
  const qsizetype dash = text.indexOf('-');
  const QString label = text.left(dash < 0 ? text.size() : dash);
  point.SetPreferredKey(label);
  const bool isNew = point.AddPosition(label, {});

  const auto pieces = SplitHorizontal(dash < 0 ? QString() : text.mid(dash + 1));
  if (!pieces) return false;
  const auto latitude = ParseAngle(pieces->latitude, pieces->latitudeHemisphere, ParseLatitudeDms, "N", "S");
  if (!latitude) return false;
  const auto longitude = ParseAngle(pieces->longitude, pieces->longitudeHemisphere, ParseLongitudeDms, "E", "W");
  if (!longitude) return false;
  if (isNew) std::ignore = point.SetPosition(label, {*latitude, *longitude, platform::kUnset});
  point.AddProperty({"HORIZONTAL SOURCE", pieces->source});

  // A line that is not the vertical one is left for the next read: it may start the next sheet.
  const std::int64_t next = file.GetPosition();
  QString vertical;
  if (!file.ReadString(vertical)) return false;
  if (!IsControlLine(vertical)) {
    std::ignore = file.SetPosition(next);
    return false;
  }
  return ReadVerticalControl(vertical, point);
}

bool ReadEllipsoidHeight(const QString& line, CGpsDataSheetPoint& point) {
  const Words value = TakeWords(ValueOf(line), 2);
  if (value.words.isEmpty()) return false;
  const std::optional<double> metres = platform::ReadWholeDouble(value.words.front());
  if (!metres || !IsHeightOnEarth(*metres)) return false;
  if (value.words.size() > 1 && !IsInMetresOrUnnamed(value.words[1])) return false;
  DataSheetPosition preferred;
  if (point.GetPreferredPosition(preferred)) {
    // A second height of the mark would replace the first, and the sheet's author may have meant either.
    if (platform::IsSet(preferred.height)) return false;
    preferred.height = *metres;
    std::ignore = point.SetPreferredPosition(preferred);
  }
  return true;
}

bool IsSheetHeader(const QString& line) {
  return line.contains(QLatin1String(kSheetHeader));
}

}  // namespace

bool ParseLatitudeDms(const QString& degrees, const QString& minutes, const QString& seconds, double& radians) {
  const std::optional<Dms> parts = ReadDms(degrees, minutes, seconds);
  if (!parts) return false;
  const auto [d, m, s] = *parts;
  if (!InRange(d, -kMaxLatitudeDegrees, kMaxLatitudeDegrees) || !InRange(m, 0, kMaxMinutesOrSeconds) ||
      !InRange(s, 0, kMaxMinutesOrSeconds))
    return false;
  // Each part may lie at its bound, but together they must not pass the pole.
  const double degreesFromEquator = std::abs(d) + m / 60 + s / 3600;
  if (degreesFromEquator > kMaxLatitudeDegrees) return false;
  const double magnitude = DegreesToRadians(degreesFromEquator);
  radians = std::signbit(d) ? -magnitude : magnitude;
  return true;
}

bool ParseLongitudeDms(const QString& degrees, const QString& minutes, const QString& seconds, double& radians) {
  const std::optional<Dms> parts = ReadDms(degrees, minutes, seconds);
  if (!parts) return false;
  const auto [d, m, s] = *parts;
  if (!InRange(d, 0, kMaxLongitudeDegrees) || !InRange(m, 0, kMaxMinutesOrSeconds) ||
      !InRange(s, 0, kMaxMinutesOrSeconds))
    return false;
  radians = DegreesToRadians(d + m / 60 + s / 3600);
  if (radians > std::numbers::pi) radians -= 2 * std::numbers::pi;
  return true;
}

bool ReadNgsDatasheetLine(framework::CFileCE& file, const QString& line, CGpsDataSheetPoint& point) {
  if (IsControlLine(line)) return ReadHorizontalControl(file, line, point);
  if (HasKeyword(line, "ELLIP HEIGHT")) return ReadEllipsoidHeight(line, point);
  for (const char* order : {"HORZ ORDER", "ELLP ORDER", "VERT ORDER"}) {
    if (HasKeyword(line, order)) {
      point.AddProperty({order, ValueOf(line).trimmed()});
      return true;
    }
  }
  if (HasKeyword(line, "DESIGNATION")) point.SetDesignation(ValueOf(line).trimmed());
  return true;
}

// Each header line starts the next sheet. A sheet that one of its lines makes unreadable loses its mark, and the rest
// of its lines are passed over: they belong to that mark, not to one read before it.
bool CGpsDataSheet::ReadNgsDatasheet(framework::CFileCE& file) {
  CGpsDataSheetPoint* point = nullptr;
  const auto startSheet = [&] {
    QString first;
    if (!file.ReadString(first)) return false;
    const QString name = FirstWord(first);
    if (name.isEmpty()) return false;
    auto sheetPoint = std::make_unique<CGpsDataSheetPoint>(m_Path);
    sheetPoint->SetName(name);
    point = &Store(std::move(sheetPoint));
    return true;
  };
  if (!startSheet()) return false;

  QStringList leftOut;
  QString line;
  while (file.ReadString(line)) {
    if (IsSheetHeader(line)) {
      point = nullptr;
      std::ignore = startSheet();
    } else if (point && !ReadNgsDatasheetLine(file, line, *point)) {
      leftOut.append(point->GetName());
      Remove(*point);
      point = nullptr;
    }
  }
  // The surveyor chose the file for its marks, so each one that is not offered is named.
  if (!leftOut.isEmpty()) {
    framework::MessageBoxTextType(framework::FormatResourceStringValue(kMarksLeftOut, leftOut.join(", ")),
                                  framework::MessageStyle::Warning);
  }
  return !m_Points.empty();
}

}  // namespace corvane
