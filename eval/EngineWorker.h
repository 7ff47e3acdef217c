// The worker role of the program: one engine library loaded in a process of
// its own, answering the evaluator's requests over a socket.
#pragma once

#include <string>

namespace eval {

inline constexpr const char* kWorkerFlag = "--engine-worker";

// Loads the engine, initialises it with the prefix, replies "ready" (or why
// not), then serves one recognition per request until the socket closes.
// Returns the process's exit status.
int runEngineWorker(int socket, const std::string& enginePath, int mode,
                    const std::string& prefix);

}  // namespace eval
