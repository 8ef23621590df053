#pragma once

#include <memory>
#include <vector>

namespace jobfile {
class CSurveyFileRecord;
}

namespace corvane {

/// Records that one change of the job writes together (`CCorvaneDoc::StoreRecords`).
using RecordBatch = std::vector<std::unique_ptr<jobfile::CSurveyFileRecord>>;

}  // namespace corvane
