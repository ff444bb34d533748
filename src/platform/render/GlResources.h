#pragma once
// GL objects the renderer owns: shader programs, the textures uploaded from lv::Texture,
// and the off-screen frame buffer every frame is drawn into. Internal to the renderer.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/image/Texture.h"

namespace lv {

class ShaderProgram {
public:
    ~ShaderProgram() { Destroy(); }
    bool Build(const char* vertex, const char* fragment, std::string& why);
    void Destroy();
    void Use() const { glUseProgram(_id); }
    GLint Loc(const char* name) const { return glGetUniformLocation(_id, name); }
    GLuint Id() const { return _id; }

private:
    GLuint _id = 0;
};

class VideoTextures;

// GL copies of lv::Texture. A texture is (re)uploaded when its version moves; copies of
// textures that no one holds any more are deleted by Sweep. Pictures kept as YUV planes
// go through Video().
class TextureUploads {
public:
    TextureUploads();
    ~TextureUploads();
    // The GL name for the texture as RGBA (the white texture for null, empty or malformed ones).
    GLuint Get(const TexturePtr& texture);
    VideoTextures& Video() { return *_video; }
    GLuint White();
    GLuint Black();
    void Sweep();
    // Deletes every copy and forgets the handles stored in the live textures.
    void Clear();
    size_t Count() const;
    uint64_t UploadCount() const { return _uploads; }

private:
    std::unordered_map<GLuint, std::weak_ptr<Texture>> _live;
    std::unique_ptr<VideoTextures> _video;
    GLuint _white = 0, _black = 0;
    uint64_t _uploads = 0;
};

// The frame is drawn here (multisampled when asked), then resolved into a plain texture
// that the window and the screenshots read.
class FrameTarget {
public:
    ~FrameTarget() { Destroy(); }
    bool Ensure(int width, int height, int samples, std::string& why);
    void Destroy();
    void BindForDrawing() const { glBindFramebuffer(GL_FRAMEBUFFER, _msFbo ? _msFbo : _fbo); }
    // Makes the drawn frame readable from Fbo().
    void Resolve() const;
    GLuint Fbo() const { return _fbo; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    int Samples() const { return _samples; }

private:
    GLuint _fbo = 0, _color = 0, _msFbo = 0, _msColor = 0;
    int _width = 0, _height = 0, _samples = 0;
};

}  // namespace lv
