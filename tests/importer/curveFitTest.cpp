// Channels sampled at every frame fitted with as few keys as reproduce each
// frame within 0.1 % of the channel's range, checked through the curve
// evaluation the show's own generators use.
#include "importer/curveFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct Channel {
    const char* name;
    std::function<double(double)> at; // by frame
    int frames;
    std::vector<double> tryFrames;
    std::string interpolation;
    std::size_t keys; // at most
};

void PrintTo(const Channel& c, std::ostream* out) {
    *out << c.name;
}

class CurveFitTest : public testing::TestWithParam<Channel> {};

TEST_P(CurveFitTest, ReproducesEveryFrameWithFewKeys) {
    const Channel& c = GetParam();
    std::vector<double> values;
    for (int f = 0; f <= c.frames; ++f)
        values.push_back(c.at(f));
    const auto curve = kovra::importer::FitCurve("LocX", values, c.at, c.tryFrames);
    EXPECT_EQ(curve.interpolation, c.interpolation);
    EXPECT_LE(curve.keys.size(), c.keys);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    for (int f = 0; f <= c.frames + 5; ++f)
        EXPECT_NEAR(kovra::tools::CurveValue(curve, f + 1.0f), values[std::min(f, c.frames)],
                    0.001 * std::max(*high - *low, 0.01))
            << "frame " << f;
}

INSTANTIATE_TEST_SUITE_P(
    Channels, CurveFitTest,
    testing::Values(
        Channel{"Still", [](double) { return 3.0; }, 40, {}, "Constant", 1},
        // Bends at the keys given, between frames too.
        Channel{
            "BentAtTheKeys", [](double f) { return std::abs(f - 12.5); }, 40, {12.5}, "Bezier", 3},
        // A step between frames 24 and 25: a key either side.
        Channel{"Step", [](double f) { return f < 24.5 ? 0.0 : 1.0; }, 40, {}, "Bezier", 4},
        Channel{"Wave", [](double f) { return std::sin(f * 0.3); }, 100, {}, "Bezier", 40},
        // Keys at over half the frames: every frame's value, linear.
        Channel{"Alternating",
                [](double f) { return std::fmod(std::floor(f), 2.0); },
                30,
                {},
                "Linear",
                31}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
