#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "framework/text/locale_settings.h"
#include "platform/files/home.h"
#include "support/test_kit.h"

namespace test {

/// While it lives, the program runs in the code page, as its language file names it.
class CodePageOfTheProgram {
 public:
  explicit CodePageOfTheProgram(int codePage) {
    test::WriteFile("Localization.ini", "[Language]\r\nCurrent=cs-CZ\r\nCodePage=" + QByteArray::number(codePage) +
                                            "\r\nCharacterSet=238\r\n\r\n");
    framework::ReleaseLocaleSettings();
  }
  ~CodePageOfTheProgram() {
    QFile::remove(QDir(platform::HomeFolder()).filePath("Localization.ini"));
    framework::ReleaseLocaleSettings();
  }
  CodePageOfTheProgram(const CodePageOfTheProgram&) = delete;
  CodePageOfTheProgram& operator=(const CodePageOfTheProgram&) = delete;
};

}  // namespace test
