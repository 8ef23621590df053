#include "basemaps/osm/osm_reader.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "geometry/elements/shapes.h"
#include "platform/text/numbers.h"

namespace basemaps {
namespace {

using geometry::CPoint3D;

constexpr double kMostLatitude = 90;
constexpr double kMostLongitude = 180;

/// The keys that say what a feature is, most telling first. A feature with none of them goes on the layer of its first
/// key, and one without tags on the layer of untagged features.
constexpr const char* kMainKeys[] = {"building", "highway", "railway",  "waterway", "natural",  "landuse",
                                     "amenity",  "leisure", "boundary", "barrier",  "power",    "place",
                                     "man_made", "aeroway", "shop",     "tourism",  "historic", "military"};
constexpr const char* kUntagged = "untagged";

std::optional<QString> MainTag(const pugi::xml_node& feature) {
  const pugi::xml_node first = feature.child("tag");
  if (!first) return std::nullopt;
  for (const char* key : kMainKeys) {
    if (feature.find_child_by_attribute("tag", "k", key)) return QString::fromLatin1(key);
  }
  return QString::fromUtf8(first.attribute("k").value());
}

/// An attribute given twice, such as two "lat" of one node or two "ref" of one way's node, leaves it to chance which
/// the file's author meant.
bool GivesAnAttributeTwice(const pugi::xml_node& element) {
  for (pugi::xml_attribute first = element.first_attribute(); first; first = first.next_attribute()) {
    for (pugi::xml_attribute later = first.next_attribute(); later; later = later.next_attribute()) {
      if (std::strcmp(first.name(), later.name()) == 0) return true;
    }
  }
  return false;
}

/// A node or way that an editor deleted and kept in the file until it is uploaded, or an old version in a file of the
/// map's history, is no longer on the map.
bool IsDeleted(const pugi::xml_node& element) {
  return std::strcmp(element.attribute("action").value(), "delete") == 0 ||
         std::strcmp(element.attribute("visible").value(), "false") == 0;
}

std::optional<double> Coordinate(const pugi::xml_node& node, const char* name, double limit) {
  const std::optional<double> value = platform::ReadWholeDouble(QString::fromUtf8(node.attribute(name).value()));
  if (!value || std::abs(*value) > limit) return std::nullopt;
  return value;
}

}  // namespace

bool ReadOsmDrawing(const QByteArray& text, Drawing& drawing, VectorError& error) {
  error = VectorError::NotUnderstood;
  pugi::xml_document document;
  if (!document.load_buffer(text.constData(), text.size(), pugi::parse_default, pugi::encoding_utf8)) return false;
  const pugi::xml_node root = document.child("osm");
  if (!root) return false;

  std::unordered_map<std::string, CPoint3D> positions;
  Drawing read;
  for (const pugi::xml_node node : root.children("node")) {
    if (GivesAnAttributeTwice(node)) return false;
    if (IsDeleted(node)) continue;
    const std::optional<double> latitude = Coordinate(node, "lat", kMostLatitude);
    const std::optional<double> longitude = Coordinate(node, "lon", kMostLongitude);
    if (!latitude || !longitude) return false;
    const CPoint3D position(*longitude, *latitude);
    // Two nodes of one id leave the ways through it with no one place to go.
    if (!positions.emplace(node.attribute("id").value(), position).second) return false;
    if (const std::optional<QString> layer = MainTag(node)) {
      auto point = std::make_unique<geometry::CCADPoint>(position);
      point->SetLayerName(*layer);
      read.push_back(std::move(point));
    }
  }
  for (const pugi::xml_node way : root.children("way")) {
    if (IsDeleted(way)) continue;
    // A node that the file lacks, as one outside the area of an extract, breaks the way there: the way went where
    // the file does not say, and a line straight across the gap would draw a street that is not there.
    const QString layer = MainTag(way).value_or(QString::fromLatin1(kUntagged));
    auto polyline = std::make_unique<geometry::CCADPolyline>();
    const auto endRun = [&] {
      if (polyline->GetNumPoints() >= 2) {
        polyline->SetLayerName(layer);
        read.push_back(std::move(polyline));
      }
      polyline = std::make_unique<geometry::CCADPolyline>();
    };
    for (const pugi::xml_node reference : way.children("nd")) {
      if (GivesAnAttributeTwice(reference)) return false;
      const auto position = positions.find(reference.attribute("ref").value());
      if (position == positions.end()) {
        endRun();
      } else {
        polyline->AddPoint(position->second);
      }
    }
    endRun();
  }
  // A map with places but not one feature to draw is no map.
  if (read.empty() && !positions.empty()) return false;
  drawing = std::move(read);
  error = VectorError::None;
  return true;
}

bool ReadOsmFile(const QString& path, Drawing& drawing, VectorError& error) {
  return ReadDrawingFile(path, ReadOsmDrawing, drawing, error);
}

}  // namespace basemaps
