/*
 * Reads single values out of the elements of a road XML file and turns each failure into messages.
 * The readers find a child, take its whole text with TextOf, convert it, and hand what went wrong
 * to the LnxReport they were given, whose failure methods return false so that a reader can return
 * their result directly. The report's pointers, not the readers, decide where the words go: to a
 * list, to one error text, or nowhere.
 */
#include "roadfmt/lnx_values.h"

#include <array>

#include "platform/text/format.h"
#include "platform/unset.h"
#include "roadfmt/xml_file.h"

namespace roadfmt {
namespace {

// A text's position is its LnxKeyinCode value, so the order here and in the enum must stay the
// same: "VPI" at index 12 gives LnxKeyinCode::Vpi.
constexpr std::array kKeyinTexts{u"AzimuthAndLength",
                                 u"AzimuthAndEndStation",
                                 u"DeflectionAngleAndLength",
                                 u"DeflectionAngleAndEndStation",
                                 u"DeltaAngleAndRadius",
                                 u"EndCoordinates",
                                 u"EndCoordinatesAndCentrePointCoordinates",
                                 u"ExistingPointAndCentrePoint",
                                 u"ExistingPoint",
                                 u"RadiusAndLength",
                                 u"RadiusAndEndStation",
                                 u"StartAndEndPoints",
                                 u"VPI",
                                 u"UserDefinedCoordinates"};

}  // namespace

// The host is used only under the test of m_list, here and in the methods below, since a strict or
// silent report holds a null host.
bool LnxReport::Missing(const QString& name) {
  if (m_error) *m_error = Format("Error finding %s element", name);
  if (m_list) m_list->append(m_host->Text(LnxText::ErrorGettingElement) + name);
  return false;
}

bool LnxReport::MissingForRead(const QString& name) {
  if (m_error) *m_error = Format("Error reading %s element", name);
  if (m_list) m_list->append(m_host->Text(LnxText::ErrorGettingElement) + name);
  return false;
}

bool LnxReport::IsNull(const QString& name) {
  if (m_error) *m_error = Format("%s element is null", name);
  if (m_list) m_list->append(Format(m_host->Text(LnxText::ElementIsNull), name));
  return false;
}

// The list gets the same line as for a missing KeyinMethod; only the strict text tells the two
// cases apart.
bool LnxReport::InvalidKeyinMethod() {
  if (m_error) *m_error = Format("Invalid Keyin Method for %s", QStringLiteral("KeyinMethod"));
  if (m_list) m_list->append(m_host->Text(LnxText::ErrorGettingElement) + "KeyinMethod");
  return false;
}

bool LnxReport::Repeated(const QString& name) {
  const QString message = Format("%s element is there more than once", name);
  if (m_error) *m_error = message;
  if (m_list) m_list->append(message);
  return false;
}

bool LnxReport::BadText(const QString& name, const QString& text) {
  const QString message = Format("%s element holds \"%s\", which it cannot", name, text);
  if (m_error) *m_error = message;
  if (m_list) m_list->append(message);
  return false;
}

bool LnxReport::BadNumber(const QString& name, QStringView text, platform::NumberFault fault,
                          const platform::NumberRange& range) {
  const QString message = platform::DescribeNumberFault(name, text, fault, range);
  if (m_error) *m_error = message;
  if (m_list) m_list->append(message);
  return false;
}

// Takes the whole chord, not its half: radius 40 with a chord of 100 is worded as shorter than
// "half the 100.000", since 40 is below 50.
bool LnxReport::RadiusShorterThanHalfChord(QStringView radius, double chord) {
  const QString message =
      Format("Radius %s is shorter than half the %s between the arc's start and end, so no arc of it joins them",
             radius.toString(), QString::number(chord, 'f', 3));
  if (m_error) *m_error = message;
  if (m_list) m_list->append(message);
  return false;
}

// Called after a failure has written its text, so the strict text grows outwards with each
// enclosing element: "East element is null" within Start becomes "Start:East element is null". The
// list keeps its earlier lines and gets one more.
bool LnxReport::InElement(const QString& element) {
  if (m_error) *m_error = element + u':' + *m_error;
  if (m_list) m_list->append(m_host->Text(LnxText::ErrorGettingElement) + element);
  return false;
}

void LnxReport::Note(const QString& line) {
  if (m_list) m_list->append(line);
}

void LnxReport::NoteMissing(const QString& name) {
  if (m_list) m_list->append(m_host->Text(LnxText::ErrorGettingElement) + name);
}

// A repeated child comes back as an empty node, just as a missing one does, so callers need a
// single test. A silent report refuses it too, only without words.
pugi::xml_node LnxFindChild(const pugi::xml_node& parent, const char* name, LnxReport& report) {
  const pugi::xml_node child = parent.child(name);
  if (!child) report.Missing(QString::fromLatin1(name));
  if (child && child.next_sibling(name)) {
    report.Repeated(QString::fromLatin1(name));
    return {};
  }
  return child;
}

bool LnxReadText(const pugi::xml_node& parent, const char* name, LnxReport& report, QString& text) {
  const pugi::xml_node child = LnxFindChild(parent, name, report);
  if (!child) return false;
  text = TextOf(child);
  return true;
}

// Writes the value only on success; after a failure the caller's variable is as it was.
bool LnxReadNumber(const pugi::xml_node& parent, const char* name, LnxReport& report, double& value,
                   const platform::NumberRange& range) {
  QString text;
  if (!LnxReadText(parent, name, report, text)) return false;
  const platform::NumberReading<double> reading = platform::ReadNumber(text);
  // Tested before the range, so that the unset value written out is accepted even where the range
  // would leave it out.
  if (reading.fault == platform::NumberFault::Empty || (reading && *reading == kUnset)) {
    value = kUnset;
    return true;
  }
  if (reading && !range.Contains(*reading))
    return report.BadNumber(QString::fromLatin1(name), text, platform::NumberFault::OutOfRange, range);
  if (!reading) return report.BadNumber(QString::fromLatin1(name), text, reading.fault);
  value = *reading;
  return true;
}

bool LnxReadOptionalNumber(const pugi::xml_node& parent, const char* name, LnxReport& report, double& value,
                           double fallback, const platform::NumberRange& range) {
  // Set first, because LnxReadNumber leaves the value alone when it fails: the caller then still
  // holds the fallback.
  value = fallback;
  // Absence is settled here, as LnxReadNumber would report it and fail. A child given twice does
  // go on to that call and fails there.
  if (!parent.child(name)) return true;
  if (!LnxReadNumber(parent, name, report, value, range)) return false;
  if (value == kUnset) value = fallback;
  return true;
}

bool LnxReadRequiredNumber(const pugi::xml_node& parent, const char* name, LnxReport& report, double& value,
                           const platform::NumberRange& range) {
  if (!LnxReadNumber(parent, name, report, value, range)) return false;
  // The value has already become kUnset at this point, so callers must go by the result.
  if (value == kUnset) return report.IsNull(QString::fromLatin1(name));
  return true;
}

bool LnxReadCoordinate(const pugi::xml_node& parent, const char* name, LnxReport& report, double& north, double& east) {
  const pugi::xml_node child = parent.child(name);
  if (!child) return report.MissingForRead(QString::fromLatin1(name));
  if (child.next_sibling(name)) return report.Repeated(QString::fromLatin1(name));
  // East is read only once North has succeeded, so a list names just the first of two bad values,
  // and `north` may already be changed when East fails.
  return LnxReadRequiredNumber(child, "North", report, north, kLnxDistanceRange) &&
         LnxReadRequiredNumber(child, "East", report, east, kLnxDistanceRange);
}

bool LnxReadKeyinMethod(const pugi::xml_node& parent, LnxReport& report, LnxKeyinCode& code) {
  const pugi::xml_node child = parent.child("KeyinMethod");
  if (!child) return report.MissingForRead(QStringLiteral("KeyinMethod"));
  if (child.next_sibling("KeyinMethod")) return report.Repeated(QStringLiteral("KeyinMethod"));
  const QString text = TextOf(child);
  // The whole text must match, in any case: "vpi" is found, but nothing is trimmed here, so a
  // space around it makes the method invalid. The code is written only on a match.
  for (std::size_t at = 0; at < kKeyinTexts.size(); ++at) {
    if (text.compare(QStringView(kKeyinTexts[at]), Qt::CaseInsensitive) == 0) {
      code = static_cast<LnxKeyinCode>(at);
      return true;
    }
  }
  return report.InvalidKeyinMethod();
}

bool LnxIsTrue(const QString& text) {
  return text.compare(u"True", Qt::CaseInsensitive) == 0;
}

bool LnxReadFlag(const pugi::xml_node& parent, const char* name) {
  const pugi::xml_node child = parent.child(name);
  // The node is tested first, so a missing child gives false without its text being read.
  return child && LnxIsTrue(TextOf(child));
}

}  // namespace roadfmt
