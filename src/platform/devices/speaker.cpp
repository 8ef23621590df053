#include "platform/devices/speaker.h"

#include <map>
#include <memory>

#include <QFile>

#ifdef CORVANE_HAVE_QT_MULTIMEDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#endif

namespace platform {
namespace {

constexpr QByteArrayView kRiff = "RIFF";
constexpr QByteArrayView kWave = "WAVE";
constexpr qsizetype kHeaderSize = 12;

bool IsWaveFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray header = file.read(kHeaderSize);
  return header.size() == kHeaderSize && header.startsWith(kRiff) && header.mid(8, 4) == kWave;
}

}  // namespace

bool PlayWaveFile(const QString& path) {
#ifdef CORVANE_HAVE_QT_MULTIMEDIA
  if (QMediaDevices::defaultAudioOutput().isNull() || !IsWaveFile(path)) return false;
  // One player a sound, loaded once: loading a wave takes longer than a key click lasts.
  static std::map<QString, std::unique_ptr<QSoundEffect>> players;
  std::unique_ptr<QSoundEffect>& player = players[path];
  if (!player) {
    player = std::make_unique<QSoundEffect>();
    player->setSource(path.startsWith(u':') ? QUrl("qrc" + path) : QUrl::fromLocalFile(path));
  }
  if (player->status() == QSoundEffect::Error) return false;
  player->play();
  return true;
#else
  // Only looked at: without the sound module nothing plays, and the false below tells the caller so.
  std::ignore = IsWaveFile(path);
  return false;
#endif
}

}  // namespace platform
