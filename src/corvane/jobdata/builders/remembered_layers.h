#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/db_id.h"

// The layers that new records are proposed, as the surveyor last chose them for each kind of record. The profile keeps
// them, by name, beside the globals, so that they last from one job and one run to the next.
namespace corvane {

class CJobFileDoc;

/// The kinds of new record that each remember their layer.
enum class LayerUse { GnssData, GnssStakeout, GnssAutonomous, Survey, Cogo, Lines };

/// The layer last chosen for each kind of new record, by name. Autonomous GNSS points start on a layer of their own.
struct LayerNames {
  LayerNames();

  QString gnssData;
  QString gnssStakeout;
  QString gnssAutonomous;
  QString survey;  ///< Traverse points and sideshots.
  QString cogo;
  QString lines;  ///< Not stored.
  QString level;
  QString levelStakeout;
  QString surfaceScan;
};

/// The names that `RememberLayers` has read and written with the globals.
[[nodiscard]] LayerNames& RememberedLayerNames();
/// Has the layer names read and written with the globals.
void RememberLayers();

/// The layer to propose for a new record of the job: the one last chosen for its kind while the surveyor is asked for
/// layers and the job has it, otherwise the job's default layer. None without a job.
[[nodiscard]] CDbId GetRememberedLayerId(const CJobFileDoc* job, LayerUse use);
/// Keeps the job's layer for the next record of the kind, while the surveyor is asked for layers of that kind.
void RememberLayer(const CJobFileDoc* job, LayerUse use, const CDbId& layer);

}  // namespace corvane
