#pragma once

// The byte routines behind memcpy and the others: the plain loops, which
// read and write single bytes and so do not depend on the byte order.
#include "platform/bare/byte_loops.hpp"
