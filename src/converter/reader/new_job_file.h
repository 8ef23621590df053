#pragma once

#include <QString>

#include "converter/namespace.h"
#include "jobfile/record.h"
#include "platform/files/bytes.h"
#include "platform/files/file.h"

namespace converter {

/// A job file that the converter makes from nothing and only appends to. Its records go out in large blocks, not one
/// write each, and it is synced once when it is closed: a job of 100,000 points is written in well under a second.
class NewJobFile {
 public:
  /// Creates the file with its header, replacing one of that name.
  [[nodiscard]] bool Create(const QString& path);
  /// Numbers a new record, stamps it with the time of Create, and appends it.
  [[nodiscard]] bool WriteRecord(CSurveyFileRecord& record);
  /// False when anything written did not reach the disk.
  [[nodiscard]] bool Close();
  [[nodiscard]] bool IsOpen() const { return m_file.IsOpen(); }

 private:
  [[nodiscard]] bool Flush();

  File m_file;
  /// The records not yet written, encoded one after another into room that the blocks before used.
  platform::ByteWriter m_pending;
  bool m_failed = false;
  TimeStamp m_now = 0;
};

}  // namespace converter
