#pragma once

#include "components/database/zone_records.h"
#include "epsg_datums.h"

namespace geodata {

/// A zone for every projected system of the dataset that we have the projection of and a way to WGS 84 for, in groups
/// that are named after the geographic systems.
std::vector<std::shared_ptr<components::ZoneRecord>> MakeZones(const EpsgTables& tables, EpsgDatums& datums);

}  // namespace geodata
