// Engine globals: hook tables after start-up, special-character entries and
// shutdown.
#include <gtest/gtest.h>

#include "textengine/fonts.h"
#include "textengine/globals.h"

namespace {

// Reads the table as a plain array of pointers, so T may hold nothing but pointers of that size.
// Hooks are numbered from 1 in the message.
template <typename T>
void ExpectAllSet(const T& table, const char* what) {
  const void* const* p = reinterpret_cast<const void* const*>(&table);
  for (size_t k = 0; k < sizeof(T) / sizeof(void*); k++) EXPECT_NE(p[k], nullptr) << what << " hook " << k + 1;
}

TEST(GlobalsTest, StartUpFillsEveryHookAndShutdownLeavesNothing) {
  MemoryGlobals mg;
  InitMemoryManager(&mg, 0);
  EngineGlobals g;
  ASSERT_EQ(InitTextEngine(&g, &mg), 0);
  ExpectAllSet(g.docHookDefaults, "document");
  ExpectAllSet(g.defaultStyle.styleHooks, "style");
  ExpectAllSet(g.defaultParagraph.paragraphHooks, "paragraph");
  EXPECT_EQ(g.blockLimit, 4096);
  EXPECT_EQ(g.offscreenLimit, 48000);
  // Point sizes are 16.16 fixed point: 0xC0000 is 12.
  EXPECT_EQ(g.defaultStyle.pointSize, 0xC0000);
  EXPECT_EQ(g.defaultParagraph.defaultTabSpacing, 24);
  EXPECT_EQ(g.defaultFont.codePage, ENGINE_CODE_PAGE);
  EXPECT_NE(g.screenDC, nullptr);
  ShutdownTextEngine(&g);
  EXPECT_EQ(g.screenDC, nullptr);
  EXPECT_EQ(g.deviceFonts, nullptr);
  // Counted after the engine has shut down but before the memory manager does, so a block the
  // engine forgot would show here.
  EXPECT_EQ(CountMemRefs(&mg), 0u);
  ShutdownMemoryManager(&mg);
}

TEST(GlobalsTest, CharEntries) {
  MemoryGlobals mg;
  InitMemoryManager(&mg, 0);
  EngineGlobals g;
  InitTextEngine(&g, &mg);
  EXPECT_EQ(CharEntryCode(SpecialCharEntry(&g, SPECIAL_HYPHEN)), 45);
  EXPECT_EQ(CharEntryCode(SpecialCharEntry(&g, SPECIAL_LEFT_DOUBLE)), 147);
  // The first byte becomes the high one: 0x82 * 256 + 0xA0 = 0x82A0.
  CharEntry two{2, {0x82, 0xA0, 0}};
  EXPECT_EQ(CharEntryCode(&two), 0x82A0);
  CharEntry three{3, {'a', 'b', 'c'}};
  uint8_t out[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(CopyCharEntry(&three, out, 5), 3);
  // The copy adds no terminator, so the byte after the three is unchanged.
  EXPECT_EQ(out[3], 9);
  CharEntry stop{3, {'a', 0, 'c'}};
  EXPECT_EQ(CopyCharEntry(&stop, out, 3), 1);
  // This byte held 'b' from the copy before, so a 0 here was written by this call.
  EXPECT_EQ(out[1], 0);
  ShutdownTextEngine(&g);
  ShutdownMemoryManager(&mg);
}

}  // namespace
