/*
 * Loads FX effects through the resource manager's singleton against a recording device, and checks
 * what each load, failed load and reload writes to the runtime log. Before any test runs, the
 * fixture writes two identical effect files and begins a scene. Load fetches an effect by its
 * path, and UpdateAll re-checks every loaded file for changes. TakeLog returns the lines gathered
 * since its last call, so tests call it first to drop earlier lines before the step they check.
 */
#include "effects-runtime/runtimeFixture.h"
#include "engine/core/exception.h"
#include "engine/platform/recordingDevice.h"

#include <gtest/gtest.h>

using namespace engine;
using kovra::test::RuntimeFixture;
using Call = platform::RecordingDevice::Call;

namespace {

std::string Fx(const std::string& leading = "") {
    return leading + R"(float4x4 texAdj : TexAdj;
vertexshader vs { void main() { gl_Position = POSITION * texAdj; } }
technique Main { pass { VertexShader = compile vs_2_0 vs(); } }
)";
}

class FXEffectTest : public ::testing::Test {
protected:
    // The body runs after both members are built, so the files are written and the scene begun
    // with the runtime already set up.
    FXEffectTest() {
        RuntimeFixture::Write("data/fx/a.fx", Fx());
        RuntimeFixture::Write("data/fx/b.fx", Fx());
        mDevice.BeginScene();
    }

    std::shared_ptr<core::resources::FXEffect> Load(const std::wstring& name) {
        return core::ResourceManager::Get()->Get<core::resources::FXEffect>(name);
    }

    // Declared before mRuntime, which is handed its address, so the device is built first and
    // destroyed last.
    platform::RecordingDevice mDevice;
    RuntimeFixture mRuntime{&mDevice};
};

TEST_F(FXEffectTest, CreateLogsAndCompiles) {
    const auto effect = Load(L"data/fx/a.fx");
    ASSERT_NE(effect->Handle(), nullptr);
    EXPECT_TRUE(effect->Handle()->GetTechniqueByName("Main"));
    EXPECT_EQ(
        mRuntime.TakeLog(),
        std::vector<std::string>{"MESSAGE|engine\\resourceTypes|Creating .fx effect data/fx/a.fx"});
}

TEST_F(FXEffectTest, MissingFileFailsAndLeavesNoEntry) {
    EXPECT_THROW(Load(L"data/fx/none.fx"), core::Exception);
    EXPECT_EQ(mRuntime.TakeLog(),
              (std::vector<std::string>{
                  "MESSAGE|engine\\resourceTypes|Creating .fx effect data/fx/none.fx",
                  "ERROR|.\\effectFileParser.cpp|Cannot open effect file data/fx/none.fx",
                  "ERROR|engine\\resourceTypes|Failed to create effect data/fx/none.fx",
              }));
    // Writing the file after the failure and loading again gives a compiled handle, so the failed
    // load left nothing cached under that path.
    RuntimeFixture::Write("data/fx/none.fx", Fx());
    EXPECT_NE(Load(L"data/fx/none.fx")->Handle(), nullptr);
}

TEST_F(FXEffectTest, CompilerMessageIsLoggedBeforeTheFailure) {
    // Program creation fails after parsing has passed, so the device's error text reaches the log
    // as a warning between the creating message and the failure.
    mDevice.SetFailure(Call::CreateProgram);
    EXPECT_THROW(Load(L"data/fx/a.fx"), core::Exception);
    const auto log = mRuntime.TakeLog();
    ASSERT_EQ(log.size(), 3u) << ::testing::PrintToString(log);
    EXPECT_EQ(
        log[1],
        "WARNING|engine\\resourceTypes|data/fx/a.fx(0): error: program creation failed on request");
    EXPECT_EQ(log[2], "ERROR|engine\\resourceTypes|Failed to create effect data/fx/a.fx");
}

TEST_F(FXEffectTest, TouchingOneFileRecompilesOnlyThatEffect) {
    const auto a = Load(L"data/fx/a.fx");
    const auto b = Load(L"data/fx/b.fx");
    // Keeping b's raw handle lets the later check see that reloading a did not rebuild b.
    const gfx::CompiledEffect* before = b->Handle();
    mRuntime.TakeLog();
    // Nothing has changed since loading, so an update pass must log nothing.
    core::ResourceManager::Get()->UpdateAll();
    EXPECT_TRUE(mRuntime.TakeLog().empty());

    RuntimeFixture::Touch("data/fx/a.fx", Fx());
    core::ResourceManager::Get()->UpdateAll();
    EXPECT_EQ(mRuntime.TakeLog(),
              (std::vector<std::string>{
                  "MESSAGE|engine\\resourceTypes|Updating data/fx/a.fx",
                  "MESSAGE|engine\\resourceTypes|Creating .fx effect data/fx/a.fx",
              }));
    EXPECT_EQ(b->Handle(), before);
    EXPECT_NE(a->Handle(), nullptr);
}

TEST_F(FXEffectTest, VanishedFileCannotBeChecked) {
    const auto a = Load(L"data/fx/a.fx");
    std::filesystem::remove("data/fx/a.fx");
    mRuntime.TakeLog();
    // Update throws when the file's attributes cannot be read, and the effect keeps its last
    // compiled handle.
    EXPECT_THROW(a->Update(), core::Exception);
    EXPECT_EQ(mRuntime.TakeLog(), std::vector<std::string>{
                                      "ERROR|engine\\resourceTypes|Could not get file attributes"});
    EXPECT_NE(a->Handle(), nullptr);
}

TEST_F(FXEffectTest, BrokenReloadDrawsNothingUntilTheNextGoodSave) {
    RuntimeFixture::Write("data/r.efx", R"(effect = { { pass = { { fx = "a", tec = "Main",
        params = { { "float", "scale", 3 } }, streams = { "pos" } } } } })");
    // The .efx sets a parameter named scale, so a.fx is first saved with that declaration added.
    RuntimeFixture::Touch("data/fx/a.fx", Fx("float scale;\n"));
    const auto effect = gfx::EffectPool::Get()->GenerateEffect("data/r.efx");
    const auto& shader = effect->Shaders().at(0);
    auto vertices = mDevice.CreateVertexBuffer(48, platform::BufferUsage::Static);
    auto indices =
        mDevice.CreateIndexBuffer(6, platform::IndexFormat::Index16, platform::BufferUsage::Static);
    const platform::VertexElement position[] = {
        {0, platform::DeclType::Float3, platform::DeclUsage::Position, 0}};
    auto declaration = mDevice.CreateVertexDeclaration(position);
    gfx::RenderObject object;
    object.vertexDeclaration = declaration.get();
    object.vertexBuffer = vertices.get();
    object.indexBuffer = indices.get();
    object.vertexCount = 3;
    object.primitiveCount = 1;
    // BeginPass(0) both begins the first pass and returns the pass count, and later passes are
    // begun one by one. The lambda returns the count so that a test sees 0 when the effect has no
    // handle.
    auto draw = [&] {
        const int passes = shader->BeginPass(0);
        for (int pass = 0; pass < passes; ++pass) {
            if (pass)
                shader->BeginPass(pass);
            shader->Render(object);
            shader->EndPass();
        }
        return passes;
    };
    EXPECT_EQ(draw(), 1);
    EXPECT_EQ(mDevice.Count(Call::DrawIndexedPrimitive), 1u);

    RuntimeFixture::Touch("data/fx/a.fx", Fx("float scale\n")); // missing semicolon
    mRuntime.TakeLog();
    EXPECT_THROW(core::ResourceManager::Get()->UpdateAll(), core::Exception);
    const auto log = mRuntime.TakeLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(log[2].starts_with("ERROR|.\\effectFileParser.cpp|data/fx/a.fx(2): ")) << log[2];
    EXPECT_EQ(log[3], "ERROR|engine\\resourceTypes|Failed to create effect data/fx/a.fx");
    // The shader keeps its FX effect object, but that object's handle is now null.
    EXPECT_EQ(shader->GetFXEffect()->Handle(), nullptr);

    mDevice.ClearCalls();
    // With no handle, drawing runs no pass, and even a direct Render sets no program and draws
    // nothing.
    EXPECT_EQ(draw(), 0);
    shader->Render(object);
    EXPECT_EQ(mDevice.Count(Call::DrawIndexedPrimitive), 0u);
    EXPECT_EQ(mDevice.Count(Call::SetProgram), 0u);
    core::ResourceManager::Get()->UpdateAll(); // unchanged broken file: tried once only

    // The good save moves the parameters: the handles must follow.
    RuntimeFixture::Touch("data/fx/a.fx", Fx("float4 first;\nfloat scale;\n"));
    // The shader's single binding must equal texAdj's handle looked up on the new compiled effect,
    // and the added parameter first reads as zero.
    core::ResourceManager::Get()->UpdateAll();
    ASSERT_NE(shader->GetFXEffect()->Handle(), nullptr);
    EXPECT_EQ(draw(), 1);
    EXPECT_EQ(mDevice.Count(Call::DrawIndexedPrimitive), 1u);
    const gfx::CompiledEffect& compiled = *shader->GetFXEffect()->Handle();
    ASSERT_EQ(shader->SemanticBindings().size(), 1u);
    EXPECT_EQ(shader->SemanticBindings()[0].handle, compiled.GetParameterByName("texAdj"));
    EXPECT_EQ(compiled.GetMatrix(compiled.GetParameterByName("texAdj")).m[0], 0.5f);
    EXPECT_EQ(compiled.GetVector(compiled.GetParameterByName("first")).x, 0.0f);
}

} // namespace
