#include "corvane/exchange/exchange_xml_export.h"

#include <QFileInfo>

#include "converter/cvqwf.h"
#include "corvane/document/job_document.h"
#include "corvane/format/progress_scope.h"
#include "framework/files/file_operations.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "platform/files/file.h"

namespace corvane {
namespace {

constexpr TextId kWritingRaw{1394};
constexpr TextId kExportingXml{2522};
constexpr int kReadingPhase = 1;

// The converter calls back through a plain function, so the progress of the one export in hand lives here.
ProgressScope* g_progress = nullptr;
bool g_started = false;

QString g_caption;

bool OnConverterProgress(int phase, int percent, wchar_t** /*text*/) {
  if (!g_progress) return true;
  if (phase == kReadingPhase) {
    if (!std::exchange(g_started, true)) g_progress->Show(g_caption);
    g_progress->SetPosition(percent);
  }
  return !g_progress->IsCancelled();
}

std::wstring WideOf(const QString& text) {
  return text.toStdWString();
}

/// Runs one call of the converter with progress that the surveyor may cancel, and hands back what it allocated.
ConverterRun RunConverter(const QString& caption, const auto& convert) {
  ProgressScope progress;
  g_progress = &progress;
  g_started = false;
  g_caption = caption;
  wchar_t** written = nullptr;
  wchar_t** messages = nullptr;
  ConverterRun run;
  run.converted = convert(&written, &messages);
  for (wchar_t** file = written; file && *file; ++file) run.writtenFiles.append(QString::fromWCharArray(*file));
  for (wchar_t** message = messages; message && *message; ++message) {
    run.messages.append(QString::fromWCharArray(*message));
  }
  cvqwfFreeAfterFileConvert(written, messages);
  run.cancelled = progress.IsCancelled();
  g_progress = nullptr;
  progress.End();
  return run;
}

}  // namespace

ConverterRun ConvertExchangeFile(const QString& inputPath, const QString& outputPath, const QString& caption) {
  const std::wstring input = WideOf(inputPath);
  const std::wstring output = WideOf(outputPath);
  return RunConverter(caption, [&](wchar_t*** written, wchar_t*** messages) {
    return cvqwfConvertFilesWithoutLinework(input.c_str(), output.c_str(), written, messages, OnConverterProgress);
  });
}

ConverterRun ReadExchangeJob(const QString& inputPath, const QString& caption, const RecordReceiver& receive) {
  const std::wstring input = WideOf(inputPath);
  const auto receiveBlock = [](const unsigned char* records, std::size_t size, void* context) {
    const auto& receiver = *static_cast<const RecordReceiver*>(context);
    return receiver(QByteArrayView(records, static_cast<qsizetype>(size)));
  };
  return RunConverter(caption, [&](wchar_t*** /*written*/, wchar_t*** messages) {
    return cvqwfReadExchangeJob(input.c_str(), receiveBlock, const_cast<RecordReceiver*>(&receive), messages,
                                OnConverterProgress);
  });
}

ConverterRun ConvertJobToRawFile(const CCorvaneDoc& job, const QString& rawPath, bool featureRecords) {
  const std::wstring input = WideOf(job.GetJobFilePath());
  const std::wstring output = WideOf(rawPath);
  return RunConverter(LoadResourceString(kWritingRaw), [&](wchar_t*** written, wchar_t*** messages) {
    return cvqwfConvertSurveyToRawFile(input.c_str(), output.c_str(), featureRecords, written, messages,
                                       OnConverterProgress);
  });
}

ConverterExportResult ExportExchangeXml(const CCorvaneDoc& job, const QString& outputPath, QStringList* reasons) {
  const QString written = MakePathBeside(outputPath);
  const ConverterRun run = ConvertExchangeFile(job.GetJobFilePath(), written, LoadResourceString(kExportingXml));
  if (reasons) {
    // The surveyor knows the file by the name that was chosen.
    for (const QString& message : run.messages) {
      reasons->append(QString(message).replace(GetFileNameFromPath(written), GetFileNameFromPath(outputPath)));
    }
  }
  if (run.converted && !run.cancelled && MoveFileOver(written, outputPath)) return ConverterExportResult::Written;
  // The export has failed; a leftover beside the output harms nothing.
  if (QFileInfo::exists(written)) std::ignore = RemoveFile(written);
  return run.cancelled ? ConverterExportResult::Cancelled : ConverterExportResult::Failed;
}

QString MakePathBeside(const QString& target) {
  // Named for the target and this process, so that what a kill leaves is known for a leftover once it has ended.
  return UniqueNameBesideKeepingExtension(ResolveOutputPath(target));
}

}  // namespace corvane
