#pragma once

#include <cstdint>

#include <QByteArray>

#include "cscore/namespace.h"

namespace cscore {

/// What went wrong in reading a text, by the codes that all converters share.
enum class tConverterError : std::int32_t {
  None = 0,
  ResidualRubbish = 1,
  DecimalMinutes = 3,
  DecimalSeconds = 4,
  InvalidAngle = 5,
  InvalidDecimalAngle = 6,
  InvalidFloatingPointNumber = 18,
  NumberTooLarge = 19,
  InvalidNumber = 20,
  EmptyString = 22,
};

/// The result of reading a text into a converter.
class tConverterStatus {
 public:
  tConverterStatus() = default;
  explicit tConverterStatus(std::int32_t code) : m_Code(code) {}
  tConverterStatus(tConverterError error) : m_Code(static_cast<std::int32_t>(error)) {}  // NOLINT: a status
  virtual ~tConverterStatus() = default;

  std::int32_t GetCode() const { return m_Code; }
  bool IsOk() const { return m_Code == 0; }
  /// Empty on success; otherwise what is wrong.
  virtual QByteArray GetMessage() const;

  bool operator==(const tConverterStatus& other) const { return m_Code == other.m_Code; }

 private:
  std::int32_t m_Code = 0;
};

}  // namespace cscore
