#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "framework/namespace.h"

namespace pugi {
class xml_node;
struct xml_node_struct;
}  // namespace pugi

namespace framework {

/// One element of a loaded document, or none; copies share the document and keep it alive. A reader derives a class
/// for each kind of element and overrides IsAcceptable. Absence is never an exception: an empty wrapper simply has no
/// name, text, attributes or children. Namespaces are not resolved, so a prefix is part of a name.
class CXMLElement {
 public:
  CXMLElement() = default;
  CXMLElement(const CXMLElement&) = default;
  CXMLElement& operator=(const CXMLElement&) = default;
  virtual ~CXMLElement() = default;

  explicit operator bool() const { return m_node != nullptr; }
  [[nodiscard]] bool IsSameElement(const CXMLElement& other) const { return m_node == other.m_node; }

  /// Makes this wrapper stand for the element. Throws CXMLException for one that is not acceptable.
  virtual bool Attach(const CXMLElement& element);
  virtual void Release();
  [[nodiscard]] virtual bool IsAcceptable(const CXMLElement& /*element*/) const { return true; }
  [[nodiscard]] virtual QString GetRejectMessage(const QString& /*tagName*/) const { return {}; }

  /// Throw CXMLException with a message for the surveyor.
  [[noreturn]] static void Fail(const QString& message, const CXMLElement& node);
  [[noreturn]] void Fail(const QString& message) const { Fail(message, *this); }

  [[nodiscard]] QString GetTagName() const;
  /// The text of all descendants, trimmed unless the document keeps white space.
  [[nodiscard]] QString GetText() const;
  /// The text of an element that holds a list of items apart by white space, such as coordinates: a comment or a
  /// processing instruction between two numbers parts them as a blank does, as the file's author meant, where the
  /// text alone would join them into one.
  [[nodiscard]] QString GetListText() const;

  /// Nothing for an attribute that is missing or empty, or does not begin with a number of that kind.
  /// Nothing for an attribute that is absent or empty.
  [[nodiscard]] std::optional<QString> GetAttributeText(const QString& name) const;
  /// Whether the element has the attribute, empty or not.
  [[nodiscard]] bool ContainsAttribute(const QString& name) const;
  [[nodiscard]] std::optional<double> GetAttributeDouble(const QString& name) const;
  [[nodiscard]] std::optional<int> GetAttributeInt(const QString& name) const;
  [[nodiscard]] std::optional<unsigned> GetAttributeHex(const QString& name) const;

  /// Counts text and comments too.
  [[nodiscard]] int GetChildCount() const;
  [[nodiscard]] std::vector<CXMLElement> GetChildElements() const;
  /// Gives none after the last child element, and then starts again.
  [[nodiscard]] CXMLElement GetNextChildElement();
  void ResetChildren() { m_currentChild = nullptr; }

  // Queries are XPath, from this element; a plain name selects children. A malformed query throws CXMLException.
  [[nodiscard]] CXMLElement SelectSingleNode(const QString& query) const;
  /// None when the first match is not an element.
  [[nodiscard]] CXMLElement SelectSingleElement(const QString& query) const;
  [[nodiscard]] std::vector<CXMLElement> SelectNodes(const QString& query) const;
  /// Attaches the first match to the wrapper. False, and the wrapper unchanged, when there is none.
  [[nodiscard]] bool SelectElement(const QString& query, CXMLElement& wrapper) const;

 private:
  friend class XmlDocument;
  struct Tree;

  [[nodiscard]] CXMLElement Wrap(const pugi::xml_node& node) const;
  /// The text of all descendants, with `between` put between each two of its pieces.
  [[nodiscard]] QString CollectText(QByteArrayView between) const;

  std::shared_ptr<const Tree> m_tree;
  pugi::xml_node_struct* m_node = nullptr;
  pugi::xml_node_struct* m_currentChild = nullptr;
};

/// A document that is well formed but not what its reader expects.
class CXMLException : public std::exception {
 public:
  explicit CXMLException(QString message = {}, CXMLElement node = {})
      : m_message(std::move(message)), m_node(std::move(node)) {}

  [[nodiscard]] const QString& GetMessage() const { return m_message; }
  [[nodiscard]] const CXMLElement& GetNode() const { return m_node; }
  const char* what() const noexcept override { return "unexpected XML content"; }

 private:
  QString m_message;
  CXMLElement m_node;
};

/// The encoding that the XML declaration at the start of the bytes names, in capitals; empty without one.
[[nodiscard]] QByteArray DeclaredXmlEncoding(QByteArrayView contents);
/// Whether the XML bytes are of the program's code page: UTF-8 by their mark, their declaration or for want of either,
/// and yet not UTF-8, as an older program saves a file.
[[nodiscard]] bool IsCodePageXml(QByteArrayView contents);
/// XML bytes in UTF-8: as they are when they are UTF-8 already, else decoded from the encoding that their byte-order
/// mark or their declaration gives, or from the program's code page when they are of it. Nothing when the declared
/// encoding is unknown.
[[nodiscard]] std::optional<QByteArray> XmlToUtf8(const QByteArray& contents);
/// An attribute that an element of the tree gives twice, which XML forbids, and where the element lies in the bytes
/// that were parsed; none when each is given once.
struct RepeatedAttribute {
  QString element;
  QString attribute;
  std::ptrdiff_t offset = 0;
};
[[nodiscard]] std::optional<RepeatedAttribute> FindRepeatedAttribute(const pugi::xml_node& root);

/// A reference in the file that the parse would not read as XML means it, and where it lies.
struct RefusedReference {
  int line = 0;
  QString reason;
};
/// The first reference, in XML bytes of an 8-bit encoding or UTF-8, to the character 0, which XML does not allow and
/// which the parse would end the text at, or to an entity other than XML's own five, which the parse would keep as
/// its name; none when there is neither. Comments, CDATA sections and processing instructions hold no reference.
[[nodiscard]] std::optional<RefusedReference> FindRefusedReference(QByteArrayView bytes);

/// Loads XML in UTF-8, UTF-16 or the encoding that it declares. Entities from outside the file are never fetched.
class XmlDocument {
 public:
  enum class WhiteSpace { Trim, Keep };

  struct Error {
    /// 0 when the file could not be read at all.
    int line = 0;
    QString reason;
  };

  [[nodiscard]] bool Load(const QString& path, WhiteSpace whiteSpace = WhiteSpace::Trim);
  [[nodiscard]] bool Parse(const QByteArray& contents, WhiteSpace whiteSpace = WhiteSpace::Trim);
  /// Why the last Load or Parse failed.
  [[nodiscard]] const Error& GetError() const { return m_error; }

  [[nodiscard]] CXMLElement GetRoot() const;
  /// The first element of that name at any depth.
  [[nodiscard]] CXMLElement FindElement(const QString& name) const;

 private:
  CXMLElement m_top;
  Error m_error;
};

}  // namespace framework
