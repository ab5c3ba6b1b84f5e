#pragma once

#include <cstddef>

// The XSI strerror_r, as the GNU C library exports it. With _GNU_SOURCE
// (which g++ always defines) <cstring> declares the GNU strerror_r instead,
// which may ignore the buffer; the XSI one always fills it, and answers 0 or
// a positive error number.
extern "C" int __xpg_strerror_r(int code, char* buffer, std::size_t length) noexcept;
