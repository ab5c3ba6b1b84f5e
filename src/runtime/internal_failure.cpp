#include "runtime/internal_failure.hpp"

#include <initializer_list>
#include <string_view>

#include "platform/system.hpp"
#include "runtime/decimal_digits.hpp"
#include "runtime/descriptor_output.hpp"
#include "runtime/standard_descriptors.hpp"

namespace zund {

namespace {

// The process runs one thread, the one the kernel started, and the reports
// name it "main". The kernel's own task name is left alone: renaming it would
// cost a system call and change what `ps` shows for the launcher.
constexpr std::string_view MAIN_THREAD_NAME{"main"};

void write_report(std::string_view message, const RaisePlace& where) noexcept {
  const DecimalDigits thread_id{platform::current_thread_id()};
  const DecimalDigits line{where.line};
  const DecimalDigits column{where.column};
  for (const std::string_view piece :
       {std::string_view{"\ninternal failure in thread '"}, MAIN_THREAD_NAME, std::string_view{"' ("}, thread_id.view(),
        std::string_view{") at "}, std::string_view{where.file}, std::string_view{":"}, line.view(),
        std::string_view{":"}, column.view(), std::string_view{":\n"}, message, std::string_view{"\n"}}) {
    // The report is the last word the process has; if descriptor 2 refuses
    // it there is nowhere else to say so.
    if (!write_all(STANDARD_ERROR, piece)) return;
  }
}

}  // namespace

InternalFailure raise_internal_failure(RaisePlace where, std::string_view message) noexcept {
  write_report(message, where);
  return InternalFailure{where};
}

}  // namespace zund
