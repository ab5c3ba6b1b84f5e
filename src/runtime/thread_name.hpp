#pragma once

#include <string_view>

namespace zund {

// The program's own record of the current thread's name, shown in
// internal-failure reports. The kernel's task name is left alone: renaming it
// would cost a system call and change what `ps` shows for the launcher.
void name_current_thread(std::string_view name) noexcept;
std::string_view current_thread_name() noexcept;

}  // namespace zund
