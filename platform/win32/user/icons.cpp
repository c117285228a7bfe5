// Icons from the program's resources and the icon a top-level window shows
// on the desktop. LoadIcon of an icon group in the program's resources
// answers a handle naming that group; the desktop window of a top-level
// window shows its own icon (WM_SETICON), else its class's, else that of the
// window that owns it, as the desktop shows owned windows with their owner's.
#include <cstring>
#include <vector>

#include "platform/host/windowing/HostWindowing.h"
#include "platform/win32/kernel/kernel.h"
#include "platform/win32/kernel/resources.h"
#include "platform/win32/user/internal.h"

namespace user {
namespace {

constexpr uintptr_t kIconResourceTag = 0x52000000u;

WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD Dword(const BYTE* p) { return Word(p) | (static_cast<DWORD>(Word(p + 2)) << 16); }

const BYTE* ResourceBytes(HINSTANCE inst, LPCSTR name, LPCSTR type, DWORD* size) {
  HRSRC found = FindResourceA(inst, name, type);
  if (!found) return nullptr;
  *size = SizeofResource(inst, found);
  return static_cast<const BYTE*>(LockResource(LoadResource(inst, found)));
}

// One image of an icon (a DIB twice the icon's height: the colours, then
// the transparency mask) as 0xAARRGGBB pixels, top row first. Everything is
// checked against the resource's size: a damaged image gives nothing.
bool DecodeIconImage(const BYTE* p, DWORD size, int* width, int* height, std::vector<unsigned>* out) {
  if (!p || size < 40 || Dword(p) != 40) return false;
  const int w = static_cast<int>(Dword(p + 4));
  const int h = static_cast<int>(Dword(p + 8)) / 2;
  const int bits = Word(p + 14);
  const DWORD compression = Dword(p + 16);
  if (w <= 0 || h <= 0 || w > 256 || h > 256 || compression != 0) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  DWORD colours = bits <= 8 ? (Dword(p + 32) != 0 ? Dword(p + 32) : 1u << bits) : 0;
  if (colours > 256) return false;
  const size_t table = 40, stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  const size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  const size_t pixels = table + colours * 4;
  const size_t mask = pixels + stride * h;
  if (size < mask + maskStride * h) return false;
  out->assign(static_cast<size_t>(w) * h, 0);
  bool anyAlpha = false;
  for (int y = 0; y < h; ++y) {
    const BYTE* row = p + pixels + stride * (h - 1 - y);  // bottom-up
    const BYTE* maskRow = p + mask + maskStride * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      unsigned argb = 0;
      if (bits == 32) {
        const BYTE* q = row + x * 4;
        argb = (static_cast<unsigned>(q[3]) << 24) | (q[2] << 16) | (q[1] << 8) | q[0];
        anyAlpha = anyAlpha || q[3] != 0;
      } else if (bits == 24) {
        const BYTE* q = row + x * 3;
        argb = (q[2] << 16) | (q[1] << 8) | q[0];
      } else {
        unsigned index = bits == 8 ? row[x] : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15 : (row[x / 8] >> (7 - x % 8)) & 1;
        if (index >= colours) index = 0;
        const BYTE* q = p + table + index * 4;
        argb = (q[2] << 16) | (q[1] << 8) | q[0];
      }
      const bool transparent = (maskRow[x / 8] >> (7 - x % 8)) & 1;
      if (bits != 32) argb |= transparent ? 0 : 0xFF000000u;
      (*out)[static_cast<size_t>(y) * w + x] = argb;
    }
  }
  // A 32-bit image without alpha values: the mask says what shows.
  if (bits == 32 && !anyAlpha)
    for (int y = 0; y < h; ++y) {
      const BYTE* maskRow = p + mask + maskStride * (h - 1 - y);
      for (int x = 0; x < w; ++x)
        if (!((maskRow[x / 8] >> (7 - x % 8)) & 1)) (*out)[static_cast<size_t>(y) * w + x] |= 0xFF000000u;
    }
  *width = w;
  *height = h;
  return true;
}

// The window whose icon a top-level window shows.
HICON IconOf(Wnd* w) {
  for (int depth = 0; w && depth < 32; w = w->owner, ++depth) {
    if (w->iconBig) return w->iconBig;
    if (w->iconSmall) return w->iconSmall;
    if (w->cls && w->cls->icon) return w->cls->icon;
  }
  return nullptr;
}

}  // namespace

HICON UserIconFromResource(HINSTANCE inst, LPCSTR name) {
  if (!inst || !IS_INTRESOURCE(name)) return nullptr;
  DWORD size = 0;
  const BYTE* group = ResourceBytes(inst, name, RT_GROUP_ICON, &size);
  if (!group || size < 6 || Word(group + 2) != 1) return nullptr;
  return reinterpret_cast<HICON>(kIconResourceTag | reinterpret_cast<uintptr_t>(name));
}

void UserShowWindowIcon(Wnd* top) {
  if (!top || !top->host) return;
  const uintptr_t v = reinterpret_cast<uintptr_t>(IconOf(top));
  if ((v & 0xFF000000u) != kIconResourceTag) return;
  const HINSTANCE inst = GetModuleHandleA(nullptr);
  DWORD size = 0;
  const BYTE* group = ResourceBytes(inst, MAKEINTRESOURCE(v & 0xFFFF), RT_GROUP_ICON, &size);
  if (!group || size < 6 || Word(group + 2) != 1) return;
  const int count = Word(group + 4);
  std::vector<std::vector<unsigned>> pictures;
  std::vector<HostIconImage> images;
  pictures.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count && 6 + (i + 1) * 14 <= static_cast<int>(size); ++i) {
    DWORD imageSize = 0;
    const BYTE* image = ResourceBytes(inst, MAKEINTRESOURCE(Word(group + 6 + i * 14 + 12)), RT_ICON, &imageSize);
    int w = 0, h = 0;
    pictures.emplace_back();
    if (DecodeIconImage(image, imageSize, &w, &h, &pictures.back()))
      images.push_back(HostIconImage{w, h, pictures.back().data()});
  }
  if (!images.empty()) HostTopWindowSetIcon(top->host, images.data(), static_cast<int>(images.size()));
}

}  // namespace user
