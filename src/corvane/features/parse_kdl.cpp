/*
 * Turns the XML of a feature library into a filled library object, or refuses it with a list of
 * reasons. Both public entry points load a document and hand it to a shared read step, which
 * checks the root element and runs a reader over layers, control codes and features. The reader
 * writes straight into the library while it goes and reports faults only by appending to the
 * message list. The read step then compares the length of that list with its length at the start:
 * one new message is enough to empty the library again and return false.
 */
#include "corvane/features/parse_kdl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "corvane/features/feature_library.h"
#include "framework/text/resource_strings.h"
#include "framework/xml/xml_reader.h"
#include "platform/text/control_characters.h"
#include "platform/text/numbers.h"

namespace corvane {
namespace {

// Texts of the reasons for refusing a library. Their arguments are filled in by position, so a
// resource text and the call that formats it must change together.
constexpr TextId kCannotOpen{30901};
constexpr TextId kMalformed{30902};
constexpr TextId kNotALibrary{30903};
constexpr TextId kFeatureWithoutCode{30904};
constexpr TextId kDuplicateCode{30905};
constexpr TextId kUnknownType{30906};
constexpr TextId kUnknownKind{30907};
constexpr TextId kUnknownAction{30908};
constexpr TextId kNotANumber{30909};
constexpr TextId kEmptyRange{30910};
constexpr TextId kUnknownEntry{30915};
constexpr TextId kUnknownDefaultItem{30911};
constexpr TextId kOutOfRange{30912};
constexpr TextId kNotAWholeNumber{30913};
constexpr TextId kSharedControlCode{30914};
constexpr TextId kLayerWithoutName{9486};
constexpr TextId kDuplicateLayer{9487};
constexpr TextId kAttributeWithoutName{9488};
constexpr TextId kDuplicateAttribute{9489};
constexpr TextId kDuplicateControlCode{9490};
constexpr TextId kControlCharacter{9655};
constexpr TextId kBlankInCode{9941};

/// The ranges that docs/feature-library.md gives its numbers.
constexpr auto kLineStyleScales = platform::NumberRange::Between(1, 3);
constexpr int kMostDecimals = 10;
// Both ends are allowed: 0 and 10 decimals pass, 11 is refused.
constexpr auto kDecimals = platform::NumberRange::Between(0, kMostDecimals);
// A length of 0 is refused; an attribute without a limit leaves its length out instead.
constexpr auto kLengths = platform::NumberRange::Between(1, std::numeric_limits<int>::max());
// Applies to the bounds of integer attributes, and stands in for a missing bound when their
// default is checked.
constexpr auto kInts = platform::NumberRange::Between(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());

constexpr auto kRootName = u"FeatureLibrary";

constexpr std::array<std::pair<const char16_t*, FeatureType>, 3> kTypeNames{{
    {u"Point", FeatureType::Point},
    {u"Line", FeatureType::Line},
    {u"Polygon", FeatureType::Polygon},
}};

// The array size must equal the number of rows. A spare row would hold a null name, which reads as
// an empty string and would match an attribute that gives no kind at all.
constexpr std::array<std::pair<const char16_t*, KdlAttributeKind>, 8> kKindNames{{
    {u"Integer", KdlAttributeKind::Integer},
    {u"Real", KdlAttributeKind::Real},
    {u"File", KdlAttributeKind::File},
    {u"Photo", KdlAttributeKind::Photo},
    {u"Text", KdlAttributeKind::Text},
    {u"Date", KdlAttributeKind::Date},
    {u"Time", KdlAttributeKind::Time},
    {u"List", KdlAttributeKind::List},
}};

// Looks a name up row by row without regard to case, so "polygon" finds Polygon. An unlisted or
// empty name gives nothing, and the caller decides whether that is a fault or calls for a
// fallback.
template <typename Value, size_t Size>
std::optional<Value> FromName(const std::array<std::pair<const char16_t*, Value>, Size>& names, const QString& name) {
  for (const auto& [text, value] : names) {
    if (name.compare(QString::fromUtf16(text), Qt::CaseInsensitive) == 0) return value;
  }
  return std::nullopt;
}

/// Reads one file's elements, collecting every fault rather than stopping at the first.
class LibraryReader {
 public:
  LibraryReader(CKdlData& library, QStringList& messages) : m_library(library), m_messages(messages) {}

  // The control codes can be compared with each other only once all of them are read, so that
  // check comes last. A fault in one element does not keep the following ones from being read,
  // which lets one attempt list the faults of the whole file.
  void Read(const CXMLElement& root) {
    for (const CXMLElement& layer : root.SelectNodes(QStringLiteral("Layers/Layer"))) ReadLayer(layer);
    for (const CXMLElement& code : root.SelectNodes(QStringLiteral("ControlCodeDefinitions/ControlCode"))) {
      ReadControlCode(code);
    }
    for (const CXMLElement& feature : root.SelectNodes(QStringLiteral("Features/Feature"))) ReadFeature(feature);
    CheckControlCodesDiffer();
  }

 private:
  // The name is trimmed and folded before it is compared, so " Trees" and "TREES" count as the
  // same layer. The message shows the name as written, apart from the trimming.
  void ReadLayer(const CXMLElement& element) {
    CKdlLayer layer;
    layer.name = Text(element, QStringLiteral("name")).trimmed();
    if (layer.name.isEmpty()) {
      m_messages << framework::LoadResourceString(kLayerWithoutName);
      return;
    }
    // Features find their layer by its name: a second of the name would never be found.
    if (!m_layerNames.insert(layer.name.toCaseFolded()).second) {
      m_messages << framework::FormatResourceStringValue(kDuplicateLayer, layer.name);
      return;
    }
    // A layer without a colour gets 0. A malformed colour also falls back to 0 here, but its
    // message refuses the library in the end.
    layer.colour = ReadColour(element, layer.name).value_or(0);
    m_library.AddLayer(std::move(layer));
  }

  // A missing action is handled as an empty name. An empty code is accepted, and the later
  // comparison of codes passes over it.
  void ReadControlCode(const CXMLElement& element) {
    const QString actionName = element.GetAttributeText(QStringLiteral("action")).value_or(QString());
    const std::optional<LineworkAction> action = ActionFromName(actionName);
    if (!action) {
      m_messages << framework::FormatResourceStringValue(kUnknownAction, actionName);
      return;
    }
    // A second code of an action would replace the first.
    if (!m_actionsRead.insert(*action).second) {
      m_messages << framework::FormatResourceStringValue(kDuplicateControlCode, ActionName(*action));
      return;
    }
    m_library.SetControlCode({*action, ActionName(*action), Text(element, QStringLiteral("code")).trimmed(),
                              Text(element, QStringLiteral("description"))});
  }

  // A feature that lacks a usable code is dropped at once, as its other messages would have no
  // code to name. Later faults are only noted and reading goes on, so that they are reported
  // together.
  void ReadFeature(const CXMLElement& element) {
    CKdlFeatureDefinition feature;
    feature.code = Text(element, QStringLiteral("code")).trimmed();
    if (feature.code.isEmpty()) {
      m_messages << framework::LoadResourceString(kFeatureWithoutCode);
      return;
    }
    // The text after a blank of a typed or picked code is its linework command, so such a code could never be given.
    if (feature.code.contains(u' ')) {
      m_messages << framework::FormatResourceStringValue(kBlankInCode, feature.code);
      return;
    }
    // Each feature is added at the end of its own reading, so this lookup sees the ones that came
    // earlier in the file.
    if (m_library.LookupFeature(feature.code)) {
      m_messages << framework::FormatResourceStringValue(kDuplicateCode, feature.code);
      return;
    }
    // A missing type means Point without a message, while an unknown one is reported. Point then
    // only serves to let the rest of the feature be read.
    const QString typeName = element.GetAttributeText(QStringLiteral("type")).value_or(QStringLiteral("Point"));
    const std::optional<FeatureType> type = FromName(kTypeNames, typeName);
    if (!type) m_messages << framework::FormatResourceStringValue(kUnknownType, feature.code, typeName);
    feature.type = type.value_or(FeatureType::Point);
    feature.description = Text(element, QStringLiteral("description"));
    feature.layer = Text(element, QStringLiteral("layer")).trimmed();

    feature.colour = ReadColour(element, feature.code).value_or(0);
    // Scales 1, 2 and 3 are accepted, and a feature that gives none gets 1.
    feature.lineStyleScale =
        ReadInteger(element, QStringLiteral("LineStyleScale"), feature.code, kLineStyleScales).value_or(1);
    // Starts empty for each feature, so two features may have attributes of the same name.
    std::set<QString> attributeNames;
    for (const CXMLElement& attribute : element.SelectNodes(QStringLiteral("Attribute"))) {
      ReadAttribute(attribute, feature, attributeNames);
    }
    m_library.AddFeature(std::move(feature));
  }

  /// `attributeNames` holds the names of the feature's attributes read so far, folded for comparison without case.
  void ReadAttribute(const CXMLElement& element, CKdlFeatureDefinition& feature, std::set<QString>& attributeNames) {
    CKdlAttributeDefinition attribute;
    attribute.name = Text(element, QStringLiteral("name")).trimmed();
    if (attribute.name.isEmpty()) {
      m_messages << framework::FormatResourceStringValue(kAttributeWithoutName, feature.code);
      return;
    }
    // The point's values are kept by the attribute's name: two of a name would share one value.
    if (!attributeNames.insert(attribute.name.toCaseFolded()).second) {
      m_messages << framework::FormatResourceStringValue(kDuplicateAttribute, feature.code, attribute.name);
      return;
    }
    // Names the attribute in messages, for example "TREE.Height" for the attribute Height of the
    // feature TREE.
    const QString place = feature.code + u'.' + attribute.name;
    const QString kindName = element.GetAttributeText(QStringLiteral("kind")).value_or(QString());
    const std::optional<KdlAttributeKind> kind = FromName(kKindNames, kindName);
    // The checks of bounds and default depend on the kind, so nothing more can be read without it.
    // A missing kind is refused as well, unlike a missing entry method, which becomes "Optional".
    if (!kind) {
      m_messages << framework::FormatResourceStringValue(kUnknownKind, place, kindName);
      return;
    }
    attribute.kind = *kind;
    attribute.entryMethod = element.GetAttributeText(QStringLiteral("entry")).value_or(QStringLiteral("Optional"));
    if (!IsKnownEntryMethod(attribute.entryMethod)) {
      m_messages << framework::FormatResourceStringValue(kUnknownEntry, place, attribute.entryMethod);
    }
    // Needs the kind set above, since the bounds of an integer attribute follow stricter rules.
    attribute.minimum = ReadBound(element, QStringLiteral("minimum"), place, attribute.kind);
    attribute.maximum = ReadBound(element, QStringLiteral("maximum"), place, attribute.kind);
    // Equal bounds pass and leave a single allowed value. A bound that is absent or could not be
    // read leaves nothing to compare.
    if (attribute.minimum && attribute.maximum && *attribute.minimum > *attribute.maximum) {
      m_messages << framework::FormatResourceStringValue(kEmptyRange, place);
    }
    attribute.decimalPlaces = ReadInteger(element, QStringLiteral("decimals"), place, kDecimals);
    attribute.maximumLength = ReadInteger(element, QStringLiteral("maxLength"), place, kLengths);
    attribute.format = Text(element, QStringLiteral("format"));
    attribute.defaultValue = Text(element, QStringLiteral("default"));
    // Must follow the reading of both bounds and of the default, as it takes all three from the
    // attribute.
    CheckNumericDefault(attribute, place);
    // Items are gathered whatever the kind, and before the default is looked up among them. Their
    // text is the element's content rather than an XML attribute, so it does not pass through
    // Text() and needs its own control character check.
    for (const CXMLElement& item : element.SelectNodes(QStringLiteral("Item"))) {
      attribute.listItems << item.GetText();
      RefuseControlCharacter(item, QStringLiteral("text"), attribute.listItems.back());
    }
    // The default must equal an item exactly, including case. With the items Oak and Maple,
    // "Maple" gives index 1, while "maple" gives -1 and is reported.
    if (attribute.kind == KdlAttributeKind::List && !attribute.defaultValue.isEmpty()) {
      attribute.defaultItem = static_cast<int>(attribute.listItems.indexOf(attribute.defaultValue));
      if (attribute.defaultItem < 0) {
        m_messages << framework::FormatResourceStringValue(kUnknownDefaultItem, place, attribute.defaultValue);
      }
    }
    feature.attributes.push_back(std::move(attribute));
  }

  /// An attribute's text, which goes into the points' codes, descriptions and attributes and onto every screen; one
  /// that holds a control character is told of, which refuses the library.
  QString Text(const CXMLElement& element, const QString& name) {
    const QString text = element.GetAttributeText(name).value_or(QString());
    RefuseControlCharacter(element, name, text);
    return text;
  }

  // Only adds a message and does not stop the caller, which goes on with the text. The message
  // names the attribute and its element but leaves out the text itself.
  void RefuseControlCharacter(const CXMLElement& element, const QString& name, const QString& text) {
    if (platform::HoldsControlCharacter(text)) {
      m_messages << framework::FormatResourceStringValue(kControlCharacter, name, element.GetTagName());
    }
  }

  // An absent attribute gives nothing silently, an unreadable one gives nothing and a message.
  // Callers cannot tell the two apart by the result, and need not, since the message alone refuses
  // the library.
  std::optional<double> ReadNumber(const CXMLElement& element, const QString& name, const QString& place) {
    const std::optional<QString> text = element.GetAttributeText(name);
    if (!text) return std::nullopt;
    const platform::NumberReading<double> reading = platform::ReadNumber(*text);
    if (!reading) m_messages << framework::FormatResourceStringValue(kNotANumber, name, place, *text);
    return reading.value;
  }

  /// A bound of an integer attribute is a whole number that an integer value can reach: the range refusals and the
  /// field's hint write it as one, and a fraction or a bound past the integers would be written as another number.
  std::optional<double> ReadBound(const CXMLElement& element, const QString& name, const QString& place,
                                  KdlAttributeKind kind) {
    if (kind != KdlAttributeKind::Integer) return ReadNumber(element, name, place);
    const std::optional<QString> text = element.GetAttributeText(name);
    if (!text) return std::nullopt;
    return ReadWholeNumber(*text, name, place, kInts);
  }

  // None for an absent attribute, and none with a message for a bad one. The ranges passed in must
  // lie within int, because the result is cast to it.
  std::optional<int> ReadInteger(const CXMLElement& element, const QString& name, const QString& place,
                                 const platform::NumberRange& range) {
    const std::optional<QString> text = element.GetAttributeText(name);
    if (!text) return std::nullopt;
    const std::optional<double> value = ReadWholeNumber(*text, name, place, range);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
  }

  /// A whole number in the range, or none with the message that says what it is instead.
  std::optional<double> ReadWholeNumber(const QString& text, const QString& name, const QString& place,
                                        const platform::NumberRange& range) {
    // The order of the tests picks the message. For decimals from 0 to 10, "abc" is not a number,
    // "2.5" is not whole and "12" is out of range, each giving one message. An infinite value
    // would equal its own truncation, so it is left to the range test.
    const platform::NumberReading<double> reading = platform::ReadNumber(text);
    if (!reading) {
      m_messages << framework::FormatResourceStringValue(kNotANumber, name, place, text);
    } else if (*reading != std::trunc(*reading)) {
      m_messages << framework::FormatResourceStringValue(kNotAWholeNumber, name, place, text);
    } else if (!range.Contains(*reading)) {
      m_messages << framework::FormatResourceStringValue(kOutOfRange, name, place, text, range.Describe());
    } else {
      return reading.value;
    }
    return std::nullopt;
  }

  /// The default of a number attribute is a number of its kind, from its minimum to its maximum.
  void CheckNumericDefault(const CKdlAttributeDefinition& attribute, const QString& place) {
    const bool isInteger = attribute.kind == KdlAttributeKind::Integer;
    if ((!isInteger && attribute.kind != KdlAttributeKind::Real) || attribute.defaultValue.isEmpty()) return;
    // A missing bound is replaced by the widest one of the kind: the limits of int for integers,
    // infinity for reals. With a minimum of 1 and no maximum, an integer default of 0 is refused
    // and 500 passes.
    const platform::NumberRange range = platform::NumberRange::Between(
        attribute.minimum.value_or(isInteger ? kInts.lowest : -platform::NumberRange::kInfinity),
        attribute.maximum.value_or(isInteger ? kInts.highest : platform::NumberRange::kInfinity));
    const QString name = QStringLiteral("default");
    if (isInteger) {
      // Only the message matters here, so the number itself is dropped.
      std::ignore = ReadWholeNumber(attribute.defaultValue, name, place, range);
      return;
    }
    const platform::NumberReading<double> reading = platform::ReadNumber(attribute.defaultValue);
    if (!reading) {
      m_messages << framework::FormatResourceStringValue(kNotANumber, name, place, attribute.defaultValue);
    } else if (!range.Contains(*reading)) {
      m_messages << framework::FormatResourceStringValue(kOutOfRange, name, place, attribute.defaultValue,
                                                         range.Describe());
    }
  }

  /// Each action's code, as the surveyor types it after a feature code, names that action alone.
  void CheckControlCodesDiffer() {
    const std::vector<CKdlControlCode>& codes = m_library.ControlCodes();
    for (auto first = codes.begin(); first != codes.end(); ++first) {
      // Actions without a code may be many and do not clash. Testing the first of the pair is
      // enough, since an empty second code cannot equal a non-empty first.
      if (first->code.isEmpty()) continue;
      for (auto second = std::next(first); second != codes.end(); ++second) {
        if (first->code.compare(second->code, Qt::CaseInsensitive) != 0) continue;
        m_messages << framework::FormatResourceStringValue(kSharedControlCode, first->actionName, second->actionName,
                                                           first->code);
      }
    }
  }

  // "Optional" and "OfficeUseOnly" are told without regard to case, the others exactly, as the screens tell them.
  static bool IsKnownEntryMethod(const QString& method) {
    const auto is = [&method](QStringView word, Qt::CaseSensitivity sensitivity) {
      return method.compare(word, sensitivity) == 0;
    };
    // "optional", "officeuseonly" and "required" are accepted in any case, whereas "autogenerate"
    // is refused because the last two words must match to the letter.
    return is(u"Optional", Qt::CaseInsensitive) || is(u"OfficeUseOnly", Qt::CaseInsensitive) ||
           is(u"Required", Qt::CaseInsensitive) || is(u"AutoGenerate", Qt::CaseSensitive) ||
           is(u"AutoGenerateAndReadOnly", Qt::CaseSensitive);
  }

  // Colours are written as the web writes them, RRGGBB, or "ByLayer".
  std::optional<unsigned> ReadColour(const CXMLElement& element, const QString& place) {
    std::optional<QString> text = element.GetAttributeText(QStringLiteral("colour"));
    // An empty colour is none that the author meant, and not black.
    if (!text && element.ContainsAttribute(QStringLiteral("colour"))) text = QString();
    if (!text) return std::nullopt;
    QString digits = text->trimmed();
    // Tested before the hex reading, which would refuse the word.
    if (digits.compare(u"ByLayer", Qt::CaseInsensitive) == 0) return kColourByLayer;
    if (digits.startsWith(u'#')) digits.remove(0, 1);
    // Six hex digits and nothing else: the reading of hex would also take a sign or "0x", "+12345" for 0x012345.
    const bool isHex = std::ranges::all_of(digits, [](QChar c) { return std::isxdigit(c.toLatin1()) != 0; });
    bool ok = false;
    const unsigned colour = digits.toUInt(&ok, 16);
    // An empty text passes the test of its digits, as there are none to fail it, and is refused by
    // the other two conditions.
    if (!ok || !isHex || digits.size() != 6) {
      m_messages << framework::FormatResourceStringValue(kNotANumber, QStringLiteral("colour"), place, *text);
      return std::nullopt;
    }
    return colour;
  }

  // Filled while reading, even when faults have been found; the caller has to empty it if messages
  // were added.
  CKdlData& m_library;
  QStringList& m_messages;
  // Tells which actions this file has given so far, so that a repeat is reported before it
  // overwrites the earlier code.
  std::set<LineworkAction> m_actionsRead;
  /// The names of the layers read so far, folded for comparison without case: a library of many layers is read in
  /// time that grows with its size.
  std::set<QString> m_layerNames;
};

}  // namespace

// The library is emptied on a failed load too, so a previous library does not survive a failed
// attempt.
bool CParseKDL::Parse(const QString& path, QStringList& messages) {
  XmlDocument document;
  if (!document.Load(path)) {
    m_library.Clear();
    const XmlDocument::Error& error = document.GetError();
    // A line number of 0 marks a file that could not be opened; any other is the place of the XML
    // error.
    messages << (error.line == 0 ? framework::FormatResourceStringValue(kCannotOpen, path)
                                 : framework::FormatResourceStringValue(kMalformed, path, error.line, error.reason));
    return false;
  }
  return Read(document, path, messages);
}

// The path is not opened here. It names the source in messages and becomes the library's file name
// on success.
bool CParseKDL::ParseContents(const QByteArray& contents, const QString& path, QStringList& messages) {
  XmlDocument document;
  if (!document.Parse(contents)) {
    m_library.Clear();
    const XmlDocument::Error& error = document.GetError();
    messages << framework::FormatResourceStringValue(kMalformed, path, error.line, error.reason);
    return false;
  }
  return Read(document, path, messages);
}

bool CParseKDL::Read(const XmlDocument& document, const QString& path, QStringList& messages) {
  // Emptied before reading, or the codes of an earlier library would be reported as duplicates.
  m_library.Clear();
  const CXMLElement root = document.GetRoot();
  // Compared with regard to case, unlike the type and kind names.
  if (root.GetTagName() != QString::fromUtf16(kRootName)) {
    messages << framework::FormatResourceStringValue(kNotALibrary, path);
    return false;
  }
  // The caller's list may already hold messages, so only growth from here on counts as a fault.
  const qsizetype before = messages.size();
  try {
    LibraryReader(m_library, messages).Read(root);
  } catch (const CXMLException& exception) {
    // The exception ends the reading early, and its message makes the test below refuse what was
    // read up to then.
    messages << exception.GetMessage();
  }
  if (messages.size() > before) {
    m_library.Clear();
    return false;
  }
  m_library.SetFileName(path);
  return true;
}

}  // namespace corvane
