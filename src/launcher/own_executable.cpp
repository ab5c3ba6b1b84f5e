#include "launcher/own_executable.hpp"

namespace zund {

std::expected<void, Error> finish_reading_link(const char* link_name, PathBuffer& target,
                                               platform::SystemResult first_read) {
  platform::SystemResult length = first_read;
  // readlink cuts a long target off silently, so a full buffer may hold only
  // part of it: the whole target is read again, from its start, into twice
  // the room, until a read leaves room over.
  for (std::size_t room = LINK_BUFFER_INITIAL_CAPACITY;; room *= 2) {
    if (length < 0) {
      target.clear_and_release();
      return std::unexpected(Error::os_from_result(length));
    }
    if (static_cast<std::size_t>(length) < room) {
      target.set_size(static_cast<std::size_t>(length));
      return {};
    }
    // The block made for a longer target is LINK_TARGET_LIMIT bytes, one
    // page, and kept: the reads into 512, 1024, 2048 and 4096 bytes all use
    // it, and the result stays in it unshrunk, since the sibling's name is
    // appended to it next and the process execs or exits soon after. In the
    // release each block is a mapping of its own, so a block per step, or a
    // shrink to the target's length, would cost system calls and give back
    // nothing.
    const std::size_t next = room * 2;
    if (next > target.capacity()) target.reserve(next < LINK_TARGET_LIMIT ? LINK_TARGET_LIMIT : next);
    length = platform::read_link(link_name, target.data(), next);
  }
}

}  // namespace zund
