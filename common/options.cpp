/*
 * Turns the command-line arguments into Options: words that do not start with "--" are joined with
 * spaces into commandLine, --help sets a flag, and every other "--name value" or "--name=value"
 * option is parsed by Apply into a CaptureSettings. Only the first error is kept, and parsing
 * carries on after it. The settings become options.capture only when --capture gave a folder, and
 * after the loop the seconds range and the frame-number range are checked not to be mixed.
 * WantsDialog and ShaderCap read the joined words; the two help texts share the option list
 * SharedHelp builds.
 */
#include "common/options.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// from_chars must consume the whole string and the result must be finite: "30" passes, "30fps"
// stops early, an out-of-range value reports an error, and "inf" or "nan" parse but fail the
// finiteness test.
bool ParseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && std::isfinite(value);
}

// As ParseNumber without the finiteness test; a value too large for Integer reports
// result_out_of_range and fails, and a leading '-' parses only for signed types.
template <typename Integer> bool ParseInt(const std::string& text, Integer& value) {
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first lowercase 'x': "1280x720" gives 1280 and 720, "1280X720" fails; width
    // may already be written when the height part fails, and the caller reports the error either
    // way.
    const std::size_t x = text.find('x');
    return x != std::string::npos && ParseInt(text.substr(0, x), width) &&
           ParseInt(text.substr(x + 1), height);
}

// Applies one "--name value" option; the error text, empty when it is fine.
std::string Apply(const std::string& name, const std::string& value,
                  engine::CaptureSettings& capture) {
    if (name == "--capture") {
        capture.directory = value;
        // The directory is stored even when empty; the empty case returns an error and
        // ParseOptions then finds no folder.
        return value.empty() ? "--capture needs a folder" : "";
    }
    if (name == "--rate")
        return ParseNumber(value, capture.rate)
                   ? ""
                   : "--rate needs a number of frames per second, got '" + value + "'";
    if (name == "--size")
        return ParseSize(value, capture.width, capture.height)
                   ? ""
                   : "--size needs WIDTHxHEIGHT, got '" + value + "'";
    if (name == "--from")
        return ParseNumber(value, capture.from) ? "" : "--from needs seconds, got '" + value + "'";
    if (name == "--to")
        return ParseNumber(value, capture.to) ? "" : "--to needs seconds, got '" + value + "'";
    if (name == "--frames-from" || name == "--frames-to") {
        // One branch serves both names: the name picks which field the reference binds to.
        std::int64_t& frame = name == "--frames-from" ? capture.firstFrame : capture.endFrame;
        // "-1" parses but fails the sign test, so both options take only zero or more.
        return ParseInt(value, frame) && frame >= 0
                   ? ""
                   : name + " needs a frame number, got '" + value + "'";
    }
    if (name == "--music") {
        if (value != "off")
            return "--music takes only 'off', got '" + value + "'";
        capture.music = false;
        return "";
    }
    // Any name TakesValue accepts that none of the tests above matched is "--frames".
    if (value != "png")
        return "--frames takes only 'png', got '" + value + "'";
    capture.output = engine::CaptureSettings::Output::Png;
    return "";
}

// Lists every option that takes a value; ParseOptions reports names outside it as unknown.
bool TakesValue(const std::string& name) {
    for (const char* known : {"--capture", "--rate", "--size", "--from", "--to", "--frames",
                              "--frames-from", "--frames-to", "--music"})
        if (name == known)
            return true;
    return false;
}

} // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    // Without --to the capture ends where the show does (SetShowLength).
    engine::CaptureSettings capture;
    bool captureOption = false;
    bool seconds = false; // --from or --to given
    // Records only the first error, so a later failing option cannot hide the one hit first.
    auto fail = [&](const std::string& error) {
        if (options.error.empty())
            options.error = error;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // A word not beginning with "--" joins commandLine; an argument consumed as an option's
        // value is skipped by ++i and never joins it.
        if (word.rfind("--", 0) != 0) {
            options.commandLine += (options.commandLine.empty() ? "" : " ") + word;
            continue;
        }
        // Only an exact "--help"; "--help=x" splits to "--help", which takes no value, and is
        // reported as unknown.
        if (word == "--help") {
            options.help = true;
            continue;
        }
        // "--name value" or "--name=value".
        const std::size_t equals = word.find('=');
        // With no '=' equals is npos and substr takes the whole word.
        const std::string name = word.substr(0, equals);
        if (!TakesValue(name)) {
            fail("unknown option '" + name + "'");
            continue;
        }
        std::string value;
        if (equals != std::string::npos)
            value = word.substr(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else {
            fail(name + " needs a value");
            continue;
        }
        // Any valued option other than --capture counts, even one whose value failed to parse.
        captureOption = captureOption || name != "--capture";
        seconds = seconds || name == "--from" || name == "--to";
        // An empty string from Apply passes through fail without effect, since it only replaces an
        // empty error.
        fail(Apply(name, value, capture));
    }
    // A frame field counts as given when it is zero or more, so a negative value is treated as
    // unset here.
    if (seconds && (capture.firstFrame >= 0 || capture.endFrame >= 0))
        fail("--from and --to take seconds, --frames-from and --frames-to frames: use one pair");
    // A failed or missing --capture leaves directory empty, so capture stays unset, and its error
    // is kept only when nothing failed earlier.
    if (!capture.directory.empty())
        options.capture = capture;
    else if (captureOption)
        fail("--rate, --size, --from, --to, --frames and --music need --capture");
    return options;
}

// A substring test on the joined words, so "nodialog" counts anywhere in them.
bool WantsDialog(const std::string& commandLine) {
    return commandLine.find("nodialog") == std::string::npos;
}

std::optional<std::uint32_t> ShaderCap(const std::string& commandLine) {
    // Each match overwrites cap, so when several words appear the last entry in table order wins,
    // as the help text says; no match leaves nullopt.
    static const std::pair<const char*, std::uint32_t> caps[] = {
        {"ps0", 0xFFFF0000},  {"ps11", 0xFFFF0101}, {"ps12", 0xFFFF0102}, {"ps13", 0xFFFF0103},
        {"ps14", 0xFFFF0104}, {"ps20", 0xFFFF0200}, {"ps30", 0xFFFF0300}};
    std::optional<std::uint32_t> cap;
    for (const auto& [option, version] : caps)
        if (commandLine.find(option) != std::string::npos)
            cap = version;
    return cap;
}

namespace {

// The words and options every program that plays a show takes, after the
// line that introduces the words; `end` says where a capture ends by default.
std::string SharedHelp(const std::string& wordsLine, const std::string& end) {
    // end fills in the default of --to, the only part that differs between the two programs.
    return wordsLine +
           "\n"
           "  nodialog            no settings dialog: full screen at the desktop's mode\n"
           "  ps0, ps11 ... ps30  the highest pixel-shader version effects may use\n"
           "                      (ps0: none; with several, the highest listed here wins)\n"
           "\n"
           "Options:\n"
           "  --help              show this text and exit\n"
           "  --capture DIR       render offline into DIR, as fast as it can draw: DIR/show.mp4\n"
           "                      with the music when ffmpeg is installed, else\n"
           "                      DIR/frame_000000.png ...; the music is not played;\n"
           "                      interrupted, it keeps DIR/show.partial.mp4 and fails\n"
           "  --rate N            frames per second of the capture (default 30)\n"
           "  --size WxH          size of the captured frames (default 1280x720)\n"
           "  --from S            frame k shows k/N seconds; the first frame is the first\n"
           "                      at or after S seconds (default 0)\n"
           "  --to S              frames are written while their time is below S\n"
           "                      (default " +
           end +
           ")\n"
           "  --frames-from K     the first frame by number, instead of --from\n"
           "  --frames-to K       the frame the capture stops before, instead of --to;\n"
           "                      frame files are named by their number in the whole show,\n"
           "                      so that captures of adjacent ranges join into it\n"
           "  --frames png        write PNG frames even when ffmpeg is installed\n"
           "  --music off         a video without the music, for segments joined later\n";
}

} // namespace

std::string HelpText() {
    return "Usage: game [nodialog] [ps0|ps11|ps12|ps13|ps14|ps20|ps30] [options]\n"
           "\n" +
           SharedHelp("Plays the demo. These words count wherever they appear on the command line:",
                      "125.2, the show's end");
}

std::string PlayerHelpText() {
    return "Usage: kovra-player SHOWDIR [nodialog] [ps0|ps11|ps12|ps13|ps14|ps20|ps30] [options]\n"
           "       kovra-player --new DIR\n"
           "\n"
           "Plays the show in the folder SHOWDIR, as its manifest SHOWDIR/show.lua says;\n"
           "--new DIR writes a starter show into DIR (a new or empty folder).\n"
           "Paths on the command line are relative to the current folder; the log is\n"
           "SHOWDIR/data/log.html.\n"
           "\n" +
           SharedHelp("These words count wherever they appear after SHOWDIR:", "the show's length");
}
