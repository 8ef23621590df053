#pragma once

#include <pugixml.hpp>

#include <optional>

#include <QString>
#include <QStringList>

#include "platform/text/numbers.h"
#include "roadfmt/lnx_host.h"
#include "roadfmt/namespace.h"

// Reading the values of a road XML file, and where their failures go. The document reader lists every problem; the
// import layer stops at the first and keeps one text, prefixed with the names of the elements it lay in.
namespace roadfmt {

class LnxReport {
 public:
  /// Every failure appends its lines to the list; none, and nothing is said.
  static LnxReport List(QStringList* list, const LnxHost& host) { return LnxReport(list, nullptr, &host); }
  /// The first failure writes one text.
  static LnxReport Strict(QString& error) { return LnxReport(nullptr, &error, nullptr); }
  /// For optional children: nothing is said in either mode.
  static LnxReport Silent() { return LnxReport(nullptr, nullptr, nullptr); }

  [[nodiscard]] bool IsStrict() const { return m_error != nullptr; }

  // Each says what went wrong and returns false.
  bool Missing(const QString& name);
  bool MissingForRead(const QString& name);  ///< A coordinate or key-in method that is not there.
  bool IsNull(const QString& name);
  bool InvalidKeyinMethod();
  /// A child given twice, which would leave the reading to pick one of them.
  bool Repeated(const QString& name);
  /// A text that is none of those the element may hold.
  bool BadText(const QString& name, const QString& text);
  /// A text that is not wholly a number, or one outside the element's range: both modes say it in fixed words.
  bool BadNumber(const QString& name, QStringView text, platform::NumberFault fault,
                 const platform::NumberRange& range = {});
  /// An arc whose radius cannot reach from its start to its end: no circle of it passes through both.
  bool RadiusShorterThanHalfChord(QStringView radius, double chord);
  /// After a child's failure: the list gets a line for the element too, the error text the element's name in front.
  bool InElement(const QString& element);
  /// A line in the list only, for a problem that fails nothing: strict readers never say it.
  void Note(const QString& line);
  /// The list's line for a missing child, where that fails nothing.
  void NoteMissing(const QString& name);

  [[nodiscard]] QStringList* GetList() const { return m_list; }
  [[nodiscard]] const LnxHost* GetHost() const { return m_host; }

 private:
  LnxReport(QStringList* list, QString* error, const LnxHost* host) : m_list(list), m_error(error), m_host(host) {}

  QStringList* m_list;
  QString* m_error;
  const LnxHost* m_host;
};

/// The key-in methods of every element kind, as the files spell them.
enum class LnxKeyinCode {
  AzimuthAndLength = 0,
  AzimuthAndEndStation = 1,
  DeflectionAngleAndLength = 2,
  DeflectionAngleAndEndStation = 3,
  DeltaAngleAndRadius = 4,
  EndCoordinates = 5,
  EndCoordinatesAndCentrePointCoordinates = 6,
  ExistingPointAndCentrePoint = 7,
  ExistingPoint = 8,
  RadiusAndLength = 9,
  RadiusAndEndStation = 10,
  StartAndEndPoints = 11,
  Vpi = 12,
  UserDefinedCoordinates = 13,
};

/// As the job's other readers hold them: a station, length, radius, coordinate or elevation beyond this lies on no
/// survey's grid, and an azimuth or angle beyond a turn either way is none that a road has.
inline constexpr double kLnxLargestDistance = 9.9e7;
inline constexpr double kLnxLargestDegrees = 360;
inline constexpr platform::NumberRange kLnxDistanceRange =
    platform::NumberRange::Between(-kLnxLargestDistance, kLnxLargestDistance);
inline constexpr platform::NumberRange kLnxDegreesRange =
    platform::NumberRange::Between(-kLnxLargestDegrees, kLnxLargestDegrees);

/// The first child of the name; a second one of the name fails as a child given twice.
[[nodiscard]] pugi::xml_node LnxFindChild(const pugi::xml_node& parent, const char* name, LnxReport& report);
[[nodiscard]] bool LnxReadText(const pugi::xml_node& parent, const char* name, LnxReport& report, QString& text);
/// Empty text, and the unset value written out, give kUnset. Any other text must be wholly a number, finite and within
/// the range, or the read fails with a message that names the element.
[[nodiscard]] bool LnxReadNumber(const pugi::xml_node& parent, const char* name, LnxReport& report, double& value,
                                 const platform::NumberRange& range = {});
/// Fails on empty text, and on the unset value written out.
[[nodiscard]] bool LnxReadRequiredNumber(const pugi::xml_node& parent, const char* name, LnxReport& report,
                                         double& value, const platform::NumberRange& range = {});
/// A number that may be missing or empty, which then gives `fallback` without a word; a text that is no number, or one
/// outside the range, fails as in LnxReadNumber.
[[nodiscard]] bool LnxReadOptionalNumber(const pugi::xml_node& parent, const char* name, LnxReport& report,
                                         double& value, double fallback, const platform::NumberRange& range = {});
/// North and East, each a required number within kLnxDistanceRange.
[[nodiscard]] bool LnxReadCoordinate(const pugi::xml_node& parent, const char* name, LnxReport& report, double& north,
                                     double& east);
[[nodiscard]] bool LnxReadKeyinMethod(const pugi::xml_node& parent, LnxReport& report, LnxKeyinCode& code);

/// "True" in any case; anything else, and no text, is false.
[[nodiscard]] bool LnxIsTrue(const QString& text);
/// An optional switch: false when the child is missing.
[[nodiscard]] bool LnxReadFlag(const pugi::xml_node& parent, const char* name);

}  // namespace roadfmt
