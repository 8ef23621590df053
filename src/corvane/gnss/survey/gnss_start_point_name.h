#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CCorvaneDoc;
class CJobFileDoc;

/// The name that GNSS collection proposes first in the job: its next free point name, unless that is a name of the kind
/// that bases and correction stations are stored under, when numbering starts again at the next free name after "1".
[[nodiscard]] QString GetGnssCollectionStartName(const CJobFileDoc& job);
/// The same after a given name: the job's next free point name after it, or after "1" when that is a name of a base or
/// a correction station.
[[nodiscard]] QString GetGnssCollectionNameAfter(const CJobFileDoc& job, const QString& last);
/// The name proposed in the job for a point staked with GNSS: the stake naming rule's name for the design point, or,
/// where that rule proposes the next free name and it is a base's or a correction station's, the next free name after
/// "1".
[[nodiscard]] QString MakeGnssStakePointName(const CCorvaneDoc& job, const QString& designName);
/// Whether the name begins as the names of bases and correction stations do, in either case.
[[nodiscard]] bool IsReservedGnssStartName(const QString& name);

}  // namespace corvane
