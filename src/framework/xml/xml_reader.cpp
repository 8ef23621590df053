#include "framework/xml/xml_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstring>

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/text/string_tokenizer.h"
#include "platform/files/file.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"

namespace framework {
namespace {

constexpr qsizetype kMaxDeclarationSize = 256;
constexpr int kCodePageVietnamese = 1258;

/// A name may hold letters beyond ASCII, whose UTF-8 bytes all lie at 0x80 and above.
bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '.' || c == '-' || static_cast<unsigned char>(c) >= 0x80;
}

/// Markup inside which XML reads no reference, so that "&copy;" in a comment or "R&D;" in a CDATA section is as
/// written.
struct LiteralSection {
  QByteArrayView opening;
  QByteArrayView closing;
};
constexpr std::array<LiteralSection, 3> kLiteralSections = {{
    {"<!--", "-->"},
    {"<![CDATA[", "]]>"},
    {"<?", "?>"},
}};

/// Where the literal section opening at `at` ends, past its closing; `at` itself where none opens there.
qsizetype PastLiteralSection(QByteArrayView bytes, qsizetype at) {
  const QByteArrayView rest = bytes.sliced(at);
  for (const LiteralSection& section : kLiteralSections) {
    if (!rest.startsWith(section.opening)) continue;
    const qsizetype closing = bytes.indexOf(section.closing, at + section.opening.size());
    return closing < 0 ? bytes.size() : closing + section.closing.size();
  }
  return at;
}

/// Where the first byte `c` at or after `from` lies; the end where none does.
qsizetype IndexOrEnd(QByteArrayView bytes, char c, qsizetype from) {
  if (from >= bytes.size()) return bytes.size();
  const void* found = std::memchr(bytes.data() + from, c, static_cast<std::size_t>(bytes.size() - from));
  return found == nullptr ? bytes.size() : static_cast<const char*>(found) - bytes.data();
}

/// Finds the "<!" and "<?" with which every literal section opens, by their second bytes, which are rare, rather
/// than by "<", which opens every tag. Each is sought once through the bytes however many sections there are.
class LiteralOpenings {
 public:
  explicit LiteralOpenings(QByteArrayView bytes) : m_bytes(bytes) {}

  /// Where the first opening at or after `from` lies; the end where none does.
  qsizetype Next(qsizetype from) {
    return std::min(NextAfterBracket(m_exclamation, '!', from), NextAfterBracket(m_question, '?', from));
  }

 private:
  /// The bracket before the first `mark` past `from` that follows one, kept in `cached` for the next question.
  qsizetype NextAfterBracket(qsizetype& cached, char mark, qsizetype from) {
    if (cached >= from) return cached;
    for (qsizetype at = IndexOrEnd(m_bytes, mark, from + 1); at < m_bytes.size();
         at = IndexOrEnd(m_bytes, mark, at + 1)) {
      if (m_bytes[at - 1] == '<') return cached = at - 1;
    }
    return cached = m_bytes.size();
  }

  QByteArrayView m_bytes;
  qsizetype m_exclamation = -1;
  qsizetype m_question = -1;
};

bool IsElement(const pugi::xml_node& node) {
  return node.type() == pugi::node_element;
}

/// Readers look up children by name for every field of every record, so those queries bypass XPath.
bool IsPlainName(const QString& query) {
  return !query.isEmpty() &&
         std::ranges::all_of(query, [](QChar each) { return each.isLetterOrNumber() || each == u'_'; });
}

pugi::xpath_node_set Evaluate(const pugi::xml_node& node, const QString& query) {
  try {
    pugi::xpath_node_set matches = node.select_nodes(query.toUtf8().constData());
    matches.sort();
    return matches;
  } catch (const pugi::xpath_exception& error) {
    throw CXMLException(query + ": " + error.what());
  }
}

struct TextCollector : pugi::xml_tree_walker {
  explicit TextCollector(QByteArrayView between = {}) : between(between) {}

  bool for_each(pugi::xml_node& node) override {
    if (node.type() != pugi::node_pcdata && node.type() != pugi::node_cdata) return true;
    if (!text.isEmpty()) text += between;
    text += node.value();
    return true;
  }

  /// Put between two pieces of text, which a comment, a processing instruction or a child element parted.
  QByteArrayView between;
  QByteArray text;
};

/// Whether a declared encoding is Latin-1 or ASCII, which files written on Windows declare while holding its Western
/// code page: read as Latin-1, its letters 0x80 to 0x9F, the euro, the dashes and the quotation marks among them,
/// would be control characters. The code page reads every true Latin-1 or ASCII letter the same.
bool IsLatinOneName(const QByteArray& encoding) {
  static const QSet<QByteArray> kNames{"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "ISO88591", "LATIN1",
                                       "L1",         "CP819",     "IBM819",     "US-ASCII", "ASCII"};
  return kNames.contains(encoding);
}

}  // namespace

QByteArray DeclaredXmlEncoding(QByteArrayView contents) {
  static const QRegularExpression declaration(R"(^\s*<\?xml[^>]*\sencoding\s*=\s*["']([^"']+))");
  return declaration.match(QString::fromLatin1(contents.first(std::min(contents.size(), kMaxDeclarationSize))))
      .captured(1)
      .toLatin1()
      .toUpper();
}

bool IsCodePageXml(QByteArrayView contents) {
  const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(contents, u'<');
  if (marked && *marked != QStringConverter::Utf8) return false;
  // A declaration that names an 8-bit encoding says what the bytes are; one of UTF-16 in 8-bit text is taken as UTF-8.
  const QByteArray declared = DeclaredXmlEncoding(contents);
  if (!marked && !declared.isEmpty() && !declared.startsWith("UTF")) return false;
  return !contents.isValidUtf8();
}

std::optional<RepeatedAttribute> FindRepeatedAttribute(const pugi::xml_node& root) {
  struct Walker : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node& node) override {
      if (node.type() != pugi::node_element) return true;
      for (pugi::xml_attribute first = node.first_attribute(); first; first = first.next_attribute()) {
        for (pugi::xml_attribute later = first.next_attribute(); later; later = later.next_attribute()) {
          if (std::strcmp(first.name(), later.name()) != 0) continue;
          found =
              RepeatedAttribute{QString::fromUtf8(node.name()), QString::fromUtf8(first.name()), node.offset_debug()};
          return false;
        }
      }
      return true;
    }
    std::optional<RepeatedAttribute> found;
  } walker;
  pugi::xml_node(root).traverse(walker);
  return walker.found;
}

std::optional<QByteArray> XmlToUtf8(const QByteArray& contents) {
  // Read as UTF-8, each of its letters beyond ASCII would be a sign that stands for a character that could not be read.
  if (IsCodePageXml(contents)) {
    static constexpr QByteArrayView kUtf8Mark("\xEF\xBB\xBF");
    const QByteArrayView text =
        contents.startsWith(kUtf8Mark) ? QByteArrayView(contents).sliced(kUtf8Mark.size()) : QByteArrayView(contents);
    // A line that is UTF-8, as one written by another program into a file of the code page, keeps its letters too.
    return platform::DecodeUtf8OrCodePage(text, GetCodePage()).toUtf8();
  }
  if (const auto marked = QStringConverter::encodingForData(contents, u'<')) {
    return *marked == QStringConverter::Utf8 ? contents : QString(QStringDecoder(*marked).decode(contents)).toUtf8();
  }
  // A declaration that can be read as 8-bit text is not in UTF-16, whatever it says.
  const QByteArray encoding = DeclaredXmlEncoding(contents);
  if (encoding.isEmpty() || encoding.startsWith("UTF")) return contents;
  if (IsLatinOneName(encoding)) return platform::DecodeText(contents, platform::kCodePageWestern).toUtf8();
  // The Vietnamese code page writes most letters as a letter and its tone mark apart: read as the code page's other
  // files are, its names are the same words as those typed or read from UTF-8.
  if (encoding == "WINDOWS-1258") return platform::DecodeText(contents, kCodePageVietnamese).toUtf8();
  // A file declared "GB2312" is written by the Simplified Chinese code page, whose letters beyond GB2312 would read as
  // others: it is read in that code page, which holds GB2312 whole.
  QStringDecoder decoder(encoding == "GB2312" ? "GBK" : encoding.constData());
  if (!decoder.isValid()) return std::nullopt;
  return QString(decoder.decode(contents)).toUtf8();
}

struct CXMLElement::Tree {
  pugi::xml_document document;
  bool keepsWhiteSpace = false;
};

bool CXMLElement::Attach(const CXMLElement& element) {
  const CXMLElement candidate = element;  // it may be this very wrapper
  Release();
  if (!IsAcceptable(candidate)) Fail(GetRejectMessage(candidate.GetTagName()), candidate);
  m_tree = candidate.m_tree;
  m_node = candidate.m_node;
  return true;
}

void CXMLElement::Release() {
  m_tree.reset();
  m_node = nullptr;
  m_currentChild = nullptr;
}

void CXMLElement::Fail(const QString& message, const CXMLElement& node) {
  throw CXMLException(message, node);
}

QString CXMLElement::GetTagName() const {
  return QString::fromUtf8(pugi::xml_node(m_node).name());
}

QString CXMLElement::CollectText(QByteArrayView between) const {
  if (m_node == nullptr) return {};
  pugi::xml_node node(m_node);
  TextCollector collector(between);
  collector.for_each(node);
  node.traverse(collector);
  const QString text = QString::fromUtf8(collector.text);
  return m_tree->keepsWhiteSpace ? text : text.trimmed();
}

QString CXMLElement::GetText() const {
  return CollectText({});
}

QString CXMLElement::GetListText() const {
  return CollectText(" ");
}

std::optional<QString> CXMLElement::GetAttributeText(const QString& name) const {
  QString text = QString::fromUtf8(pugi::xml_node(m_node).attribute(name.toUtf8().constData()).value());
  if (text.isEmpty()) return std::nullopt;
  return text;
}

bool CXMLElement::ContainsAttribute(const QString& name) const {
  return !pugi::xml_node(m_node).attribute(name.toUtf8().constData()).empty();
}

std::optional<double> CXMLElement::GetAttributeDouble(const QString& name) const {
  return CStringTokenizer(GetAttributeText(name).value_or(QString()), {}).GetNextTokenDouble();
}

std::optional<int> CXMLElement::GetAttributeInt(const QString& name) const {
  return CStringTokenizer(GetAttributeText(name).value_or(QString()), {}).GetNextTokenInt(10, true);
}

std::optional<unsigned> CXMLElement::GetAttributeHex(const QString& name) const {
  return CStringTokenizer(GetAttributeText(name).value_or(QString()), {}).GetNextTokenUInt(16);
}

int CXMLElement::GetChildCount() const {
  const pugi::xml_node node(m_node);
  return static_cast<int>(std::distance(node.begin(), node.end()));
}

std::vector<CXMLElement> CXMLElement::GetChildElements() const {
  std::vector<CXMLElement> elements;
  for (const pugi::xml_node& child : pugi::xml_node(m_node)) {
    if (IsElement(child)) elements.push_back(Wrap(child));
  }
  return elements;
}

CXMLElement CXMLElement::GetNextChildElement() {
  auto child =
      m_currentChild != nullptr ? pugi::xml_node(m_currentChild).next_sibling() : pugi::xml_node(m_node).first_child();
  while (child && !IsElement(child)) child = child.next_sibling();
  m_currentChild = child.internal_object();
  return Wrap(child);
}

CXMLElement CXMLElement::SelectSingleNode(const QString& query) const {
  const pugi::xml_node node(m_node);
  return Wrap(IsPlainName(query) ? node.child(query.toUtf8().constData()) : Evaluate(node, query).first().node());
}

CXMLElement CXMLElement::SelectSingleElement(const QString& query) const {
  const CXMLElement match = SelectSingleNode(query);
  return IsElement(pugi::xml_node(match.m_node)) ? match : CXMLElement();
}

std::vector<CXMLElement> CXMLElement::SelectNodes(const QString& query) const {
  std::vector<CXMLElement> nodes;
  for (const pugi::xpath_node& match : Evaluate(pugi::xml_node(m_node), query)) {
    if (match.node()) nodes.push_back(Wrap(match.node()));
  }
  return nodes;
}

bool CXMLElement::SelectElement(const QString& query, CXMLElement& wrapper) const {
  const CXMLElement match = SelectSingleElement(query);
  return match && wrapper.Attach(match);
}

CXMLElement CXMLElement::Wrap(const pugi::xml_node& node) const {
  CXMLElement element;
  element.m_node = node.internal_object();
  if (node) element.m_tree = m_tree;
  return element;
}

std::optional<RefusedReference> FindRefusedReference(QByteArrayView bytes) {
  static constexpr std::array<QByteArrayView, 5> kOwnEntities = {"amp", "lt", "gt", "quot", "apos"};
  const auto lineOf = [&bytes](qsizetype at) { return static_cast<int>(bytes.first(at).count('\n')) + 1; };
  // Only the references and the openings of literal sections matter, each far rarer than the bytes between them.
  LiteralOpenings openings(bytes);
  qsizetype opening = openings.Next(0);
  qsizetype at = IndexOrEnd(bytes, '&', 0);
  while (at < bytes.size()) {
    if (opening < at) {
      const qsizetype past = PastLiteralSection(bytes, opening);
      opening = openings.Next(std::max(past, opening + 1));
      if (past > at) at = IndexOrEnd(bytes, '&', past);
      continue;
    }
    const qsizetype reference = at;
    at = IndexOrEnd(bytes, '&', at + 1);
    qsizetype end = reference + 1;
    if (end < bytes.size() && bytes[end] == '#') {
      qsizetype digits = end + 1;
      if (digits < bytes.size() && (bytes[digits] == 'x' || bytes[digits] == 'X')) ++digits;
      end = digits;
      while (end < bytes.size() && bytes[end] == '0') ++end;
      if (end > digits && end < bytes.size() && bytes[end] == ';') {
        return RefusedReference{lineOf(reference),
                                QStringLiteral("Reference to the character 0, which XML does not allow")};
      }
      continue;
    }
    while (end < bytes.size() && IsNameByte(bytes[end])) ++end;
    if (end == reference + 1 || end >= bytes.size() || bytes[end] != ';') continue;
    const QByteArrayView name = bytes.sliced(reference + 1, end - reference - 1);
    if (std::ranges::find(kOwnEntities, name) != kOwnEntities.end()) continue;
    return RefusedReference{
        lineOf(reference),
        QStringLiteral("Reference to the entity &%1;, which is not read").arg(QString::fromUtf8(name.toByteArray()))};
  }
  return std::nullopt;
}

bool XmlDocument::Load(const QString& path, WhiteSpace whiteSpace) {
  if (const auto contents = ReadWholeFile(path)) return Parse(*contents, whiteSpace);
  m_error = {.line = 0, .reason = GetLastErrorText()};
  m_top.Release();
  return false;
}

bool XmlDocument::Parse(const QByteArray& contents, WhiteSpace whiteSpace) {
  m_top.Release();
  const auto utf8 = XmlToUtf8(contents);
  if (!utf8) {
    m_error = {.line = 1, .reason = "Unknown encoding " + QString::fromLatin1(DeclaredXmlEncoding(contents))};
    return false;
  }

  // A code "A&#0;B" would be read as "A", and "&tree;", whose entity the file's own declarations give, as its name.
  if (const std::optional<RefusedReference> refused = FindRefusedReference(*utf8)) {
    m_error = {.line = refused->line, .reason = refused->reason};
    return false;
  }

  const auto tree = std::make_shared<CXMLElement::Tree>();
  tree->keepsWhiteSpace = whiteSpace == WhiteSpace::Keep;
  const unsigned options =
      pugi::parse_default | pugi::parse_comments | (tree->keepsWhiteSpace ? pugi::parse_ws_pcdata : 0);
  const auto result = tree->document.load_buffer(utf8->constData(), utf8->size(), options, pugi::encoding_utf8);
  if (!result) {
    m_error = {.line = static_cast<int>(utf8->left(result.offset).count('\n')) + 1, .reason = result.description()};
    return false;
  }
  // Whichever of the two a reader asked for, the file's author may have meant the other.
  if (const std::optional<RepeatedAttribute> repeated = FindRepeatedAttribute(tree->document)) {
    m_error = {.line = static_cast<int>(utf8->left(repeated->offset).count('\n')) + 1,
               .reason = Format("Attribute %s given twice in element %s", repeated->attribute, repeated->element)};
    return false;
  }
  m_top.m_tree = tree;
  m_top.m_node = tree->document.internal_object();
  m_error = {};
  return true;
}

CXMLElement XmlDocument::GetRoot() const {
  return m_top.Wrap(pugi::xml_node(m_top.m_node).find_child(IsElement));
}

CXMLElement XmlDocument::FindElement(const QString& name) const {
  const QByteArray wanted = name.toUtf8();
  const auto isWanted = [&](const pugi::xml_node& node) { return IsElement(node) && wanted == node.name(); };
  return m_top.Wrap(pugi::xml_node(m_top.m_node).find_node(isWanted));
}

}  // namespace framework
