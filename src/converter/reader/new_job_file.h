#pragma once

#include <functional>

#include <QByteArrayView>
#include <QString>

#include "converter/namespace.h"
#include "jobfile/record.h"
#include "platform/files/bytes.h"
#include "platform/files/file.h"

namespace converter {

/// A job file that the converter makes from nothing and only appends to, or the records of one, handed to a receiver
/// in place of a file. Its records go out in large blocks, not one write each, and a file is synced once when it is
/// closed, its blocks having gone to the disk as they were written: a job of 100,000 points is written in well under
/// a second.
class NewJobFile {
 public:
  /// Takes a block of whole records, laid out as in a job file after its header; false stops the conversion.
  using Receiver = std::function<bool(QByteArrayView records)>;

  /// Creates the file with its header, replacing one of that name.
  [[nodiscard]] bool Create(const QString& path);
  /// Hands the records to `receiver` rather than to a file.
  void Start(Receiver receiver);
  /// Numbers a new record, stamps it with the time of Create or Start, and appends it.
  [[nodiscard]] bool WriteRecord(CSurveyFileRecord& record);
  /// False when anything written did not reach the disk or the receiver.
  [[nodiscard]] bool Close();
  [[nodiscard]] bool IsOpen() const { return m_file.IsOpen() || m_receiver != nullptr; }

 private:
  void Begin();
  [[nodiscard]] bool Flush();
  [[nodiscard]] bool WriteToFile(QByteArrayView bytes);

  File m_file;
  Receiver m_receiver;
  /// The records not yet written, encoded one after another into room that the blocks before used.
  platform::ByteWriter m_pending;
  /// Bytes written to the file since the system was last asked to take them to the disk.
  qsizetype m_unstartedBytes = 0;
  bool m_failed = false;
  TimeStamp m_now = 0;
};

}  // namespace converter
