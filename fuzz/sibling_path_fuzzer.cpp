// Fuzzing of replace_file_name: properties that hold for every path, and a
// reference model that states the rules over the "/"-separated pieces of the
// path instead of scanning it backwards as the launcher does.
//
// Input: the path, optionally followed by a zero byte and the name to put in
// (a real path never holds a zero byte); without one the name is "zund".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/sibling_path.hpp"

namespace {

struct Pieces {
  std::string_view lead;  // "/" or "." (never removed), or nothing
  std::vector<std::string_view> body;
};

Pieces split(std::string_view path) {
  const bool has_lead = path.starts_with('/') || path == "." || path.starts_with("./");
  Pieces pieces{path.substr(0, has_lead ? 1 : 0), {}};
  std::string_view rest = path.substr(pieces.lead.size());
  for (;;) {
    const std::size_t slash = rest.find('/');
    pieces.body.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) return pieces;
    rest.remove_prefix(slash + 1);
  }
}

bool is_skipped(std::string_view piece) { return piece.empty() || piece == "."; }

bool is_plain_name(std::string_view piece) { return !is_skipped(piece) && piece != ".."; }

// The last piece that is not skipped, or -1.
long last_meaningful(const std::vector<std::string_view>& body) {
  for (long index = static_cast<long>(body.size()) - 1; index >= 0; --index) {
    if (!is_skipped(body[static_cast<std::size_t>(index)])) return index;
  }
  return -1;
}

// When the last meaningful piece is a plain name, the parent is everything up
// to the meaningful piece before it (or the lead alone); otherwise the path
// is the parent as it is. The name then follows one "/".
std::string model(std::string_view path, std::string_view name) {
  const Pieces pieces = split(path);
  const long last = last_meaningful(pieces.body);
  std::string parent{path};
  if (last >= 0 && is_plain_name(pieces.body[static_cast<std::size_t>(last)])) {
    long keep = last - 1;
    while (keep >= 0 && is_skipped(pieces.body[static_cast<std::size_t>(keep)])) --keep;
    parent = pieces.lead;
    for (long index = 0; index <= keep; ++index) {
      if (index > 0) parent += '/';
      parent += pieces.body[static_cast<std::size_t>(index)];
    }
  }
  if (!parent.empty() && parent.back() != '/') parent += '/';
  return parent + std::string{name};
}

[[noreturn]] void fail(const char* what, std::string_view path, std::string_view name, std::string_view result) {
  (void)std::fprintf(stderr, "replace_file_name: %s\npath:   \"%.*s\"\nname:   \"%.*s\"\nresult: \"%.*s\"\n", what,
               static_cast<int>(path.size()), path.data(), static_cast<int>(name.size()), name.data(),
               static_cast<int>(result.size()), result.data());
  std::abort();
}

std::vector<std::string_view> pieces_of(std::string_view part) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t slash = part.find('/');
    pieces.push_back(part.substr(0, slash));
    if (slash == std::string_view::npos) return pieces;
    part.remove_prefix(slash + 1);
  }
}

// Why `parent`, a prefix of `path`, cannot be what was kept of it, or null.
const char* broken_rule(std::string_view path, std::string_view parent) {
  const Pieces pieces = split(path);
  if (!parent.starts_with(pieces.lead)) return "the leading part was removed";
  const long last = last_meaningful(pieces.body);
  const bool ends_in_name = last >= 0 && is_plain_name(pieces.body[static_cast<std::size_t>(last)]);
  const std::string_view removed = path.substr(parent.size());
  if (!ends_in_name) return removed.empty() ? nullptr : "cut something off a path that ends in no plain name";
  long names = 0;
  for (const std::string_view piece : pieces_of(removed)) {
    if (piece == "..") return "cut off a \"..\"";
    if (is_plain_name(piece)) ++names;
  }
  if (names != 1) return "did not cut off exactly the last plain name";
  if (parent != pieces.lead && is_skipped(pieces_of(parent).back())) return "kept a separator or \".\" piece";
  return nullptr;
}

// The result is a prefix of the path that the rules allow, one "/" unless
// that prefix is empty or ends in one, then the name.
void check_properties(std::string_view path, std::string_view name, std::string_view result) {
  if (!result.ends_with(name)) fail("the name is not at the end", path, name, result);
  const std::string_view before_name = result.substr(0, result.size() - name.size());
  const char* why = "the result does not begin with a prefix of the path";
  for (const std::size_t separator : {std::size_t{0}, std::size_t{1}}) {
    if (separator > before_name.size()) break;
    const std::string_view parent = before_name.substr(0, before_name.size() - separator);
    const bool wants_separator = !parent.empty() && !parent.ends_with('/');
    if (wants_separator != (separator == 1) || (separator == 1 && !before_name.ends_with('/'))) continue;
    if (!path.starts_with(parent)) continue;
    why = broken_rule(path, parent);
    if (why == nullptr) return;
  }
  fail(why, path, name, result);
}

// Absolute, every piece after the root a plain name, and no "." beside the
// last "/": what /proc/self/exe gives for a launcher whose name and
// directory are neither hidden nor end in a dot, which the short road takes.
bool is_kernel_shaped(std::string_view path) {
  if (!path.starts_with('/') || path.size() == 1) return false;
  for (const std::string_view piece : pieces_of(path.substr(1))) {
    if (!is_plain_name(piece)) return false;
  }
  // The last piece is a name, so a byte follows the last "/".
  const std::size_t last_slash = path.rfind('/');
  return path[last_slash + 1] != '.' && (last_slash == 0 || path[last_slash - 1] != '.');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input{reinterpret_cast<const char*>(data), size};
  const std::size_t zero = input.find('\0');
  const std::string_view path = input.substr(0, zero);
  const std::string_view name = zero == std::string_view::npos ? std::string_view{"zund"} : input.substr(zero + 1);

  // The short road, where it takes the path, gives the general road's bytes;
  // where it does not, it leaves the path as it was. A path of the kernel's
  // shape (absolute, with no empty, "." or ".." piece, and no "." beside its
  // last "/") is always taken.
  zund::PathBuffer general{path};
  zund::replace_last_component(general, name);
  zund::PathBuffer short_road{path};
  if (zund::replace_plain_last_name(short_road, name)) {
    if (short_road != general.view()) fail("the short road differs from the general one", path, name, short_road);
  } else {
    if (short_road != path) fail("the short road changed a path it did not take", path, name, short_road);
    if (is_kernel_shaped(path) && path.size() + name.size() <= zund::LINK_BUFFER_INITIAL_CAPACITY) {
      fail("the short road refused a path of the kernel's shape", path, name, short_road);
    }
  }

  zund::PathBuffer result{path};
  zund::replace_file_name(result, name);
  check_properties(path, name, result);
  if (const std::string expected = model(path, name); result != expected) {
    fail(("differs from the model, which gives \"" + expected + "\"").c_str(), path, name, result);
  }
  return 0;
}
