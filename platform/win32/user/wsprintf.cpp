// wsprintf and wvsprintf: the small formatter of the window layer. Output is
// capped at 1024 bytes including the terminating zero, like the original.
#include <cstdio>
#include <cstring>

#include "platform/win32/user/user.h"

// Walks the format once. Each conversion leaves its text in s and len, either in buf or in the
// caller's own string, and one shared tail pads and copies it. There is no size parameter: out
// must have room for the result, up to 1024 bytes. The return value excludes the terminating zero.
int wvsprintfA(LPSTR out, LPCSTR fmt, va_list ap) {
  constexpr size_t kMax = 1024;
  if (!out || !fmt) return 0;
  size_t n = 0;
  auto put = [&](char c) {
    // Drops what doesn't fit but keeps one byte free, so n stops at 1023 and the final out[n] = 0
    // stays within the limit.
    if (n + 1 < kMax) out[n++] = c;
  };
  for (const char* p = fmt; *p; ++p) {
    if (*p != '%') {
      put(*p);
      continue;
    }
    ++p;
    if (*p == '%') {
      put('%');
      continue;
    }
    bool left = false, zero = false;
    while (*p == '-' || *p == '0' || *p == '#') {
      if (*p == '-') left = true;
      if (*p == '0') zero = true;
      ++p;
    }
    int width = 0, prec = -1;
    while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    if (*p == '.') {
      prec = 0;
      ++p;
      while (*p >= '0' && *p <= '9') prec = prec * 10 + (*p++ - '0');
    }
    bool isLong = false, isShort = false;
    if (*p == 'l') {
      isLong = true;
      ++p;
    } else if (*p == 'h') {
      isShort = true;
      ++p;
    }
    char buf[64];
    const char* s = buf;
    size_t len = 0;
    switch (*p) {
      case 'c':
        buf[0] = static_cast<char>(va_arg(ap, int));
        len = 1;
        break;
      case 's':
        s = va_arg(ap, const char*);
        if (!s) s = "(null)";
        len = std::strlen(s);
        if (prec >= 0 && static_cast<size_t>(prec) < len) len = static_cast<size_t>(prec);
        break;
      case 'd':
      case 'i': {
        long v = isLong ? va_arg(ap, long) : va_arg(ap, int);
        if (isLong) v = static_cast<int32_t>(v);  // LONG is 32 bits
        // Wraps to 16 bits: 65535 under %hd prints -1.
        if (isShort) v = static_cast<short>(v);
        len = static_cast<size_t>(std::snprintf(buf, sizeof buf, "%ld", v));
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned long v = isLong ? va_arg(ap, unsigned long) : va_arg(ap, unsigned);
        if (isLong) v = static_cast<uint32_t>(v);
        if (isShort) v = static_cast<unsigned short>(v);
        const char* f = *p == 'u' ? "%lu" : *p == 'x' ? "%lx" : "%lX";
        len = static_cast<size_t>(std::snprintf(buf, sizeof buf, f, v));
        break;
      }
      // The format ended inside a conversion, as in "50%". Stepping back lets the loop's ++p land
      // on the terminator again and stop there.
      case 0: --p; continue;
      // An unknown letter is printed by itself, without its percent sign, and takes no argument.
      default: put(*p); continue;
    }
    // Measured before the sign is split off, so the total stays right: -42 under %06d has len 3
    // and pad 3, giving "-", "000", "42".
    size_t pad = width > 0 && static_cast<size_t>(width) > len ? static_cast<size_t>(width) - len : 0;
    bool zeroPad = zero && *p != 's' && *p != 'c';
    if (zeroPad && len > 0 && s[0] == '-') {  // the sign goes before the zeros
      put('-');
      ++s;
      --len;
    }
    if (!left)
      for (size_t i = 0; i < pad; ++i) put(zeroPad ? '0' : ' ');
    for (size_t i = 0; i < len; ++i) put(s[i]);
    if (left)
      for (size_t i = 0; i < pad; ++i) put(' ');
  }
  out[n] = 0;
  return static_cast<int>(n);
}

int wsprintfA(LPSTR out, LPCSTR fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = wvsprintfA(out, fmt, ap);
  va_end(ap);
  return n;
}
