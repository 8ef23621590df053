#include "converter/library/conversion_drivers.h"

#include <functional>
#include <optional>

#include <QDir>

#include "converter/document/survey_file_document.h"
#include "converter/library/conversion_output.h"
#include "converter/library/converter_paths.h"
#include "converter/library/converter_texts.h"
#include "converter/library/file_types.h"
#include "converter/raw/raw_writer.h"
#include "converter/reader/survey_file_writer.h"
#include "converter/writer/qwf_writer.h"
#include "platform/text/format.h"

namespace converter {
namespace {

constexpr TextId kInvalidFile{3001};
constexpr TextId kCannotCreateFolder{3002};
constexpr TextId kCannotOpenOutput{3004};
constexpr TextId kCannotLoadJob{3005};
constexpr TextId kNewerJobFile{3010};
constexpr TextId kDamagedJob{3011};
constexpr TextId kIncompletePoint{3012};
constexpr TextId kPointWithoutNumbers{3013};
constexpr TextId kPointWithoutName{3014};
constexpr TextId kPointWithStrayValue{3021};
constexpr TextId kStrayValueLeftOut{3022};
constexpr TextId kNoteOnItsOwn{3025};

void Say(QStringList& messages, TextId text, const QString& argument) {
  messages.append(Format(LoadResourceText(text), argument));
}

/// A damaged job is converted as far as it can be read, as the program opens it, and the surveyor is told so.
void SayWhatWasLeftOut(const CSurveyFileDocument& document, const QString& inputPath, QStringList& messages) {
  if (document.WasDamaged()) Say(messages, kDamagedJob, GetFileName(inputPath));
  for (const QString& point : document.GetIncompletePoints()) Say(messages, kIncompletePoint, point);
  for (const QString& point : document.GetPointsWithoutNumbers()) Say(messages, kPointWithoutNumbers, point);
  for (int unnamed = 0; unnamed < document.GetPointsWithoutNames(); ++unnamed) {
    messages.append(LoadResourceText(kPointWithoutName));
  }
  for (const TextId record : document.GetRecordsLeftOut()) messages.append(LoadResourceText(record));
  for (const QString& point : document.GetPointsWithStrayValues()) Say(messages, kPointWithStrayValue, point);
  for (const QString& records : document.GetRecordsWithStrayValues()) Say(messages, kStrayValueLeftOut, records);
  for (const QString& note : document.GetNotesCutFromLoops()) Say(messages, kNoteOnItsOwn, note);
}

/// How one writing of the output ended: written, or failed on a record of the job, or failed otherwise.
struct WriteOutcome {
  bool written = false;
  std::optional<jobfile::CDbId> failedRecord;
};

/// Writes the output until it is whole. A record that the writer cannot convert, such as one whose damaged reference
/// names a record of another kind, is left out and named with what refers to it, and the output is written again
/// from the start without it, so that no one record fails the whole conversion. The messages of the tries that
/// failed so give way to the words of what was left out.
bool WriteLeavingOutWhatFails(CSurveyFileDocument& document, const QString& inputPath, QStringList& messages,
                              const std::function<WriteOutcome()>& write) {
  const qsizetype before = messages.size();
  for (;;) {
    SayWhatWasLeftOut(document, inputPath, messages);
    const WriteOutcome outcome = write();
    if (outcome.written) return true;
    if (!outcome.failedRecord || !document.LeaveOut(*outcome.failedRecord)) return false;
    messages.erase(messages.begin() + before, messages.end());
  }
}

}  // namespace

bool MakeOutputFolder(const QString& outputPath, QStringList& messages) {
  // A bare file name goes into the current folder, which is there.
  const QString folder = GetFolderOrEmpty(outputPath);
  if (folder.isEmpty() || FolderExists(folder) || QDir().mkdir(folder)) return true;
  Say(messages, kCannotCreateFolder, folder);
  return false;
}

bool ConvertFiles(const QString& inputPath, const QString& outputPath, bool linework, ConversionLists& lists,
                  ConvertProgressCallback progress) {
  if (!MakeOutputFolder(outputPath, lists.messages)) return false;
  switch (GetFileType(inputPath)) {
    case FileType::SurveyFile:
      if (IsCurrentSurveyFile(inputPath)) return ConvertSurveyToQwf(inputPath, outputPath, linework, lists, progress);
      break;
    case FileType::QwfJobFile:
      return ConvertQwfToSurvey(inputPath, outputPath, lists, progress);
    default:
      break;
  }
  Say(lists.messages, kInvalidFile, GetFileName(inputPath));
  return false;
}

bool ConvertSurveyToQwf(const QString& inputPath, const QString& outputPath, bool linework, ConversionLists& lists,
                        ConvertProgressCallback progress) {
  CSurveyFileDocument document(progress);
  if (!document.CheckVersion(inputPath)) {
    Say(lists.messages, kNewerJobFile, GetFileName(inputPath));
    return false;
  }
  if (!document.Load(inputPath)) {
    Say(lists.messages, kCannotLoadJob, GetFileName(inputPath));
    return false;
  }
  return WriteLeavingOutWhatFails(document, inputPath, lists.messages, [&] {
    ConversionOutput output(outputPath);
    CQwfJobWriter writer(document, lists.messages, progress);
    writer.SetLinework(linework);
    writer.SetTarget(outputPath);
    if (!writer.Open(output.GetPath(), OpenMode::CreateNew)) {
      Say(lists.messages, kCannotOpenOutput, GetFileName(outputPath));
      return WriteOutcome{};
    }
    if (!writer.Write()) return WriteOutcome{.failedRecord = writer.GetFailedRecord()};
    if (!output.TakeTargetsPlace()) {
      Say(lists.messages, kCannotOpenOutput, GetFileName(outputPath));
      return WriteOutcome{};
    }
    writer.KeepOutput();
    lists.writtenFiles.append(outputPath);
    writer.AddAssociatedFiles(lists.writtenFiles);
    return WriteOutcome{.written = true};
  });
}

bool ConvertSurveyToRaw(const QString& inputPath, const QString& outputPath, bool featureRecords,
                        ConversionLists& lists, ConvertProgressCallback progress) {
  if (!MakeOutputFolder(outputPath, lists.messages)) return false;
  // A job of the current release is exported whatever its file is called.
  if (!IsCurrentSurveyFile(inputPath)) {
    Say(lists.messages, kInvalidFile, GetFileName(inputPath));
    return false;
  }
  CSurveyFileDocument document(progress);
  if (!document.CheckVersion(inputPath)) {
    Say(lists.messages, kNewerJobFile, GetFileName(inputPath));
    return false;
  }
  if (!document.Load(inputPath)) {
    Say(lists.messages, kCannotLoadJob, GetFileName(inputPath));
    return false;
  }
  return WriteLeavingOutWhatFails(document, inputPath, lists.messages, [&] {
    ConversionOutput output(outputPath);
    CRawWriter writer(document, featureRecords, lists.messages, progress);
    if (!writer.Open(output.GetPath(), OpenMode::CreateNew)) {
      Say(lists.messages, kCannotOpenOutput, GetFileName(outputPath));
      return WriteOutcome{};
    }
    if (!writer.Convert()) return WriteOutcome{.failedRecord = writer.GetFailedRecord()};
    if (!output.TakeTargetsPlace()) {
      Say(lists.messages, kCannotOpenOutput, GetFileName(outputPath));
      return WriteOutcome{};
    }
    writer.KeepOutput();
    lists.writtenFiles.append(outputPath);
    return WriteOutcome{.written = true};
  });
}

bool ConvertQwfToSurvey(const QString& inputPath, const QString& outputPath, ConversionLists& lists,
                        ConvertProgressCallback progress) {
  CSurveyFileWriter reader(lists.messages, progress);
  if (!reader.Convert(inputPath, outputPath)) return false;
  lists.writtenFiles.append(outputPath);
  return true;
}

bool ReadQwfRecords(const QString& inputPath, ReceiveRecordsCallback receive, void* context, ConversionLists& lists,
                    ConvertProgressCallback progress) {
  if (GetFileType(inputPath) != FileType::QwfJobFile) {
    Say(lists.messages, kInvalidFile, GetFileName(inputPath));
    return false;
  }
  CSurveyFileWriter reader(lists.messages, progress);
  return reader.Read(inputPath, [&](QByteArrayView records) {
    return receive(reinterpret_cast<const unsigned char*>(records.data()), static_cast<std::size_t>(records.size()),
                   context);
  });
}

}  // namespace converter
