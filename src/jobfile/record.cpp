#include "jobfile/record.h"

#include <utility>

namespace jobfile {

CSurveyFileRecord::~CSurveyFileRecord() {
  // Unlink the history one version at a time: left to the destructors, a long one would overflow the stack.
  std::shared_ptr<CSurveyFileRecord> older = std::move(m_previousVersion);
  while (older.use_count() == 1) older = std::exchange(older->m_previousVersion, nullptr);
}

}  // namespace jobfile
