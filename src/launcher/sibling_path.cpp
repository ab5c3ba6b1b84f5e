#include "launcher/sibling_path.hpp"

namespace zund {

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

// The bytes from `begin` to `end` of the path. Every offset here is found
// inside the path, so a checked substr could only add a throw that no input
// reaches, and its code to the binary.
std::string_view bytes_between(std::string_view path, std::size_t begin, std::size_t end) noexcept {
  return {path.data() + begin, end - begin};
}

// Where the piece that ends at `end` begins, within the body after `lead`:
// just after the last "/" before `end`, or at `lead` where there is none.
// A plain loop over the bytes: this rare road is better small than fast.
std::size_t piece_begin(std::string_view path, std::size_t lead, std::size_t end) noexcept {
  while (end > lead && path[end - 1] != '/') --end;
  return end;
}

// Cut point that drops the piece beginning at `begin` with the "/" before it;
// without such a "/" in the body, the cut is the end of the leading part.
std::size_t cut_before(std::size_t lead, std::size_t begin) noexcept { return begin > lead ? begin - 1 : lead; }

bool is_skipped(std::string_view piece) noexcept { return piece.empty() || (piece.size() == 1 && piece[0] == '.'); }

LastComponent find_last_component(std::string_view path) noexcept {
  const std::size_t lead = leading_length(path);
  std::size_t end = path.size();
  while (end > lead) {
    const std::size_t begin = piece_begin(path, lead, end);
    const std::string_view piece = bytes_between(path, begin, end);
    if (!is_skipped(piece)) {
      const bool parent = piece.size() == 2 && piece[0] == '.' && piece[1] == '.';
      return {parent ? ComponentKind::parent : ComponentKind::normal, begin};
    }
    end = cut_before(lead, begin);
  }
  return {lead != 0 ? ComponentKind::leading : ComponentKind::none, 0};
}

}  // namespace

// Rare in a launch: the kernel's target takes replace_plain_last_name's road.
void replace_last_component(PathBuffer& path, std::string_view name) {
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
    if (!is_skipped(bytes_between(path, begin, cut))) break;
    cut = cut_before(lead, begin);
  }
  path.set_size(cut);
}

void append_component(PathBuffer& path, std::string_view name) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(name);
}

}  // namespace zund
