#include "support/file_size_limit.h"

#include <gtest/gtest.h>

#include <csignal>

namespace test {

FileSizeLimit::FileSizeLimit(std::int64_t bytes) {
  // Past the limit the system raises SIGXFSZ, which would end the process; ignored, the write fails with EFBIG.
  m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &m_previous), 0);
  rlimit limit = m_previous;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit() {
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &m_previous), 0);
  std::signal(SIGXFSZ, m_previousHandler);
}

}  // namespace test
