#include "converter/reader/new_job_file.h"

#include <QDateTime>

#include "jobfile/record_codec.h"
#include "jobfile/survey_file.h"

namespace converter {
namespace {

constexpr qsizetype kBlockSize = 1 << 20;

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
    const bool taken = m_receiver ? m_receiver(m_pending.Bytes()) : m_file.Write(m_pending.Bytes());
    if (!taken) m_failed = true;
  }
  m_pending.Clear();
  return !m_failed;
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
