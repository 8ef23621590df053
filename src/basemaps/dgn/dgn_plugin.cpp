/*
 * Offers the DGN reader as a vector base map plugin, through one object made at first use.
 */
#include "basemaps/dgn/dgn_reader.h"
#include "basemaps/plugin/vector_exports.h"

namespace {

basemaps::VectorPlugin& Plugin() {
  static basemaps::VectorPlugin plugin(QString::fromLatin1("Design Files (*.dgn)|*.dgn|"), false,
                                       basemaps::ReadDgnFile);
  return plugin;
}

}  // namespace

CORVANE_VECTOR_PLUGIN_EXPORTS(Plugin())
