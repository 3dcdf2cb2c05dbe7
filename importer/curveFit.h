#pragma once

#include "tools/generators/sceneCurve.h"

#include <functional>
#include <string>
#include <vector>

namespace kovra::importer {

// The scene file's curve of one channel sampled at every show frame:
// `values[f]` at frame f (show time f / 25 s, curve frame f + 1), `at` the
// channel at any frame in between, which gives the keys their slopes, and
// `tryFrames` where keys are likely to be needed (the glTF keys). Bezier
// keys where at most half as many as frames reproduce every frame's value
// (see kTolerance), else a linear key at every frame.
tools::SceneCurve FitCurve(const std::string& channel, const std::vector<double>& values,
                           const std::function<double(double)>& at, std::vector<double> tryFrames);

} // namespace kovra::importer
