// scripts/farm.sh run as a show maker runs it: segments rendered by GNU
// parallel, or by a Slurm of one node, join into what one capture makes.
#include "support/programRun.h"
#include "support/scratchDir.h"
#include "support/showData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace kovra::test;
namespace fs = std::filesystem;

namespace {

const std::string kFarm = KOVRA_SOURCE_DIR "/scripts/farm.sh";
const std::string kWithSlurm = KOVRA_SOURCE_DIR "/tests/farm/withSlurm.sh";
// 15 frames from 10 s on: three segments of five.
const std::string kRange = "--rate 5 --size 160x90 --from 10 --to 13";
const std::string kFarmRange = "--build " KOVRA_BUILD_DIR " --segments 3 " + kRange;

// What a command writes on its standard output.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// One line per stream, as ffprobe counts it by decoding: "video,3.000000,15".
std::string Streams(const std::string& video) {
    return Output("ffprobe -v error -count_frames -show_entries "
                  "stream=codec_type,duration,nb_read_frames -of csv=p=0 " +
                  video);
}

std::string Capture(const std::string& folder, const std::string& output) {
    const Outcome single =
        RunProgram(KOVRA_GAME, "nodialog --capture " + folder + " " + kRange + " " + output);
    return single.status == 0 ? "" : single.err;
}

bool SameFiles(const fs::path& a, const fs::path& b) {
    return fs::exists(a) && ReadFile(a) == ReadFile(b);
}

class FarmTest : public testing::Test {
protected:
    void SetUp() override { LinkShowData(); }
    ScratchDir mDir{false};
};

TEST_F(FarmTest, ThreeLocalJobsJoinIntoWhatOneCaptureMakes) {
    ASSERT_EQ(Capture("single", ""), "");
    const Outcome farm = RunProgram(kFarm, kFarmRange + " -j 3 --out farm");
    ASSERT_EQ(farm.status, 0) << farm.err;
    EXPECT_NE(farm.out.find("The show is in " + fs::absolute("farm/show.mp4").string() +
                            " (15 frames, 3 segments)"),
              std::string::npos)
        << farm.out;
    // The same frames over the same time, and the music once, as long as
    // they are (a single capture's runs over by the encoder's last packet).
    EXPECT_EQ(Streams("single/show.mp4").substr(0, 19), "video,3.000000,15\na");
    EXPECT_EQ(Streams("farm/show.mp4"), "video,3.000000,15\naudio,3.000000,130\n");
    EXPECT_EQ(Streams("farm/segments/001/show.mp4"), "video,1.000000,5\n");
    // Each segment opens on a keyframe: the join copies it as it is.
    EXPECT_EQ(Output("ffprobe -v error -read_intervals %+#1 -select_streams v -show_entries "
                     "frame=key_frame -of default=nw=1:nk=1 farm/segments/001/show.mp4"),
              "1\n");
    // Each segment starts its own group of pictures, so its frames are
    // encoded apart from those before the cut and not bit for bit alike;
    // a frame missing, doubled or out of place would fall far below this.
    const std::string psnr =
        Output("ffmpeg -hide_banner -i farm/show.mp4 -i single/show.mp4 -lavfi psnr -f null - 2>&1 "
               "| sed -n 's/.* min:\\([0-9.]*\\).*/\\1/p'");
    EXPECT_GT(std::atof(psnr.c_str()), 38.0) << psnr;

    // As PNG frames, the segments are the single capture's, byte for byte.
    ASSERT_EQ(Capture("single", "--frames png"), "");
    const Outcome png = RunProgram(kFarm, kFarmRange + " -j 3 --out farm --frames png");
    ASSERT_EQ(png.status, 0) << png.err;
    int frames = 0;
    for (const auto& entry : fs::directory_iterator("single"))
        if (entry.path().extension() == ".png") {
            ++frames;
            EXPECT_TRUE(SameFiles("farm/frames" / entry.path().filename(), entry.path()))
                << entry.path();
        }
    EXPECT_EQ(frames, 15);
}

TEST_F(FarmTest, AFailedSegmentIsTriedTwiceNamedAndNotJoinedAndARerunRedoesOnlyWhatIsMissing) {
    // A file where segment 1's folder belongs fails its capture every time.
    fs::create_directories("farm/segments");
    WriteFile("farm/segments/001", "in the way");
    const Outcome failed = RunProgram(kFarm, kFarmRange + " -j 3 --out farm");
    EXPECT_EQ(failed.status, 1);
    const std::string segment = "Segment 1 (frames 55 to 59) ";
    const std::string why =
        "Could not create capture folder " + fs::absolute("farm/segments/001").string();
    EXPECT_NE(failed.err.find(segment + "failed, trying once more: "), std::string::npos)
        << failed.err;
    EXPECT_NE(failed.err.find(segment + "failed twice: "), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("Not joined: segment 1 (frames 55 to 59) has 0 of 5 frames in " +
                              fs::absolute("farm/segments/001").string()),
              std::string::npos)
        << failed.err;
    EXPECT_NE(ReadFile("farm/logs/segment_001.log").find(why), std::string::npos);
    EXPECT_FALSE(fs::exists("farm/show.mp4"));

    // Segment 2 cut short: the rerun redoes it and segment 1, keeps segment 0.
    fs::remove("farm/segments/001");
    ASSERT_EQ(std::system("ffmpeg -loglevel error -i farm/segments/002/show.mp4 -frames:v 3 "
                          "-c copy farm/short.mp4 && mv farm/short.mp4 farm/segments/002/show.mp4"),
              0);
    const auto kept = fs::last_write_time("farm/segments/000/show.mp4");
    const Outcome rerun = RunProgram(kFarm, kFarmRange + " -j 3 --out farm");
    ASSERT_EQ(rerun.status, 0) << rerun.err;
    EXPECT_NE(rerun.out.find("Segment 0 is complete: skipped"), std::string::npos) << rerun.out;
    EXPECT_EQ(rerun.out.find("Segment 2 is complete"), std::string::npos) << rerun.out;
    EXPECT_EQ(fs::last_write_time("farm/segments/000/show.mp4"), kept);
    EXPECT_EQ(Streams("farm/show.mp4"), "video,3.000000,15\naudio,3.000000,130\n");
}

TEST_F(FarmTest, ASlurmArrayJobOfThreeTasksJoinsIntoTheShow) {
    if (Output("for p in slurmctld slurmd munged sbatch; do command -v $p; done | wc -l") != "4\n")
        GTEST_SKIP() << "Slurm is not installed (./scripts/deps.sh --test installs it)";
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting slurmctld and slurmd for the test needs root";
    const Outcome farm = RunProgram(kWithSlurm, mDir.Path().string() + "/slurm " + kFarm + " " +
                                                    kFarmRange + " --out farm --slurm --submit");
    ASSERT_EQ(farm.status, 0) << farm.err << ReadFile("slurm/slurmctld.log");
    EXPECT_NE(farm.out.find("Submitting 3 segments to Slurm"), std::string::npos) << farm.out;
    EXPECT_NE(ReadFile("farm/farm.sbatch").find("#SBATCH --array=0,1,2\n"), std::string::npos);
    for (const char* task : {"0", "1", "2"})
        EXPECT_NE(ReadFile("farm/logs/slurm_" + std::string(task) + ".out")
                      .find("Segment " + std::string(task) + " (frames "),
                  std::string::npos)
            << task;
    EXPECT_EQ(Streams("farm/show.mp4"), "video,3.000000,15\naudio,3.000000,130\n");
}

} // namespace
