#include "platform/bare/error_messages.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/hosted/xsi_strerror.hpp"
#include "platform/system.hpp"

namespace zund::platform::bare {
namespace {

struct Answer {
  int result;
  std::string text;
  bool operator==(const Answer&) const = default;
};

template <class Call>
Answer ask(Call call, int code, std::size_t size) {
  std::vector<char> buffer(size + 1, '\x7f');
  const int result = call(code, buffer.data(), size);
  EXPECT_EQ(buffer[size], '\x7f') << "wrote past the buffer for " << code;
  return {result, size == 0 ? std::string{} : std::string{buffer.data()}};
}

// The release binary carries these texts in place of the C library: it must
// answer exactly as the C library of the build machine does, for a number
// without a text of its own too. The build checks only that the table can
// hold every text; this is where the answers themselves are compared.
TEST(ErrorMessages, AgreeWithTheCLibraryForEveryNumber) {
  std::vector<int> codes{INT_MIN, INT_MAX};
  for (int code = FIRST_CHECKED_ERROR_CODE; code <= LAST_CHECKED_ERROR_CODE; ++code) codes.push_back(code);
  for (const int code : codes) {
    const Answer library = ask(__xpg_strerror_r, code, OS_MESSAGE_BUFFER_SIZE);
    ASSERT_EQ(ask(xsi_strerror, code, OS_MESSAGE_BUFFER_SIZE), library) << "errno " << code;
  }
}

// A text is decoded straight into the caller's buffer, so a cut can fall
// anywhere in it, inside the expansion of a pair too: every size, up to
// the whole text with its zero, for every number that has a text, and for a
// few without one.
TEST(ErrorMessages, CutToEverySizeAsTheCLibraryCutsThem) {
  std::vector<int> codes{4242, -7, INT_MIN};
  for (int code = 0; code <= LAST_CHECKED_ERROR_CODE; ++code) {
    if (ask(__xpg_strerror_r, code, OS_MESSAGE_BUFFER_SIZE).result == 0) codes.push_back(code);
  }
  for (const int code : codes) {
    const std::size_t whole = ask(__xpg_strerror_r, code, OS_MESSAGE_BUFFER_SIZE).text.size() + 1;
    for (std::size_t size = 0; size <= whole; ++size) {
      ASSERT_EQ(ask(xsi_strerror, code, size), ask(__xpg_strerror_r, code, size))
          << "errno " << code << " into " << size << " bytes";
    }
  }
}

}  // namespace
}  // namespace zund::platform::bare
