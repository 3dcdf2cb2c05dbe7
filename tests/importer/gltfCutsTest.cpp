// The camera schedule made from the cuts a glTF scene's extras list.
#include "importer/gltfCuts.h"

#include "importer/gltfLoad.h"

#include <gtest/gtest.h>

namespace {

// One case: the JSON text spliced in as the scene's extras, the schedule text expected back as
// lines of a start frame and a show camera name, and every warning line the callback collects,
// each ended by a newline.
struct Cuts {
    const char* name;
    std::string extras; // the scene's extras, JSON
    std::string schedule;
    std::string warnings;
};

void PrintTo(const Cuts& c, std::ostream* out) {
    *out << c.name;
}

class GltfCutsTest : public testing::TestWithParam<Cuts> {};

TEST_P(GltfCutsTest, StartOnTheFirstCameraAndCutInFrameOrder) {
    // The extras are wrapped in a minimal glTF document and parsed, so they reach CameraSchedule
    // as tinygltf values, just as they would from a file.
    const tinygltf::Model model = kovra::importer::ParseGltf(
        R"({"asset": {"version": "2.0"}, "scenes": [{"extras": )" + GetParam().extras + "}]}",
        "cuts.gltf", ".");
    std::string warnings;
    // The map pairs each glTF camera name with its name in the show, so "Wide Shot" becomes
    // Wide_Shot, and Wide_Shot is the camera at frame 0. The expected schedules list cuts by
    // rising frame, whatever order the list or object gives them.
    const std::string schedule = kovra::importer::CameraSchedule(
        model.scenes.at(0).extras, {{"Wide Shot", "Wide_Shot"}, {"Close", "Close"}}, "Wide_Shot",
        [&](const std::string& line) { warnings += line + "\n"; });
    EXPECT_EQ(schedule, GetParam().schedule);
    EXPECT_EQ(warnings, GetParam().warnings);
}

const std::string kCutsWarning = "scene extras: kovra_cuts ";
// NotAPair expects this line once for each of its three entries: a fractional frame, the members
// swapped, and three members.
const std::string kNotAPair = kCutsWarning +
                              "holds a cut that is not a [frame, camera name] pair of a whole "
                              "frame and a name; it is skipped\n";

// BlendersProperty gives the cuts as an object keyed by frame strings, "100" before "48", and
// still expects frame order. UnknownCamera drops the Crane cut but keeps the Close one.
INSTANTIATE_TEST_SUITE_P(
    Extras, GltfCutsTest,
    testing::Values(
        Cuts{"None", "{}", "0 Wide_Shot\n", ""},
        Cuts{"Pairs", R"({"kovra_cuts": [[75, "Wide Shot"], [48, "Close"]]})",
             "0 Wide_Shot\n48 Close\n75 Wide_Shot\n", ""},
        Cuts{"BlendersProperty", R"({"kovra_cuts": {"100": "Wide Shot", "48": "Close"}})",
             "0 Wide_Shot\n48 Close\n100 Wide_Shot\n", ""},
        Cuts{"FromTheStart", R"({"kovra_cuts": [[0, "Close"]]})", "0 Close\n", ""},
        Cuts{"UnknownCamera", R"({"kovra_cuts": [[10, "Crane"], [20, "Close"]]})",
             "0 Wide_Shot\n20 Close\n",
             kCutsWarning + "names no camera \"Crane\" (frame 10); the cut is skipped\n"},
        Cuts{"NotAPair", R"({"kovra_cuts": [[10.5, "Close"], ["Close", 3], [1, 2, 3]]})",
             "0 Wide_Shot\n", kNotAPair + kNotAPair + kNotAPair},
        Cuts{"NotAList", R"({"kovra_cuts": "48 Close"})", "0 Wide_Shot\n",
             kCutsWarning + "is not a list of [frame, camera name] pairs; it is skipped\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
