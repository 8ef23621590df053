/*
 * Builds the wait box only on the UI thread of a widget application; otherwise the pointer stays
 * null and later calls do nothing.
 */
#include "framework/ui/wait_cursor.h"

#include <QApplication>

#include "framework/ui/cancel_dialog.h"
#include "platform/resources.h"
#include "platform/system/ui_thread.h"

namespace framework {
namespace {

constexpr TextId kPleaseWait{15031};

}  // namespace

CWaitDialog::CWaitDialog(const QString& text) {
  if (!IsUiThread() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  m_box = std::make_unique<CCancelDialog>();
  m_box->SetNoCancel();
  m_box->Create(LoadResource(kPleaseWait), text, false);
}

CWaitDialog::CWaitDialog(TextId text) : CWaitDialog(LoadResource(text)) {}

// Defined here because the header only declares CCancelDialog, and unique_ptr needs the whole type
// to delete it.
CWaitDialog::~CWaitDialog() = default;

void CWaitDialog::SetStatusText(const QString& text) {
  if (m_box) m_box->SetStatusText(text);
}

void CWaitDialog::Pump() {
  if (m_box) m_box->PumpAndCheckClosed();
}

}  // namespace framework
