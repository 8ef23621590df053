#pragma once

#include <utility>
#include <vector>

#include <QStringList>

#include "valueconv/integer_engine.h"

namespace valueconv {

/// A caller's table of values and their texts: a value is written as its text, and a text read as its value,
/// without regard to case. Entries keep the order in which they were added.
class CEnumEngine : public CIntegerValueEngine {
 public:
  /// A null text is refused; adding a value again moves it to the end with its new text.
  Result Add(std::int32_t value, const QString& text);
  /// InvalidArgument when the value has no entry.
  Result Remove(std::int32_t value);
  [[nodiscard]] QStringList EnumStrings() const;
  [[nodiscard]] std::vector<std::int32_t> EnumValues() const;

  /// InvalidArgument for a value without an entry.
  Result FormatTo(std::int32_t value, CTextBuilder& builder) override;
  /// The first entry whose whole text stands at the cursor, followed by nothing but spaces.
  Result ParseAt(CTextCursor& cursor, std::int32_t& value, bool& success) override;

 private:
  std::vector<std::pair<std::int32_t, QString>> m_entries;
};

}  // namespace valueconv
