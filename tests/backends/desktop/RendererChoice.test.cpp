/*
 * Checks the steps by which the game settles on software or accelerated drawing: making a renderer
 * with a fallback, telling a software rasteriser by its renderer string, and turning a probe
 * result into a default choice with its reason. All three run on tables of plain values, with no
 * window or real renderer. The fallback test also reads the engine's log, which is shared by the
 * whole process, so it resets the log for each row and restores the output to stderr at the end.
 */
#include "backends/desktop/RendererChoice.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.hpp"

namespace {

// Stand-ins for the two renderers; only compared, never used.
SDL_Renderer* const kSoftware = reinterpret_cast<SDL_Renderer*>(0x1000);
SDL_Renderer* const kAccelerated = reinterpret_cast<SDL_Renderer*>(0x2000);

// The maker passed to makeRenderer is a fake that succeeds or fails as the row says and notes the
// order in which it is called.
TEST(RendererChoice, TheOtherKindIsTriedBeforeGivingUpAndTheErrorNamesBoth) {
  struct Case {
    const char* name;
    // The row's input is what was asked for and which kinds work; the rest is what must come out.
    // A fallback that succeeds leaves the error empty, so a non-empty error goes with a null
    // renderer.
    bool askSoftware;
    bool softwareWorks;
    bool acceleratedWorks;
    SDL_Renderer* expected;
    std::vector<bool> tried;  // in order, true for software
    std::string error;
  };
  const Case cases[] = {
      {"software, as asked", true, true, true, kSoftware, {true}, ""},
      {"accelerated, as asked", false, true, true, kAccelerated, {false}, ""},
      {"software fails (a 30-bit display)", true, false, true, kAccelerated, {true, false}, ""},
      {"accelerated fails (no GL)", false, true, false, kSoftware, {false, true}, ""},
      {"neither, software asked",
       true,
       false,
       false,
       nullptr,
       {true, false},
       "neither the software renderer (software said no) nor the accelerated one (accelerated said no) "
       "could be made"},
      {"neither, accelerated asked",
       false,
       false,
       false,
       nullptr,
       {false, true},
       "neither the accelerated renderer (accelerated said no) nor the software one (software said no) "
       "could be made"},
  };
  // The rows with a fallback log lines on purpose; they are read back below instead of being
  // printed among the test's output.
  engine::setLogToStderr(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh log, lines left from an earlier row would be counted in this row's check.
    engine::resetLog();
    std::vector<bool> tried;
    std::string error;
    SDL_Renderer* made = desktop::makeRenderer(
        c.askSoftware,
        [&](bool software, std::string& reason) -> SDL_Renderer* {
          tried.push_back(software);
          // The fake keeps to what the rows rely on: a renderer and no reason on success, null and
          // a reason on failure. The two reasons differ, so the final error shows whether each was
          // put beside the right kind.
          if (software ? c.softwareWorks : c.acceleratedWorks) {
            return software ? kSoftware : kAccelerated;
          }
          reason = software ? "software said no" : "accelerated said no";
          return nullptr;
        },
        error);
    EXPECT_EQ(made, c.expected);
    EXPECT_EQ(tried, c.tried) << "each kind is tried once at most, the one asked for first";
    EXPECT_EQ(error, c.error);
    const std::vector<std::string> log = engine::takeLogLines();
    // One try means no fallback and no line (1 - 1 = 0); two tries mean one line (2 - 1 = 1), also
    // when the second try fails, since that failure is told through the error instead.
    EXPECT_EQ(log.size(), c.tried.size() - 1) << "a fallback is logged with its reason";
  }
  engine::setLogToStderr(true);
}

// The renderer strings Mesa and the GPU vendors' drivers report; only Mesa's software rasterisers
// make the default choice give OpenGL up.
TEST(RendererChoice, OnlyASoftwareRasteriserInTheRendererStringCountsAsSoftware) {
  struct Case {
    const char* glRenderer;
    bool software;
  };
  // The match must ignore case and find a name inside a longer string, as in "Gallium 0.4 on
  // softpipe" or zink running over llvmpipe. The word LLVM alone must not count: the radeonsi and
  // SVGA3D strings contain it and are still hardware.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
      {"softpipe", true},
      {"Gallium 0.4 on softpipe", true},
      {"swrast", true},
      {"Software Rasterizer", true},  // Mesa's classic swrast
      {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"virgl (ANGLE (Intel, Mesa Intel(R) Xe Graphics (TGL GT2), OpenGL 4.6))", false},
      {"SVGA3D; build: RELEASE;  LLVM;", false},
      {"", false},  // the string could not be read: keep OpenGL
  };
  for (const Case& c : cases) {
    EXPECT_EQ(desktop::namesSoftwareRasteriser(c.glRenderer), c.software) << '"' << c.glRenderer << '"';
  }
}

// The default choice on what the look at OpenGL found, with the reason --verbose gives: the software
// renderer wherever OpenGL would be drawn by the processor, and wherever the look failed, since a
// driver that crashed or hung in the probe would do the same in the game.
TEST(RendererChoice, TheDefaultChoiceFollowsTheProbeAndTakesSoftwareWhenTheProbeFails) {
  using Kind = desktop::OpenGlProbeResult::Kind;
  struct Case {
    const char* name;
    desktop::OpenGlProbeResult probe;
    bool software;
    std::string why;
    // Filled for the Unmade kind alone, with the probe's text; for a failed probe the text goes
    // into the reason instead.
    std::string unmade;
  };
  // Unmade and an unreadable string both keep OpenGL, and their reason claims no more than direct
  // rendering: without a renderer string, nothing shows that OpenGL is not a software rasteriser.
  const Case cases[] = {
      {"no direct rendering",
       {Kind::NoDirectRendering, ""},
       true,
       "the display offers no direct rendering, so OpenGL would be drawn by the processor",
       ""},
      {"llvmpipe",
       {Kind::Drawn, "llvmpipe (LLVM 15.0.6, 256 bits)"},
       true,
       "OpenGL here is llvmpipe (LLVM 15.0.6, 256 bits), a software rasteriser",
       ""},
      {"a GPU",
       {Kind::Drawn, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"},
       false,
       "the display offers direct rendering and OpenGL here is not a software rasteriser",
       ""},
      {"a renderer string that could not be read",
       {Kind::Drawn, ""},
       false,
       "the display offers direct rendering",
       ""},
      {"no accelerated renderer",
       {Kind::Unmade, "Couldn't find matching render driver"},
       false,
       "the display offers direct rendering",
       "Couldn't find matching render driver"},
      {"a probe that died",
       {Kind::Failed, "it ended by Segmentation fault"},
       true,
       "OpenGL could not be looked at: it ended by Segmentation fault",
       ""},
      {"a probe that hung",
       {Kind::Failed, "no answer within 5000 ms"},
       true,
       "OpenGL could not be looked at: no answer within 5000 ms",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const desktop::AutomaticChoice choice = desktop::chooseFromProbe(c.probe);
    EXPECT_EQ(choice.software, c.software);
    EXPECT_EQ(choice.why, c.why);
    EXPECT_EQ(choice.unmade, c.unmade);
  }
}

}  // namespace
