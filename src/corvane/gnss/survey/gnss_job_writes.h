#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace rtk {
struct CRtkPositionOutputData;
}

namespace corvane {

class CCompoundSmartDescCtrl;
class CCorvaneDoc;
class CNewGpsPoint;

/// Stores the builder's point at the position into the job as `CNewGpsPoint::SetGnssPosition` does, and tells the
/// surveyor when the job could not take it. False also when the surveyor cancels a prompt, which needs no word.
[[nodiscard]] bool StoreGnssPoint(CCorvaneDoc& job, CNewGpsPoint& point, const rtk::CRtkPositionOutputData& position,
                                  CCompoundSmartDescCtrl* descriptionControl = nullptr, bool promptName = false);

/// Names a raw data file on the data collector in the job, which goes with it to be post-processed; tells the
/// surveyor when the job could not take the record, as the file would then be left behind.
void RecordPostProcessingFile(CCorvaneDoc& job, const QString& fileName);

}  // namespace corvane
