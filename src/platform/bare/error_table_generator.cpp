// Run at build time, over the target's C library (natively, or through the
// cross-compiling emulator): writes the header of the errno text table that
// the release binary carries in place of the C library. It takes each text
// from the C library in its default locale (no setlocale is called) and
// fails, so that the build fails, where the table could not hold what the C
// library says: a text that does not fit the C library's message buffer, or
// a text of its own for a number outside the table. Each text is stored made
// valid UTF-8 as the hosted floor makes it at run time (to_utf8_lossy), so
// that the release binary needs no repair of its own. That the release binary's
// answers, unknown numbers included, then equal the C library's for every
// number is the unit tests' to show.
//
// The texts are stored as one stream, every number's text from 0 up followed
// by a separator (a number without a text is a separator alone), compressed
// by byte-pair encoding: the most frequent adjacent pair of symbols is
// replaced by a byte value that no text uses, again and again while that
// saves bytes. The separator takes part like any symbol, so that the common
// endings of texts and the runs of numbers without one (MIPS numbers EDQUOT
// 1133, with nothing between it and 168) shrink too.
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/bare/error_messages.hpp"
#include "platform/hosted/utf8_lossy.hpp"
#include "platform/hosted/xsi_strerror.hpp"
#include "platform/system.hpp"

namespace {

using zund::platform::bare::FIRST_CHECKED_ERROR_CODE;
using zund::platform::bare::LAST_CHECKED_ERROR_CODE;
// A text must fit the C library's message buffer with its zero byte, and
// its repair the platform's.
using zund::platform::C_LIBRARY_MESSAGE_BUFFER_SIZE;
using zund::platform::LOSSY_GROWTH;
using zund::platform::OS_MESSAGE_BUFFER_SIZE;
// The tables are aligned to the byte, which is how the decoder reads them:
// the compiler would otherwise align each to a vector register's size. On
// s390x to two bytes, as every symbol there: its code reaches data by
// addresses counted in halfwords (larl), and the linker fails on an odd one.
// The generator is compiled for the target, like the table.
#if defined(__s390x__)
constexpr unsigned TABLE_ALIGNMENT = 2;
#else
constexpr unsigned TABLE_ALIGNMENT = 1;
#endif
// The most symbols the decoder holds pending on its stack: a pair that would
// nest deeper is not made.
constexpr unsigned DECODING_DEPTH_LIMIT = 16;

std::string text_of(int code, int& result) {
  char buffer[4096] = {};
  result = __xpg_strerror_r(code, buffer, sizeof buffer);
  return buffer;
}

struct Pair {
  unsigned char first;
  unsigned char second;
};

// The codes are the longest run of byte values that no text uses, taken
// cyclically (for ASCII texts, from some byte past 'z' round to 31), so that the
// decoder tells a code by one subtraction and comparison. The run's first
// value is the separator, and there always is one, since no text holds a
// zero byte; without any further value the texts stay uncompressed.
struct Codes {
  unsigned char separator;
  unsigned count;
};

Codes free_codes(const std::vector<std::string>& texts) {
  std::array<bool, 256> used{};
  for (const std::string& text : texts) {
    for (const unsigned char byte : text) used[byte] = true;
  }
  Codes best{0, 0};
  for (unsigned start = 0; start < 256; ++start) {
    unsigned length = 0;
    while (length < 256 && !used[(start + length) % 256]) ++length;
    if (length > best.count) best = {static_cast<unsigned char>(start), length};
  }
  return {best.separator, best.count - 1};
}

// The most symbols pending on the decoder's stack while it expands a code of
// `pair`: the code is popped, the second pushed under the first.
unsigned pending_while_expanding(const std::array<unsigned, 256>& depth, Pair pair) {
  return std::max(1 + depth[pair.first], depth[pair.second]);
}

// Replaces, left to right, the most frequent pair that saves bytes (each
// costs its two bytes in the pair table) by the next code; the tie goes to
// the smallest pair, so that the same texts always give the same table.
std::vector<Pair> compress(std::vector<unsigned char>& stream, Codes codes, unsigned& decoding_depth) {
  std::array<unsigned, 256> depth;
  depth.fill(1);
  std::vector<Pair> pairs;
  // A pair's key is its first symbol times 256 plus its second.
  constexpr std::size_t KEYS = std::size_t{256} * 256;
  while (pairs.size() < codes.count) {
    std::vector<unsigned> count(KEYS, 0);
    // Where each pair was last counted: of "aaa", only one "aa" is replaced.
    std::vector<std::size_t> counted_at(KEYS, SIZE_MAX);
    for (std::size_t at = 0; at + 1 < stream.size(); ++at) {
      const unsigned key = stream[at] * 256U + stream[at + 1];
      if (at != 0 && counted_at[key] == at - 1) continue;
      counted_at[key] = at;
      ++count[key];
    }
    Pair pair{};
    unsigned best = 0;
    for (std::size_t key = 0; key < KEYS; ++key) {
      const Pair candidate{static_cast<unsigned char>(key / 256), static_cast<unsigned char>(key % 256)};
      if (count[key] > best && pending_while_expanding(depth, candidate) <= DECODING_DEPTH_LIMIT) {
        best = count[key];
        pair = candidate;
      }
    }
    if (best <= 2) break;
    const auto code = static_cast<unsigned char>(codes.separator + 1 + pairs.size());
    std::size_t kept = 0;
    for (std::size_t at = 0; at < stream.size(); ++at) {
      if (at + 1 < stream.size() && stream[at] == pair.first && stream[at + 1] == pair.second) {
        stream[kept++] = code;
        ++at;
      } else {
        stream[kept++] = stream[at];
      }
    }
    stream.resize(kept);
    depth[code] = pending_while_expanding(depth, pair);
    pairs.push_back(pair);
  }
  decoding_depth = 1;
  for (const unsigned char symbol : stream) decoding_depth = std::max(decoding_depth, depth[symbol]);
  return pairs;
}

void print_bytes(const unsigned char* bytes, std::size_t size) {
  for (std::size_t index = 0; index < size; ++index) {
    std::printf("%s%u%s", index % 16 == 0 ? "\n    " : " ", bytes[index], index + 1 < size ? "," : "");
  }
}

}  // namespace

int main() {
  std::vector<int> codes;
  for (int code = FIRST_CHECKED_ERROR_CODE; code <= LAST_CHECKED_ERROR_CODE; ++code) codes.push_back(code);
  codes.push_back(INT_MIN);
  codes.push_back(INT_MAX);

  std::vector<std::string> known;  // by code, from 0
  for (const int code : codes) {
    int result = 0;
    const std::string given = text_of(code, result);
    if (given.size() >= C_LIBRARY_MESSAGE_BUFFER_SIZE) {
      (void)std::fprintf(stderr, "error %d: its text (%zu bytes) does not fit %zu bytes\n", code, given.size(),
                         C_LIBRARY_MESSAGE_BUFFER_SIZE);
      return 1;
    }
    std::string text(given.size() * LOSSY_GROWTH, '\0');
    text.resize(zund::platform::to_utf8_lossy(given, text).size());
    static_assert(LOSSY_GROWTH * (C_LIBRARY_MESSAGE_BUFFER_SIZE - 1) < OS_MESSAGE_BUFFER_SIZE);
    // No text of its own: the release binary writes the unknown-number text.
    if (result == EINVAL) continue;
    if (result != 0 || text.empty()) {
      (void)std::fprintf(stderr, "error %d: unexpected answer %d \"%s\"\n", code, result, text.c_str());
      return 1;
    }
    if (code < 0 || code > 4095) {
      (void)std::fprintf(stderr, "error %d has a text of its own, outside the table's range\n", code);
      return 1;
    }
    if (known.size() <= static_cast<std::size_t>(code)) known.resize(static_cast<std::size_t>(code) + 1);
    known[static_cast<std::size_t>(code)] = text;
  }

  const Codes free = free_codes(known);
  std::vector<unsigned char> stream;
  std::size_t plain_size = 0;
  for (const std::string& text : known) {
    stream.insert(stream.end(), text.begin(), text.end());
    stream.push_back(free.separator);
    plain_size += text.size();
  }
  unsigned decoding_depth = 0;
  const std::vector<Pair> pairs = compress(stream, free, decoding_depth);

  std::printf("// Generated by error_table_generator from the target C library. Do not edit.\n");
  std::printf("#pragma once\n\n#include <array>\n#include <cstddef>\n\n");
  std::printf("namespace zund::platform::bare::error_table {\n\n");
  std::printf("// %zu numbers' texts, %zu bytes, as %zu bytes and %zu pairs.\n", known.size(), plain_size,
              stream.size(), pairs.size());
  std::printf("constexpr unsigned char SEPARATOR = %u;\n", free.separator);
  std::printf("// The pair of code SEPARATOR + 1 + k is PAIRS[2k], PAIRS[2k + 1].\n");
  std::printf("constexpr std::size_t PAIR_COUNT = %zu;\n", pairs.size());
  std::printf("// The most symbols pending on the decoder's stack.\n");
  std::printf("constexpr std::size_t DECODING_DEPTH = %u;\n", decoding_depth);
  std::printf("alignas(%u) constexpr std::array<unsigned char, %zu> PAIRS{", TABLE_ALIGNMENT, 2 * pairs.size());
  std::vector<unsigned char> pair_bytes;
  for (const Pair pair : pairs) pair_bytes.insert(pair_bytes.end(), {pair.first, pair.second});
  print_bytes(pair_bytes.data(), pair_bytes.size());
  std::printf("\n};\n");
  std::printf("// Every number's text from 0 up, each followed by SEPARATOR.\n");
  std::printf("alignas(%u) constexpr std::array<unsigned char, %zu> TEXTS{", TABLE_ALIGNMENT, stream.size());
  print_bytes(stream.data(), stream.size());
  std::printf("\n};\n\n}  // namespace zund::platform::bare::error_table\n");
  return std::ferror(stdout) ? 1 : 0;
}
