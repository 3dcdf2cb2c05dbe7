#include "importer/curveFit.h"

#include "tools/generators/showTime.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kovra::importer {

namespace {

// Every frame's value is kept within 0.1 % of the channel's range (its
// largest minus its smallest value); a range under a hundredth of a unit
// (metre, ten degrees, scale factor) counts as that hundredth, so that the
// rounding noise of a still channel asks for no keys.
constexpr double kTolerance = 0.001;
constexpr double kSmallestRange = 0.01;
// Frames either side of a key from which its slopes are taken. One-sided,
// so that a key where LINEAR or STEP keys bend keeps both of its slopes.
constexpr double kSlopeStep = 0.05;

// A key of the curve: its frame, value and slopes (per frame) either side.
struct Knot {
    double frame;
    double value;
    double left;
    double right;
};

float CurveTime(double frame) {
    return tools::CurveFrame(static_cast<float>(frame / tools::kFramesPerSecond));
}

// The handles sit a third of the way to the neighbouring keys, so that the
// player's linear time fraction moves along the curve at the keys' pace.
tools::CurveKey Key(const Knot& k, double before, double after) {
    tools::CurveKey key;
    key.time = CurveTime(k.frame);
    key.value = static_cast<float>(k.value);
    key.leftX = CurveTime(k.frame - before / 3.0);
    key.leftY = static_cast<float>(k.value - k.left * before / 3.0);
    key.rightX = CurveTime(k.frame + after / 3.0);
    key.rightY = static_cast<float>(k.value + k.right * after / 3.0);
    return key;
}

class Fit {
public:
    Fit(const std::vector<double>& values, const std::function<double(double)>& at)
        : mValues(values), mAt(at), mLast(static_cast<double>(values.size() - 1)) {}

    Knot At(double frame) const {
        const double whole = std::round(frame);
        const double v = whole == frame ? mValues[static_cast<std::size_t>(whole)] : mAt(frame);
        const double h = kSlopeStep;
        Knot k{frame, v, (3 * v - 4 * mAt(frame - h) + mAt(frame - 2 * h)) / (2 * h),
               (-3 * v + 4 * mAt(frame + h) - mAt(frame + 2 * h)) / (2 * h)};
        if (frame <= 0.0)
            k.left = k.right;
        if (frame >= mLast)
            k.right = k.left;
        return k;
    }

    // The frame between the keys where the curve the engine plays strays
    // furthest from the values, and how far; none (-1) when no frame lies
    // between them.
    std::pair<double, double> Worst(const Knot& a, const Knot& b) const {
        const double span = b.frame - a.frame;
        tools::SceneCurve curve;
        curve.keys = {Key(a, span, span), Key(b, span, span)};
        std::pair<double, double> worst{-1.0, 0.0};
        for (double f = std::floor(a.frame) + 1.0; f < b.frame; ++f) {
            const double error = std::abs(tools::CurveValue(curve, CurveTime(f)) -
                                          mValues[static_cast<std::size_t>(f)]);
            if (error > worst.second)
                worst = {f, error};
        }
        return worst;
    }

private:
    const std::vector<double>& mValues;
    const std::function<double(double)>& mAt;
    double mLast;
};

tools::SceneCurve Sampled(const std::string& channel, const std::vector<double>& values) {
    tools::SceneCurve curve;
    curve.channel = channel;
    curve.interpolation = "Linear";
    for (std::size_t f = 0; f < values.size(); ++f) {
        const float t = CurveTime(static_cast<double>(f));
        const auto v = static_cast<float>(values[f]);
        curve.keys.push_back({t, v, t, v, t, v});
    }
    return curve;
}

} // namespace

tools::SceneCurve FitCurve(const std::string& channel, const std::vector<double>& values,
                           const std::function<double(double)>& at, std::vector<double> tryFrames) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double tolerance = kTolerance * std::max(*high - *low, kSmallestRange);
    if (*high - *low <= tolerance)
        return tools::HoldCurve(channel, static_cast<float>(values.front()));

    const double last = static_cast<double>(values.size() - 1);
    // Keys a rounding error off a frame go on the frame, where a key of the
    // fit may fall too; two keys at one time would leave the player no span.
    for (double& f : tryFrames)
        if (std::abs(f - std::round(f)) < 1e-3)
            f = std::round(f);
    tryFrames.push_back(last);
    std::sort(tryFrames.begin(), tryFrames.end());
    const Fit fit(values, at);
    // Left to right: the next key waits on a stack, and a span that strays
    // too far gets a key at its worst frame, which then waits on top.
    std::vector<Knot> keys{fit.At(0.0)};
    std::vector<Knot> waiting;
    for (auto f = tryFrames.rbegin(); f != tryFrames.rend(); ++f)
        if (*f > 1e-3 && *f <= last && (waiting.empty() || waiting.back().frame - *f > 1e-3))
            waiting.push_back(fit.At(*f));
    // Keys at more than half the frames are no gain over a key at each.
    while (!waiting.empty() && 2 * (keys.size() + waiting.size()) <= values.size()) {
        const auto [frame, error] = fit.Worst(keys.back(), waiting.back());
        if (error > tolerance) {
            waiting.push_back(fit.At(frame));
        } else {
            keys.push_back(waiting.back());
            waiting.pop_back();
        }
    }
    if (!waiting.empty())
        return Sampled(channel, values);

    tools::SceneCurve curve;
    curve.channel = channel;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const double before = i > 0 ? keys[i].frame - keys[i - 1].frame : 1.0;
        const double after = i + 1 < keys.size() ? keys[i + 1].frame - keys[i].frame : before;
        curve.keys.push_back(Key(keys[i], i > 0 ? before : after, after));
    }
    // The whole curve as the engine plays it, in single precision.
    for (std::size_t f = 0; f < values.size(); ++f)
        if (std::abs(tools::CurveValue(curve, CurveTime(static_cast<double>(f))) - values[f]) >
            tolerance)
            return Sampled(channel, values);
    return curve;
}

} // namespace kovra::importer
