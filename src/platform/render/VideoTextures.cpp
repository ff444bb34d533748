/*
 * Keeps planar video pictures on the GPU as three single-channel textures and turns them into RGB
 * in a shader. Upload refreshes the planes when the picture's version changes. Callers then either
 * use Bind and SampleGlsl to convert inside their own draw, or Rgba to get an ordinary texture,
 * rendered once per version by a converter built on first use. Sweep drops the entries of pictures
 * that are gone or no longer planar, and Clear releases everything. The methods that touch GL need
 * its context current, and Rgba can be called in the middle of a draw because it puts back the
 * state it changes.
 */
#include "platform/render/VideoTextures.h"

#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace lv {

namespace {

// The fourth component of `yuv` is 1, so the w of each row is that channel's constant offset. The
// caller passes the derivatives, as GLSL leaves implicit ones undefined inside non-uniform
// branches.
const char* kSamplePlanes = R"(
vec4 SamplePlanes(sampler2D y, sampler2D u, sampler2D v, vec4 toRgb[3], vec2 uv, vec2 dx, vec2 dy) {
    vec4 yuv = vec4(textureGrad(y, uv, dx, dy).r, textureGrad(u, uv, dx, dy).r, textureGrad(v, uv, dx, dy).r, 1.0);
    return vec4(clamp(vec3(dot(toRgb[0], yuv), dot(toRgb[1], yuv), dot(toRgb[2], yuv)), 0.0, 1.0), 1.0);
}
)";

// One triangle over the whole target; row 0 of the planes lands on row 0 of the copy.
const char* kConvertVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = (p + 1.0) * 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Has no #version line: that must come first in the source, and EnsureConverter puts SamplePlanes
// in between.
const char* kConvertFragment = R"(
in vec2 vUv;
uniform sampler2D uY;
uniform sampler2D uU;
uniform sampler2D uV;
uniform vec4 uToRgb[3];
out vec4 fragColor;
void main() { fragColor = SamplePlanes(uY, uU, uV, uToRgb, vUv, dFdx(vUv), dFdy(vUv)); }
)";

// Applies to the texture bound on the active unit. GL's default minifying filter expects mipmaps,
// and a texture with just level 0 would be incomplete under it.
void Sampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Leaves firstUnit + 2 active; callers restore the unit themselves.
void BindUnits(const GLuint planes[3], int firstUnit) {
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + firstUnit + i));
        glBindTexture(GL_TEXTURE_2D, planes[i]);
    }
}

}  // namespace

const char* VideoTextures::SampleGlsl() { return kSamplePlanes; }

// Returns null for a picture that is not planar or whose planes are invalid. An upload leaves the
// last plane bound on the active unit, which callers have to allow for.
VideoTextures::Entry* VideoTextures::Upload(const TexturePtr& t) {
    if (!IsPlanar(t)) return nullptr;
    const PicturePlanes& p = *t->planes;
    auto it = _entries.find(t.get());
    // A texture freed and another made at the same address is not the same picture.
    if (it != _entries.end() && it->second.texture.lock() != t) {
        Free(it->second);
        _entries.erase(it);
        it = _entries.end();
    }
    if (it == _entries.end()) {
        it = _entries.emplace(t.get(), Entry{}).first;
        it->second.texture = t;
    }
    Entry& e = it->second;
    if (e.version == t->version) return &e;
    if (!p.Valid()) {
        // Planes shorter than their size would make GL read past them.
        if (e.refused != t->version) Log::Warning("video picture '{}': its planes do not fit its size, not drawn", t->name);
        e.refused = t->version;
        return nullptr;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        const int w = p.PlaneWidth(i), h = p.PlaneHeight(i);
        if (!e.planes[i]) glGenTextures(1, &e.planes[i]);
        glBindTexture(GL_TEXTURE_2D, e.planes[i]);
        // The row length counts pixels; with one byte per pixel it equals the stride, so padded
        // rows need no copying.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, p.stride[i]);
        // Storage is allocated anew on a size change only; otherwise the pixels are replaced in
        // place.
        if (w != e.width[i] || h != e.height[i]) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, p.data[i]);
            Sampling();
            e.width[i] = w;
            e.height[i] = h;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RED, GL_UNSIGNED_BYTE, p.data[i]);
        }
    }
    // Left set, it would make later uploads elsewhere skip through their rows by this picture's
    // stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    e.version = t->version;
    ++_uploads;
    return &e;
}

// The planes stay on firstUnit to firstUnit + 2 for the caller's draw. On false, `toRgb` is
// untouched.
bool VideoTextures::Bind(const TexturePtr& texture, int firstUnit, PicturePlanes::Conversion& toRgb) {
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    Entry* e = Upload(texture);
    if (e) {
        BindUnits(e->planes, firstUnit);
        toRgb = texture->planes->ToRgb();
    }
    glActiveTexture(static_cast<GLenum>(unit));
    return e != nullptr;
}

bool VideoTextures::EnsureConverter() {
    if (_converter.Id()) return true;
    // A failed build is not tried again until Clear, so the error is logged once and not for every
    // picture.
    if (_converterFailed) return false;
    const std::string fragment = std::string("#version 330 core\n") + kSamplePlanes + kConvertFragment;
    std::string why;
    if (!_converter.Build(kConvertVertex, fragment.c_str(), why)) {
        Log::Error("renderer: {}", why);
        _converterFailed = true;
        return false;
    }
    // Has no attributes, but the core profile refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &_converterVao);
    return true;
}

// Returns 0 when there is nothing to draw. A second call for the same version returns the finished
// copy without rendering.
GLuint VideoTextures::Rgba(const TexturePtr& texture) {
    // Upload binds the planes on the active unit: keep what the draw in progress bound.
    GLint unit = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    Entry* e = Upload(texture);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    if (!e) return 0;
    if (e->rgba && e->rgbaVersion == e->version) return e->rgba;
    if (!EnsureConverter()) return 0;
    const int w = texture->planes->width, h = texture->planes->height;
    if (!e->rgba || w != e->rgbaWidth || h != e->rgbaHeight) {
        if (!e->rgba) glGenTextures(1, &e->rgba);
        glBindTexture(GL_TEXTURE_2D, e->rgba);
        // Allocates storage only; the draw below writes the pixels.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        Sampling();
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        if (!e->fbo) glGenFramebuffers(1, &e->fbo);
        GLint fb = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fb);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, e->fbo);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, e->rgba, 0);
        const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Put back before the result is checked, so the early return leaves the caller's frame
        // buffer bound. The size is not recorded in that case, and the next call tries again.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(fb));
        if (!complete) {
            Log::Warning("video picture '{}': no frame buffer for its RGBA copy, not drawn", texture->name);
            return 0;
        }
        e->rgbaWidth = w;
        e->rgbaHeight = h;
    }

    // The draw in progress gets its state back afterwards.
    GLint fb = 0, program = 0, vao = 0, viewport[4] = {};
    GLint units[3] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fb);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLboolean blend = glIsEnabled(GL_BLEND);
    // The converter uses units 0 to 2, which may hold textures of the draw in progress.
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &units[i]);
    }

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, e->fbo);
    glViewport(0, 0, w, h);
    // Blending would mix the new picture with the previous contents of the copy.
    glDisable(GL_BLEND);
    _converter.Use();
    BindUnits(e->planes, 0);
    glUniform1i(_converter.Loc("uY"), 0);
    glUniform1i(_converter.Loc("uU"), 1);
    glUniform1i(_converter.Loc("uV"), 2);
    const PicturePlanes::Conversion m = texture->planes->ToRgb();
    glUniform4fv(_converter.Loc("uToRgb"), 3, m.data());
    glBindVertexArray(_converterVao);
    // The vertex shader makes the corners from gl_VertexID; vUv runs to 2 at the far ones, so the
    // visible part covers 0..1.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    e->rgbaVersion = e->version;

    glBindVertexArray(static_cast<GLuint>(vao));
    glUseProgram(static_cast<GLuint>(program));
    if (blend) glEnable(GL_BLEND);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(fb));
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(units[i]));
    }
    // Comes last, because restoring the bindings moves the active unit.
    glActiveTexture(static_cast<GLenum>(unit));
    return e->rgba;
}

void VideoTextures::Free(Entry& e) {
    // GL ignores the name 0, so planes that were never created do no harm here.
    glDeleteTextures(3, e.planes);
    if (e.rgba) glDeleteTextures(1, &e.rgba);
    if (e.fbo) glDeleteFramebuffers(1, &e.fbo);
    e = Entry{};
}

// Also the copies of a picture that is no longer planar (its media closed).
void VideoTextures::Sweep() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (!IsPlanar(it->second.texture.lock())) {
            Free(it->second);
            // erase returns the next entry, so the iterator is stepped in the other branch alone.
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

// Forgets the converter's failure too, so the object can be used again and will retry the build.
void VideoTextures::Clear() {
    for (auto& [key, e] : _entries) Free(e);
    _entries.clear();
    _converter.Destroy();
    if (_converterVao) glDeleteVertexArrays(1, &_converterVao);
    _converterVao = 0;
    _converterFailed = false;
}

}  // namespace lv
