#include "platform/text/control_characters.h"

#include <algorithm>

namespace platform {

namespace {

bool IsControlCharacterOfNoText(QChar character) {
  return character.category() == QChar::Other_Control && character != u'\t' && character != u'\n' && character != u'\r';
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
  return std::ranges::none_of(text, [](QChar character) { return character.category() == QChar::Other_Control; });
}

}  // namespace platform
