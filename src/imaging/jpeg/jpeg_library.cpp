/*
 * Turns a library error into a long jump to the point the caller saved, and drops the library's
 * messages.
 */
#include "imaging/jpeg/jpeg_library.h"

namespace imaging {
namespace {

[[noreturn]] void JumpBack(j_common_ptr common) {
  // The cast from `err` holds only while `manager` is the first member of JpegErrorManager.
  std::longjmp(reinterpret_cast<JpegErrorManager*>(common->err)->jump, 1);
}

void Silently(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* InstallErrorManager(JpegErrorManager& errors) {
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JumpBack;
  errors.manager.output_message = Silently;
  return &errors.manager;
}

}  // namespace imaging
