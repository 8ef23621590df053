#pragma once

#include <functional>

#include <QObject>
#include <QTimer>

#include "corvane/namespace.h"

namespace corvane {

class CJobFileDoc;

/// Calls a function once after each burst of the surveyor's input, when no screen or menu is open and the job is not
/// busy. Between bursts it costs nothing.
class IdleWatch : public QObject {
 public:
  explicit IdleWatch(std::function<void()> onIdle);

  /// Asks for a call although there was no input.
  void Wake();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTimer m_pause;
};

/// Whether timers and idle work may change the job now.
[[nodiscard]] bool IsProgramIdle();

/// Deletes the temporary points that no polyline uses and that are not selected. Those of a reference file stay.
void DeleteUnusedTemporaryPoints(CJobFileDoc& job);
/// Deletes the lines that were picked from a base map and are not selected.
void DeleteUnusedTemporaryPolylines(CJobFileDoc& job);

}  // namespace corvane
