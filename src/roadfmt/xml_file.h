#pragma once

#include <pugixml.hpp>

#include <optional>
#include <span>

#include <QString>

#include "platform/system/large_buffer.h"
#include "roadfmt/namespace.h"

// The exchange files are read whole and walked child by child with pugixml, which never fetches entities. A child is
// found by its exact name among the element's children; a text is the element's own text.
namespace roadfmt {

/// A document loaded from a file, in UTF-8, UTF-16 or the 8-bit encoding that its declaration names.
class XmlFile {
 public:
  struct Error {
    int line = 0;  ///< 0 when the file could not be read at all.
    QString reason;
  };

  /// False with the error when the file cannot be read or is no well-formed XML.
  [[nodiscard]] bool Load(const QString& path);
  [[nodiscard]] const Error& GetError() const { return m_error; }

  [[nodiscard]] bool HasChildNode() const { return static_cast<bool>(m_document.first_child()); }
  /// The first element of that name at any depth, or none.
  [[nodiscard]] pugi::xml_node FindElement(const char* name) const;

 private:
  /// The file's bytes, in `m_large` for a large file and in `m_contents` for the rest; none when it cannot be read.
  [[nodiscard]] std::optional<std::span<char>> Read(const QString& path);
  /// pugixml decodes UTF-8, UTF-16 and Latin-1 alone, and would read the letters of any other 8-bit encoding wrongly.
  [[nodiscard]] static bool NamesEightBitEncoding(std::span<const char> bytes);
  /// The bytes turned into UTF-8, kept in `m_contents`; none, with the error, when their encoding is unknown.
  [[nodiscard]] std::optional<std::span<char>> InUtf8(std::span<const char> bytes);

  /// A large file's bytes, which the parse writes to all through: in pages given out at once, so that reading them
  /// in does not fault for every 4 KiB.
  platform::LargeBuffer m_large;
  QByteArray m_contents;
  pugi::xml_document m_document;
  Error m_error;
};

/// Whether the element's text, if any, is one part, with no comment or CDATA section between.
[[nodiscard]] bool HasOneTextPart(const pugi::xml_node& element);
/// The element's text: all its text and CDATA parts, the comments and instructions between them aside.
[[nodiscard]] QString TextOf(const pugi::xml_node& element);
[[nodiscard]] inline QString NameOf(const pugi::xml_node& element) {
  return QString::fromUtf8(element.name());
}

}  // namespace roadfmt
