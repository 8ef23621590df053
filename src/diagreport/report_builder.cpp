/*
 * Lists a folder tree as report text and passes progress to the dialog. ListFolderFiles writes a
 * folder's own files first, then calls itself for the subfolders it gathered on the way, so a
 * folder's lines stay together under its heading. The levels of that recursion share the caller's
 * cancel flag. Without a dialog the status texts are dropped and no cancel is seen.
 */
#include "diagreport/report_builder.h"

#include <QDirIterator>
#include <QFileInfo>

#include "diagreport/file_version.h"
#include "diagreport/report_text.h"
#include "platform/text/format.h"

namespace diagreport {

void CReportBuilder::ShowStatus(StatusText field, const QString& item) const {
  if (m_dialog) m_dialog->SetStatusText(field, item);
}

bool CReportBuilder::IsCancelRequested() const {
  return m_dialog && m_dialog->IsCancelRequested();
}

QString CReportBuilder::ListFolderFiles(const QString& folder, bool& cancelled, bool useCommonFilesRow) const {
  QString text = "\r\n[" + folder + "]\r\n" + DescribeAccess(folder, AccessLabel::Labelled, PathKind::Folder);
  // An empty path still returns its heading and access text, but nothing is iterated.
  if (folder.isEmpty()) return text;

  const StatusText row = useCommonFilesRow ? StatusText::CommonFiles : StatusText::Products;
  QStringList subfolders;
  bool headerShown = false;
  QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (entries.hasNext()) {
    const QFileInfo entry = entries.nextFileInfo();
    const QString name = entry.fileName();
    if (entry.isDir()) {
      if (!name.startsWith('.') && !entry.isSymLink()) subfolders << folder + name + '/';  // a link could lead back up
      continue;
    }
    if (!headerShown) {
      text += "File                  Version         Date (DD/MM/YYYY)    Size        Allowed Access\r\n";
      headerShown = true;
    }
    ShowStatus(row, name);
    // Once set, the flag also ends the subfolder loops of the calling levels, which test the same
    // variable. The text gathered so far is still returned, without a line for this file.
    cancelled = IsCancelRequested();
    if (cancelled) break;
    QString version;
    QString productVersion;
    // A file whose version cannot be read keeps its line, with a blank version column.
    if (Failed(GetFileVersionText(folder + name, version, productVersion))) version.clear();
    text += Format("%-20s  %-14s  %-18s  %-10d  ", name, version, FormatFileTime(entry.lastModified().toUTC()),
                   static_cast<std::int32_t>(entry.size() & 0xFFFFFFFF)) +
            DescribeAccess(folder + name, AccessLabel::Unlabelled, PathKind::File) + kLineEnd;
  }
  for (const QString& subfolder : subfolders) {
    if (cancelled) break;
    text += ListFolderFiles(subfolder, cancelled, useCommonFilesRow);
  }
  return text;
}

}  // namespace diagreport
