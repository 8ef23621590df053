/*
 * Cuts a peer's name down to a plain file name or refuses it, and resolves and splits local paths,
 * keeping no state.
 */
#include "kermit/incoming_names.h"

#include "platform/files/paths.h"

namespace kermit {
namespace {

constexpr QStringView kRefused = u"*?<>|";

bool IsAcceptable(QChar character) {
  return character.unicode() >= 0x20 && character.unicode() <= 0x7E && !kRefused.contains(character);
}

}  // namespace

std::optional<QString> PlainIncomingName(const QString& peerName) {
  // An absent separator gives -1, so a bare name is kept from index 0, while "C:\JOBS\A.CR5" is
  // cut to "A.CR5".
  const qsizetype cut = std::max({peerName.lastIndexOf(u'\\'), peerName.lastIndexOf(u'/'), peerName.lastIndexOf(u':')});
  const QString name = peerName.mid(cut + 1).trimmed().toUpper();
  if (name.isEmpty() || name == u"." || name == u"..") return std::nullopt;
  if (!std::ranges::all_of(name, IsAcceptable)) return std::nullopt;
  return name;
}

QString IncomingFilePath(const QString& path) {
  return platform::ResolvePath(path);
}

QString FilePartOf(const QString& path) {
  return path.mid(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
}

}  // namespace kermit
