// GLib names a member "signals", which Qt's precompiled header has made a word of its own.
#undef signals
#include <libsecret/secret.h>

#include <QByteArray>

#include "platform/system/secrets.h"

namespace platform {
namespace {

constexpr const char* kHomeAttribute = "home";
constexpr const char* kLabel = "Corvane settings key";

const SecretSchema* Schema() {
  static const SecretSchema schema{
      .name = "org.corvane.SettingsKey",
      .flags = SECRET_SCHEMA_NONE,
      .attributes = {{kHomeAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
  };
  return &schema;
}

/// The secret service of the user's desktop session, reached over its session bus. The key is kept as hexadecimal
/// text, since the service holds text.
class DesktopKeyStore final : public SecretKeyStore {
 public:
  bool IsAvailable() override {
    // Without a session bus the library would try to start one; there is then no service to find.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
    // A look-up fails only when nothing answers; finding nothing is an answer.
    GError* error = nullptr;
    gchar* text = secret_password_lookup_sync(Schema(), nullptr, &error, kHomeAttribute, "", nullptr);
    if (text) secret_password_free(text);
    const bool answers = !error;
    if (error) g_error_free(error);
    return answers;
  }

  std::optional<QByteArray> Find(const QString& homeId) override {
    const QByteArray id = homeId.toUtf8();
    GError* error = nullptr;
    gchar* text = secret_password_lookup_sync(Schema(), nullptr, &error, kHomeAttribute, id.constData(), nullptr);
    if (error) g_error_free(error);
    if (!text) return std::nullopt;
    const QByteArray key = QByteArray::fromHex(text);
    secret_password_free(text);
    return key;
  }

  bool Keep(const QString& homeId, const QByteArray& key) override {
    const QByteArray id = homeId.toUtf8();
    GError* error = nullptr;
    const gboolean kept =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, kLabel, key.toHex().constData(), nullptr,
                                   &error, kHomeAttribute, id.constData(), nullptr);
    if (error) g_error_free(error);
    return kept;
  }
};

}  // namespace

std::unique_ptr<SecretKeyStore> MakeDesktopKeyStore() {
  return std::make_unique<DesktopKeyStore>();
}

}  // namespace platform
