// The tests' observer of a write's steps (write_steps.h): it tells each step on standard error, "lexidor: step
// <k> <name>", k counted from 1, and pauses at one of them until an interrupt arrives or the pause ends, so that a
// test can signal the program, or change its folder, exactly there.
//   PauseAtStep(5, 2000);          // "lexidor: step 5 flushed", then up to two seconds' pause
//   PauseAtStepFromEnvironment();  // the same from LEXIDOR_PAUSE_AT_STEP=N and LEXIDOR_PAUSE_MS (a minute)
#pragma once

namespace lexidor::test {

// step 0: tell the steps and pause at none.
void PauseAtStep(long step, long pauseMs);
// Without LEXIDOR_PAUSE_AT_STEP, installs nothing.
void PauseAtStepFromEnvironment();

} // namespace lexidor::test
