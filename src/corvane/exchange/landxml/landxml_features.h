#pragma once

#include <memory>
#include <vector>

#include "corvane/exchange/landxml/landxml_element.h"

// The feature elements of a LandXML file: "Feature" with its "Property" children, and the program's own attribute
// block "CVFeaAttributes" with its typed "CVFeaProperty" entries.

namespace corvane {

/// A "Property": a label and a value.
class CLandXMLProperty : public CLandXMLElement {
 public:
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override { return Load(node, document); }
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;
  [[nodiscard]] virtual bool IsHvnFeaProperty() const { return false; }

  [[nodiscard]] QString GetLabel() const { return GetAttribute("label"); }
  [[nodiscard]] QString GetValue() const { return GetAttribute("value"); }
};

/// The kinds of value of a feature attribute, as "CVFeaType" names them.
enum class FeaPropertyType { Number = 0, Integer = 1, Text = 2, List = 3, Date = 4, Time = 5, Photo = 6, File = 7 };

/// The "CVFeaType" name of each kind, in the order of FeaPropertyType.
[[nodiscard]] QString FeaPropertyTypeName(FeaPropertyType type);

/// A "CVFeaProperty": a property with the kind of its value and, for numbers, its decimals.
class CLandXMLHvnFeaProperty final : public CLandXMLProperty {
 public:
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;
  [[nodiscard]] bool IsHvnFeaProperty() const override { return true; }

  /// Text when "CVFeaType" is absent.
  [[nodiscard]] FeaPropertyType GetType() const;
  /// The "CVFeaDecimal" count; 0 when it is absent or no number. Only the digits it starts with count, the text up to a
  /// comma, as the program's own files have written it: a count of decimals to show, not a value of the survey.
  [[nodiscard]] int GetDecimals() const { return GetAttributeInt("CVFeaDecimal").value_or(0); }
};

/// A "CVFeaAttributes" block: the feature code and its attributes in file order.
class CLandXMLHvnFeature final : public CLandXMLElement {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] QString GetCode() const { return GetAttribute("code"); }
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLProperty>>& GetProperties() const { return m_properties; }

 private:
  std::vector<std::unique_ptr<CLandXMLProperty>> m_properties;
};

/// A "Feature" with a code: its properties, nested features and the program's attribute block.
class CLandXMLFeature : public CLandXMLElementWithFeatures {
 public:
  void Clear() override;
  [[nodiscard]] bool Read(const CXMLElement& node, CLandXML* document) override;
  [[nodiscard]] bool IsAcceptable(const CXMLElement& element) const override;

  [[nodiscard]] QString GetCode() const { return GetAttribute("code"); }
  [[nodiscard]] const std::vector<std::unique_ptr<CLandXMLProperty>>& GetProperties() const { return m_properties; }
  /// Not loaded when the feature has no "CVFeaAttributes".
  [[nodiscard]] const CLandXMLHvnFeature& GetAttributeBlock() const { return m_attributeBlock; }

 protected:
  /// Reads a child that the feature does not know itself; false when it is refused.
  [[nodiscard]] virtual bool ReadOtherChild(const CXMLElement& /*child*/, CLandXML* /*document*/) { return true; }

 private:
  std::vector<std::unique_ptr<CLandXMLProperty>> m_properties;
  CLandXMLHvnFeature m_attributeBlock;
};

}  // namespace corvane
