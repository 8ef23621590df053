#include "platform/system/secrets.h"

#include <sodium.h>

#include <mutex>

#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"

namespace platform {
namespace {

constexpr QStringView kSealedPrefix = u"sealed:";
constexpr QLatin1StringView kKeyFileName{"Secrets.key"};
constexpr QLatin1StringView kHomeIdFileName{"Secrets.id"};
constexpr qsizetype kHomeIdSize = 16;
constexpr qsizetype kKeySize = crypto_secretbox_KEYBYTES;
constexpr qsizetype kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr qsizetype kMacSize = crypto_secretbox_MACBYTES;

unsigned char* Raw(QByteArray& bytes) {
  return reinterpret_cast<unsigned char*>(bytes.data());
}

QByteArray RandomBytes(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  randombytes_buf(bytes.data(), bytes.size());
  return bytes;
}

struct Keys {
  std::mutex mutex;
  std::shared_ptr<SecretKeyStore> store;
  bool storeChosen = false;
  /// Asked once, since a desktop without a secret service may take a while to say so.
  std::optional<bool> storeAnswers;
  /// The store's key for the home it was asked for, so that the service is asked once.
  QString cachedHome;
  std::optional<QByteArray> cachedKey;
};

Keys& TheKeys() {
  static Keys keys;
  return keys;
}

std::optional<QByteArray> ReadKeyFile(const QString& path) {
  if (!FileExists(path)) return std::nullopt;
  auto key = ReadWholeFile(path);
  return key && key->size() == kKeySize ? key : std::nullopt;
}

/// What the store knows the home by: no secret, but made afresh for each home, so that it follows the home when it is
/// moved and a copy that leaves the user's desktop takes no key along.
std::optional<QString> HomeId() {
  const QString path = HomePath(kHomeIdFileName);
  if (!FileExists(path) && !ReplaceFile(path, RandomBytes(kHomeIdSize).toHex())) return std::nullopt;
  const std::optional<QByteArray> id = ReadWholeFile(path);
  if (!id || id->trimmed().isEmpty()) return std::nullopt;
  return QString::fromLatin1(id->trimmed());
}

/// Whether the key file reads, and holds no key: cut short or grown, as a damaged copy leaves it.
bool HoldsNoKey(const QString& path) {
  const std::optional<QByteArray> bytes = FileExists(path) ? ReadWholeFile(path) : std::nullopt;
  return bytes && bytes->size() != kKeySize;
}

/// Where no store answers: the key file in the home, made on first use. One that holds no key opens nothing it
/// sealed whatever is done, and left in place it kept every secret from then on from being sealed, so that no
/// password the surveyor saved was kept: it is set aside for whoever may mend it, and a new key is made.
std::optional<QByteArray> KeyFromFile(const QString& path) {
  if (HoldsNoKey(path) && !MoveFileOver(path, path + ".damaged")) return std::nullopt;
  if (!FileExists(path) && !ReplaceFile(path, RandomBytes(kKeySize), FileAccess::OwnerOnly)) return std::nullopt;
  return ReadKeyFile(path);
}

/// The store's key, or nothing when it has none and cannot take one. A key file left from a home without a store
/// moves into it, so that what it sealed still opens.
std::optional<QByteArray> KeyFromStore(SecretKeyStore& store, const QString& homeId, const QString& keyFile) {
  if (auto key = store.Find(homeId); key && key->size() == kKeySize) return key;
  const std::optional<QByteArray> fromFile = ReadKeyFile(keyFile);
  const QByteArray key = fromFile.value_or(RandomBytes(kKeySize));
  if (!store.Keep(homeId, key)) return std::nullopt;
  // Read back, so that a store that only seems to keep it does not lose the secrets along with the file.
  if (store.Find(homeId) != key) return std::nullopt;
  // The store holds the key now and is asked first; a key file that cannot be removed is not read while it does.
  if (fromFile) (void)RemoveFile(keyFile);
  return key;
}

std::optional<QByteArray> LoadKey() {
  Keys& keys = TheKeys();
  const std::scoped_lock lock(keys.mutex);
  if (sodium_init() < 0) return std::nullopt;
  if (!keys.storeChosen) {
    keys.store = MakeDesktopKeyStore();
    keys.storeChosen = true;
  }

  const QString home = HomeFolder();
  if (keys.cachedKey && keys.cachedHome == home) return keys.cachedKey;
  const QString keyFile = HomePath(kKeyFileName);
  if (!keys.storeAnswers) keys.storeAnswers = keys.store && keys.store->IsAvailable();
  if (*keys.storeAnswers) {
    const std::optional<QString> id = HomeId();
    if (auto key = id ? KeyFromStore(*keys.store, *id, keyFile) : std::nullopt) {
      keys.cachedHome = home;
      keys.cachedKey = key;
      return key;
    }
  }
  return KeyFromFile(keyFile);
}

}  // namespace

std::optional<QString> SealSecret(const QString& secret) {
  if (secret.isEmpty()) return secret;
  auto key = LoadKey();
  if (!key) return std::nullopt;

  QByteArray plain = secret.toUtf8();
  QByteArray nonce = RandomBytes(kNonceSize);
  QByteArray box(plain.size() + kMacSize, Qt::Uninitialized);
  if (crypto_secretbox_easy(Raw(box), Raw(plain), plain.size(), Raw(nonce), Raw(*key)) != 0) return std::nullopt;
  return kSealedPrefix.toString() + QString::fromLatin1((nonce + box).toHex());
}

std::optional<QString> OpenSecret(const QString& stored) {
  if (!stored.startsWith(kSealedPrefix)) return stored;
  auto key = LoadKey();
  QByteArray sealed = QByteArray::fromHex(stored.sliced(kSealedPrefix.size()).toLatin1());
  if (!key || sealed.size() < kNonceSize + kMacSize) return std::nullopt;

  QByteArray box = sealed.sliced(kNonceSize);
  QByteArray plain(box.size() - kMacSize, Qt::Uninitialized);
  if (crypto_secretbox_open_easy(Raw(plain), Raw(box), box.size(), Raw(sealed), Raw(*key)) != 0) return std::nullopt;
  return QString::fromUtf8(plain);
}

void UseSecretKeyStore(std::shared_ptr<SecretKeyStore> store) {
  Keys& keys = TheKeys();
  const std::scoped_lock lock(keys.mutex);
  keys.store = store ? std::move(store) : std::shared_ptr<SecretKeyStore>(MakeDesktopKeyStore());
  keys.storeChosen = true;
  keys.storeAnswers.reset();
  keys.cachedKey.reset();
  keys.cachedHome.clear();
}

}  // namespace platform
