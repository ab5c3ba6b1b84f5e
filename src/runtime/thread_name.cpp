/*
 * Holds the name as a view, so the characters given must outlive it.
 */
#include "runtime/thread_name.hpp"

namespace zund {

namespace {
constinit std::string_view thread_name{};
}

void name_current_thread(std::string_view name) noexcept { thread_name = name; }

std::string_view current_thread_name() noexcept { return thread_name; }

}  // namespace zund
