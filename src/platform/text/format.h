#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>

#include <QString>

namespace platform {

/// One value handed to Format(). It keeps its own type, so a text that does not match its arguments cannot crash.
class FormatArgument {
 public:
  using Value = std::variant<std::int64_t, std::uint64_t, double, QString>;

  template <std::integral Integer>
  FormatArgument(Integer value) {
    if constexpr (std::is_signed_v<Integer>)
      m_value = std::int64_t{value};
    else
      m_value = std::uint64_t{value};
  }
  template <typename Enum>
    requires std::is_enum_v<Enum>
  FormatArgument(Enum value) : m_value(static_cast<std::int64_t>(value)) {}
  FormatArgument(double value) : m_value(value) {}
  FormatArgument(QString text) : m_value(std::move(text)) {}
  FormatArgument(QStringView text) : m_value(text.toString()) {}
  FormatArgument(const char* utf8) : m_value(QString::fromUtf8(utf8)) {}
  FormatArgument(QChar character) : m_value(QString(character)) {}

  const Value& Get() const { return m_value; }

 private:
  Value m_value;
};

QString FormatList(QStringView text, std::span<const FormatArgument> arguments);

/// Fills in a text of either kind, whatever the process locale is:
///  - positional, "Point %1 is on layer %2", where "%." separates a placeholder from a digit that follows it;
///  - printf-style, "%s at %8.3lf", where "%s" takes a QString, and integers are 32 bits wide unless marked "ll" or
///  "I64".
/// In both, "%%" is a percent sign, and a placeholder without an argument stays as it is.
template <typename... Arguments>
QString Format(const QString& text, const Arguments&... arguments) {
  const std::array<FormatArgument, sizeof...(Arguments)> list{FormatArgument(arguments)...};
  return FormatList(text, list);
}

}  // namespace platform
