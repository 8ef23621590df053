#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include "kermit/namespace.h"

// The folder commands that a server carries out for its peer: change folder, list it, delete a file. A peer never
// reaches past the folder where serving began, and the process's own current folder is left alone.
namespace kermit {

/// A command as it travels: letter, length character (and a second '#' after a '#'), argument, zero byte. Nothing when
/// the argument is too long for one length character.
[[nodiscard]] std::optional<QByteArray> BuildRemoteCommand(char letter, const QString& argument);

/// The server's folder, which starts at the transfer folder.
class RemoteFolder {
 public:
  /// `sevenBitLine`: the peer is reached over a line with parity, which carries only bytes below 128.
  explicit RemoteFolder(const QString& root, bool sevenBitLine = false);

  /// The path of a file that a peer names, or nothing when it would lie outside the root.
  [[nodiscard]] std::optional<QString> Resolve(const QString& name) const;

  struct Reply {
    QByteArray text;
    QString remoteName;  // "cd", "dir" or "erase"
  };
  /// Carries out the command in the data of a 'G' packet; nothing when it fails.
  [[nodiscard]] std::optional<Reply> Run(QByteArrayView command);

  /// The name under which a reply file is announced to the peer.
  static constexpr QLatin1StringView kReplyName{"$ktm$.tmp"};
  /// Writes a reply anew into this server's reply file in the temporary folder, which stays there until the server
  /// ends; its path, or nothing when it cannot be written. Each server has a file of its own, so that two serving at
  /// once never send each other's replies.
  [[nodiscard]] std::optional<QString> WriteReply(const QByteArray& text);

 private:
  [[nodiscard]] std::optional<Reply> ChangeFolder(const QString& argument);
  [[nodiscard]] Reply ListFolder() const;
  [[nodiscard]] std::optional<Reply> DeleteFile(const QString& argument) const;

  QString m_root;
  QString m_current;
  bool m_sevenBitLine;
  std::unique_ptr<QTemporaryFile> m_replyFile;
};

}  // namespace kermit
