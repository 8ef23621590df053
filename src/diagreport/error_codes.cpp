/*
 * Turns errno values into result codes and result codes into sentences. ResultFromErrno and
 * SystemMessage share kErrnoCodes, one reading it from errno to code and the other back again, so
 * a new row changes both. An errno outside the table is stored with an offset that SystemMessage
 * takes off again.
 */
#include "diagreport/error_codes.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include <QFileInfo>

namespace diagreport {
namespace {

struct ErrnoCode {
  int error;
  SystemError code;
};

// For the way back the first row with a code wins: AccessDenied gives the C library's text for
// EACCES, not the one for EPERM.
constexpr std::array kErrnoCodes{
    ErrnoCode{ENOENT, SystemError::FileNotFound},    ErrnoCode{ENOTDIR, SystemError::PathNotFound},
    ErrnoCode{EACCES, SystemError::AccessDenied},    ErrnoCode{EPERM, SystemError::AccessDenied},
    ErrnoCode{ENOMEM, SystemError::NotEnoughMemory}, ErrnoCode{ENOEXEC, SystemError::BadExecutableFormat},
    ErrnoCode{ENOSPC, SystemError::DiskFull},
};

// The sentences of the codes that are not numbers of the C library.
constexpr std::array<std::pair<HResult, const char*>, 7> kOwnMessages{{
    {kUnexpected, "Catastrophic failure"},
    {kOutOfMemory, "Not enough memory is available to complete this operation."},
    {kInvalidArgument, "The parameter is incorrect."},
    {kClassNotRegistered, "Class not registered"},
    {kInvalidClassString, "Invalid class string"},
    {kServerStartFailed, "Server execution failed"},
    {ResultOf(SystemError::MoreData), "More data is available."},
}};

// Searched before the errno table, so BadExecutableFormat gets this sentence and not the C
// library's text for ENOEXEC.
constexpr std::array<std::pair<SystemError, const char*>, 2> kLibraryMessages{{
    {SystemError::ModuleNotFound, "The specified module could not be found."},
    {SystemError::BadExecutableFormat, "The file is not a program or library that this computer can load."},
}};

}  // namespace

HResult ResultFromErrno(int error, const QString& path) {
  if (error == ENOENT && !path.isEmpty() && !QFileInfo(path).dir().exists()) return kPathNotFound;
  for (const auto& [number, code] : kErrnoCodes) {
    if (number == error) return ResultOf(code);
  }
  // For example, errno 5 becomes 0x1005 and then 0x80071005, which cannot be mistaken for system
  // error 5, AccessDenied.
  return ResultFromSystemError(static_cast<std::uint32_t>(error) + 0x1000u);  // outside the system's own numbers
}

QString SystemMessage(HResult code) {
  for (const auto& [known, text] : kOwnMessages) {
    if (known == code) return QString::fromLatin1(text);
  }
  // Beyond the sentences above, only codes of the system facility can be explained, as their low
  // 16 bits hold an error number.
  if ((code & 0xFFFF0000u) != 0x80070000u) return {};
  const auto error = static_cast<SystemError>(code & 0xFFFFu);
  for (const auto& [known, text] : kLibraryMessages) {
    if (known == error) return QString::fromLatin1(text);
  }
  for (const auto& [number, known] : kErrnoCodes) {
    if (known == error) return QString::fromLocal8Bit(std::strerror(number)) + '.';
  }
  // Undoes the offset of ResultFromErrno: 0x80071005 gives 5. A system number that no table knows
  // comes out negative here and gets no sentence.
  const int number = static_cast<int>(code & 0xFFFFu) - 0x1000;
  if (number > 0) return QString::fromLocal8Bit(std::strerror(number)) + '.';
  return {};
}

}  // namespace diagreport
