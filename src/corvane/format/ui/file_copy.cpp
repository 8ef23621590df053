#include "corvane/format/ui/file_copy.h"

#include <memory>

#include <QFile>
#include <QFileInfo>

#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "platform/files/file.h"

namespace corvane {
namespace {

constexpr TextId kCopyingText{4206};
constexpr TextId kCopyingTitle{4207};
constexpr qint64 kChunkBytes = 64 * 1024;
constexpr int kWhole = 100;

int PercentOf(qint64 part, qint64 whole) {
  return static_cast<int>(part * kWhole / whole);
}

std::unique_ptr<CCancelDialog> ShowCopyDialog(const QString& source, const QString& destination) {
  const QFileInfo from(source);
  auto dialog = std::make_unique<CCancelDialog>();
  dialog->Create(LoadResourceString(kCopyingTitle),
                 FormatResourceStringValue(kCopyingText, from.fileName(), from.absolutePath(),
                                           QFileInfo(destination).absolutePath()),
                 true, 0, kWhole);
  return dialog;
}

/// False at the first read or write that fails, and when `progress` says stop.
bool CopyContents(QFile& from, platform::File& to, const CopyProgress& progress) {
  const qint64 size = from.size();
  QByteArray chunk(kChunkBytes, Qt::Uninitialized);
  qint64 copied = 0;
  for (;;) {
    const qint64 count = from.read(chunk.data(), kChunkBytes);
    if (count < 0) return false;
    if (count == 0) break;
    if (!progress(PercentOf(copied, size))) return false;
    if (!to.Write(QByteArrayView(chunk.constData(), count))) return false;
    copied += count;
  }
  return progress(kWhole);
}

/// Writes the whole copy into a new file, which is synced and closed once it is complete.
bool WriteCopy(QFile& from, const QString& path, const CopyProgress& progress) {
  platform::File to;
  return to.Open(path, platform::OpenMode::CreateNew) && CopyContents(from, to, progress) && to.Sync() && to.Close();
}

}  // namespace

bool CopyFileWithProgress(const QString& source, const QString& destination, bool failIfExists,
                          const CopyProgress& progress) {
  if (failIfExists && QFileInfo::exists(destination)) return false;
  QFile from(source);
  if (!from.open(QIODevice::ReadOnly) || from.size() == 0) return false;

  std::unique_ptr<CCancelDialog> dialog;
  CopyProgress report = progress;
  if (!report) {
    dialog = ShowCopyDialog(source, destination);
    report = [&dialog](int percent) { return UpdateCancelDialogProgress(percent, *dialog); };
  }
  // The copy is written beside the destination and takes its place in one step, so that a copy that fails or is
  // stopped leaves a file of that name as it was. A read-only one is replaced all the same.
  const QString partial = platform::UniqueNameBeside(destination);
  if (WriteCopy(from, partial, report) && platform::MoveFileOver(partial, destination)) return true;
  // The copy fails either way and the destination keeps what it held; a leftover partial file harms nothing.
  std::ignore = platform::RemoveFile(partial);
  return false;
}

bool UpdateCancelDialogProgress(int percent, CCancelDialog& dialog) {
  if (dialog.PumpAndCheckClosed()) return false;
  return dialog.SetProgress(percent);
}

}  // namespace corvane
