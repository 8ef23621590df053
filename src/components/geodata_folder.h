#pragma once

#include <QString>

#include "components/namespace.h"

namespace components {

/// The folder of the geoid, datum and projection grids and of the RTD files, ending in a slash. It is the one that the
/// machine's or else the user's registry names, and by default "GeoData" in the home, which is made on first use and
/// given the grids that ship with the program.
QString GeodataFolder();

}  // namespace components
