/*
 * Hands made-up child answers to desktop::readOpenGlProbe and compares the kind and text that come
 * back. No child process is started and no display is needed, because the answer is built by hand
 * in the table: a flag for whether the child answered, the line it said, and the reason when it
 * did not.
 */
#include "backends/desktop/OpenGlProbe.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using desktop::ChildAnswer;
using desktop::OpenGlProbeResult;
using ProbeKind = OpenGlProbeResult::Kind;

// The probe's answers as the game reads them; whatever is not one of its answers is a failed probe,
// never a renderer name.
TEST(OpenGlProbe, ReadsTheChildsAnswerAndCountsAnythingElseAsAFailure) {
  struct Case {
    const char* name;
    ChildAnswer::Outcome outcome;
    ProbeKind kind;
    std::string text;
  };
  // The kind and its text are parted by one space. "drawn " with nothing after it is still Drawn,
  // with an empty text, while "drawnllvmpipe" lacks the space and must come back as Failed with
  // the whole line quoted. When the flag is false, the third string becomes the text unchanged.
  const Case cases[] = {
      {"no direct rendering", {true, "no-direct-rendering", ""}, ProbeKind::NoDirectRendering, ""},
      {"a renderer string",
       {true, "drawn llvmpipe (LLVM 15.0.6, 256 bits)", ""},
       ProbeKind::Drawn,
       "llvmpipe (LLVM 15.0.6, 256 bits)"},
      {"a renderer string that could not be read", {true, "drawn ", ""}, ProbeKind::Drawn, ""},
      {"no accelerated renderer",
       {true, "unmade Couldn't find matching render driver", ""},
       ProbeKind::Unmade,
       "Couldn't find matching render driver"},
      {"a child that died",
       {false, "", "it ended by Segmentation fault"},
       ProbeKind::Failed,
       "it ended by Segmentation fault"},
      {"a child that hung",
       {false, "", "no answer within 5000 ms"},
       ProbeKind::Failed,
       "no answer within 5000 ms"},
      {"an empty line", {true, "", ""}, ProbeKind::Failed, "it gave an answer that could not be read (\"\")"},
      {"a word it does not say",
       {true, "drawnllvmpipe", ""},
       ProbeKind::Failed,
       "it gave an answer that could not be read (\"drawnllvmpipe\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenGlProbeResult result = desktop::readOpenGlProbe(c.outcome);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.text, c.text);
  }
}

}  // namespace
