#include "importer/gltfAnimation.h"

#include "importer/curveFit.h"
#include "importer/gltfAccessor.h"
#include "importer/gltfAxes.h"

#include "tools/generators/showTime.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>

namespace kovra::importer {

namespace {

constexpr double kPi = std::numbers::pi;
// The longest animation taken: an hour of frames is sampled in moments,
// and a damaged time cannot ask for more.
constexpr double kLongestSeconds = 3600.0;
constexpr const char* kPaths[3] = {"translation", "rotation", "scale"};
constexpr const char* kChannels[9] = {"LocX", "LocY",   "LocZ",   "RotX",  "RotY",
                                      "RotZ", "ScaleX", "ScaleY", "ScaleZ"};

// A node's placement at a frame: location, rotation (radians) and scale.
using Frame = std::array<double, 9>;

// The angle plus whole turns that comes nearest `reference`.
double Near(double angle, double reference) {
    return angle + 2 * kPi * std::round((reference - angle) / (2 * kPi));
}

// Each rotation has two triples of angles, (x, y, z) and (x + pi, pi - y,
// z + pi), each up to whole turns: the one nearest the previous frame's
// keeps the curves from jumping where an angle passes a half turn or the
// pitch passes straight up.
void Continue(Frame& frame, const Frame& previous) {
    const std::array<double, 3> turned{frame[3] + kPi, kPi - frame[4], frame[5] + kPi};
    double straight = 0.0, other = 0.0;
    std::array<double, 3> a{}, b{};
    for (int i = 0; i < 3; ++i) {
        a[i] = Near(frame[3 + i], previous[3 + i]);
        b[i] = Near(turned[i], previous[3 + i]);
        straight += std::abs(a[i] - previous[3 + i]);
        other += std::abs(b[i] - previous[3 + i]);
    }
    for (int i = 0; i < 3; ++i)
        frame[3 + i] = straight <= other ? a[i] : b[i];
}

std::vector<double> Numbers(const std::vector<double>& v, std::size_t size, double fallback) {
    return v.size() == size ? v : std::vector<double>(size, fallback);
}

} // namespace

double AnimationSeconds(const tinygltf::Model& model, const std::string& source) {
    double seconds = 0.0;
    for (const tinygltf::Animation& animation : model.animations)
        for (const tinygltf::AnimationSampler& sampler : animation.samplers) {
            const AccessorView input(model, sampler.input,
                                     source + ": animation \"" + animation.name + "\" input");
            for (std::size_t i = 0; i < input.Count(); ++i) {
                const double t = input.Number(i, 0);
                if (!(t <= kLongestSeconds))
                    throw std::runtime_error(source + ": animation \"" + animation.name +
                                             "\" has a key time that is not a number of "
                                             "seconds up to an hour");
                seconds = std::max(seconds, t);
            }
        }
    return seconds;
}

NodeAnimation::NodeAnimation(const tinygltf::Model& model, const std::string& source,
                             const std::function<void(const std::string&)>& warn)
    : mModel(model) {
    AnimationSeconds(model, source); // every sampler's times within an hour
    std::set<int> joints;
    for (const tinygltf::Skin& skin : model.skins)
        joints.insert(skin.joints.begin(), skin.joints.end());
    std::set<int> weighted;
    for (const tinygltf::Animation& animation : model.animations)
        for (std::size_t c = 0; c < animation.channels.size(); ++c) {
            const tinygltf::AnimationChannel& channel = animation.channels[c];
            const std::string what =
                source + ": animation \"" + animation.name + "\" channel " + std::to_string(c);
            const int node = channel.target_node;
            if (node < 0 || node >= static_cast<int>(model.nodes.size()))
                throw std::runtime_error(what + " targets no node");
            if (channel.sampler < 0 ||
                channel.sampler >= static_cast<int>(animation.samplers.size()))
                throw std::runtime_error(what + " names no sampler");
            const std::string& name = model.nodes[node].name;
            if (channel.target_path == "weights") {
                if (weighted.insert(node).second)
                    warn("node \"" + name + "\": its morph weights animation is not imported");
                continue;
            }
            const auto path = std::find(std::begin(kPaths), std::end(kPaths), channel.target_path);
            if (path == std::end(kPaths))
                throw std::runtime_error(what + " has an unknown path \"" + channel.target_path +
                                         "\"");
            if (joints.count(node))
                continue;
            if (model.nodes[node].matrix.size() == 16)
                throw std::runtime_error(what + ": node \"" + name +
                                         "\" is animated but placed by a matrix");
            const auto index = static_cast<std::size_t>(path - std::begin(kPaths));
            if (mNodes[node][index])
                warn("node \"" + name + "\": its " + channel.target_path +
                     " is animated twice; animation \"" + animation.name + "\" is imported");
            mNodes[node][index] = ReadSampler(model, animation.samplers[channel.sampler],
                                              index == 1 ? 4 : 3, what + " sampler");
        }
}

std::vector<tools::SceneCurve> NodeAnimation::Curves(int index, bool underCamera) const {
    const auto found = mNodes.find(index);
    if (found == mNodes.end())
        return {};
    const Channels& channels = found->second;
    const tinygltf::Node& node = mModel.nodes[index];
    const std::vector<double> rest[3] = {
        Numbers(node.translation, 3, 0.0),
        node.rotation.size() == 4 ? node.rotation : std::vector<double>{0.0, 0.0, 0.0, 1.0},
        Numbers(node.scale, 3, 1.0)};
    // The engine's view follows its camera object one frame late: a
    // camera's curves run a frame ahead, so that show time t still shows
    // the glTF camera at time t.
    const double lead = node.camera >= 0 ? 1.0 : 0.0;
    double seconds = 0.0;
    std::vector<double> keyFrames;
    for (const auto& channel : channels)
        if (channel)
            for (const double t : channel->times) {
                seconds = std::max(seconds, t);
                keyFrames.push_back(std::max(0.0, t * tools::kFramesPerSecond - lead));
            }

    // The placement in the engine's axes, angles as they come.
    const auto place = [&](double frame) {
        std::vector<double> trs[3];
        for (int i = 0; i < 3; ++i)
            trs[i] = channels[i]
                         ? SampleAt(*channels[i], (frame + lead) / tools::kFramesPerSecond, i == 1)
                         : rest[i];
        const Placement p = EnginePlacement({trs[0][0], trs[0][1], trs[0][2]},
                                            {trs[1][0], trs[1][1], trs[1][2], trs[1][3]},
                                            {trs[2][0], trs[2][1], trs[2][2]});
        Frame f{};
        for (int i = 0; i < 3; ++i) {
            f[i] = p.location[i];
            f[3 + i] = p.rotation[i];
            f[6 + i] = p.scale[i];
        }
        return f;
    };
    const auto frames = static_cast<std::size_t>(
        std::max(0.0, std::ceil(seconds * tools::kFramesPerSecond - 1e-6)) + 1);
    // Sparse keys, set by hand, mark where the curves bend; keys about every
    // frame, as exporters sample, are no guide: the fit starts from the ends.
    if (keyFrames.size() > frames / 4)
        keyFrames.clear();
    std::vector<Frame> sampled{place(0.0)};
    for (std::size_t f = 1; f < frames; ++f) {
        sampled.push_back(place(static_cast<double>(f)));
        Continue(sampled.back(), sampled[f - 1]);
    }
    // Between frames, the angles nearest the closest frame's.
    const auto between = [&](double frame) {
        Frame f = place(frame);
        const double nearest = std::clamp(std::round(frame), 0.0, static_cast<double>(frames - 1));
        Continue(f, sampled[static_cast<std::size_t>(nearest)]);
        return f;
    };
    // The scene file's units: tens of degrees, and z turned round below a
    // camera as the loader turns it back.
    const auto unit = [&](int channel) {
        return channel >= 3 && channel < 6 ? 18.0 / kPi
                                           : (channel == 2 && underCamera ? -1.0 : 1.0);
    };

    bool scaled = false;
    for (const Frame& f : sampled)
        scaled = scaled || f[6] != 1.0 || f[7] != 1.0 || f[8] != 1.0;
    std::vector<tools::SceneCurve> curves;
    for (int c = 0; c < (scaled ? 9 : 6); ++c) {
        std::vector<double> values;
        for (const Frame& f : sampled)
            values.push_back(f[c] * unit(c));
        curves.push_back(FitCurve(
            kChannels[c], values, [&](double frame) { return between(frame)[c] * unit(c); },
            keyFrames));
    }
    return curves;
}

} // namespace kovra::importer
