#include "runtime/internal_failure.hpp"

#include <iterator>
#include <string_view>

#include "platform/system.hpp"
#include "runtime/decimal_digits.hpp"
#include "runtime/descriptor_output.hpp"
#include "runtime/standard_descriptors.hpp"

namespace zund {

namespace {

// The report's pieces, each ended by a zero byte: fixed texts, and an empty
// piece where the next of the values goes. One string of constants instead
// of a list of views built on the stack keeps this rare path a few hundred
// bytes smaller, in a file that every launch maps whole. The process runs one
// thread, the one the kernel started, and the reports name it "main"; the
// kernel's own task name is left alone: renaming it would cost a system call
// and change what `ps` shows for the launcher.
constexpr char REPORT_PIECES[] = "\ninternal failure in thread '\0main\0' (\0\0) at \0\0:\0\0:\0\0:\n\0\0\n";

void write_report(std::string_view message, const RaisePlace& where) noexcept {
  const DecimalDigits thread_id{platform::current_thread_id()};
  const DecimalDigits line{where.line};
  const DecimalDigits column{where.column};
  const std::string_view values[] = {thread_id.view(), where.file, line.view(), column.view(), message};
  const std::string_view* value = values;
  for (const char* at = REPORT_PIECES; at != std::end(REPORT_PIECES);) {
    std::string_view piece{at};
    at += piece.size() + 1;
    if (piece.empty()) piece = *value++;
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
