// The OPUS solution report in XML, as the NGS processing service returns it for a static GNSS observation file: one
// mark, its positions in each reference frame and epoch, and what the surveyor checks of the submission.
#include <pugixml.hpp>

#include <cmath>
#include <numbers>
#include <optional>
#include <span>

#include <QFile>

#include "corvane/gnss/gps_data_sheet.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/xml/xml_reader.h"
#include "platform/text/control_characters.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

constexpr TextId kCannotParseAtLine{6610};
constexpr TextId kCannotParse{6611};
constexpr TextId kNotANumber{9412};
constexpr TextId kHeightsNotInMetres{6698};

constexpr char kRootName[] = "OPUS_SOLUTION";
constexpr char kPositionName[] = "POSITION";
/// A frame of the North American datum is the one that control import uses.
constexpr char kPreferredFrameMark[] = "NAD";
constexpr char kMetres[] = "m";
constexpr double kDegreesPerTurn = 360;
constexpr double kMinutesPerDegree = 60;
constexpr double kSecondsPerDegree = 3600;
constexpr auto kAnyNumber = platform::NumberRange{};
constexpr auto kLatitudes = platform::NumberRange::Between(-90, 90);
constexpr auto kEastLongitudes = platform::NumberRange::Between(0, 360);
constexpr auto kMinutesOrSeconds = platform::NumberRange{0, 60, false, true};
/// A mark's height: beyond this it is no mark on the earth but a damaged report.
constexpr auto kHeightsOnEarth = platform::NumberRange::Between(-1e5, 1e5);

/// The text of every descendant, as the document object model gives an element's text.
class TextGatherer : public pugi::xml_tree_walker {
 public:
  bool for_each(pugi::xml_node& node) override {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) m_text += QString::fromUtf8(node.value());
    return true;
  }
  [[nodiscard]] QString Text() const { return m_text.trimmed(); }

 private:
  QString m_text;
};

QString TextOf(pugi::xml_node element) {
  TextGatherer gatherer;
  element.traverse(gatherer);
  return gatherer.Text();
}

/// The text of the element at the end of the path of first children, or none when a step is missing.
std::optional<QString> Required(pugi::xml_node element, std::initializer_list<const char*> path) {
  for (const char* name : path) {
    element = element.child(name);
    if (!element) return std::nullopt;
  }
  return TextOf(element);
}

QString AttributeOf(const pugi::xml_node& element, const char* name) {
  return QString::fromUtf8(element.attribute(name).value());
}

/// The element's text as a number within the range; a text that is none refuses the report with a message that
/// names the element.
/// The element's name, after its parent's, as a message names a field.
QString FieldName(const pugi::xml_node& element) {
  QString field = QString::fromUtf8(element.name());
  if (const pugi::xml_node parent = element.parent(); parent && parent.type() == pugi::node_element)
    field = QString::fromUtf8(parent.name()) + u' ' + field;
  return field;
}

void ShowUnreadable(const QString& why) {
  framework::MessageBoxTextType(framework::FormatResourceStringValue(kNotANumber, why), framework::MessageStyle::Error);
}

std::optional<double> NumberOf(const pugi::xml_node& element, const platform::NumberRange& range = kAnyNumber) {
  const QString text = TextOf(element);
  const platform::NumberReading<double> reading = platform::ReadNumber(text, range);
  if (reading.value) return reading.value;
  ShowUnreadable(platform::DescribeNumberFault(FieldName(element), text, reading.fault, range));
  return std::nullopt;
}

/// Degrees, minutes and seconds as the report writes them, the whole angle within the range; the minutes and seconds
/// take the sign of the degrees, also of a "-0".
std::optional<double> DegreesOf(const pugi::xml_node& angle, const platform::NumberRange& range) {
  const pugi::xml_node degrees = angle.child("DEGREES");
  const pugi::xml_node minutes = angle.child("MINUTES");
  const pugi::xml_node seconds = angle.child("SECONDS");
  if (!degrees || !minutes || !seconds) return std::nullopt;
  const std::optional<double> d = NumberOf(degrees, range);
  if (!d) return std::nullopt;
  const std::optional<double> m = NumberOf(minutes, kMinutesOrSeconds);
  if (!m) return std::nullopt;
  const std::optional<double> s = NumberOf(seconds, kMinutesOrSeconds);
  if (!s) return std::nullopt;
  const double magnitude = std::abs(*d) + *m / kMinutesPerDegree + *s / kSecondsPerDegree;
  const double whole = std::signbit(*d) ? -magnitude : magnitude;
  // 90 degrees and 30 minutes is past the pole, though each part is within its own range.
  if (!range.Contains(whole)) {
    ShowUnreadable(platform::DescribeNumberFault(FieldName(angle), QString::number(whole, 'g', 15),
                                                 platform::NumberFault::OutOfRange, range));
    return std::nullopt;
  }
  return whole;
}

constexpr double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

struct FramePosition {
  QString key;
  DataSheetPosition position;
};

/// One reference frame's position. The report gives longitudes east, from 0 to 360 degrees; they are kept west
/// negative, from -360 to 0.
std::optional<FramePosition> ReadPosition(const pugi::xml_node& element) {
  const auto frame = Required(element, {"REF_FRAME"});
  const pugi::xml_node coordinates = element.child("COORD_SET").child("ELLIP_COORD");
  const pugi::xml_node height = coordinates.child("EL_HEIGHT");
  if (!frame || !coordinates || !height) return std::nullopt;
  const auto latitude = DegreesOf(coordinates.child("LAT"), kLatitudes);
  if (!latitude) return std::nullopt;
  const auto eastLongitude = DegreesOf(coordinates.child("EAST_LONG"), kEastLongitudes);
  if (!eastLongitude) return std::nullopt;
  // Heights are metres inside; a report in another unit is refused rather than read wrongly.
  const QString unit = AttributeOf(height, "UNIT");
  if (height.attribute("UNIT") && unit != QLatin1String(kMetres)) {
    framework::MessageBoxTextType(framework::FormatResourceStringValue(kHeightsNotInMetres, unit),
                                  framework::MessageStyle::Error);
    return std::nullopt;
  }

  const std::optional<double> metres = NumberOf(height, kHeightsOnEarth);
  if (!metres) return std::nullopt;

  const auto epoch = Required(element, {"EPOCH"});
  FramePosition result;
  result.key = epoch ? *frame + ' ' + *epoch : *frame;
  result.position = {Radians(*latitude), Radians(*eastLongitude - kDegreesPerTurn), *metres};
  return result;
}

/// The file name of the observation file without its folder and extension.
QString NameOfObservationFile(const QString& rinexFile) {
  QString name = rinexFile.mid(std::max(rinexFile.lastIndexOf('\\'), rinexFile.lastIndexOf('/')) + 1);
  const qsizetype dot = name.lastIndexOf('.');
  if (dot >= 0) name.truncate(dot);
  return name;
}

int LineOfOffset(const QByteArray& bytes, std::ptrdiff_t offset) {
  return static_cast<int>(bytes.left(offset).count('\n')) + 1;
}

void ShowParseFailure(int line, const QString& reason) {
  framework::MessageBoxTextType(framework::FormatResourceStringValue(kCannotParseAtLine, line, reason),
                                framework::MessageStyle::Error);
}

void ShowParseFailure(const QByteArray& bytes, const pugi::xml_parse_result& result) {
  if (result.offset < 0) {
    framework::MessageBoxTextType(framework::LoadResourceString(kCannotParse), framework::MessageStyle::Error);
    return;
  }
  ShowParseFailure(LineOfOffset(bytes, result.offset), QString::fromUtf8(result.description()));
}

/// The elements that the report is read from, below the parent named first, which it gives once: of two, the reader
/// would take the first, and the report's author may have meant the other.
struct ElementsGivenOnce {
  std::initializer_list<const char*> path;  ///< from the report's root to the parent, each step its first child
  std::initializer_list<const char*> children;
};
constexpr ElementsGivenOnce kGivenOnce[] = {
    {{}, {"CONTRIBUTOR", "DATA_SOURCES", "SOLUTION_TIME", "OBSERVATION_TIME"}},
    {{"CONTRIBUTOR"}, {"EMAIL"}},
    {{"DATA_SOURCES"}, {"RINEX_FILE", "ANTENNA"}},
    {{"DATA_SOURCES", "ANTENNA"}, {"NAME", "ARP_HEIGHT"}},
};
/// The same within each position, from the position down.
constexpr ElementsGivenOnce kGivenOnceInAPosition[] = {
    {{}, {"REF_FRAME", "EPOCH", "COORD_SET"}},
    {{"COORD_SET"}, {"ELLIP_COORD"}},
    {{"COORD_SET", "ELLIP_COORD"}, {"LAT", "EAST_LONG", "EL_HEIGHT"}},
    {{"COORD_SET", "ELLIP_COORD", "LAT"}, {"DEGREES", "MINUTES", "SECONDS"}},
    {{"COORD_SET", "ELLIP_COORD", "EAST_LONG"}, {"DEGREES", "MINUTES", "SECONDS"}},
};

/// The second of an element that the rules say is given once below `top`, or none. Only the elements that the reader
/// reads are looked at, so that however deep a damaged report nests, the look goes no deeper than they lie.
pugi::xml_node FindRepeatedElement(const pugi::xml_node& top, std::span<const ElementsGivenOnce> rules) {
  for (const ElementsGivenOnce& rule : rules) {
    pugi::xml_node parent = top;
    for (const char* step : rule.path) parent = parent.child(step);
    if (!parent) continue;
    for (const char* name : rule.children) {
      if (const pugi::xml_node second = parent.child(name).next_sibling(name)) return second;
    }
  }
  return {};
}

pugi::xml_node FindRepeatedElement(const pugi::xml_node& root) {
  if (const pugi::xml_node repeated = FindRepeatedElement(root, kGivenOnce)) return repeated;
  for (const pugi::xml_node& position : root.children(kPositionName)) {
    if (const pugi::xml_node repeated = FindRepeatedElement(position, kGivenOnceInAPosition)) return repeated;
  }
  return {};
}

bool ReadSubmission(const pugi::xml_node& root, CGpsDataSheetPoint& point) {
  const auto add = [&point](const char* label, const QString& value) { point.AddProperty({label, value}); };
  const auto user = Required(root, {"CONTRIBUTOR", "EMAIL"});
  if (!user) return false;
  add("USER", *user);
  const auto rinexFile = Required(root, {"DATA_SOURCES", "RINEX_FILE"});
  if (!rinexFile) return false;
  // The mark is named by the observation file, and a name keeps no NUL or escape.
  if (platform::HoldsControlCharacter(*rinexFile)) {
    ShowUnreadable(
        "DATA_SOURCES RINEX_FILE holds a control character, such as a NUL or an escape, which no mark's "
        "name can hold");
    return false;
  }
  add("RINEX FILE", *rinexFile);
  point.SetName(NameOfObservationFile(*rinexFile));
  const auto antenna = Required(root, {"DATA_SOURCES", "ANTENNA", "NAME"});
  if (!antenna) return false;
  add("ANT NAME", *antenna);
  const auto antennaHeight = Required(root, {"DATA_SOURCES", "ANTENNA", "ARP_HEIGHT"});
  if (!antennaHeight) return false;
  add("ARP HEIGHT", *antennaHeight);
  const auto solutionTime = Required(root, {"SOLUTION_TIME"});
  if (!solutionTime) return false;
  const qsizetype t = solutionTime->indexOf('T');
  add("DATE", t < 0 ? QString() : solutionTime->left(t));
  add("TIME", solutionTime->mid(t + 1));
  const pugi::xml_node observation = root.child("OBSERVATION_TIME");
  if (!observation) return false;
  add("START", AttributeOf(observation, "START"));
  add("STOP", AttributeOf(observation, "END"));
  return true;
}

bool ReadPositions(const pugi::xml_node& root, CGpsDataSheetPoint& point) {
  for (const pugi::xml_node& element : root.children(kPositionName)) {
    const auto position = ReadPosition(element);
    if (!position) return false;
    std::ignore = point.AddPosition(position->key, position->position);  // the first of a frame and epoch stays
    if (position->key.contains(QLatin1String(kPreferredFrameMark))) point.SetPreferredKey(position->key);
  }
  return true;
}

}  // namespace

bool CGpsDataSheet::ReadOpusXml(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Read as the other XML files are: in the encoding that the file gives, or the code page of an older program.
  const QByteArray contents = file.readAll();
  const std::optional<QByteArray> utf8 = framework::XmlToUtf8(contents);
  if (!utf8) {
    ShowParseFailure(1, "Unknown encoding " + QString::fromLatin1(framework::DeclaredXmlEncoding(contents)));
    return false;
  }
  const QByteArray& bytes = *utf8;
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(bytes.constData(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    ShowParseFailure(bytes, parsed);
    return false;
  }
  // Whichever of the two the reader took, the report's author may have meant the other.
  if (const std::optional<framework::RepeatedAttribute> repeated = framework::FindRepeatedAttribute(document)) {
    ShowParseFailure(LineOfOffset(bytes, repeated->offset),
                     QString("Attribute %1 given twice in element %2").arg(repeated->attribute, repeated->element));
    return false;
  }
  const pugi::xml_node root = document.select_node("//OPUS_SOLUTION").node();
  if (!root || root.type() != pugi::node_element || std::string_view(root.name()) != kRootName) return false;

  if (const pugi::xml_node repeated = FindRepeatedElement(root)) {
    ShowUnreadable(FieldName(repeated) + " is given twice, and the report could be read with either");
    return false;
  }
  auto point = std::make_unique<CGpsDataSheetPoint>(m_Path);
  if (!ReadSubmission(root, *point) || !ReadPositions(root, *point)) return false;
  Store(std::move(point));
  return true;
}

}  // namespace corvane
