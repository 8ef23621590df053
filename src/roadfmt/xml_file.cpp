#include "roadfmt/xml_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <QStringDecoder>

#include "framework/text/resource_strings.h"
#include "framework/xml/xml_reader.h"
#include "platform/files/file.h"

namespace roadfmt {
namespace {

/// Below this a file's bytes are few enough for the general heap, where a mapping of their own would only cost more.
constexpr std::int64_t kLeastSizeInLargeBuffer = std::int64_t{4} << 20;

bool IsText(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

/// The same for bytes of any encoding that the parse detects by itself.
std::optional<framework::RefusedReference> FindRefusedReference(std::span<const char> bytes,
                                                                pugi::xml_encoding encoding) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (encoding == pugi::encoding_utf8) return framework::FindRefusedReference(view);
  const std::optional<QStringConverter::Encoding> wide = QStringConverter::encodingForData(view, u'<');
  if (!wide || *wide == QStringConverter::Utf8) return framework::FindRefusedReference(view);
  QStringDecoder decoder(*wide);
  return framework::FindRefusedReference(QString(decoder(view)).toUtf8());
}

pugi::xml_node SecondRootElement(const pugi::xml_document& document) {
  bool isFirst = true;
  for (const pugi::xml_node& node : document.children()) {
    if (node.type() != pugi::node_element) continue;
    if (!isFirst) return node;
    isFirst = false;
  }
  return {};
}

}  // namespace

bool XmlFile::Load(const QString& path) {
  m_document.reset();
  m_large = {};
  m_contents.clear();
  std::optional<std::span<char>> contents = Read(path);
  if (!contents) {
    m_error = {.line = 0, .reason = GetLastErrorText()};
    return false;
  }
  pugi::xml_encoding encoding = pugi::encoding_auto;
  if (NamesEightBitEncoding(*contents) ||
      framework::IsCodePageXml(QByteArrayView(contents->data(), static_cast<qsizetype>(contents->size())))) {
    contents = InUtf8(*contents);
    if (!contents) return false;
    encoding = pugi::encoding_utf8;
  }
  // A point named "1&#0;X" would be the point 1, and a description "&pin;", whose entity the file's own declarations
  // give, would keep that name.
  if (const std::optional<framework::RefusedReference> refused = FindRefusedReference(*contents, encoding)) {
    m_error = {.line = refused->line, .reason = refused->reason};
    m_large = {};
    m_contents.clear();
    return false;
  }
  // Parsed where it lies: the document's texts point into the file's bytes, which it keeps. An element's text is
  // kept in the element rather than in a node of its own, which halves the nodes of a job of many points.
  constexpr unsigned kOptions = pugi::parse_default | pugi::parse_embed_pcdata;
  const pugi::xml_parse_result result =
      m_document.load_buffer_inplace(contents->data(), contents->size(), kOptions, encoding);
  // The parse has changed the bytes before a fault, so its line is counted in the file as it stands, or as it was
  // turned into UTF-8, where the fault's offset lies.
  const auto fail = [&](std::ptrdiff_t offset, const QString& reason) {
    QByteArray original = ReadWholeFile(path).value_or(QByteArray());
    if (encoding == pugi::encoding_utf8) original = framework::XmlToUtf8(original).value_or(QByteArray());
    const QByteArrayView parsed(original.constData(), std::min<qsizetype>(offset, original.size()));
    m_error = {.line = static_cast<int>(parsed.count('\n')) + 1, .reason = reason};
    m_document.reset();
    m_large = {};
    m_contents.clear();
    return false;
  };
  if (!result) return fail(result.offset, QString::fromLatin1(result.description()));
  // A document has one root; what follows it, as two files joined in one leave it, is no part of it and would be
  // passed over without a word.
  if (const pugi::xml_node second = SecondRootElement(m_document)) {
    return fail(second.offset_debug(), QStringLiteral("More than one root element"));
  }
  // Whichever of the two a reader asked for, the file's author may have meant the other.
  if (const std::optional<framework::RepeatedAttribute> repeated = framework::FindRepeatedAttribute(m_document)) {
    return fail(repeated->offset,
                QStringLiteral("Attribute %1 given twice in element %2").arg(repeated->attribute, repeated->element));
  }
  m_error = {};
  return true;
}

bool XmlFile::NamesEightBitEncoding(std::span<const char> bytes) {
  const QByteArray encoding =
      framework::DeclaredXmlEncoding(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !encoding.isEmpty() && !encoding.startsWith("UTF");
}

std::optional<std::span<char>> XmlFile::InUtf8(std::span<const char> bytes) {
  const QByteArray original(bytes.data(), static_cast<qsizetype>(bytes.size()));
  std::optional<QByteArray> converted = framework::XmlToUtf8(original);
  m_large = {};
  if (!converted) {
    m_error = {.line = 1,
               .reason = "Unknown encoding " + QString::fromLatin1(framework::DeclaredXmlEncoding(original))};
    m_contents.clear();
    return std::nullopt;
  }
  m_contents = std::move(*converted);
  return std::span(m_contents.data(), static_cast<std::size_t>(m_contents.size()));
}

std::optional<std::span<char>> XmlFile::Read(const QString& path) {
  File file;
  if (!file.Open(path, OpenMode::Read)) return std::nullopt;
  if (const std::int64_t size = file.Size(); size >= kLeastSizeInLargeBuffer) {
    // A byte more than the file has tells that it grew meanwhile; it is then read as any other.
    m_large = platform::LargeBuffer(static_cast<std::size_t>(size) + 1);
    if (!m_large.IsEmpty()) {
      const std::optional<qsizetype> count = file.Read(m_large.Bytes());
      if (!count) return std::nullopt;
      if (static_cast<std::size_t>(*count) < m_large.Bytes().size()) return m_large.Bytes().first(*count);
      if (!file.Seek(0)) return std::nullopt;
      m_large = {};
    }
  }
  std::optional<QByteArray> contents = file.ReadToEnd();
  if (!contents) return std::nullopt;
  m_contents = std::move(*contents);
  return std::span(m_contents.data(), static_cast<std::size_t>(m_contents.size()));
}

pugi::xml_node XmlFile::FindElement(const char* name) const {
  return m_document.find_node([name](const pugi::xml_node& node) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
  });
}

bool HasOneTextPart(const pugi::xml_node& element) {
  // The parse keeps an element's first text in the element itself, and any after a comment or CDATA section in
  // nodes of their own; the text of an element inside it is part of its text too.
  int parts = *element.value() == '\0' ? 0 : 1;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (IsText(child) && ++parts > 1) return false;
    if (child.type() == pugi::node_element && (*child.value() != '\0' || child.first_child())) return false;
  }
  return true;
}

namespace {

/// Gathers the text of the elements and sections below an element in their order, without recursion, as an element
/// may lie as deep in a damaged file as the file is long.
class TextGatherer : public pugi::xml_tree_walker {
 public:
  explicit TextGatherer(QByteArray& text) : m_text(text) {}
  bool for_each(pugi::xml_node& node) override {
    if (IsText(node) || node.type() == pugi::node_element) m_text += node.value();
    return true;
  }

 private:
  QByteArray& m_text;
};

}  // namespace

QString TextOf(const pugi::xml_node& element) {
  if (HasOneTextPart(element)) return QString::fromUtf8(element.text().get());
  // "50<!-- -->00", "<![CDATA[50]]>00" and "50<b>00</b>" are 5000, as XML reads them, never their first part alone.
  QByteArray text = element.value();
  TextGatherer gatherer(text);
  // The walk goes through the element's descendants, not the element itself.
  pugi::xml_node walked = element;
  walked.traverse(gatherer);
  return QString::fromUtf8(text);
}

}  // namespace roadfmt
