#pragma once

#include <QString>
#include <QStringList>

#include "support/converter/exchange_job.h"

namespace converter::test {

/// What the RAW writer made of a job: its result, its messages, and the file's lines without their CR LF ends.
struct RawExport {
  bool written = false;
  QStringList messages;
  QString path;
  bool fileLeft = false;
  QByteArray bytes;
  QStringList lines;

  /// The lines after the JB, MO and version lines.
  [[nodiscard]] QStringList RecordLines() const { return lines.mid(3); }
};

/// Loads the saved job and writes it to "<job>.raw" beside it, as the conversion does.
void ExportRaw(const ExchangeJob& job, RawExport& exported, bool featureRecords = false);

}  // namespace converter::test
