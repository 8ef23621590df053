/*
 * Keeps the folder of the last chosen file, separately for exports and for imports.
 */
#include "corvane/exchange/exchange_folders.h"

#include <QFileInfo>

#include "framework/system/main_window.h"

namespace corvane {
namespace {

QString g_exportFolder;
QString g_importFolder;

QString StartFolder(const QString& remembered) {
  // Tested at each call, because a remembered folder may be deleted or its drive removed in the
  // meantime.
  return !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : framework::GetCurrentJobFolder();
}

}  // namespace

QString GetExportStartFolder() {
  return StartFolder(g_exportFolder);
}

void RememberExportFolder(const QString& chosenPath) {
  // Choosing /data/out/site.xml keeps /data/out.
  g_exportFolder = QFileInfo(chosenPath).path();
}

QString GetImportStartFolder() {
  return StartFolder(g_importFolder);
}

void RememberImportFolder(const QString& chosenPath) {
  g_importFolder = QFileInfo(chosenPath).path();
}

}  // namespace corvane
