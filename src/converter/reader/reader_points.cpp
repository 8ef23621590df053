#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>

#include "converter/reader/reader_elements.h"
#include "converter/reader/survey_file_writer.h"
#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "framework/angles.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"
#include "platform/text/control_characters.h"
#include "platform/text/format.h"

namespace converter {
namespace {

/// A job's point names have at most this many characters.
constexpr qsizetype kLongestPointName = 32;

/// As the job's other readers hold coordinates: a set one beyond this is no place on a survey's grid, and a height
/// beyond it none on the earth.
constexpr double kLargestCoordinate = 9.9e7;
constexpr platform::NumberRange kCoordinateRange =
    platform::NumberRange::Between(-kLargestCoordinate, kLargestCoordinate);

/// The elements of a point that it gives once: a second one would leave the reading to pick one of them.
constexpr std::array kOnceInAPoint{"Name", "Code", "Description1", "Classification", "WGS84", "Grid", "Local"};
/// Their places in `kOnceInAPoint`.
enum PointElement : std::size_t { kName, kCode, kDescription, kClassification, kWgs84, kGrid, kLocal };

constexpr int kCountingStage = 1;
constexpr int kConvertingStage = 2;
constexpr int kFinishedStage = 0;

bool IsPoint(const pugi::xml_node& element) {
  return element.type() == pugi::node_element && std::strcmp(element.name(), "Point") == 0;
}

GpsControlFlags ControlFlagsOf(const QString& dimension) {
  GpsControlFlags flags;
  if (dimension == u"3D" || dimension == u"2D") flags |= GpsControlFlag::UseHorizontally;
  if (dimension == u"3D" || dimension == u"1D") flags |= GpsControlFlag::UseVertically;
  return flags;
}

/// The first of the names that the element has more than one child of; none when each is there once at most.
template <std::size_t Count>
const char* RepeatedChild(const NamedChildren<Count>& children, const std::array<const char*, Count>& names) {
  const auto repeated = std::ranges::find(children.repeated, true);
  return repeated == children.repeated.end() ? nullptr : names[repeated - children.repeated.begin()];
}

/// The values of the coordinate elements, in their order.
constexpr std::array kGeodeticValues{"Latitude", "Longitude", "Height"};
constexpr std::array kGridValues{"North", "East", "Elevation"};

/// Whether the coordinate element gives each of its values, and every one of them empty.
bool GivesOnlyEmptyValues(const pugi::xml_node& coordinates, const std::array<const char*, 3>& values) {
  return std::ranges::all_of(values, [&](const char* value) {
    const std::optional<QString> text = ChildText(coordinates, value);
    return text && text->trimmed().isEmpty();
  });
}

/// The element's text; none without an element.
std::optional<QString> TextOf(const pugi::xml_node& element) {
  if (!element) return std::nullopt;
  return roadfmt::TextOf(element);
}

/// Whether the job has calibration pairs or road files, which name points.
bool NeedsPointNames(const pugi::xml_node& root) {
  const pugi::xml_node environment = root.child("Environment");
  return environment.child("CoordinateSystem").child("CalibrationPointPairs").child("CalibrationPointPair") ||
         environment.child("AssociatedFiles").child("JobLineFiles").child("File");
}

/// The points whose hash another point shares, in their order. Each point is looked up once in a table of the hashes,
/// where sorting all of them cost more than the rest of the check, and most jobs repeat no name.
template <class Point>
std::vector<Point> WithSharedHashes(const std::vector<Point>& points) {
  constexpr std::uint32_t kNoPoint = ~std::uint32_t{0};
  std::size_t tableSize = 16;
  while (tableSize < 2 * points.size()) tableSize *= 2;
  const std::size_t mask = tableSize - 1;
  std::vector<std::uint32_t> table(tableSize, kNoPoint);
  std::vector<bool> shared(points.size());
  for (std::uint32_t index = 0; index < points.size(); ++index) {
    const std::size_t hash = points[index].nameHash;
    for (std::size_t place = hash & mask;; place = (place + 1) & mask) {
      if (table[place] == kNoPoint) {
        table[place] = index;
        break;
      }
      if (points[table[place]].nameHash == hash) {
        shared[table[place]] = shared[index] = true;
        break;
      }
    }
  }
  std::vector<Point> found;
  for (std::size_t index = 0; index < points.size(); ++index) {
    if (shared[index]) found.push_back(points[index]);
  }
  return found;
}

}  // namespace

bool CSurveyFileWriter::ReadReductions(const Element& root) {
  m_pointNames.clear();
  m_convertedPoints.clear();
  const Element reductions = root.child("Reductions");
  if (!reductions) return Fail("No Reductions element in QWF file!");

  // Every child counts towards the progress, as each is passed in turn below: their names are left unread here, as
  // each lies in the file's bytes, and reading them all ahead cost a walk through the whole file.
  m_pointsTotal = m_pointsDone = 0;
  for ([[maybe_unused]] const Element& child : reductions.children()) {
    if (!ReportProgress(kCountingStage, false)) return false;
    ++m_pointsTotal;
  }
  // Only calibration pairs and road files look points up by name; without them a large job keeps no table.
  m_keepsPointNames = NeedsPointNames(root);
  if (m_keepsPointNames) m_pointNames.reserve(m_pointsTotal);
  m_convertedPoints.reserve(static_cast<std::size_t>(m_pointsTotal));
  for (const Element& child : reductions.children()) {
    if (!ReportProgress(kConvertingStage, true)) return false;
    if (IsPoint(child) && !ReadReductionPoint(child)) return false;
  }
  TellOfRepeatedNames();
  m_pointsDone = m_pointsTotal;
  (void)ReportProgress(kFinishedStage, false);
  return true;
}

bool CSurveyFileWriter::ReadReductionPoint(const Element& point) {
  CSurveyFileRecordPointReduction reduction;
  CSurveyFileRecordPointMetaData metadata;
  CSurveyFileRecordKeyinPoint keyin;

  const auto children = FindChildren(point, kOnceInAPoint);
  const auto& element = children.first;
  const auto name = TextOf(element[kName]);
  if (!name) return Fail("No Name in the QWF Reductions Point!");
  if (!IsValidExchangePointName(*name) || name->size() > kLongestPointName) {
    m_messages.append(Format("Point %s is an invalid name for Corvane. This point will not be converted.", *name));
    return true;
  }
  if (!element[kCode]) return Fail("No Code in the QWF Reductions Point!");
  if (const char* repeated = RepeatedChild(children, kOnceInAPoint))
    return Fail(Format("Point %s has more than one %s!", *name, repeated));
  metadata.m_pointName = *name;
  metadata.m_pointDescription = TextOf(element[kDescription]).value_or(QString());
  if (platform::HoldsControlCharacter(metadata.m_pointDescription))
    return Fail(Format("Point %s has a control character, such as a NUL or an escape, in its Description1!", *name));

  reduction.m_layer = m_jobLayer;
  const auto classification = TextOf(element[kClassification]);
  keyin.m_classification = classification ? TextToPointClassification(*classification) : PointClassification::Normal;
  if (keyin.m_classification == PointClassification::Control) {
    reduction.m_pointFlags |= PointFlag::Control;
    reduction.m_layer = m_controlLayer;
  }

  // The first of WGS84, Grid and Local that the point gives places it. One that gives each of its values empty, as a
  // program writes the element it has nothing for, places nothing and leaves the place to the next: the point came
  // into the job with no position at all, its grid coordinates passed over.
  Element wgs84 = element[kWgs84];
  Element grid = element[kGrid];
  if (wgs84 && (grid || element[kLocal]) && GivesOnlyEmptyValues(wgs84, kGeodeticValues)) wgs84 = {};
  if (grid && !wgs84 && element[kLocal] && GivesOnlyEmptyValues(grid, kGridValues)) grid = {};
  if (wgs84) {
    keyin.m_sourceType = KeyinSourceType::Wgs84;
    if (!ReadGeodeticCoordinates(wgs84, *name, keyin)) return false;
    reduction.m_pointFlags |= PointFlag::GeodeticSource;
  } else if (grid) {
    keyin.m_sourceType = KeyinSourceType::Grid;
    if (!ReadGridCoordinates(grid, *name, keyin)) return false;
  } else if (const Element local = element[kLocal]) {
    keyin.m_sourceType = KeyinSourceType::LocalGeodetic;
    if (!ReadGeodeticCoordinates(local, *name, keyin)) return false;
    reduction.m_pointFlags |= PointFlag::HasGeodetic;
  } else {
    // Nothing to place it by: no records, and no name that a calibration pair could link to. The surveyor chose the
    // file for its points, so one that is not taken is named.
    m_messages.append(
        Format("Point %s has no Grid, WGS84 or Local position. This point will not be converted.", *name));
    return true;
  }

  if (keyin.IsGrid()) {
    reduction.m_currentNorth = keyin.GetNorth();
    reduction.m_currentEast = keyin.GetEast();
    reduction.m_currentElevation = keyin.GetElevation();
  } else {
    reduction.m_currentLatitude = keyin.GetLatitude();
    reduction.m_currentLongitude = keyin.GetLongitude();
    reduction.m_currentHeight = keyin.GetHeight();
  }

  reduction.NumberIfNew();
  metadata.NumberIfNew();
  keyin.NumberIfNew();
  reduction.m_horizontalSource = keyin.GetId();
  metadata.m_reduction = reduction.GetId();
  keyin.m_metaData = metadata.GetId();
  if (!WriteOrSay(reduction) || !WriteOrSay(metadata) || !WriteOrSay(keyin)) return false;
  // Both are stored, as a job may hold two points of one name, but the surveyor is told.
  m_convertedPoints.push_back({qHash(*name), static_cast<std::uint32_t>(m_convertedPoints.size()), point});
  if (m_keepsPointNames) m_pointNames.insert(metadata.m_pointName, metadata.GetId());
  return true;
}

void CSurveyFileWriter::TellOfRepeatedNames() {
  std::vector<ConvertedPoint> suspects = WithSharedHashes(m_convertedPoints);
  m_convertedPoints.clear();
  std::ranges::stable_sort(suspects, {}, &ConvertedPoint::nameHash);
  std::vector<std::pair<std::uint32_t, QString>> repeated;
  for (auto first = suspects.begin(); first != suspects.end();) {
    const auto end = std::find_if(first, suspects.end(),
                                  [&](const ConvertedPoint& other) { return other.nameHash != first->nameHash; });
    // Hashes agree for one name, or, rarely, for names that differ: each point against those before it.
    if (end - first > 1) {
      QStringList names;
      for (auto at = first; at != end; ++at) {
        QString name = ChildText(at->point, "Name").value_or(QString());
        if (names.contains(name)) repeated.emplace_back(at->order, name);
        names.append(std::move(name));
      }
    }
    first = end;
  }
  std::ranges::sort(repeated, {}, &std::pair<std::uint32_t, QString>::first);
  for (const auto& [order, name] : repeated)
    m_messages.append(Format("Point %s is in the QWF file more than once: each one is converted.", name));
}

bool CSurveyFileWriter::ReadCoordinates(const Element& parent, const CoordinateElements& elements, const QString& point,
                                        Coordinates& values) {
  std::array<const char*, std::tuple_size_v<CoordinateElements>> names{};
  std::ranges::transform(elements, names.begin(), &CoordinateElement::name);
  const auto children = FindChildren(parent, names);
  for (std::size_t at = 0; at < elements.size(); ++at) {
    const ChildNumber number = ReadElementNumber(children.first[at]);
    if (!number.present) return Fail(elements[at].missing);
    if (children.repeated[at])
      return Fail(Format("The %s of point %s is there more than once!", elements[at].name, point));
    if (!number.value)
      return Fail(Format("The %s of point %s is not a number: %s!", elements[at].name, point, number.refused));
    if (IsSet(*number.value) && !elements[at].range.Contains(*number.value))
      return Fail(Format("The %s of point %s is out of range: %s is not %s!", elements[at].name, point,
                         Format("%1", *number.value), elements[at].range.Describe()));
    values[at] = *number.value;
  }
  // An empty element is an unset value, as a point without a position is written; one of the two that place a point
  // on its own would leave half a position, which no point has.
  if (IsSet(values[0]) != IsSet(values[1])) {
    const bool firstGiven = IsSet(values[0]);
    return Fail(Format("Point %s gives its %s but not its %s: a position needs both!", point,
                       elements[firstGiven ? 0 : 1].name, elements[firstGiven ? 1 : 0].name));
  }
  return true;
}

bool CSurveyFileWriter::ReadGridCoordinates(const Element& grid, const QString& point,
                                            CSurveyFileRecordKeyinPoint& keyin) {
  static constexpr CoordinateElements kElements{
      {{"North", "No North in the QWF Reductions Point!", kCoordinateRange},
       {"East", "No East in the QWF Reductions Point!", kCoordinateRange},
       {"Elevation", "No Elevation in the QWF Reductions Point!", kCoordinateRange}}};
  Coordinates values{};
  if (!ReadCoordinates(grid, kElements, point, values)) return false;
  keyin.SetGridPosition(values[0], values[1], values[2]);
  return true;
}

bool CSurveyFileWriter::ReadGeodeticCoordinates(const Element& geodetic, const QString& point,
                                                CSurveyFileRecordKeyinPoint& keyin) {
  // Longitudes are written east of Greenwich from 0 to 360 as well as from -180 to 180.
  static constexpr CoordinateElements kElements{
      {{"Latitude", "No Latitude in the QWF Reductions Point WGS84!", platform::NumberRange::Between(-90, 90)},
       {"Longitude", "No Longitude in the QWF Reductions Point WGS84!", platform::NumberRange::Between(-360, 360)},
       {"Height", "No Height in the QWF Reductions Point WGS84!", kCoordinateRange}}};
  Coordinates values{};
  if (!ReadCoordinates(geodetic, kElements, point, values)) return false;
  const auto radians = [](double degrees) { return IsSet(degrees) ? degrees * kPi / 180 : kUnset; };
  keyin.SetGeodeticPosition(radians(values[0]), radians(values[1]), values[2]);
  return true;
}

bool CSurveyFileWriter::ReadCalibrationPointPairs(const Element& root) {
  const Element environment = root.child("Environment");
  if (!environment) return Fail("No Environment element in QWF file!");
  const Element system = environment.child("CoordinateSystem");
  if (!system) return Fail("No CoordinateSystem element in QWF file!");
  const Element pairs = system.child("CalibrationPointPairs");
  for (const Element& pair : pairs.children("CalibrationPointPair"))
    if (!ReadCalibrationPointPair(pair)) return false;
  return true;
}

bool CSurveyFileWriter::ReadCalibrationPointPair(const Element& pair) {
  const auto gridName = ChildText(pair, "GridPointName");
  if (!gridName) return Fail("Unable to find grid point of calibration point pair!");
  const auto gnssName = ChildText(pair, "WGS84PointName");
  if (!gnssName) return Fail("Unable to find GPS point of calibration point pair!");
  const auto dimension = ChildText(pair, "Dimension");
  if (!dimension) return Fail("Unable to find dimension of calibration point pair!");

  const auto grid = m_pointNames.constFind(*gridName);
  if (grid == m_pointNames.cend()) return Fail("Unable to find grid point ID of calibration point pair!");
  const auto gnss = m_pointNames.constFind(*gnssName);
  if (gnss == m_pointNames.cend()) return Fail("Unable to find GPS point ID of calibration point pair!");

  CSurveyFileRecordGpsControl control;
  control.m_GridPoint = *grid;
  control.m_GpsPoint = *gnss;
  control.m_ControlFlags = ControlFlagsOf(*dimension);
  return WriteOrSay(control);
}

}  // namespace converter
