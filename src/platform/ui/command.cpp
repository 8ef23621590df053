#include "platform/ui/command.h"

#include <utility>

namespace platform {
namespace {

const Command* g_current = nullptr;

}  // namespace

const Command* CurrentCommand() {
  return g_current;
}

CommandScope::CommandScope(const Command* command) : m_outer(std::exchange(g_current, command)) {}

CommandScope::~CommandScope() {
  g_current = m_outer;
}

}  // namespace platform
