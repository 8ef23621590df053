#include "converter/reader/new_job_file.h"

#include <QDateTime>

#include "jobfile/record_codec.h"
#include "jobfile/survey_file.h"

namespace converter {
namespace {

constexpr qsizetype kBlockSize = 1 << 20;
/// How much is written before the system is asked to take it to the disk, so that the sync at the end waits for the
/// last part alone rather than for the whole job, which on a busy disk took as long again as the conversion.
constexpr qsizetype kWritebackStep = qsizetype{4} << 20;

}  // namespace

bool NewJobFile::Create(const QString& path) {
  CSurveyFile header;
  if (!header.Create(path) || !header.Close()) return false;
  Begin();
  return m_file.Open(path, OpenMode::ReadWrite) && m_file.Seek(m_file.Size());
}

void NewJobFile::Start(Receiver receiver) {
  Begin();
  m_receiver = std::move(receiver);
}

void NewJobFile::Begin() {
  m_failed = false;
  m_unstartedBytes = 0;
  m_pending.Clear();
  m_pending.Reserve(2 * kBlockSize);
  m_now = QDateTime::currentSecsSinceEpoch();
}

bool NewJobFile::WriteRecord(CSurveyFileRecord& record) {
  if (!IsOpen() || m_failed) return false;
  record.NumberIfNew();
  if (record.GetTimeStamp() == 0) record.SetTimeStamp(m_now);
  (void)EncodeRecordInto(record, m_pending);
  return m_pending.Size() < kBlockSize || Flush();
}

bool NewJobFile::Flush() {
  if (m_pending.Size() > 0 && !m_failed) {
    const bool taken = m_receiver ? m_receiver(m_pending.Bytes()) : WriteToFile(m_pending.Bytes());
    if (!taken) m_failed = true;
  }
  m_pending.Clear();
  return !m_failed;
}

bool NewJobFile::WriteToFile(QByteArrayView bytes) {
  if (!m_file.Write(bytes)) return false;
  m_unstartedBytes += bytes.size();
  if (m_unstartedBytes >= kWritebackStep) {
    m_file.StartWriteback();
    m_unstartedBytes = 0;
  }
  return true;
}

bool NewJobFile::Close() {
  if (!IsOpen()) return false;
  const bool written = Flush();
  if (m_receiver) {
    m_receiver = nullptr;
    return written;
  }
  const bool synced = written && m_file.Sync();
  return m_file.Close() && synced;
}

}  // namespace converter
