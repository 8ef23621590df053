#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

#include "framework/namespace.h"

namespace framework {

class CFileCE;

/// Escapes the five reserved characters and a carriage return, and turns control characters that XML cannot hold into
/// blanks.
[[nodiscard]] QString XmlEscapeText(const QString& text);
/// The text in the code page, where each character that the code page cannot hold is a reference to its number,
/// which every XML reader takes back, so that no letter of a name or description becomes "?". The text is markup or
/// content, never a comment.
[[nodiscard]] QByteArray EncodeXmlText(const QString& text, int codePage);
/// Makes any text fit to be an element's name: "_" replaces what a name cannot hold, and is put in front of a name that
/// begins badly or has "xml" at its start.
[[nodiscard]] QString XmlValidName(const QString& text);

/// The name is written as it is given, and the value escaped.
struct CXmlAttribute {
  CXmlAttribute(QString attributeName, const QString& text);
  /// With six decimals.
  CXmlAttribute(QString attributeName, double number);

  QString name;
  QString value;
};

/// Writes one element into an open file, a tag a line, indented with tabs. The start tag is written on construction and
/// the end tag on destruction, so the document nests as the writer's scopes do. The writer writes the XML declaration
/// itself, and learns from the file's Close whether everything arrived.
class CXmlElement {
 public:
  struct EmptyTag {};
  static constexpr EmptyTag kEmpty{};

  /// Writes nothing. Its children are not indented.
  explicit CXmlElement(CFileCE& file, const CXmlElement* parent = nullptr);

  // A start tag.
  CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name);
  CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name, const CXmlAttribute& attribute);
  CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name,
              const std::vector<CXmlAttribute>& attributes);
  /// Each attribute followed by a blank, the last one too, as some exchange formats lay out their root.
  struct SpacedTag {};
  static constexpr SpacedTag kSpaced{};
  CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name,
              const std::vector<CXmlAttribute>& attributes, SpacedTag);

  // A whole element on one line.
  CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name, const QString& text);
  CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name, const QString& attributeName,
              const QString& attributeValue, const QString& text);
  CXmlElement(CFileCE& file, const CXmlElement* parent, const QString& name, EmptyTag);

  CXmlElement(const CXmlElement&) = delete;
  CXmlElement& operator=(const CXmlElement&) = delete;
  virtual ~CXmlElement();

  [[nodiscard]] CFileCE& GetFile() const { return m_file; }

 private:
  void WriteLine(const QString& markup);

  CFileCE& m_file;
  /// Empty when no end tag is pending.
  QString m_openName;
  int m_depth;
};

}  // namespace framework
