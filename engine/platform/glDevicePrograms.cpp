/*
 * Compiles and links GLSL programs for the OpenGL device, lists their active uniforms, makes one
 * current and writes uniform values. CreateProgram compiles both stages through Compile and binds
 * each attribute name to the slot its usage maps to before linking. On success it wraps the GL
 * name and the uniform table in a GlProgram that shares the device's link record. SetProgram and
 * SetUniform both work from the state's current program. SetUniform writes through
 * glProgramUniform* when the state's programUniform flag is set; otherwise it briefly makes the
 * target current with glUseProgram and then restores the state's program.
 */
#include "engine/platform/deviceValidation.h"
#include "engine/platform/glDeviceState.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace engine::platform {

namespace {

// Maps a GL uniform type to the engine's UniformType. Any type not listed, such as GL_INT_VEC2,
// becomes Other, which SetUniform drops.
UniformType UniformTypeOf(GLenum type) {
    switch (type) {
    case GL_FLOAT:
        return UniformType::Float;
    case GL_FLOAT_VEC2:
        return UniformType::Float2;
    case GL_FLOAT_VEC3:
        return UniformType::Float3;
    case GL_FLOAT_VEC4:
        return UniformType::Float4;
    case GL_FLOAT_MAT3:
        return UniformType::Float3x3;
    case GL_FLOAT_MAT4:
        return UniformType::Float4x4;
    case GL_INT:
        return UniformType::Int;
    case GL_BOOL:
        return UniformType::Bool;
    case GL_SAMPLER_2D:
        return UniformType::Sampler2D;
    case GL_SAMPLER_CUBE:
        return UniformType::SamplerCube;
    default:
        break;
    }
    return UniformType::Other;
}

// Reads a shader's info log. The buffer keeps at least one byte so data() is writable even when GL
// reports no log. The resize cuts the string at the first terminator, so the text carries no NUL
// padding.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Returns the shader name, or 0 on failure. On failure it first appends the stage-prefixed log to
// log and deletes the shader; appending lets both stages' errors reach the caller.
GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log += (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
               ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ProgramResult GlDevice::CreateProgram(const ProgramSource& source) {
    ProgramResult result;
    // Both stages are compiled even if the vertex stage fails, so result.log can hold errors from
    // each.
    const GLuint vertex = Compile(GL_VERTEX_SHADER, source.vertex, result.log);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, source.fragment, result.log);
    // glDeleteShader ignores 0, so deleting both names is correct whichever stage failed;
    // result.program stays empty.
    if (vertex == 0 || fragment == 0) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return result;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute locations only take effect at link time, so they are bound first. A usage with no
    // slot (negative) is left to the linker.
    for (const AttributeBinding& binding : source.attributes) {
        const int slot = AttributeSlot(binding.usage, binding.usageIndex);
        if (slot >= 0) {
            glBindAttribLocation(program, static_cast<GLuint>(slot), binding.name.c_str());
        }
    }
    glLinkProgram(program);
    // Attached shaders live until the program is deleted, so flagging them now is enough whether
    // or not the link succeeds.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        // Same log read as ShaderLog, for the program.
        std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, text.data());
        text.resize(std::strlen(text.c_str()));
        result.log += "link: " + text;
        glDeleteProgram(program);
        return result;
    }
    GLint count = 0, longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<UniformInfo> uniforms;
    // One buffer sized to the longest active name is reused for every query. The minimum of one
    // byte keeps it valid when no uniforms are active.
    std::vector<char> name(static_cast<std::size_t>(std::max(longest, 1)));
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), longest, nullptr, &size, &type,
                           name.data());
        UniformInfo info;
        info.name = name.data();
        info.location = glGetUniformLocation(program, info.name.c_str());
        if (info.location < 0) {
            continue; // a member of a uniform block
        }
        // GL reports an array as its first element, e.g. "lights[0]" with size 4; stripping gives
        // "lights". The length check keeps a bare "[0]" from being emptied.
        if (info.name.size() > 3 && info.name.ends_with("[0]")) {
            info.name.resize(info.name.size() - 3);
        }
        info.type = UniformTypeOf(type);
        info.arraySize = size;
        uniforms.push_back(std::move(info));
    }
    // The program shares mState->link, whose flags SetProgram consults.
    result.program = std::make_unique<GlProgram>(mState->link, program, std::move(uniforms));
    return result;
}

void GlDevice::SetProgram(Program* program) {
    State& s = *mState;
    // The call is skipped only when the program is already current and programStale does not say
    // GL's binding may differ from s.program.
    if (program == s.program && !s.link->programStale) {
        return;
    }
    s.program = static_cast<GlProgram*>(program);
    s.link->programStale = false;
    // A null program unbinds with glUseProgram(0).
    glUseProgram(program != nullptr ? s.program->mName : 0);
}

void GlDevice::SetUniform(Program* program, int location, UniformType type, const void* values,
                          int count) {
    if (!ValidUniform(program, location, count)) {
        return;
    }
    auto* target = static_cast<GlProgram*>(program);
    // When Holds reports these values are already set at this location, no GL call is made.
    if (target->Holds(location, type, values, count)) {
        return;
    }
    const GLuint name = target->mName;
    const bool bound = mState->program == program;
    // glUniform* writes to the current program, so an unbound target is made current here and the
    // state's program restored at the end; s.program itself never changes.
    if (!mState->programUniform && !bound) {
        glUseProgram(name);
    }
    // values is read as floats or ints by type, count elements each; the caller's buffer must
    // match.
    const auto* f = static_cast<const GLfloat*>(values);
    const auto* i = static_cast<const GLint*>(values);
    if (mState->programUniform) {
        switch (type) {
        case UniformType::Float:
            glProgramUniform1fv(name, location, count, f);
            break;
        case UniformType::Float2:
            glProgramUniform2fv(name, location, count, f);
            break;
        case UniformType::Float3:
            glProgramUniform3fv(name, location, count, f);
            break;
        case UniformType::Float4:
            glProgramUniform4fv(name, location, count, f);
            break;
        case UniformType::Float3x3:
            // GL_TRUE makes GL transpose, so matrices are supplied row by row.
            glProgramUniformMatrix3fv(name, location, count, GL_TRUE, f);
            break;
        case UniformType::Float4x4:
            glProgramUniformMatrix4fv(name, location, count, GL_TRUE, f);
            break;
        // Booleans and samplers go through the integer call; a sampler's value is its texture unit
        // number.
        case UniformType::Int:
        case UniformType::Bool:
        case UniformType::Sampler2D:
        case UniformType::SamplerCube:
            glProgramUniform1iv(name, location, count, i);
            break;
        case UniformType::Other:
            break;
        }
        return;
    }
    switch (type) {
    case UniformType::Float:
        glUniform1fv(location, count, f);
        break;
    case UniformType::Float2:
        glUniform2fv(location, count, f);
        break;
    case UniformType::Float3:
        glUniform3fv(location, count, f);
        break;
    case UniformType::Float4:
        glUniform4fv(location, count, f);
        break;
    case UniformType::Float3x3:
        glUniformMatrix3fv(location, count, GL_TRUE, f);
        break;
    case UniformType::Float4x4:
        glUniformMatrix4fv(location, count, GL_TRUE, f);
        break;
    case UniformType::Int:
    case UniformType::Bool:
    case UniformType::Sampler2D:
    case UniformType::SamplerCube:
        glUniform1iv(location, count, i);
        break;
    case UniformType::Other:
        break;
    }
    if (!bound) {
        glUseProgram(mState->program != nullptr ? mState->program->mName : 0);
    }
}

} // namespace engine::platform
