#include "corvane/format/ui/file_copy.h"

#include <memory>

#include <QFile>
#include <QFileInfo>

#include "framework/files/file_operations.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"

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

/// False at the first read, write or flush that fails, and when `progress` says stop.
bool CopyContents(QFile& from, QFile& to, const CopyProgress& progress) {
  const qint64 size = from.size();
  QByteArray chunk(kChunkBytes, Qt::Uninitialized);
  qint64 copied = 0;
  for (;;) {
    const qint64 count = from.read(chunk.data(), kChunkBytes);
    if (count < 0) return false;
    if (count == 0) break;
    if (!progress(PercentOf(copied, size))) return false;
    if (to.write(chunk.constData(), count) != count) return false;
    copied += count;
  }
  return progress(kWhole) && to.flush();
}

}  // namespace

bool CopyFileWithProgress(const QString& source, const QString& destination, bool failIfExists,
                          const CopyProgress& progress) {
  if (failIfExists && QFileInfo::exists(destination)) return false;
  QFile from(source);
  if (!from.open(QIODevice::ReadOnly) || from.size() == 0) return false;

  QFile to(destination);
  // A file that stays read-only fails to open below, which the caller reports.
  if (to.exists()) std::ignore = to.setPermissions(to.permissions() | QFileDevice::WriteOwner);
  if (!to.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;

  std::unique_ptr<CCancelDialog> dialog;
  CopyProgress report = progress;
  if (!report) {
    dialog = ShowCopyDialog(source, destination);
    report = [&dialog](int percent) { return UpdateCancelDialogProgress(percent, *dialog); };
  }
  bool isCopied = CopyContents(from, to, report);
  to.close();
  isCopied = isCopied && to.error() == QFileDevice::NoError;
  if (!isCopied) DeleteFileWithRetry(destination);
  return isCopied;
}

bool UpdateCancelDialogProgress(int percent, CCancelDialog& dialog) {
  if (dialog.PumpAndCheckClosed()) return false;
  return dialog.SetProgress(percent);
}

}  // namespace corvane
