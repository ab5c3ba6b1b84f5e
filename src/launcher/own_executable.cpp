#include "launcher/own_executable.hpp"

#include <cerrno>

#include "platform/system.hpp"

namespace zund {

[[gnu::hot]] std::expected<void, Error> locate_own_executable(PathBuffer& path) {
  auto read = read_whole_link(OWN_EXECUTABLE_LINK, path);
  // Without /proc the link itself is missing; say that instead of a bare
  // "No such file or directory", which would seem to be about zund.
  if (!read && read.error() == Error::os(ENOENT)) return std::unexpected(PROC_MISSING_ERROR);
  return read;
}

[[gnu::hot]] std::expected<void, Error> read_whole_link(const char* link_name, PathBuffer& target) {
  target.set_size(0);
  // The first read goes into the LINK_BUFFER_INITIAL_CAPACITY bytes that the
  // buffer holds in place; only a target that fills them takes more room.
  for (std::size_t room = LINK_BUFFER_INITIAL_CAPACITY;; room *= 2) {
    // The block made for a longer target is LINK_TARGET_LIMIT bytes, one
    // page, and kept: the reads into 512, 1024, 2048 and 4096 bytes all use
    // it, and the result stays in it unshrunk, since the sibling's name is
    // appended to it next and the process execs or exits soon after. In the
    // release each block is a mapping of its own, so a block per step, or a
    // shrink to the target's length, would cost system calls and give back
    // nothing.
    if (room > target.capacity()) target.reserve(room < LINK_TARGET_LIMIT ? LINK_TARGET_LIMIT : room);
    const platform::SystemResult length = platform::read_link(link_name, target.data(), room);
    if (length < 0) {
      target.clear_and_release();
      return std::unexpected(Error::os_from_result(length));
    }
    if (static_cast<std::size_t>(length) < room) {
      target.set_size(static_cast<std::size_t>(length));
      return {};
    }
    // readlink cuts a long target off silently, so a full buffer may hold
    // only part of it: the whole target is read again, from its start, into
    // twice the room.
  }
}

}  // namespace zund
