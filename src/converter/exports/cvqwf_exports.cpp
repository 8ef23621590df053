/*
 * Takes C-style arguments, turns wide-character paths into QStrings, and passes the work on to the
 * converter library. A call that returns lists first sets up a CConvertResultLists over the
 * caller's out pointers and then runs the conversion inside Guarded, which fills the same lists.
 * The lists become arrays when that object is destroyed, after the return value is settled. The
 * caller gives the arrays back through cvqwfFreeAfterFileConvert.
 */
#include <QString>

#include "converter/cvqwf.h"
#include "converter/library/conversion_drivers.h"
#include "converter/library/file_types.h"
#include "converter/library/text_arrays.h"

namespace {

using converter::ConversionLists;

QString PathOf(const wchar_t* path) {
  return path ? QString::fromWCharArray(path) : QString();
}

/// Hands the lists to the caller as they stand when the export returns, whichever way it returns.
class CConvertResultLists {
 public:
  // Either out pointer may be null when the caller does not want that list. The others are cleared
  // at once, so they never hold a stale address while the conversion runs and reports progress.
  CConvertResultLists(wchar_t*** writtenFiles, wchar_t*** messages)
      : m_writtenFiles(writtenFiles), m_messages(messages) {
    if (m_writtenFiles) *m_writtenFiles = nullptr;
    if (m_messages) *m_messages = nullptr;
  }
  // A copy would run the destructor twice, and the second pair of arrays would overwrite the
  // first, which nobody could then free.
  CConvertResultLists(const CConvertResultLists&) = delete;
  CConvertResultLists& operator=(const CConvertResultLists&) = delete;
  ~CConvertResultLists() {
    if (m_writtenFiles) *m_writtenFiles = converter::StringListToArray(m_lists.writtenFiles);
    if (m_messages) *m_messages = converter::StringListToArray(m_lists.messages);
  }

  ConversionLists& Lists() { return m_lists; }

 private:
  wchar_t*** m_writtenFiles;
  wchar_t*** m_messages;
  ConversionLists m_lists;
};

/// Nothing is thrown across the library's edge: an unexpected failure is a failed conversion.
template <typename Conversion>
bool Guarded(ConversionLists& lists, Conversion conversion) {
  try {
    return conversion();
  } catch (const std::exception& failure) {
    // The text joins the messages gathered before the failure, so the caller receives both.
    lists.messages.append(QString::fromLocal8Bit(failure.what()));
    return false;
  }
}

bool ConvertBothWays(const wchar_t* inputPath, const wchar_t* outputPath, bool linework, wchar_t*** writtenFiles,
                     wchar_t*** messages, ConvertProgressCallback progress) {
  // Must be declared outside Guarded: its destructor then runs after the catch has added its
  // message. Inside the lambda it would be gone by then.
  CConvertResultLists results(writtenFiles, messages);
  return Guarded(results.Lists(), [&] {
    return converter::ConvertFiles(PathOf(inputPath), PathOf(outputPath), linework, results.Lists(), progress);
  });
}

}  // namespace

int cvqwfGetFileType(const wchar_t* path) {
  return static_cast<int>(converter::GetFileType(PathOf(path)));
}

int cvqwfGetSurveyFileVersion(const wchar_t* path) {
  return converter::GetSurveyFileReleaseCode(PathOf(path));
}

bool cvqwfConvertFiles(const wchar_t* inputPath, const wchar_t* outputPath, wchar_t*** writtenFiles,
                       wchar_t*** messages, ConvertProgressCallback progress) {
  return ConvertBothWays(inputPath, outputPath, true, writtenFiles, messages, progress);
}

bool cvqwfConvertFilesWithoutLinework(const wchar_t* inputPath, const wchar_t* outputPath, wchar_t*** writtenFiles,
                                      wchar_t*** messages, ConvertProgressCallback progress) {
  return ConvertBothWays(inputPath, outputPath, false, writtenFiles, messages, progress);
}

bool cvqwfReadExchangeJob(const wchar_t* inputPath, ReceiveRecordsCallback receive, void* context, wchar_t*** messages,
                          ConvertProgressCallback progress) {
  // This call reports no written files, hence the null. The lists come before the check of
  // `receive`, so `messages` is set on that early return too.
  CConvertResultLists results(nullptr, messages);
  if (!receive) return false;
  return Guarded(results.Lists(), [&] {
    return converter::ReadQwfRecords(PathOf(inputPath), receive, context, results.Lists(), progress);
  });
}

bool cvqwfConvertSurveyToJobRawFiles() {
  return false;
}

bool cvqwfConvertSurveyToRawFile(const wchar_t* inputPath, const wchar_t* outputPath, bool featureRecords,
                                 wchar_t*** writtenFiles, wchar_t*** messages, ConvertProgressCallback progress) {
  CConvertResultLists results(writtenFiles, messages);
  return Guarded(results.Lists(), [&] {
    return converter::ConvertSurveyToRaw(PathOf(inputPath), PathOf(outputPath), featureRecords, results.Lists(),
                                         progress);
  });
}

// The pointers come by value, so the caller's own variables keep their old addresses and must not
// be read or freed again.
void cvqwfFreeAfterFileConvert(wchar_t** writtenFiles, wchar_t** messages) {
  converter::FreeTextArray(writtenFiles);
  converter::FreeTextArray(messages);
}
