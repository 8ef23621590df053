/*
 * Holds one set of reader functions for the whole program, empty until a registration replaces it
 * as a whole.
 */
#include "corvane/document/job_file_readers.h"

#include <utility>

namespace corvane {
namespace {

JobFileReaders& Readers() {
  static JobFileReaders readers;
  return readers;
}

}  // namespace

void RegisterJobFileReaders(JobFileReaders readers) {
  Readers() = std::move(readers);
}

const JobFileReaders& GetJobFileReaders() {
  return Readers();
}

}  // namespace corvane
