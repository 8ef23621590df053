// The selection library's side of a remote edit: the document hands the file to a manager of the client's own.
#include "cscore/document/document.h"
#include "cscore/document/editor_link.h"
#include "platform/system/named_mutex.h"

namespace cscore {
namespace {

constexpr auto kWaitFailed = static_cast<std::int32_t>(platform::NamedMutex::WaitResult::Failed);

/// A file, or a null text for a new database.
QString Argument(const QString* text) {
  return text ? *text : QString();
}

/// The code that the manager's member answered, or why the call did not reach it.
std::int32_t CodeOf(const tEditorReply& reply) {
  if (reply.m_Reply.m_Status != 0) return reply.m_Reply.m_Status;
  const auto* code = std::get_if<std::int32_t>(&reply.m_Reply.m_Result);
  return code ? *code : CEditorConnection::kEditorDisconnected;
}

}  // namespace

std::int32_t CVARNUDoc::EditFile(const QString* path) {
  std::unique_ptr<CEditorConnection> editor;
  if (const std::int32_t started = CEditorConnection::Start(editor); started != 0) return started;
  return CodeOf(editor->Call({.m_Id = tDispatchId::EditFile, .m_Arguments = {Argument(path)}}));
}

std::int32_t CVARNUDoc::EditFileAndWait(const QString* path, const QString& mutexName, const QString& clientName) {
  std::unique_ptr<CEditorConnection> editor;
  if (const std::int32_t started = CEditorConnection::Start(editor); started != 0) return started;
  const std::int32_t accepted = CodeOf(
      editor->Call({.m_Id = tDispatchId::EditFileAndWait, .m_Arguments = {Argument(path), mutexName, clientName}}));
  // The manager's refusals of a mutex that is missing or held are positive numbers; only 0 starts an edit to wait for.
  if (accepted != 0) return accepted;
  // The manager holds the mutex from before its answer until the surveyor ends the edit; the connection stays, so
  // that the manager serves this client until then.
  int error = 0;
  const auto mutex = platform::NamedMutex::Open(mutexName, error);
  if (!mutex) return kWaitFailed;
  const auto waited = mutex->Wait();
  mutex->Release();
  return static_cast<std::int32_t>(waited);
}

}  // namespace cscore
