#pragma once

// The rules that the name, export-name and number fields of the record sheets share, and the file-name tests of
// the pages that choose grid and parameter files.

#include <optional>

#include <QByteArray>
#include <QString>

#include "cscore/namespace.h"

namespace cscore {

struct tRangeResult;

/// Names and export names have at most this many characters.
inline constexpr int kMaxNameLength = 32;

/// The reason a name cannot be stored, as a message for the surveyor; none when it can.
std::optional<QString> CheckName(const QString& name);
/// Also refuses the reserved "Latitude/Longitude", in any letter case.
std::optional<QString> CheckExportName(const QByteArray& exportName);

/// A real number as a field shows it: empty when unset, else with fifteen decimals, less the trailing zeros when
/// there are two or more, keeping one after the decimal point ("1.5", "2.0").
QString FormatRealField(double value);
/// Empty text is the unset value; none when the text is not a number.
std::optional<double> ReadRealField(const QString& text);

/// What a pasted line keeps in a field restricted to letters, digits and "_", and where the caret goes.
struct tFilteredText {
  QString m_Text;
  int m_Caret = 0;
  bool m_Removed = false;
};
tFilteredText FilterNameText(const QString& line, int caret);
/// Only 7-bit characters stay in an export name.
tFilteredText FilterExportNameText(const QString& line, int caret);
/// Whether a typed character may enter a restricted name field; control characters always may.
bool IsNameCharacter(QChar character);

/// How the values of a range check are shown.
enum class tValueKind {
  Plain = 0,
  Latitude = 1,
  Longitude = 2,
  Angle = 3,
  Distance = 4,
  Height = 5,
  PartsPerMillion = 6,
  GroundScale = 7,
};
/// The message for a failed range check of a value of that kind; empty for a fault that has none.
QString RangeErrorMessage(const tRangeResult& result, tValueKind kind);

/// An existing file system entry that is neither a directory, hidden nor a system file.
bool IsPlainFile(const QString& path);
/// A file name of 1 to 8 characters before an extension of at most 4 with its dot.
bool IsShortFileName(const QString& path);

}  // namespace cscore
