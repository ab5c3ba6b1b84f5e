#include "launcher/sibling_path.hpp"

#include <cerrno>

#include "platform/system.hpp"

namespace zund {

std::expected<PathBuffer, Error> locate_own_executable() {
  auto target = read_link_target(OWN_EXECUTABLE_LINK);
  // Without /proc the link itself is missing; say that instead of a bare
  // "No such file or directory", which would seem to be about zund.
  if (!target && target.error() == Error::os(ENOENT)) return std::unexpected(PROC_MISSING_ERROR);
  return target;
}

std::expected<PathBuffer, Error> read_link_target(const char* link_name) {
  PathBuffer target;
  for (std::size_t capacity = LINK_BUFFER_INITIAL_CAPACITY;; capacity *= 2) {
    platform::SystemResult length = 0;
    target.resize_and_overwrite(capacity, [&](char* bytes, std::size_t size) {
      length = platform::read_link(link_name, bytes, size);
      return length < 0 ? std::size_t{0} : static_cast<std::size_t>(length);
    });
    if (length < 0) return std::unexpected(Error::os_from_result(length));
    // readlink cuts a long target off silently, so a full buffer may hold
    // only part of it: read the whole target again into a larger one.
    if (static_cast<std::size_t>(length) < capacity) break;
  }
  target.shrink_to_fit();
  return target;
}

namespace {

enum class ComponentKind { none, leading, parent, normal };

struct LastComponent {
  ComponentKind kind;
  std::size_t begin;  // of a parent marker or normal name
};

// The root "/", or "." when the path is "." or starts with "./": never removed.
std::size_t leading_length(std::string_view path) noexcept {
  if (path.starts_with('/')) return 1;
  if (path == "." || path.starts_with("./")) return 1;
  return 0;
}

// Where the piece that ends at `end` begins, within the body after `lead`.
std::size_t piece_begin(std::string_view path, std::size_t lead, std::size_t end) noexcept {
  const std::size_t slash = path.substr(0, end).rfind('/');
  return slash == std::string_view::npos || slash < lead ? lead : slash + 1;
}

// Cut point that drops the piece beginning at `begin` with the "/" before it;
// without such a "/" in the body, the cut is the end of the leading part.
std::size_t cut_before(std::size_t lead, std::size_t begin) noexcept { return begin > lead ? begin - 1 : lead; }

bool is_skipped(std::string_view piece) noexcept { return piece.empty() || piece == "."; }

LastComponent find_last_component(std::string_view path) noexcept {
  const std::size_t lead = leading_length(path);
  std::size_t end = path.size();
  while (end > lead) {
    const std::size_t begin = piece_begin(path, lead, end);
    const std::string_view piece = path.substr(begin, end - begin);
    if (!is_skipped(piece)) return {piece == ".." ? ComponentKind::parent : ComponentKind::normal, begin};
    end = cut_before(lead, begin);
  }
  return {lead != 0 ? ComponentKind::leading : ComponentKind::none, 0};
}

}  // namespace

void replace_file_name(PathBuffer& path, std::string_view name) {
  if (find_last_component(path).kind == ComponentKind::normal) remove_last_component(path);
  append_component(path, name);
}

void remove_last_component(PathBuffer& path) {
  const std::size_t lead = leading_length(path);
  std::size_t cut = cut_before(lead, find_last_component(path).begin);
  // Whatever was skipped before the name ("//", "/.") goes with it, so that
  // the parent does not end in a separator or a "." piece.
  while (cut > lead) {
    const std::size_t begin = piece_begin(path, lead, cut);
    if (!is_skipped(std::string_view{path}.substr(begin, cut - begin))) break;
    cut = cut_before(lead, begin);
  }
  path.resize(cut);
}

void append_component(PathBuffer& path, std::string_view name) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(name);
}

}  // namespace zund
