/*
 * Counts the steps a write reports and holds the program at a chosen one. The callback reads its
 * settings from globals, so PauseAtStep sets them before installing it.
 */
#include "step_pause.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "write_steps.h"

namespace lexidor::test {

namespace {

long g_pauseAt = 0;
long g_pauseMs = 0;
long g_step = 0;

void TellAndPause(std::string_view name) {
    ++g_step;
    std::fprintf(stderr, "lexidor: step %ld %.*s\n", g_step, static_cast<int>(name.size()), name.data());
    std::fflush(stderr);
    if (g_step != g_pauseAt) {
        return;
    }
    // Sleeps in slices of one millisecond, so that an interrupt ends the pause early.
    for (long i = 0; i < g_pauseMs && !tools::InterruptPending(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

void PauseAtStep(long step, long pauseMs) {
    g_pauseAt = step;
    g_pauseMs = pauseMs;
    g_step = 0;
    tools::ObserveWriteSteps(TellAndPause);
}

void PauseAtStepFromEnvironment() {
    const char* step = std::getenv("LEXIDOR_PAUSE_AT_STEP");
    if (!step) {
        return;
    }
    const char* ms = std::getenv("LEXIDOR_PAUSE_MS");
    // Text that is no number reads as 0, which pauses at no step.
    PauseAtStep(std::strtol(step, nullptr, 10), ms ? std::strtol(ms, nullptr, 10) : 60000L);
}

} // namespace lexidor::test
