/*
 * Converts one skinned glTF node into engine bones and a bone animation sampled a frame at a time,
 * and puts skin weights on its primitives' meshes. The constructor checks the skin and reads the
 * animation channels of every node whose placement reaches a joint or the mesh's node. It derives
 * each bone's bind placement from the inverse bind matrices, then poses every joint frame by
 * frame, seen from the mesh's object and relative to the bone's bind placement. Channels that move
 * become curves in mAnimation. Apply then reads a primitive's JOINTS_n and WEIGHTS_n and keeps
 * each vertex's four strongest influences through StrongestInfluences.
 */
#include "importer/gltfSkin.h"

#include "importer/gltfAccessor.h"
#include "importer/gltfAxes.h"
#include "importer/gltfMatrix.h"
#include "importer/gltfSampler.h"

#include "tools/generators/engineFiles.h"
#include "tools/generators/showTime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

namespace kovra::importer {

namespace {

// The skinned effect's "boneMatrices" array (importer/templates/skinnedLit.fx).
constexpr std::size_t kEffectBones = 64;
// A pose whose columns stretch by more than this is scaled, which bones
// cannot carry.
constexpr double kScaleTolerance = 1e-3;
// Sampled a frame at a time, a longer animation would make files of
// gigabytes; it is taken for damage.
constexpr double kLongestSeconds = 600.0;
// The order matches the seven values stored per frame in channels.
constexpr const char* kChannels[7] = {"LocX", "LocY", "LocZ", "QuatW", "QuatX", "QuatY", "QuatZ"};

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// A node's animated translation, rotation and scale, where animated.
using Paths = std::array<std::optional<Sampler>, 3>;

// Every animation's channels on `nodes`, all of them played together.
std::map<int, Paths> ReadMotion(const tinygltf::Model& model, const std::set<int>& nodes) {
    std::map<int, Paths> motion;
    for (const tinygltf::Animation& animation : model.animations)
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            const std::string& path = channel.target_path;
            // translation maps to 0, rotation to 1 and any other path to 2, of which only "scale"
            // is kept, so weights channels are skipped.
            const int index = path == "translation" ? 0 : path == "rotation" ? 1 : 2;
            if (!nodes.contains(channel.target_node) || (index == 2 && path != "scale"))
                continue;
            const std::string what = "animation " + Quoted(animation.name) + " sampler " +
                                     std::to_string(channel.sampler);
            if (channel.sampler < 0 ||
                channel.sampler >= static_cast<int>(animation.samplers.size()))
                throw std::runtime_error(what + " is missing");
            // A rotation has width 4 and the others 3. A later channel on the same node and path
            // replaces an earlier one.
            motion[channel.target_node][index] =
                ReadSampler(model, animation.samplers[channel.sampler], index == 1 ? 4 : 3, what);
        }
    return motion;
}

template <std::size_t N>
std::array<double, N> Values(const std::vector<double>& v, std::array<double, N> fallback) {
    // Copies v over the fallback only when it holds exactly N numbers, so an absent or mis-sized
    // array leaves the default.
    if (v.size() == N)
        std::copy(v.begin(), v.end(), fallback.begin());
    return fallback;
}

// The node's local transform at `seconds`; without `paths`, at rest.
Matrix4 Local(const tinygltf::Node& node, const Paths* paths, double seconds) {
    // A node's matrix is used only at rest. With paths, the node is rebuilt from translation,
    // rotation and scale, each animated path replacing its rest value.
    if (!paths && node.matrix.size() == 16)
        return Values<16>(node.matrix, kIdentity);
    auto t = Values<3>(node.translation, {0, 0, 0});
    auto r = Values<4>(node.rotation, {0, 0, 0, 1});
    auto s = Values<3>(node.scale, {1, 1, 1});
    if (paths && (*paths)[0])
        t = Values<3>(SampleAt(*(*paths)[0], seconds, false), t);
    if (paths && (*paths)[1])
        r = Values<4>(SampleAt(*(*paths)[1], seconds, true), r);
    if (paths && (*paths)[2])
        s = Values<3>(SampleAt(*(*paths)[2], seconds, false), s);
    return TrsMatrix(t, r, s);
}

Matrix4 Inverse(const Matrix4& m, const std::string& what) {
    Matrix4 inverse;
    if (!AffineInverse(m, inverse))
        throw std::runtime_error(what + " cannot be inverted");
    return inverse;
}

// Bone names are read up to their first zero byte and must differ.
std::vector<std::string> BoneNames(const tinygltf::Model& model, const std::vector<int>& joints) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (std::size_t j = 0; j < joints.size(); ++j) {
        std::string name = model.nodes[joints[j]].name;
        // Zero bytes become '_', so no name is cut short.
        std::replace(name.begin(), name.end(), '\0', '_');
        if (name.empty())
            name = "Joint" + std::to_string(j);
        std::string unique = name;
        for (int n = 2; !taken.insert(unique).second; ++n)
            unique = name + "." + std::to_string(n);
        names.push_back(unique);
    }
    return names;
}

} // namespace

// All the work happens here: when construction returns, mBones and mAnimation are complete. Each
// failure throws one line naming the node.
Skin::Skin(const tinygltf::Model& model, int nodeIndex, const Warn& warn)
    : mModel(model), mWarn(warn) {
    const tinygltf::Node& node = model.nodes.at(nodeIndex);
    const std::string what = "node " + Quoted(node.name);
    const auto fail = [&](const std::string& text) {
        throw std::runtime_error(what + ": " + text);
    };
    if (node.skin >= static_cast<int>(model.skins.size()))
        fail("names no skin");
    const std::vector<int>& joints = model.skins[node.skin].joints;
    const std::size_t count = joints.size();
    if (count == 0)
        fail("its skin has no joints");
    // Maps a node index to its joint position; a node listed twice is refused.
    std::map<int, int> jointOf;
    for (std::size_t j = 0; j < count; ++j) {
        if (joints[j] < 0 || joints[j] >= static_cast<int>(model.nodes.size()))
            fail("joint " + std::to_string(j) + " of its skin names no node");
        if (!jointOf.emplace(joints[j], static_cast<int>(j)).second)
            fail("its skin lists node " + std::to_string(joints[j]) + " twice");
    }
    if (count > kEffectBones)
        warn(what + ": its skin has " + std::to_string(count) +
             " joints; the skinned effect moves the first " + std::to_string(kEffectBones));

    // parent[n] is the node listing n as a child, or -1 for a root. If a child is listed under two
    // nodes, the later one wins.
    std::vector<int> parent(model.nodes.size(), -1);
    for (std::size_t p = 0; p < model.nodes.size(); ++p)
        for (int child : model.nodes[p].children)
            if (child >= 0 && child < static_cast<int>(parent.size()))
                parent[child] = static_cast<int>(p);
    // The nodes whose placement reaches the joints or the mesh's object.
    std::set<int> placing;
    // Walks from n up to its root. A walk longer than the node count can only be going round a
    // loop.
    const auto addChain = [&](int n) {
        for (std::size_t depth = 0; n >= 0; n = parent[n], ++depth) {
            if (depth > model.nodes.size())
                fail("its skin's nodes hang in a loop");
            placing.insert(n);
        }
    };
    for (int n : joints)
        addChain(n);
    addChain(nodeIndex);
    const std::map<int, Paths> motion = ReadMotion(model, placing);
    // The scene keeps every skin's joints still, so the mesh's object moves
    // only as its other ancestors do.
    std::set<int> still;
    for (const tinygltf::Skin& skin : model.skins)
        still.insert(skin.joints.begin(), skin.joints.end());
    // Multiplies local transforms from n up to the root, with the parent on the left. With
    // jointsStill, every skin's joints stay at rest, matching how the scene places the mesh's
    // object.
    const auto world = [&](int n, double seconds, bool jointsStill) {
        Matrix4 m = kIdentity;
        for (; n >= 0; n = parent[n]) {
            const auto animated = motion.find(n);
            const bool moves = animated != motion.end() && !(jointsStill && still.contains(n));
            m = Product(Local(model.nodes[n], moves ? &animated->second : nullptr, seconds), m);
        }
        return m;
    };
    // Only joints and the mesh's own node follow the sampled bone curves; other children of an
    // animated joint are named in a warning.
    for (const auto& [joint, paths] : motion)
        if (jointOf.contains(joint))
            for (int child : model.nodes[joint].children)
                if (!jointOf.contains(child) && child != nodeIndex)
                    warn("node " + Quoted(model.nodes[child].name) + " hangs on the joint " +
                         Quoted(model.nodes[joint].name) + " but does not follow its animation");

    // Without an inverse bind matrices accessor, every joint's inverse bind stays the identity.
    std::vector<Matrix4> inverseBind(count, kIdentity);
    if (const int index = model.skins[node.skin].inverseBindMatrices; index >= 0) {
        const AccessorView view(model, index, what + ": its inverse bind matrices");
        if (view.ComponentType() != TINYGLTF_COMPONENT_TYPE_FLOAT || view.Components() != 16)
            fail("its inverse bind matrices must be 4x4 float matrices");
        if (view.Count() != count)
            fail("its skin has " + std::to_string(view.Count()) + " inverse bind matrices for " +
                 std::to_string(count) + " joints");
        for (std::size_t j = 0; j < count; ++j)
            for (std::size_t k = 0; k < 16; ++k)
                inverseBind[j][k] = view.Float(j, k);
    }

    const std::vector<std::string> names = BoneNames(model, joints);
    const std::string placement = what + ": a joint's placement";
    std::vector<int> boneParent(count, -1);
    std::vector<Matrix4> bindWorld(count), bindLocalInverse(count);
    for (std::size_t j = 0; j < count; ++j) {
        // A bone's parent is the nearest ancestor that is a joint of this skin, passing over other
        // nodes; it stays -1 when there is none.
        for (int n = parent[joints[j]]; n >= 0 && boneParent[j] < 0; n = parent[n])
            if (const auto found = jointOf.find(n); found != jointOf.end())
                boneParent[j] = found->second;
        // The bind world placement is the inverse of the inverse bind matrix, passed through
        // RigidPart because bones hold only a turn and a shift.
        bindWorld[j] = RigidPart(Inverse(
            inverseBind[j], what + ": the inverse bind matrix of joint " + Quoted(names[j])));
    }
    for (std::size_t j = 0; j < count; ++j) {
        // A root bone's local placement is its world placement. A child's is its parent's inverse
        // times its own, e.g. parent at x 1 and child at x 3 give local x 2.
        const Matrix4 local =
            boneParent[j] < 0 ? bindWorld[j]
                              : Product(Inverse(bindWorld[boneParent[j]], placement), bindWorld[j]);
        bindLocalInverse[j] = Inverse(local, placement);
        // EngineBonePose gives q as x, y, z, w, and the bone takes w first.
        const BonePose pose = EngineBonePose(local);
        const auto& [t, q] = pose;
        mBones.push_back({names[j], boneParent[j] < 0 ? "" : names[boneParent[j]],
                          engine::math::Vector3f(static_cast<float>(t[0]), static_cast<float>(t[1]),
                                                 static_cast<float>(t[2])),
                          static_cast<float>(q[3]), static_cast<float>(q[0]),
                          static_cast<float>(q[1]), static_cast<float>(q[2])});
    }

    // Each bone's pose as the engine takes it, a turn and shift after its
    // bind placement, frame by frame: LocX ... QuatZ.
    double end = 0.0;
    // end is the latest key time over every animated path that reaches this skin.
    for (const auto& [n, paths] : motion)
        for (const std::optional<Sampler>& sampler : paths)
            if (sampler)
                end = std::max(end, sampler->times.back());
    if (end > kLongestSeconds) {
        char text[96];
        std::snprintf(text, sizeof text, "its skin's animation runs %g s, longer than the %g s",
                      end, kLongestSeconds);
        fail(std::string(text) + " the importer samples");
    }
    const auto frames =
        static_cast<std::size_t>(std::ceil(end * tools::kFramesPerSecond - 1e-6)) + 1;
    std::vector<std::array<std::vector<float>, 7>> channels(count);
    bool scaled = false;
    // objectInverse lives outside the loop, so a frame whose inverse fails keeps the previous
    // frame's, or the identity on frame 0.
    Matrix4 objectInverse = kIdentity;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double seconds = static_cast<double>(frame) / tools::kFramesPerSecond;
        // An object scaled to nothing shows nothing: its bones keep the pose.
        AffineInverse(world(nodeIndex, seconds, true), objectInverse);
        std::vector<Matrix4> poseWorld(count);
        for (std::size_t j = 0; j < count; ++j) {
            // glTF's joint matrix, seen from the object: it must be what the
            // bone's inverse bind and pose world matrices make together.
            const Matrix4 joint =
                Product(Product(objectInverse, world(joints[j], seconds, false)), inverseBind[j]);
            // One scaled frame anywhere is enough for the warning after the loop.
            scaled = scaled || !IsRigid(joint, kScaleTolerance);
            poseWorld[j] = RigidPart(Product(joint, bindWorld[j]));
        }
        for (std::size_t j = 0; j < count; ++j) {
            // Each pose is taken relative to the parent bone's pose, then to the bone's own bind
            // local placement. A bone at rest thus yields no shift and no turn.
            const Matrix4 local =
                boneParent[j] < 0
                    ? poseWorld[j]
                    : Product(Inverse(poseWorld[boneParent[j]], placement), poseWorld[j]);
            const BonePose pose = EngineBonePose(Product(bindLocalInverse[j], local));
            std::array<double, 4> q = pose.rotation;
            // q and -q turn alike; the curves stay on one side between keys.
            const std::vector<float>& w = channels[j][3];
            // channels[j][3..6] hold the previous frame's w, x, y, z. If the new q points the
            // other way (negative dot), it is flipped so linear keys do not swing through the long
            // way.
            if (!w.empty() && w.back() * q[3] + channels[j][4].back() * q[0] +
                                      channels[j][5].back() * q[1] + channels[j][6].back() * q[2] <
                                  0.0)
                for (double& c : q)
                    c = -c;
            const double values[7] = {pose.translation[0],
                                      pose.translation[1],
                                      pose.translation[2],
                                      q[3],
                                      q[0],
                                      q[1],
                                      q[2]};
            for (int c = 0; c < 7; ++c)
                channels[j][c].push_back(static_cast<float>(values[c]));
        }
    }
    if (scaled)
        warn(what + ": its skin scales joints against the mesh, which is not imported");

    // Each bone rests at its first pose; what moves from there gets a curve,
    // a key a frame from frame 1.
    tools::AnimFile file;
    // The file holds the bone count, a rest pose per bone, the count of curves, then each curve's
    // keys.
    file.U32(static_cast<std::uint32_t>(count));
    std::size_t curves = 0;
    std::vector<std::array<bool, 7>> moving(count);
    for (std::size_t j = 0; j < count; ++j) {
        const auto& c = channels[j];
        // Stored as w, x, y, z; the engine takes the conjugate.
        file.Rest(names[j], engine::math::Vector3f(c[0][0], c[1][0], c[2][0]), c[3][0], -c[4][0],
                  -c[5][0], -c[6][0]);
        for (int k = 0; k < 7; ++k) {
            // A channel moves when some frame differs from frame 0 by more than 1e-6. Adding the
            // bool counts it as 1.
            moving[j][k] = std::any_of(c[k].begin(), c[k].end(),
                                       [&](float v) { return std::abs(v - c[k][0]) > 1e-6f; });
            curves += moving[j][k];
        }
    }
    file.U32(static_cast<std::uint32_t>(curves));
    for (std::size_t j = 0; j < count; ++j)
        for (int k = 0; k < 7; ++k) {
            if (!moving[j][k])
                continue;
            // Each moving channel gets a key on every frame, frame 0 included.
            file.Curve(names[j], kChannels[k], "Linear", "Constant",
                       static_cast<std::uint32_t>(frames));
            for (std::size_t frame = 0; frame < frames; ++frame) {
                const float time =
                    tools::CurveFrame(static_cast<float>(frame) / tools::kFramesPerSecond);
                const float value = channels[j][k][frame];
                // All three time and value pairs of the key are the same point.
                file.Key(time, value, time, value, time, value);
            }
        }
    mAnimation = file.bytes;
}

// Reads JOINTS_0 with WEIGHTS_0, then set 1 and so on, until a set has neither attribute. Missing
// set 0 or a half-present set throws.
void Skin::Apply(const tinygltf::Primitive& primitive, tools::MeshModel& mesh,
                 const std::string& what) const {
    const std::size_t vertices = mesh.positions.size();
    std::vector<std::vector<std::pair<std::uint32_t, double>>> influences(vertices);
    for (int set = 0;; ++set) {
        const std::string jointsName = "JOINTS_" + std::to_string(set);
        const std::string weightsName = "WEIGHTS_" + std::to_string(set);
        const auto joints = primitive.attributes.find(jointsName);
        const auto weights = primitive.attributes.find(weightsName);
        if (joints == primitive.attributes.end() && weights == primitive.attributes.end()) {
            if (set == 0)
                throw std::runtime_error("has a skin but no JOINTS_0 and WEIGHTS_0");
            break;
        }
        if (joints == primitive.attributes.end() || weights == primitive.attributes.end())
            throw std::runtime_error("has one of " + jointsName + " and " + weightsName +
                                     " without the other");
        // The warning is given once, when the second set is found.
        if (set == 1)
            mWarn(what + "has more than four joints a vertex; the four strongest are kept");
        const AccessorView jointView(mModel, joints->second, jointsName);
        const int jointType = jointView.ComponentType();
        if (jointView.Components() != 4 || (jointType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                            jointType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT))
            throw std::runtime_error(jointsName + " must hold 4 unsigned bytes or shorts a vertex");
        const AccessorView weightView(mModel, weights->second, weightsName);
        const int weightType = weightView.ComponentType();
        if (weightView.Components() != 4 ||
            (weightType != TINYGLTF_COMPONENT_TYPE_FLOAT &&
             !(mModel.accessors[weights->second].normalized &&
               (weightType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                weightType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT))))
            throw std::runtime_error(weightsName + " must hold 4 floats or normalised unsigned " +
                                     "bytes or shorts a vertex");
        for (const AccessorView* view : {&jointView, &weightView})
            if (view->Count() != vertices)
                throw std::runtime_error((view == &jointView ? jointsName : weightsName) + " has " +
                                         std::to_string(view->Count()) + " elements for " +
                                         std::to_string(vertices) + " positions");
        for (std::size_t v = 0; v < vertices; ++v)
            for (std::size_t c = 0; c < 4; ++c) {
                // Joint numbers index this skin's joint list, so each one must be below the bone
                // count.
                const auto joint = static_cast<std::uint32_t>(jointView.Number(v, c));
                if (joint >= mBones.size())
                    throw std::runtime_error(jointsName + " names joint " + std::to_string(joint) +
                                             " of a skin of " + std::to_string(mBones.size()) +
                                             " joints");
                influences[v].emplace_back(joint, weightView.Number(v, c));
            }
    }
    // The mesh gets a copy of the bones, and its skin list is rebuilt a vertex at a time, in the
    // same order as positions.
    mesh.bones = mBones;
    mesh.skin.clear();
    for (const auto& vertex : influences) {
        tools::KvrSkin& skin = mesh.skin.emplace_back();
        for (const auto& [joint, weight] : StrongestInfluences(vertex))
            skin.emplace_back(mBones[joint].name, weight);
    }
}

// Sums each joint's weights, dropping zero, negative and non-finite ones, then keeps the four
// largest and divides them by their sum. Ties keep ascending joint order, because the map iterates
// by joint and stable_sort preserves it. For example, weights 0.4, 0.3, 0.2, 0.05, 0.05 on joints
// 0 to 4 keep joints 0 to 3 as 0.421, 0.316, 0.211, 0.053.
std::vector<std::pair<std::uint32_t, float>>
StrongestInfluences(const std::vector<std::pair<std::uint32_t, double>>& influences) {
    std::map<std::uint32_t, double> byJoint;
    for (const auto& [joint, weight] : influences)
        if (weight > 0.0 && std::isfinite(weight))
            byJoint[joint] += weight;
    std::vector<std::pair<std::uint32_t, double>> strongest(byJoint.begin(), byJoint.end());
    std::stable_sort(strongest.begin(), strongest.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    strongest.resize(std::min<std::size_t>(strongest.size(), 4));
    // When every weight is dropped, nothing is kept and the division never runs, so the vertex
    // gets no influences.
    double sum = 0.0;
    for (const auto& influence : strongest)
        sum += influence.second;
    std::vector<std::pair<std::uint32_t, float>> kept;
    for (const auto& [joint, weight] : strongest)
        kept.emplace_back(joint, static_cast<float>(weight / sum));
    return kept;
}

} // namespace kovra::importer
