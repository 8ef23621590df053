#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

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

/// Whether the bytes from `from` on hold a whole record of the type whose bytes hold `holding`, as a job cut off in a
/// write may or may not.
inline bool HoldsWholeRecordFrom(const QByteArray& bytes, qsizetype from, jobfile::RecordType type,
                                 const QByteArray& holding = {}) {
  for (const qsizetype start : RecordStarts(bytes)) {
    const std::optional<jobfile::RecordHead> head = jobfile::DecodeRecordHead(QByteArrayView(bytes).sliced(start));
    const bool isWhole = start + head->GetRecordSize() <= bytes.size();
    if (start >= from && isWhole && head->type == type && bytes.mid(start, head->GetRecordSize()).contains(holding))
      return true;
  }
  return false;
}

/// Whether the bytes from `from` on hold a point's name record, and not both its position and its source: what a job
/// cut off between the records of a point's write holds of it.
inline bool HoldsPointInPart(const QByteArray& bytes, qsizetype from, const QString& name, jobfile::RecordType source) {
  const QByteArray named(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
  return HoldsWholeRecordFrom(bytes, from, jobfile::RecordType::PointMetaData, named) &&
         !(HoldsWholeRecordFrom(bytes, from, jobfile::RecordType::PointReduction) &&
           HoldsWholeRecordFrom(bytes, from, source));
}

}  // namespace test
