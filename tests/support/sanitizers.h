#pragma once
// Whether the test program runs under AddressSanitizer, built by g++ or by clang:
// PRECESSA_UNDER_ASAN is 1 there, else 0.

#if defined(__SANITIZE_ADDRESS__)
#define PRECESSA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PRECESSA_UNDER_ASAN 1
#endif
#endif
#ifndef PRECESSA_UNDER_ASAN
#define PRECESSA_UNDER_ASAN 0
#endif
