/*
 * Turns the separator, field and unit choices for a delimited point file into the characters,
 * headings and metres that its lines need. The functions keep no state of their own. Headings ask
 * for the coordinate naming on each call, so a caller that stores one keeps the old wording if
 * that setting changes.
 */
#include "corvane/exchange/ascii_file.h"

#include "corvane/core/units.h"
#include "corvane/exchange/exchange_values.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kNameHeading{1445};
constexpr TextId kZHeading{5785};
constexpr TextId kElevationHeading{5928};
constexpr TextId kDescriptionHeading{1361};
constexpr TextId kLatitudeHeading{2199};
constexpr TextId kLongitudeHeading{2476};
constexpr TextId kHeightHeading{1533};

constexpr int kLastFileUnit = 2;

}  // namespace

QString QuoteAsciiField(const QString& text, QChar separator) {
  const bool needsQuotes =
      text.contains(separator) || text.contains(kAsciiQuote) || text.contains(u'\n') || text.contains(u'\r');
  if (!needsQuotes) return text;
  QString quoted = text;
  // Doubling comes before the enclosing quotes are added, or those would be doubled too: 5" pipe
  // becomes "5"" pipe".
  quoted.replace(kAsciiQuote, QString(2, kAsciiQuote));
  return kAsciiQuote + quoted + kAsciiQuote;
}

AsciiColumns NoAsciiColumns() {
  AsciiColumns columns;
  // The array's ints start out indeterminate, so the fill is required. The importer counts only
  // columns above 0 as wanted, which leaves these out.
  columns.fill(kNoColumn);
  return columns;
}

QChar AsciiSeparatorOf(int choice, const QString& other) {
  switch (choice) {
    case 0:
      return u' ';
    case 2:
      return u'\t';
    case 3:
      return other.isEmpty() ? QChar(u' ') : other.front();
    // Choice 1 lands here, and so does any number outside 0 to 3.
    default:
      return u',';
  }
}

QString AsciiFieldHeading(AsciiField field) {
  const bool byAxis = NamesCoordinatesByAxis();
  switch (field) {
    case AsciiField::Name:
      return LoadResourceString(kNameHeading);
    case AsciiField::Northing:
      return byAxis ? GetFirstCoordinateName() : GetNorthAxisName();
    case AsciiField::Easting:
      return byAxis ? GetSecondCoordinateName() : GetEastAxisName();
    case AsciiField::Elevation:
      return LoadResourceString(byAxis ? kZHeading : kElevationHeading);
    case AsciiField::Description:
      return LoadResourceString(kDescriptionHeading);
    case AsciiField::Latitude:
      return LoadResourceString(kLatitudeHeading);
    case AsciiField::Longitude:
      return LoadResourceString(kLongitudeHeading);
    case AsciiField::Height:
      return LoadResourceString(kHeightHeading);
  }
  return {};
}

bool IsAsciiFileUnit(int unit) {
  return unit >= 0 && unit <= kLastFileUnit;
}

double AsciiUnitToMetres(double value, int unit) {
  // A unit outside 0 to 2, such as -1, is not refused: the value is converted by
  // DisplayDistanceToMeters instead.
  return IsAsciiFileUnit(unit) ? DistanceToMetres(value, unit) : DisplayDistanceToMeters(value);
}

}  // namespace corvane
