#pragma once

#include <QString>

namespace platform {

/// What became of a picture that was asked of the camera.
enum class CameraResult {
  Taken,
  NotSupported,  ///< this build of the program takes no pictures with a camera
  NoCamera,      ///< the computer has no camera
  Failed,        ///< the camera would not take the picture; `LastError` says why
};

/// The camera of the computer, which takes one still picture when asked. For the user-interface thread: a capture
/// waits, and meanwhile lets events run but not the surveyor's input. Tests put a stand-in in place of the system's.
class StillCamera {
 public:
  virtual ~StillCamera() = default;

  /// Writes a JPEG picture to the file at `path`, which must not exist yet.
  [[nodiscard]] virtual CameraResult Capture(const QString& path) = 0;
  /// The camera's own words for the last failure.
  [[nodiscard]] virtual QString LastError() const = 0;
};

[[nodiscard]] StillCamera& GetStillCamera();
/// Borrows the stand-in; null brings the system's camera back.
void ReplaceStillCamera(StillCamera* standIn);

}  // namespace platform
