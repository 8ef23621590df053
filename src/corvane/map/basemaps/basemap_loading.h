#pragma once

#include "corvane/map/basemaps/basemap.h"

namespace corvane {

class CCorvaneDoc;
class CBasemapRecord;
class CBasemapSet;

// Bringing the job's base-map records and their loaded files together. For the user-interface thread.

/// Gives a newly loaded base map the record's colours, symbol, layers, visibility and placement.
void ApplyRecordToBasemap(CBasemapRecord& record, CBasemap& basemap);

/// Takes into the record the layers of its loaded base map as they are now shown and picked; a layer it does not know
/// yet is shown and picked. False when the base map is not loaded, or has lost layers that the record holds.
bool SyncLayersFromBasemap(CBasemapRecord& record, CBasemapSet& set);

/// Where a base map's file lies: in the job's folder.
[[nodiscard]] QString JobBasemapPath(const CCorvaneDoc& document, const QString& fileName);

/// Unloads every base map whose file gave longitude and latitude, which the job's old coordinate system turned into
/// grid coordinates, so that the next map to show base maps loads them again through the new one. For a change of the
/// job's coordinate system, before it takes effect.
void ReleaseProjectedBasemaps(CCorvaneDoc& document);

/// Longitude and latitude to the job's grid through its coordinate system; none while it has none.
[[nodiscard]] GeodeticToGrid JobGeodeticConverter(CCorvaneDoc& document);

}  // namespace corvane
