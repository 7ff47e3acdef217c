// The engine's text as the window reads it from the result buffer.
#pragma once

#include <cstddef>
#include <string_view>

namespace recognition {

// The text in a result buffer of size bytes, read no further than its first
// NUL or its end, blanks trimmed; empty is no answer.
std::string_view EngineText(const char* resultBuffer, std::size_t size);

}  // namespace recognition
