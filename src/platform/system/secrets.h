#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

// Passwords and PINs in settings files. They are sealed with a key that the desktop's secret service keeps for the
// home, so that neither a settings file nor a copy of the whole home gives them away. Where no secret service runs,
// the key lies in the home instead, readable by its owner only: a settings file can still be sent to support, but a
// copy of the home opens its secrets.
namespace platform {

/// One line of printable text, or nothing if the key can be neither read nor made. An empty secret stays empty.
[[nodiscard]] std::optional<QString> SealSecret(const QString& secret);

/// Nothing if it was sealed with another key or has been damaged. Text that was never sealed, as in an older or
/// hand-written settings file, is returned as it is.
[[nodiscard]] std::optional<QString> OpenSecret(const QString& stored);

/// A keeper of one key for each home, outside it. A home is known by an id that it holds, which is no secret.
class SecretKeyStore {
 public:
  virtual ~SecretKeyStore() = default;

  /// False when the store does not answer, as when no secret service runs on the desktop.
  [[nodiscard]] virtual bool IsAvailable() = 0;
  /// The key kept for the home, if there is one.
  [[nodiscard]] virtual std::optional<QByteArray> Find(const QString& homeId) = 0;
  [[nodiscard]] virtual bool Keep(const QString& homeId, const QByteArray& key) = 0;
};

/// The desktop's secret service, over its standard interface.
[[nodiscard]] std::unique_ptr<SecretKeyStore> MakeDesktopKeyStore();

/// Replaces the desktop's secret service as the keeper of the key, as tests do; null restores it. A key that lies in
/// the home moves into the store the next time a secret is sealed or opened while it answers.
void UseSecretKeyStore(std::shared_ptr<SecretKeyStore> store);

}  // namespace platform
