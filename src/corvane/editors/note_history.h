#pragma once

#include "corvane/document/job_companion.h"
#include "corvane/jobdata/notes/note_records.h"

namespace corvane {

/// The editors' companion of a document, which holds the notes stored lately, for the note screen to offer again. The
/// history is read from its file as each job opens; the note screen writes it after each change, so that another job,
/// which reads it again, loses nothing.
class JobNoteHistory final : public JobCompanion {
 public:
  /// Makes every document keep its note history.
  static void Register();

  [[nodiscard]] CNoteRecords& History() { return m_history; }

  void JobOpened() override { m_history.Load(); }

 private:
  CNoteRecords m_history;
};

/// The note history beside the job; the editors register its companion with the other areas'.
[[nodiscard]] CNoteRecords& GetNoteHistory(const CCorvaneDoc& job);

}  // namespace corvane
