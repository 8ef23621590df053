/*
 * Shows how a transfer is getting on in a modeless dialog and turns byte counts into sizes, rates
 * and times left. Update is the call to repeat: it sends a message to the main window, then looks
 * at the cancel flag, then at the transfer's counters, and answers whether to go on. Fresh counts
 * pass through ShowFigures into m_statusText, and Refresh brings the texts to the screen. The
 * texts may be set before Create, because they are kept in members and Refresh does nothing
 * without a window.
 */
#include "kermit/ui/transfer_progress.h"

#include <QLocale>

#include "framework/system/main_window.h"
#include "framework/ui/data_exchange.h"
#include "kermit/transfer.h"
#include "platform/resources.h"
#include "platform/text/format.h"
#include "platform/ui/controls.h"

namespace kermit {
namespace {

constexpr DialogId kLayout{553};
constexpr ControlId kMessage{1176};
constexpr ControlId kStatus{2187};
constexpr ControlId kBar{2186};

constexpr TextId kStarting{1086};
constexpr TextId kCancelling{1036};
constexpr TextId kSizeOfTotal{1001};
constexpr TextId kRate{1010};
constexpr TextId kHoursLeft{1026};
constexpr TextId kMinutesLeft{1020};
constexpr TextId kSecondsLeft{1025};

constexpr framework::MessageId kMsgTransferProgress{0xA73C};
constexpr double kBytesPerKilobyte = 1024.0;
constexpr qint64 kSecondsPerMinute = 60;
constexpr qint64 kSecondsPerHour = 3600;
constexpr qint64 kRoundUpAbove = 30;

QString Text(TextId id) {
  return platform::LoadResource(id);
}

QString Plural(qint64 count) {
  return count >= 2 ? QStringLiteral("s") : QString();
}

QString Grouped(qint64 value) {
  const QString digits = QString::number(value);
  const QString separator = QLocale::system().groupSeparator();
  QString grouped;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come, so groups form from the right: in 4883 only the first 8 has
    // a multiple of three left, which gives 4,883 with a comma as separator.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

QString FormatTransferSize(qint64 bytes) {
  const double kilobytes = static_cast<double>(bytes) / kBytesPerKilobyte;
  // 921 bytes are 0.899 KB and stay in bytes, while 922 become "0.90 KB". Decimals shrink as the
  // size grows: two up to 9 KB, one up to 99, none above.
  if (kilobytes <= 0.9) return platform::Format("%d bytes", bytes);
  if (kilobytes > 99) return Grouped(static_cast<qint64>(std::lround(kilobytes))) + QStringLiteral(" KB");
  return QString::number(kilobytes, 'f', kilobytes > 9 ? 1 : 2) + QStringLiteral(" KB");
}

QString FormatTimeLeft(qint64 seconds) {
  // Days are not shown: a transfer that long is better restarted at a higher rate.
  const qint64 hours = seconds % (24 * kSecondsPerHour) / kSecondsPerHour;
  const qint64 minutes = seconds % kSecondsPerHour / kSecondsPerMinute;
  const qint64 rest = seconds % kSecondsPerMinute;
  if (hours >= 1) {
    // More than 30 minutes round up: 5,500 seconds are 1 hour 31 minutes and show as 2 hours,
    // while 5,400 stay at 1.
    const qint64 shown = hours + (minutes > kRoundUpAbove ? 1 : 0);
    return platform::Format(Text(kHoursLeft), shown, Plural(shown));
  }
  if (minutes >= 1) {
    const qint64 shown = minutes + (rest > kRoundUpAbove ? 1 : 0);
    return platform::Format(Text(kMinutesLeft), shown, Plural(shown));
  }
  if (rest >= 1) return platform::Format(Text(kSecondsLeft), rest, Plural(rest));
  return {};
}

CTransferProgress::CTransferProgress() : CDialogCEShared(kLayout), m_statusText(Text(kStarting)) {}

bool CTransferProgress::Create() {
  return CreateModeless(kLayout);
}

void CTransferProgress::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  ShowDlgItem(kBar, false);
}

bool CTransferProgress::PreTranslateMessage(const platform::KeyEvent& key) {
  if (key.key == platform::VirtualKey::Enter) return true;
  return CDialogCEShared::PreTranslateMessage(key);
}

void CTransferProgress::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Text(dx, kMessage, m_messageText);
  framework::DDX_Text(dx, kStatus, m_statusText);
}

void CTransferProgress::SetMessage(const QString& text) {
  m_messageText = text;
  Refresh();
}

void CTransferProgress::SetStatus(const QString& text) {
  m_statusText = text;
  Refresh();
}

void CTransferProgress::Refresh() {
  if (!IsWindow()) return;
  LoadControls();
  PaintNow();
}

bool CTransferProgress::Update(bool showFigures) {
  framework::SendToMainWindow(kMsgTransferProgress);
  // Tested after the message is sent, so a Cancel handled during that send takes effect in this
  // same call.
  if (m_cancelRequested) {
    ShowDlgItem(kBar, false);
    SetStatus(Text(kCancelling));
    return false;
  }
  long done = 0;
  long total = 0;
  if (!TransferGetStatus(done, total)) return false;
  if (!showFigures || done == m_lastCount) return true;
  // The clock starts at the first count that is not 0, so time spent waiting before any data does
  // not lower the rate.
  if (m_lastCount == 0) {
    m_start = platform::Clock::now();
    m_previousRate = 0;
  }
  m_lastCount = done;
  if (done > 0) ShowFigures(done, total);
  Refresh();
  return true;
}

void CTransferProgress::ShowFigures(qint64 done, qint64 total) {
  m_statusText = FormatTransferSize(done);
  if (total > 0) {
    m_statusText = platform::Format(Text(kSizeOfTotal), FormatTransferSize(done), FormatTransferSize(total));
    // Shows the bar and sets its range once, when a total is first known; without a total it stays
    // hidden as OnInitDialog left it.
    if (!std::exchange(m_barShown, true)) {
      ShowDlgItem(kBar, true);
      Item<platform::ProgressBar>(kBar).setRange(0, 100);
    }
    Item<platform::ProgressBar>(kBar).setValue(static_cast<int>(std::min<qint64>(done * 100 / total, 100)));
  }
  const auto elapsed = (platform::Clock::now() - m_start).count();
  if (elapsed == 0) return;
  qint64 rate = done * 1000 / elapsed;
  // Averages with the rate shown before to damp jumps: 10,240 now and 6,144 before give 8,192, and
  // with 81,920 bytes to go that makes 10 seconds left.
  if (m_previousRate > 0) rate = (rate + m_previousRate) / 2;
  m_previousRate = rate;
  m_statusText += platform::Format(Text(kRate), FormatTransferSize(rate));
  if (total > 0 && rate > 0) m_statusText += FormatTimeLeft((total - done) / rate);
}

}  // namespace kermit
