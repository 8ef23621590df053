#pragma once

#include <cstdint>
#include <memory>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/survey_file_reader.h"

namespace corvane {

class CCorvaneDoc;
class JobProgressDisplay;

/// What a long operation does with a file, which decides the caption of its progress display.
enum class ProgressMode { Import = 0, Link = 1, Open = 2 };

/// The progress of the job's long operations (opening, compacting, importing, exporting), shown in the screens'
/// progress display: the records and bytes to go through, those done, and whether the surveyor has cancelled. The job
/// document owns one; one operation runs at a time. For the user-interface thread only.
class JobProgress {
 public:
  explicit JobProgress(CCorvaneDoc& job);
  ~JobProgress();
  JobProgress(const JobProgress&) = delete;
  JobProgress& operator=(const JobProgress&) = delete;

  /// The records that the operation is to go through, as far as they are known, and those it has done.
  [[nodiscard]] RecordCounts& Total() { return m_total; }
  [[nodiscard]] RecordCounts& Done() { return m_done; }

  void Begin(const QString& name, ProgressMode mode, bool cancellable = false);
  void ShowReadPhase();
  void ShowPointPhase();
  void ShowLinePhase();
  /// For a file whose records could not be counted beforehand.
  void ResetCounts();
  /// The size of the file being read, against which the reader's position counts.
  void SetBytesTotal(std::int64_t total) { m_bytesTotal = total; }
  /// False once the surveyor has cancelled, and when no progress was begun.
  [[nodiscard]] bool Step();
  /// `Step` for the job-file reader.
  [[nodiscard]] bool OnJobRead(const ReadProgress& progress);
  void End();
  /// Between `Begin` and `End`, and until a step finds the operation cancelled.
  [[nodiscard]] bool IsUnderWay() const { return m_display != nullptr; }

 private:
  CCorvaneDoc& m_job;
  std::unique_ptr<JobProgressDisplay> m_display;
  RecordCounts m_total;
  RecordCounts m_done;
  std::int64_t m_bytesTotal = 0;
  std::int64_t m_bytesDone = 0;
};

}  // namespace corvane
