// The program's command line: the classic substring options and the
// "--" options of help and offline capture.
#include "common/options.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// ShaderCap looks for the words in a fixed order and keeps the last one found, not the last one
// written: "ps30 ps11" gives the ps30 value. Words are found as substrings, so "xxps14yy" still
// counts.
TEST(ShaderCap, TheLastMatchInTheFixedOrderWins) {
    EXPECT_EQ(ShaderCap("ps30 ps11"), 0xFFFF0300u); // not the later word
    EXPECT_EQ(ShaderCap("ps11ps20"), 0xFFFF0200u);
    EXPECT_EQ(ShaderCap("ps0"), 0xFFFF0000u);
    EXPECT_EQ(ShaderCap("xxps14yy"), 0xFFFF0104u);
    EXPECT_EQ(ShaderCap("ps13 ps12"), 0xFFFF0103u);
    // Matching is case-sensitive, so "PS20" matches nothing here and the result is empty.
    EXPECT_EQ(ShaderCap("nodialog ps2 PS20"), std::nullopt);
    // WantsDialog is false whenever "nodialog" appears anywhere; "no dialog" with a space does not
    // match, so the dialog stays wanted.
    EXPECT_FALSE(WantsDialog("xnodialogx"));
    EXPECT_TRUE(WantsDialog("no dialog"));
}

// Classic words are joined with single spaces into commandLine. No capture is set up unless
// --capture is given.
TEST(ParseOptions, ClassicWordsAndCaptureValuesStayApart) {
    const Options plain = ParseOptions({"nodialog", "ps20"});
    EXPECT_EQ(plain.commandLine, "nodialog ps20");
    EXPECT_FALSE(plain.capture);
    EXPECT_TRUE(plain.error.empty());

    // A folder named like an option does not turn into one.
    const Options options = ParseOptions({"nodialog", "--capture", "ps0", "ps30"});
    // "ps0" was taken as the value of --capture, so only the words not used as values reach
    // commandLine.
    EXPECT_EQ(options.commandLine, "nodialog ps30");
    ASSERT_TRUE(options.capture);
    EXPECT_EQ(options.capture->directory, "ps0");
    // Defaults when only --capture is given are 30 frames per second, 1280x720, and a start at 0
    // seconds.
    EXPECT_EQ(options.capture->rate, 30.0);
    EXPECT_EQ(options.capture->width, 1280);
    EXPECT_EQ(options.capture->height, 720);
    EXPECT_EQ(options.capture->from, 0.0);
    EXPECT_TRUE(std::isinf(options.capture->to)); // the show's length, set by the program
    EXPECT_EQ(options.capture->output, engine::CaptureSettings::Output::Automatic);

    // Values may follow as the next argument or after "=". Both forms are mixed here.
    const Options all = ParseOptions({"--capture=out", "--rate", "24", "--size", "64x36", "--from",
                                      "1.5", "--to=3", "--frames", "png"});
    EXPECT_TRUE(all.error.empty()) << all.error;
    ASSERT_TRUE(all.capture);
    EXPECT_EQ(all.capture->directory, "out");
    EXPECT_EQ(all.capture->rate, 24.0);
    EXPECT_EQ(all.capture->width, 64);
    EXPECT_EQ(all.capture->height, 36);
    EXPECT_EQ(all.capture->from, 1.5);
    EXPECT_EQ(all.capture->to, 3.0);
    EXPECT_EQ(all.capture->output, engine::CaptureSettings::Output::Png);
    // The frame bounds stay at -1 when only seconds were given.
    EXPECT_EQ(all.capture->firstFrame, -1);
    EXPECT_EQ(all.capture->endFrame, -1);

    const Options frames =
        ParseOptions({"--capture=out", "--frames-from", "440", "--frames-to=450"});
    EXPECT_TRUE(frames.error.empty()) << frames.error;
    ASSERT_TRUE(frames.capture);
    EXPECT_EQ(frames.capture->firstFrame, 440);
    EXPECT_EQ(frames.capture->endFrame, 450);
    // Music stays on unless "--music off" is given.
    EXPECT_TRUE(frames.capture->music);
    EXPECT_FALSE(ParseOptions({"--capture=out", "--music", "off"}).capture->music);
}

TEST(ParseOptions, MistakesAreNamedAndHelpWinsOverThem) {
    // Each case yields exactly one message, the one for its first mistake. Options that belong to
    // capture are refused without --capture. Seconds and frame bounds may not be mixed.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--help=1"}, "unknown option '--help'"},
        {{"--capture"}, "--capture needs a value"},
        {{"--capture="}, "--capture needs a folder"},
        {{"--capture", "d", "--rate", "fast"},
         "--rate needs a number of frames per second, got 'fast'"},
        {{"--capture", "d", "--rate", "30fps"},
         "--rate needs a number of frames per second, got '30fps'"},
        {{"--capture", "d", "--size", "1280"}, "--size needs WIDTHxHEIGHT, got '1280'"},
        {{"--capture", "d", "--size", "12x"}, "--size needs WIDTHxHEIGHT, got '12x'"},
        {{"--capture", "d", "--from", "inf"}, "--from needs seconds, got 'inf'"},
        {{"--capture", "d", "--to", ""}, "--to needs seconds, got ''"},
        {{"--capture", "d", "--frames", "jpg"}, "--frames takes only 'png', got 'jpg'"},
        {{"--capture", "d", "--frames-from", "-1"}, "--frames-from needs a frame number, got '-1'"},
        {{"--capture", "d", "--frames-to", "1.5"}, "--frames-to needs a frame number, got '1.5'"},
        {{"--capture", "d", "--from", "1", "--frames-to", "20"},
         "--from and --to take seconds, --frames-from and --frames-to frames: use one pair"},
        {{"--rate", "30"}, "--rate, --size, --from, --to, --frames and --music need --capture"},
        {{"--capture", "d", "--music", "loud"}, "--music takes only 'off', got 'loud'"},
        {{"--bogus", "--rate"}, "unknown option '--bogus'"}, // the first mistake
    };
    for (const auto& [arguments, error] : cases) {
        const Options options = ParseOptions(arguments);
        EXPECT_EQ(options.error, error) << arguments[0];
        // An error alone never sets help.
        EXPECT_FALSE(options.help);
    }
    // --help is honoured even after an earlier unknown option.
    const Options help = ParseOptions({"--bogus", "--help"});
    EXPECT_TRUE(help.help);
}

} // namespace
