#pragma once

namespace corvane::test {

/// From now on, each test of this program leaves the routines' globals (`GetGlobals`) as it found them: what one test
/// chose or stored there, such as the point that a stake screen goes to next, does not reach the tests after it. Call
/// it once, before the tests run.
void KeepGlobalsForEachTest();

}  // namespace corvane::test
