#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "corvane/core/location.h"
#include "corvane/namespace.h"
#include "framework/xml/xml_reader.h"

// The base of the LandXML element model. A file is read into a tree of these elements, each of which keeps the node it
// was read from and the document that it belongs to. Reading checks what the program relies on; a refusal with a
// message raises CXMLException, which ends the reading of the whole file, and a refusal without one answers false.
// Values stay in the file's units: a caller that wants metres passes its unit factor.

namespace corvane {

using framework::CXMLElement;
using framework::CXMLException;

class CLandXML;
class CLandXMLFeature;

/// An element of the tree. Copies share the node and the document.
class CLandXMLElement : public CXMLElement {
 public:
  CLandXMLElement() = default;
  CLandXMLElement(const CLandXMLElement&) = default;
  CLandXMLElement& operator=(const CLandXMLElement&) = default;
  ~CLandXMLElement() override = default;

  /// Lets go of the node and the document; an element that owns children deletes them first.
  virtual void Clear();
  /// Reads the element and its children into the document; false when it is refused without a message.
  [[nodiscard]] virtual bool Read(const CXMLElement& node, CLandXML* document) = 0;

  [[nodiscard]] bool IsLoaded() const { return static_cast<bool>(*this); }
  [[nodiscard]] CLandXML* GetDocument() const { return m_document; }
  /// The attribute's text; empty when it is missing or empty.
  [[nodiscard]] QString GetAttribute(const QString& name) const { return GetAttributeText(name).value_or(QString()); }

  /// The message that refuses an element of that tag name.
  [[nodiscard]] QString GetRejectMessage(const QString& tagName) const override;

 protected:
  /// The first step of every Read: clears the element and takes the node when it is acceptable; raises the refusal
  /// message otherwise.
  bool Load(const CXMLElement& node, CLandXML* document);
  /// For IsAcceptable: answers whether the attribute is acceptable, and when it is not, has the refusal name it.
  [[nodiscard]] bool Needs(bool acceptable, const char* attribute) const;

 private:
  CLandXML* m_document = nullptr;
  /// The attribute that refused the element last offered; empty when none did.
  mutable QString m_refusedAttribute;
};

/// An element that collects the "Feature" elements among its children.
class CLandXMLElementWithFeatures : public CLandXMLElement {
 public:
  CLandXMLElementWithFeatures();
  CLandXMLElementWithFeatures(const CLandXMLElementWithFeatures&) = delete;
  CLandXMLElementWithFeatures& operator=(const CLandXMLElementWithFeatures&) = delete;
  ~CLandXMLElementWithFeatures() override;

  void Clear() override;

  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLFeature>>& GetFeatures() const { return m_features; }
  /// The first feature that was read, which the import hands down to the records it makes; none without one.
  [[nodiscard]] const CLandXMLFeature* GetFirstLoadedFeature() const;

 protected:
  /// Appends a feature read from the child; false when it is refused without a message.
  [[nodiscard]] bool ReadFeature(const CXMLElement& child, CLandXML* document);
  /// Appends a feature of the class that the element keeps, already read.
  void AdoptFeature(std::unique_ptr<CLandXMLFeature> feature);

 private:
  std::vector<std::unique_ptr<CLandXMLFeature>> m_features;
};

/// A wrapper for reading the attributes of an element that has no class of its own.
class CLandXMLElementUnknown final : public CLandXMLElement {
 public:
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override { return Load(node, document); }
};

/// A name as messages quote it: 'CoordGeom'.
[[nodiscard]] QString QuotedName(QStringView name);

/// Held while an element that can hold its own kind is read: a file that nests them deeper than any survey needs is
/// refused with a message before the reading runs out of stack.
class LandXmlNesting {
 public:
  static constexpr int kDeepest = 64;

  explicit LandXmlNesting(const CXMLElement& element);
  LandXmlNesting(const LandXmlNesting&) = delete;
  LandXmlNesting& operator=(const LandXmlNesting&) = delete;
  ~LandXmlNesting();
};

class CLandXMLCgPoint;

/// A point by its name or its id, or by its element when it has neither, for a message.
[[nodiscard]] QString PointLabel(const CXMLElement& node);

/// The items of a list in an element's text, apart by any XML white space: blanks, tabs and line ends, one or several.
[[nodiscard]] QStringList SplitXmlList(QStringView text);
/// An item of a list in the element's text as a number: one that is not wholly a number ("5000abc", "nan", "1e999")
/// refuses the file with a message that names the element.
[[nodiscard]] double ListNumber(const CXMLElement& element, const QString& item);
/// The attribute as a number; nothing when it is absent or blank. One that is not wholly a number ("100abc", "5,5",
/// "0x10") refuses the file with a message that names the element and the attribute.
[[nodiscard]] std::optional<double> AttributeNumber(const CXMLElement& element, const QString& name);
/// The attribute as a number, as AttributeNumber reads it, that lies within reach of the earth, as a station does; one
/// beyond refuses the file with a message that names the element and the attribute.
[[nodiscard]] std::optional<double> AttributeStation(const CXMLElement& element, const QString& name);
/// The attribute as a number when it is wholly one, and nothing otherwise: for an element's acceptance, whose refusal
/// names the element.
[[nodiscard]] std::optional<double> AcceptableNumber(const CXMLElement& element, const QString& name);

/// Northing, easting and, when there is one, elevation from the text of a point element: two or three numbers apart
/// by any white space. Nothing for fewer than two numbers, a fourth, a word that is not wholly a number ("5000abc",
/// "nan", "1e999"), or a north or an east alone given as the value for none.
[[nodiscard]] std::optional<CLocation> ParseCoordinateText(const QString& text);

/// A point element: its coordinates are its text, in the order northing, easting, elevation, or those of the CgPoint
/// that its "pntRef" names. The element name is fixed at construction ("CgPoint", "Start", "End", "Center", "PI", "P").
class CLandXMLPointType : public CLandXMLElement {
 public:
  explicit CLandXMLPointType(QString elementName) : m_elementName(std::move(elementName)) {}

  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] const QString& GetElementName() const { return m_elementName; }
  /// Easting and northing times `factor`, and the elevation when it is set. From the referenced point when the
  /// element has no coordinates of its own. Nothing when neither gives any.
  [[nodiscard]] std::optional<CLocation> GetCoordinates(double factor = 1.0) const;
  /// The coordinates of the referenced point; nothing without one.
  [[nodiscard]] std::optional<CLocation> GetReferencedCoordinates(double factor = 1.0) const;
  [[nodiscard]] bool HasReference() const;
  [[nodiscard]] const CLandXMLCgPoint* GetReferencedPoint() const { return m_referencedPoint; }

  [[nodiscard]] QString GetPntRef() const { return GetAttribute("pntRef"); }
  [[nodiscard]] QString GetDesc() const { return GetAttribute("desc"); }
  [[nodiscard]] QString GetCode() const { return GetAttribute("code"); }

 private:
  QString m_elementName;
  /// The CgPoint that "pntRef" links this one to, when their coordinates agree; owned by the document.
  CLandXMLCgPoint* m_referencedPoint = nullptr;
  /// Its coordinates in the file's units, taken when the link is made.
  std::optional<CLocation> m_referencedCoordinates;
};

}  // namespace corvane
