/** @file FontFile_test.cpp  The font file: found on this machine; a missing or broken one is reported, not fatal. */
#include "gfx2d/FontFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "base/J_String.h"

namespace {

// Checks glyph rendering and outlines on the shared font object, then the failure path on objects
// built from unusable paths. A font that cannot be loaded still gives a usable object: ok() is
// false, the drawing calls return false and the metrics are zero.
TEST(FontFile, TheGamesFontIsFoundAndHasTheJapaneseGlyphs) {
  FontFile& f = FontFile::get();
  ASSERT_TRUE(f.ok()) << "IPAGothic is a dependency of the build";
  EXPECT_NE(f.path().find("ipag"), std::string::npos);
  GlyphBitmap g;
  EXPECT_TRUE(f.render(TX("駅").charAt(0), 20, false, g));
  EXPECT_GT(g.w, 10);
  EXPECT_FALSE(g.runs.empty());
  EXPECT_TRUE(f.render(0xB1, 20, true, g));  // half-width katakana ｱ
  // A space may be refused or rendered without runs. The && keeps the runs of the previous glyph
  // from being read after a refusal.
  EXPECT_FALSE(f.render(' ', 20, false, g) && !g.runs.empty());
  GlyphOutline o;
  EXPECT_TRUE(f.outline(TX("線").charAt(0), o));
  EXPECT_FALSE(o.contours.empty());
  EXPECT_NEAR(o.adv, 1.0, 0.01);  // full-width: one em
}

TEST(FontFile, MissingOrBrokenFilesAreReportedAndDrawNothing) {
  std::string broken = ::testing::TempDir() + "not_a_font.ttf";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // FontFile opens it.
  std::ofstream(broken) << "this is no font";
  for (const std::string& path : {std::string(""), std::string("/nonexistent/ipag.ttf"), broken}) {
    ::testing::internal::CaptureStderr();
    FontFile f(path);
    // Ends the capture begun before the constructor; GoogleTest allows one stderr capture at a
    // time.
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(f.ok()) << path;
    EXPECT_NE(err.find("文字は表示されません"), std::string::npos) << path;
    GlyphBitmap g;
    GlyphOutline o;
    EXPECT_FALSE(f.render(TX("駅").charAt(0), 20, false, g));
    EXPECT_FALSE(f.outline(TX("駅").charAt(0), o));
    EXPECT_EQ(f.metrics(20).ascent, 0);
  }
  std::remove(broken.c_str());
}

}  // namespace
