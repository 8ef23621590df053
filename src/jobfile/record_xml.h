#pragma once

#include "jobfile/namespace.h"

namespace framework {
class CXmlElement;
}

namespace jobfile {

class CSurveyFileRecord;

/// Dumps the record, for diagnosis, as a child of `parent`: an element with the attributes dbid, flags, date and time
/// (local), and one child for each field. Reals keep all their digits.
void WriteRecordXml(const CXmlElement& parent, const CSurveyFileRecord& record);

}  // namespace jobfile
