#pragma once
// GL copies of pictures kept as YUV planes (video): one single-channel texture per plane,
// uploaded as the decoder made them whenever the picture's version moves, and turned into
// RGB by the shader that draws them. Draws that can only sample one RGBA texture (UI
// images) get an RGBA copy converted on the GPU instead. Internal to the renderer.
#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "platform/image/Texture.h"
#include "platform/render/GlResources.h"

namespace lv {

class VideoTextures {
public:
    VideoTextures() = default;
    VideoTextures(const VideoTextures&) = delete;
    VideoTextures& operator=(const VideoTextures&) = delete;
    ~VideoTextures() { Clear(); }

    // GLSL (after #version) of
    //   vec4 SamplePlanes(sampler2D y, sampler2D u, sampler2D v, vec4 toRgb[3], vec2 uv, vec2 dx, vec2 dy)
    // with the conversion rows of PicturePlanes::ToRgb as `toRgb`.
    static const char* SampleGlsl();

    static bool IsPlanar(const TexturePtr& t) { return t && t->planes && !t->Empty(); }
    // Binds the Y, U and V planes of a planar texture to texture units first, first + 1 and
    // first + 2 (uploading them when the picture changed) and gives its conversion. False
    // (nothing bound) when the texture has no usable planes.
    bool Bind(const TexturePtr& texture, int firstUnit, PicturePlanes::Conversion& toRgb);
    // An RGBA copy of a planar texture, converted on the GPU when the picture changed; 0
    // when it has no usable planes. Keeps the GL state of the draw in progress.
    GLuint Rgba(const TexturePtr& texture);

    // Deletes the copies of textures no one holds any more.
    void Sweep();
    void Clear();
    size_t Count() const { return _entries.size(); }
    uint64_t UploadCount() const { return _uploads; }

private:
    struct Entry {
        std::weak_ptr<Texture> texture;
        GLuint planes[3] = {};
        int width[3] = {}, height[3] = {};
        uint64_t version = 0;   // uploaded
        uint64_t refused = 0;   // found unusable (warned once)
        GLuint rgba = 0, fbo = 0;
        int rgbaWidth = 0, rgbaHeight = 0;
        uint64_t rgbaVersion = 0;
    };
    Entry* Upload(const TexturePtr& texture);
    bool EnsureConverter();
    static void Free(Entry& e);

    std::unordered_map<const Texture*, Entry> _entries;
    ShaderProgram _converter;
    GLuint _converterVao = 0;
    bool _converterFailed = false;
    uint64_t _uploads = 0;
};

}  // namespace lv
