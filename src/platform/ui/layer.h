#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

class Window;

/// Lays a window over the program's main window and follows that one's size. The topmost layer takes
/// all keys and taps, and that is what makes dialogs modal. Without a visible main window the layers
/// share a window of their own.
class Layer : public QWidget {
 public:
  enum class Fit {
    Fill,    ///< A screen: covers everything.
    Center,  ///< A box: as large as its contents, over a dimmed ground.
  };

  /// The content is borrowed. The layer is hidden until `Open`.
  Layer(Window& content, Fit fit, QWidget* mainWindow);
  ~Layer() override;

  /// Shows the layer above all others.
  void Open();
  /// Paints now, for a caller that is about to keep the event loop waiting.
  void PaintNow();

  /// The content of the topmost open layer, or null.
  [[nodiscard]] static Window* FrontWindow();
  /// Gives a widget the focus: now, or when its layer comes to the front, so that it is never taken from that one.
  static void RequestFocus(QWidget& widget);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Arrange();

  Window& m_content;
  QPointer<QWidget> m_contentWidget;
  QPointer<QWidget> m_previousFocus;
  QPointer<QWidget> m_requestedFocus;
  Fit m_fit;
};

/// Starts offering keys to `Window::PreTranslateMessage`. Windows call it; it acts once.
void InstallInputFilter();

}  // namespace platform
