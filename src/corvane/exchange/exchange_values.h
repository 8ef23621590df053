#pragma once

#include <optional>
#include <unordered_map>

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include "corvane/namespace.h"
#include "platform/text/control_characters.h"

// Conversions of the values that an exchange file brings into the job: angles and lengths into radians and metres,
// numbers from text and into fixed fields, and point names made usable. Unset is -9.99e27; set means above -9.99e7.

namespace corvane {

/// An unset angle stays unset.
[[nodiscard]] double AngleToRadians(double value, bool gons);
[[nodiscard]] double DegreesToRadians(double value);
/// Unit code 1 is the international foot, 2 the US survey foot; any other is metres.
[[nodiscard]] double DistanceToMetres(double value, int unit);

/// The text of a text file. One saved as UTF-16, with the mark of its byte order or without, is read so; otherwise each
/// line that is UTF-8, in a file with the UTF-8 mark, as spreadsheets save it, or without, is UTF-8, and any other line
/// is in the program's code page. A mark is no part of the line it begins.
[[nodiscard]] QString DecodeTextFile(const QByteArray& bytes);
/// Makes each carriage return that no line feed follows, as older programs end their lines, a line feed, so that a
/// file's lines are read as it has them; a carriage return and line feed stay as they are.
void EndLinesAtLoneCarriageReturns(QString& text);

[[nodiscard]] bool IsBlankText(const QString& text);
using platform::HoldsControlCharacter;
/// Unset for a blank text; otherwise the number that the text wholly is, and nothing for one that is not ("12.5ft",
/// "abc", "nan", "1e400").
[[nodiscard]] std::optional<double> ParseNumberOrUnset(const QString& text);

/// The largest magnitude of a coordinate, elevation or distance that an exchange file may give, in its own unit: far
/// beyond any place on the earth, and short of -9.99e7, below which the job takes a value for none, so that no
/// coordinate read is stored as no coordinate.
inline constexpr double kLargestCoordinate = 9.9e7;
/// A coordinate read from a file: the unset value itself, which files of this program and others write for no value,
/// stays unset; anything else is a coordinate only within kLargestCoordinate.
[[nodiscard]] std::optional<double> CoordinateOrUnset(double value);
/// Whether the minutes and the seconds of a packed angle D.MMSS are each below 60: 45.0099 and 10.75 are no angle.
[[nodiscard]] bool IsPackedDms(double packed);
/// Right-aligned in 16 characters and cut to them; one blank for an unset value.
[[nodiscard]] QString FormatFixedField(double value, int decimals);

[[nodiscard]] bool ContainsNameNoCase(const QString& name, const QStringList& names);
/// Trims the name, and puts an underscore for every character that a point name cannot hold.
void SanitizePointName(QString& name);

/// The names used so far in one import, and what was changed to keep them usable.
class ImportedNames {
 public:
  [[nodiscard]] bool IsUsed(const QString& name) const { return m_used.contains(name.toCaseFolded()); }
  void Use(const QString& name) { m_used.insert(name.toCaseFolded()); }
  /// The number from which to look for a free name on the stem: past those already given it in this import, so
  /// that a name repeated many times costs no more each time.
  [[nodiscard]] int& NextNumberOf(const QString& stem) {
    return m_nextNumbers.try_emplace(stem.toCaseFolded(), 1).first->second;
  }

  QStringList messages;

 private:
  QSet<QString> m_used;  // Case-folded, so that a large import looks each name up at once.
  std::unordered_map<QString, int> m_nextNumbers;
};

/// The name under which an imported point is stored: valid, and unique among the names used so far, which it joins.
/// Every change of a name adds a message.
[[nodiscard]] QString MakeUniquePointName(const QString& source, ImportedNames& names);

}  // namespace corvane
