#pragma once

#include <QString>

#include "corvane/core/location.h"

// What a point keyed in without a model starts with: the name, description and location that the last such point had.
namespace corvane {

struct NewPointDefaults {
  QString name;
  QString description;
  CLocation location;  ///< Easting, northing and elevation in metres.
};

[[nodiscard]] NewPointDefaults GetNewPointDefaults();
void SaveNewPointDefaults(const NewPointDefaults& defaults);

}  // namespace corvane
