#include "platform/text/control_characters.h"

#include <algorithm>

namespace platform {

namespace {

/// The control characters are C0, DEL and C1, a set that Unicode never changes; told by their codes, a text of a
/// hundred thousand points is checked without a look into the character tables for each letter.
constexpr char16_t kLastC0 = 0x1F;
constexpr char16_t kFirstC1 = 0x7F;  // DEL, which opens the run of C1
constexpr char16_t kLastC1 = 0x9F;

bool IsControlCharacter(QChar character) {
  const char16_t code = character.unicode();
  return code <= kLastC0 || (code >= kFirstC1 && code <= kLastC1);
}

bool IsControlCharacterOfNoText(QChar character) {
  return IsControlCharacter(character) && character != u'\t' && character != u'\n' && character != u'\r';
}

}  // namespace

bool HoldsControlCharacter(QStringView text) {
  return std::ranges::any_of(text, IsControlCharacterOfNoText);
}

QString BlankControlCharacters(QString text) {
  if (HoldsControlCharacter(text)) std::ranges::replace_if(text, IsControlCharacterOfNoText, u' ');
  return text;
}

bool IsPlainLine(QStringView text) {
  return std::ranges::none_of(text, IsControlCharacter);
}

}  // namespace platform
