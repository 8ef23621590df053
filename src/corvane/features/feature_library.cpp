#include "corvane/features/feature_library.h"

#include <algorithm>
#include <array>

namespace corvane {
namespace {

struct StandardControlCode {
  LineworkAction action;
  const char16_t* name;
  const char16_t* code;
  const char16_t* description;
};

// What a library without control codes answers; the document writes "st" for a line it starts on its own.
constexpr std::array<StandardControlCode, 10> kStandardControlCodes{{
    {LineworkAction::Start, u"Start", u"st", u"Start a line"},
    {LineworkAction::End, u"End", u"end", u"End the line"},
    {LineworkAction::StartArc, u"StartArc", u"sa", u"Start an arc tangent to the line"},
    {LineworkAction::EndArc, u"EndArc", u"ea", u"End the arc tangent to the next line"},
    {LineworkAction::NewArc, u"NewArc", u"na", u"Start an arc through the next points"},
    {LineworkAction::EndOnArc, u"EndOnArc", u"eoa", u"End the arc through the points"},
    {LineworkAction::NoJoin, u"NoJoin", u"nj", u"Do not join this point"},
    {LineworkAction::JoinToPoint, u"JoinToPoint", u"jpt", u"Join to a point"},
    {LineworkAction::Close, u"Close", u"close", u"Close the figure"},
    {LineworkAction::ThreePointRectangle, u"3PtRect", u"rect", u"Rectangle from three points"},
}};

bool IsDigits(QStringView text) {
  return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The white space that ends a code before its command, in ASCII only: the blank, tab, line feed, vertical tab, form
// feed and carriage return. A code may hold other blanks, such as a no-break space.
bool IsCodeSeparator(QChar character) {
  return character == u' ' || (character >= u'\t' && character <= u'\r');
}

bool EqualsIgnoringCase(QStringView a, QStringView b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether the rest of a description word group, after the code and its string number, is a control code.
bool IsControlCodeText(const CKdlData& library, const QString& rest) {
  const QString upperRest = rest.toUpper();
  for (const CKdlControlCode& controlCode : library.ControlCodes()) {
    const QString code = controlCode.code.trimmed().toUpper();
    if (code.isEmpty()) continue;
    if (controlCode.action != LineworkAction::JoinToPoint) {
      if (EqualsIgnoringCase(rest, code)) return true;
      continue;
    }
    if (!upperRest.contains(code)) continue;
    // A join is its code, a blank and the point to join to; a longer word is some other text.
    return upperRest.size() == code.size() || upperRest.contains(code + u' ');
  }
  return false;
}

}  // namespace

const CKdlAttributeDefinition* CKdlFeatureDefinition::GetAttributeAt(int index) const {
  if (index < 0 || index >= static_cast<int>(attributes.size())) return nullptr;
  return &attributes[static_cast<size_t>(index)];
}

QString ActionName(LineworkAction action) {
  for (const StandardControlCode& standard : kStandardControlCodes) {
    if (standard.action == action) return QString::fromUtf16(standard.name);
  }
  return {};
}

std::optional<LineworkAction> ActionFromName(const QString& name) {
  for (const StandardControlCode& standard : kStandardControlCodes) {
    if (EqualsIgnoringCase(name, QString::fromUtf16(standard.name))) return standard.action;
  }
  return std::nullopt;
}

CKdlData::CKdlData() {
  Clear();
}

void CKdlData::Clear() {
  m_fileName.clear();
  m_layers.clear();
  m_features.clear();
  m_featureByCode.clear();
  m_controlCodes.clear();
  for (const StandardControlCode& standard : kStandardControlCodes) {
    m_controlCodes.push_back({standard.action, QString::fromUtf16(standard.name), QString::fromUtf16(standard.code),
                              QString::fromUtf16(standard.description)});
  }
}

void CKdlData::SetControlCode(CKdlControlCode controlCode) {
  const auto same = std::ranges::find(m_controlCodes, controlCode.action, &CKdlControlCode::action);
  if (same != m_controlCodes.end()) {
    *same = std::move(controlCode);
  } else {
    m_controlCodes.push_back(std::move(controlCode));
  }
}

void CKdlData::AddFeature(CKdlFeatureDefinition feature) {
  m_featureByCode.try_emplace(feature.code.trimmed().toCaseFolded(), m_features.size());
  m_features.push_back(std::move(feature));
}

const CKdlFeatureDefinition* CKdlData::LookupFeature(const QString& code) const {
  const QString wanted = code.trimmed();
  if (wanted.isEmpty()) return nullptr;
  const auto found = m_featureByCode.find(wanted.toCaseFolded());
  return found == m_featureByCode.end() ? nullptr : &m_features[found->second];
}

const CKdlFeatureDefinition* CKdlData::FindFeatureDefinition(const QString& codeText) const {
  QString code;
  QString command;
  if (!SplitCode(codeText.toLower(), code, command)) return nullptr;
  for (; !code.isEmpty(); code.chop(1)) {
    if (const CKdlFeatureDefinition* feature = LookupFeature(code)) return feature;
    if (!code.back().isDigit()) break;
  }
  return nullptr;
}

const CKdlLayer* CKdlData::FindLayer(const QString& name) const {
  const auto found = std::ranges::find_if(
      m_layers, [&name](const CKdlLayer& layer) { return EqualsIgnoringCase(layer.name, name.trimmed()); });
  return found == m_layers.end() ? nullptr : &*found;
}

bool CKdlData::SplitCode(const QString& text, QString& code, QString& command) {
  const QString trimmed = text.trimmed();
  const auto blank = std::ranges::find_if(trimmed, IsCodeSeparator) - trimmed.begin();
  code = trimmed.left(blank);
  command = blank == trimmed.size() ? QString() : trimmed.mid(blank + 1).trimmed();
  return !code.isEmpty();
}

bool CKdlData::ParseCode(const QString& text, ParsedFeatureCode& parsed) const {
  parsed = {};
  if (!SplitCode(text, parsed.userCode, parsed.lineworkCommand)) return false;
  const CKdlFeatureDefinition* feature = FindFeatureDefinition(parsed.userCode);
  parsed.definedName = feature ? feature->code : parsed.userCode;
  return true;
}

std::optional<int> CKdlData::GetAttributeDecimals(const CKdlFeatureDefinition& feature,
                                                  const QString& attributeName) const {
  for (const CKdlAttributeDefinition& attribute : feature.attributes) {
    if (EqualsIgnoringCase(attribute.name, attributeName)) return attribute.decimalPlaces;
  }
  return std::nullopt;
}

const CKdlControlCode* CKdlData::FindControlCode(LineworkAction action) const {
  const auto found = std::ranges::find(m_controlCodes, action, &CKdlControlCode::action);
  return found == m_controlCodes.end() ? nullptr : &*found;
}

QString CKdlData::GetCommandText(LineworkAction action) const {
  const CKdlControlCode* controlCode = FindControlCode(action);
  return controlCode ? controlCode->code : QString();
}

LineworkCommand ParseLineworkCommand(const CKdlData* library, const QString& command) {
  const QString upper = command.toUpper();
  const QString wanted = upper.trimmed();
  if (wanted.isEmpty() || !library) return {};
  for (const CKdlControlCode& controlCode : library->ControlCodes()) {
    const QString code = controlCode.code.trimmed().toUpper();
    if (code.isEmpty()) continue;
    if (controlCode.action != LineworkAction::JoinToPoint) {
      if (wanted == code) return {controlCode.action, {}};
      continue;
    }
    const qsizetype at = upper.indexOf(code + u' ');
    if (at >= 0) return {LineworkAction::JoinToPoint, command.mid(at + code.size() + 1).trimmed()};
  }
  return {};
}

std::optional<CodeAndCommand> SplitCodeAndCommand(const CKdlData* library, const QString& code, const QString& text) {
  const QString head = text.left(code.size());
  QString rest = text.mid(code.size());
  const qsizetype blank = rest.indexOf(u' ');
  if (blank >= 1 && !IsDigits(QStringView(rest).left(blank))) return std::nullopt;
  if (blank >= 0) rest = rest.mid(blank + 1);
  if (!EqualsIgnoringCase(head, code)) return std::nullopt;

  const QString restTrimmed = rest.trimmed();
  if (restTrimmed.isEmpty()) return CodeAndCommand{head.trimmed(), {}};
  // A string number tells apart lines of one code; after a blank it is not part of the code.
  if (IsDigits(restTrimmed)) return CodeAndCommand{blank < 0 ? text.trimmed() : head.trimmed(), {}};
  if (blank < 0) return std::nullopt;  // a longer code that merely begins with this one
  if (!library || !IsControlCodeText(*library, restTrimmed)) return std::nullopt;
  return CodeAndCommand{text.left(text.size() - rest.size()).trimmed(), restTrimmed};
}

}  // namespace corvane

namespace corvane {
namespace {

/// The code of a text without its string number and command.
QString BareCode(const QString& text) {
  QString code;
  QString command;
  if (!CKdlData::SplitCode(text, code, command)) return {};
  while (!code.isEmpty() && code.back().isDigit()) code.chop(1);
  return code;
}

}  // namespace

LineworkAction ClassifyControlCode(const CKdlData* library, const QString& text) {
  const QString trimmed = text.trimmed();
  if (!library || trimmed.isEmpty()) return LineworkAction::None;
  for (const CKdlControlCode& controlCode : library->ControlCodes()) {
    if (controlCode.code.trimmed().compare(trimmed, Qt::CaseInsensitive) == 0) return controlCode.action;
  }
  return LineworkAction::None;
}

bool IsSameFeatureCode(const QString& first, const QString& second) {
  if (first.trimmed().compare(second.trimmed(), Qt::CaseInsensitive) == 0) return true;
  const QString bare = BareCode(first);
  return !bare.isEmpty() && bare.compare(BareCode(second), Qt::CaseInsensitive) == 0;
}

bool HasRequiredAttribute(const CKdlData* library, const KdlFeatureCodeInfoList& items) {
  if (!library) return false;
  return std::ranges::any_of(items, [library](const CFeatureCodeInfoItem& item) {
    const CKdlFeatureDefinition* feature = library->LookupFeature(item.definedName);
    if (!feature) feature = library->FindFeatureDefinition(item.userCode);
    return feature && std::ranges::any_of(feature->attributes, &CKdlAttributeDefinition::IsRequired);
  });
}

}  // namespace corvane
