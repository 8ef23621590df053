#pragma once

#include <optional>
#include <vector>

#include <QByteArray>

#include "jobfile/record_codec.h"

namespace test {

/// Where each record of a job file's bytes begins, up to the first that cannot be read: for tests that damage one.
/// Only for tests that link the job-file library.
inline std::vector<qsizetype> RecordStarts(const QByteArray& bytes) {
  constexpr qsizetype kHeaderSize = 44;
  std::vector<qsizetype> starts;
  for (qsizetype position = kHeaderSize; position < bytes.size();) {
    const std::optional<jobfile::RecordHead> head = jobfile::DecodeRecordHead(QByteArrayView(bytes).sliced(position));
    if (!head) break;
    starts.push_back(position);
    position += head->GetRecordSize();
  }
  return starts;
}

}  // namespace test
