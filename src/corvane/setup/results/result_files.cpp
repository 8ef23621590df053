/*
 * Puts result lists on disk in two ways: a trace that grows while a list is filled, and a
 * tab-separated export written in one call. The trace lives in a member file that Begin opens and
 * End closes. AddLine and End test only whether that file is open, so they do nothing when the
 * switch is off.
 */
#include "corvane/setup/results/result_files.h"

#include <optional>

#include <QDateTime>

#include "framework/run_memory.h"
#include "framework/settings/ini_file.h"
#include "framework/system/host_device.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/version.h"

namespace corvane {
namespace {

constexpr TextId kResults{2921};

bool ReadLogSwitch() {
  CIniFile settings;
  const QString path = GetProgramFolder() + "Logger.ini";
  // The tests run in this order and stop at the first failure, so a missing or unreadable file
  // counts as off, as does a value other than 1.
  return FileExists(path) && settings.Open(path) && settings.GetInt("Results", "OutputLists") == 1;
}

/// Read once in a run, at the first result list.
bool IsLogOn() {
  static framework::RunMemory<std::optional<bool>> on;
  // The optional tells "not read yet" from "read, and off", so a switch that is off is not looked
  // up again.
  if (!*on) *on = ReadLogSwitch();
  return **on;
}

}  // namespace

void ResultsLog::Begin(const QString& caption) {
  // Closes the block of an earlier list that was not ended, before the file is opened for this
  // one.
  End();
  if (!IsLogOn()) return;
  const QString path = GetDefaultJobFolder() + NormalizeSeparators(caption).replace('/', '_') + ".xml";
  if (!m_file.Open(path, OpenMode::OpenOrCreate, FileSharing::DenyWrite) || !m_file.SeekToEnd()) return;
  const QDateTime now = QDateTime::currentDateTime();
  m_file.WriteString(Format(R"(<Routine version="%s" time="%s" data="%s" lang="%s">)", GetModuleFileVersion(),
                            now.toString("H:m:s"), now.toString("M/d/yyyy"), GetCurrentLanguage()));
}

void ResultsLog::AddLine(int number, const CPastResultsItem& line) {
  if (!m_file.IsOpen()) return;
  m_file.WriteString(
      Format("<Line no=\"%d\">\n\t<Col1>\"%s\"</Col1>\n\t<Col2>\"%s\"</Col2>\n\t<Col3>\"%s\"</Col3>\n</Line>\n", number,
             line.label, line.value, line.unit));
}

void ResultsLog::End() {
  if (!m_file.IsOpen()) return;
  m_file.WriteString(u"\n\n</Routine>");
  m_file.Close();
}

bool WriteResultsFile(const QString& path, ExportMode mode, const QString& caption,
                      const std::vector<QStringList>& lines) {
  CFileCE file;
  // The seek matters for Append, where new text must go behind what the file already holds.
  if (!file.Open(path, mode == ExportMode::Append ? OpenMode::OpenOrCreate : OpenMode::Create) || !file.SeekToEnd()) {
    return false;
  }
  const QString now = GetLocaleSettings().FormatDateTime(QDateTime::currentDateTime(), /*twoBlanks=*/true);
  file.BufferString(Format("\n%s\t%s\t%s\n\n", LoadResourceString(kResults), caption, now));
  for (const QStringList& cells : lines) file.BufferString(cells.join('\t'));
  // The text above was buffered, so a failed write may come to light only when the file is closed.
  return file.Close();
}

}  // namespace corvane
