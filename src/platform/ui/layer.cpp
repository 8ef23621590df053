/*
 * Stacks layers in one host window and steers input to the front one. Open puts a layer at the end
 * of g_openLayers and the destructor takes it out, and both pass the focus on. InputFilter sees
 * events before their receivers do, and OfferKey walks from the target window up through its
 * parents until one takes the key. If the focused widget lies behind the front layer, the walk
 * starts at that layer's content instead.
 */
#include "platform/ui/layer.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "platform/ui/theme.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

constexpr int kMinimumBoxWidth = 400;
constexpr int kMaximumBoxWidth = 560;
constexpr QRgb kScrim = 0x9910'1820;

// Back to front, not owned. A layer removes itself in its destructor.
std::vector<Layer*> g_openLayers;
QPointer<QWidget> g_spareHost;

QWidget* HostFor(QWidget* mainWindow) {
  // New layers join the host of the open ones, since they can only cover each other inside one
  // window.
  if (!g_openLayers.empty()) return g_openLayers.back()->parentWidget();
  if (mainWindow && mainWindow->isVisible()) return mainWindow->window();
  if (!g_spareHost) {
    g_spareHost = new QWidget;
    g_spareHost->setAttribute(Qt::WA_QuitOnClose, false);
    g_spareHost->setMinimumSize(kSmallestWindow);
    // Runs while the application object is being destroyed, as a widget must not outlive it.
    qAddPostRoutine([] { delete g_spareHost; });
  }
  g_spareHost->resize(kUsualWindow);
  return g_spareHost;
}

bool IsPress(const QEvent& event) {
  const QEvent::Type type = event.type();
  return type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::TouchBegin || type == QEvent::Wheel;
}

/// Whether the widget is hidden behind the front layer.
bool IsCovered(const QWidget& widget) {
  const Window* front = Layer::FrontWindow();
  // A widget in another top-level window does not count as covered.
  if (!front || widget.window() != front->Widget().window()) return false;
  return &widget != &front->Widget() && !front->Widget().isAncestorOf(&widget);
}

/// Offers a key to the windows from the focused one upwards; true when it must go no further.
bool OfferKey(QWidget& receiver, const QKeyEvent& event) {
  // An unused key travels on to each parent widget; only its first stop counts. Pop-ups see to their own, also the
  // Return that a combo box's list closes on before the key itself arrives.
  const QWidget* focus = receiver.window()->focusWidget();
  if (&receiver != (focus ? focus : receiver.window()) || QApplication::activePopupWidget() ||
      receiver.window()->windowType() == Qt::Popup) {
    return false;
  }

  const bool covered = IsCovered(receiver);
  KeyEvent key = TranslateKey(event);
  key.target = covered ? Layer::FrontWindow() : Window::FromWidget(&receiver);
  if (!key.target || key.target->WantsKey(key)) return false;
  for (Window* window = key.target; window;) {
    // The parent is read before the call and kept as a handle, because handling the key may
    // destroy windows.
    const WindowHandle parent = window->GetParent() ? window->GetParent()->GetHandle() : WindowHandle::None;
    if (window->PreTranslateMessage(key)) return true;
    window = Window::FromHandle(parent);
  }
  // A key that no window took still goes to the focused widget, unless that one is covered.
  return covered;
}

class InputFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A QWindow gets input ahead of its widgets, so presses are dropped here at the source.
    // Releases pass.
    if (watched->isWindowType()) return IsPress(*event) && IsDiscardingInput();
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return watched->isWidgetType() && OfferKey(*static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
      case QEvent::Shortcut:
        return Layer::FrontWindow() != nullptr;  // The main window's menus are out of reach.
      default:
        return false;
    }
  }
};

}  // namespace

Layer::Layer(Window& content, Fit fit, QWidget* mainWindow)
    : QWidget(HostFor(mainWindow)), m_content(content), m_contentWidget(&content.Widget()), m_fit(fit) {
  // Without an explicit hide, Qt would show the layer along with its host.
  hide();
  setAttribute(Qt::WA_NoMousePropagation);
  setAttribute(Qt::WA_OpaquePaintEvent, fit == Fit::Fill);
  m_contentWidget->setParent(this);
  m_contentWidget->show();
  parentWidget()->installEventFilter(this);
  Arrange();
}

Layer::~Layer() {
  const bool wasInFront = !g_openLayers.empty() && g_openLayers.back() == this;
  std::erase(g_openLayers, this);
  // Releases the borrowed content, which would otherwise be deleted as a child of the layer.
  if (m_contentWidget && m_contentWidget->parentWidget() == this) m_contentWidget->setParent(nullptr);
  QPointer<QWidget> focus = m_previousFocus;
  // A focus asked for while the next layer was behind takes precedence over the one remembered at
  // opening.
  if (wasInFront && !g_openLayers.empty() && g_openLayers.back()->m_requestedFocus) {
    focus = std::exchange(g_openLayers.back()->m_requestedFocus, nullptr);
  }
  if (wasInFront && focus && focus->isVisible()) focus->setFocus(Qt::ActiveWindowFocusReason);
  if (g_openLayers.empty() && g_spareHost) g_spareHost->hide();
}

void Layer::Open() {
  // Opening a layer again while it is shown keeps the focus remembered the first time.
  if (isHidden()) m_previousFocus = window()->focusWidget();
  std::erase(g_openLayers, this);
  g_openLayers.push_back(this);
  raise();
  show();
  if (!parentWidget()->isVisible()) parentWidget()->show();
  Arrange();
  if (!isActiveWindow()) activateWindow();
  // This layer is in front by now, so the request takes effect at once instead of being stored
  // again.
  if (m_requestedFocus) RequestFocus(*std::exchange(m_requestedFocus, nullptr));
  const QWidget* focus = window()->focusWidget();
  if (!focus || IsCovered(*focus)) m_contentWidget->setFocus();
}

void Layer::RequestFocus(QWidget& widget) {
  Layer* layer = nullptr;
  // Finds the innermost layer round the widget; null means that it lies outside the layers.
  for (QWidget* outer = &widget; outer && !layer; outer = outer->parentWidget()) layer = dynamic_cast<Layer*>(outer);
  if (layer && &layer->m_content != FrontWindow()) {
    layer->m_requestedFocus = &widget;
  } else if (IsCovered(widget)) {
    // The widget is in the main window. The bottom layer closes last, so the request is left there
    // as the focus to restore.
    g_openLayers.front()->m_previousFocus = &widget;
  } else {
    widget.setFocus(Qt::TabFocusReason);
  }
}

void Layer::PaintNow() {
  // Pending layout changes are applied first, or the old arrangement would be painted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  repaint();
}

Window* Layer::FrontWindow() {
  return g_openLayers.empty() ? nullptr : &g_openLayers.back()->m_content;
}

bool Layer::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) Arrange();
  // A key that the content left unused stops here, short of the main window.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

bool Layer::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Resize) Arrange();
  // The open layers all watch the same host, so only the front one answers. The window stays open
  // and the content decides what closing means.
  if (event->type() != QEvent::Close || FrontWindow() != &m_content) return false;
  event->ignore();
  m_content.Defer([&content = m_content] { content.OnClose(); });
  return true;
}

void Layer::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), m_fit == Fit::Fill ? QColor(kGround) : QColor::fromRgba(kScrim));
}

void Layer::Arrange() {
  setGeometry(parentWidget()->rect());
  if (!m_contentWidget || m_contentWidget->parentWidget() != this) return;
  if (m_fit == Fit::Fill) {
    m_contentWidget->setGeometry(rect());
    return;
  }
  const QRect room = rect().adjusted(kScreenMargin, kScreenMargin, -kScreenMargin, -kScreenMargin);
  const QSize hint = m_contentWidget->sizeHint();
  // A hint of 300 becomes 400 and one of 700 becomes 560. A minimum of 600 would raise that to
  // 600, and a room of 500 cuts it to 500.
  const int wanted = std::clamp(hint.width(), kMinimumBoxWidth, kMaximumBoxWidth);
  const int width = std::min(std::max(wanted, m_contentWidget->minimumSizeHint().width()), room.width());
  const int height = m_contentWidget->hasHeightForWidth() ? m_contentWidget->heightForWidth(width) : hint.height();
  QRect box(0, 0, width, std::min(height, room.height()));
  box.moveCenter(room.center());
  m_contentWidget->setGeometry(box);
}

void InstallInputFilter() {
  // Turns null when the application object deletes the filter, so a later one gets its own.
  static QPointer<InputFilter> filter;
  if (filter) return;
  filter = new InputFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace platform
