#include <QString>

#include "converter/cvqwf.h"
#include "converter/library/file_types.h"
#include "converter/library/text_arrays.h"

namespace {

QString PathOf(const wchar_t* path) {
  return path ? QString::fromWCharArray(path) : QString();
}

}  // namespace

int cvqwfGetFileType(const wchar_t* path) {
  return static_cast<int>(converter::GetFileType(PathOf(path)));
}

int cvqwfGetSurveyFileVersion(const wchar_t* path) {
  return converter::GetSurveyFileReleaseCode(PathOf(path));
}

bool cvqwfConvertSurveyToJobRawFiles() {
  return false;
}

void cvqwfFreeAfterFileConvert(wchar_t** writtenFiles, wchar_t** messages) {
  converter::FreeTextArray(writtenFiles);
  converter::FreeTextArray(messages);
}
