/*
 * Runs a show folder's scene as a ShowModule. Start works in order: it names the window, makes the
 * manifest's render targets, loads the scene through DemoLoader, then adds the emitters, reads the
 * camera schedule and collects the skinned meshes, and these last three all query the loaded
 * scene. Each Update poses the skinned meshes at the engine time, applies the camera cues that are
 * due at 25 frames a second, and quits on Escape or once the show's length is reached. Kill drops
 * the skins and destroys the loader.
 */
#include "player/showScene.h"

#include "engine/core/exception.h"
#include "engine/gfx/animationCamera.h"
#include "engine/gfx/demoLoader.h"
#include "engine/gfx/geometry.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/node.h"
#include "engine/wrapper/wrapper.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr const char* kSource = ".\\showScene.cpp";
constexpr int kEscape = 27;

// Names in a manifest are ASCII in practice; any other byte is kept as the
// character of the same number.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// Logs the failure as an error row and raises it with the engine's own
// reason appended.
[[noreturn]] void Fail(const std::string& text, const engine::core::Exception& cause) {
    engine::LogError(text, kSource, __LINE__);
    // The rethrown exception keeps the cause's function name, so it still points at where the
    // engine failed.
    throw engine::core::Exception(Wide(text) + L": " + cause.GetText(), cause.GetFunction());
}

} // namespace

ShowScene::ShowScene(engine::gfx::ShowManifest manifest) : mManifest(std::move(manifest)) {
    Name(L"ShowScene");
    Priority(200);
}

ShowScene::~ShowScene() {
    Kill();
}

void ShowScene::Start() {
    engine::SetWindowTitle(Wide(mManifest.title));
    for (const auto& target : mManifest.targets)
        engine::CreateRenderTarget(Wide(target.name), target.size);
    LoadScene();
    AddEmitters();
    ReadSchedule();
    FindSkins();
    mNextCue = 0;
    // Set only when every step above returns, because each failure throws before this line.
    mComplete = true;
}

void ShowScene::LoadScene() {
    try {
        mLoader = engine::gfx::DemoLoader::CreateInstance(Wide(mManifest.scene));
    } catch (const engine::core::Exception& e) {
        Fail("Cannot load the scene file " + mManifest.scene, e);
    }
    // Reached only when CreateInstance succeeded, since Fail never returns.
    engine::SetRootNode(mLoader->GetBaseNode());
}

void ShowScene::AddEmitters() {
    using Kind = engine::gfx::ShowEmitter::Kind;
    for (std::size_t i = 0; i < mManifest.emitters.size(); ++i) {
        const engine::gfx::ShowEmitter& emitter = mManifest.emitters[i];
        const std::shared_ptr<engine::gfx::Node> node = mLoader->GetNode(emitter.node);
        // A node that is missing aborts Start instead of skipping the emitter; emitters are
        // counted from 1 in the message.
        if (!node) {
            const std::string text = "Emitter " + std::to_string(i + 1) +
                                     " of the manifest: " + mManifest.scene + " has no node " +
                                     emitter.node;
            engine::LogError(text, kSource, __LINE__);
            throw engine::core::Exception(Wide(text), L"ShowScene");
        }
        // A copy, so the built effect goes into this emitter's info and not into the manifest.
        engine::gfx::PlaneEmitterInfo info = emitter.info;
        try {
            info.effect = engine::BuildEffect(emitter.effect);
        } catch (const engine::core::Exception& e) {
            Fail("Cannot build the effect " + emitter.effect, e);
        }
        // Plane and Curve kinds have their own calls; any other kind gets a plain particle
        // emitter.
        if (emitter.kind == Kind::Plane)
            engine::AddPlaneParticleEmitter(node.get(), info);
        else if (emitter.kind == Kind::Curve)
            engine::AddCurveEmitter(node.get(), info);
        else
            engine::AddParticleEmitter(node.get(), info);
    }
}

// Cues naming cameras the scene lacks are skipped with a warning each.
void ShowScene::ReadSchedule() {
    const auto cameras = mLoader->GetCameras();
    mCameraSchedule = KnownCameraCues(
        ReadCameraSchedule(mManifest.cameras),
        [&](const std::string& name) { return cameras->Cameras().contains(name); },
        [&](const CameraCue& cue) {
            engine::LogWarning("Camera schedule " + mManifest.cameras +
                                   ": the scene has no camera " + cue.name + " (frame " +
                                   std::to_string(cue.frame) + "); the cue is skipped",
                               kSource, __LINE__);
        });
    // An empty schedule only gets a warning; Update then has no cue to apply.
    if (mCameraSchedule.empty())
        engine::LogWarning("Camera schedule " + mManifest.cameras +
                               " holds no cue: the scene's first camera stays active",
                           kSource, __LINE__);
}

// Every mesh with a skeleton, once however many nodes draw it.
void ShowScene::FindSkins() {
    mSkins.clear();
    mSkinSeconds = 0.0f;
    // A depth-first walk with an explicit stack. Each spatial is expanded if it is a Node and is
    // checked separately as Geometry.
    std::vector<const engine::gfx::Spatial*> pending{mLoader->GetBaseNode().get()};
    while (!pending.empty()) {
        const engine::gfx::Spatial* spatial = pending.back();
        pending.pop_back();
        if (const auto* node = dynamic_cast<const engine::gfx::Node*>(spatial))
            for (const auto& child : node->Children())
                pending.push_back(child.get());
        const auto* geometry = dynamic_cast<const engine::gfx::Geometry*>(spatial);
        // Meshes are compared by pointer with a linear search, so a mesh that several nodes draw
        // is listed once and so is advanced only once per frame.
        if (geometry && geometry->GetMesh() && geometry->GetMesh()->GetBoneAnimation() &&
            std::find(mSkins.begin(), mSkins.end(), geometry->GetMesh()) == mSkins.end())
            mSkins.push_back(geometry->GetMesh());
    }
}

// Forward by the step, so that the curves move on from where they stand;
// after a seek backwards, from their start.
void ShowScene::PoseSkins() {
    // Example: with mSkinSeconds at 2.0 and now at 2.04, each curve advances by 0.04. After a seek
    // back to 1.0, each curve is reset and advanced by 1.0 from its start.
    const auto now = static_cast<float>(engine::GetTime());
    for (const auto& mesh : mSkins) {
        if (now < mSkinSeconds) {
            mesh->ResetAnimation();
            mesh->AdvanceAnimation(now);
        } else {
            mesh->AdvanceAnimation(now - mSkinSeconds);
        }
    }
    mSkinSeconds = now;
}

void ShowScene::Update() {
    PoseSkins();
    if (mLoader) {
        const auto cameras = mLoader->GetCameras();
        // Seconds times 25 give the frame that the cues are timed in, so 2.0 s is frame 50.
        // mNextCue carries the schedule's position from one frame to the next.
        mNextCue = ApplyDueCues(mCameraSchedule, mNextCue, engine::GetTime() * 25.0,
                                [&](const std::string& name) { cameras->ActiveCamera(name); });
    }
    if (engine::isReleased(kEscape) || engine::GetTime() >= mManifest.length)
        engine::QuitApplication();
}

void ShowScene::Kill() {
    mSkins.clear();
    // Kill also runs from the destructor; clearing the pointer makes a second call leave the
    // loader alone.
    if (mLoader)
        mLoader->DestroyInstance();
    mLoader = nullptr;
}
