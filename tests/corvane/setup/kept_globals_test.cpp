#include "support/program/kept_globals.h"

namespace {

// Each test here finds the globals as the first test found them, whatever the tests before it did.
const bool kGlobalsKept = (corvane::test::KeepGlobalsForEachTest(), true);

}  // namespace
