#include "roadfmt/xml_file.h"

#include <cstring>

#include "framework/text/resource_strings.h"
#include "platform/files/file.h"

namespace roadfmt {

bool XmlFile::Load(const QString& path) {
  m_document.reset();
  std::optional<QByteArray> contents = ReadWholeFile(path);
  if (!contents) {
    m_error = {.line = 0, .reason = GetLastErrorText()};
    return false;
  }
  // Parsed where it lies: the document's texts point into the file's bytes, which it keeps. An element's text is
  // kept in the element rather than in a node of its own, which halves the nodes of a job of many points.
  m_contents = std::move(*contents);
  constexpr unsigned kOptions = pugi::parse_default | pugi::parse_embed_pcdata;
  const pugi::xml_parse_result result = m_document.load_buffer_inplace(m_contents.data(), m_contents.size(), kOptions);
  if (!result) {
    // The parse has changed the bytes before the fault, so its line is counted in the file as it stands.
    const QByteArray original = ReadWholeFile(path).value_or(QByteArray());
    const QByteArrayView parsed(original.constData(), std::min<qsizetype>(result.offset, original.size()));
    m_error = {.line = static_cast<int>(parsed.count('\n')) + 1, .reason = QString::fromLatin1(result.description())};
    m_document.reset();
    m_contents.clear();
    return false;
  }
  m_error = {};
  return true;
}

pugi::xml_node XmlFile::FindElement(const char* name) const {
  return m_document.find_node([name](const pugi::xml_node& node) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
  });
}

QString TextOf(const pugi::xml_node& element) {
  return QString::fromUtf8(element.text().get());
}

}  // namespace roadfmt
