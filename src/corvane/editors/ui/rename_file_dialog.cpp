/*
 * Exchanges two public members with a small OK and Cancel form, so a caller sets both beforehand
 * and reads m_fileName after OK.
 */
#include "corvane/editors/ui/rename_file_dialog.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{205};
constexpr ControlId kMessage{1240};
constexpr ControlId kFileName{305};

}  // namespace

CRenameFiletoSend::CRenameFiletoSend(Window* owner) : CDialogCE(kLayout, owner) {
  ShowOkCancelButtons();
  SetStartControl(kFileName);
}

void CRenameFiletoSend::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kMessage, m_message);
  DDX_Text(dx, kFileName, m_fileName);
}

}  // namespace corvane
