#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include <QString>

namespace corvane {

/// The kinds of attribute that a feature can have, numbered as the feature library numbers them.
enum class KdlAttributeKind { Integer, Real, File, Photo, Text, Date, Time, List };

/// The value entered for one attribute of a feature.
struct KdlAttributeValue {
  struct Real {
    double value = 0.0;
    int decimalPlaces = 0;
    bool operator==(const Real&) const = default;
  };

  KdlAttributeKind kind = KdlAttributeKind::Text;
  QString name;
  /// Nothing for an integer or a real that was left empty; a text for every kind but those two.
  std::variant<std::monostate, std::int32_t, Real, QString> value;

  bool operator==(const KdlAttributeValue&) const = default;
};

/// A feature code with the values entered for its attributes, in the order of the feature's attribute definitions.
class CKdlAttributeBuffer {
 public:
  void Clear() { *this = {}; }
  [[nodiscard]] bool HasData() const { return !m_strCode.isEmpty() || !m_values.empty(); }
  bool operator==(const CKdlAttributeBuffer&) const = default;

  void SetCode(const QString& code) { m_strCode = code; }
  [[nodiscard]] const QString& GetCode() const { return m_strCode; }

  void AddInteger(const QString& name, std::int32_t value) { m_values.push_back({Kind::Integer, name, value}); }
  void AddEmptyInteger(const QString& name) { m_values.push_back({Kind::Integer, name, {}}); }
  void AddReal(const QString& name, double value, int decimalPlaces) {
    m_values.push_back({Kind::Real, name, KdlAttributeValue::Real{value, decimalPlaces}});
  }
  void AddEmptyReal(const QString& name) { m_values.push_back({Kind::Real, name, {}}); }
  void AddFileName(const QString& name, const QString& text) { m_values.push_back({Kind::File, name, text}); }
  /// A file name that is nothing but its extension counts as no photo.
  void AddPhoto(const QString& name, const QString& text) {
    const QString fileName = text.trimmed();
    m_values.push_back({Kind::Photo, name, fileName.compare(u".jpg", Qt::CaseInsensitive) == 0 ? QString() : fileName});
  }
  void AddText(const QString& name, const QString& text) { m_values.push_back({Kind::Text, name, text}); }
  void AddDate(const QString& name, const QString& text) { m_values.push_back({Kind::Date, name, text}); }
  void AddTime(const QString& name, const QString& text) { m_values.push_back({Kind::Time, name, text}); }
  void AddListItem(const QString& name, const QString& text) { m_values.push_back({Kind::List, name, text}); }

  [[nodiscard]] const std::vector<KdlAttributeValue>& Values() const { return m_values; }
  /// Keeps the code and the attributes' names and kinds, and empties every value.
  void BlankValues();

 private:
  using Kind = KdlAttributeKind;

  QString m_strCode;
  std::vector<KdlAttributeValue> m_values;
};

}  // namespace corvane
