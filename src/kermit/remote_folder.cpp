/*
 * Carries out one-letter folder commands against a current folder that stays within m_root, and
 * turns the outcome into text for the peer. Run splits off the argument with ArgumentOf; the
 * change and delete commands pass it through Resolve, which reads it relative to m_current. Only a
 * successful change of folder moves m_current, so later names and listings start from there.
 * StandardKermit hands the reply's text to WriteReply and sends the file at the returned path.
 */
#include "kermit/remote_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "kermit/incoming_file.h"
#include "kermit/seven_bit_line.h"
#include "platform/resources.h"
#include "platform/text/format.h"

namespace kermit {
namespace {

constexpr TextId kFileDeleted{1059};
constexpr qsizetype kLongestArgument = 92;
constexpr QByteArrayView kLineEnd = "\r\n";
constexpr QLatin1StringView kReplyFilePattern("$ktm$.XXXXXX.tmp");

/// The argument after the letter: blanks before the length character are skipped, and the length character with them.
QString ArgumentOf(QByteArrayView command, bool trimTrailing) {
  QByteArrayView rest = command.sliced(1);
  // A three-letter argument comes as "C##abc": one '#' goes here as the double, the other below as
  // the length character, which leaves "abc".
  if (rest.startsWith("##")) rest = rest.sliced(1);
  if (const qsizetype end = rest.indexOf('\0'); end >= 0) rest = rest.first(end);
  if (trimTrailing) {
    while (!rest.isEmpty() && static_cast<std::uint8_t>(rest.back()) <= ' ') rest.chop(1);
  }
  while (!rest.isEmpty() && rest.front() == ' ') rest = rest.sliced(1);
  // The length character of an empty argument is itself a blank, so the loops above may have taken
  // it already.
  if (rest.isEmpty()) return {};
  return QString::fromLatin1(rest.sliced(1));
}

// The slash added to the root keeps "/data2" from counting as inside "/data"; a root of "/" has
// one already.
bool IsInside(const QString& path, const QString& root) {
  return path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

QByteArray ListingLine(const QFileInfo& entry) {
  const QDateTime time = entry.lastModified().toLocalTime();
  const QDate date = time.date();
  const QString when = platform::Format("%d-%d-%d %d:%02d", date.month(), date.day(), date.year(), time.time().hour(),
                                        time.time().minute());
  const QString size = entry.isDir() ? QStringLiteral(" <DIR>   ") : QString::number(entry.size());
  return (entry.fileName() + u' ' + size + u' ' + when).toLatin1() + kLineEnd.toByteArray();
}

}  // namespace

std::optional<QByteArray> BuildRemoteCommand(char letter, const QString& argument) {
  if (argument.size() > kLongestArgument) return std::nullopt;
  QByteArray command(1, letter);
  // The code is 32 plus the size: 3 characters give '#', which is then doubled, and the longest
  // argument, 92, gives 124, '|'.
  const char length = static_cast<char>(' ' + argument.size());
  command.append(length);
  if (length == '#') command.append('#');
  command.append(argument.toLatin1());
  command.append('\0');
  return command;
}

RemoteFolder::RemoteFolder(const QString& root, bool sevenBitLine)
    : m_root(QDir::cleanPath(QDir(root).absolutePath())), m_current(m_root), m_sevenBitLine(sevenBitLine) {}

std::optional<QString> RemoteFolder::Resolve(const QString& name) const {
  QString local = name;
  local.replace(u'\\', u'/');
  if (local.isEmpty() || (local.size() >= 2 && local[1] == u':')) return std::nullopt;
  // Folding ".." must come before the prefix test: with the root as current folder, "../x" would
  // otherwise still begin with the root's path.
  const QString path = QDir::cleanPath(QDir(m_current).absoluteFilePath(local));
  if (!IsInside(path, m_root)) return std::nullopt;
  return path;
}

std::optional<RemoteFolder::Reply> RemoteFolder::Run(QByteArrayView command) {
  if (command.isEmpty()) return std::nullopt;
  switch (command.front()) {
    case 'C':
      return ChangeFolder(ArgumentOf(command, true));
    case 'D':
      return ListFolder();
    case 'E':
      return DeleteFile(ArgumentOf(command, true));
    default:
      return std::nullopt;
  }
}

std::optional<RemoteFolder::Reply> RemoteFolder::ChangeFolder(const QString& argument) {
  if (argument.isEmpty()) return std::nullopt;
  const auto folder = Resolve(argument);
  if (!folder || !QFileInfo(*folder).isDir()) return std::nullopt;
  QByteArray text = folder->toLatin1() + kLineEnd.toByteArray();
  // A reply that cannot reach the peer fails the command, which then must not have changed the folder either.
  if (m_sevenBitLine && !FitsSevenBits(text)) return std::nullopt;
  m_current = *folder;
  return Reply{std::move(text), QStringLiteral("cd")};
}

RemoteFolder::Reply RemoteFolder::ListFolder() const {
  // The argument does not narrow the listing: every visible entry is listed, the folder and its parent among them.
  QByteArray text = m_current.toLatin1() + kLineEnd.toByteArray();
  const QDir folder(m_current);
  for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::System, QDir::Unsorted)) {
    text += ListingLine(entry);
  }
  return {text, QStringLiteral("dir")};
}

std::optional<RemoteFolder::Reply> RemoteFolder::DeleteFile(const QString& argument) const {
  if (argument.isEmpty()) return std::nullopt;
  const auto path = Resolve(argument);
  // The tests run left to right, so the removal is tried only on an existing file under the root
  // that no writer holds.
  if (!path || !QFileInfo(*path).isFile() || IsHeldByAWriter(*path) || !QFile::remove(*path)) return std::nullopt;
  return Reply{platform::Format(platform::LoadResource(kFileDeleted), argument).toLatin1(), QStringLiteral("erase")};
}

std::optional<QString> RemoteFolder::WriteReply(const QByteArray& text) {
  if (!m_replyFile) {
    m_replyFile = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).absoluteFilePath(kReplyFilePattern));
    if (!m_replyFile->open()) {
      // Without the reset, the next call would take the unopened file for a ready one.
      m_replyFile.reset();
      return std::nullopt;
    }
  }
  QTemporaryFile& file = *m_replyFile;
  // Resizing does not promise to move the write position, hence the seek; a shorter reply must not
  // keep the tail of a longer one. The flush matters because the sender opens the file again by
  // its path.
  if (!file.resize(0) || !file.seek(0) || file.write(text) != text.size() || !file.flush()) return std::nullopt;
  return file.fileName();
}

}  // namespace kermit
