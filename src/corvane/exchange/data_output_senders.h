#pragma once

#include <QString>

#include "corvane/document/job_companion.h"
#include "corvane/namespace.h"

namespace instruments {
struct CShotData;
}
namespace rtk {
class CAntenna;
struct CRtkPositionOutputData;
}  // namespace rtk

// What the routines hand to the external data output as they store it. Each does nothing while the output is off or
// does not want that kind of record, and tells the surveyor (text 6446) when a record cannot be written.

namespace corvane {

class CPointRecord;

/// The station setup in force, with its backsight. False when it could not be sent.
[[nodiscard]] bool SendSetupToDataOutput();
/// A shot, and for a sideshot or a stake the point that it gave.
void SendShotToDataOutput(DataOutputShot kind, const CShotData& shot, const CPointRecord* point);
/// The point that a GNSS position gave, and the position itself.
/// A GNSS observation: its baseline, with the rover antenna's height to its phase centre, and for a sideshot or a stake
/// the point that it gave, on the grid and as the receiver measured it.
void SendGnssPointToDataOutput(DataOutputShot kind, const CRtkPositionOutputData& position, const CPointRecord* point);
/// A new GNSS base of the job, under the antenna that stands over it, so that the baselines that follow refer to it.
/// False when it could not be sent.
[[nodiscard]] bool SendGnssBaseToDataOutput(const CPointRecord& base, const CAntenna& antenna);
void SendNoteToDataOutput(const QString& text);
/// A job was opened or created: its settings go before the next records.
void NotifyDataOutputOfJob();

}  // namespace corvane
