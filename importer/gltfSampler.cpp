/*
 * Reads a glTF animation sampler into a flat Sampler and evaluates it at any time. ReadSampler
 * checks the interpolation name, the key times and the output count, then copies the output
 * numbers into values key after key. Each key holds `width` numbers, or three such groups for
 * CUBICSPLINE. SampleAt holds the end keys outside the time range. Inside it, it finds the
 * bracketing pair by binary search and blends by step, linear, slerp or cubic Hermite. Key turns a
 * key index and part into an offset, so both functions depend on the layout ReadSampler builds.
 */
#include "importer/gltfSampler.h"

#include "importer/gltfAccessor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kovra::importer {

namespace {

// Parts run in glTF order, so part 0 is the in-tangent of a cubic key and the only value
// otherwise. For example, a CUBICSPLINE rotation (width 4) at key 2, part 1, starts at (2 * 3 + 1)
// * 4 = 28.
std::vector<double> Key(const Sampler& s, std::size_t key, std::size_t part) {
    const std::size_t parts = s.interpolation == "CUBICSPLINE" ? 3 : 1;
    const auto at = s.values.begin() + static_cast<std::ptrdiff_t>((key * parts + part) * s.width);
    return {at, at + static_cast<std::ptrdiff_t>(s.width)};
}

void Normalise(std::vector<double>& q) {
    double length = 0.0;
    for (double c : q)
        length += c * c;
    length = std::sqrt(length);
    // A zero vector is left as it is instead of being divided by zero.
    if (length > 0.0)
        for (double& c : q)
            c /= length;
}

std::vector<double> Slerp(std::vector<double> a, std::vector<double> b, double u) {
    double dot = 0.0;
    for (std::size_t i = 0; i < 4; ++i)
        dot += a[i] * b[i];
    // q and -q are the same turn; flipping b when the dot product is negative makes the blend take
    // the shorter arc, e.g. a dot of -0.8 becomes 0.8.
    if (dot < 0.0) {
        for (double& c : b)
            c = -c;
        dot = -dot;
    }
    double wa = 1.0 - u, wb = u;
    // Nearly the same rotation: the sine below would be too small to divide by.
    if (dot < 0.9995) {
        // Here dot lies in [0, 0.9995), so angle lies between about 0.03 and pi/2 radians.
        const double angle = std::acos(dot);
        wa = std::sin((1.0 - u) * angle) / std::sin(angle);
        wb = std::sin(u * angle) / std::sin(angle);
    }
    for (std::size_t i = 0; i < 4; ++i)
        a[i] = wa * a[i] + wb * b[i];
    // The linear fallback weights do not keep unit length, so the result is rescaled.
    Normalise(a);
    return a;
}

} // namespace

Sampler ReadSampler(const tinygltf::Model& model, const tinygltf::AnimationSampler& sampler,
                    std::size_t width, const std::string& what) {
    Sampler s;
    // glTF's default interpolation when none is given is LINEAR.
    s.interpolation = sampler.interpolation.empty() ? "LINEAR" : sampler.interpolation;
    s.width = width;
    if (s.interpolation != "LINEAR" && s.interpolation != "STEP" &&
        s.interpolation != "CUBICSPLINE")
        throw std::runtime_error(what + ": unknown interpolation " + s.interpolation);
    const AccessorView input(model, sampler.input, what + " input");
    if (input.Components() != 1 || input.Count() == 0)
        throw std::runtime_error(what + " input must hold one time a key");
    for (std::size_t i = 0; i < input.Count(); ++i) {
        const double t = input.Number(i, 0);
        // Equal neighbouring times pass; only a non-finite time or a drop is refused.
        if (!std::isfinite(t) || (!s.times.empty() && t < s.times.back()))
            throw std::runtime_error(what + " input times must rise");
        s.times.push_back(t);
    }
    const AccessorView output(model, sampler.output, what + " output");
    const std::size_t parts = s.interpolation == "CUBICSPLINE" ? 3 : 1;
    if (output.Components() != width)
        throw std::runtime_error(what + " output must hold " + std::to_string(width) +
                                 " numbers a key");
    // CUBICSPLINE needs three output elements a key, so 10 keys ask for 30.
    if (output.Count() != s.times.size() * parts)
        throw std::runtime_error(what + " output has " + std::to_string(output.Count()) +
                                 " values for " + std::to_string(s.times.size()) + " keys");
    for (std::size_t i = 0; i < output.Count(); ++i)
        for (std::size_t c = 0; c < width; ++c) {
            const double v = output.Number(i, c);
            if (!std::isfinite(v))
                throw std::runtime_error(what + " output holds a value that is not a number");
            s.values.push_back(v);
        }
    return s;
}

std::vector<double> SampleAt(const Sampler& s, double seconds, bool quaternion) {
    const std::size_t last = s.times.size() - 1;
    const bool cubic = s.interpolation == "CUBICSPLINE";
    std::vector<double> value;
    // Part 1 is the value of a cubic key, and part 0 is the value of the other kinds.
    if (seconds <= s.times.front() || last == 0) {
        value = Key(s, 0, cubic ? 1 : 0);
    } else if (seconds >= s.times[last]) {
        value = Key(s, last, cubic ? 1 : 0);
    } else {
        // upper_bound finds the first time after seconds, and one back is k. For times {0, 1, 2}
        // and seconds 1.5, k is 1 and u is 0.5.
        const std::size_t k = static_cast<std::size_t>(
            std::upper_bound(s.times.begin(), s.times.end(), seconds) - s.times.begin() - 1);
        const double span = s.times[k + 1] - s.times[k];
        const double u = span > 0.0 ? (seconds - s.times[k]) / span : 0.0;
        if (s.interpolation == "STEP") {
            value = Key(s, k, 0);
        } else if (!cubic) {
            const std::vector<double> a = Key(s, k, 0), b = Key(s, k + 1, 0);
            // Slerp returns an already normalised value.
            if (quaternion)
                return Slerp(a, b, u);
            value = a;
            for (std::size_t i = 0; i < s.width; ++i)
                value[i] = a[i] + (b[i] - a[i]) * u;
        } else {
            // Hermite: the out-tangent of key k and in-tangent of k + 1,
            // both per second, scaled by the span.
            const std::vector<double> p0 = Key(s, k, 1), m0 = Key(s, k, 2);
            // Part 0 of key k + 1 is its in-tangent.
            const std::vector<double> p1 = Key(s, k + 1, 1), m1 = Key(s, k + 1, 0);
            const double u2 = u * u, u3 = u2 * u;
            value = p0;
            for (std::size_t i = 0; i < s.width; ++i)
                value[i] = (2 * u3 - 3 * u2 + 1) * p0[i] + (u3 - 2 * u2 + u) * span * m0[i] +
                           (-2 * u3 + 3 * u2) * p1[i] + (u3 - u2) * span * m1[i];
        }
    }
    // Cubic results and clamped keys are not unit length, so they are normalised here.
    if (quaternion)
        Normalise(value);
    return value;
}

} // namespace kovra::importer
