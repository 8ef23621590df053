/*
 * Exports a vector plug-in for shape files, built on the first call that needs it and shared by
 * later ones.
 */
#include "basemaps/plugin/vector_exports.h"
#include "basemaps/shp/shp_reader.h"

namespace {

basemaps::VectorPlugin& Plugin() {
  static basemaps::VectorPlugin plugin(QString::fromLatin1("Shape Files (*.shp)|*.shp|"), false,
                                       basemaps::ReadShapeFile, basemaps::IsGeodeticShapeFile);
  return plugin;
}

}  // namespace

CORVANE_VECTOR_PLUGIN_EXPORTS(Plugin())
