/*
 * Hands ReadDxfFile to the plug-in export macro through one shared VectorPlugin.
 */
#include "basemaps/dxf/dxf_reader.h"
#include "basemaps/plugin/vector_exports.h"

namespace {

basemaps::VectorPlugin& Plugin() {
  // Built on the first call; later calls get the same object.
  static basemaps::VectorPlugin plugin(QString::fromLatin1("Drawing Exchange Files (*.dxf)|*.dxf|"), false,
                                       basemaps::ReadDxfFile);
  return plugin;
}

}  // namespace

CORVANE_VECTOR_PLUGIN_EXPORTS(Plugin())
