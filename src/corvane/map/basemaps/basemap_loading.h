#pragma once

#include "corvane/map/basemaps/basemap.h"

namespace framework {
class CCancelDialog;
}

namespace corvane {

class CCorvaneDoc;
class CBasemapRecord;
class CBasemapSet;

// Bringing the job's base-map records and their loaded files together. For the user-interface thread.

/// Loads every base map of the job that is not loaded yet, in drawing order, each with a progress box that can
/// cancel it. A file that cannot be loaded is reported and its base map taken out of the job; the surveyor may stop
/// there, which takes out those not tried as well. A cancelled load keeps its base map in the job, empty until the job
/// is opened again. Every changed record is written at the end.
void LoadJobBasemaps(CCorvaneDoc& document);

/// Keeps the progress box answering; false once the surveyor has cancelled it.
[[nodiscard]] bool BasemapLoadProgress(int percent, framework::CCancelDialog& dialog);

/// Gives a newly loaded base map the record's colours, symbol, layers, visibility and placement.
void ApplyRecordToBasemap(CBasemapRecord& record, CBasemap& basemap);

/// Takes into the record the layers of its loaded base map as they are now shown and picked; a layer it does not know
/// yet is shown and picked. False when the base map is not loaded, or has lost layers that the record holds.
bool SyncLayersFromBasemap(CBasemapRecord& record, CBasemapSet& set);

/// Where a base map's file lies: in the job's folder.
[[nodiscard]] QString JobBasemapPath(const CCorvaneDoc& document, const QString& fileName);

/// Longitude and latitude to the job's grid through its coordinate system; none while it has none.
[[nodiscard]] GeodeticToGrid JobGeodeticConverter(CCorvaneDoc& document);

}  // namespace corvane
