// Differential fuzzing of to_utf8_lossy against ICU's UTF-8 converter, which
// substitutes U+FFFD for each maximal subpart of an ill-formed sequence (the
// practice the Unicode Standard recommends, and ICU's since version 60).
// Also: the output is always valid UTF-8, and valid input comes back as it is.
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosted/utf8_lossy.hpp"

namespace {

void check(UErrorCode status, const char* what) {
  if (U_FAILURE(status)) {
    (void)std::fprintf(stderr, "ICU failed in %s: %s\n", what, u_errorName(status));
    std::abort();
  }
}

UConverter* utf8_converter() {
  static UConverter* const CONVERTER = [] {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("UTF-8", &status);
    check(status, "ucnv_open");
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    check(status, "ucnv_setToUCallBack");
    return converter;
  }();
  return CONVERTER;
}

std::u16string to_utf16_substituting(std::string_view bytes) {
  // Every byte gives at most one UTF-16 unit: a U+FFFD stands for one byte or
  // more, and a supplementary character's two units for four bytes.
  std::u16string units(bytes.size() + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = utf8_converter();
  ucnv_resetToUnicode(converter);
  const int32_t length = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                                       static_cast<int32_t>(bytes.size()), &status);
  check(status, "ucnv_toUChars");
  units.resize(static_cast<std::size_t>(length));
  return units;
}

std::string to_utf8(const std::u16string& units) {
  std::string bytes(units.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8(bytes.data(), static_cast<int32_t>(bytes.size()), &length, units.data(),
              static_cast<int32_t>(units.size()), &status);
  check(status, "u_strToUTF8");
  bytes.resize(static_cast<std::size_t>(length));
  return bytes;
}

// ICU's strict UTF-8 reader, which refuses any ill-formed sequence.
bool is_valid_utf8(std::string_view bytes) {
  std::u16string units(bytes.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &length, bytes.data(),
                static_cast<int32_t>(bytes.size()), &status);
  return U_SUCCESS(status);
}

void print_bytes(const char* label, std::string_view bytes) {
  (void)std::fprintf(stderr, "%s (%zu bytes):", label, bytes.size());
  for (const char byte : bytes) (void)std::fprintf(stderr, " %02X", static_cast<unsigned char>(byte));
  (void)std::fprintf(stderr, "\n");
}

[[noreturn]] void fail(const char* what, std::string_view input, std::string_view ours, std::string_view icu) {
  (void)std::fprintf(stderr, "to_utf8_lossy: %s\n", what);
  print_bytes("input", input);
  print_bytes("to_utf8_lossy", ours);
  print_bytes("ICU", icu);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input{reinterpret_cast<const char*>(data), size};
  // Exactly the room the bound promises, and no more: a write past it is
  // AddressSanitizer's to find.
  std::vector<char> room(input.size() * zund::platform::LOSSY_GROWTH);
  const std::string ours{zund::platform::to_utf8_lossy(input, room)};
  const std::string icu = to_utf8(to_utf16_substituting(input));
  if (ours != icu) fail("differs from ICU", input, ours, icu);
  if (!is_valid_utf8(ours)) fail("output is not valid UTF-8", input, ours, icu);
  if (is_valid_utf8(input) && ours != input) fail("valid input was changed", input, ours, icu);
  return 0;
}
