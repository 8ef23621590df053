#pragma once

#include <memory>

#include "cscore/convert/converter_status.h"
#include "cscore/convert/converter_symbols.h"

namespace cscore {

/// Turns one value into display text and back, in the symbols of its table: its own, or else the default one, or
/// else the built-in one, which it then keeps. Parsing changes the value only when it succeeds.
class tConverter {
 public:
  virtual ~tConverter() = default;
  tConverter& operator=(const tConverter&) = delete;

  /// The class, for callers that keep converters of several kinds.
  virtual std::uint16_t GetKind() const = 0;
  virtual std::unique_ptr<tConverter> Clone() const = 0;

  virtual tConverterStatus FromWideText(const QString& text) = 0;
  virtual QString ToWideText() const = 0;
  virtual bool IsUnset() const = 0;
  /// 8-bit text in the system's code page.
  tConverterStatus FromText(QByteArrayView text);
  QByteArray ToText() const;

  const tConverterSymbols& GetSymbols() const;
  /// A private copy, so that later changes to `symbols` do not reach the converter; the default table changes
  /// nothing.
  void SetSymbols(const tConverterSymbols& symbols);

  bool ShowsUnits() const { return m_ShowUnits; }
  void SetShowUnits(bool show) { m_ShowUnits = show; }
  /// Only while the units are shown.
  bool HasSpaceBeforeUnits() const { return m_ShowUnits && m_SpaceBeforeUnits; }
  void SetSpaceBeforeUnits(bool space) { m_SpaceBeforeUnits = space; }

 protected:
  tConverter() = default;
  /// Copies the settings and an own table, never the default one.
  tConverter(const tConverter& other);

 private:
  mutable std::unique_ptr<tConverterSymbols> m_Symbols;
  bool m_ShowUnits = false;
  bool m_SpaceBeforeUnits = false;
};

/// What the numeric converters share: a width filled with zeros after the sign, when to show a sign, and grouping.
class tNumberConverter : public tConverter {
 public:
  static constexpr std::uint16_t kKind = 25;
  /// The sign modes.
  static constexpr std::int32_t kAlwaysSign = 0;
  static constexpr std::int32_t kMinusOnly = 1;
  static constexpr std::int32_t kNoSign = 2;

  std::int32_t m_Width = 0;
  std::int32_t m_SignMode = kMinusOnly;
  bool m_Grouping = false;

  void SetWidth(std::int32_t width) { m_Width = width; }

 protected:
  tNumberConverter() = default;
  tNumberConverter(const tNumberConverter&) = default;

  /// The sign of a formatted number: "" or the first character of a sign.
  QString SignText(bool negative, const QString& negativeSign, const QString& positiveSign) const;
  /// Zeros to fill the width.
  QString Zeros(qsizetype used) const;
};

/// A signed 32-bit integer.
class tLongConverter : public tNumberConverter {
 public:
  static constexpr std::uint16_t kKind = 2;

  explicit tLongConverter(std::int32_t value = 0);

  std::uint16_t GetKind() const override { return kKind; }
  std::unique_ptr<tConverter> Clone() const override { return std::make_unique<tLongConverter>(*this); }
  /// Blanks around the number are allowed; grouping characters are not.
  tConverterStatus FromWideText(const QString& text) override;
  QString ToWideText() const override;
  bool IsUnset() const override { return false; }

  std::int32_t GetValue() const { return m_Value; }
  void SetValue(std::int32_t value) { m_Value = value; }

 private:
  std::int32_t m_Value;
};

/// Puts the first character of the separator between each three digits from the right: "9876543" becomes
/// "9,876,543". An empty separator changes nothing.
QString InsertGroupSeparators(const QString& digits, const QString& separator);

}  // namespace cscore
