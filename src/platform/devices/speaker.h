#pragma once

#include <QString>

namespace platform {

/// Plays a wave file, such as one of a resource module's sounds, without waiting for it to end. False when it cannot be
/// heard: a build without sound, a computer without a sound output, or a file that is no wave. The caller then beeps.
/// For the user-interface thread.
[[nodiscard]] bool PlayWaveFile(const QString& path);

}  // namespace platform
