#include "basemaps/osm/osm_reader.h"
#include "basemaps/plugin/vector_exports.h"

namespace {

// Its positions are longitude and latitude, which the program turns into the job's grid.
basemaps::VectorPlugin& Plugin() {
  static basemaps::VectorPlugin plugin(QString::fromLatin1("Street Map Files (*.osm)|*.osm|"), true,
                                       basemaps::ReadOsmFile);
  return plugin;
}

}  // namespace

CORVANE_VECTOR_PLUGIN_EXPORTS(Plugin())
