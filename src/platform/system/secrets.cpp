#include "platform/system/secrets.h"

#include <sodium.h>

#include <mutex>

#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"

namespace platform {
namespace {

constexpr QStringView kSealedPrefix = u"sealed:";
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

std::optional<QByteArray> LoadKey() {
  static std::mutex mutex;
  const std::scoped_lock lock(mutex);
  if (sodium_init() < 0) return std::nullopt;

  const QString path = HomePath("Secrets.key");
  if (!FileExists(path) && !ReplaceFile(path, RandomBytes(kKeySize), FileAccess::OwnerOnly)) return std::nullopt;
  auto key = ReadWholeFile(path);
  return key && key->size() == kKeySize ? key : std::nullopt;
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

}  // namespace platform
