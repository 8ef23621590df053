/*
 * Loads a user's XML description of a text file of points or lines and refuses one that could not
 * be used. LoadDefinition resets the importer, finds the ImportFormat element and runs a table of
 * steps in order, stopping at the first that fails. Later steps rely on what earlier ones stored,
 * so their order matters. Rules and fields alike are read by CIXLMatch as lists of components, and
 * CheckFields finally tests whether the fields suffice for the chosen entity.
 * LoadImportDefinitions does this for a whole folder and keeps the definitions that load.
 */
#include "corvane/exchange/custom_import_definition.h"

#include <algorithm>

#include <QDir>

#include "framework/text/resource_strings.h"
#include "framework/xml/xml_reader.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

using framework::CXMLElement;

constexpr TextId kParseError{7461};
constexpr TextId kCannotLoad{7501};
constexpr TextId kNoImportFormat{7502};
constexpr TextId kBadElement{7503};
constexpr TextId kNoCoordinateFields{7504};
constexpr TextId kNoStartPoint{7505};
constexpr TextId kNameFieldMissing{7506};
constexpr TextId kBadKind{7507};
constexpr TextId kBadChoice{7513};
constexpr TextId kFieldTwice{7977};
constexpr TextId kDelimiterIsDecimalSeparator{9982};

constexpr char kMissingElement[] = "Error finding %s element";
constexpr char kRuleReused[] = "Match being reused";
constexpr QStringView kTabName = u"Tab";

// The order must be that of IxlField, since LoadFields stores by the position here and Field looks
// up by the value of the enum. A name too few would still compile and leave a null pointer at the
// end.
constexpr std::array<const char*, kIxlFieldCount> kFieldNames = {
    "PointName",
    "Northing",
    "Easting",
    "Elevation",
    "WGS84Latitude",
    "WGS84Longitude",
    "WGS84Height",
    "LocalLatitude",
    "LocalLongitude",
    "LocalHeight",
    "LineName",
    "StartPointName",
    "EndPointName",
    "Azimuth",
    "Distance",
    "StartStation",
    "StationInterval",
    "Code",
    "Note",
    "Description1",
    "Description2",
    "DefaultDataLineMatch",
};

QString TextOf(const CXMLElement& parent, const char* name) {
  return parent.SelectSingleElement(name).GetText();
}

// Nothing means that the element is absent, so that callers can keep their default; an element
// without digits gives 0 instead.
std::optional<int> IntegerOf(const CXMLElement& parent, const char* name) {
  const CXMLElement child = parent.SelectSingleElement(name);
  if (!child) return std::nullopt;
  // A definition's integers are the digits they start with, and 0 without any, as the definitions written for the
  // format are read: the surveyor's own file of settings, not data that becomes points.
  return ToInt(child.GetText().trimmed());
}

/// A step of the loading: false with an error text, or false alone for the generic text of its tag.
using Step = std::function<bool(QString& error)>;

/// One of a few words, compared without case; an empty text keeps the default.
template <typename Value>
bool ReadChoice(const CXMLElement& format, const char* name, std::initializer_list<std::pair<QStringView, Value>> words,
                Value& value, TextId refusal, QString& error) {
  const QString text = TextOf(format, name).trimmed();
  if (text.isEmpty()) return true;
  for (const auto& [word, meaning] : words) {
    if (text.compare(word, Qt::CaseInsensitive) == 0) {
      value = meaning;
      return true;
    }
  }
  error = FormatResourceStringValue(refusal, Format("<%s>", name));
  return false;
}

}  // namespace

// Elements that are absent leave the defaults of the component. Text, suffix and prefix are taken
// with their blanks, as these may be part of what is matched or added, while the null value is
// trimmed. There is no failure to report, which is why CIXLMatch::Load ignores the result.
bool CIXLComponent::Load(const CXMLElement& element) {
  // A column of 0 or less holds no character; counted from the lowest integer, one less would lie below it.
  if (const auto value = IntegerOf(element, "StartColumn")) startColumn = std::max(*value, 0) - 1;
  if (const auto value = IntegerOf(element, "Length")) length = *value;
  if (const CXMLElement child = element.SelectSingleElement("Text")) text = child.GetText();
  if (const auto value = IntegerOf(element, "Line")) line = *value;
  if (const auto value = IntegerOf(element, "CSVField")) delimitedField = *value;
  if (const auto value = IntegerOf(element, "ImpliedDecimalPlaces")) impliedDecimalPlaces = *value;
  if (const CXMLElement child = element.SelectSingleElement("NullValue")) nullValue = child.GetText().trimmed();
  if (const CXMLElement child = element.SelectSingleElement("Suffix")) suffix = child.GetText();
  if (const CXMLElement child = element.SelectSingleElement("Prefix")) prefix = child.GetText();
  return true;
}

bool CIXLMatch::Load(const CXMLElement& element, QString& error) {
  // A second reading would append its components to those of the first and mix two rules.
  if (!m_components.empty()) {
    error = kRuleReused;
    return false;
  }
  for (const CXMLElement& component : element.SelectNodes("Component")) {
    if (component) std::ignore = m_components.emplace_back().Load(component);
  }
  // The short form: without Component children the element itself describes the single component,
  // with StartColumn, Length and the others directly below it.
  if (m_components.empty()) std::ignore = m_components.emplace_back().Load(element);
  if (element.GetTagName() == "Omit") {
    // Stored as written; GetLinesToOmit raises anything below 1 when it is asked.
    if (const auto lines = IntegerOf(element, "NumberOfLinesToOmit")) m_linesToOmit = *lines;
  }
  return true;
}

int CIXLMatch::GetMaxLine() const {
  int line = 0;
  for (const CIXLComponent& component : m_components) line = std::max(line, component.line);
  return line;
}

QString CIXLCustomImporter::GetDelimiter() const {
  switch (m_format) {
    case IxlFormat::CommaDelimited:
      // With a decimal comma the fields cannot be parted by commas, so the semicolon takes over.
      // This format thus never parts fields by its own decimal separator, and only a free
      // delimiter needs the check in LoadDefinition.
      return m_decimalComma ? QStringLiteral(";") : QStringLiteral(",");
    case IxlFormat::Delimited:
      return m_delimiter;
    case IxlFormat::Fixed:
      return {};
  }
  return {};
}

int CIXLCustomImporter::GetLinesPerRecord() const {
  int lines = 1;
  for (std::size_t field = 0; field + 1 < kIxlFieldCount; ++field) {
    if (m_fields[field]) lines = std::max(lines, m_fields[field]->GetMaxLine());
  }
  return lines;
}

bool CIXLCustomImporter::LoadDefinition(const QString& path, QString& error) {
  // Clears what an earlier definition left, because the steps write only what the new one gives.
  // After a failure the importer may be partly filled, though its path stays empty.
  Reset();
  framework::XmlDocument document;
  // White space is kept because delimiters, prefixes and suffixes are used untrimmed and may be
  // blanks.
  if (!document.Load(path, framework::XmlDocument::WhiteSpace::Keep)) {
    const auto& failure = document.GetError();
    // A failure with a line is an error in the XML and is shown with its place and reason; any
    // other gets the general text.
    error = failure.line > 0 ? FormatResourceStringValue(kParseError, failure.line, failure.reason)
                             : LoadResourceString(kCannotLoad);
    return false;
  }
  const CXMLElement format = document.FindElement("ImportFormat");
  if (!format) {
    error = LoadResourceString(kNoImportFormat);
    return false;
  }

  const auto required = [&format](const char* name, QString& failure) {
    if (format.SelectSingleElement(name)) return true;
    failure = Format(kMissingElement, name);
    return false;
  };
  // FormatType and CommaAsDecimalSeparator must come before Delimiter, which compares the
  // delimiter with the decimal separator. EntityType must come before Fields, where CheckFields
  // asks for different fields for points and lines.
  const std::pair<const char*, Step> steps[] = {
      {"FileSpecification",
       [&](QString& failure) {
         if (!required("FileSpecification", failure)) return false;
         m_fileSpecification = TextOf(format, "FileSpecification").trimmed().split(u';', Qt::SkipEmptyParts);
         // "*.csv;*.txt" gives two patterns. A text of semicolons alone gives none and fails
         // without a text of its own, so the loop below names the tag.
         return !m_fileSpecification.isEmpty();
       }},
      {"FormatType",
       [&](QString& failure) {
         if (!required("FormatType", failure)) return false;
         // ReadChoice would accept an empty text and keep the default, comma delimited; a format
         // has to be stated, so it is refused first.
         if (TextOf(format, "FormatType").trimmed().isEmpty()) {
           failure = FormatResourceStringValue(kBadKind, QStringLiteral("<FormatType>"));
           return false;
         }
         return ReadChoice(
             format, "FormatType",
             {{u"Fixed", IxlFormat::Fixed}, {u"CSV", IxlFormat::CommaDelimited}, {u"Delimited", IxlFormat::Delimited}},
             m_format, kBadKind, failure);
       }},
      {"EntityType",
       [&](QString& failure) {
         return ReadChoice(format, "EntityType", {{u"Point", IxlEntity::Point}, {u"Line", IxlEntity::Line}}, m_entity,
                           kBadKind, failure);
       }},
      {"CommaAsDecimalSeparator",
       [&](QString& failure) {
         return ReadChoice(format, "CommaAsDecimalSeparator", {{u"Yes", true}, {u"No", false}}, m_decimalComma,
                           kBadChoice, failure);
       }},
      {"Delimiter",
       [&](QString& failure) {
         if (const CXMLElement delimiter = format.SelectSingleElement("Delimiter")) {
           // Only the exact word Tab stands for the character. Other text is the delimiter as
           // written, blanks included.
           m_delimiter = delimiter.GetText() == kTabName ? QStringLiteral("\t") : delimiter.GetText();
         }
         // Fields parted by the decimal separator itself cut every number with decimals in two: "5000,5" of a comma
         // definition was a north of 5000 and an east of 5. A delimiter of more characters, such as " , ", is found
         // in no number.
         const QChar separator = m_decimalComma ? u',' : u'.';
         if (m_format == IxlFormat::Delimited && m_delimiter == separator) {
           failure = FormatResourceStringValue(kDelimiterIsDecimalSeparator, QString(separator));
           return false;
         }
         return true;
       }},
      {"HeaderLinesToSkip",
       [&](QString&) {
         if (const auto lines = IntegerOf(format, "HeaderLinesToSkip")) m_headerLines = std::max(*lines, 0);
         return true;
       }},
      {"Match",
       [&](QString& failure) {
         for (const CXMLElement& rule : format.SelectNodes("Match")) {
           // Every rule is read into a new CIXLMatch, since one that already has components
           // refuses to load.
           if (!m_matchRules.emplace_back().Load(rule, failure)) return false;
         }
         return true;
       }},
      {"Omit",
       [&](QString& failure) {
         for (const CXMLElement& rule : format.SelectNodes("Omit")) {
           if (!m_omitRules.emplace_back().Load(rule, failure)) return false;
         }
         return true;
       }},
      {"LatLongFormat",
       [&](QString& failure) {
         return ReadChoice(format, "LatLongFormat", {{u"DMSDegrees", true}, {u"DecimalDegrees", false}}, m_dmsAngles,
                           kBadChoice, failure);
       }},
      {"Fields",
       [&](QString& failure) {
         if (!required("Fields", failure)) return false;
         return LoadFields(format.SelectSingleElement("Fields"), failure) && CheckFields(failure);
       }},
  };
  for (const auto& [tag, step] : steps) {
    QString failure;
    if (step(failure)) continue;
    // A step without a text of its own gets the generic one with its tag.
    error = failure.isEmpty() ? FormatResourceStringValue(kBadElement, Format("<%s>", tag)) : failure;
    return false;
  }
  // Set only once every step has passed.
  m_path = path;
  return true;
}

bool CIXLCustomImporter::LoadFields(const CXMLElement& fields, QString& error) {
  for (std::size_t slot = 0; slot < kIxlFieldCount; ++slot) {
    // Two definitions of one field leave it open which the file's author meant.
    if (fields.SelectNodes(kFieldNames[slot]).size() > 1) {
      error = FormatResourceStringValue(kFieldTwice, Format("<%s>", kFieldNames[slot]));
      return false;
    }
    const CXMLElement element = fields.SelectSingleElement(kFieldNames[slot]);
    if (!element) continue;
    // Filled here, then held as a pointer to const: copies of an importer share their fields,
    // which must not change after loading.
    auto field = std::make_shared<CIXLMatch>();
    if (!field->Load(element, error)) return false;
    m_fields[slot] = std::move(field);
  }
  return true;
}

// A line needs a name, and a start point as soon as an end point, or azimuth and distance
// together, are given. A point needs a name and either all three WGS84 fields or at least one grid
// or local field.
bool CIXLCustomImporter::CheckFields(QString& error) const {
  const auto has = [this](IxlField field) { return Field(field) != nullptr; };
  using enum IxlField;
  if (m_entity == IxlEntity::Line) {
    if (!has(LineName)) {
      error = FormatResourceStringValue(kNameFieldMissing, QStringLiteral("<LineName>"));
      return false;
    }
    // A name alone passes, and so does an azimuth without a distance, because neither describes a
    // line that would start at a point.
    if (!has(StartPointName) && (has(EndPointName) || (has(Azimuth) && has(Distance)))) {
      error = LoadResourceString(kNoStartPoint);
      return false;
    }
    return true;
  }
  if (!has(PointName)) {
    error = FormatResourceStringValue(kNameFieldMissing, QStringLiteral("<PointName>"));
    return false;
  }
  const bool hasWgs84 = has(Wgs84Latitude) && has(Wgs84Longitude) && has(Wgs84Height);
  // One of these is enough, so a definition with only a name and an elevation passes, while WGS84
  // latitude and longitude without height do not.
  const bool hasOther =
      has(Northing) || has(Easting) || has(Elevation) || has(LocalLatitude) || has(LocalLongitude) || has(LocalHeight);
  if (hasWgs84 || hasOther) return true;
  error = LoadResourceString(kNoCoordinateFields);
  return false;
}

std::vector<CIXLCustomImporter> LoadImportDefinitions(const QString& folder) {
  std::vector<CIXLCustomImporter> definitions;
  for (const QFileInfo& entry : QDir(folder).entryInfoList({"*.ixl"}, QDir::Files)) {
    CIXLCustomImporter definition;
    QString error;
    // A definition that is refused is left out together with its error text, so that one bad file
    // does not keep the others from the list.
    if (definition.LoadDefinition(entry.filePath(), error)) definitions.push_back(std::move(definition));
  }
  return definitions;
}

// The result points into the vector and is valid only while that is unchanged. It is null for an
// index past the end, and for an empty list whatever the index.
const CIXLCustomImporter* GetImportDefinitionAt(const std::vector<CIXLCustomImporter>& definitions, int index) {
  const std::size_t position = index < 0 ? 0 : static_cast<std::size_t>(index);
  return position < definitions.size() ? &definitions[position] : nullptr;
}

}  // namespace corvane
