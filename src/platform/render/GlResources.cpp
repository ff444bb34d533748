/*
 * Builds shader programs, mirrors CPU textures in GL and manages an off-screen frame buffer; all
 * of it needs the owning GL context to be current. TextureUploads::Get uploads a picture when its
 * version differs from the one last uploaded, and hands pictures with planes to VideoTextures. The
 * _live map holds weak references, so the cache does not keep a texture alive, and Sweep frees the
 * GL side of those that are gone. For FrameTarget the order is Ensure, draw, then Resolve, which
 * copies multisampled pixels into the plain texture.
 */
#include "platform/render/GlResources.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/render/VideoTextures.h"

namespace lv {

namespace {

// Whether the step `status` of shader or program `id` went through; if not, `why` gets
// `failure` and the GL log.
bool Passed(GLuint id, GLenum status, PFNGLGETSHADERIVPROC getStatus, PFNGLGETSHADERINFOLOGPROC getLog,
            const char* failure, std::string& why) {
    GLint ok = 0;
    getStatus(id, status, &ok);
    if (ok) return true;
    // Zero-filled, so an empty GL log adds nothing to the message; a long one is cut at 1023
    // characters.
    char log[1024] = {};
    getLog(id, sizeof log, nullptr, log);
    why = std::string(failure) + log;
    return false;
}

// Returns 0 on failure, a name GL does not give to a shader. The log belongs to the shader, so it
// is read before the deletion.
GLuint Compile(GLenum type, const char* src, std::string& why) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    if (!Passed(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, "shader does not compile: ", why)) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Clamped: with repeat, linear filtering would blend an image's edge with the opposite one.
void SetSampling(bool mipmaps) {
    // Acts on the texture bound at the time. A mipmap filter on a texture without its full chain
    // makes it incomplete and unusable for sampling, so pass true only once the mipmaps exist.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

bool ShaderProgram::Build(const char* vertex, const char* fragment, std::string& why) {
    // The old program goes first, so after a failed build the object holds no program, not the
    // previous one.
    Destroy();
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, why);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, why);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    _id = glCreateProgram();
    glAttachShader(_id, vs);
    glAttachShader(_id, fs);
    glLinkProgram(_id);
    // An attached shader is only marked for deletion here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!Passed(_id, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, "shader does not link: ", why)) {
        Destroy();
        return false;
    }
    return true;
}

void ShaderProgram::Destroy() {
    if (_id) glDeleteProgram(_id);
    _id = 0;
}

TextureUploads::TextureUploads() : _video(std::make_unique<VideoTextures>()) {}

TextureUploads::~TextureUploads() { Clear(); }

// Entries whose texture has expired still count until the next Sweep; the one-pixel textures are
// not included.
size_t TextureUploads::Count() const { return _live.size() + _video->Count(); }

namespace {
// Creates the texture on first use and stores its name through the reference, so later calls
// return it at once.
GLuint OnePixel(GLuint& id, uint8_t value) {
    if (!id) {
        const uint8_t px[4] = {value, value, value, 255};
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        SetSampling(false);
    }
    return id;
}
}  // namespace

GLuint TextureUploads::White() { return OnePixel(_white, 255); }

GLuint TextureUploads::Black() { return OnePixel(_black, 0); }

// The caller must bind the returned name itself: an up-to-date texture is returned without being
// bound. Anything that cannot be drawn yields the white pixel.
GLuint TextureUploads::Get(const TexturePtr& t) {
    if (!t || t->Empty()) return White();
    if (t->planes) {
        const GLuint rgba = _video->Rgba(t);
        return rgba ? rgba : White();
    }
    // Four bytes per pixel: 640×480 needs 1,228,800. Widening before multiplying keeps large sizes
    // from overflowing int.
    const size_t expected = static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4;
    if (t->rgba.size() < expected) {
        // A texture whose pixels do not match its size would make GL read past the buffer.
        if (t->gpuVersion != t->version) {
            Log::Warning("texture '{}': {} bytes for {}×{} pixels, not drawn", t->name, t->rgba.size(), t->width, t->height);
            // Marking the version as handled limits the warning to once per version, not once per
            // call.
            t->gpuVersion = t->version;
        }
        return White();
    }
    // A handle from an earlier context (or another texture) is not ours: upload afresh.
    auto it = t->gpuHandle ? _live.find(t->gpuHandle) : _live.end();
    // Finding the number in the map is not enough, since separate contexts can use equal names;
    // the entry must also refer to this very texture.
    bool ours = it != _live.end() && it->second.lock() == t;
    if (ours && t->gpuVersion == t->version) return t->gpuHandle;

    GLuint id = ours ? t->gpuHandle : 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!id) {
        // Pictures drawn smaller than they are (thumbnails) need mipmaps to stay smooth.
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        SetSampling(true);
        _live[id] = t;
    } else {
        // A texture that changes (a video frame) is sampled from its full size only:
        // rebuilding the mipmaps every frame would cost more than it gives.
        glBindTexture(GL_TEXTURE_2D, id);
        // Only level 0 is rewritten below, so the smaller levels made at the first upload would
        // still show the old picture under a mipmap filter.
        SetSampling(false);
        // The previous size is asked of GL because it is not stored. An equal size is overwritten
        // in place; a change, say from 640×480 to 1280×720, gets new storage under the same name.
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        if (w == t->width && h == t->height)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
    }
    t->gpuHandle = id;
    t->gpuVersion = t->version;
    ++_uploads;
    return id;
}

void TextureUploads::Sweep() {
    _video->Sweep();
    // Dead names are gathered first, because erasing an entry inside the range loop would
    // invalidate its iterator.
    std::vector<GLuint> dead;
    for (auto& [id, weak] : _live)
        if (weak.expired()) dead.push_back(id);
    for (GLuint id : dead) {
        glDeleteTextures(1, &id);
        _live.erase(id);
    }
}

void TextureUploads::Clear() {
    _video->Clear();
    for (auto& [id, weak] : _live) {
        if (auto t = weak.lock()) {
            // Textures that outlive this cache must forget their GL name, so that a later Get
            // uploads them again.
            t->gpuHandle = 0;
            t->gpuVersion = 0;
        }
        glDeleteTextures(1, &id);
    }
    _live.clear();
    if (_white) glDeleteTextures(1, &_white);
    if (_black) glDeleteTextures(1, &_black);
    _white = _black = 0;
}

bool FrameTarget::Ensure(int width, int height, int samples, std::string& why) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 samples where GL allows 4 gives 4; a request of 1 or less gives 0, meaning no
    // multisampling.
    samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    if (samples < 2) samples = 0;
    // Compares the clamped count. With the raw request, asking for 8 and getting 4 would rebuild
    // the target on every call.
    if (_fbo && width == _width && height == _height && samples == _samples) return true;
    Destroy();
    glGenTextures(1, &_color);
    glBindTexture(GL_TEXTURE_2D, _color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetSampling(false);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Multisampled drawing needs its own frame buffer; its renderbuffer cannot be sampled as a
    // texture, hence Resolve.
    if (ok && samples) {
        glGenRenderbuffers(1, &_msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, _msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glGenFramebuffers(1, &_msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msColor);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // After a rebuild the default frame buffer is bound, whereas the early return above leaves the
    // binding alone, so callers must bind their target themselves.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        why = "the off-screen frame buffer is incomplete";
        Destroy();
        return false;
    }
    // Recorded only on success, so a failed attempt is not mistaken for a usable target next time.
    _width = width;
    _height = height;
    _samples = samples;
    return true;
}

void FrameTarget::Resolve() const {
    if (!_msFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _fbo);
    // Source and destination rectangles match because GL does not allow scaling when it resolves
    // samples.
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
}

void FrameTarget::Destroy() {
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_color) glDeleteTextures(1, &_color);
    if (_msFbo) glDeleteFramebuffers(1, &_msFbo);
    if (_msColor) glDeleteRenderbuffers(1, &_msColor);
    // Zeroed names and sizes make a repeated call harmless and force the next Ensure to build
    // afresh.
    _fbo = _color = _msFbo = _msColor = 0;
    _width = _height = _samples = 0;
}

}  // namespace lv
