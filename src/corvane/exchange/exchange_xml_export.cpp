#include "corvane/exchange/exchange_xml_export.h"

#include <QFileInfo>

#include "converter/cvqwf.h"
#include "corvane/document/job_document.h"
#include "corvane/format/progress_scope.h"
#include "platform/files/file.h"

namespace corvane {
namespace {

constexpr TextId kExportingXml{2522};
constexpr int kReadingPhase = 1;

// The converter calls back through a plain function, so the progress of the one export in hand lives here.
ProgressScope* g_progress = nullptr;
bool g_started = false;

bool OnConverterProgress(int phase, int percent, wchar_t** /*text*/) {
  if (!g_progress) return true;
  if (phase == kReadingPhase) {
    if (!std::exchange(g_started, true)) g_progress->ShowById(kExportingXml);
    g_progress->SetPosition(percent);
  }
  return !g_progress->IsCancelled();
}

std::wstring WideOf(const QString& text) {
  return text.toStdWString();
}

}  // namespace

ConverterExportResult ExportExchangeXml(const QString& outputPath, QStringList* reasons) {
  ProgressScope progress;
  g_progress = &progress;
  g_started = false;
  wchar_t** written = nullptr;
  wchar_t** messages = nullptr;
  const std::wstring job = WideOf(GetJobDocument()->GetJobFilePath());
  const std::wstring output = WideOf(outputPath);
  const bool converted =
      cvqwfConvertFilesWithoutLinework(job.c_str(), output.c_str(), &written, &messages, OnConverterProgress);
  if (reasons) {
    for (wchar_t** message = messages; message && *message; ++message) {
      reasons->append(QString::fromWCharArray(*message));
    }
  }
  cvqwfFreeAfterFileConvert(written, messages);
  const bool cancelled = progress.IsCancelled();
  g_progress = nullptr;
  progress.End();

  if (converted && !cancelled) return ConverterExportResult::Written;
  if (QFileInfo::exists(outputPath)) std::ignore = RemoveFile(outputPath);
  return cancelled ? ConverterExportResult::Cancelled : ConverterExportResult::Failed;
}

}  // namespace corvane
